// Bad-record repair: the copies without the bad record, their names, the
// restart on the copy, and the user's own file left untouched.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "repair/zrnfix.h"
#include "tests/support/run_harness.h"
#include "vedavad/elements.h"
#include "vedavad/names.h"
#include "vedavad/output.h"
#include "vedavad/run.h"
#include "vedavad/scan.h"
#include "vedavad/startup.h"

namespace zrn {
namespace {

using RepairTest = AnalyserTest;

// Gives the text that follows the bad-record message. It ends in "Working..." without a newline
// because the next pass writes its spinner on the same line. The first pass writes two dots, the
// pass on the copy three.
std::string RepairLines(const std::string& input, const std::string& copy) {
    return "\nFixing Problems in file " + input + " \n\nDone! New fixed file name = " + copy +
           "\n\nWorking...";
}

// The modification time is kept beside the bytes because a file rewritten with identical contents
// would pass a comparison of bytes alone.
struct FileStamp {
    ByteVector bytes;
    struct timespec modified;
};

FileStamp Stamp(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return {ReadFile(path), st.st_mtim};
}

// Takes a second stamp and compares it with one taken before the run. Both parts of the time
// count, since a rewrite within the same second shows up in the nanoseconds alone.
void ExpectUnchanged(const FileStamp& before, const std::string& path) {
    FileStamp after = Stamp(path);
    EXPECT_EQ(after.bytes, before.bytes) << path;
    EXPECT_EQ(after.modified.tv_sec, before.modified.tv_sec) << path;
    EXPECT_EQ(after.modified.tv_nsec, before.modified.tv_nsec) << path;
}

// Traces the spinner across the restart. Each record moves a phase that runs from 0 to 4, with "/"
// written at 2 and "\" at 0. The first pass has six records, the bad one included, and stops at
// phase 1. The six records of the copy then take phases 2 3 4 0 1 2, hence "/\/"; a phase set back
// to 0 would give "/\".
TEST_F(RepairTest, InvalidRecordTypeIsDroppedAndTheScanRestarts) {
    ZrnBuilder file = StandardFile();
    file.Record(kPassword, Bytes().U2(1)).Record(99, Bytes().U4(7).U1(1));
    file.Record(kPassword, Bytes().U2(2)).End();
    ZrnBuilder expected = StandardFile();
    expected.Record(kPassword, Bytes().U2(1)).Record(kPassword, Bytes().U2(2)).End();

    WriteFile("app.zrn", file.Build());
    FileStamp original = Stamp("app.zrn");
    RunResult result = Run({"app.zrn"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "Working../\\Invalid record type -- 99" +
                                 RepairLines("app.zrn", "fixed1.zrn") +
                                 // The spinner's phase carries over into the new pass.
                                 "/\\/\nVEDAvad complete - No errors found\n");
    EXPECT_EQ(ReadFile("fixed1.zrn"), expected.Build());
    ExpectUnchanged(original, "app.zrn");
    EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"app.zrn", "fixed1.zrn"}));
}

// Type 1 is the header's own type, so it is valid at the start of a file but a bad record here.
TEST_F(RepairTest, InvalidTypesAfterTheHeader) {
    for (unsigned type : {0U, 1U, 39U, 65535U}) {
        ZrnBuilder file = StandardFile();
        file.Record(type, Bytes().U2(0)).End();
        RunResult result = RunFile(file.Build());
        EXPECT_EQ(result.status, 0) << type;
        EXPECT_NE(result.output.find("Invalid record type -- " + std::to_string(type) +
                                     RepairLines("app.zrn", "fixed1.zrn")),
                  std::string::npos);
        EXPECT_EQ(ReadFile("fixed1.zrn"), StandardFile().End().Build()) << type;
        // The expected copy has the same bytes for each type, so one left over from the previous
        // turn could hide a repair that wrote nothing.
        std::filesystem::remove("fixed1.zrn");
    }
}

