// The command line: personalities, option letters, banner and usage text,
// and the limit on the length of the file name.
#include "vedavad/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "tests/support/child_run.h"
#include "tests/support/report_lines.h"
#include "tests/support/run_harness.h"
#include "vedavad/options.h"

namespace zrn {
namespace {

// Feeds command lines to the analyser and compares exit status and output with exact expected
// text. Tests on the StartUpTest fixture go through Run with an app.zrn already in place, while
// ExecutableTest starts the built binary through a symbolic link, because the name it is started
// under decides how it behaves. The two plain tests call ePersonalityCheck and bOptionSet
// directly. Option flags are global, so the test that changes them resets them before and after.
const std::vector<std::string> kAnalyserUsage = {
    "Zorvane .ZRN Analyzer Utility, Version 2.20",
    "Copyright (C) Zorvane Corporation. All rights reserved.",
    "",
    "Usage:  vedAvad filename.ext",
};

class StartUpTest : public AnalyserTest {
  protected:
    // With a valid app.zrn present, a case that ends in the usage text fails because of its
    // arguments and not because the file is missing.
    void SetUp() override {
        AnalyserTest::SetUp();
        WriteFile("app.zrn", StandardFile().End().Build());
    }
};

TEST_F(StartUpTest, NoArgumentsPrintsBannerAndUsage) {
    RunResult result = Run({});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(Lines(result.output), kAnalyserUsage);
}

struct BadCommandLine {
    std::vector<std::string> args;
    std::vector<std::string> improper;  // the "Improper option" lines ahead of the usage
};

TEST_F(StartUpTest, BadCommandLinesEndInTheUsageText) {
    // Parsing goes on after a bad letter: in "-dzk" the d and k pass and only z is reported, after
    // the q of the group before it. The last four cases name no bad letter; they fail because
    // something follows the file name or because there is none.
    const BadCommandLine cases[] = {
        {{"-ax", "app.zrn"}, {"Improper option -- x", ""}},
        {{"-q", "-dzk", "app.zrn"}, {"Improper option -- q", "", "Improper option -- z", ""}},
        {{"-X", "-Y"}, {"Improper option -- X", "", "Improper option -- Y", ""}},
        {{"app.zrn", "-a"}, {}},
        {{"app.zrn", "other.zrn"}, {}},
        {{"-a"}, {}},
        {{"-"}, {}},
    };
    for (const BadCommandLine& c : cases) {
        RunResult result = Run(c.args);
        EXPECT_EQ(result.status, 1) << c.args[0];
        EXPECT_EQ(Lines(result.output), Join({c.improper, kAnalyserUsage})) << c.args[0];
    }
}

TEST_F(StartUpTest, EmptyAndDoubledOptionGroupsAreAccepted) {
    // Only the first element spells out its type; the element type is deduced from it and the bare
    // braces convert to it. A dash inside a group, as in "--s" or "-s-s", is passed over and not
    // reported as a letter.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-", "app.zrn"}, {"--s", "app.zrn"}, {"-s-s", "app.zrn"}}) {
        RunResult result = Run(args);
        EXPECT_EQ(result.status, 0) << args[0];
        EXPECT_NE(result.output.find("VEDAvad complete - No errors found"), std::string::npos);
    }
}

TEST_F(StartUpTest, FileNameOfEightyCharactersIsTheLimit) {
    std::string name80 = std::string(76, 'n') + ".zrn";
    ASSERT_EQ(name80.size(), 80U);
    std::filesystem::copy_file("app.zrn", name80);
    EXPECT_EQ(Run({name80}).status, 0);

    // One more character gives 81. The file is copied to that name too, so the refusal can only
    // come from the length.
    std::string name81 = "n" + name80;
    std::filesystem::copy_file("app.zrn", name81);
    RunResult result = Run({name81});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "Error:  Application name is too long\n");
}

