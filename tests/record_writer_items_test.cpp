// The form's size and its drawn items written again from their model: every
// item record, every property and shape of payload, every kind of picture
// entry and the form table with its columns, byte for byte as the file holds
// them; and what a model holds that such a record cannot say.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "readit/model.h"
#include "readit/record_writer.h"
#include "tests/support/body_round_trip.h"
#include "tests/support/form_builder.h"
#include "tests/support/run_harness.h"
#include "vedavad/record_types.h"

namespace zrn {
namespace {

const Rect kRect = {10, 20, 300, 40};

// Every property, each payload with a value that could be taken for
// something else: a colour of 6 (the end tag's code), a mask with bits that
// name no side, a picture string with a line feed.
Bytes EveryProperty() {
    return Properties({NoTitle(),
                       NoOverride(),
                       NoTreeShow(),
                       BorderMask(0x35),
                       BorderMask(0),
                       Alignment(3),
                       FormatGeneral(),
                       FormatFixed(2),
                       FormatPercent(0),
                       FormatBusiness(255),
                       FormatCurrency(4),
                       FormatDate(9),
                       FormatListbox(),
                       FormatCheckbox(),
                       FormatCheckif(),
                       FormatButton(),
                       FontProperty(2),
                       FormatScrolling(),
                       FormatPicture("##0.00\nX"),
                       FormatPicture(""),
                       LineType(6),
                       BorderColor(6),
                       BackgroundColor(15),
                       PromptColor(0),
                       EditColor(200),
                       EditFont(1),
                       FormatCombobox(),
                       FormatRadio(),
                       FormatAlpha(),
                       NoTitle()});
}

struct ItemCase {
    const char* szName;
    unsigned uType;
    Bytes body;
};

void PrintTo(const ItemCase& item, std::ostream* pOut) {
    *pOut << item.szName;
}

std::vector<ItemCase> ItemCases() {
    return {
        {"FormSize", kFormSize, FormSize(2, 640, 480)},
        {"FieldWithEveryProperty", kFormField, FormField(2, kRect, EveryProperty())},
        {"FieldWithNoProperty", kFormField, FormField(1, {}, Properties())},
        {"TextWithLineEnds", kFormText, FormText("Two\nlines", kRect, Properties({NoTitle()}))},
        {"TextWithDosLineEnds", kFormText,
         FormText("Two\r\nlines\r\n", kRect, Properties({Alignment(2)}))},
        {"EmptyText", kFormText, FormText("", kRect, EveryProperty())},
        {"PictureWithoutEntries", kFormPicture, FormPicture(kRect, {}, Properties())},
        {"PictureOfEveryFormat", kFormPicture,
         FormPicture(kRect,
                     {BitmapEntry("logo.bmp"), MetafileEntry("chart.wmf", 8),
                      OleEntry(Bytes{0x06, 0x00, 0x0D, 0x0A, 0xFF}, 0), OleEntry(Bytes(), 1),
                      OleEntry(Bytes{1, 2, 3}, 7),
                      PictureEntry(7, 10, Bytes{0, 1, 2, 3, 4, 5, 6, 13, 10, 0}),
                      PictureEntry(0xFFFF, 0, Bytes())},
                     Properties({BorderMask(15), BackgroundColor(3)}))},
        {"PictureWhoseLengthsAreOnlyTold", kFormPicture,
         FormPicture(kRect,
                     {PictureEntry(1, 999, Bytes().Str("a.bmp")),
                      PictureEntry(2, 0, Bytes().Str("b\nc.wmf").U2(0xFFFF)),
                      PictureEntry(1, 0xFFFFFFFF, Bytes().Str(""))},
                     Properties())},
        {"Pattern", kFormPattern, FormPattern(kRect, 13, Properties({BorderColor(6), NoTitle()}))},
        {"Oval", kFormOval, FormOval(kRect, 0, EveryProperty())},
        {"Line", kFormLine, FormLine(1, 2, 65535, 4, Properties({LineType(3)}))},
        {"TableWithColumns", kFormTable,
         FormTable({"Orders\nthis year", kRect, 12, 14, 16, 20, 2, 1},
                   {{1, 80, 6, EveryProperty()},
                    {2, 0, 0, Properties()},
                    {1, 65535, 255, Properties({FormatPicture("999"), EditFont(2)})}},
                   Properties({NoTitle(), FontProperty(1)}))},
        {"TableWithoutColumns", kFormTable,
         FormTable({"", {}, 0, 0, 0, 0, 7, 255}, {}, EveryProperty())},
    };
}

class ItemWriterTest : public AnalyserTest, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(ItemWriterTest, TheBodyIsWrittenAgainAsTheFileHoldsIt) {
    const ItemCase& item = GetParam();
    ZrnBuilder file =
        StandardFile({"Name", "Amount"}, {"Main", "Order"}, {{"Arial", 10, 0}, {"Courier", 12, 1}});
    file.Record(item.uType, item.body).End();
    ASSERT_NE(RunFile(file.Build()).output.find("No errors found"), std::string::npos);