// One pass drops one record: 98 goes first, and fixed1.zrn still holds 97. The scan of that copy
// meets 97 and writes fixed2.zrn, and the statistics then name the last copy.
TEST_F(RepairTest, TwoBadRecordsGiveTwoCopiesEachFromTheOneBefore) {
    ZrnBuilder file = StandardFile();
    file.Record(98, Bytes().U1(1)).Record(kPassword, Bytes().U2(5)).Record(97, Bytes()).End();
    ZrnBuilder first = StandardFile();
    first.Record(kPassword, Bytes().U2(5)).Record(97, Bytes()).End();
    ZrnBuilder second = StandardFile();
    second.Record(kPassword, Bytes().U2(5)).End();

    WriteFile("app.zrn", file.Build());
    FileStamp original = Stamp("app.zrn");
    RunResult result = Run({"-s", "app.zrn"});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(
        result.output.find("Invalid record type -- 98" + RepairLines("app.zrn", "fixed1.zrn")),
        std::string::npos);
    EXPECT_NE(
        result.output.find("Invalid record type -- 97" + RepairLines("fixed1.zrn", "fixed2.zrn")),
        std::string::npos);
    EXPECT_NE(result.output.find("Statistics for fixed2.zrn:"), std::string::npos);
    EXPECT_EQ(ReadFile("fixed1.zrn"), first.Build());
    EXPECT_EQ(ReadFile("fixed2.zrn"), second.Build());
    ExpectUnchanged(original, "app.zrn");
    EXPECT_EQ(DirectoryEntries(),
              (std::vector<std::string>{"app.zrn", "fixed1.zrn", "fixed2.zrn"}));
}

// The old copy is 10000 bytes long, far more than the new one needs. Comparing the whole file
// shows up old bytes that remain behind the new end record.
TEST_F(RepairTest, StaleLongerCopyLeavesNothingBehindTheNewOne) {
    WriteFile("fixed1.zrn", ByteVector(10000, 0xEE));
    ZrnBuilder file = StandardFile();
    file.Record(99, Bytes()).End();
    EXPECT_EQ(RunFile(file.Build()).status, 0);
    EXPECT_EQ(ReadFile("fixed1.zrn"), StandardFile().End().Build());
}

// The argument "fixed1" opens fixed1.zrn, which is also the first name a copy would take. The
// numbering has to pass over the input and go on to fixed2.zrn.
TEST_F(RepairTest, ACopyNeverReplacesTheFileNamedOnTheCommandLine) {
    ZrnBuilder file = StandardFile();
    file.Record(99, Bytes()).End();
    WriteFile("fixed1.zrn", file.Build());
    FileStamp original = Stamp("fixed1.zrn");
    RunResult result = Run({"fixed1"});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.output.find(RepairLines("fixed1.zrn", "fixed2.zrn")), std::string::npos);
    ExpectUnchanged(original, "fixed1.zrn");
    EXPECT_EQ(ReadFile("fixed2.zrn"), StandardFile().End().Build());
    EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"fixed1.zrn", "fixed2.zrn"}));
}

TEST_F(RepairTest, BytesThatTheEndCutsShortAreCopiedAsTheyAre) {
    // Behind the end record: a record whose body the end of the file cuts.
    ZrnBuilder file = StandardFile();
    // The scan stops at the end record, but the copy goes on to the end of the file. There it
    // finds a record that announces 100 bytes and has three, which gives error3; the run still
    // ends with status 0.
    file.Record(99, Bytes().U1(3)).End().Raw(Bytes().U2(5).U4(100).Raw("cut"));
    ZrnBuilder expected = StandardFile();
    expected.End().Raw(Bytes().U2(5).U4(100).Raw("cut"));
    RunResult result = RunFile(file.Build());
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.output.find("\nerror3"), std::string::npos);
    EXPECT_EQ(ReadFile("fixed1.zrn"), expected.Build());

    // A lone byte: neither a whole type nor a length.
    ZrnBuilder lone = StandardFile();
    // The copy of the first run is still in place and is replaced here. With one byte left,
    // reading the type and reading the length both fail, so error1 and error2 appear together.
    lone.Record(99, Bytes()).End().Raw(Bytes().U1(7));
    result = RunFile(lone.Build());
    EXPECT_NE(result.output.find("\nerror1\nerror2"), std::string::npos);
    EXPECT_EQ(ReadFile("fixed1.zrn"), StandardFile().End().Raw(Bytes().U1(7)).Build());
}

