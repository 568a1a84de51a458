// The README shows real output: every command of its tour is run on the
// bundled examples and the lines it quotes must come out, in that order.
// The usage text it quotes is the one the program prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/run_harness.h"

namespace zrn {
namespace {

struct QuotedRun {
    std::vector<std::string> args;
    std::vector<std::string> lines;  // "..." stands for lines left out
};

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The "$ vedavad ..." commands of the README's code blocks, each with the
// lines quoted below it.
std::vector<QuotedRun> QuotedRuns() {
    std::ifstream in(VEDAVAD_README);
    std::vector<QuotedRun> runs;
    bool bInBlock = false;
    QuotedRun* pCurrent = nullptr;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("```", 0) == 0) {
            bInBlock = !bInBlock;
            pCurrent = nullptr;
            continue;
        }
        if (!bInBlock) continue;
        if (line.rfind("$ ", 0) == 0) {
            std::vector<std::string> words = Words(line.substr(2));
            pCurrent = nullptr;
            if (!words.empty() && words[0] == "vedavad") {
                runs.push_back({{words.begin() + 1, words.end()}, {}});
                pCurrent = &runs.back();
            }
            continue;
        }
        if (pCurrent != nullptr) pCurrent->lines.push_back(line);
    }
    return runs;
}

class ReadmeTest : public AnalyserTest {};

TEST_F(ReadmeTest, TourQuotesRealOutput) {
    std::filesystem::create_directory_symlink(std::filesystem::path(VEDAVAD_EXAMPLE).parent_path(),
                                              "build");
    std::vector<QuotedRun> runs = QuotedRuns();
    ASSERT_GE(runs.size(), 8U);
    for (const QuotedRun& run : runs) {
        std::string command;
        for (const std::string& arg : run.args) command += " " + arg;
        RunResult result = Run(run.args);
        std::vector<std::string> output = Lines(result.output);
        // Each quoted line comes out, in order; "..." may skip any lines,
        // and so may the end of a quote.
        std::size_t at = 0;
        bool bGap = false;
        for (const std::string& line : run.lines) {
            if (line == "...") {
                bGap = true;
                continue;
            }
            std::size_t found = at;
            while (found < output.size() && output[found] != line && bGap) ++found;
            ASSERT_TRUE(found < output.size() && output[found] == line)
                << "vedavad" << command << ": not found in its output: " << line;
            at = found + 1;
            bGap = false;
        }
        for (const auto& entry : std::filesystem::directory_iterator(directory())) {
            if (entry.path().filename() != "build") std::filesystem::remove(entry.path());
        }
    }
}

TEST_F(ReadmeTest, UsageIsTheProgramsOwn) {
    std::ifstream in(VEDAVAD_README);
    std::stringstream text;
    text << in.rdbuf();
    std::string usage = Run({}).output;
    for (const std::string& line : Lines(usage)) {
        if (line.empty()) continue;
        EXPECT_NE(text.str().find(line), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace zrn
