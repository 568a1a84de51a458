// Test support: runs the analyser in-process inside a private working
// directory and hands back its exit status and report.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/zrn_builder.h"

namespace zrn {

struct RunResult {
    int status = 0;
    std::string output;
};

// Splits a report into its lines; a last line without newline is kept.
std::vector<std::string> Lines(const std::string& text);

// Every test gets a fresh, empty working directory, removed afterwards.
class AnalyserTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Runs "vedavad <args...>" in-process.
    RunResult Run(const std::vector<std::string>& args);
    // Writes the file as app.zrn and runs "vedavad <options> app.zrn"; an
    // empty options string passes no option group.
    RunResult RunFile(const ByteVector& file, const std::string& options = "");

    // Names of the files in the working directory, sorted.
    std::vector<std::string> DirectoryEntries() const;
    const std::string& directory() const { return directory_; }

  private:
    static constexpr std::uintmax_t kLargestKeptFile = 64u << 20;
    std::string directory_;
    // Copies of the files that runs found sound, for TearDown, in a
    // directory of their own.
    std::string keptDirectory_;
    std::vector<std::string> soundFiles_;
    std::string previous_;
};

}  // namespace zrn
