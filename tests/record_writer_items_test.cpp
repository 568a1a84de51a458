// The form's size and its drawn items written again from their model: every
// item record, every property and shape of payload, every kind of picture
// entry and the form table with its columns, byte for byte as the file holds
// them; and what a model holds that such a record cannot say.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "readit/model.h"
#include "readit/record_writer.h"
#include "tests/support/body_round_trip.h"
#include "tests/support/form_builder.h"
#include "tests/support/item_files.h"
#include "tests/support/run_harness.h"
#include "vedavad/record_types.h"

namespace zrn {
namespace {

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