TEST_F(StartUpTest, LettersAreOredOnTopOfThePreset) {
    // The analyser's preset is all off, so the letters decide what is shown.
    RunResult plain = Run({"app.zrn"});
    // Without this check the next one would also pass if statistics were always shown.
    EXPECT_EQ(plain.output.find("Statistics for"), std::string::npos);
    RunResult stats = Run({"-s", "app.zrn"});
    EXPECT_NE(stats.output.find("Statistics for app.zrn:"), std::string::npos);
}

TEST(PersonalityCheck, TheProgramNameSelectsThePersonality) {
    struct Case {
        const char* name;
        PersonalityType expected;
        const char* exe;
    };
    // Case, drive, directory and surrounding text don't matter, but the fragment must be in the
    // last path component: /opt/vedavad/bin/zrncheck is unknown.
    const Case cases[] = {
        {"vedavad", eDbiff, "VEDAVAD"},
        {"/usr/local/bin/vedavad", eDbiff, "VEDAVAD"},
        {"C:\\TOOLS\\VEDAVAD.EXE", eDbiff, "VEDAVAD"},
        {"A:VEDAVAD2.EXE", eDbiff, "VEDAVAD"},
        {"./build/my-vedavad-copy", eDbiff, "VEDAVAD"},
        {"/opt/vedavad/bin/zrncheck", eUnknown, ""},
        {"zrntree", eUnknown, ""},
        {nullptr, eUnknown, ""},
    };
    for (const Case& c : cases) {
        // The old value shows that an unknown name empties the string instead of leaving it alone.
        std::string exe = "stale";
        EXPECT_EQ(ePersonalityCheck(c.name, &exe), c.expected) << (c.name ? c.name : "(null)");
        EXPECT_EQ(exe, c.exe);
    }
}

TEST(Presets, EveryPersonalityAssignsItsFlags) {
    ResetOptions();
    // Set beforehand so that the eLinks preset has to clear it, just as eTreeDump must later clear
    // the A flag that eLinks set.
    bOptSmallD = 1;
    EXPECT_EQ(bOptionSet(eLinks), 0);
    EXPECT_EQ(bOptSmallA, 1);
    EXPECT_EQ(bOptSmallK, 1);
    EXPECT_EQ(bOptSmallD, 0);
    EXPECT_EQ(bOptionSet(eTreeDump), 0);
    EXPECT_EQ(bOptSmallT, 1);
    EXPECT_EQ(bOptSmallA, 0);
    EXPECT_EQ(bOptionSet(eUnknown), 1);
    EXPECT_EQ(bOptSmallT, 1);  // left as it was
    ResetOptions();
}

// The real executable, started under names of its own.
class ExecutableTest : public AnalyserTest {
  protected:
    // The link and argv[0] carry the same name. create_symlink throws if the name exists, so a
    // test can use each name once.
    ChildResult RunAs(const std::string& name, const std::vector<std::string>& args) {
        std::filesystem::create_symlink(VEDAVAD_BINARY, name);
        std::vector<std::string> argv = {"./" + name};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunProgram(argv[0], argv);
    }
};

TEST_F(ExecutableTest, UnknownNameWithCorrectCommandLinePrintsNothing) {
    WriteFile("app.zrn", StandardFile().End().Build());
    ChildResult result = RunAs("zrncheck", {"-s", "app.zrn"});
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.status, 1);
}

TEST_F(ExecutableTest, UnknownNameWithWrongCommandLinePrintsOnlyTheNotice) {
    ChildResult result = RunAs("zrncheck", {"-x"});
    EXPECT_EQ(result.output,
              "Improper option -- x\n\nCopyright (C) Zorvane Corporation. All rights reserved.\n");
    EXPECT_EQ(result.status, 1);
}

TEST_F(ExecutableTest, AnyNameHoldingTheFragmentIsTheAnalyser) {
    WriteFile("app.zrn", StandardFile().End().Build());
    ChildResult result = RunAs("old-VedAvad-2", {"app.zrn"});
    EXPECT_EQ(result.output, "Working../\nVEDAvad complete - No errors found\n");
    EXPECT_EQ(result.status, 0);
}

}  // namespace
}  // namespace zrn
