// Test support: the in-process harness.
#include "tests/support/run_harness.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "vedavad/run.h"

namespace zrn {

// Each newline ends a line, so "a\n\nb" gives "a", "" and "b"; a newline at the very end adds no
// empty line, and empty text gives no lines at all.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void AnalyserTest::SetUp() {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char templ[] = "/tmp/vedavad-test-XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    directory_ = templ;
    previous_ = std::filesystem::current_path().string();
    std::filesystem::current_path(directory_);
}

void AnalyserTest::TearDown() {
    // The process leaves the directory before it is removed, so that it does not stay in a deleted
    // one.
    std::filesystem::current_path(previous_);
    // The overload with an error code keeps a failed removal from throwing out of the teardown.
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

RunResult AnalyserTest::Run(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"vedavad"};
    argv.insert(argv.end(), args.begin(), args.end());
    RunResult result;
    result.status = RunVedavadCaptured(argv, &result.output);
    return result;
}

RunResult AnalyserTest::RunFile(const ByteVector& file, const std::string& options) {
    WriteFile("app.zrn", file);
    if (options.empty()) return Run({"app.zrn"});
    return Run({options, "app.zrn"});
}

std::vector<std::string> AnalyserTest::DirectoryEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory_)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no defined order; sorting lets a test compare against a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace zrn
