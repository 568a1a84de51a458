// Test support: the in-process harness.
#include "tests/support/run_harness.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "tests/support/body_round_trip.h"
#include "tests/support/build_round_trip.h"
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
    // A build that reads otherwise from the stream alone fails the test.
    OnReadingDifference([](const std::string& sWhat) { ADD_FAILURE() << sWhat; });
    char templ[] = "/tmp/vedavad-test-XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    directory_ = templ;
    char keptTempl[] = "/tmp/vedavad-sound-XXXXXX";
    ASSERT_NE(::mkdtemp(keptTempl), nullptr);
    keptDirectory_ = keptTempl;
    previous_ = std::filesystem::current_path().string();
    std::filesystem::current_path(directory_);
}

void AnalyserTest::TearDown() {
    for (const std::string& sFile : soundFiles_) {
        BodyRoundTrip again = WriteBodiesAgain(sFile);
        for (const std::string& sMismatch : again.mismatches) {
            ADD_FAILURE() << "a sound file written again from its model: " << sMismatch;
        }
        const std::string sFault = RoundTripFault(sFile);
        if (!sFault.empty())
            ADD_FAILURE() << "a sound file through zrn json and zrn build: " << sFault;
    }
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
    std::filesystem::remove_all(keptDirectory_, ignored);
}

RunResult AnalyserTest::Run(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"vedavad"};
    argv.insert(argv.end(), args.begin(), args.end());
    RunResult result;
    result.status = RunVedavadCaptured(argv, &result.output);
    // Every file that a test finds sound is also written again from its
    // model when the test ends (a run now would change the state the test
    // may look at next): each record whose type has a writer must come out
    // as the file holds it.
    std::error_code error;
    if (result.status == 0 && result.output.find("No errors found") != std::string::npos &&
        argv.size() > 1 && std::filesystem::is_regular_file(argv.back(), error) &&
        std::filesystem::file_size(argv.back(), error) <= kLargestKeptFile) {
        std::string sKept = keptDirectory_ + "/" + std::to_string(soundFiles_.size());
        if (std::filesystem::copy_file(argv.back(), sKept, error)) {
            std::filesystem::permissions(sKept, std::filesystem::perms::owner_read, error);
            soundFiles_.push_back(sKept);
        }
    }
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
