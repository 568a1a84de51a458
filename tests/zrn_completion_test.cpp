// The bash completion of zrn, driven in bash as the shell drives it: the
// words of the command line in COMP_WORDS, the completion function run, and
// its candidates read back one a line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_run.h"
#include "tests/support/run_harness.h"

namespace zrn {
namespace {

class ZrnCompletionTest : public AnalyserTest {
  protected:
    void SetUp() override {
        AnalyserTest::SetUp();
        for (const char* szName : {"with space.zrn", "plain.ZRN", "notes.txt", "page.html"}) {
            WriteFile(szName, {});
        }
        std::filesystem::create_directory("old forms");
    }

    // The candidates for the command line whose last word is being typed.
    std::vector<std::string> Complete(const std::vector<std::string>& words) {
        std::string sScript = "source '" + std::string(ZRN_COMPLETION) + "'; COMP_WORDS=(";
        for (const std::string& word : words) sScript += " '" + word + "'";
        sScript += "); COMP_CWORD=" + std::to_string(words.size() - 1) +
                   "; _zrn; printf '%s\\n' \"${COMPREPLY[@]}\"";
        ChildOptions options;
        options.bErrorsApart = true;
        options.addressSpaceLimit = 0;
        const ChildResult run = RunProgram("/bin/bash", {"bash", "-c", sScript}, options);
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.errors, "");
        std::vector<std::string> candidates = Lines(run.output);
        if (!candidates.empty() && candidates.back().empty()) candidates.pop_back();
        std::sort(candidates.begin(), candidates.end());
        return candidates;
    }
};

using Words = std::vector<std::string>;

TEST_F(ZrnCompletionTest, CompletesCommandsOptionsAndNamesAsWholeWords) {
    struct Case {
        Words words;
        Words candidates;
    };
    const Case cases[] = {
        {{"zrn", ""},
         {"--help", "--version", "-V", "-h", "build", "check", "help", "html", "json", "svg"}},
        // zrn build reads a document and writes an application.
        {{"zrn", "build", "--e"}, {"--encoding="}},
        {{"zrn", "build", "-o", "w"}, {"with space.zrn"}},
        {{"zrn", "-"}, {"--help", "--version", "-V", "-h"}},
        {{"zrn", "help", "h"}, {"html"}},
        {{"zrn", "help", "b"}, {"build"}},
        // Names with blanks are one word each; folders are offered too.
        {{"zrn", "check", ""}, {"old forms", "plain.ZRN", "with space.zrn"}},
        {{"zrn", "check", "w"}, {"with space.zrn"}},
        {{"zrn", "json", "--object-code", "wi"}, {"with space.zrn"}},
        {{"zrn", "html", "-o", ""}, {"old forms", "page.html"}},
        {{"zrn", "svg", "--output", "o"}, {"old forms"}},
        {{"zrn", "check", "--repair-dir", ""}, {"old forms"}},
        // An option's value after "=", split from it by the shell or not.
        {{"zrn", "check", "--jobs", "=", "1"}, {"1"}},
        {{"zrn", "check", "--jobs=1"}, {"1"}},
        {{"zrn", "check", "--repair-dir", "=", "o"}, {"old forms"}},
        {{"zrn", "json", "--encoding=cp8"}, {"cp850"}},
        {{"zrn", "check", "--j"}, {"--jobs=", "--json"}},
    };
    // The number of cores is offered for --jobs too.
    ChildOptions options;
    options.addressSpaceLimit = 0;
    const std::string sCores =
        Lines(RunProgram("/bin/bash", {"bash", "-c", "nproc"}, options).output)[0];
    for (const Case& c : cases) {
        Words expected = c.candidates;
        if (c.words.back().ends_with("1") && c.words[2].starts_with("--jobs") &&
            sCores.starts_with("1") && sCores != "1") {
            expected.push_back(sCores);
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Complete(c.words), expected) << c.words.back();
    }
}

}  // namespace
}  // namespace zrn
