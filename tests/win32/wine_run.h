// dist/hashbench.exe under Wine with the build's prefix, for the harness's cases.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "bench/References.h"
#include "bench/Rows.h"
#include "tests/process.h"
#include "tests/report.h"

namespace wine {

inline const std::string Dist = WIN32_DIST;

// The command that runs hashbench.exe of Folder.
inline std::vector<std::string> Command(const std::string& folder) {
  return {WINE_SH, WINE_PREFIX, folder + "/hashbench.exe"};
}

inline process::Result RunExe(const std::string& folder, process::Stdout mode,
                              const std::optional<std::string>& input = "") {
  return process::Run(Command(folder), mode, input);
}

// Ten passes and the prompt; every hash is that of the pass's size in zero bytes, by each row's
// independent reference.
inline void ExpectCompleteReport(const std::string& text) {
  report::Report r;
  ASSERT_TRUE(report::Parse(text, &r));  // the layout, CR LF at every line end
  ASSERT_EQ(r.passes.size(), 10u) << text;
  EXPECT_EQ(r.tail, report::Prompt());
  for (const auto& pass : r.passes) {
    SCOPED_TRACE("pass of " + std::to_string(pass.size) + " bytes");
    EXPECT_GE(pass.size, 1u);
    EXPECT_LE(pass.size, 51200u);
    ASSERT_EQ(pass.rows.size(), 8u);
    std::size_t i = 0;
    rows::ForEachRow(rows::ReportRows, [&](const auto& row) {
      EXPECT_EQ(pass.rows[i++].hash, static_cast<uint32_t>(rows::ReferenceHashOfZeros(row.info.reference, pass.size)))
          << row.info.label;
    });
  }
}

// A copy of dist/ in a fresh directory, removed afterwards.
class Folder {
 public:
  Folder() {
    char name[] = "/tmp/hashbench-win32-XXXXXX";
    path_ = mkdtemp(name);
    std::filesystem::copy(Dist, path_);
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace wine
