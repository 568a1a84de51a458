// Stored values (FIELDVALUE, COLUMNVALUE), help texts (FIELDHELP) and
// expected values (FIELDEXPECT).
#include <gtest/gtest.h>

#include <ostream>

#include "tests/support/link_builder.h"
#include "tests/support/report_lines.h"
#include "tests/support/run_harness.h"

namespace zrn {
namespace {

using Report = LineList;

// Field ids count from one in this order, so id 2 prints as Amount and id 3 as Due Date. With
// three names, 0 and 4 are the nearest ids outside the table, which InvalidFieldIdsDropTheRecord
// relies on; adding a field here would make its id 4 valid.
const std::vector<std::string> kFields = {"Name", "Amount", "Due Date"};

// Puts a single record under test between the standard start and the end of the file, so a report
// cut from that record's title to kCompletion holds nothing but its lines.
ByteVector FileWith(unsigned type, const Bytes& body) {
    return StandardFile(kFields).Record(type, body).End().Build();
}

// A data value with the payload lines it prints as a stored value (four
// blanks deep) and as an expected value (six blanks deep, EventValue six in
// both).
struct DataCase {
    // May repeat between cases, as Error and Event do; the suite's name generator adds the index
    // to keep the test names apart.
    const char* name;
    // Starts at the data type and leaves out the ValueSource byte, which only stored values have.
    // The same bytes can therefore go into both record types.
    Bytes data;
    // Starts at the DataType line; the test itself supplies the title, length, field and source
    // lines that come before it.
    Report storedLines;
    Report expectedLines;
};

// A case shows as its name in the test's name and in a failure.
void PrintTo(const DataCase& c, std::ostream* os) {
    *os << c.name;
}

// Joins the harness fixture with a DataCase parameter, so that each case runs as a test of its
// own.
class DataTypeTest : public AnalyserTest, public ::testing::WithParamInterface<DataCase> {};

TEST_P(DataTypeTest, PrintsThePayloadAtTheDepthOfItsRecord) {
    const DataCase& c = GetParam();
    // Both records carry the same data in one file. Their order matters: the FIELDEXPECT title
    // marks the end of the first report below.
    ByteVector file = StandardFile(kFields)
                          .Record(kFieldValue, FieldValueBody(2, TypedValue(kUserSource, c.data)))
                          .Record(kFieldExpect, FieldExpectBody(3, {c.data}))
                          .End()
                          .Build();
    RunResult result = RunFile(file, "-ad");
    ASSERT_EQ(result.status, 0) << result.output;

    // Three bytes precede the data in this record, the field id and the one-byte source, so the
    // expected length follows from the size of the case's data.
    EXPECT_EQ(ReportFrom(result.output, "FIELDVALUE record", "FIELDEXPECT record"),
              Join({{"FIELDVALUE record", "    RecordLength:  " + std::to_string(3 + c.data.size()),
                     "    FieldId:  2 :Amount:", "    ValueSource:  0 -- User "},
                    c.storedLines}));
    // The fixed part is four bytes here: the field id and the number of values, with no source
    // byte.
    EXPECT_EQ(
        ReportFrom(result.output, "FIELDEXPECT record", kCompletion),
        Join({{"FIELDEXPECT record", "    RecordLength:  " + std::to_string(4 + c.data.size()),
               "    FieldId:  3 :Due Date:", "    NumberOfValues:  1"},
              c.expectedLines}));
}

std::vector<DataCase> DataCases() {
    // The two depths differ only in the payload line; the DataType line stays at four blanks in
    // both lists. A text with a line break takes two report lines, and its second line starts at
    // column zero because the indent is not repeated.
    std::vector<DataCase> cases = {
        {"Number",
         NumberData("12.5"),
         {"    DataType:  26 -- Number", "    Number:  :12.5:"},
         {"    DataType:  26 -- Number", "      Number:  :12.5:"}},
        {"EmptyNumber",
         NumberData(""),
         {"    DataType:  26 -- Number", "    Number:  ::"},
         {"    DataType:  26 -- Number", "      Number:  ::"}},
        {"TextWithLineBreaks",
         TextData("two\r\nlines"),
         {"    DataType:  27 -- Text", "    Text:  :two", "lines:"},
         {"    DataType:  27 -- Text", "      Text:  :two", "lines:"}},
        {"EmptyText",
         TextData(""),
         {"    DataType:  27 -- Text", "    Text:  ::"},
         {"    DataType:  27 -- Text", "      Text:  ::"}},
        {"LogicalNo",
         LogicalData(0),
         {"    DataType:  28 -- Logical", "    LogicalValue:  0 -- No"},
         {"    DataType:  28 -- Logical", "      LogicalValue:  0 -- No"}},
        {"LogicalTwoIsYes",
         LogicalData(2),
         {"    DataType:  28 -- Logical", "    LogicalValue:  2 -- Yes"},
         {"    DataType:  28 -- Logical", "      LogicalValue:  2 -- Yes"}},
        {"Otherwise",
         OtherwiseData(),
         {"    DataType:  37 -- Otherwise"},
         {"    DataType:  37 -- Otherwise"}},
    };
    // Every error code with its text.
    const char* const errorTexts[] = {
        "#DIV/0! (obsolete)", "#REF! (obsolete)", "#VALUE! (obsolete)", "NA",
        "#NAME? (obsolete)",  "#NUM! (obsolete)", "#NULL! (obsolete)",  "ERR",
    };
    // Codes start at one and the array at zero, so code 1 takes the first text and code 8 takes
    // ERR. The codes just outside this range, 0 and 9, end the run and are covered by
    // ValueFailureTest.
    for (unsigned code = 1; code <= 8; ++code) {
        std::string line = "ErrorValue:  " + std::to_string(code) + " -- " + errorTexts[code - 1];
        cases.push_back({"Error",
                         ErrorData(code),
                         {"    DataType:  29 -- Error", "    " + line},
                         {"    DataType:  29 -- Error", "      " + line}});
    }
    // Events with and without a name.
    const std::pair<unsigned, const char*> events[] = {
        {0, "Open"},
        {5, "Change"},
        {6, "<Unrecognized event>"},
        {64, "<Unrecognized event>"},
        {65, "Ctrl+A"},
        {90, "Ctrl+Z"},
        {91, "<Unrecognized event>"},
        {65535, "<Unrecognized event>"},
    };
    // The codes sit on both sides of each boundary: 65 and 90 are the character codes of A and Z
    // and print as Ctrl+A and Ctrl+Z, while 64 and 91 are unrecognized. An unrecognized event is
    // still printed and the run succeeds, unlike an unrecognized error code.
    for (const auto& [event, name] : events) {
        std::string line = "      EventValue:  " + std::to_string(event) + " -- " + name;
        cases.push_back({"Event",
                         EventData(event),
                         {"    DataType:  39 -- Event", line},
                         {"    DataType:  39 -- Event", line}});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryDataType, DataTypeTest, ::testing::ValuesIn(DataCases()),
                         [](const ::testing::TestParamInfo<DataCase>& info) {
                             // Googletest requires unique names within a suite. The seven fixed
                             // cases take indexes 0 to 6, so the error cases become Error7 to
                             // Error14 and the events Event15 to Event22.
                             return std::string(info.param.name) + std::to_string(info.index);
                         });

using ValueTest = AnalyserTest;

TEST_F(ValueTest, ValueSourceNamesTheLowBitsAndPrintsTheWholeByte) {
    // The two lowest bits choose the name and 0x80 adds the Clearable mark; the bits between them
    // show only in the number. For example, 0x7C has both low bits clear and prints 124 with User,
    // and 0xFE has low bits 2 and prints 254 with Link (Clearable). Without the mark the line ends
    // in a blank, which the comparison needs.
    const std::pair<unsigned, const char*> sources[] = {
        {0x00, "    ValueSource:  0 -- User "},
        {0x01, "    ValueSource:  1 -- Circular "},
        {0x02, "    ValueSource:  2 -- Link "},
        {0x03, "    ValueSource:  3 -- Tree "},
        {0x07, "    ValueSource:  7 -- Tree "},
        {0x7C, "    ValueSource:  124 -- User "},
        {0x80, "    ValueSource:  128 -- User (Clearable)"},
        {0xFE, "    ValueSource:  254 -- Link (Clearable)"},
    };
    for (const auto& [source, line] : sources) {
        // An Otherwise value has no payload line, so the report ends right after its DataType. The
        // plain -d option leaves out the RecordLength line that -ad prints.
        RunResult result = RunFile(
            FileWith(kFieldValue, FieldValueBody(1, TypedValue(source, OtherwiseData()))), "-d");
        // A failed ASSERT leaves the whole test body, so the remaining sources are not tried after
        // a run that fails.
        ASSERT_EQ(result.status, 0) << result.output;
        EXPECT_EQ(ReportFrom(result.output, "FIELDVALUE record", kCompletion),
                  (Report{"FIELDVALUE record", "    FieldId:  1 :Name:", line,
                          "    DataType:  37 -- Otherwise"}));
    }
}

// The heading number is the position counted from one, while Index is the stored number. The
// indexes 7, 0 and 65535 are out of order to show that nothing sorts them, and the last shows that
// a full two-byte index prints unsigned.
TEST_F(ValueTest, ColumnValueNumbersItsValuesAndShowsTheStoredIndexes) {
    // The Otherwise value has no payload: the next entry's index follows it.
    Bytes body = ColumnValueBody(2, {{7, TypedValue(kClearable, OtherwiseData())},
                                     {0, TypedValue(kLinkSource, NumberData("3"))},
                                     {65535, TypedValue(kTreeSource, LogicalData(1))}});
    RunResult result = RunFile(FileWith(kColumnValue, body), "-ad");
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(ReportFrom(result.output, "COLUMNVALUE record", kCompletion),
              (Report{
                  "COLUMNVALUE record",
                  "    RecordLength:  " + std::to_string(body.size()),
                  "    FieldId:  2 :Amount:",
                  "    DataCount:  3",
                  "    ----------  Data value 1  ----------",
                  "    Index:  7",
                  "    ValueSource:  128 -- User (Clearable)",
                  "    DataType:  37 -- Otherwise",
                  "    ----------  Data value 2  ----------",
                  "    Index:  0",
                  "    ValueSource:  2 -- Link ",
                  "    DataType:  26 -- Number",
                  "    Number:  :3:",
                  "    ----------  Data value 3  ----------",
                  "    Index:  65535",
                  "    ValueSource:  3 -- Tree ",
                  "    DataType:  28 -- Logical",
                  "    LogicalValue:  1 -- Yes",
              }));
}

// The COLUMNVALUE report is cut at the title of the next record, so a stray value line after the
// zero count would make the comparison fail.
TEST_F(ValueTest, EmptyListsPrintTheirCountOnly) {
    ByteVector file = StandardFile(kFields)
                          .Record(kColumnValue, ColumnValueBody(1, {}))
                          .Record(kFieldExpect, FieldExpectBody(3, {}))
                          .End()
                          .Build();
    RunResult result = RunFile(file, "-d");
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(ReportFrom(result.output, "COLUMNVALUE record", "FIELDEXPECT record"),
              (Report{"COLUMNVALUE record", "    FieldId:  1 :Name:", "    DataCount:  0"}));
    EXPECT_EQ(
        ReportFrom(result.output, "FIELDEXPECT record", kCompletion),
        (Report{"FIELDEXPECT record", "    FieldId:  3 :Due Date:", "    NumberOfValues:  0"}));
}

// Mixes a value without payload with two that have one, so a wrong payload size would misread the
// DataType of the value after it.
TEST_F(ValueTest, ExpectedValuesFollowEachOtherWithoutSeparators) {
    Bytes body = FieldExpectBody(1, {OtherwiseData(), LogicalData(0), TextData("x")});
    RunResult result = RunFile(FileWith(kFieldExpect, body), "-ad");
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(
        ReportFrom(result.output, "FIELDEXPECT record", kCompletion),
        (Report{"FIELDEXPECT record", "    RecordLength:  " + std::to_string(body.size()),
                "    FieldId:  1 :Name:", "    NumberOfValues:  3",
                "    DataType:  37 -- Otherwise", "    DataType:  28 -- Logical",
                "      LogicalValue:  0 -- No", "    DataType:  27 -- Text", "      Text:  :x:"}));
}

TEST_F(ValueTest, HelpTextKeepsItsLineFeedsAndMayBeEmpty) {
    // The first text is 27 bytes with its carriage returns and line feeds, and four bytes come
    // before it, which gives the length 31; the empty text leaves just the 4. Because the first
    // text ends in a line feed, its closing colon stands alone on a line.
    ByteVector file = StandardFile(kFields)
                          .Record(kFieldHelp, FieldHelpBody(3, "First line.\r\nSecond line.\r\n"))
                          .Record(kFieldHelp, FieldHelpBody(1, ""))
                          .End()
                          .Build();
    RunResult result = RunFile(file, "-ad");
    ASSERT_EQ(result.status, 0) << result.output;
    // The second record's title follows the first record's last line.
    EXPECT_EQ(ReportFrom(result.output, "FIELDHELP record", kCompletion),
              (Report{"FIELDHELP record", "    RecordLength:  31", "    FieldId:  3 :Due Date:",
                      "    HelpText:  :First line.", "Second line.", ":", "FIELDHELP record",
                      "    RecordLength:  4", "    FieldId:  1 :Name:", "    HelpText:  ::"}));
}

// A record whose data cannot be read: the lines printed before the failure
// stay, then the run ends with the message.
struct FailureCase {
    const char* name;
    unsigned type;
    Bytes body;
    Report lines;  // from the FieldId line on
    // Expected after the printed lines; FailedWith combines the two into the end of the output.
    std::string message;
};

// Googletest finds this overload through the type's namespace; without it, a failure would show
// the struct as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class ValueFailureTest : public AnalyserTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ValueFailureTest, EndsTheRunAfterTheLinesAlreadyPrinted) {
    const FailureCase& c = GetParam();
    RunResult result = RunFile(FileWith(c.type, c.body), "-d");
    EXPECT_EQ(result.status, 1);
    Report lines = Lines(result.output);
    // Guards the iterator arithmetic below: with fewer lines, the subtraction would step before
    // the start of the vector. It has to be an ASSERT, so that the test stops here.
    ASSERT_GE(lines.size(), c.lines.size() + 1) << result.output;
    // Takes as many lines from the end as the case lists, plus one. ColumnTypeZero lists four
    // lines, so the last five are compared. A case may therefore begin its list at any line before
    // the failure. The cast keeps the subtraction signed.
    Report tail(lines.end() - static_cast<long>(c.lines.size()) - 1, lines.end());
    EXPECT_EQ(tail, FailedWith(c.lines, c.message));
}

// The cases differ in how far printing gets. An unknown data type stops before its DataType line,
// whereas a bad error code has already printed its DataType line and its number.
// ExpectedClearableByte shows that a valid first value is printed in full before the second one
// fails. The names are used without an index here, so each must be unique.
INSTANTIATE_TEST_SUITE_P(
    BadData, ValueFailureTest,
    ::testing::Values(
        FailureCase{"StoredTypeThirty",
                    kFieldValue,
                    FieldValueBody(1, TypedValue(0x81, Bytes{30})),
                    {"    FieldId:  1 :Name:", "    ValueSource:  129 -- Circular (Clearable)"},
                    "Unknown DataType -- 30"},
        FailureCase{"ColumnTypeZero",
                    kColumnValue,
                    ColumnValueBody(1, {{4, TypedValue(0, Bytes{0})}}),
                    {"    DataCount:  1", "    ----------  Data value 1  ----------",
                     "    Index:  4", "    ValueSource:  0 -- User "},
                    "Unknown DataType -- 0"},
        // An expected value has no ValueSource byte: 0x80 is its DataType.
        FailureCase{"ExpectedClearableByte",
                    kFieldExpect,
                    FieldExpectBody(2, {LogicalData(1), TypedValue(kClearable, OtherwiseData())}),
                    {"    NumberOfValues:  2", "    DataType:  28 -- Logical",
                     "      LogicalValue:  1 -- Yes"},
                    "Unknown DataType -- 128"},
        FailureCase{"StoredErrorZero",
                    kFieldValue,
                    FieldValueBody(1, TypedValue(0, ErrorData(0))),
                    {"    ValueSource:  0 -- User ", "    DataType:  29 -- Error",
                     "    ErrorValue:  0 -- "},
                    "Unrecognized ErrorValue"},
        FailureCase{"ExpectedErrorNine",
                    kFieldExpect,
                    FieldExpectBody(1, {ErrorData(9)}),
                    {"    DataType:  29 -- Error", "      ErrorValue:  9 -- "},
                    "Unrecognized ErrorValue"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// Every field-data record checks its field id: an id outside the table
// drops the record, and the scan of the repaired copy runs to its end.
TEST_F(ValueTest, InvalidFieldIdsDropTheRecord) {
    struct Case {
        unsigned type;
        Bytes body;
        const char* title;
    };
    // Uses the ids on either side of the valid range 1 to 3. Apart from the id the bodies are well
    // formed, so nothing else can cause the drop.
    const Case cases[] = {
        {kFieldValue, FieldValueBody(0, TypedValue(0, OtherwiseData())), "FIELDVALUE record"},
        {kColumnValue, ColumnValueBody(4, {}), "COLUMNVALUE record"},
        {kFieldHelp, FieldHelpBody(4, "help"), "FIELDHELP record"},
        {kFieldExpect, FieldExpectBody(0, {}), "FIELDEXPECT record"},
    };
    for (const Case& c : cases) {
        // A dropped record leaves the status at 0, while the unreadable data in ValueFailureTest
        // gives 1.
        RunResult result = RunFile(FileWith(c.type, c.body), "-d");
        EXPECT_EQ(result.status, 0) << result.output;
        // Reads the id back from the body's first byte, its low byte, which is enough for the
        // small ids used here.
        unsigned id = c.body.data()[0];
        EXPECT_NE(result.output.find("Invalid FieldId -- " + std::to_string(id)), std::string::npos)
            << result.output;
        // Printed once, by the pass that met it; no FieldId line follows.
        std::size_t first = result.output.find(c.title);
        EXPECT_NE(first, std::string::npos);
        // If the title was missing, first is npos and first + 1 wraps to 0; the search then starts
        // at the beginning and finds nothing, so only the check above fails.
        EXPECT_EQ(result.output.find(c.title, first + 1), std::string::npos) << result.output;
        // The leading blanks and the colon keep this from matching the Invalid FieldId message
        // itself.
        EXPECT_EQ(result.output.find("    FieldId:  "), std::string::npos) << result.output;
    }
}

}  // namespace
}  // namespace zrn