// A directory that already has the copy's name makes creating the file fail; error 21 is EISDIR on
// Linux. The run ends with status 1 instead of trying fixed2.zrn.
TEST_F(RepairTest, CopyThatCannotBeCreatedEndsTheRunAndLeavesNothing) {
    std::filesystem::create_directory("fixed1.zrn");
    ZrnBuilder file = StandardFile();
    file.Record(99, Bytes()).End();
    RunResult result = RunFile(file.Build());
    EXPECT_EQ(result.status, 1);
    // Cutting at the first newline removes the spinner and the bad-record message, leaving the
    // repair's own lines. The error text has no newline behind it.
    EXPECT_EQ(result.output.substr(result.output.find('\n')),
              "\nFixing Problems in file app.zrn \n\nCould not create fixed1.zrn - Error 21");
    EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"app.zrn", "fixed1.zrn"}));
}

// The identifier checks, called as a reader would with the scan at a record.
class IdentifierCheckTest : public AnalyserTest {
  protected:
    // Builds by hand the state the checks rely on: an open file, its name, the start of the
    // current record and the table sizes. The values are assigned after ResetRunState so that the
    // reset cannot undo them.
    void SetUp() override {
        AnalyserTest::SetUp();
        ZrnBuilder file = StandardFile();
        // Taken before the record is added, so it is the offset at which the password record
        // begins.
        recordStart_ = static_cast<FilePos>(file.Offset());
        file.Record(kPassword, Bytes().U2(0)).End();
        WriteFile("app.zrn", file.Build());
        ResetRunState();
        ASSERT_TRUE(OpenReadFile("app.zrn"));  // as the scan has it
        sApplicationNameF = "app.zrn";
        lBeginningOfRecord = recordStart_;
        // The counts are set directly and need not match the tables in the file. They make 1 to 3
        // valid for fields, 1 for forms and nothing for fonts.
        u2NumberOfFieldsF = 3;
        u2NumberOfFormsF = 1;
        u2NumberOfFontsF = 0;
        OutputToString(&output_);
    }
    void TearDown() override {
        // Output must leave output_ before the fixture, and the string with it, is destroyed.
        OutputToDescriptor(1);
        ResetRunState();
        AnalyserTest::TearDown();
    }
    // Returns true when the check threw RestartScan, the signal that a repair was made. Other
    // exceptions pass through and fail the test. Clearing output_ first leaves just the text of
    // this call.
    template <typename Check>
    bool Restarts(Check check) {
        output_.clear();
        try {
            check();
        } catch (const RestartScan&) {
            return true;
        }
        return false;
    }
    FilePos recordStart_ = 0;
    std::string output_;
};

TEST_F(IdentifierCheckTest, ValidIdentifiersReturn) {
    EXPECT_FALSE(Restarts([] { CheckFieldId(1); }));
    EXPECT_FALSE(Restarts([] { CheckFieldId(3); }));
    EXPECT_FALSE(Restarts([] { CheckFormId(1); }));
    EXPECT_EQ(output_, "");
}

// The record at lBeginningOfRecord is well formed; the repair drops it because the scan stands
// there, whatever its contents. The cases take 0, the value just past each count, and 65535, the
// largest U2.
TEST_F(IdentifierCheckTest, InvalidIdentifiersRepairTheCurrentRecord) {
    struct Case {
        void (*check)(U2);
        U2 id;
        const char* message;
    };
    const Case cases[] = {
        {CheckFieldId, 0, "Invalid FieldId -- 0"},        {CheckFieldId, 4, "Invalid FieldId -- 4"},
        {CheckFormId, 2, "Invalid Form Id -- 2"},         {CheckFontId, 1, "Invalid Font Id -- 1"},
        {CheckFontId, 65535, "Invalid Font Id -- 65535"},
    };
    for (const Case& c : cases) {
        // A repair leaves sApplicationNameF on the copy and uses up a number. Without both resets
        // the second case would report fixed1.zrn as its input or expect the wrong copy name.
        sApplicationNameF = "app.zrn";
        ResetRepair();
        EXPECT_TRUE(Restarts([&] { c.check(c.id); })) << c.message;
        EXPECT_EQ(output_, c.message + RepairLines("app.zrn", "fixed1.zrn"));
        EXPECT_EQ(sApplicationNameF, "fixed1.zrn");
        EXPECT_EQ(ReadFile("fixed1.zrn"), StandardFile().End().Build());
    }
}

}  // namespace
}  // namespace zrn