    BodyRoundTrip again = WriteBodiesAgain("app.zrn");
    EXPECT_EQ(again.mismatches, std::vector<std::string>());
    EXPECT_EQ(std::count(again.unwritten.begin(), again.unwritten.end(), item.uType), 0);
    EXPECT_EQ(again.rawForReturns, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryItem, ItemWriterTest, ::testing::ValuesIn(ItemCases()),
                         [](const auto& info) { return std::string(info.param.szName); });

// A carriage return that stands in front of no line feed is not in the
// model; such a record is kept raw when written with DOS line ends.
using ItemReturnsTest = AnalyserTest;

TEST_F(ItemReturnsTest, ALoneCarriageReturnKeepsTheItemRaw) {
    ZrnBuilder file = StandardFile();
    file.Record(kFormText, FormText("a\rb", kRect, Properties())).End();
    ASSERT_NE(RunFile(file.Build()).output.find("No errors found"), std::string::npos);
    BodyRoundTrip again = WriteBodiesAgain("app.zrn");
    EXPECT_EQ(again.mismatches, std::vector<std::string>());
    EXPECT_EQ(again.rawForReturns, 1);
}

// Models that no record of their type can say, each refused whole.
struct RefusedCase {
    const char* szName;
    ModelRecord record;
};

ModelRecord ItemRecord(U2 u2Type) {
    ModelRecord record;
    record.u2Type = u2Type;
    return record;
}

ModelProperty PropertyOfCode(U1 u1Code) {
    ModelProperty property;
    property.u1Code = u1Code;
    return property;
}

std::vector<RefusedCase> RefusedCases() {
    std::vector<RefusedCase> cases;
    ModelRecord text = ItemRecord(kFormTextRecord);
    text.item.sText.assign(32768, 'x');
    cases.push_back({"TextTooLongForItsLength", text});
    for (U1 u1Code : {0, 6, 29, 255}) {
        ModelRecord field = ItemRecord(kFormFieldRecord);
        field.item.properties = {PropertyOfCode(1), PropertyOfCode(u1Code)};
        cases.push_back({"PropertyCodeThatIsNoProperty", field});
    }
    ModelRecord picture = ItemRecord(kFormPictureRecord);
    picture.item.pictures.resize(1);
    cases.push_back({"PictureFormatOfTheEndMark", picture});
    ModelRecord fileName = ItemRecord(kFormPictureRecord);
    fileName.item.pictures.resize(1);
    fileName.item.pictures[0].u2Format = 2;
    fileName.item.pictures[0].sFileName.assign(40000, 'f');
    cases.push_back({"FileNameTooLong", fileName});
    ModelRecord pictureString = ItemRecord(kFormTableRecord);
    pictureString.item.columns.resize(1);
    ModelProperty longPicture = PropertyOfCode(19);
    longPicture.sPictureString.assign(32768, '9');
    pictureString.item.columns[0].properties = {longPicture};
    cases.push_back({"ColumnPictureStringTooLong", pictureString});
    ModelRecord columns = ItemRecord(kFormTableRecord);
    columns.item.columns.resize(0x10000);
    cases.push_back({"MoreColumnsThanTheCountSays", columns});
    return cases;
}

TEST(ItemWriterRefusal, AModelTheRecordCannotSayIsNotWritten) {
    for (const RefusedCase& refused : RefusedCases()) {
        std::string body = "kept";
        EXPECT_FALSE(bWriteRecordBody(refused.record, body)) << refused.szName;
        EXPECT_EQ(body, "kept") << refused.szName;
    }
}

// A string as long as its length word allows with plain line ends is too
// long once each line feed gains its carriage return.
TEST(ItemWriterRefusal, DosLineEndsCountTowardsTheLengthOfAString) {
    ModelRecord text = ItemRecord(kFormTextRecord);
    text.item.sText.assign(16384, '\n');
    std::string body;
    EXPECT_TRUE(bWriteRecordBody(text, body, false));
    body.clear();
    EXPECT_FALSE(bWriteRecordBody(text, body, true));
}

// The lengths of the entries that pass over their data are those of the
// data the model holds.
TEST(ItemWriter, TheLengthOfAnOleObjectCountsItsTypeByte) {
    ModelRecord record = ItemRecord(kFormPictureRecord);
    record.item.pictures.resize(2);
    record.item.pictures[0].u2Format = 3;
    record.item.pictures[0].u4Length = 99;  // the data tells the length
    record.item.pictures[0].sData = "ab";
    record.item.pictures[0].u1OleType = 2;
    record.item.pictures[1].u2Format = 9;
    record.item.pictures[1].sData = "xyz";
    std::string body;
    ASSERT_TRUE(bWriteRecordBody(record, body));
    const Bytes expected = FormPicture(
        {}, {OleEntry(Bytes{'a', 'b'}, 2), PictureEntry(9, 3, Bytes{'x', 'y', 'z'})}, Properties());
    EXPECT_EQ(ByteVector(body.begin(), body.end()), expected.data());
}

}  // namespace
}  // namespace zrn
