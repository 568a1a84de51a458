// The table and file link records: dBASE, Tabrix, Btrieve, DDE and ASCII
// links, current and obsolete.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "tests/support/link_builder.h"
#include "tests/support/report_lines.h"
#include "tests/support/run_harness.h"

namespace zrn {
namespace {

using Report = LineList;

// Three fields: id 4 lies beyond the table and has no name.
const std::vector<std::string> kFields = {"Name", "Amount", "Due Date"};

// One record and the dump expected for it. The title and the record length are not part of lines,
// because the test derives them from type and body.
struct LinkCase {
    const char* name;
    unsigned type;
    Bytes body;
    Report lines;  // behind the record-length line
};

// Gives the title that the dump prints for a record type. The old dBASE and ASCII records are
// marked as obsolete, but both DDE records share one title, so the title alone does not tell these
// two apart. A type added to the cases needs its entry here.
const char* TitleOf(unsigned type) {
    switch (type) {
        case kDbaseLink:
            return "DBASE_LINK record";
        case kTbrxLink:
            return "TBRX_LINK record";
        case kBtrieveLink:
            return "BTRIEVE_LINK record";
        case kOldDbaseLink:
            return "DBASE_LINK record (obsolete)";
        case kDdeLink:
        case kOldDdeLink:
            return "DDE_LINK record";
        case kAsciiLink:
            return "ASCII_LINK record";
        case kAsciiLink20:
            return "ASCII_LINK20 record";
        case kOldAsciiLink:
            return "ASCII_LINK record (obsolete)";
    }
    // Reached for a type without an entry above. The empty title would then stand as the first
    // expected line.
    return "";
}

// A case shows as its name in the test's name and in a failure.
void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.name;
}

// Joins the fixture that runs the analyser with the parameter interface, which TEST_P needs for
// GetParam().
class LinkRecordTest : public AnalyserTest, public ::testing::WithParamInterface<LinkCase> {};

// Puts the case's record alone behind the field table and compares everything from its title to
// the completion line, so an element that is missing, added or out of order fails.
TEST_P(LinkRecordTest, DumpsEveryElement) {
    const LinkCase& c = GetParam();
    RunResult result = RunFile(StandardFile(kFields).Record(c.type, c.body).End().Build(), "-ad");
    ASSERT_EQ(result.status, 0) << result.output;
    // The record length is the size of the body alone, without the header, and is taken from the
    // case so that it cannot drift from the data.
    EXPECT_EQ(
        ReportFrom(result.output, TitleOf(c.type), kCompletion),
        Join({{TitleOf(c.type), "    RecordLength:  " + std::to_string(c.body.size())}, c.lines}));
}

// The ids are chosen to show each printed form: 0 and 4 have no name and stay bare, while 1 to 3
// add it, as in "2 :Amount:". The layouts differ in small ways that the lines must follow: the old
// dBASE link has one FieldId for a pair instead of a read and a write id, the old DDE and ASCII
// links have no link name, and the Btrieve index is labelled svIndex. The function at the end
// makes each case's name part of its test name, so the names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    EveryLinkRecord, LinkRecordTest,
    ::testing::Values(
        LinkCase{"Dbase",
                 kDbaseLink,
                 DbaseLinkBody("Cust", "CUST.DBF", kInexactMode,
                               {{"NAME", 0, 2}, {"DUE", 3, 0}, {"X", 4, 1}}, "CUST.NDX"),
                 {"    LinkName:  :Cust:", "    DbaseName:  :CUST.DBF:",
                  "    Inexact:  1 -- Inexact", "    NumberOfPairs:  3",
                  "        DbaseFieldName:  :NAME:", "           ReadFieldId:  0",
                  "          WriteFieldId:  2 :Amount:", "        DbaseFieldName:  :DUE:",
                  "           ReadFieldId:  3 :Due Date:", "          WriteFieldId:  0",
                  "        DbaseFieldName:  :X:", "           ReadFieldId:  4",
                  "          WriteFieldId:  1 :Name:", "    Index:  :CUST.NDX:"}},
        LinkCase{"DbaseWithoutPairs",
                 kDbaseLink,
                 DbaseLinkBody("", "A.DBF", kExact, {}, ""),
                 {"    LinkName:  ::", "    DbaseName:  :A.DBF:", "    Inexact:  0 -- Exact",
                  "    NumberOfPairs:  0", "    Index:  ::"}},
        LinkCase{"Tbrx",
                 kTbrxLink,
                 TbrxLinkBody("Stock", "STOCK", kClosestMode, {{"QTY", 2, 4}}, "BYQTY"),
                 {"    LinkName:  :Stock:", "    TableName:  :STOCK:", "    Closest:  1 -- Closest",
                  "    NumberOfPairs:  1", "        TableFieldName:  :QTY:",
                  "           ReadFieldId:  2 :Amount:", "          WriteFieldId:  4",
                  "    Index:  :BYQTY:"}},
        LinkCase{
            "Btrieve",
            kBtrieveLink,
            BtrieveLinkBody("Orders", "C:\\DDF", "ORDERS", kNotClosest, {{"NO", 1, 1}}, "BYNO"),
            {"    LinkName:  :Orders:", "    Dictionary:  :C:\\DDF:", "    TableName:  :ORDERS:",
             "    Closest:  0 -- Not closest", "    NumberOfPairs:  1",
             "        TableFieldName:  :NO:", "           ReadFieldId:  1 :Name:",
             "          WriteFieldId:  1 :Name:", "    svIndex:  :BYNO:"}},
        LinkCase{"OldDbase",
                 kOldDbaseLink,
                 OldDbaseLinkBody("Old", "OLD.DBF", kWriteAccess, {{"A", 3}, {"B", 0}, {"C", 4}},
                                  "OLD.NDX", "A"),
                 {"    LinkName:  :Old:", "    DbaseName:  :OLD.DBF:",
                  "    AccessType:  1 -- Write (obsolete concept)", "    NumberOfPairs:  3",
                  "        DbaseFieldName:  :A:", "               FieldId:  3 :Due Date:",
                  "        DbaseFieldName:  :B:", "               FieldId:  0",
                  "        DbaseFieldName:  :C:", "               FieldId:  4",
                  "    Index:  :OLD.NDX:", "    IndexField:  :A: (obsolete concept)"}},
        LinkCase{"Dde",
                 kDdeLink,
                 DdeLinkBody("Rates", "EXCEL", "RATES.XLS", {{"R1C1", 2}, {"R1C2", 0}, {"R9", 4}}),
                 {"    LinkName:  :Rates:", "    ServerApp:  :EXCEL:",
                  "    LinkTopic:  :RATES.XLS:", "    NumberOfImports:  3",
                  "        RemoteItem:  :R1C1:", "           FieldId:  2 :Amount:",
                  "        RemoteItem:  :R1C2:", "           FieldId:  0",
                  "        RemoteItem:  :R9:", "           FieldId:  4"}},
        LinkCase{
            "OldDde",
            kOldDdeLink,
            OldDdeLinkBody("EXCEL", "RATES.XLS", {{"R1C1", 1}}),
            {"    ServerApp:  :EXCEL:", "    LinkTopic:  :RATES.XLS:", "    NumberOfImports:  1",
             "        RemoteItem:  :R1C1:", "           FieldId:  1 :Name:"}},
        LinkCase{
            "Ascii",
            kAsciiLink,
            AsciiLinkBody("Out", "OUT.TXT", kAppendAccess, {1, 0, 4, 3}),
            {"    LinkName:  :Out:", "    FileName:  :OUT.TXT:", "    AccessType:  2 -- Append",
             "    NumberOfFieldNames:  4", "        FieldId:  1 :Name:", "        FieldId:  0",
             "        FieldId:  4", "        FieldId:  3 :Due Date:"}},
        LinkCase{"Ascii20",
                 kAsciiLink20,
                 AsciiLink20Body("In", "IN.TXT", "", kReadAccess, {2}),
                 {"    LinkName:  :In:", "    FileName:  :IN.TXT:", "    PrimaryTableName:  ::",
                  "    AccessType:  0 -- Read", "    NumberOfFieldNames:  1",
                  "        FieldId:  2 :Amount:"}},
        LinkCase{"OldAscii",
                 kOldAsciiLink,
                 OldAsciiLinkBody("OLD.TXT", kWriteAccess, {}),
                 {"    FileName:  :OLD.TXT:", "    AccessType:  1 -- Write",
                  "    NumberOfFieldNames:  0"}}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return info.param.name; });

