// The field-data and link records written again from their model: every
// value type and source, help texts with their line ends as the file holds
// them, expected and column values, and every link with its pairs, fields
// and index give back the bytes they were read from; their documents, built
// again, give back the files.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "readit/model.h"
#include "readit/record_writer.h"
#include "tests/support/body_round_trip.h"
#include "tests/support/link_builder.h"
#include "tests/support/run_harness.h"
#include "tests/support/zrn_run.h"

namespace zrn {
namespace {

// Three fields make 1 to 3 the valid field ids, and the bodies below keep to them. Column ids are
// another matter: the column cases use 0, 7 and 65535 freely.
const std::vector<std::string> kFields = {"Name", "Amount", "Due Date"};

struct Record {
    unsigned type;
    Bytes body;
};

struct WriterCase {
    // Doubles as the suffix of the generated test's name, so it must be unique in the list and
    // hold only letters, digits and underscores, as GoogleTest requires.
    const char* name;
    std::vector<Record> records;
};

// GoogleTest finds this overload through the argument's namespace and shows the case by its name
// in failure messages, in place of a dump of the object's bytes.
void PrintTo(const WriterCase& c, std::ostream* os) {
    *os << c.name;
}

// The record types that must be written from their model. Both parameterised tests go by this
// list, so a type left out of it could fall back to raw bytes without a failure.
constexpr unsigned kDataTypes[] = {
    kFieldHelp, kFieldValue, kOldDbaseLink, kOldDdeLink,  kOldAsciiLink, kFieldExpect, kDbaseLink,
    kTbrxLink,  kAsciiLink,  kDdeLink,      kBtrieveLink, kColumnValue,  kAsciiLink20};

class DataWriterTest : public AnalyserTest, public ::testing::WithParamInterface<WriterCase> {
  protected:
    // The records of the file, found sound, each written again from its model.
    BodyRoundTrip Again(const ZrnBuilder& file) {
        // The file is run through the analyser first, because a body can only be judged on a file
        // that is sound. The same bytes are then saved under a name of their own for
        // WriteBodiesAgain to read.
        const ByteVector bytes = file.Build();
        RunResult result = RunFile(bytes);
        EXPECT_EQ(result.status, 0) << result.output;
        WriteFile("again.zrn", bytes);
        return WriteBodiesAgain(directory() + "/again.zrn");
    }
};

TEST_P(DataWriterTest, GivesBackEveryBody) {
    const WriterCase& c = GetParam();
    // Counts the records a standard file brings along, the end record included, so that the check
    // below can tell how many the case itself added.
    const int iPlainRecords = Again(StandardFile(kFields).End()).records;
    ZrnBuilder file = StandardFile(kFields);
    for (const Record& record : c.records) file.Record(record.type, record.body);
    BodyRoundTrip again = Again(file.End());
    // Without this count the test could pass on nothing: a reader that stopped early would report
    // no mismatch for the records it never reached. A case with two records has to give the plain
    // count plus two.
    EXPECT_EQ(again.records, iPlainRecords + static_cast<int>(c.records.size()));
    EXPECT_EQ(again.mismatches, std::vector<std::string>{});
    // Every carriage return is in the model, where it stood.
    EXPECT_EQ(again.rawForReturns, 0);
    // Only the types of this family are looked up among the unwritten ones. Records that
    // StandardFile adds may be listed there without failing the test.
    for (unsigned uType : kDataTypes) {
        EXPECT_EQ(std::count(again.unwritten.begin(), again.unwritten.end(), uType), 0)
            << "type " << uType << " not written";
    }
}

// zrn json of the file, built again by zrn build, gives the file, each
// record of the family written from its fields, none from its bytes.
TEST_P(DataWriterTest, TheDocumentBuildsTheFileAgain) {
    const WriterCase& c = GetParam();
    ZrnBuilder file = StandardFile(kFields);
    for (const Record& record : c.records) file.Record(record.type, record.body);
    const ByteVector bytes = file.End().Build();
    WriteFile("data.zrn", bytes);
    ChildResult json = RunZrn({"json", "data.zrn"});
    ASSERT_EQ(json.status, 0) << json.errors;
    rapidjson::Document document;
    document.Parse(json.output.c_str(), json.output.size());
    ASSERT_FALSE(document.HasParseError());
    for (const auto& record : document["records"].GetArray()) {
        const unsigned uType = record["type"].GetUint();
        // The standard file's own records are passed over, since the claim about fields and bytes
        // is made for this family only.
        if (std::find(std::begin(kDataTypes), std::end(kDataTypes), uType) ==
            std::end(kDataTypes)) {
            continue;
        }
        // A "body" member means that the record is carried as raw bytes. The rebuilt file would
        // then match whatever the field writer does, so the comparison at the end proves something
        // only while this member is absent.
        EXPECT_FALSE(record.HasMember("body")) << "type " << uType << " written from its bytes";
        EXPECT_FALSE(record.HasMember("line_ends")) << "type " << uType;
    }
    WriteFile("data.json", ByteVector(json.output.begin(), json.output.end()));
    ChildResult build = RunZrn({"build", "-o", "again.zrn", "data.json"});
    ASSERT_EQ(build.status, 0) << build.errors;
    // A build can succeed and still print warnings, so the empty error text is checked besides the
    // status: an unedited document must not cause one.
    EXPECT_EQ(build.errors, "");
    EXPECT_EQ(ReadFile("again.zrn"), bytes);
}

// Each case runs through both tests above. "a\r\nb" and "a\nb" have the same text in the model, so
// they come back different only if the line ends are kept beside it; lone and doubled returns
// cover the mixtures. The help text of 32767 bytes is the longest accepted, and the empty strings
// and lists cover counts of zero.
INSTANTIATE_TEST_SUITE_P(
    EveryFieldDataRecord, DataWriterTest,
    ::testing::Values(
        WriterCase{
            "StoredValuesOfEveryTypeAndSource",
            {{kFieldValue, FieldValueBody(1, TypedValue(kUserSource, NumberData("12.5")))},
             {kFieldValue, FieldValueBody(2, TypedValue(kCircularSource, TextData("Due")))},
             {kFieldValue, FieldValueBody(3, TypedValue(kLinkSource, LogicalData(0)))},
             {kFieldValue, FieldValueBody(1, TypedValue(kTreeSource, LogicalData(2)))},
             {kFieldValue, FieldValueBody(1, TypedValue(kUserSource | kClearable, ErrorData(4)))},
             {kFieldValue, FieldValueBody(2, TypedValue(kTreeSource | 0x7c, ErrorData(8)))},
             {kFieldValue, FieldValueBody(3, TypedValue(0xff, OtherwiseData()))},
             {kFieldValue, FieldValueBody(1, TypedValue(kLinkSource, EventData(3)))},
             {kFieldValue, FieldValueBody(2, TypedValue(kUserSource, EventData(200)))},
             {kFieldValue, FieldValueBody(3, TypedValue(kUserSource, NumberData("")))}}},
        WriterCase{"EveryErrorCode",
                   {{kFieldExpect, FieldExpectBody(1, {ErrorData(1), ErrorData(2), ErrorData(3),
                                                       ErrorData(4), ErrorData(5), ErrorData(6),
                                                       ErrorData(7), ErrorData(8)})}}},
        WriterCase{"TextsWithTheirLineEnds",
                   {{kFieldValue, FieldValueBody(1, TypedValue(kUserSource, TextData("a\r\nb")))},
                    {kFieldValue, FieldValueBody(1, TypedValue(kUserSource, TextData("a\nb")))},
                    {kFieldValue, FieldValueBody(1, TypedValue(kUserSource, TextData("a\rb\r")))},
                    {kFieldValue, FieldValueBody(2, TypedValue(kUserSource, NumberData("1\r")))},
                    {kColumnValue,
                     ColumnValueBody(3, {{1, TypedValue(kUserSource, TextData("x\r\ny\r\n"))},
                                         {2, TypedValue(kUserSource, TextData("x\ny"))},
                                         {3, TypedValue(kUserSource, TextData("\r\r\n"))}})}}},
        WriterCase{"HelpTexts",
                   {{kFieldHelp, FieldHelpBody(1, "")},
                    {kFieldHelp, FieldHelpBody(2, "Enter the amount due.")},
                    {kFieldHelp, FieldHelpBody(3, "First line\r\nSecond line\r\n")},
                    {kFieldHelp, FieldHelpBody(1, "First line\nSecond line")},
                    {kFieldHelp, FieldHelpBody(2, "Mixed\r\nline\nends")},
                    {kFieldHelp, FieldHelpBody(3, "\r")},
                    {kFieldHelp, FieldHelpBody(1, "\n\r\n\r")},
                    {kFieldHelp, FieldHelpBody(2, std::string(32767, 'h'))}}},
        WriterCase{
            "ExpectedValues",
            {{kFieldExpect, FieldExpectBody(1, {})},
             {kFieldExpect, FieldExpectBody(2, {OtherwiseData(), LogicalData(0)})},
             {kFieldExpect, FieldExpectBody(3, {NumberData("3"), TextData("Yes\r\nNo"),
                                                LogicalData(1), ErrorData(4), OtherwiseData(),
                                                EventData(2), EventData(65535)})}}},
        WriterCase{
            "ColumnValues",
            {{kColumnValue, ColumnValueBody(1, {})},
             {kColumnValue,
              ColumnValueBody(2, {{7, TypedValue(kUserSource, NumberData("1"))},
                                  {3, TypedValue(kCircularSource | kClearable, TextData("two"))},
                                  {65535, TypedValue(kLinkSource, LogicalData(1))},
                                  {0, TypedValue(kTreeSource, ErrorData(1))},
                                  {9, TypedValue(kUserSource, OtherwiseData())},
                                  {4, TypedValue(kUserSource, EventData(1))}})}}},
        WriterCase{
            "TableLinks",
            {{kDbaseLink, DbaseLinkBody("Cust", "CUST.DBF", kInexactMode,
                                        {{"NAME", 0, 2}, {"DUE", 3, 0}, {"X", 4, 1}}, "CUST.NDX")},
             {kDbaseLink, DbaseLinkBody("", "", kExact, {}, "")},
             {kTbrxLink, TbrxLinkBody("Orders", "ORDERS", kClosestMode, {{"AMT", 2, 2}}, "BYDATE")},
             {kTbrxLink, TbrxLinkBody("Orders", "ORDERS", kNotClosest, {}, "")},
             {kBtrieveLink, BtrieveLinkBody("Parts", "FILE.DDF", "PARTS", kClosestMode,
                                            {{"PNO", 1, 0}, {"QTY", 0, 0}}, "PNO")},
             {kOldDbaseLink, OldDbaseLinkBody("Old", "OLD.DBF", kWriteAccess, {{"A", 1}, {"B", 0}},
                                              "OLD.NDX", "A")},
             {kOldDbaseLink, OldDbaseLinkBody("Old", "OLD.DBF", kReadAccess, {}, "", "")}}},
        WriterCase{
            "ConversationAndFileLinks",
            {{kDdeLink, DdeLinkBody("Quotes", "EXCEL", "PRICES.XLS", {{"R1C1", 1}, {"R1C2", 0}})},
             {kDdeLink, DdeLinkBody("", "", "", {})},
             {kOldDdeLink, OldDdeLinkBody("EXCEL", "SHEET1", {{"R2C2", 3}})},
             {kAsciiLink, AsciiLinkBody("Export", "OUT.TXT", kAppendAccess, {1, 0, 3})},
             {kAsciiLink, AsciiLinkBody("Import", "IN.TXT", kReadAccess, {})},
             {kAsciiLink20, AsciiLink20Body("Export", "OUT.TXT", "", kWriteAccess, {2, 2})},
             {kAsciiLink20, AsciiLink20Body("Export", "OUT.TXT", "MAIN", kReadAccess, {})},
             {kOldAsciiLink, OldAsciiLinkBody("OLD.TXT", kAppendAccess, {3})}}},
        WriterCase{"LinkStringsWithTheirLineEnds",
                   {{kDbaseLink, DbaseLinkBody("A\r\nB", "C\nD", kExact,
                                               {{"E\rF", 1, 2}, {"G\r\n", 0, 0}}, "\r\n\n")},
                    {kBtrieveLink,
                     BtrieveLinkBody("L", "D\r\n", "T\r", kNotClosest, {{"P\n", 1, 1}}, "I\r\nJ")},
                    {kOldDbaseLink,
                     OldDbaseLinkBody("L\r\n", "D", kReadAccess, {{"\r", 1}}, "I\n", "F\r\n")},
                    {kDdeLink, DdeLinkBody("L\n", "S\r\n", "T\r", {{"R\r\nR", 2}})},
                    {kOldDdeLink, OldDdeLinkBody("S\r", "T\r\n", {{"R\n", 3}})},
                    {kAsciiLink20, AsciiLink20Body("L\r\n", "F\r", "P\n", kAppendAccess, {1})},
                    {kOldAsciiLink, OldAsciiLinkBody("F\r\n", kReadAccess, {})}}}),
    [](const ::testing::TestParamInfo<WriterCase>& info) { return std::string(info.param.name); });

// A record of the family built in its model, as zrn build makes one.
ModelRecord FieldRecord(unsigned uType) {
    ModelRecord record;
    record.u2Type = static_cast<U2>(uType);
    // Field id 1 gives the bytes 01 00 that open the expected bodies below. Values and help text
    // stay empty until a test fills them in.
    record.fieldData.field.u2Id = 1;
    return record;
}

// For records that must be writable: a refusal is reported as a failure, and the test goes on with
// whatever the body holds. bCrLf says how line feeds are written for a string that keeps no line
// ends of its own.
std::string Written(const ModelRecord& record, bool bCrLf = false) {
    std::string body;
    EXPECT_TRUE(bWriteRecordBody(record, body, bCrLf));
    return body;
}

// Whether a body is written, into a body of its own.
bool bWrites(const ModelRecord& record, bool bCrLf = false) {
    std::string body;
    return bWriteRecordBody(record, body, bCrLf);
}

TEST(DataWriter, WritesTheLineEndsOfTheRecordWhereTheStringKeepsNone) {
    ModelRecord record = FieldRecord(kFieldHelp);
    record.fieldData.sHelpText = "a\nb";
    // The expected bytes are the field id 1, the length 3 and the text, low byte first. The
    // explicit size of 7 keeps the NUL bytes from ending the string, and the split literal stops
    // the "a" from being read as another hex digit of the escape before it.
    EXPECT_EQ(Written(record), std::string("\x01\x00\x03\x00"
                                           "a\nb",
                                           7));
    // The stored length counts the carriage return that is added, so the same text now has length
    // 4 and the body 8 bytes.
    EXPECT_EQ(Written(record, true), std::string("\x01\x00\x04\x00"
                                                 "a\r\nb",
                                                 8));
    // The string's own setting is enough: the record is written without the bCrLf argument and
    // still gets its carriage return.
    record.fieldData.helpEnds.bCrLf = true;
    EXPECT_EQ(Written(record), std::string("\x01\x00\x04\x00"
                                           "a\r\nb",
                                           8));
    // A text kept with its carriage returns is written just as it stands, even though bCrLf is
    // passed as true. Its five bytes gain no return before the line feed. Without its returns it
    // reads "a\nb", the same as sHelpText, which is what makes it usable.
    record.fieldData.helpEnds = {false, true, "a\n\rb\r"};
    EXPECT_EQ(Written(record, true), std::string("\x01\x00\x05\x00"
                                                 "a\n\rb\r",
                                                 9));
}

TEST(DataWriter, RefusesWhatTheRecordCannotSay) {
    // The kept text no longer belongs to the help text: without its carriage return it reads
    // "old\ntext", not "new text". Writing either one would drop the other unnoticed, so the
    // record is refused.
    ModelRecord stale = FieldRecord(kFieldHelp);
    stale.fieldData.sHelpText = "new text";
    stale.fieldData.helpEnds = {false, true, "old\r\ntext"};
    EXPECT_FALSE(bWrites(stale));

    // One byte above the longest text accepted, 32767. The limit applies to the bytes written and
    // not to the characters in the model, as the line feeds below show.
    ModelRecord tooLong = FieldRecord(kFieldHelp);
    tooLong.fieldData.sHelpText = std::string(32768, 'h');
    EXPECT_FALSE(bWrites(tooLong));
    // 16384 line feeds are 32768 bytes with their carriage returns.
    tooLong.fieldData.sHelpText = std::string(16384, '\n');
    EXPECT_TRUE(bWrites(tooLong));
    EXPECT_FALSE(bWrites(tooLong, true));

    // A stored-value record needs a value to write, and FieldRecord leaves the list of values
    // empty.
    ModelRecord noValue = FieldRecord(kFieldValue);
    EXPECT_FALSE(bWrites(noValue));

    ModelRecord unknownType = FieldRecord(kFieldExpect);
    unknownType.fieldData.values.emplace_back().u1DataType = 30;
    EXPECT_FALSE(bWrites(unknownType));

    // The number of values may reach 65535, the largest a 16-bit count can hold. The loop gives
    // the values a data type the writer knows, so that the count alone decides: 65536 is refused,
    // and dropping one value makes the record writable.
    ModelRecord tooMany = FieldRecord(kColumnValue);
    tooMany.fieldData.values.resize(65536);
    for (ModelValue& value : tooMany.fieldData.values) value.u1DataType = kOtherwiseData;
    EXPECT_FALSE(bWrites(tooMany));
    tooMany.fieldData.values.pop_back();
    EXPECT_TRUE(bWrites(tooMany));

    // Links are held in the record's link part and not in fieldData, so this record is set up
    // without FieldRecord. Its list of fields goes one past the same limit of 65535.
    ModelRecord longPairs;
    longPairs.u2Type = kAsciiLink;
    longPairs.link.fields.resize(65536);
    EXPECT_FALSE(bWrites(longPairs));
}

// Edits of a document of the family, built: what the file cannot hold is
// refused at its place, a shown value that was edited gets a warning, and
// an edited text is written with the line ends beside it.
class DataBuildTest : public AnalyserTest {
  protected:
    // Sets up one document for the edits. The standard records take the indexes 0 to 3, so the
    // four records added here are 4 (help text with CR LF), 5 (stored error value), 6 (link with
    // one pair) and 7 (help text with a bare line feed). The paths in the tests rely on this
    // order.
    void SetUp() override {
        AnalyserTest::SetUp();
        WriteFile("edit.zrn",
                  StandardFile(kFields)
                      .Record(kFieldHelp, FieldHelpBody(1, "a\r\nb"))
                      .Record(kFieldValue, FieldValueBody(2, TypedValue(kUserSource, ErrorData(4))))
                      .Record(kDbaseLink, DbaseLinkBody("Cust", "CUST.DBF", kExact,
                                                        {{"NAME", 1, 0}}, "CUST.NDX"))
                      .Record(kFieldHelp, FieldHelpBody(2, "x\ny"))
                      .End()
                      .Build());
        ChildResult json = RunZrn({"json", "edit.zrn"});
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to edit an
        // empty document.
        ASSERT_EQ(json.status, 0) << json.errors;
        json_ = json.output;
    }

