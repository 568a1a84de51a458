// zrn check and the command line of zrn, run as the real executable: each
// verdict and exit status, the order of the verdicts with parallel checks,
// the repaired copy of --repair-dir, and nothing left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/support/child_run.h"
#include "tests/support/form_builder.h"
#include "tests/support/link_builder.h"
#include "tests/support/objcode_builder.h"
#include "tests/support/run_harness.h"
#include "tests/support/verdict_files.h"
#include "tests/support/zrn_run.h"
#include "vedavad/run.h"
#include "zrn/check.h"

namespace zrn {
namespace {

std::set<std::string> DirectoryEntriesOf(const std::string& sFolder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(sFolder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

class ZrnCheckTest : public AnalyserTest {
  protected:
    void SetUp() override {
        AnalyserTest::SetUp();
        std::filesystem::create_directory("tmp");
        tmp_ = directory() + "/tmp";
        WriteFile("sound.zrn", SoundFile());
        WriteFile("bad.zrn", TwiceBadFile());
        WriteFile("locked.zrn", LockedFile());
        WriteFile("cut.zrn", CutFile());
    }
    ChildResult Zrn(const std::vector<std::string>& args) { return RunZrn(args, tmp_); }
    // Everything in the working directory but the private temporary one.
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(directory())) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
    std::string tmp_;
};

TEST_F(ZrnCheckTest, OneVerdictPerFileAndTheExitStatus) {
    const struct {
        std::vector<std::string> files;
        std::string lines;
        int status;
    } cases[] = {
        {{"sound.zrn"}, "sound.zrn: sound\n", 0},
        {{"bad.zrn"}, "bad.zrn: repaired, 2 bad records dropped\n", 1},
        {{"locked.zrn"}, "locked.zrn: protected by a password\n", 2},
        {{"cut.zrn"},
         "cut.zrn: damaged at offset 72 (FIELDHELP record): Premature end of file\n",
         4},
        {{"sound.zrn", "sound.zrn"}, "sound.zrn: sound\nsound.zrn: sound\n", 0},
        // The status of many files is the sum of the bits of their verdicts.
        {{"bad.zrn", "sound.zrn", "bad.zrn"},
         "bad.zrn: repaired, 2 bad records dropped\nsound.zrn: sound\nbad.zrn: repaired, 2 bad "
         "records dropped\n",
         1},
        {{"cut.zrn", "locked.zrn"},
         "cut.zrn: damaged at offset 72 (FIELDHELP record): Premature end of file\nlocked.zrn: "
         "protected by a password\n",
         6},
    };
    for (const auto& c : cases) {
        ChildResult run = Zrn([&] {
            std::vector<std::string> args = {"check"};
            args.insert(args.end(), c.files.begin(), c.files.end());
            return args;
        }());
        EXPECT_EQ(run.output, c.lines) << c.files[0];
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(run.status, c.status) << c.files[0];
    }
}

TEST_F(ZrnCheckTest, QuietPrintsOnlyWhatIsNotSound) {
    ChildResult run = Zrn({"check", "-q", "sound.zrn", "cut.zrn", "sound.zrn"});
    EXPECT_EQ(run.output,
              "cut.zrn: damaged at offset 72 (FIELDHELP record): Premature end of file\n");
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(Zrn({"check", "--quiet", "sound.zrn"}).output, "");
}

TEST_F(ZrnCheckTest, JsonLinesNameTheDroppedRecordsWhereTheyAreInTheFile) {
    // A value tree that uses an obsolete function twice.
    WriteFile("obsolete.zrn",
              StandardFile()
                  .Record(kFieldTree,
                          OwnedTree(1, Tree({ConclusionNode(0, Code({}),
                                                            Code({Number("1"), Function(20, 1),
                                                                  Function(20, 1)}))})))
                  .End()
                  .Build());
    // The offsets of the two bad records in the file as given: the second
    // one lies in the first copy 36 bytes earlier than in the file.
    ZrnBuilder prefix = StandardFile();
    std::size_t first = prefix.Offset();
    prefix.Record(kFieldHelp, FieldHelpBody(9, "no such field"));
    prefix.Record(kFieldHelp, FieldHelpBody(1, "kept"));
    std::size_t second = prefix.Offset();
    ChildResult run =
        Zrn({"check", "--json", "bad.zrn", "locked.zrn", "sound.zrn", "cut.zrn", "obsolete.zrn"});
    EXPECT_EQ(run.output,
              "{\"file\":\"bad.zrn\",\"verdict\":\"repaired\",\"dropped\":[{\"offset\":" +
                  std::to_string(first) +
                  ",\"type\":12,\"kind\":\"field_help\",\"message\":\"Invalid FieldId -- "
                  "9\"},{\"offset\":" +
                  std::to_string(second) +
                  ",\"type\":99,\"kind\":null,\"message\":\"Invalid record type -- "
                  "99\"}],\"error\":null,\"location\":null,\"warnings\":[]}\n"
                  "{\"file\":\"locked.zrn\",\"verdict\":\"protected\",\"dropped\":[],\"error\":"
                  "\"File is password protected\",\"location\":null,\"warnings\":[]}\n"
                  "{\"file\":\"sound.zrn\",\"verdict\":\"sound\",\"dropped\":[],\"error\":null,"
                  "\"location\":null,\"warnings\":[]}\n"
                  "{\"file\":\"cut.zrn\",\"verdict\":\"damaged\",\"dropped\":[],\"error\":"
                  "\"Premature end of file\",\"location\":{\"offset\":72,\"type\":12,\"kind\":"
                  "\"field_help\"},\"warnings\":[]}\n"
                  "{\"file\":\"obsolete.zrn\",\"verdict\":\"sound\",\"dropped\":[],\"error\":null,"
                  "\"location\":null,\"warnings\":[{\"function_id\":20,\"function_name\":"
                  "\"@FUNCTION20\",\"count\":2}]}\n");
    EXPECT_EQ(run.status, 1 | 2 | 4);
}

TEST_F(ZrnCheckTest, ParallelChecksKeepTheOrderGiven) {
    std::vector<std::string> args = {"check", "--jobs", "4"};
    std::string expected;
    const char* names[] = {"cut.zrn", "sound.zrn", "bad.zrn", "locked.zrn"};
    const char* verdicts[] = {"damaged at offset 72 (FIELDHELP record): Premature end of file",
                              "sound", "repaired, 2 bad records dropped",
                              "protected by a password"};
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 4; ++i) {
            args.push_back(names[(i + round) % 4]);
            expected +=
                std::string(names[(i + round) % 4]) + ": " + verdicts[(i + round) % 4] + "\n";
        }
    }
    ChildResult run = Zrn(args);
    EXPECT_EQ(run.output, expected);
    EXPECT_EQ(run.status, 1 | 2 | 4);
}

TEST_F(ZrnCheckTest, RecursiveChecksEveryZrnFileBelowSorted) {
    std::filesystem::create_directories("tree/b");
    std::filesystem::create_directories("tree/a");
    WriteFile("tree/b/one.zrn", SoundFile());
    WriteFile("tree/a/two.ZRN", CutFile());
    WriteFile("tree/a/notes.txt", SoundFile());
    ChildResult run = Zrn({"check", "-r", "tree"});
    EXPECT_EQ(run.output,
              "tree/a/two.ZRN: damaged at offset 72 (FIELDHELP record): Premature end of "
              "file\ntree/b/one.zrn: sound\n");
    EXPECT_EQ(run.status, 4);
    ChildResult without = Zrn({"check", "tree"});
    EXPECT_EQ(without.errors, "zrn: tree: Is a directory (use -r to check the files below it)\n");
    EXPECT_EQ(without.status, 8);
}

// A wrong command line is status 16; a file that cannot be read, zrn's own
// failure, 8.
TEST_F(ZrnCheckTest, UsageAndInputErrorsGoToStandardErrorWithTheirStatus) {
    const struct {
        std::vector<std::string> args;
        std::string err;
        int status;
    } cases[] = {
        {{"check", "missing.zrn", "sound.zrn"}, "zrn: missing.zrn: No such file or directory\n", 8},
        {{"check"}, "zrn: check: no file given (try 'zrn help check')\n", 16},
        {{"check", "--jobs", "0", "sound.zrn"},
         "zrn: check: --jobs takes a number from 1 to 1024, not '0'\n",
         16},
        {{"check", "--bogus", "sound.zrn"},
         "zrn: check: unknown option '--bogus' (try 'zrn help check')\n",
         16},
        {{"check", "-0", "sound.zrn"},
         "zrn: check: -0 goes with --files-from (try 'zrn help check')\n",
         16},
        {{"frobnicate"}, "zrn: no such command 'frobnicate' (try 'zrn --help')\n", 16},
        {{"json"}, "zrn: json: give exactly one file (try 'zrn help json')\n", 16},
        {{"json", "--encoding", "no-such-code-page", "sound.zrn"},
         "zrn: json: unknown encoding 'no-such-code-page'\n",
         16},
        {{"json", "missing.zrn"}, "zrn: missing.zrn: No such file or directory\n", 8},
        // A folder for the copies that is not there is named as missing.
        {{"check", "--repair-dir", "nowhere", "sound.zrn"},
         "zrn: nowhere: No such file or directory\n",
         8},
        {{"check", "--repair-dir", "sound.zrn", "sound.zrn"},
         "zrn: sound.zrn: Not a directory\n",
         8},
        // Code pages that would turn the program's own ASCII words into
        // other text are refused.
        {{"json", "-e", "UTF-16LE", "sound.zrn"},
         "zrn: json: encoding 'UTF-16LE' does not read ASCII as ASCII; only code pages that do "
         "can be read\n",
         16},
        {{"json", "-e", "IBM037", "sound.zrn"},
         "zrn: json: encoding 'IBM037' does not read ASCII as ASCII; only code pages that do can "
         "be read\n",
         16},
    };
    for (const auto& c : cases) {
        ChildResult run = Zrn(c.args);
        EXPECT_EQ(run.errors, c.err) << c.args[0];
        EXPECT_EQ(run.status, c.status) << c.err;
    }
    // The files that could be checked still get their verdict.
    EXPECT_EQ(Zrn({"check", "missing.zrn", "sound.zrn"}).output, "sound.zrn: sound\n");
}

TEST_F(ZrnCheckTest, HelpAndVersion) {
    ChildResult version = Zrn({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.output.starts_with("zrn 2.20 (build ")) << version.output;
    for (const char* command : {"check", "json", "build"}) {
        ChildResult help = Zrn({"help", command});
        ChildResult option = Zrn({command, "--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.output, option.output);
        EXPECT_TRUE(help.output.starts_with(std::string("Usage: zrn ") + command)) << help.output;
        // A screen: at most 24 lines of at most 80 columns.
        std::vector<std::string> lines = Lines(help.output);
        EXPECT_LE(lines.size(), 24U);
        for (const std::string& line : lines) EXPECT_LE(line.size(), 80U) << line;
    }
    ChildResult help = Zrn({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.output.starts_with("Usage: zrn COMMAND")) << help.output;
    EXPECT_EQ(Zrn({}).status, 16);
}

// The copy in --repair-dir is the analyser's own last fixed copy, and it is
// never written over an existing file.
TEST_F(ZrnCheckTest, RepairDirReceivesTheLastFixedCopyAndNeverOverwrites) {
    std::filesystem::create_directory("fixes");
    std::filesystem::create_directory("analyser");
    std::filesystem::current_path("analyser");
    std::string report;
    ASSERT_EQ(RunVedavadCaptured({"vedavad", "../bad.zrn"}, &report), 0) << report;
    ByteVector lastFixed = ReadFile("fixed2.zrn");
    std::filesystem::current_path("..");

    ChildResult run = Zrn({"check", "--repair-dir", "fixes", "bad.zrn", "sound.zrn"});
    EXPECT_EQ(run.output, "bad.zrn: repaired, 2 bad records dropped\nsound.zrn: sound\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(ReadFile("fixes/bad.repaired.zrn"), lastFixed);
    EXPECT_EQ(DirectoryEntriesOf("fixes"), std::set<std::string>{"bad.repaired.zrn"});

    // The same command again finds its own copy there: no error.
    ChildResult same = Zrn({"check", "--repair-dir", "fixes", "bad.zrn"});
    EXPECT_EQ(same.output, "bad.zrn: repaired, 2 bad records dropped\n");
    EXPECT_EQ(same.errors, "");
    EXPECT_EQ(same.status, 1);
    EXPECT_EQ(ReadFile("fixes/bad.repaired.zrn"), lastFixed);

    WriteFile("fixes/bad.repaired.zrn", SoundFile());
    ChildResult again = Zrn({"check", "--repair-dir", "fixes", "bad.zrn"});
    EXPECT_EQ(again.output, "bad.zrn: repaired, 2 bad records dropped\n");
    EXPECT_EQ(again.errors,
              "zrn: bad.zrn: fixes/bad.repaired.zrn: a different file already has this name; it "
              "is left as it is\n");
    EXPECT_EQ(again.status, 1 | 8);
    EXPECT_EQ(ReadFile("fixes/bad.repaired.zrn"), SoundFile());
    EXPECT_EQ(DirectoryEntriesOf("fixes"), std::set<std::string>{"bad.repaired.zrn"});
}

TEST_F(ZrnCheckTest, NothingIsLeftInTheCurrentOrTemporaryDirectories) {
    std::set<std::string> before = Entries();
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"check", "bad.zrn", "sound.zrn", "locked.zrn", "cut.zrn"},
             {"check", "--json", "--jobs", "1", "bad.zrn"},
             {"json", "bad.zrn"},
             {"json", "cut.zrn"}}) {
        Zrn(args);
        EXPECT_EQ(Entries(), before) << args[0];
        EXPECT_TRUE(std::filesystem::is_empty(tmp_)) << args[0];
    }
    EXPECT_EQ(ReadFile("bad.zrn"), TwiceBadFile());
}

// A check writes nothing, however many repairs it makes: each repair leaves
// its record out of what the next pass reads. The dropped records are named
// where they stand in the file as given, and the copy asked for is the
// analyser's last fixed copy, byte for byte.
TEST_F(ZrnCheckTest, RepairsWriteNothingAndNameTheRecordsWhereTheyStand) {
    ZrnBuilder file = StandardFile();
    std::vector<std::size_t> offsets;
    for (unsigned bad = 0; bad < 5; ++bad) {
        file.Record(kFieldHelp, FieldHelpBody(1, "kept"));
        offsets.push_back(file.Offset());
        file.Record(kFieldHelp, FieldHelpBody(50 + bad, "dropped"));
    }
    WriteFile("five.zrn", file.End().Build());
    const std::set<std::string> before = Entries();
    CheckResult result = CheckFile("five.zrn");
    EXPECT_EQ(result.sIoError, "");
    EXPECT_EQ(result.eVerdict, Verdict::kRepaired);
    ASSERT_EQ(result.dropped.size(), 5U);
    for (unsigned bad = 0; bad < 5; ++bad) {
        EXPECT_EQ(result.dropped[bad].lOffset, static_cast<FilePos>(offsets[bad]));
        EXPECT_EQ(result.dropped[bad].u2Type, kFieldHelp);
        EXPECT_EQ(result.dropped[bad].lSize, 6 + 2 + 2 + 7);
        EXPECT_EQ(result.dropped[bad].sMessage, "Invalid FieldId -- " + std::to_string(50 + bad));
    }
    EXPECT_EQ(Entries(), before);
    EXPECT_TRUE(std::filesystem::is_empty(tmp_));

    std::filesystem::create_directory("fixes");
    result = CheckFile("five.zrn", nullptr, "fixes");
    EXPECT_EQ(result.sIoError, "");
    std::filesystem::create_directory("analyser");
    std::filesystem::current_path("analyser");
    std::string report;
    ASSERT_EQ(RunVedavadCaptured({"vedavad", "../five.zrn"}, &report), 0) << report;
    EXPECT_EQ(ReadFile("../fixes/five.repaired.zrn"), ReadFile("fixed5.zrn"));
    std::filesystem::current_path("..");
}

// The names to check from a list, one a line or NUL-separated, from a file
// or standard input; a list that names nothing is said to.
TEST_F(ZrnCheckTest, FilesFromAListOfNames) {
    std::filesystem::create_directory("with space");
    WriteFile("with space/a b.zrn", SoundFile());
    const std::string sExpected =
        "with space/a b.zrn: sound\nbad.zrn: repaired, 2 bad records dropped\n";
    WriteFile("list.txt", ByteVector{});
    {
        const std::string sList = "with space/a b.zrn\nbad.zrn\n";
        WriteFile("list.txt", ByteVector(sList.begin(), sList.end()));
        const ChildResult run = Zrn({"check", "--files-from", "list.txt"});
        EXPECT_EQ(run.output, sExpected);
        EXPECT_EQ(run.status, 1);
    }
    {
        const std::string sList = std::string("with space/a b.zrn") + '\0' + "bad.zrn" + '\0';
        WriteFile("list0", ByteVector(sList.begin(), sList.end()));
        EXPECT_EQ(Zrn({"check", "--files-from=list0", "-0"}).output, sExpected);
        ChildOptions options;
        options.bErrorsApart = true;
        options.addressSpaceLimit = 0;
        options.inputPath = "list0";
        const ChildResult piped =
            RunProgram(ZRN_BINARY, {ZRN_BINARY, "check", "--files-from", "-", "--null"}, options);
        EXPECT_EQ(piped.output, sExpected);
        EXPECT_EQ(piped.status, 1);
    }
    WriteFile("empty.txt", ByteVector{});
    const ChildResult empty = Zrn({"check", "--files-from", "empty.txt"});
    EXPECT_EQ(empty.errors, "zrn: empty.txt: names no file\n");
    EXPECT_EQ(empty.status, 8);
    const ChildResult missing = Zrn({"check", "--files-from", "no-list.txt"});
    EXPECT_EQ(missing.errors, "zrn: no-list.txt: No such file or directory\n");
    EXPECT_EQ(missing.status, 8);
}

// With --summary (and always on a terminal) a last line counts the verdicts.
TEST_F(ZrnCheckTest, TheSummaryCountsTheVerdicts) {
    const ChildResult run = Zrn({"check", "--summary", "sound.zrn", "bad.zrn", "locked.zrn",
                                 "cut.zrn", "sound.zrn", "missing.zrn"});
    EXPECT_EQ(Lines(run.output).back(), "5 files: 2 sound, 1 repaired, 1 protected, 1 damaged");
    const ChildResult one = Zrn({"check", "--summary", "--quiet", "sound.zrn"});
    EXPECT_EQ(one.output, "1 file: 1 sound, 0 repaired, 0 protected, 0 damaged\n");
    EXPECT_EQ(Zrn({"check", "sound.zrn"}).output, "sound.zrn: sound\n");
}

// Nothing passes in silence under -r: a folder with no application file,
// and a folder that cannot be read, are said to, with zrn's own status bit.
TEST_F(ZrnCheckTest, RecursiveSaysWhatItCouldNotFind) {
    std::filesystem::create_directories("empty/inner");
    WriteFile("empty/inner/notes.txt", SoundFile());
    const ChildResult none = Zrn({"check", "-r", "empty"});
    EXPECT_EQ(none.errors, "zrn: empty: no .zrn file below it\n");
    EXPECT_EQ(none.output, "");
    EXPECT_EQ(none.status, 8);

    std::filesystem::create_directories("tree/closed");
    std::filesystem::create_directories("tree/open");
    WriteFile("tree/open/one.zrn", SoundFile());
    WriteFile("tree/closed/two.zrn", SoundFile());
    std::filesystem::permissions("tree/closed", std::filesystem::perms::none);
    // Permissions do not bind root: the check runs as nobody, in a folder
    // that nobody may enter.
    std::filesystem::permissions(
        directory(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                         std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                         std::filesystem::perms::others_exec);
    ChildOptions options;
    options.bErrorsApart = true;
    options.addressSpaceLimit = 0;
    options.prepare = [] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(125);
    };
    const ChildResult run = RunProgram(ZRN_BINARY, {ZRN_BINARY, "check", "-r", "tree"}, options);
    EXPECT_EQ(run.output, "tree/open/one.zrn: sound\n");
    EXPECT_EQ(run.errors, "zrn: tree/closed: Permission denied\n");
    EXPECT_EQ(run.status, 8);
    std::filesystem::permissions("tree/closed", std::filesystem::perms::owner_all);
}

// Files of the same name from different folders get one name each in
// --repair-dir, the same whatever the number of workers, and the same
// command run again finds its own copies there.
TEST_F(ZrnCheckTest, RepairedCopiesOfTheSameNameGetOneNameEach) {
    for (const char* szFolder : {"a", "b", "c"}) {
        std::filesystem::create_directory(szFolder);
        WriteFile(std::string(szFolder) + "/bad.zrn", TwiceBadFile());
    }
    WriteFile("c/BAD.zrn", TwiceBadFile());
    EXPECT_EQ(RepairedCopyNames({"a/bad.zrn", "b/bad.zrn", "c/BAD.zrn", "c/bad.zrn", "-"}, "R"),
              (std::vector<std::string>{"R/bad.repaired.zrn", "R/bad-2.repaired.zrn",
                                        "R/BAD-3.repaired.zrn", "R/bad-4.repaired.zrn",
                                        "R/stdin.repaired.zrn"}));
    for (const char* szJobs : {"1", "4", "4"}) {
        std::filesystem::create_directory("fixes");
        const ChildResult run =
            Zrn({"check", "-j", szJobs, "--repair-dir", "fixes", "-r", "a", "b", "c"});
        EXPECT_EQ(run.errors, "") << szJobs;
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(DirectoryEntriesOf("fixes"),
                  (std::set<std::string>{"bad.repaired.zrn", "bad-2.repaired.zrn",
                                         "BAD-3.repaired.zrn", "bad-4.repaired.zrn"}));
    }
}

// The "$ zrn ..." commands that the README quotes, with their output: each
// quoted line is the beginning of the line that comes out ("..." ends a
// quote that leaves the rest out).
TEST_F(ZrnCheckTest, ReadmeQuotesRealOutput) {
    // The README's commands run in the tour's directory, which holds copies
    // of the examples.
    for (const char* szName : {"example.zrn", "example-bad.zrn", "example-locked.zrn"}) {
        std::filesystem::copy_file(std::filesystem::path(VEDAVAD_EXAMPLE_DIRECTORY) / szName,
                                   szName);
    }
    std::ifstream in(VEDAVAD_README);
    bool bInBlock = false;
    int iCommands = 0;
    std::vector<std::string> output;
    std::size_t uAt = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("```")) {
            bInBlock = !bInBlock;
            output.clear();
            continue;
        }
        if (!bInBlock) continue;
        if (line.starts_with("$ zrn ")) {
            std::istringstream words(line.substr(6));
            std::vector<std::string> args;
            for (std::string word; words >> word;) args.push_back(word);
            output = Lines(Zrn(args).output);
            uAt = 0;
            ++iCommands;
            continue;
        }
        if (line.starts_with("$ ") || iCommands == 0 || output.empty()) {
            output.clear();
            continue;
        }
        std::string quoted = line;
        if (quoted.ends_with("...")) quoted.resize(quoted.size() - 3);
        ASSERT_LT(uAt, output.size()) << line;
        if (quoted.size() == line.size()) {
            EXPECT_EQ(output[uAt], quoted);
        } else {
            EXPECT_TRUE(output[uAt].starts_with(quoted)) << output[uAt].substr(0, 200);
        }
        ++uAt;
    }
    EXPECT_GE(iCommands, 2);
}

}  // namespace
}  // namespace zrn
