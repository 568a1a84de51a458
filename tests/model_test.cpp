// The application model: the readers fill the record structs and hand each
// record over once it has been read whole; with a consumer set the report
// is the same as without; a record cut short never reaches the consumer.
#include "readit/model.h"

#include <gtest/gtest.h>

#include "tests/support/form_builder.h"
#include "tests/support/link_builder.h"
#include "tests/support/objcode_builder.h"
#include "tests/support/run_harness.h"

namespace zrn {
namespace {

// Keeps a copy of everything it is told.
class KeepingConsumer : public ModelConsumer {
  public:
    void Header(const ModelHeader& header) override { headers.push_back(header); }
    void Record(const ModelRecord& record) override { records.push_back(record); }
    // Replaces the list of functions instead of adding to it, so functions holds the last End's
    // list, while ends counts the calls. The tests tell a finished run from a failed one by that
    // count: 1 after a sound file, 0 after a fatal error.
    void End(const std::vector<ModelFunctionUse>& used) override {
        ++ends;
        functions = used;
    }
    std::vector<ModelHeader> headers;
    std::vector<ModelRecord> records;
    std::vector<ModelFunctionUse> functions;
    int ends = 0;
};

class ModelTest : public AnalyserTest {
  protected:
    // Clears the pointer again, since an exception thrown inside RunWithConsumer would skip the
    // reset there. It comes before the base TearDown so that whatever runs in it reports nothing
    // to this test's consumer, which is destroyed with the fixture.
    void TearDown() override {
        pConsumerF = nullptr;
        AnalyserTest::TearDown();
    }
    // Sets the consumer for the length of one run, so a plain RunFile before or after it runs
    // without one. The consumer is not emptied here: a second run adds its records behind the
    // first's, and a test that looks at records by index after a second run must assign a fresh
    // KeepingConsumer first.
    RunResult RunWithConsumer(const ByteVector& file, const std::string& options = "") {
        pConsumerF = &consumer;
        RunResult result = RunFile(file, options);
        pConsumerF = nullptr;
        return result;
    }
    KeepingConsumer consumer;
};

// The names of the bits that a set holds, in the order the model tells them.
template <typename Bit, std::size_t N>
std::vector<std::string> Names(ModelBits<Bit> bits, const ModelBitName<Bit> (&names)[N]) {
    // Walks the table of names, not the bits, so the result has the table's order and a set bit
    // without an entry is left out silently. For a border mask of 4 | 1 the result is "top",
    // "left".
    std::vector<std::string> held;
    for (const ModelBitName<Bit>& name : names) {
        if (bits.bHas(name.eBit)) held.emplace_back(name.szName);
    }
    return held;
}

// StandardFile supplies the first four records (password, form, field and font names) and six more
// follow, so the form field is record 5, the tree 6, the value 7 and the link 8. Tests use these
// indexes directly: a record added anywhere but at the end shifts them.
ByteVector SampleFile() {
    ZrnBuilder file = StandardFile({"Name", "Amount"}, {"Main"}, {{"Arial", 10, 1}});
    file.Record(kFormSize, FormSize(1, 640, 480));
    file.Record(kFormField,
                FormField(2, {10, 20, 30, 40},
                          Properties({FontProperty(1), FormatFixed(2), BorderMask(4 | 1),
                                      FormatPicture("!XX"), Alignment(2)})));
    // Nodes are stored child first: the conclusion leaf is node 0, and the branch behind it takes
    // it as child through kHasChild, which makes node 1 the root. Expressions are in postfix
    // order, so Name(1), Number("2"), Multiply reads as Name*2.
    file.Record(kFieldTree,
                OwnedTree(2, Tree({ConclusionNode(0, Code({Otherwise()}),
                                                  Code({Name(1), Number("2"), Op(Multiply)})),
                                   BranchNode(kHasChild, Code({Otherwise()}), 1)})));
    // The source byte combines two things: 3 in the low bits is the source, expected as kTree, and
    // 0x80 marks the value as clearable. The text ends in a byte above 127, which must come
    // through unchanged.
    file.Record(kFieldValue, FieldValueBody(1, TypedValue(0x80 | 3, TextData("caf\xe9"))));
    ExtendedLink link;
    link.linkName = "Orders";
    link.flags = 0x0003;
    // Postfix again: field 2 is Amount, so the elements Name(2), Number("10"), Greater come out as
    // the text Amount>10.
    link.filters.push_back({"Big", 1, 0, Elements({Name(2), Number("10"), Op(Greater)})});
    file.Record(kLinkInformation, ExtendedLinkBody(link));
    file.Record(kFormText, FormText("Title", {1, 2, 3, 4}, Properties()));
    return file.End().Build();
}

TEST_F(ModelTest, ReadersFillEveryRecordInFileOrder) {
    RunResult result = RunWithConsumer(SampleFile());
    ASSERT_EQ(result.status, 0) << result.output;
    ASSERT_EQ(consumer.headers.size(), 1U);
    EXPECT_EQ(consumer.headers[0].u2Version, 12U);
    EXPECT_EQ(consumer.ends, 1);
    std::vector<std::string> kinds;
    for (const ModelRecord& record : consumer.records) kinds.push_back(record.szKind);
    const std::vector<std::string> expected = {
        "password",   "form_names", "field_names", "font_names",       "form_size",
        "form_field", "field_tree", "field_value", "link_information", "form_text"};
    // An assertion that stops the test, because the checks below index records by position and
    // would read the wrong record, or past the end, if the list differed.
    ASSERT_EQ(kinds, expected);

    const ModelRecord& fonts = consumer.records[3];
    ASSERT_EQ(fonts.names.fonts.size(), 1U);
    EXPECT_EQ(fonts.names.fonts[0].sName, "Arial");
    EXPECT_EQ(Names(fonts.names.fonts[0].styles(), kFontStyleNames),
              std::vector<std::string>{"FONT_BOLD"});
    EXPECT_TRUE(fonts.names.fonts[0].styles().bHas(FontStyle::kBold));

    const ModelItem& field = consumer.records[5].item;
    EXPECT_EQ(field.field.u2Id, 2U);
    EXPECT_EQ(field.rectangle, (std::array<U2, 4>{10, 20, 30, 40}));
    ASSERT_EQ(field.properties.size(), 5U);
    EXPECT_EQ(field.properties[0].font.u2Id, 1U);
    EXPECT_EQ(field.properties[1].eCode, PropertyCode::kFormatFixed);
    EXPECT_EQ(std::string(szPropertyName(field.properties[1].eCode)), "FORMAT_FIXED");
    EXPECT_EQ(field.properties[1].u1Value, 2U);
    EXPECT_EQ(field.properties[2].eCode, PropertyCode::kBorderMask);
    EXPECT_EQ(Names(field.properties[2].sides(), kBorderSideNames),
              (std::vector<std::string>{"top", "left"}));
    EXPECT_EQ(field.properties[3].sPictureString, "!XX");
    EXPECT_EQ(std::string(field.properties[4].szValueName), "Center");
    EXPECT_EQ(field.properties[4].eAlignment(), TextAlignment::kCenter);

    const ModelTree& tree = consumer.records[6].tree;
    ASSERT_EQ(tree.nodes.size(), 2U);
    EXPECT_EQ(tree.lRoot, 1);
    EXPECT_EQ(tree.nodes[1].lFirstChild, 0);
    EXPECT_EQ(tree.nodes[1].field.u2Id, 1U);
    EXPECT_EQ(tree.nodes[0].conclusion.sText, "Name*2");
    EXPECT_EQ(tree.nodes[0].eKind(), TreeNodeKind::kConclusion);
    EXPECT_EQ(tree.nodes[1].eKind(), TreeNodeKind::kBranch);
    EXPECT_TRUE(tree.nodes[1].bHasChild());
    EXPECT_FALSE(tree.nodes[1].bHasSibling());
    // The elements stay empty because bObjectCode was not set on the consumer; the text of the
    // expression is filled in regardless.
    EXPECT_TRUE(tree.nodes[0].conclusion.elements.empty());

    const ModelValue& value = consumer.records[7].fieldData.values.at(0);
    EXPECT_EQ(value.sText, "caf\xe9");
    EXPECT_EQ(value.eSource(), ::ValueSource::kTree);
    EXPECT_TRUE(value.bClearable());
    EXPECT_EQ(value.eDataType, ::DataType::kText);

    const ModelLinkInformation& info = consumer.records[8].linkInformation;
    EXPECT_EQ(info.sLinkName, "Orders");
    ASSERT_EQ(info.flags.size(), 7U);
    EXPECT_TRUE(info.flags[1].bOn);
    EXPECT_FALSE(info.flags[2].bOn);
    ASSERT_EQ(info.filters.size(), 1U);
    EXPECT_EQ(info.filters[0].filter.sText, "Amount>10");
}

// Bits of a flag byte that have no name: the model tells only the named
// ones, and keeps the byte whole, so that the record is written back as
// stored (the harness writes every sound file again at the end of a test).
TEST_F(ModelTest, FlagBytesKeepTheirUnnamedBits) {
    // 0xF8 | 2 is 0xFA: bit 2 is the italic style and the five high bits have no name. The whole
    // byte must survive in u1Attrs while the names give FONT_ITALIC alone.
    ZrnBuilder file = StandardFile({"Name"}, {"Main"}, {{"Arial", 10, 0xF8 | 2}});
    file.Record(kFormText,
                FormText("T", {1, 2, 3, 4}, Properties({BorderMask(0x30), BorderMask(0x80 | 8)})));
    // 0x7C | 1 is 0x7D: the source is still read as kCircular from the low bits, the middle bits
    // change nothing, and without 0x80 the value is not clearable.
    file.Record(kFieldValue, FieldValueBody(1, TypedValue(0x7C | 1, LogicalData(1))));
    RunResult result = RunWithConsumer(file.End().Build());
    ASSERT_EQ(result.status, 0) << result.output;
    ASSERT_EQ(consumer.records.size(), 6U);

    const ModelFont& font = consumer.records[3].names.fonts.at(0);
    EXPECT_EQ(font.u1Attrs, 0xFA);
    EXPECT_EQ(Names(font.styles(), kFontStyleNames), std::vector<std::string>{"FONT_ITALIC"});

    const std::vector<ModelProperty>& properties = consumer.records[4].item.properties;
    ASSERT_EQ(properties.size(), 2U);
    EXPECT_TRUE(Names(properties[0].sides(), kBorderSideNames).empty());
    // For 0x30 both answers are false: bAny asks for bits named in the table and finds none, while
    // bNone looks at the whole byte, which is not zero. Code that treats "no named side" as "no
    // bits" would lose the difference.
    EXPECT_FALSE(properties[0].sides().bAny(kBorderSideNames));
    EXPECT_FALSE(properties[0].sides().bNone());
    EXPECT_EQ(Names(properties[1].sides(), kBorderSideNames), std::vector<std::string>{"bottom"});

    const ModelValue& value = consumer.records[5].fieldData.values.at(0);
    EXPECT_EQ(value.u1ValueSource, 0x7D);
    EXPECT_EQ(value.eSource(), ::ValueSource::kCircular);
    EXPECT_FALSE(value.bClearable());
    EXPECT_EQ(value.eDataType, ::DataType::kLogical);
}

// Every name of a code or bit stands once, in the model's tables.
TEST(ModelCodes, NamesByCode) {
    EXPECT_STREQ(szValueSourceName(::ValueSource::kLink), "Link");
    EXPECT_STREQ(szDataTypeName(::DataType::kOtherwise), "Otherwise");
    // A code without a name gives a null pointer, not an empty string, so a caller has to test the
    // result before building a string from it.
    EXPECT_EQ(szDataTypeName(static_cast<::DataType>(30)), nullptr);
    EXPECT_STREQ(szNodeKindName(TreeNodeKind::kEvent), "Event node");
    EXPECT_EQ(szNodeKindName(static_cast<TreeNodeKind>(5)), nullptr);
    EXPECT_STREQ(szPropertyName(PropertyCode::kFormatAlpha), "FORMAT_ALPHA");
    EXPECT_EQ(szPropertyName(static_cast<PropertyCode>(29)), nullptr);
    EXPECT_EQ(szPropertyName(static_cast<PropertyCode>(0)), nullptr);
    EXPECT_STREQ(szAlignmentName(TextAlignment::kJustify), "Justify");
    EXPECT_STREQ(szPictureFormatName(PictureFormat::kOle), "Windows OLE Object");
    EXPECT_EQ(szPictureFormatName(static_cast<PictureFormat>(9)), nullptr);
}

TEST_F(ModelTest, ObjectCodeElementsOnRequest) {
    consumer.bObjectCode = true;
    ZrnBuilder file = StandardFile();
    file.Record(kFieldTree, OwnedTree(2, Tree({ConclusionNode(0, Code({Otherwise()}),
                                                              Code({Name(1), Function(16, 1)}))})));
    RunResult result = RunWithConsumer(file.End().Build());
    ASSERT_EQ(result.status, 0) << result.output;
    // The tree is the last record of this file, hence back(). Elements keep their stored order:
    // the argument Name(1) first, then function 16 with its count of one argument. The same
    // function is then the single entry in the list passed to End.
    const ModelExpression& conclusion = consumer.records.back().tree.nodes.at(0).conclusion;
    ASSERT_EQ(conclusion.elements.size(), 2U);
    EXPECT_EQ(std::string(conclusion.elements[0].szOpcodeName), "NAME");
    EXPECT_EQ(conclusion.elements[0].u2Id, 1U);
    EXPECT_EQ(std::string(conclusion.elements[1].szOpcodeName), "FUNCTION");
    EXPECT_EQ(conclusion.elements[1].u2Id, 16U);
    EXPECT_EQ(conclusion.elements[1].u1ArgumentCount, 1U);
    ASSERT_EQ(consumer.functions.size(), 1U);
    EXPECT_EQ(consumer.functions[0].u2Id, 16U);
}

// The report is the same byte for byte with a consumer set, whatever the
// options.
TEST_F(ModelTest, ReportUnchangedByTheConsumer) {
    for (const char* options : {"", "-a", "-d", "-do", "-t", "-k", "-s"}) {
        RunResult without = RunFile(SampleFile(), options);
        RunResult with = RunWithConsumer(SampleFile(), options);
        EXPECT_EQ(with.status, without.status) << options;
        EXPECT_EQ(with.output, without.output) << options;
    }
}

// A consumer that wants no tree nodes gets a tree's owner alone, with the
// same report; the records behind the tree are as before.
TEST_F(ModelTest, TreeNodesOnlyWhenWanted) {
    RunResult with = RunWithConsumer(SampleFile(), "-t");
    ASSERT_EQ(with.status, 0) << with.output;
    // Copied before the consumer is replaced in the next step, which discards its records.
    const std::vector<ModelRecord> full = consumer.records;
    consumer = KeepingConsumer();
    // Must follow the assignment above, which would put the flag back to its default.
    consumer.bTreeNodes = false;
    RunResult without = RunWithConsumer(SampleFile(), "-t");
    EXPECT_EQ(without.output, with.output);
    ASSERT_EQ(consumer.records.size(), full.size());
    const ModelTree& tree = consumer.records[6].tree;
    EXPECT_EQ(tree.owner.u2Id, full[6].tree.owner.u2Id);
    EXPECT_TRUE(tree.nodes.empty());
    // With no nodes there is no index to give, so the root is -1; test for it before indexing
    // nodes.
    EXPECT_EQ(tree.lRoot, -1);
    // The value behind the tree still matches, which shows that the unwanted nodes were read past
    // correctly.
    EXPECT_EQ(consumer.records[7].fieldData.values.at(0).sText,
              full[7].fieldData.values.at(0).sText);
}

// The links-only mode reads no record for the model.
TEST_F(ModelTest, LinksOnlyModeHandsOnNoRecord) {
    RunResult result = RunWithConsumer(SampleFile(), "-k");
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(consumer.records.empty());
    EXPECT_EQ(consumer.ends, 1);
}

TEST_F(ModelTest, RecordsCutShortNeverReachTheConsumer) {
    ZrnBuilder bad = StandardFile();
    bad.Record(kFieldHelp, FieldHelpBody(1, "first"));
    // Field 9 does not exist in this file, so the record is dropped by repair and the run still
    // ends with status 0. The loop below looks through whatever was handed over during the run,
    // not just the last record.
    bad.Record(kFieldHelp, FieldHelpBody(9, "no such field"));
    bad.Record(kFieldHelp, FieldHelpBody(2, "second"));
    RunResult repaired = RunWithConsumer(bad.End().Build());
    ASSERT_EQ(repaired.status, 0) << repaired.output;
    for (const ModelRecord& record : consumer.records) {
        EXPECT_NE(record.fieldData.sHelpText, "no such field");
    }
    EXPECT_EQ(consumer.records.back().fieldData.sHelpText, "second");

    consumer = KeepingConsumer();
    ZrnBuilder cut = StandardFile();
    cut.Record(kFieldHelp, FieldHelpBody(1, "whole"));
    // The text and rectangle are good, but the property list is the single byte 99, so the record
    // fails after part of it has been read. The last record handed over must therefore be the
    // field help in front of it, and End is not called.
    cut.Record(kFormText, FormText("cut", {1, 2, 3, 4}, Bytes().U1(99)));
    RunResult fatal = RunWithConsumer(cut.End().Build());
    EXPECT_EQ(fatal.status, 1);
    EXPECT_EQ(consumer.ends, 0);
    ASSERT_FALSE(consumer.records.empty());
    EXPECT_EQ(std::string(consumer.records.back().szKind), "field_help");
}

}  // namespace
}  // namespace zrn
