// zrn reads each file once, from one descriptor: what is not a file that can
// hold an application is refused at once; the verdict and the description
// are of the file that was opened, whatever becomes of its name; a check
// writes nothing; zrn's own failures (memory, a read, the copy asked for)
// are never taken for the file's, and a damaged file's verdict says where.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <new>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "readit/model.h"
#include "repair/copy.h"
#include "tests/support/link_builder.h"
#include "tests/support/objcode_builder.h"
#include "tests/support/run_harness.h"
#include "tests/support/zrn_run.h"
#include "vedavad/readmap.h"
#include "vedavad/run.h"
#include "zrn/check.h"

namespace zrn {
namespace {

// Three bad records among good ones: help texts for fields that do not
// exist.
ByteVector ThriceBadFile() {
    ZrnBuilder file = StandardFile();
    for (unsigned bad = 0; bad < 3; ++bad) {
        file.Record(kFieldHelp, FieldHelpBody(1, "kept " + std::to_string(bad)));
        file.Record(kFieldHelp, FieldHelpBody(7 + bad, "dropped"));
    }
    return file.Record(kFieldHelp, FieldHelpBody(2, "last")).End().Build();
}

ByteVector SoundFile(const std::string& help) {
    return StandardFile().Record(kFieldHelp, FieldHelpBody(1, help)).End().Build();
}

// The kind, offset and help text of every record the consumer is told of.
class RecordList : public ModelConsumer {
  public:
    void Header(const ModelHeader&) override { ++headers; }
    void Record(const ModelRecord& record) override {
        // Only the member of the record's family is filled.
        std::string sLine = std::string(record.szKind) + " " + std::to_string(record.lOffset);
        if (record.u2Type == kFieldHelp) sLine += " " + record.fieldData.sHelpText;
        lines.push_back(sLine);
        if (onRecord) onRecord();
    }
    void End(const std::vector<ModelFunctionUse>&) override { ++ends; }