    // The document with one member of record iRecord (4 is the first of the
    // family) set to the JSON value, or left out when value is empty, built.
    ChildResult Built(int iRecord, const std::string& sPath, const std::string& sValue) {
        // Parses the kept text afresh on each call, so an edit never carries over into the next
        // one.
        rapidjson::Document document;
        document.Parse(json_.c_str(), json_.size());
        rapidjson::Value* pObject = &document["records"][static_cast<rapidjson::SizeType>(iRecord)];
        std::string sKey = sPath;
        // Walks down to the object that holds the last name of the path and takes the first
        // element wherever it meets an array. For "pairs/read_field_id" it steps into pairs, then
        // into its element 0, and leaves "read_field_id" as the key. The names on the way must
        // exist, since RapidJSON's operator[] asserts on a missing member.
        for (std::size_t uSlash; (uSlash = sKey.find('/')) != std::string::npos;) {
            const std::string sMember = sKey.substr(0, uSlash);
            pObject = &(*pObject)[sMember.c_str()];
            if (pObject->IsArray()) pObject = &(*pObject)[0];
            sKey.erase(0, uSlash + 1);
        }
        // Removing comes first because AddMember does not look for an existing name and would
        // leave two members with the same key. A name that is not there yet, such as "colour", is
        // no trouble: RemoveMember just reports that it found nothing.
        pObject->RemoveMember(sKey.c_str());
        if (!sValue.empty()) {
            // The new value is parsed with the allocator of the document it goes into, so its
            // memory lives as long as that document does.
            rapidjson::Document value(&document.GetAllocator());
            value.Parse(sValue.c_str());
            pObject->AddMember(rapidjson::Value(sKey.c_str(), document.GetAllocator()),
                               rapidjson::Value(value, document.GetAllocator()),
                               document.GetAllocator());
        }
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        WriteFile("edit.json",
                  ByteVector(buffer.GetString(), buffer.GetString() + buffer.GetSize()));
        // The result is returned unchecked, because some callers expect the build to fail and
        // others expect it to succeed.
        return RunZrn({"build", "-o", "built.zrn", "edit.json"});
    }

