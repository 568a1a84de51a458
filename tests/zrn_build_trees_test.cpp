// zrn build of the decision trees, the extended link record and their
// expressions: the document of zrn json built back gives the file byte for
// byte; an expression is written from its elements, its text rebuilt as the
// analyser rebuilds it and compared; a value the analyser would not take
// stops the build at its JSON Pointer.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/pointer.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/support/build_round_trip.h"
#include "tests/support/code_generator.h"
#include "tests/support/link_builder.h"
#include "tests/support/link_shapes.h"
#include "tests/support/run_harness.h"
#include "tests/support/tree_shapes.h"
#include "tests/support/zrn_run.h"
#include "zrn/build.h"

namespace zrn {
namespace {

// Ten fields, one of whose names is written in apostrophes, and two forms.
const std::vector<std::string> kFields = {"Total",   "Status", "Price", "Qty",  "Mode",
                                          "Owner's", "Due",    "Tax",   "Rate", "Note"};
const std::vector<std::string> kForms = {"Orders", "Lines"};

// The elements of well-formed expressions that hold every element kind
// between them: operators of one and two operands, calls with and without
// arguments, every operand, skips of both signs, and lines.
const std::vector<Bytes> kEveryElementKind = {
    Bytes(),
    Elements({Name(2), Number("12.5"), Op(Power), Number(""), Op(Multiply), Reference(6),
              Op(Divide), Op(Negation), Op(Percent), Op(Positive), Op(ControlEqual), Op(Parens)}),
    Elements({Text("a\nb\r\"c"), Text(""), Op(Concatenate), Logical(0), Op(Equal), Logical(255),
              Op(Less), Error(1), Op(Greater), Error(9), Op(LessEqual), Otherwise(),
              Op(GreaterEqual), Event(4), Op(NotEqual), Event(60000), Op(Subtract), Name(1),
              Op(Add)}),
    Elements({Number("1"), Number("2"), Number("3"), Function(16, 3), Function(8, 0),
              Function(200, 0), Addin("ZERO", 0), Addin("MYFN", 3), IfnSkip(0xFFFE),
              Function(20, 2), Skip(0x8000), Skip(0x7FFF)}),
    Elements(
        {Text("hello"), Op(EndOfLine), Text("b"), Number("1"), Op(Concatenate), Op(EndOfLine)}),
};

ByteVector EveryTreeFile() {
    // A branch node on a field and a Yes/No one, conclusions, null and event
    // nodes, bits 4 and 5 of NodeDef set where the reader ignores them.
    TreeNode conclusion = Conclusion(2, Code(kEveryElementKind[1]), Code(kEveryElementKind[3]));
    TreeNode otherwise = Conclusion(0x32, Code({Otherwise()}), Code(kEveryElementKind[2]));
    TreeNode yesNo = Branch(0x11, Code(kEveryElementKind[0]), 0, {conclusion, otherwise});
    TreeNode event = Leaf(4, Code({Event(4)}));
    TreeNode null = Leaf(0x23, Code(kEveryElementKind[4]));
    TreeNode branch = Branch(1, Code({Name(6)}), 3, {yesNo, event, null});
    ZrnBuilder file = StandardFile(kFields, kForms);
    for (unsigned type : kTreeTypes) {
        file.Record(type, TreeBody(type, {branch}, 2));
        file.Record(type, TreeBody(type, {otherwise}, 1));
        file.Record(type, TreeBody(type, {event, null, conclusion}, 2));
    }
    return file.End().Build();
}

ByteVector GeneratedTreesFile() {
    CodeGenerator generator(20270104);
    ZrnBuilder file = StandardFile(kFields, kForms);
    for (unsigned type : kTreeTypes) {
        std::vector<TreeNode> top;
        for (int i = 0; i < 3; ++i) top.push_back(GeneratedTree(generator, 4, false));
        file.Record(type, TreeBody(type, top));
    }
    // Deep: a chain of 300 branch nodes.
    file.Record(kFieldTree, TreeBody(kFieldTree, {BranchChain(generator, 300)}));
    return file.End().Build();
}

ByteVector EveryLinkFile() {
    CodeGenerator generator(3535);
    ZrnBuilder file = StandardFile(kFields, kForms);
    AddLinksOfEveryShape(file, generator, kEveryElementKind[2]);
    return file.End().Build();
}

ByteVector DosLineEndsFile() {
    // Carriage returns in front of the strings' line feeds; the object
    // code's bytes as they stand.
    ExtendedLink link;
    link.linkName = "two\r\nlines";
    link.filters = {{"F\r\n", 1, 0, Elements({Text("x\ny"), Text("\r\n"), Op(Concatenate)})}};
    link.haveActiveFilter = 1;
    link.activeFilter = "F\r\n";
    return StandardFile(kFields, kForms)
        .Record(kLinkInformation, ExtendedLinkBody(link))
        .Record(kStackTree, TreeBody(kStackTree, {Conclusion(2, Code({Text("a\nb")}),
                                                             Code({Text("c\r\nd"), Op(Parens)}))}))
        .End()
        .Build();
}

// Names and constants beyond ASCII, read in a code page of DOS.
ByteVector CodePageFile() {
    ExtendedLink link;
    link.filters = {{"Pr\x82s", 1, 0, Elements({Name(1), Text("\x82t\x82"), Op(Concatenate)})}};
    return StandardFile({"Caf\x82", "Z\x81rich Teil"}, kForms)
        .Record(kLinkInformation, ExtendedLinkBody(link))
        .Record(kFieldTree,
                TreeBody(kFieldTree,
                         {Conclusion(2, Code({Name(2)}), Code({Text("\x9c"), Name(1), Op(Add)}))}))
        .End()
        .Build();
}

// Code in which operators find too few values: the analyser builds its text
// from what there is, and checks neither the function nor the add-in name
// of a call whose opening text it never writes.
ByteVector ShortOfOperandsFile() {
    ExtendedLink link;
    link.filters = {{"F", 1, 0, Elements({Op(Add)})}};
    link.virtualFields = {{"V", 0, Elements({Number("1"), Function(0, 2)}), 0}};
    return StandardFile(kFields, kForms)
        .Record(kLinkInformation, ExtendedLinkBody(link))
        .Record(kStackTree, TreeBody(kStackTree, {Conclusion(2, Code({Function(16, 3)}),
                                                             Code({Addin(std::string("N\0L", 3), 1),
                                                                   Number("1"), Number("2")}))}))
        .End()
        .Build();
}

// A file of one stack tree and one link, for the edits.
ByteVector EditedFile() {
    ExtendedLink link;
    link.filters = {{"Big", 1, 0, Elements({Name(1), Text("big"), Op(Equal)})}};
    link.virtualFields = {{"V", 0, Elements({Number("1"), Number("2"), Op(Add)}), 0}};
    return StandardFile(kFields, kForms)
        .Record(
            kStackTree,
            TreeBody(kStackTree,
                     {Conclusion(2, Code({Name(1), Number("5"), Op(Greater)}),
                                 Code({Number("1"), Number("2"), Number("3"), Function(16, 3)}))}))
        .Record(kLinkInformation, ExtendedLinkBody(link))
        .End()
        .Build();
}

class ZrnBuildTreesTest : public AnalyserTest {
  protected:
    // The document that zrn json writes of the file, made in process.
    std::string JsonOf(const ByteVector& file, const std::string& sEncoding = "") {
        WriteFile("app.zrn", file);
        return JsonDocumentOf("app.zrn", sEncoding);
    }