    std::vector<std::string> lines;
    int headers = 0;
    int ends = 0;
    std::function<void()> onRecord;
};

class ZrnSessionTest : public AnalyserTest {
  protected:
    void SetUp() override {
        AnalyserTest::SetUp();
        std::filesystem::create_directory("tmp");
        tmp_ = directory() + "/tmp";
    }
    void TearDown() override {
        copy_seam::pWriteF = ::write;
        AnalyserTest::TearDown();
    }
    ChildResult Zrn(const std::vector<std::string>& args, const std::string& tmp = "") {
        ChildOptions options;
        options.bErrorsApart = true;
        options.addressSpaceLimit = 0;
        options.environment = {"TMPDIR=" + (tmp.empty() ? tmp_ : tmp)};
        // A command that waits on its input fails by this signal.
        options.prepare = [] { ::alarm(20); };
        std::vector<std::string> argv = {ZRN_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunProgram(ZRN_BINARY, argv, options);
    }
    std::string tmp_;
};

// A FIFO without a writer, a socket, a directory and a character device are
// refused by every command without being waited on.
TEST_F(ZrnSessionTest, WhatIsNotARegularFileIsRefusedAtOnce) {
    ASSERT_EQ(::mkfifo("pipe.zrn", 0600), 0);
    const int fdSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fdSocket, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", "socket.zrn");
    ASSERT_EQ(::bind(fdSocket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::filesystem::create_directory("folder.zrn");
    WriteFile("sound.zrn", SoundFile("help"));
    for (const std::string sPath : {"pipe.zrn", "socket.zrn", "folder.zrn", "/dev/null"}) {
        for (const std::vector<std::string>& command :
             std::vector<std::vector<std::string>>{{"json"}, {"html"}, {"svg", "-o", "drawings"}}) {
            std::vector<std::string> args = command;
            args.push_back(sPath);
            const ChildResult run = Zrn(args);
            EXPECT_EQ(run.signal, 0) << sPath << " " << command[0];
            EXPECT_EQ(run.status, 8) << sPath << " " << command[0];
            EXPECT_EQ(run.errors, "zrn: " + sPath + ": not a regular file\n") << command[0];
            EXPECT_EQ(run.output, "") << sPath << " " << command[0];
        }
        if (sPath == "folder.zrn") continue;  // a folder given to check is a folder to walk
        const ChildResult run = Zrn({"check", sPath, "sound.zrn"});
        EXPECT_EQ(run.signal, 0) << sPath;
        EXPECT_EQ(run.status, 8) << sPath;
        EXPECT_NE(run.errors.find("zrn: " + sPath + ": not a regular file\n"), std::string::npos)
            << run.errors;
    }
    ::close(fdSocket);
}

// The scan reads the descriptor it opened: a file put in the place of the
// one opened, before the check or while its records are read, changes
// neither the verdict nor the description.
TEST_F(ZrnSessionTest, TheVerdictAndTheDescriptionAreOfTheFileThatWasOpened) {
    WriteFile("app.zrn", ThriceBadFile());
    WriteFile("other.zrn", SoundFile("another file"));
    RecordList expected;
    CheckResult before = CheckFile("app.zrn", &expected);
    ASSERT_EQ(before.eVerdict, Verdict::kRepaired);

    ApplicationFile file("app.zrn");
    ASSERT_EQ(file.sError(), "");
    std::filesystem::rename("other.zrn", "app.zrn");
    RecordList replacedBefore;
    CheckResult result = file.Check(&replacedBefore);
    EXPECT_EQ(result.eVerdict, Verdict::kRepaired);
    EXPECT_EQ(result.dropped.size(), 3U);
    EXPECT_EQ(replacedBefore.lines, expected.lines);

    WriteFile("app.zrn", ThriceBadFile());
    WriteFile("other.zrn", SoundFile("another file"));
    ApplicationFile again("app.zrn");
    RecordList replacedWhileRead;
    replacedWhileRead.onRecord = [] {
        if (std::filesystem::exists("other.zrn")) std::filesystem::rename("other.zrn", "app.zrn");
    };
    result = again.Check(&replacedWhileRead);
    EXPECT_EQ(result.eVerdict, Verdict::kRepaired);
    EXPECT_EQ(replacedWhileRead.lines, expected.lines);
}

// A pass that a repair abandons has told the consumer of the records in
// front of the bad one: the next pass reads them again, and the consumer is
// told of each record once, in file order, at its offset in the file as
// given; the header and the end once.
TEST_F(ZrnSessionTest, EachRecordIsToldOnceWhateverTheRepairs) {
    WriteFile("app.zrn", ThriceBadFile());
    RecordList told;
    CheckResult result = CheckFile("app.zrn", &told);
    ASSERT_EQ(result.eVerdict, Verdict::kRepaired);
    EXPECT_EQ(told.headers, 1);
    EXPECT_EQ(told.ends, 1);
    // The offsets are those of the file as given: the analyser's last copy
    // holds the same records, 17 bytes earlier for every record dropped in
    // front of them.
    ZrnBuilder prefix = StandardFile();
    std::vector<std::string> expected;
    for (unsigned bad = 0; bad < 3; ++bad) {
        expected.push_back("field_help " + std::to_string(prefix.Offset()) + " kept " +
                           std::to_string(bad));
        prefix.Record(kFieldHelp, FieldHelpBody(1, "kept " + std::to_string(bad)));
        prefix.Record(kFieldHelp, FieldHelpBody(7 + bad, "dropped"));
    }
    expected.push_back("field_help " + std::to_string(prefix.Offset()) + " last");
    std::vector<std::string> got;
    for (const std::string& line : told.lines) {
        if (line.starts_with("field_help ")) got.push_back(line);
    }
    EXPECT_EQ(got, expected);
}

// Nothing of a check lands on disk: no temporary folder is needed, so a
// temporary folder that cannot be written, or is not there, changes no
// verdict and no document.
TEST_F(ZrnSessionTest, AVerdictNeedsNoTemporaryFolder) {
    WriteFile("bad.zrn", ThriceBadFile());
    WriteFile("sound.zrn", SoundFile("help"));
    std::filesystem::create_directory("readonly");
    std::filesystem::permissions(
        "readonly", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const ChildResult reference = Zrn({"check", "bad.zrn", "sound.zrn"});
    const ChildResult document = Zrn({"json", "bad.zrn"});
    ASSERT_EQ(reference.status, 1) << reference.errors;
    for (const std::string& tmp : {directory() + "/readonly", directory() + "/missing"}) {
        for (const char* szJobs : {"1", "8"}) {
            const ChildResult run = Zrn({"check", "--jobs", szJobs, "bad.zrn", "sound.zrn"}, tmp);
            EXPECT_EQ(run.output, "bad.zrn: repaired, 3 bad records dropped\nsound.zrn: sound\n");
            EXPECT_EQ(run.errors, "");
            EXPECT_EQ(run.status, 1);
        }
        const ChildResult json = Zrn({"json", "bad.zrn"}, tmp);
        EXPECT_EQ(json.output, document.output);
        EXPECT_EQ(json.status, 1);
    }
    std::filesystem::permissions("readonly", std::filesystem::perms::owner_all);
}

// The copy asked for is written from the held descriptor through the map of
// the dropped records. When its k-th write fails, the check says so as
// zrn's failure beside the verdict, and nothing is left in the folder;
// when none fails, the copy is the analyser's last fixed copy.
TEST_F(ZrnSessionTest, EveryFailedWriteOfTheRepairedCopyLeavesNothing) {
    // Large enough for several blocks of the copy's writes.
    ZrnBuilder large = StandardFile();
    FillWithHelpTo(large, 200000);
    large.Record(kFieldHelp, FieldHelpBody(9, "dropped"));
    FillWithHelpTo(large, 300000);
    WriteFile("app.zrn", large.End().Build());
    std::filesystem::create_directory("analyser");
    std::filesystem::current_path("analyser");
    std::string report;
    ASSERT_EQ(RunVedavadCaptured({"vedavad", "../app.zrn"}, &report), 0);
    const ByteVector lastFixed = ReadFile("fixed1.zrn");
    std::filesystem::current_path("..");
    std::filesystem::create_directory("fixes");

    static int iWritesLeft;
    copy_seam::pWriteF = [](int fd, const void* p, std::size_t n) -> ssize_t {
        if (iWritesLeft-- == 0) {
            errno = ENOSPC;
            return -1;
        }
        return ::write(fd, p, n);
    };
    for (int k = 0;; ++k) {
        iWritesLeft = k;
        CheckResult result = CheckFile("app.zrn", nullptr, "fixes");
        EXPECT_EQ(result.eVerdict, Verdict::kRepaired);
        EXPECT_EQ(result.dropped.size(), 1U);
        if (result.sIoError.empty()) {
            EXPECT_GT(k, 2);
            break;
        }
        EXPECT_EQ(result.sIoError, "fixes/app.repaired.zrn: cannot write: No space left on device");
        EXPECT_TRUE(std::filesystem::is_empty("fixes")) << k;
        ASSERT_LT(k, 100);
    }
    EXPECT_EQ(ReadFile("fixes/app.repaired.zrn"), lastFixed);
    // The copy is no wider than the file: its bits, less the umask.
    copy_seam::pWriteF = ::write;
    const mode_t uMask = ::umask(027);
    for (const mode_t uMode : {0600U, 0644U, 0666U}) {
        std::filesystem::remove("fixes/app.repaired.zrn");
        ::chmod("app.zrn", uMode);
        ASSERT_EQ(CheckFile("app.zrn", nullptr, "fixes").sIoError, "");
        struct stat st;
        ASSERT_EQ(::stat("fixes/app.repaired.zrn", &st), 0);
        EXPECT_EQ(st.st_mode & 0777, uMode & ~027U) << std::oct << uMode;
    }
    ::umask(uMask);
}

// The failures of the machine are zrn's own: a consumer that runs out of
// memory, and a read of the file that fails, give no verdict at all.
TEST_F(ZrnSessionTest, MemoryAndReadFailuresAreNeverAVerdict) {
    WriteFile("app.zrn", ThriceBadFile());
    RecordList exhausted;
    exhausted.onRecord = [] { throw std::bad_alloc(); };
    CheckResult result = CheckFile("app.zrn", &exhausted);
    EXPECT_EQ(result.sIoError, "out of memory");
    EXPECT_EQ(result.dropped.size(), 0U);

    // Reading the memory of a process at offset 0 fails.
    std::filesystem::create_symlink("/proc/self/mem", "unreadable.zrn");
    result = CheckFile("unreadable.zrn");
    EXPECT_EQ(result.sIoError, "cannot read: Input/output error");
    const ChildResult run = Zrn({"check", "unreadable.zrn"});
    EXPECT_EQ(run.status, 8);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "zrn: unreadable.zrn: cannot read: Input/output error\n");
    const ChildResult json = Zrn({"json", "unreadable.zrn"});
    EXPECT_EQ(json.status, 8);
    EXPECT_EQ(json.errors, "zrn: unreadable.zrn: cannot read: Input/output error\n");
}

// Where a damaged file's scan stopped, in the file as given: the header, a
// record's body, a record's length, and a record behind repairs.
TEST_F(ZrnSessionTest, ADamagedVerdictSaysWhere) {
    struct Case {
        const char* szWhat;
        ByteVector bytes;
        std::string sLine;
    };
    ByteVector notAnApplication = {1, 0, 3, 0, 0, 0, 9, 9, 9};
    ZrnBuilder badLength = StandardFile();
    const std::size_t uBadLength = badLength.Offset();
    badLength.RecordWithLength(kFieldHelp, 40, FieldHelpBody(1, "short"));
    ZrnBuilder behindRepairs = StandardFile();
    behindRepairs.Record(kFieldHelp, FieldHelpBody(9, "dropped"));
    const std::size_t uUnknownPattern = behindRepairs.Offset();
    behindRepairs.Record(kFormPattern, Bytes().U2(0).U2(0).U2(10).U2(10).U1(200).U1(6));
    const Case cases[] = {
        {"not an application", notAnApplication,
         "x.zrn: damaged in the header: Not a valid application file"},
        // A type of a record where the header should be is still the header.
        {"shorter than a header", ByteVector{0x14, 0x00},
         "x.zrn: damaged in the header: Premature end of file"},
        {"a wrong length", badLength.End().Build(),
         "x.zrn: damaged at offset " + std::to_string(uBadLength) +
             " (FIELDHELP record): Incorrect record length"},
        {"behind a repair", behindRepairs.End().Build(),
         "x.zrn: damaged at offset " + std::to_string(uUnknownPattern) +
             " (FORMPATTERN record): Unknown pattern value -- 200 (after 1 bad record dropped)"},
    };
    for (const Case& c : cases) {
        WriteFile("x.zrn", c.bytes);
        const CheckResult result = CheckFile("x.zrn");
        EXPECT_EQ(result.eVerdict, Verdict::kDamaged) << c.szWhat;
        EXPECT_EQ(VerdictLine("x.zrn", result), c.sLine) << c.szWhat;
    }
}

// The map against the bytes with the same ranges erased: after every drop,
// reads of every size at every offset, and each offset's place in the file
// as given. Drops at the start, at the end, side by side, over earlier
// drops' neighbours and past the end of the file.
TEST_F(ZrnSessionTest, TheMapReadsWhatIsLeftAtEveryPlace) {
    ByteVector bytes(100);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<U1>(i);
    WriteFile("bytes", bytes);
    const int fd = ::open("bytes", O_RDONLY);
    ASSERT_GE(fd, 0);
    std::vector<FilePos> left;  // the original offset of each byte left
    for (std::size_t i = 0; i < bytes.size(); ++i) left.push_back(static_cast<FilePos>(i));
    ReadMap map;
    const std::pair<FilePos, FilePos> drops[] = {{10, 5}, {0, 3},    {20, 7}, {20, 1},
                                                 {5, 2},  {60, 100}, {50, 1}, {49, 2}};
    for (const auto& [lAt, lCount] : drops) {
        map.Drop(lAt, lCount);
        const std::size_t uFrom = std::min<std::size_t>(static_cast<std::size_t>(lAt), left.size());
        const std::size_t uTo =
            std::min<std::size_t>(static_cast<std::size_t>(lAt + lCount), left.size());
        left.erase(left.begin() + static_cast<long>(uFrom), left.begin() + static_cast<long>(uTo));
        for (std::size_t uOffset = 0; uOffset <= left.size() + 2; ++uOffset) {
            if (uOffset < left.size()) {
                EXPECT_EQ(map.OriginalOffset(static_cast<FilePos>(uOffset)), left[uOffset]);
            }
            for (std::size_t uSize : {1U, 2U, 7U, 200U}) {
                U1 sRead[200];
                const ssize_t iRead = map.Read(fd, sRead, uSize, static_cast<FilePos>(uOffset));
                std::size_t uExpected =
                    uOffset < left.size() ? std::min(uSize, left.size() - uOffset) : 0;
                ASSERT_EQ(iRead, static_cast<ssize_t>(uExpected)) << uOffset << " " << uSize;
                for (std::size_t i = 0; i < uExpected; ++i) {
                    EXPECT_EQ(sRead[i], bytes[static_cast<std::size_t>(left[uOffset + i])]);
                }
            }
        }
    }
    ::close(fd);
}

// "-" reads the application from standard input, a pipe or a file: the same
// verdict and the same document as the file named, but for its name.
TEST_F(ZrnSessionTest, StandardInputIsAnApplicationToo) {
    const ByteVector bad = ThriceBadFile();
    WriteFile("bad.zrn", bad);
    const ChildResult named = Zrn({"json", "bad.zrn"});
    ASSERT_EQ(named.status, 1);
    std::string sExpected = named.output;
    sExpected.replace(sExpected.find("\"bad.zrn\""), 9, "\"-\"");
    sExpected.replace(sExpected.rfind("\"bad.zrn\""), 9, "\"-\"");
    for (const bool bPipe : {true, false}) {
        auto run = [&](const std::vector<std::string>& args) {
            ChildOptions options;
            options.bErrorsApart = true;
            options.addressSpaceLimit = 0;
            options.bInputThroughPipe = bPipe;
            options.input = bad;
            if (!bPipe) options.inputPath = "bad.zrn";
            options.prepare = [] { ::alarm(20); };
            std::vector<std::string> argv = {ZRN_BINARY};
            argv.insert(argv.end(), args.begin(), args.end());
            return RunProgram(ZRN_BINARY, argv, options);
        };
        const ChildResult json = run({"json", "-"});
        EXPECT_EQ(json.status, 1) << json.errors;
        EXPECT_EQ(json.output, sExpected) << (bPipe ? "pipe" : "file");
        const ChildResult check = run({"check", "-"});
        EXPECT_EQ(check.output, "-: repaired, 3 bad records dropped\n");
        EXPECT_EQ(check.status, 1);
        const ChildResult page = run({"html", "-"});
        EXPECT_EQ(page.status, 1) << page.errors;
        EXPECT_TRUE(page.output.starts_with("<!DOCTYPE html>"));
    }
}

// The verdict line counts the analyser's warnings, and on a terminal shows
// the control characters of the name in caret form.
TEST_F(ZrnSessionTest, TheVerdictLineCountsWarningsAndShowsControlsOnATerminal) {
    CheckResult sound;
    EXPECT_EQ(VerdictLine("a.zrn", sound), "a.zrn: sound");
    sound.warnings = {{20, "@FUNCTION20", 3}};
    EXPECT_EQ(VerdictLine("a.zrn", sound), "a.zrn: sound, 1 warning");
    CheckResult repaired;
    repaired.eVerdict = Verdict::kRepaired;
    repaired.dropped.resize(2);
    repaired.warnings = {{20, "@FUNCTION20", 1}, {153, "@FUNCTION153", 1}};
    EXPECT_EQ(VerdictLine("a.zrn", repaired), "a.zrn: repaired, 2 bad records dropped, 2 warnings");
    const std::string sName = "odd\x1b[2Jname\x7f.zrn";
    EXPECT_EQ(VerdictLine(sName, CheckResult()), sName + ": sound");
    EXPECT_EQ(VerdictLine(sName, CheckResult(), true), "odd^[[2Jname^?.zrn: sound");
}

// zrn json -o writes a new file beside its name, named when whole, never the
// application itself; a protected or damaged file gets its verdict line on
// standard error besides the document.
TEST_F(ZrnSessionTest, TheDocumentToAFileAndTheLineOfAFileNotSound) {
    WriteFile("bad.zrn", ThriceBadFile());
    const ChildResult toStandardOutput = Zrn({"json", "bad.zrn"});
    WriteFile("victim", {'k', 'e', 'e', 'p'});
    std::filesystem::create_symlink("victim", "bad.json");
    const ChildResult toFile = Zrn({"json", "-o", "bad.json", "bad.zrn"});
    EXPECT_EQ(toFile.status, 1) << toFile.errors;
    EXPECT_EQ(toFile.output, "");
    EXPECT_FALSE(std::filesystem::is_symlink("bad.json"));
    const ByteVector written = ReadFile("bad.json");
    EXPECT_EQ(std::string(written.begin(), written.end()), toStandardOutput.output);
    EXPECT_EQ(ReadFile("victim"), (ByteVector{'k', 'e', 'e', 'p'}));
    const ChildResult itself = Zrn({"json", "--output", "bad.zrn", "bad.zrn"});
    EXPECT_EQ(itself.status, 8);
    EXPECT_EQ(itself.errors, "zrn: bad.zrn: is the application file itself\n");
    EXPECT_EQ(ReadFile("bad.zrn"), ThriceBadFile());

    ByteVector cut = SoundFile("help");
    cut.resize(cut.size() - 8);
    WriteFile("cut.zrn", cut);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"json", "cut.zrn"}, {"html", "cut.zrn"}, {"svg", "-o", "drawings", "cut.zrn"}}) {
        const ChildResult run = Zrn(args);
        EXPECT_EQ(run.status, 4) << args[0];
        EXPECT_EQ(run.errors,
                  "zrn: cut.zrn: damaged at offset 72 (FIELDHELP record): Premature end of file\n")
            << args[0];
    }
    const ChildResult full = Zrn({"json", "bad.zrn"});
    const int fdFull = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ChildOptions options;
    options.output = fdFull;
    options.bErrorsApart = true;
    options.addressSpaceLimit = 0;
    const ChildResult noRoom = RunProgram(ZRN_BINARY, {ZRN_BINARY, "json", "bad.zrn"}, options);
    ::close(fdFull);
    EXPECT_EQ(noRoom.status, 8);
    EXPECT_EQ(noRoom.errors, "zrn: cannot write the document: No space left on device\n");
    EXPECT_EQ(full.status, 1);
}

// The page and the drawings are new files too: a link planted at a name is
// replaced, never followed; the application itself is refused as an output;
// an output is no more readable than the application; a protected file,
// of which nothing can be drawn, leaves no folder of drawings.
TEST_F(ZrnSessionTest, PagesAndDrawingsAreNewFilesNoWiderThanTheApplication) {
    const ByteVector example =
        ReadFile((std::filesystem::path(VEDAVAD_EXAMPLE_DIRECTORY) / "example.zrn").string());
    WriteFile("app.zrn", example);
    ::chmod("app.zrn", 0600);
    WriteFile("victim", {'k', 'e', 'e', 'p'});
    ::chmod("victim", 0600);
    std::filesystem::create_directory("drawings");
    std::filesystem::create_symlink("../victim", "drawings/Order.svg");
    std::filesystem::create_symlink("victim", "page.html");
    const ChildResult svg = Zrn({"svg", "-o", "drawings", "app.zrn"});
    EXPECT_EQ(svg.status, 0) << svg.errors;
    const ChildResult html = Zrn({"html", "-o", "page.html", "app.zrn"});
    EXPECT_EQ(html.status, 0) << html.errors;
    EXPECT_EQ(ReadFile("victim"), (ByteVector{'k', 'e', 'e', 'p'}));
    for (const char* szOutput : {"drawings/Order.svg", "page.html"}) {
        EXPECT_FALSE(std::filesystem::is_symlink(szOutput)) << szOutput;
        struct stat st;
        ASSERT_EQ(::stat(szOutput, &st), 0) << szOutput;
        EXPECT_EQ(st.st_mode & 0777, 0600U) << szOutput;
    }
    const ChildResult itself = Zrn({"html", "-o", "app.zrn", "app.zrn"});
    EXPECT_EQ(itself.status, 8);
    EXPECT_EQ(itself.errors, "zrn: app.zrn: is the application file itself\n");
    EXPECT_EQ(ReadFile("app.zrn"), example);

    WriteFile(
        "locked.zrn",
        ReadFile(
            (std::filesystem::path(VEDAVAD_EXAMPLE_DIRECTORY) / "example-locked.zrn").string()));
    const ChildResult locked = Zrn({"svg", "-o", "locked-drawings", "locked.zrn"});
    EXPECT_EQ(locked.status, 2);
    EXPECT_EQ(locked.errors, "zrn: locked.zrn: protected by a password\n");
    EXPECT_FALSE(std::filesystem::exists("locked-drawings"));
}

// An output that cannot be written whole is zrn's failure, said with its
// reason, and leaves no part of itself: the page to a full device, and the
// drawings and the page under a limit of the file size.
TEST_F(ZrnSessionTest, AnOutputThatCannotBeWrittenLeavesNothing) {
    WriteFile(
        "app.zrn",
        ReadFile((std::filesystem::path(VEDAVAD_EXAMPLE_DIRECTORY) / "example.zrn").string()));
    const int fdFull = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ChildOptions toFull;
    toFull.output = fdFull;
    toFull.bErrorsApart = true;
    toFull.addressSpaceLimit = 0;
    const ChildResult page = RunProgram(ZRN_BINARY, {ZRN_BINARY, "html", "app.zrn"}, toFull);
    ::close(fdFull);
    EXPECT_EQ(page.status, 8);
    EXPECT_EQ(page.errors, "zrn: cannot write the page: No space left on device\n");

    ChildOptions limited;
    limited.bErrorsApart = true;
    limited.addressSpaceLimit = 0;
    limited.prepare = [] {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit size = {4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &size);
    };
    const ChildResult drawings =
        RunProgram(ZRN_BINARY, {ZRN_BINARY, "svg", "-o", "drawings", "app.zrn"}, limited);
    EXPECT_EQ(drawings.status, 8);
    EXPECT_TRUE(drawings.errors.find("cannot write the drawing: File too large") !=
                std::string::npos)
        << drawings.errors;
    const ChildResult html =
        RunProgram(ZRN_BINARY, {ZRN_BINARY, "html", "-o", "page.html", "app.zrn"}, limited);
    EXPECT_EQ(html.status, 8);
    EXPECT_EQ(html.errors, "zrn: page.html: cannot write the page: File too large\n");
    EXPECT_FALSE(std::filesystem::exists("page.html"));
    // Nothing but whole drawings, and no temporary, is left.
    for (const auto& entry : std::filesystem::directory_iterator("drawings")) {
        EXPECT_TRUE(entry.path().extension() == ".svg") << entry.path();
        EXPECT_LE(entry.file_size(), 4096U);
    }
    EXPECT_EQ(std::count_if(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator(),
                            [](const auto& entry) {
                                return entry.path().filename().string().starts_with(".zrn-");
                            }),
              0);
}

// Damaged copies of the bundled example, with bytes changed at random: for
// every one the check through the map comes to the analyser's verdict, drops
// as many records, and its repaired copy is the analyser's last fixed copy,
// byte for byte.
TEST_F(ZrnSessionTest, TheMapGivesTheAnalysersCopiesOnDamagedFiles) {
    const ByteVector example =
        ReadFile((std::filesystem::path(VEDAVAD_EXAMPLE_DIRECTORY) / "example.zrn").string());
    std::mt19937 rng(2027);
    int iRepaired = 0;
    int iDamaged = 0;
    std::filesystem::create_directory("analyser");
    std::filesystem::create_directory("fixes");
    for (int i = 0; i < 1000; ++i) {
        ByteVector bytes = example;
        const int iChanges = 1 + static_cast<int>(rng() % 4);
        for (int c = 0; c < iChanges; ++c) bytes[rng() % bytes.size()] = static_cast<U1>(rng());
        if (i % 10 == 0) bytes.resize(rng() % bytes.size());
        WriteFile("app.zrn", bytes);
        for (const auto& entry : std::filesystem::directory_iterator("analyser")) {
            std::filesystem::remove(entry.path());
        }
        std::filesystem::current_path("analyser");
        std::string report;
        const int iStatus = RunVedavadCaptured({"vedavad", "../app.zrn"}, &report);
        std::size_t uCopies = 0;
        while (std::filesystem::exists("fixed" + std::to_string(uCopies + 1) + ".zrn")) ++uCopies;
        ByteVector lastFixed;
        if (uCopies > 0) lastFixed = ReadFile("fixed" + std::to_string(uCopies) + ".zrn");
        std::filesystem::current_path("..");

        std::filesystem::remove("fixes/app.repaired.zrn");
        const CheckResult result = CheckFile("app.zrn", nullptr, "fixes");
        ASSERT_EQ(result.sIoError, "") << i;
        EXPECT_EQ(result.dropped.size(), uCopies) << i << "\n" << report;
        const bool bPassed =
            result.eVerdict == Verdict::kSound || result.eVerdict == Verdict::kRepaired;
        EXPECT_EQ(bPassed, iStatus == 0) << i << "\n" << report;
        if (result.eVerdict == Verdict::kRepaired) {
            ++iRepaired;
            EXPECT_EQ(ReadFile("fixes/app.repaired.zrn"), lastFixed) << i;
        }
        if (result.eVerdict == Verdict::kDamaged) {
            ++iDamaged;
            const std::string sLastRead =
                uCopies == 0 ? "../app.zrn" : "fixed" + std::to_string(uCopies) + ".zrn";
            EXPECT_NE(report.find("Error in " + sLastRead + ":  " + result.sMessage + "\n"),
                      std::string::npos)
                << i << " " << result.sMessage << "\n"
                << report;
        }
    }
    EXPECT_GT(iRepaired, 40);
    EXPECT_GT(iDamaged, 100);
}

}  // namespace
}  // namespace zrn