    // The unedited document as zrn json printed it, which Built reads and never changes.
    std::string json_;
};

TEST_F(DataBuildTest, RefusesWhatTheFileCannotHoldAtItsPlace) {
    // szValue is JSON text, so a string carries its own quotes, and an empty szValue removes the
    // member, as in the "index" case. szError starts with the place of the fault; for a member
    // inside an array it includes the index, so the path "pairs/read_field_id" is reported as
    // /records/6/pairs/0/read_field_id.
    const struct {
        int iRecord;
        const char* szPath;
        const char* szValue;
        const char* szError;
    } cases[] = {
        {7, "help_text_stored", "\"b3RoZXINCg==\"",
         "/records/7/help_text_stored: is not the bytes of help_text with carriage returns"},
        {4, "help_text_stored", "\"YQ0KYg==\"",
         "/records/4/help_text_stored: stands beside help_text_crlf"},
        {4, "help_text_crlf", "false", "/records/4/help_text_crlf: is true or left out"},
        {4, "help_text", "\"a\\r\\nb\"", "/records/4/help_text: a string of the file holds no"},
        {5, "value/data_type", "30", "/records/5/value/data_type: 30 is no data type"},
        {5, "value/error_value", "9",
         "/records/5/value/error_value: must be an integer from 1 to 8"},
        {5, "value/colour", "1", "/records/5/value/colour: is not a member the format has here"},
        {5, "value/value_source", "256",
         "/records/5/value/value_source: must be an integer from 0 to 255"},
        {6, "inexact", "2", "/records/6/inexact: 2 is no inexact code of the link"},
        {6, "pairs/read_field_id", "70000",
         "/records/6/pairs/0/read_field_id: must be an integer from 0 to 65535"},
        {6, "index", "", "/records/6: has no member \"index\""},
    };
    for (const auto& c : cases) {
        ChildResult build = Built(c.iRecord, c.szPath, c.szValue);
        EXPECT_NE(build.status, 0) << c.szPath;
        // Looks for the expected text anywhere in the error output, so the wording around it is
        // free to differ.
        EXPECT_NE(build.errors.find(c.szError), std::string::npos)
            << c.szPath << ": " << build.errors;
    }
}

TEST_F(DataBuildTest, AnEditedTextIsWrittenWithTheLineEndsBesideIt) {
    // Only the text is replaced. The help_text_crlf member of record 4 stays in the document and
    // decides how the new line feeds are written.
    ChildResult build = Built(4, "help_text", "\"one\\ntwo\\n\"");
    ASSERT_EQ(build.status, 0) << build.errors;
    const ByteVector built = ReadFile("built.zrn");
    const std::string sBuilt(built.begin(), built.end());
    // The two line feeds each gain a carriage return, so "one" and "two" come to 3 + 2 + 3 + 2 =
    // 10 bytes, which is the 0x0a in the length. With the two length bytes in front, 12 bytes are
    // searched for.
    EXPECT_NE(sBuilt.find(std::string("\x0a\x00one\r\ntwo\r\n", 12)), std::string::npos);
    // The help text without line ends beside it keeps its bare line feed.
    EXPECT_NE(sBuilt.find(std::string("\x03\x00x\ny", 5)), std::string::npos);
}

TEST_F(DataBuildTest, AShownNameThatWasEditedGetsAWarning) {
    // The source of the value is read from the number in value_source, and the name beside it is
    // there for the reader. Changing the name alone therefore cannot change the file: the build
    // succeeds and warns.
    ChildResult build = Built(5, "value/source", "\"Tree\"");
    ASSERT_EQ(build.status, 0) << build.errors;
    EXPECT_NE(build.errors.find("/records/5/value/source: \"Tree\" is shown, not read"),
              std::string::npos)
        << build.errors;
    const ByteVector built = ReadFile("built.zrn");
    const ByteVector original = ReadFile("edit.zrn");
    // Equality with the file the document came from shows that the edited name had no effect on
    // the bytes, and not merely that the build went through.
    EXPECT_EQ(built, original);
}

}  // namespace
}  // namespace zrn
