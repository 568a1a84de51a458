// The walk that decides how the text constants of a line are quoted examines
// the whole line: damage anywhere on it (an invalid opcode, an element cut
// short) ends the run with "Invalid object code" before any operand of the
// line is placed, so before a field or function identifier of the line is
// checked and before its text can grow too long. In the expressions of
// decision trees and of extended links, with the text built and in a plain
// check that builds none.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/link_builder.h"
#include "tests/support/objcode_builder.h"
#include "tests/support/report_lines.h"
#include "tests/support/run_harness.h"

namespace zrn {
namespace {

// The standard names: fields 1 Name and 2 Amount; 9 names none.
constexpr unsigned kNoSuchField = 9;

const std::string kInvalid = "Invalid object code";
const std::string kTooLong = "Expression is too long";
const std::string kInApp = "Error in app.zrn:  ";

// How the line ends without its damage.
enum class Undamaged { kRepair, kTooLong };

struct DamagedLine {
    const char* what;
    Bytes line;    // the elements up to the damage
    Bytes damage;  // the last bytes of the object code
    Undamaged undamaged;
};

// The bytes themselves are the point of the elements cut short.
std::vector<DamagedLine> DamagedLines() {
    return {
        {"an invalid field, an operator, opcode 0", Elements({Name(kNoSuchField), Op(Greater)}),
         Opcode(0), Undamaged::kRepair},
        {"field 0, an operator, a NAME cut short", Elements({Name(0), Op(Add)}), Opcode(24).U1(1),
         Undamaged::kRepair},
        {"function 0 as an operand, an operator, opcode 30", Elements({Function(0, 0), Op(Equal)}),
         Opcode(30), Undamaged::kRepair},
        {"function 0 whose opening text is written, a TEXT whose count runs past the end",
         Elements({Number("1"), Function(0, 1)}), Opcode(27).U2(5).Raw("ab"), Undamaged::kRepair},
        {"a text of 4096 characters, an operator, opcode 255",
         Elements({Text(std::string(4096, 'x')), Op(Concatenate)}), Opcode(255),
         Undamaged::kTooLong},
        {"a number of 4096 characters, an operator, a FUNCTION cut short",
         Elements({Number(std::string(4096, '9')), Op(Add)}), Opcode(23).U2(16),
         Undamaged::kTooLong},
        // Lines after the first: the walk starts again at each line's start.
        // The first line here takes its operand as the operator's second
        // one, so that its look-ahead stops before the damaged line.
        {"an empty first line, then an invalid field, an operator, opcode 0",
         Elements({Op(EndOfLine), Name(kNoSuchField), Op(Greater)}), Opcode(0), Undamaged::kRepair},
        {"a second line: field 0, an operator, an EVENT cut short",
         Elements({Number("1"), Op(Add), Op(EndOfLine), Name(0), Op(Less)}), Opcode(39).U1(4),
         Undamaged::kRepair},
        {"a third line: a text of 4094 characters in quotes, an operator, opcode 16",
         Elements({Number("1"), Op(Add), Op(EndOfLine), Number("2"), Op(Add), Op(EndOfLine),
                   Text(std::string(4094, 'x')), Op(Parens)}),
         Opcode(16), Undamaged::kTooLong},
        {"a second line: function 0 whose opening text is written, opcode 42",
         Elements({Text("a"), Op(Power), Op(EndOfLine), Logical(1), Function(0, 1)}), Opcode(42),
         Undamaged::kRepair},
    };
}

// Where the expression stands in its record.
enum class Place { kCondition, kConclusion, kFilter, kVirtualField };

struct PlaceCase {
    const char* what;
    Place place;
    std::string title;
    LineList before;  // the record's lines under option d before its expression's
};

ExtendedLink LinkOf(Place place, const Bytes& elements) {
    ExtendedLink link;
    link.linkName = "Orders";
    link.tableName = "ORDERS.DBF";
    link.index = "NO";
    if (place == Place::kFilter) link.filters = {{"Big", 0, 0, elements}};
    if (place == Place::kVirtualField) link.virtualFields = {{"Net", 0, elements, 2}};
    return link;
}

ByteVector FileWith(Place place, const Bytes& elements) {
    ZrnBuilder file = StandardFile();
    switch (place) {
        case Place::kCondition:
            file.Record(kFieldTree, OwnedTree(1, Tree({NullNode(0, Code(elements))})));
            break;
        case Place::kConclusion:
            file.Record(kFieldTree,
                        OwnedTree(1, Tree({ConclusionNode(0, Code({}), Code(elements))})));
            break;
        case Place::kFilter:
        case Place::kVirtualField:
            file.Record(kLinkInformation, ExtendedLinkBody(LinkOf(place, elements)));
            break;
    }
    return file.End().Build();
}

LineList LinkLines(const LineList& rest) {
    return Join(
        {{"Link Information", "    Link Type:  dBase",
          "    Link Name:  :Orders:", "    Table Name: :ORDERS.DBF:", "    Index:     :NO:",
          "    Primary Table Name:  ::", "    Link Flags:  :0:", "        INEXACTFLAG = Off",
          "        LOCATEFLAG  = Off", "        LOCKFLAG    = Off", "        AUTOCOMMIT  = Off",
          "        AUTOINSERT  = Off", "        USELOCATES  = Off", "        RESTRICTED  = Off"},
         rest});
}

std::vector<PlaceCase> Places() {
    return {
        {"a node's condition",
         Place::kCondition,
         "FIELDTREE record",
         {"FIELDTREE record", "    FieldId:  1 :Name:", "    NodeDef:  0x3 -- Null node"}},
        {"a node's conclusion",
         Place::kConclusion,
         "FIELDTREE record",
         {"FIELDTREE record", "    FieldId:  1 :Name:", "    NodeDef:  0x2 -- Conclusion node",
          "        Condition:  ::"}},
        {"a filter", Place::kFilter, "Link Information",
         LinkLines({"    Number Of Filters:  1", "        Filter Name:  :Big:",
                    "          Filter Flags:  :0:", "            READFILTER  = Off",
                    "            WRITEFILTER = Off", "            AUTOFILTER  = Off",
                    "          u1NotNullCode:  :0:"})},
        {"a virtual field's expression", Place::kVirtualField, "Link Information",
         LinkLines({"    Number Of Filters:  0",
                    "    Have Active Filter:  :0:", "    Number Of Virtual  Database Fields:  1",
                    "        Virtual FieldName:  :Net:", "          Not Null Code:  :0:"})},
    };
}

using ExpressionLineWalkTest = AnalyserTest;

TEST_F(ExpressionLineWalkTest, DamageOnALineEndsTheRunBeforeItsOperandsArePlaced) {
    const std::vector<std::string> kOnlyTheFile = {"app.zrn"};
    for (const PlaceCase& place : Places()) {
        for (const DamagedLine& row : DamagedLines()) {
            SCOPED_TRACE(std::string(place.what) + ": " + row.what);
            ByteVector file = FileWith(place.place, Bytes(row.line).Append(row.damage));

            // A plain check writes only the progress indicator before the message.
            RunResult plain = RunFile(file);
            EXPECT_EQ(plain.status, 1);
            EXPECT_EQ(Lines(plain.output), (LineList{"Working../\\" + kInApp + kInvalid}));
            EXPECT_EQ(DirectoryEntries(), kOnlyTheFile);

            // With the text built, the record's lines stop where the text would be.
            RunResult dumped = RunFile(file, "-d");
            EXPECT_EQ(dumped.status, 1);
            EXPECT_EQ(ReportFrom(dumped.output, place.title), FailedWith(place.before, kInvalid));
            EXPECT_EQ(DirectoryEntries(), kOnlyTheFile);
        }
    }
}

// Without its damage each line ends otherwise: the damage alone decides.
TEST_F(ExpressionLineWalkTest, TheSameLinesWholeRepairOrRunTooLong) {
    for (const PlaceCase& place : Places()) {
        for (const DamagedLine& row : DamagedLines()) {
            SCOPED_TRACE(std::string(place.what) + ": " + row.what);
            std::filesystem::remove("fixed1.zrn");
            RunResult result = RunFile(FileWith(place.place, row.line));
            bool bRepair = row.undamaged == Undamaged::kRepair;
            EXPECT_EQ(result.status, bRepair ? 0 : 1);
            EXPECT_EQ(std::filesystem::exists("fixed1.zrn"), bRepair);
            LineList lines = Lines(result.output);
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(WithoutProgress(lines.back()),
                      bRepair ? "VEDAvad complete - No errors found" : kInApp + kTooLong);
        }
    }
}

// The walk ends at the line's CONTROL_END_OF_LINE: damage on a later line
// comes after the operands of the earlier ones, whose identifiers are
// checked first.
TEST_F(ExpressionLineWalkTest, DamageOnALaterLineWaitsForTheEarlierLines) {
    for (const PlaceCase& place : Places()) {
        SCOPED_TRACE(place.what);
        std::filesystem::remove("fixed1.zrn");
        ByteVector file = FileWith(
            place.place, Elements({Name(kNoSuchField), Op(Greater), Op(EndOfLine), Opcode(0)}));
        RunResult result = RunFile(file);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(Lines(result.output),
                  (LineList{"Working../\\Invalid FieldId -- 9", "Fixing Problems in file app.zrn ",
                            "", "Done! New fixed file name = fixed1.zrn", "", "Working.../",
                            "VEDAvad complete - No errors found"}));
        EXPECT_EQ(ReadFile("fixed1.zrn"), StandardFile().End().Build());
    }
}

}  // namespace
}  // namespace zrn