// A mode byte and the record that holds it, for one code.
struct ModeCase {
    // Used for the test's name and by PrintTo, so it must be unique among the cases.
    const char* name;
    unsigned type;
    // Makes the record's body for a given code, which lets one test serve records that keep the
    // byte at different places.
    std::function<Bytes(unsigned)> body;
    // Passed to body, and the same number has to appear in line.
    unsigned code;
    std::string line;     // the whole mode line, or its label part for a bad code
    std::string message;  // empty for a valid code
};

// Has to be in the namespace of ModeCase, where GoogleTest finds it by the argument's type.
// Without it a failure would show the bytes of the struct.
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

// A class of its own, because a parameterised fixture is bound to one parameter type.
class ModeByteTest : public AnalyserTest, public ::testing::WithParamInterface<ModeCase> {};

// Runs a record with one mode code. An empty message marks a valid code, whose line must be in the
// report of a successful run; any other message is the error that the code must end the run with.
TEST_P(ModeByteTest, AcceptsExactlyTheCodesOfItsElement) {
    const ModeCase& c = GetParam();
    RunResult result =
        RunFile(StandardFile(kFields).Record(c.type, c.body(c.code)).End().Build(), "-d");
    // All of the output, because a run that fails has no completion line to cut the report at.
    Report lines = Lines(result.output);
    if (c.message.empty()) {
        ASSERT_EQ(result.status, 0) << result.output;
        Report report = ReportFrom(result.output, TitleOf(c.type), kCompletion);
        // Only the mode line is looked for; LinkRecordTest checks the elements around it.
        EXPECT_NE(std::find(report.begin(), report.end(), c.line), report.end()) << result.output;
    } else {
        EXPECT_EQ(result.status, 1);
        // The iterator to the last two lines is valid only if there are that many.
        ASSERT_GE(lines.size(), 2u);
        // The code is printed before it is looked up. For dBASE code 2 the output ends with "
        // Inexact:  2 -- ", without a name behind the dashes, and then "Error in app.zrn:
        // Unrecognized Inexact".
        EXPECT_EQ(Report(lines.end() - 2, lines.end()),
                  (Report{c.line, "Error in app.zrn:  " + c.message}));
    }
}

