// zrn build of the form's size and its drawn items: the document that zrn
// json gives of a file builds the file again byte for byte, the values it
// derives are followed or shown, and a value no item record can hold is
// refused at its place.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/pointer.h>

#include <string>
#include <vector>

#include "tests/support/build_round_trip.h"
#include "tests/support/item_files.h"
#include "tests/support/run_harness.h"

namespace zrn {
namespace {

// The bytes zrn build writes from the document, as the builders give a file.
struct Built {
    BuildOutcome outcome;
    ByteVector bytes;
};

Built BuiltFrom(const std::string& sDocument) {
    BuiltApplication built = BuildFrom(sDocument);
    return {built.outcome, ByteVector(built.bytes.begin(), built.bytes.end())};
}

class ItemBuildTest : public AnalyserTest {
  protected:
    // The document zrn json writes of the file.
    std::string JsonOf(const ZrnBuilder& file) {
        WriteFile("app.zrn", file.Build());
        return JsonDocumentOf("app.zrn");
    }

    // The document of the file with the value at sPointer (in the last
    // record but the end) set to the JSON text sValue (made when it is not
    // there), or removed when sValue is empty.
    std::string Edited(const std::string& sDocument, const std::string& sPointer,
                       const std::string& sValue) {
        rapidjson::Document document;
        document.Parse(sDocument.c_str(), sDocument.size());
        EXPECT_FALSE(document.HasParseError());
        const std::string sRecord = "/records/" + std::to_string(document["records"].Size() - 1);
        rapidjson::Pointer pointer((sRecord + sPointer).c_str());
        if (sValue.empty()) {
            EXPECT_TRUE(pointer.Erase(document)) << sPointer;
        } else {
            rapidjson::Document value(&document.GetAllocator());
            value.Parse(sValue.c_str(), sValue.size());
            EXPECT_FALSE(value.HasParseError()) << sValue;
            pointer.Set(document, value);
        }
        return DocumentText(document);
    }
};

using ItemRoundTripTest = ItemBuildTest;
class ItemDocumentTest : public ItemBuildTest, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(ItemDocumentTest, TheDocumentBuildsTheFileAgain) {
    const ZrnBuilder file = ItemFile(GetParam());
    Built built = BuiltFrom(JsonOf(file));
    EXPECT_EQ(built.outcome.eKind, BuildOutcome::Kind::kBuilt) << built.outcome.sError;
    EXPECT_EQ(built.outcome.warnings, std::vector<std::string>());
    EXPECT_EQ(built.bytes, file.Build());
}

INSTANTIATE_TEST_SUITE_P(EveryItem, ItemDocumentTest, ::testing::ValuesIn(ItemCases()),
                         [](const auto& info) { return std::string(info.param.szName); });

// A record whose text held a carriage return before no line feed is built
// from its bytes, as the document gives them.
TEST_F(ItemRoundTripTest, ATextWithALoneCarriageReturnIsBuiltFromItsBytes) {
    ZrnBuilder file = StandardFile();
    file.Record(kFormText, FormText("a\rb\r\n", kRect, Properties({NoTitle()}))).End();
    Built built = BuiltFrom(JsonOf(file));
    EXPECT_EQ(built.outcome.eKind, BuildOutcome::Kind::kBuilt) << built.outcome.sError;
    EXPECT_EQ(built.bytes, file.Build());
}

// The values the build derives: an edited length, count or name changes
// nothing in the file, a name with a warning at its place.
TEST_F(ItemRoundTripTest, DerivedValuesAreFollowedOrShown) {
    const struct {
        unsigned uType;
        Bytes body;
        const char* szPointer;
        const char* szValue;
        bool bWarned;
    } cases[] = {
        {kFormPicture, FormPicture(kRect, {OleEntry(Bytes{1, 2}, 1)}, Properties()),
         "/pictures/0/length", "99", false},
        {kFormPicture, FormPicture(kRect, {PictureEntry(8, 2, Bytes{1, 2})}, Properties()),
         "/pictures/0/length", "0", false},
        {kFormPicture, FormPicture(kRect, {OleEntry(Bytes{1, 2}, 1)}, Properties()),
         "/pictures/0/ole_type_name", "\"STATIC\"", true},
        {kFormPicture, FormPicture(kRect, {BitmapEntry("a.bmp")}, Properties()),
         "/pictures/0/picture_format_name", "", false},
        {kFormTable, FormTable({}, {{1, 2, 3, Properties()}}, Properties()), "/num_of_cols", "5",
         false},
        {kFormTable, FormTable({}, {}, Properties()), "/paste_flg_name", "\"Table cut\"", true},
        {kFormOval, FormOval(kRect, 3, Properties()), "/pattern_name", "\"50% black\"", true},
        {kFormField, FormField(1, kRect, Properties({Alignment(1)})),
         "/properties/0/alignment_name", "\"Left\"", true},
        {kFormField, FormField(1, kRect, Properties({BorderMask(3)})), "/properties/0/show", "[]",
         false},
        {kFormField, FormField(1, kRect, Properties({NoTitle()})), "/properties/0/name",
         "\"NOOVERRIDE\"", true},
        {kFormField, FormField(1, kRect, Properties({EditFont(1)})), "/properties/0/font_name",
         "\"Courier\"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szPointer);
        ZrnBuilder file = StandardFile();
        file.Record(c.uType, c.body).End();
        Built built = BuiltFrom(Edited(JsonOf(file), c.szPointer, c.szValue));
        EXPECT_EQ(built.outcome.eKind, BuildOutcome::Kind::kBuilt) << built.outcome.sError;
        EXPECT_EQ(built.bytes, file.Build());
        EXPECT_EQ(built.outcome.warnings.size(), c.bWarned ? 1U : 0U);
    }
}

// The values the build reads: an edit is in the file, the lengths that
// follow the data counted again.
TEST_F(ItemRoundTripTest, EditedValuesAreWrittenWithTheirLengths) {
    const struct {
        unsigned uType;
        Bytes before;
        const char* szPointer;
        const char* szValue;
        Bytes after;
    } cases[] = {
        {kFormPicture, FormPicture(kRect, {OleEntry(Bytes{1, 2}, 1)}, Properties()),
         "/pictures/0/ole_server_data", "\"AAECAw==\"",
         FormPicture(kRect, {OleEntry(Bytes{0, 1, 2, 3}, 1)}, Properties())},
        {kFormPicture, FormPicture(kRect, {PictureEntry(8, 2, Bytes{1, 2})}, Properties()),
         "/pictures/0/data", "\"\"",
         FormPicture(kRect, {PictureEntry(8, 0, Bytes())}, Properties())},
        {kFormPicture, FormPicture(kRect, {BitmapEntry("a.bmp")}, Properties()),
         "/pictures/0/length", "1000",
         FormPicture(kRect, {PictureEntry(1, 1000, Bytes().Str("a.bmp"))}, Properties())},
        {kFormText, FormText("old", kRect, Properties()), "/text", "\"new\\ntext\"",
         FormText("new\ntext", kRect, Properties())},
        {kFormTable, FormTable({}, {{1, 2, 3, Properties()}}, Properties()), "/columns/1",
         R"({"field_id": 2, "col_width": 9, "col_bg_color": 6, "properties": []})",
         FormTable({}, {{1, 2, 3, Properties()}, {2, 9, 6, Properties()}}, Properties())},
        {kFormField, FormField(1, kRect, Properties({Alignment(1)})), "/properties/0/alignment",
         "2", FormField(1, kRect, Properties({Alignment(2)}))},
        {kFormField, FormField(1, kRect, Properties({NoTitle()})), "/properties/1",
         R"({"property": 19, "picture_string": "##"})",
         FormField(1, kRect, Properties({NoTitle(), FormatPicture("##")}))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szPointer);
        ZrnBuilder before = StandardFile();
        before.Record(c.uType, c.before).End();
        ZrnBuilder after = StandardFile();
        after.Record(c.uType, c.after).End();
        Built built = BuiltFrom(Edited(JsonOf(before), c.szPointer, c.szValue));
        EXPECT_EQ(built.outcome.eKind, BuildOutcome::Kind::kBuilt) << built.outcome.sError;
        EXPECT_EQ(built.bytes, after.Build());
    }
}

// Values that no item record of a sound file holds are refused at their
// place (a missing member at its object), before anything is written.
TEST_F(ItemRoundTripTest, ValuesNoItemHoldsAreRefused) {
    const struct {
        unsigned uType;
        Bytes body;
        const char* szPointer;
        const char* szValue;
        const char* szRefusedAt;
    } cases[] = {
        {kFormField, FormField(1, kRect, Properties({NoTitle()})), "/properties/0/property", "6",
         "/properties/0/property"},
        {kFormField, FormField(1, kRect, Properties({NoTitle()})), "/properties/0/property", "29",
         "/properties/0/property"},
        {kFormField, FormField(1, kRect, Properties({Alignment(1)})), "/properties/0/alignment",
         "4", "/properties/0/alignment"},
        {kFormField, FormField(1, kRect, Properties({FormatDate(1)})), "/properties/0/date_format",
         "10", "/properties/0/date_format"},
        {kFormField, FormField(1, kRect, Properties({EditFont(1)})), "/properties/0/font_id", "2",
         "/properties/0/font_id"},
        {kFormField, FormField(1, kRect, Properties({Alignment(1)})), "/properties/0/alignment", "",
         "/properties/0"},
        {kFormField, FormField(1, kRect, Properties()), "/field_id", "3", "/field_id"},
        {kFormPattern, FormPattern(kRect, 1, Properties()), "/pattern", "14", "/pattern"},
        {kFormPicture, FormPicture(kRect, {BitmapEntry("a.bmp")}, Properties()),
         "/pictures/0/picture_format", "0", "/pictures/0/picture_format"},
        {kFormPicture, FormPicture(kRect, {OleEntry(Bytes(), 1)}, Properties()),
         "/pictures/0/ole_server_data", "\"AA=\"", "/pictures/0/ole_server_data"},
        {kFormPicture, FormPicture(kRect, {BitmapEntry("a.bmp")}, Properties()), "/pictures/0/data",
         "\"AAAA\"", "/pictures/0/data"},
        {kFormSize, FormSize(1, 2, 3), "/form_id", "0", "/form_id"},
        {kFormTable, FormTable({}, {}, Properties()), "/columns/0", R"({"field_id": 1})",
         "/columns/0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.szPointer) + " = " + c.szValue);
        ZrnBuilder file = StandardFile();
        file.Record(c.uType, c.body).End();
        Built built = BuiltFrom(Edited(JsonOf(file), c.szPointer, c.szValue));
        EXPECT_EQ(built.outcome.eKind, BuildOutcome::Kind::kRefused) << built.outcome.sError;
        EXPECT_NE(built.outcome.sError.find(std::string(c.szRefusedAt) + ":"), std::string::npos)
            << built.outcome.sError;
    }
}

}  // namespace
}  // namespace zrn
