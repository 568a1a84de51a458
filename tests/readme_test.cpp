// The README shows real output, and its tour runs as printed: every "$ "
// command of its code blocks is run in order by one shell, starting in a
// folder that stands for the source folder after `make run` (its build/ is
// this build), and the lines quoted below a command must come out of it, in
// that order. The usage text it quotes is the one the program prints.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/run_harness.h"
#include "vedavad_version.h"

namespace zrn {
namespace {

struct QuotedRun {
    std::string command;
    std::vector<std::string> lines;  // "..." stands for lines left out
};

// What the shell's run of one command printed, with its exit status.
struct CommandOutput {
    int status = -1;
    std::vector<std::string> lines;
};

std::string ReadmeText() {
    std::ifstream in(VEDAVAD_README);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The "$ " commands of the README's code blocks, each with the lines quoted
// below it.
std::vector<QuotedRun> QuotedRuns() {
    std::istringstream in(ReadmeText());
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
            runs.push_back({line.substr(2), {}});
            pCurrent = &runs.back();
            continue;
        }
        if (pCurrent != nullptr) pCurrent->lines.push_back(line);
    }
    return runs;
}

// Runs the commands one after the other in one bash, from the folder
// `source`, and splits what it printed (standard error included, as on a
// terminal) at the mark behind each command, which no program prints: its
// number and exit status between two RS characters. `ls` lays out its names as on a terminal 80
// columns wide, as a reader sees them.
std::vector<CommandOutput> RunInShell(const std::vector<QuotedRun>& runs) {
    {
        std::ofstream script("tour.sh");
        script << "exec 2>&1\nexport COLUMNS=80\nls() { command ls -C \"$@\"; }\ncd source\n";
        for (std::size_t u = 0; u < runs.size(); ++u) {
            script << runs[u].command << "\nprintf '\\036%s %s\\036\\n' " << u << " $?\n";
        }
    }
    EXPECT_EQ(std::system("bash tour.sh > tour.out"), 0);
    std::ifstream in("tour.out");
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    std::vector<CommandOutput> outputs;
    std::size_t uFrom = 0;
    for (std::size_t u = 0; u < runs.size(); ++u) {
        std::size_t uMark = all.find("\036" + std::to_string(u) + " ", uFrom);
        if (uMark == std::string::npos) break;
        std::size_t uEnd = all.find("\036\n", uMark + 1);
        if (uEnd == std::string::npos) break;
        CommandOutput output;
        output.lines = Lines(all.substr(uFrom, uMark - uFrom));
        output.status = std::atoi(all.c_str() + all.find(' ', uMark) + 1);
        outputs.push_back(output);
        uFrom = uEnd + 2;
    }
    return outputs;
}

class ReadmeTest : public AnalyserTest {};

TEST_F(ReadmeTest, TourRunsAsPrinted) {
    std::filesystem::create_directory("source");
    std::filesystem::create_directory_symlink(VEDAVAD_EXAMPLE_DIRECTORY, "source/build");
    std::vector<QuotedRun> runs = QuotedRuns();
    ASSERT_GE(runs.size(), 8U);
    std::vector<CommandOutput> outputs = RunInShell(runs);
    ASSERT_EQ(outputs.size(), runs.size())
        << "the shell stopped before: " << runs[outputs.size()].command;
    for (std::size_t u = 0; u < runs.size(); ++u) {
        const QuotedRun& run = runs[u];
        const std::vector<std::string>& output = outputs[u].lines;
        // A command shown without output must succeed: a set-up line that
        // fails would otherwise only show in the commands after it.
        if (run.lines.empty()) {
            EXPECT_EQ(outputs[u].status, 0) << run.command;
            continue;
        }
        // Each quoted line comes out, in order; "..." may skip any lines,
        // and so may the end of a quote. A quoted line that ends in "..."
        // is the start of its line.
        std::size_t at = 0;
        bool bGap = false;
        for (const std::string& line : run.lines) {
            if (line == "...") {
                bGap = true;
                continue;
            }
            bool bPrefix = line.size() > 3 && line.ends_with("...");
            std::string quoted = bPrefix ? line.substr(0, line.size() - 3) : line;
            auto matches = [&](const std::string& out) {
                return bPrefix ? out.starts_with(quoted) : out == quoted;
            };
            std::size_t found = at;
            while (found < output.size() && !matches(output[found]) && bGap) ++found;
            ASSERT_TRUE(found < output.size() && matches(output[found]))
                << run.command << ": not found in its output: " << line;
            at = found + 1;
            bGap = false;
        }
    }
}

TEST_F(ReadmeTest, UsageIsTheProgramsOwn) {
    std::string text = ReadmeText();
    std::string usage = Run({}).output;
    for (const std::string& line : Lines(usage)) {
        if (line.empty()) continue;
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
}

// The package that the README installs is the one the build makes.
TEST_F(ReadmeTest, NamesThePackageOfThisVersion) {
    EXPECT_NE(ReadmeText().find("./build/vedavad_" VEDAVAD_VERSION "_amd64.deb"),
              std::string::npos);
}

}  // namespace
}  // namespace zrn
