// The scan: opening the file, the header, the record loop with its length
// check, the progress indicator, the completion line and the statistics.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/run_harness.h"

namespace zrn {
namespace {

using ScanTest = AnalyserTest;

// The lines a clean pass ends with when no option is on, after the spinner.
std::string Completed(const std::string& spinner) {
    // The spinner stays on the "Working.." line, so the newline before the completion text belongs
    // to that text and not to the spinner.
    return "Working.." + spinner + "\nVEDAvad complete - No errors found\n";
}

// The end record does not move the spinner. As a fifth step it would reach phase 0 and add a "\".
TEST_F(ScanTest, CleanFileEndsWithTheCompletionLine) {
    RunResult result = RunFile(StandardFile().End().Build());
    EXPECT_EQ(result.status, 0);
    // Four records after the header: phases 1, 2, 3, 4.
    EXPECT_EQ(result.output, Completed("/"));
}

// A character is written at two of the five phases: "/" at 2 and "\" at 0. Phases 1 2 3 4 0 1 2 3
// therefore give "/", "\" and "/".
TEST_F(ScanTest, ProgressIndicatorTurnsOncePerRecord) {
    ZrnBuilder file = StandardFile();
    for (int i = 0; i < 4; ++i) file.Record(kPassword, Bytes().U2(0));
    // Eight records after the header: phases 1 2 3 4 0 1 2 3.
    RunResult result = RunFile(file.End().Build());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, Completed("/\\/"));
}

TEST_F(ScanTest, NothingBehindTheEndRecordIsRead) {
    // The end record is cut down to its two-byte type, which shows that the scan does not ask for
    // its length.
    ByteVector file = StandardFile().Raw(Bytes().U2(kEnd)).Build();
    EXPECT_EQ(RunFile(file).status, 0);
    // The bytes behind the end claim a record of type 99 with 1234 bytes of body, none of which
    // exist.
    file = StandardFile().End().Raw(Bytes().U2(99).U4(1234)).Build();
    EXPECT_EQ(RunFile(file).status, 0);
}

// No file is called plain "app" here, so the report must show the name that did open.
TEST_F(ScanTest, OpensTheNameWithZrnAppended) {
    WriteFile("app.zrn", StandardFile().End().Build());
    RunResult result = Run({"-a", "app"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(Lines(result.output)[0], "Application:  app.zrn");
}

// The message carries both names: the one with the extension in front, and the argument as typed
// at the end.
TEST_F(ScanTest, FileThatOpensUnderNeitherName) {
    RunResult result = Run({"missing"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "Error in missing.zrn:  Could not open application -- missing\n");
}

// One input and the message it must end with; what names the case when an expectation fails.
struct FatalCase {
    const char* what;
    ByteVector file;
    const char* message;
};

// Builds the ten bytes of a header: type 2, length 4, magic word 2, version 2. A valid one has
// type 1, length 4 and 0xA419, and the header cases below each change one value.
ByteVector Header(unsigned type, unsigned length, unsigned magic, unsigned version) {
    Bytes bytes;
    bytes.U2(type).U4(length).U2(magic).U2(version);
    return bytes.data();
}

TEST_F(ScanTest, FatalErrorsOfTheScan) {
    ZrnBuilder longer = StandardFile();
    // The stated length is independent of the body. With a count of 0 the reader takes two bytes,
    // one fewer than the 3 announced here and one more than the 1 announced in the next file.
    longer.RecordWithLength(kFormNames, 3, Bytes().U2(0).U1(0));
    ZrnBuilder shorter = StandardFile();
    shorter.RecordWithLength(kFormNames, 1, Bytes().U2(0));
    const FatalCase cases[] = {
        {"header of type 2", Header(2, 4, 0xA419, 12), "Not a valid application file"},
        {"header of length 6", Header(1, 6, 0xA419, 12), "Not a valid application file"},
        {"wrong magic word", Header(1, 4, 0xA418, 12), "Not a valid application file"},
        {"version 21", Header(1, 4, 0xA419, 21),
         "To examine a version 21 file, use a newer VEDAVAD.EXE."},
        {"shorter than the header", Bytes().U2(1).U4(4).U1(0x19).data(), "Premature end of file"},
        {"empty file", {}, "Premature end of file"},
        {"only header and end", ZrnBuilder().End().Build(), "Premature end of file"},
        {"no end record", StandardFile().Build(), "Premature end of file"},
        {"end inside a record length", StandardFile().Raw(Bytes().U2(3).U1(0)).Build(),
         "Premature end of file"},
        {"reader stops short of the length", longer.End().Build(), "Incorrect record length"},
        {"reader runs past the length", shorter.End().Build(), "Incorrect record length"},
    };
    // An end record directly behind the header still counts as a premature end, although the file
    // is complete as a sequence of records.
    for (const FatalCase& c : cases) {
        RunResult result = RunFile(c.file);
        EXPECT_EQ(result.status, 1) << c.what;
        // The message ends the output, behind whatever the spinner wrote.
        std::string expected = std::string("Error in app.zrn:  ") + c.message + "\n";
        // Guards the subtraction below: the sizes are unsigned, so a shorter output would wrap
        // round to a huge position and make substr throw.
        ASSERT_GE(result.output.size(), expected.size()) << c.what;
        EXPECT_EQ(result.output.substr(result.output.size() - expected.size()), expected) << c.what;
    }
}

// 20 is the highest version accepted, as 21 is refused above. A password and field names are
// enough here; form and font tables may be absent. With -d alone there is no application line, so
// the version comes first.
TEST_F(ScanTest, VersionTwentyIsAcceptedAndShown) {
    ZrnBuilder file(20);
    file.EmptyPassword().FieldNames({"F"}).End();
    RunResult result = RunFile(file.Build(), "-d");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(Lines(result.output)[0], "    Version:  20");
}

// The longest string is "Customer", with 8 characters. The node stack shows a usage of 1 even
// though the file has no tree nodes.
TEST_F(ScanTest, StatisticsBlock) {
    ZrnBuilder file = StandardFile({"Customer", "A"}, {"Main", "Second", "Third"});
    RunResult result = RunFile(file.End().Build(), "-s");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(Lines(result.output), (std::vector<std::string>{
                                        "Working../",
                                        "VEDAvad complete - No errors found",
                                        "Statistics for app.zrn:",
                                        "    Number of forms:  3",
                                        "    Number of fields:  2",
                                        "    Number of fonts:  1",
                                        "    Number of tree nodes:  0",
                                        "    Node stack usage:  1 out of 1000",
                                        "    Longest string:  8",
                                        "    File format version:  12",
                                    }));
}

// The offset 43 is the sum of the header and three records: 10 + (6 + 2) + (6 + 8) + (6 + 5),
// where 6 is a record's type and length. A name takes its own length plus two bytes, so "Main"
// gives 2 + 4 + 2 = 8 and "F" gives 5. Changing either name moves the offset on which the expected
// code depends.
TEST_F(ScanTest, FullReportOfTheDriverRecords) {
    ZrnBuilder file = StandardFile({"F"}, {"Main"}, {{"Arial", 10, 2}});
    // As the fifth record this one reaches phase 0. The spinner moves before a record is reported,
    // so "\" stands directly in front of its name, as "/" does before FORMNAMES.
    file.Record(32, Bytes().U4(7)).End();
    RunResult result = RunFile(file.Build(), "-a");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(Lines(result.output),
              (std::vector<std::string>{
                  "Application:  app.zrn",
                  "",
                  "    Version:  12",
                  "Working..PASSWORD record",
                  "    RecordLength:  2",
                  // The code of the empty password where FIELDNAMES ends, at 43.
                  "    Code:  45690",
                  "/FORMNAMES record",
                  "    RecordLength:  8",
                  "    NumberOfForms:  1",
                  "        1 :Main:",
                  "FIELDNAMES record",
                  "    RecordLength:  5",
                  "    NumberOfFields:  1",
                  "        1 :F:",
                  "FONTNAMES record",
                  "    RecordLength:  12",
                  "    NumberOfFonts:  1",
                  "        1 :Arial: 10 point FONT_ITALIC",
                  "\\DBASELINK20 record",
                  "    RecordLength:  4",
                  "    Record skipped; not yet supported",
                  "",
                  "VEDAvad complete - No errors found",
                  "",
                  "Statistics for app.zrn:",
                  "    Number of forms:  1",
                  "    Number of fields:  1",
                  "    Number of fonts:  1",
                  "    Number of tree nodes:  0",
                  "    Node stack usage:  1 out of 1000",
                  "    Longest string:  5",
                  "    File format version:  12",
              }));
}

// Types 33 and 34 are reported under the name of type 32, so the name in a report does not tell
// which of the three was present.
TEST_F(ScanTest, SkippedRecordTypesAllPrintTheSameName) {
    for (unsigned type : {32U, 33U, 34U}) {
        ZrnBuilder file = StandardFile();
        file.Record(type, Bytes().U2(1).U2(2)).End();
        RunResult result = RunFile(file.Build(), "-d");
        EXPECT_EQ(result.status, 0);
        std::vector<std::string> lines = Lines(result.output);
        // Third from the end, because a blank line and the completion line follow it.
        EXPECT_EQ(lines[lines.size() - 3], "    Record skipped; not yet supported") << type;
        EXPECT_NE(result.output.find("DBASELINK20 record\n"), std::string::npos);
    }
}

// Types 99 and 0 would each start a repair in a normal scan; here they are passed over by their
// length. Skipped records still turn the spinner: six of them take phases 1 2 3 4 0 1, which gives
// "/\".
TEST_F(ScanTest, LinksOnlyModeSkipsEverythingElse) {
    ZrnBuilder file(13);
    file.EmptyPassword().FormNames({"Main"}).FieldNames({"F"}).Record(99, Bytes().U4(5));
    file.Record(0, Bytes()).Record(32, Bytes().U1(1)).End();
    RunResult result = RunFile(file.Build(), "-k");
    EXPECT_EQ(result.status, 0);
    std::vector<std::string> lines = Lines(result.output);
    ASSERT_GE(lines.size(), 4U);
    // No version line, no name tables, no repair of the invalid types.
    EXPECT_EQ(lines[0], "Application:  app.zrn");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Working../\\");
    EXPECT_EQ(lines[3], "VEDAvad complete - No errors found");
    EXPECT_EQ(result.output.find("Fixing"), std::string::npos);
    // A repair would have left a fixed1.zrn beside the input.
    EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"app.zrn"});
}

}  // namespace
}  // namespace zrn
