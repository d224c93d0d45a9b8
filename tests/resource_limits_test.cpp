// The built program when memory or the file-size limit runs out: never a signal or an abort,
// and the lines already measured are kept.
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/kept_output.h"
#include "tests/process.h"
#include "tests/report.h"

namespace {

const std::string Binary = HASHBENCH_BINARY;

// Checks what a run that ran short of memory must give, and returns its number of complete
// passes (-1 when it failed): either the error line and the prompt after the lines already
// produced (exit code 0), or those lines and one line on standard error (exit code 1).
int ExpectCleanEnd(const process::Result& r) {
  if (!r.exited) {
    ADD_FAILURE() << "killed by signal " << r.signal << "\n" << r.err;
    return -1;
  }
  report::Report rep;
  if (auto parsed = report::Parse(r.out, &rep); !parsed) {
    ADD_FAILURE() << parsed.message();
    return -1;
  }
  std::vector<std::string> tail = rep.tail;
  const std::vector<std::string> end = {"EOutOfMemory: Out of memory", "", "Press Enter to exit..."};
  if (r.exitCode == 0) {
    EXPECT_EQ(r.err, "");
    if (rep.passes.size() == 10 && tail == report::Prompt()) return 10;
    if (tail.size() < end.size() || !std::equal(end.begin(), end.end(), tail.end() - 3)) {
      ADD_FAILURE() << "exit code 0 without the error line and the prompt:\n" << r.out;
      return -1;
    }
    tail.resize(tail.size() - end.size());
  } else {
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.err, "hashbench: unhandled EOutOfMemory: Out of memory\r\n");
  }
  EXPECT_TRUE(report::IsStartOfPass(tail)) << r.out;
  return ::testing::Test::HasFailure() ? -1 : static_cast<int>(rep.passes.size());
}

std::string Summary(const std::map<int, int>& exits) {
  std::string text;
  for (const auto& [code, runs] : exits) text += " exit " + std::to_string(code) + ": " + std::to_string(runs);
  return text;
}

// A file of this test's own for the preloaded allocator's count, gone after the test.
class CountFile {
 public:
  CountFile() {
    const int fd = mkstemp(path_);
    if (fd >= 0) close(fd);
  }
  ~CountFile() { unlink(path_); }
  CountFile(const CountFile&) = delete;
  CountFile& operator=(const CountFile&) = delete;
  std::string Path() const { return path_; }

 private:
  char path_[40] = "/tmp/hashbench-allocations-XXXXXX";
};

// Every allocation failing from the N-th call on, through a preloaded malloc, for every N from
// the first allocation of a run to one past its last.
TEST(OutOfMemory, EveryAllocationFailingFromTheNthOnEndsCleanly) {
  if (process::UnderEmulation()) GTEST_SKIP() << "a preloaded allocator would meet the emulator's loader";
  const CountFile count;
  const std::vector<std::string> preload = {"LD_PRELOAD=" FAILING_ALLOCATOR,
                                            // the shim goes before the sanitizer's runtime
                                            "ASAN_OPTIONS=verify_asan_link_order=0"};
  std::vector<std::string> env = preload;
  env.push_back("ALLOC_COUNT_FILE=" + count.Path());
  ASSERT_EQ(ExpectCleanEnd(process::Run({Binary}, process::Stdout::Capture, "", env)), 10);
  long total = 0;
  std::ifstream(count.Path()) >> total;
  ASSERT_GT(total, 0) << "the preloaded allocator was not used";

  std::map<int, int> exits;
  for (long n = 1; n <= total + 1; ++n) {
    SCOPED_TRACE("allocations failing from call " + std::to_string(n) + " of " + std::to_string(total));
    env = preload;
    env.push_back("ALLOC_FAIL_FROM=" + std::to_string(n));
    const process::Result r = process::Run({Binary}, process::Stdout::Capture, "", env);
    const int passes = ExpectCleanEnd(r);
    ++exits[r.exitCode];
    if (passes < 0) return;
    if (n > total) {
      EXPECT_EQ(passes, 10) << "no allocation failed, yet the run stopped";
    }
  }
  EXPECT_GT(exits[0], 0) << "no run reached the handler";
  std::printf("[ sweep    ] %ld runs, N = 1 to %ld of %ld allocations:%s\n", total + 1, total + 1, total,
              Summary(exits).c_str());
}

