#include <cerrno>

#include <gtest/gtest.h>

#include "runtime/Exceptions.h"

namespace {

TEST(EInOutError, MessageNamesTheErrorByMeaningNotByNumber) {
  const struct {
    int error;
    const char* message;
  } cases[] = {
      {ENOENT, "File not found"},       {ENOTDIR, "Invalid filename"},
      {ENAMETOOLONG, "Invalid filename"}, {EMFILE, "Too many open files"},
      {ENFILE, "Too many open files"},  {EACCES, "File access denied"},
      {EPERM, "File access denied"},    {ENOSPC, "Disk full"},
      {EDQUOT, "Disk full"},
      // Numbers that are special codes elsewhere but mean something else here.
      {EIO, "I/O error 5"},             {ESRCH, "I/O error 3"},
      {EINTR, "I/O error 4"},           {EBADF, "I/O error 9"},
      {EPIPE, "I/O error 32"},          {0, "I/O error 0"},
  };
  for (const auto& c : cases) {
    const EInOutError e(c.error);
    EXPECT_EQ(e.Message(), c.message) << "errno " << c.error;
    EXPECT_EQ(e.ErrorCode(), c.error);
  }
}

TEST(Exception, ClassNamesAreThePlainNames) {
  EXPECT_STREQ(Exception("x").ClassName(), "Exception");
  EXPECT_STREQ(EOutOfMemory().ClassName(), "EOutOfMemory");
  EXPECT_STREQ(EDivByZero().ClassName(), "EDivByZero");
  EXPECT_STREQ(EInOutError(EIO).ClassName(), "EInOutError");
  // Reached through the base class, as the error handler sees them.
  const Exception& base = EOutOfMemory();
  EXPECT_STREQ(base.ClassName(), "EOutOfMemory");
  EXPECT_EQ(base.Message(), "Out of memory");
  EXPECT_EQ(EDivByZero().Message(), "Division by zero");
}

}  // namespace
