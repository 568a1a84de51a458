// The decision-tree records and the extended link record written again from
// their model: trees of every kind and shape, expressions of every element,
// links of every type with their lists, each given back byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "readit/record_writer.h"
#include "tests/support/body_round_trip.h"
#include "tests/support/code_generator.h"
#include "tests/support/link_builder.h"
#include "tests/support/link_shapes.h"
#include "tests/support/run_harness.h"
#include "tests/support/tree_shapes.h"
#include "tests/support/zrn_run.h"

namespace zrn {
namespace {

// Ten fields, as the code generator names them, and two forms.
const std::vector<std::string> kFields = {"Total",   "Status", "Price", "Qty",  "Mode",
                                          "Owner's", "Due",    "Tax",   "Rate", "Note"};
const std::vector<std::string> kForms = {"Orders", "Lines"};

class RecordWriterTreesTest : public AnalyserTest {
  protected:
    // Writes the file and each of its records again; expects every record
    // given back and none of the types of this family left unwritten.
    void ExpectWrittenAgain(const ByteVector& file, int records) {
        WriteFile("app.zrn", file);
        BodyRoundTrip again = WriteBodiesAgain("app.zrn");
        EXPECT_TRUE(again.mismatches.empty()) << again.mismatches.front();
        // None kept raw for carriage returns the model could not place.
        EXPECT_EQ(again.rawForReturns, 0);
        for (unsigned type : {11u, 26u, 27u, 28u, 30u, 35u}) {
            EXPECT_EQ(std::count(again.unwritten.begin(), again.unwritten.end(), type), 0)
                << "type " << type << " left unwritten";
        }
        // The names, the password and the records of the test.
        EXPECT_EQ(again.records, 4 + records);
    }
};

// Every element kind once, in one expression, and each alone.
const std::vector<Bytes> kEveryElement = {
    Op(Negation),      Op(Percent),     Op(Power),        Op(Multiply),     Op(Divide),
    Op(Add),           Op(Subtract),    Op(Concatenate),  Op(Equal),        Op(Less),
    Op(Greater),       Op(LessEqual),   Op(GreaterEqual), Op(NotEqual),     Op(Positive),
    Op(ControlEqual),  Op(Parens),      Op(EndOfLine),    Function(16, 3),  Function(8, 0),
    Function(200, 0),  Name(2),         Reference(10),    Number("12.5"),   Number(""),
    Text("a\nb\r\"c"), Text(""),        Logical(0),       Logical(255),     Error(1),
    Error(9),          Otherwise(),     Addin("MYFN", 1), Addin("ZERO", 0), Event(4),
    Event(60000),      IfnSkip(0xFFFE), Skip(0x8000),     Skip(0x7FFF),
};

TEST_F(RecordWriterTreesTest, TreesOfEveryKindAndType) {
    // A branch node on a field and a Yes/No one, conclusions, null and event
    // nodes, with bits 4 and 5 of NodeDef set where the reader ignores them.
    TreeNode conclusion =
        Conclusion(2, Code({Name(1), Number("5"), Op(Greater)}), Code({Text("big"), Op(Parens)}));
    TreeNode otherwise = Conclusion(0x32, Code({Otherwise()}), Code({Number("0")}));
    TreeNode yesNo = Branch(0x11, Code({}), 0, {conclusion, otherwise});
    TreeNode event = Leaf(4, Code({Event(4)}));
    TreeNode null = Leaf(0x23, Code({Logical(1)}));
    TreeNode branch = Branch(1, Code({}), 3, {yesNo, event, null});
    ZrnBuilder file = StandardFile(kFields, kForms);
    for (unsigned type : kTreeTypes) {
        file.Record(type, TreeBody(type, {branch}, 2));
        // One node alone, and top-level siblings.
        file.Record(type, TreeBody(type, {otherwise}, 1));
        file.Record(type, TreeBody(type, {event, null, conclusion}, 2));
    }
    ExpectWrittenAgain(file.End().Build(), 15);
}

TEST_F(RecordWriterTreesTest, ExpressionsOfEveryElement) {
    ZrnBuilder file = StandardFile(kFields, kForms);
    int records = 0;
    for (const Bytes& element : kEveryElement) {
        file.Record(kStackTree,
                    TreeBody(kStackTree, {Conclusion(2, Code({element}), Code({element}))}));
        ++records;
    }
    file.Record(kItemTree, TreeBody(kItemTree, {Leaf(3, Code(Elements(kEveryElement)))}));
    ExpectWrittenAgain(file.End().Build(), records + 1);
}

TEST_F(RecordWriterTreesTest, GeneratedExpressionsInDeepAndWideTrees) {
    CodeGenerator generator(20270103);
    ZrnBuilder file = StandardFile(kFields, kForms);
    for (unsigned type : kTreeTypes) {
        std::vector<TreeNode> top;
        for (int i = 0; i < 3; ++i) top.push_back(GeneratedTree(generator, 5, true));
        file.Record(type, TreeBody(type, top));
    }
    // Deep: a chain of branch nodes 400 long; wide: 600 children of one.
    file.Record(kFieldTree, TreeBody(kFieldTree, {BranchChain(generator, 400)}));
    TreeNode wide = Branch(1, Code({}), 0);
    for (int i = 0; i < 600; ++i)
        wide.children.push_back(Conclusion(2, Code({}), GeneratedCode(generator)));
    file.Record(kFormTree, TreeBody(kFormTree, {wide}, 2));
    ExpectWrittenAgain(file.End().Build(), 7);
}

TEST_F(RecordWriterTreesTest, ExtendedLinksOfEveryType) {
    CodeGenerator generator(35);
    ZrnBuilder file = StandardFile(kFields, kForms);
    const int records =
        static_cast<int>(AddLinksOfEveryShape(file, generator, Elements(kEveryElement)));
    ExpectWrittenAgain(file.End().Build(), records);
}

TEST_F(RecordWriterTreesTest, DosLineEndsInStringsButNotInObjectCode) {
    // The strings' carriage returns are put back in front of their line
    // feeds; the object code's bytes stand as they are, a line feed without
    // a return among them.
    ExtendedLink link;
    link.linkName = "two\r\nlines";
    link.filters = {{"F\r\n", 1, 0, Elements({Text("x\ny"), Text("\r\n"), Op(Concatenate)})}};
    link.haveActiveFilter = 1;
    link.activeFilter = "F\r\n";
    ZrnBuilder file = StandardFile(kFields, kForms);
    file.Record(kLinkInformation, ExtendedLinkBody(link));
    file.Record(kStackTree, TreeBody(kStackTree, {Conclusion(2, Code({Text("a\nb")}),
                                                             Code({Text("c\r\nd"), Op(Parens)}))}));
    ExpectWrittenAgain(file.End().Build(), 2);
}

TEST_F(RecordWriterTreesTest, TheActiveFilterByteStandsInTheJson) {
    ZrnBuilder file = StandardFile(kFields, kForms);
    for (unsigned active : {0u, 1u, 255u}) {
        ExtendedLink link;
        link.haveActiveFilter = active;
        link.activeFilter = "F";
        file.Record(kLinkInformation, ExtendedLinkBody(link));
    }
    WriteFile("app.zrn", file.End().Build());
    ChildResult json = RunZrn({"json", "app.zrn"});
    ASSERT_EQ(json.status, 0) << json.errors;
    std::size_t uAt = 0;
    for (const char* szMembers : {"\"have_active_filter\":false,\"have_active_filter_value\":0,"
                                  "\"virtual_fields\"",
                                  "\"have_active_filter\":true,\"have_active_filter_value\":1,"
                                  "\"active_filter_name\":\"F\"",
                                  "\"have_active_filter\":true,\"have_active_filter_value\":255,"
                                  "\"active_filter_name\":\"F\""}) {
        uAt = json.output.find(szMembers, uAt);
        EXPECT_NE(uAt, std::string::npos) << szMembers;
    }
}

// The model holds what the record cannot say, or not what it says.
ModelElement ElementOf(U1 u1Opcode) {
    ModelElement element;
    element.u1Opcode = u1Opcode;
    return element;
}

ModelExpression ExpressionOf(std::vector<ModelElement> elements) {
    ModelExpression expression;
    expression.elements = std::move(elements);
    expression.bElements = true;
    return expression;
}

TEST(ExpressionCodeTest, WrittenFromElementsOrRefused) {
    ModelElement skip = ElementOf(41);
    skip.iSkip = -2;
    ModelElement addin = ElementOf(38);
    addin.sText = "FN";
    addin.u1ArgumentCount = 2;
    ModelElement function = ElementOf(23);
    function.u2Id = 0x1234;
    function.u1ArgumentCount = 1;
    std::string body;
    BodyWriter out(body);
    ASSERT_TRUE(bWriteExpressionCode(ExpressionOf({skip, addin, function, ElementOf(6)}), out));
    EXPECT_EQ(body, std::string("\x0E\x00\x29\xFE\xFF\x26\x02\x00"
                                "FN\x02\x17\x34\x12\x01\x06",
                                16));

    ModelElement wideSkip = ElementOf(40);
    wideSkip.iSkip = 40000;
    ModelElement longText = ElementOf(27);
    longText.sText.assign(32765, 'x');
    ModelExpression textOnly;
    textOnly.sText = "1";
    for (const ModelExpression& refused :
         {ExpressionOf({ElementOf(0)}), ExpressionOf({ElementOf(30)}), ExpressionOf({wideSkip}),
          ExpressionOf({longText}), textOnly, ModelExpression()}) {
        std::string refusedBody;
        BodyWriter refusedOut(refusedBody);
        EXPECT_FALSE(bWriteExpressionCode(refused, refusedOut));
    }
    // The longest code the record can hold.
    longText.sText.assign(32764, 'x');
    body.clear();
    EXPECT_TRUE(bWriteExpressionCode(ExpressionOf({longText}), out));
    EXPECT_EQ(body.size(), 2u + 32767u);
}

TEST(ExpressionCodeTest, RecordsWhoseModelCannotSayThemAreKeptRaw) {
    ModelRecord tree;
    tree.u2Type = kStackTree;
    std::string body;
    // No nodes: the consumer did not ask for them.
    EXPECT_FALSE(bWriteRecordBody(tree, body));
    // A node whose expressions were read without their elements.
    ModelNode& node = tree.tree.nodes.emplace_back();
    node.u1NodeDef = 3;
    EXPECT_FALSE(bWriteRecordBody(tree, body));
    node.condition.bElements = true;
    EXPECT_TRUE(bWriteRecordBody(tree, body));
    EXPECT_EQ(body, std::string("\x03\x00\x00\x00", 4));
    node.u1NodeDef = 0x45;
    body.clear();
    EXPECT_FALSE(bWriteRecordBody(tree, body));
    EXPECT_TRUE(body.empty());

    ModelRecord link;
    link.u2Type = kLinkInformation;
    link.linkInformation.u2Type = kBtrieveLinkType;
    EXPECT_FALSE(bWriteRecordBody(link, body));  // the paths not said to be there
    link.linkInformation.bHasPaths = true;
    link.linkInformation.u1HaveActiveFilter = 3;
    EXPECT_FALSE(bWriteRecordBody(link, body));  // an active filter byte without its name
    link.linkInformation.bHasActiveFilter = true;
    link.linkInformation.sActiveFilter.assign(32768, 'f');
    EXPECT_FALSE(bWriteRecordBody(link, body));
    link.linkInformation.sActiveFilter = "f";
    EXPECT_TRUE(bWriteRecordBody(link, body));
}

}  // namespace
}  // namespace zrn