process::Result RunWithAddressSpace(rlim_t kilobytes, const std::vector<std::string>& env) {
  return process::Run({Binary}, process::Stdout::Capture, "", env, {{RLIMIT_AS, kilobytes * 1024}});
}

// The dynamic loader, not the program: its exit code 127 ("error while loading shared
// libraries", "out of memory"), or a crash inside it before anything is written.
bool LoaderFailed(const process::Result& r) {
  return (r.exited && r.exitCode == 127) || (!r.exited && r.out.empty() && r.err.empty());
}

// From the least address-space limit with which the loader starts the program, page by page,
// upward until a run is complete. Twice: with glibc's heap as it is, which grows 128 KB at a
// time, so that under every limit there is either no heap left for the start-up check or enough for
// the whole run; and without that pad, so that a pass that asks for more than the limit leaves
// can find no memory (whether a run's sizes reach such a limit depends on what it draws).
TEST(OutOfMemory, EveryAddressSpaceLimitFromTheStartUpToAFullRunEndsCleanly) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer maps terabytes of shadow memory: no address-space limit lets it start";
#endif
  if (process::UnderEmulation()) GTEST_SKIP() << "the limit would apply to the emulator's address space";
  for (const char* heap : {"", "GLIBC_TUNABLES=glibc.malloc.top_pad=0"}) {
    SCOPED_TRACE(*heap ? heap : "glibc's default heap");
    const std::vector<std::string> env = *heap ? std::vector<std::string>{heap} : std::vector<std::string>{};
    constexpr rlim_t Page = 4;  // KB
    rlim_t low = 1024, high = 2048;
    while (LoaderFailed(RunWithAddressSpace(high, env))) {
      low = high;
      high *= 2;
      ASSERT_LE(high, rlim_t{4} << 20) << "the program starts under no limit up to 4 GB";
    }
    while (high - low > Page) {
      const rlim_t mid = (low + high) / 2 / Page * Page;
      const process::Result r = RunWithAddressSpace(mid, env);
      if (LoaderFailed(r)) {
        low = mid;
      } else {
        SCOPED_TRACE("limit " + std::to_string(mid) + " KB");
        if (ExpectCleanEnd(r) < 0) return;
        high = mid;
      }
    }

    std::map<int, int> exits;
    int stoppedInThePasses = 0;
    rlim_t limit = high;
    for (;; limit += Page) {
      SCOPED_TRACE("limit " + std::to_string(limit) + " KB");
      const process::Result r = RunWithAddressSpace(limit, env);
      const int passes = ExpectCleanEnd(r);
      ++exits[r.exitCode];
      if (passes < 0) return;
      if (passes == 10) break;
      if (r.exitCode == 0) ++stoppedInThePasses;
      ASSERT_LT(limit, high + 4096) << "no full run within 4 MB above the start";
    }
    std::printf("[ sweep    ] %s: limits %lu KB (the least the loader starts it with) to %lu KB in %lu KB steps:%s;"
                " %d stopped in the passes\n",
                *heap ? heap : "default heap", static_cast<unsigned long>(high), static_cast<unsigned long>(limit),
                static_cast<unsigned long>(Page), Summary(exits).c_str(), stoppedInThePasses);
  }
}

// Past the file-size limit a write fails like any other, and the error escapes: the redirected
// report is written at the end, after the handler. The system takes the block up to the limit;
// the file is then cut back to its last whole line.
TEST(FileSizeLimit, IsAFailedWriteAndNoSignalAndLeavesWholeLines) {
  for (const rlim_t limit : {1024, 2048, 3072}) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    const process::Result r = process::Run({Binary}, process::Stdout::File, "", {}, {{RLIMIT_FSIZE, limit}});
    ASSERT_TRUE(r.exited) << "killed by signal " << r.signal;
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "hashbench: unhandled EInOutError: I/O error " + std::to_string(EFBIG) + "\r\n");
    // Whole lines, and no more than the torn one cut (a line has at most 39 bytes).
    ASSERT_LE(r.out.size(), limit);
    EXPECT_GT(r.out.size(), limit - 39);
    kept::ExpectWholeLines(r.out);
  }
}

}  // namespace