    BuildOutcome Build(const std::string& sJson, std::string& sBytes,
                       const std::string& sEncoding = "") {
        BuiltApplication built = BuildFrom(sJson, sEncoding);
        sBytes = built.bytes;
        return built.outcome;
    }

    // The document of the file parsed, and the index of its first record of
    // the type.
    rapidjson::Document Document(const ByteVector& file, unsigned type, std::size_t& uRecord) {
        rapidjson::Document document;
        document.Parse(JsonOf(file).c_str());
        EXPECT_FALSE(document.HasParseError());
        const rapidjson::Value& records = document["records"];
        for (uRecord = 0; uRecord < records.Size(); ++uRecord) {
            if (records[uRecord]["type"].GetUint() == type) break;
        }
        EXPECT_LT(uRecord, records.Size());
        return document;
    }
};

std::string AsString(const ByteVector& bytes) {
    return {bytes.begin(), bytes.end()};
}

TEST_F(ZrnBuildTreesTest, DocumentsBuiltBackGiveTheFileByteForByte) {
    const struct {
        const char* szCase;
        ByteVector file;
        const char* szEncoding;
    } cases[] = {
        {"trees of every type, node kind and shape", EveryTreeFile(), ""},
        {"generated expressions in wide and deep trees", GeneratedTreesFile(), ""},
        {"extended links of every type, active filter byte and empty lists", EveryLinkFile(), ""},
        {"DOS line ends in strings, none in object code", DosLineEndsFile(), ""},
        {"names and constants of a DOS code page", CodePageFile(), "cp850"},
        {"operators short of their operands", ShortOfOperandsFile(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szCase);
        const std::string sJson = JsonOf(c.file, c.szEncoding);
        // Every record is written from its fields, none from its bytes.
        EXPECT_EQ(sJson.find("\"body\""), std::string::npos);
        std::string sBytes;
        BuildOutcome outcome = Build(sJson, sBytes, c.szEncoding);
        ASSERT_EQ(outcome.eKind, BuildOutcome::Kind::kBuilt) << outcome.sError;
        EXPECT_TRUE(outcome.warnings.empty()) << outcome.warnings.front();
        EXPECT_EQ(sBytes, AsString(c.file));
    }
}

TEST_F(ZrnBuildTreesTest, TheZrnCommandsGiveTheFileBack) {
    const ByteVector file = EveryTreeFile();
    WriteFile("app.zrn", file);
    ChildResult json = RunZrn({"json", "-o", "doc.json", "app.zrn"});
    ASSERT_EQ(json.status, 0) << json.errors;
    ChildResult built = RunZrn({"build", "-o", "out.zrn", "doc.json"});
    ASSERT_EQ(built.status, 0) << built.errors;
    EXPECT_EQ(built.errors, "");
    EXPECT_EQ(ReadFile("out.zrn"), file);
}

TEST_F(ZrnBuildTreesTest, AnEditedTextIsShownNotRead) {
    const ByteVector file = EditedFile();
    const struct {
        unsigned type;
        const char* szExpression;  // below the record
    } cases[] = {
        {kStackTree, "/nodes/0/condition"},
        {kStackTree, "/nodes/0/conclusion"},
        {kLinkInformation, "/filters/0/filter"},
        {kLinkInformation, "/virtual_fields/0/virtual_field_expression"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szExpression);
        std::size_t uRecord = 0;
        rapidjson::Document document = Document(file, c.type, uRecord);
        const std::string sText = "/records/" + std::to_string(uRecord) + c.szExpression + "/text";
        rapidjson::Pointer(sText.c_str()).Set(document, "Total>6");
        std::string sBytes;
        BuildOutcome outcome = Build(DocumentText(document), sBytes);
        ASSERT_EQ(outcome.eKind, BuildOutcome::Kind::kBuilt) << outcome.sError;
        EXPECT_EQ(
            outcome.warnings,
            std::vector<std::string>{
                sText +
                ": expressions are written from their elements; the text is shown, not read"});
        EXPECT_EQ(sBytes, AsString(file));
    }
}

TEST_F(ZrnBuildTreesTest, AnEditedElementIsWrittenAndTheAnalyserShowsIt) {
    const ByteVector file = EditedFile();
    const struct {
        unsigned type;
        const char* szValue;  // below the record
        unsigned uNumber;     // a number for the value, or else the text
        const char* szText;
        const char* szLine;  // of the analyser's report
    } cases[] = {
        {kStackTree, "/nodes/0/condition/elements/1/value", 0, "7",
         "        Condition:  :Total>7:"},
        {kStackTree, "/nodes/0/conclusion/elements/3/function_id", 17, "",
         "        Conclusion: :@MAX(1,2,3):"},
        {kLinkInformation, "/filters/0/filter/elements/0/field_id", 6, "",
         "          Filter:  :'Owner''s'=\"big\":"},
        {kLinkInformation, "/virtual_fields/0/virtual_field_expression/elements/2/opcode", 5, "",
         "          Virtual Field Expression:  :1/2:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szValue);
        std::size_t uRecord = 0;
        rapidjson::Document document = Document(file, c.type, uRecord);
        const std::string sValue = "/records/" + std::to_string(uRecord) + c.szValue;
        rapidjson::Value& value = *rapidjson::Pointer(sValue.c_str()).Get(document);
        if (c.uNumber != 0) {
            value.SetUint(c.uNumber);
        } else {
            value.SetString(c.szText, document.GetAllocator());
        }
        // The names shown beside the values are left to the build.
        rapidjson::Value& element =
            *rapidjson::Pointer(sValue.substr(0, sValue.rfind('/')).c_str()).Get(document);
        for (const char* szShown : {"name", "function_name", "field_name"}) {
            element.RemoveMember(szShown);
        }
        std::string sBytes;
        BuildOutcome outcome = Build(DocumentText(document), sBytes);
        ASSERT_EQ(outcome.eKind, BuildOutcome::Kind::kBuilt) << outcome.sError;
        // The text beside the elements is the one of the file as it was.
        ASSERT_EQ(outcome.warnings.size(), 1u);
        EXPECT_NE(sBytes, AsString(file));
        RunResult report = RunFile(ByteVector(sBytes.begin(), sBytes.end()), "-d");
        EXPECT_EQ(report.status, 0) << report.output;
        std::vector<std::string> lines = Lines(report.output);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.szLine), lines.end()) << report.output;
    }
}

// Each refusal is one line naming the value and the rule, and no file is
// written.
TEST_F(ZrnBuildTreesTest, ValuesTheAnalyserWouldNotTakeAreRefusedAtTheirPointer) {
    const ByteVector file = EditedFile();
    using Edit = std::function<void(rapidjson::Value & record, rapidjson::Document & document)>;
    auto Set = [](const char* szPointer, auto value) {
        return Edit([=](rapidjson::Value& record, rapidjson::Document& document) {
            rapidjson::Pointer(szPointer).Set(record, value, document.GetAllocator());
        });
    };
    auto Remove = [](const char* szObject, const char* szMember) {
        return Edit([=](rapidjson::Value& record, rapidjson::Document&) {
            rapidjson::Pointer(szObject).Get(record)->RemoveMember(szMember);
        });
    };
    // A function that is none, its name beside it left to the build.
    Edit noFunction = [](rapidjson::Value& record, rapidjson::Document&) {
        rapidjson::Value& element = record["nodes"][0]["conclusion"]["elements"][3];
        element["function_id"].SetUint(0);
        element.RemoveMember("function_name");
    };
    // A NUL among a constant's characters.
    Edit nul = [](rapidjson::Value& record, rapidjson::Document& document) {
        rapidjson::Pointer("/nodes/0/conclusion/elements/1/value")
            .Get(record)
            ->SetString("1\0", 2, document.GetAllocator());
    };
    // A node that claims a child, and says so.
    Edit child = [](rapidjson::Value& record, rapidjson::Document&) {
        rapidjson::Value& node = record["nodes"][0];
        node["node_def"].SetUint(0x42);
        node["has_child"].SetBool(true);
    };
    const struct {
        unsigned type;
        Edit edit;
        const char* szRefusal;  // below the record
    } cases[] = {
        {kStackTree, noFunction,
         "/nodes/0/conclusion/elements/3/function_id: 0 is no function the analyser knows"},
        {kStackTree, Set("/nodes/0/condition/elements/0/field_id", 11u),
         "/nodes/0/condition/elements/0/field_id: 11 names no field (the application has 10)"},
        {kLinkInformation, Set("/filters/0/filter/elements/0/field_id", 0u),
         "/filters/0/filter/elements/0/field_id: 0 names no field (the application has 10)"},
        {kStackTree, Remove("/nodes/0/condition/elements/2", "opcode"),
         "/nodes/0/condition/elements/2: has no member \"opcode\""},
        {kStackTree, Remove("/nodes/0", "conclusion"), "/nodes/0: has no member \"conclusion\""},
        {kStackTree, Set("/nodes/0/colour", 1u),
         "/nodes/0/colour: is not a member the format has here"},
        {kLinkInformation, Set("/virtual_fields/0/virtual_field_expression/elements/0/digits", 1u),
         "/virtual_fields/0/virtual_field_expression/elements/0/digits: is not a member the "
         "format has here"},
        {kStackTree, nul,
         "/nodes/0/conclusion/elements/1/value: holds a NUL, which the analyser's text of an "
         "expression cannot hold"},
        {kStackTree, child,
         "/nodes/0/node_def: the node claims a child or a sibling that no node stored before it "
         "is"},
        {kStackTree, Set("/nodes/0/node_def", 5u),
         "/nodes/0/node_def: its low four bits must be a node kind from 1 to 4"},
        {kStackTree, Set("/nodes/0/condition/elements/1/opcode", 30u),
         "/nodes/0/condition/elements/1/opcode: 30 is no opcode of object code"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szRefusal);
        std::size_t uRecord = 0;
        rapidjson::Document document = Document(file, c.type, uRecord);
        c.edit(document["records"][static_cast<rapidjson::SizeType>(uRecord)], document);
        std::ofstream("doc.json") << DocumentText(document);
        ChildResult built = RunZrn({"build", "-o", "out.zrn", "doc.json"});
        EXPECT_EQ(built.status, 1);
        EXPECT_EQ(built.errors,
                  "zrn: doc.json: /records/" + std::to_string(uRecord) + c.szRefusal + "\n");
        EXPECT_FALSE(std::filesystem::exists("out.zrn"));
    }
}

}  // namespace
}  // namespace zrn