// This and the functions below fit ModeCase::body. Their other elements are short fixed strings
// and empty lists, so the code is the only thing that changes between two cases of one record.
Bytes Dbase(unsigned code) {
    return DbaseLinkBody("L", "D", code, {}, "I");
}
Bytes Tbrx(unsigned code) {
    return TbrxLinkBody("L", "T", code, {}, "I");
}
Bytes Btrieve(unsigned code) {
    return BtrieveLinkBody("L", "D", "T", code, {}, "I");
}
// The last argument is the index field, which only this older dBASE layout has.
Bytes OldDbase(unsigned code) {
    return OldDbaseLinkBody("L", "D", code, {}, "I", "F");
}
Bytes Ascii(unsigned code) {
    return AsciiLinkBody("L", "F", code, {});
}
Bytes Ascii20(unsigned code) {
    return AsciiLink20Body("L", "F", "P", code, {});
}
// No link name here: the file name is the first element of this record.
Bytes OldAscii(unsigned code) {
    return OldAsciiLinkBody("F", code, {});
}

// Covers codes from both sides of each limit. Inexact and Closest reject 2 and Closest also the
// largest byte, 255. AccessType depends on the record: the ASCII links take 2 as Append and reject
// 3, while the old dBASE link knows only Read and Write and rejects 2 already. Its valid line also
// carries the remark "(obsolete concept)". The line of a bad code ends behind the dashes, and that
// trailing space is part of the comparison.
INSTANTIATE_TEST_SUITE_P(
    EveryModeByte, ModeByteTest,
    ::testing::Values(
        ModeCase{"Exact", kDbaseLink, Dbase, 0, "    Inexact:  0 -- Exact", ""},
        ModeCase{"InexactTwo", kDbaseLink, Dbase, 2, "    Inexact:  2 -- ", "Unrecognized Inexact"},
        ModeCase{"TbrxNotClosest", kTbrxLink, Tbrx, 0, "    Closest:  0 -- Not closest", ""},
        ModeCase{"TbrxClosestTwo", kTbrxLink, Tbrx, 2, "    Closest:  2 -- ",
                 "Unrecognized Closest"},
        ModeCase{"BtrieveClosest", kBtrieveLink, Btrieve, 1, "    Closest:  1 -- Closest", ""},
        ModeCase{"BtrieveClosest255", kBtrieveLink, Btrieve, 255, "    Closest:  255 -- ",
                 "Unrecognized Closest"},
        ModeCase{"OldDbaseRead", kOldDbaseLink, OldDbase, 0,
                 "    AccessType:  0 -- Read (obsolete concept)", ""},
        ModeCase{"OldDbaseAppendIsBad", kOldDbaseLink, OldDbase, 2, "    AccessType:  2 -- ",
                 "Unrecognized AccessType"},
        ModeCase{"AsciiWrite", kAsciiLink, Ascii, 1, "    AccessType:  1 -- Write", ""},
        ModeCase{"AsciiThree", kAsciiLink, Ascii, 3, "    AccessType:  3 -- ",
                 "Unrecognized AccessType"},
        ModeCase{"Ascii20Append", kAsciiLink20, Ascii20, 2, "    AccessType:  2 -- Append", ""},
        ModeCase{"Ascii20Bad", kAsciiLink20, Ascii20, 255, "    AccessType:  255 -- ",
                 "Unrecognized AccessType"},
        ModeCase{"OldAsciiRead", kOldAsciiLink, OldAscii, 0, "    AccessType:  0 -- Read", ""},
        ModeCase{"OldAsciiBad", kOldAsciiLink, OldAscii, 3, "    AccessType:  3 -- ",
                 "Unrecognized AccessType"}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

using LinkTest = AnalyserTest;

// A link in front of the FIELDNAMES record meets an empty field table: its
// ids print in their short form, and the record is not dropped.
TEST_F(LinkTest, FieldIdsBeforeTheFieldTablePrintWithoutNames) {
    // Starts from ZrnBuilder because StandardFile would put the names first. The ids 1, 2 and 3
    // all lie within kFields, so their missing names come from the order of the records alone.
    ByteVector file = ZrnBuilder(12)
                          .Record(kDbaseLink, DbaseLinkBody("L", "D", kExact, {{"A", 1, 2}}, "I"))
                          .Record(kAsciiLink, AsciiLinkBody("L", "F", kReadAccess, {3}))
                          .FieldNames(kFields)
                          .End()
                          .Build();
    RunResult result = RunFile(file, "-d");
    ASSERT_EQ(result.status, 0) << result.output;
    // Cut from one title to the next. Under -d alone there is no RecordLength line, so the link
    // name follows the title.
    EXPECT_EQ(ReportFrom(result.output, "DBASE_LINK record", "ASCII_LINK record"),
              (Report{"DBASE_LINK record", "    LinkName:  :L:", "    DbaseName:  :D:",
                      "    Inexact:  0 -- Exact", "    NumberOfPairs:  1",
                      "        DbaseFieldName:  :A:", "           ReadFieldId:  1",
                      "          WriteFieldId:  2", "    Index:  :I:"}));
    // The single field id of an ASCII link takes the same short form as the ids of a dBASE pair.
    EXPECT_EQ(ReportFrom(result.output, "ASCII_LINK record", "FIELDNAMES record"),
              (Report{"ASCII_LINK record",
                      "    LinkName:  :L:", "    FileName:  :F:", "    AccessType:  0 -- Read",
                      "    NumberOfFieldNames:  1", "        FieldId:  3"}));
}

// The field ids of a link are not checked: none drops the record.
TEST_F(LinkTest, FieldIdsAreNeverRepaired) {
    ByteVector file = StandardFile(kFields)
                          .Record(kDdeLink, DdeLinkBody("L", "S", "T", {{"I", 65535}, {"J", 0}}))
                          .End()
                          .Build();
    RunResult result = RunFile(file, "-d");
    ASSERT_EQ(result.status, 0) << result.output;
    // The report must not complain about the ids either; the size and the two lines below then
    // show that the record was printed in full.
    EXPECT_EQ(result.output.find("Invalid FieldId"), std::string::npos);
    Report report = ReportFrom(result.output, "DDE_LINK record", kCompletion);
    // The title, three names and the import count take elements 0 to 4. Each import adds its item
    // and its id, which puts the ids at 6 and 8.
    ASSERT_EQ(report.size(), 9u);
    EXPECT_EQ(report[6], "           FieldId:  65535");
    EXPECT_EQ(report[8], "           FieldId:  0");
}

}  // namespace
}  // namespace zrn
