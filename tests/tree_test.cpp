// Whole decision-tree records through the analyser: the node lines, the
// object-code listing, the readable trees, the node statistics, the failures
// of the stored order, and the repair of records with invalid identifiers.
#include <gtest/gtest.h>

#include "tests/support/objcode_builder.h"
#include "tests/support/report_lines.h"
#include "tests/support/run_harness.h"
#include "vedavad/elements.h"
#include "vedavad/functions.h"
#include "vedavad/nodestack.h"
#include "vedavad/output.h"
#include "vedavad/scan.h"

namespace zrn {
namespace {

// Identifiers in the records count from 1, so field 1 is kFields[0]. The enum below has to follow
// the order of this list, and several expected lines spell out both the number and the name.
const std::vector<std::string> kFields = {"Total", "Status", "Price", "Qty", "Mode", "Owner's"};
enum : unsigned { kTotal = 1, kStatus, kPrice, kQty, kMode, kOwner };
const std::vector<std::string> kForms = {"Orders"};

// Fixture for records that hold a tree. The tests build the nodes in stored order, where a node
// comes after the child and the sibling it refers to: the analyser keeps finished nodes on a
// stack, and the flags of a new node say which of them it takes from there. A well-formed tree
// leaves exactly one node, the root, when the closing zero byte is reached.
class TreeTest : public AnalyserTest {
  protected:
    // A file with one record after the names.
    static ByteVector FileWith(unsigned type, const Bytes& body) {
        // The names records come first, since the identifiers in the tree are looked up in them;
        // the end record lets a sound file run to the completion line.
        return StandardFile(kFields, kForms).Record(type, body).End().Build();
    }

    // Wraps the nodes as the value tree of field 1, so the readable title is "Value Tree for Field
    // Total" whatever the tree holds.
    RunResult RunTree(const Bytes& tree, const std::string& options) {
        return RunFile(FileWith(kFieldTree, OwnedTree(kTotal, tree)), options);
    }

    // The listing lines of an expression: a tree of one null node whose
    // condition it is, run with option o.
    LineList ListingOf(const Bytes& elements) {
        // A null node has a condition but no conclusion, so the elements under test are the one
        // expression in the file and the listing holds no other lines.
        RunResult result = RunTree(Tree({NullNode(0, Code(elements))}), "-o");
        EXPECT_EQ(result.status, 0) << result.output;
        // Listing lines, and only they, start with twelve blanks.
        LineList listing;
        for (const std::string& line : Lines(result.output)) {
            if (line.rfind(std::string(12, ' '), 0) == 0) listing.push_back(line);
        }
        return listing;
    }
};

// Stored backwards from how it reads: the null node is pushed, the conclusion takes it as its
// sibling, and the branch takes the conclusion as its child. Printing starts at the branch, so
// 'Open comes before Otherwise. The postfix code Price, Qty, Multiply reads as Price*Qty, and a
// null node reads as ERR.
TEST_F(TreeTest, PrintsTheValueTreeOfAField) {
    Bytes tree = Tree({
        NullNode(0, Code({Otherwise()})),
        ConclusionNode(kHasSibling, Code({Text("Open")}),
                       Code({Name(kPrice), Name(kQty), Op(Multiply)})),
        BranchNode(kHasChild, Code({}), kStatus),
    });
    RunResult result = RunTree(tree, "-t");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReportFrom(result.output, "Value Tree for Field Total"),
              (LineList{
                  "Value Tree for Field Total",
                  "    Branch on Status",
                  "        If 'Open",
                  "            Then Price*Qty",
                  "        If Otherwise",
                  "            Then ERR",
                  "",
                  kCompletion,
              }));
}

// The condition of a node is printed by its parent's listing, as the "If" line, and the node
// itself below it: Event(4) on the inner branch gives "If Click" under "Branch on Event". The
// owner, 1, is a form here and not a field.
TEST_F(TreeTest, PrintsTheEventTreeOfAForm) {
    Bytes tree = Tree({
        ConclusionNode(0, Code({Logical(1)}), Code({Function(83, 0)})),
        BranchNode(kHasChild, Code({Event(4)}), kMode),
        EventNode(kHasChild, Code({})),
    });
    RunResult result = RunFile(FileWith(kFormTree, OwnedTree(1, tree)), "-t");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReportFrom(result.output, "Event Tree for Form Orders"),
              (LineList{
                  "Event Tree for Form Orders",
                  "    Branch on Event",
                  "        If Click",
                  "            Branch on Mode",
                  "                If Yes",
                  "                    Then @SAVE",
                  "",
                  kCompletion,
              }));
}

// A node at the top level has no "If" line even when its record holds a condition, as the
// Number("1") in the first two cases shows.
TEST_F(TreeTest, PrintsTopLevelNodesWithoutConditions) {
    struct Case {
        const char* description;
        Bytes tree;
        LineList printed;
    };
    // Siblings come out in the reverse of their stored order, since the later node refers to the
    // earlier one: ERR is stored first and printed last. In the final case the event node has no
    // child, so nothing follows its "Branch on Event" line, and its sibling "If No" is printed at
    // the same level.
    const std::vector<Case> cases = {
        {"a single conclusion",
         Tree({ConclusionNode(0, Code({Number("1")}), Code({Name(kPrice)}))}),
         {"    Price"}},
        {"a single null node", Tree({NullNode(0, Code({Number("1")}))}), {"    ERR"}},
        {"a root with siblings, in sibling order",
         Tree({NullNode(0, Code({})), ConclusionNode(kHasSibling, Code({}), Code({Number("2")})),
               ConclusionNode(kHasSibling, Code({}), Code({Number("1")}))}),
         {"    1", "    2", "    ERR"}},
        {"a Yes/No branch, an empty condition, a deeper branch",
         Tree({NullNode(0, Code({Logical(0)})), EventNode(kHasSibling, Code({})),
               BranchNode(kHasChild, Code({Logical(1)}), kOwner),
               BranchNode(kHasChild, Code({}), 0)}),
         {"    Branch on Yes/No", "        If Yes", "            Branch on Owner's",
          "                If ", "                    Branch on Event", "                If No",
          "                    Then ERR"}},
    };
    // The last node's lines are followed directly by the blank line and the completion, so an
    // extra or a missing line in the tree fails the comparison.
    for (const Case& c : cases) {
        RunResult result = RunTree(c.tree, "-t");
        EXPECT_EQ(result.status, 0) << c.description;
        EXPECT_EQ(ReportFrom(result.output, "Value Tree for Field Total"),
                  Completed(Join({{"Value Tree for Field Total"}, c.printed})))
            << c.description;
    }
}

// The five tree records share one node format and differ in what stands before the nodes: a field,
// a form, or nothing for the stack and item trees. The same nodes therefore go behind each header
// and have to give the same dump.
TEST_F(TreeTest, DumpsEveryNodeOfTheFiveRecords) {
    struct Case {
        unsigned type;
        Bytes header;
        LineList title;
        std::string treeTitle;
    };
    const std::vector<Case> cases = {
        {kFieldTree,
         Bytes().U2(kTotal),
         {"FIELDTREE record", "    FieldId:  1 :Total:"},
         "Value Tree for Field Total"},
        {kFieldEventTree,
         Bytes().U2(kOwner),
         {"FIELDEVENTTREE record", "    FieldId:  6 :Owner's:"},
         "Event Tree for Field Owner's"},
        {kStackTree, Bytes(), {"STACKTREE record"}, "Event Tree for Stack"},
        {kFormTree,
         Bytes().U2(1),
         {"FORMTREE record", "    FormId:  1 :Orders:"},
         "Event Tree for Form Orders"},
        {kItemTree, Bytes(), {"ITEMTREE record"}, "Event Tree for Item"},
    };
    // Y, X (has sibling), R (has child): R branches on Status to X and Y.
    Bytes tree = Tree({
        ConclusionNode(0, Code({Name(kQty)}), Code({Number("2")})),
        ConclusionNode(kHasSibling, Code({Name(kPrice)}), Code({Text("one")})),
        BranchNode(kHasChild | 0x30, Code({}), kStatus),
    });
    // The dump follows the stored order, Y before X, while the readable tree after it shows X
    // first. A NodeDef adds flags to the kind in its low four bits: 0x82 is a conclusion (2) with
    // a sibling (0x80). In 0x71 the child flag 0x40 and the kind 1 are joined by 0x30, which is
    // printed in the number and otherwise changes nothing.
    const LineList nodes = {
        "    NodeDef:  0x2 -- Conclusion node",
        "        Condition:  :Qty:",
        "        Conclusion: :2:",
        "    NodeDef:  0x82 -- Conclusion node, has sibling",
        "        Condition:  :Price:",
        "        Conclusion: :'one:",
        "    NodeDef:  0x71 -- Branch node, has child",
        "        Condition:  ::",
        "        FieldId:  2 :Status:",
        "    NodeDef:  0x0 -- End of tree",
    };
    for (const Case& c : cases) {
        // Append changes the object it is called on, so the header is copied first; the cases are
        // const.
        RunResult result = RunFile(FileWith(c.type, Bytes(c.header).Append(tree)), "-dt");
        EXPECT_EQ(result.status, 0) << c.title[0];
        EXPECT_EQ(
            ReportFrom(result.output, c.title[0]),
            Completed(Join({c.title,
                            nodes,
                            {c.treeTitle, "    Branch on Status", "        If Price",
                             "            Then 'one", "        If Qty", "            Then 2"}})));
    }
}

// Field 0 in a branch node is no invalid identifier but marks the Yes/No branch, and its line
// names no field. Under option d without t the record ends at "End of tree", with no readable tree
// behind it.
TEST_F(TreeTest, DumpsEveryNodeKindAndTheYesNoBranch) {
    Bytes tree = Tree({
        EventNode(0, Code({Event(0)})),
        NullNode(kHasSibling, Code({})),
        BranchNode(kHasChild, Code({}), 0),
    });
    RunResult result = RunTree(tree, "-d");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReportFrom(result.output, "FIELDTREE record"),
              (LineList{
                  "FIELDTREE record",
                  "    FieldId:  1 :Total:",
                  "    NodeDef:  0x4 -- Event node",
                  "        Condition:  :Open:",
                  "    NodeDef:  0x83 -- Null node, has sibling",
                  "        Condition:  ::",
                  "    NodeDef:  0x41 -- Branch node, has child",
                  "        Condition:  ::",
                  "        FieldId:  0 (Yes/No Branch Node)",
                  "    NodeDef:  0x0 -- End of tree",
                  "",
                  kCompletion,
              }));
}

// The listing shows the elements one by one in stored order, which is postfix: operands stand
// before their operator, and nothing is rearranged as it is in the readable text. Some cases leave
// several values behind, and the run still has to end with status 0.
TEST_F(TreeTest, ListsEveryElement) {
    struct Case {
        Bytes elements;
        LineList listing;
    };
    // The cases include values at and just past the known ranges: errors 1 and 8 have names but 0
    // and 9 do not, and event 90 is Ctrl+Z while 91 is unrecognized. Any parentheses after a
    // function's name depend on its argument count, not on its identifier. Skips are signed 16-bit
    // numbers: 0xFFFE is 65534 - 65536 = -2, and 0x8000 is -32768.
    const std::vector<Case> cases = {
        {Bytes(), {}},
        {Elements({Number("1"), Op(Negation), Op(Percent), Number("2"), Op(Power), Number("3"),
                   Op(Multiply), Number("4"), Op(Divide), Number("5"), Op(Add), Number("6"),
                   Op(Subtract), Number("7"), Op(Concatenate), Op(Positive), Op(ControlEqual),
                   Op(Parens), Op(EndOfLine)}),
         {"            NUMBER 1", "            OP_NEGATION", "            %",
          "            NUMBER 2", "            ^", "            NUMBER 3", "            *",
          "            NUMBER 4", "            /", "            NUMBER 5", "            +",
          "            NUMBER 6", "            -", "            NUMBER 7", "            &",
          "            OP_POSITIVE", "            CONTROL_EQUAL", "            CONTROL_PARENS",
          "            CONTROL_END_OF_LINE"}},
        {Elements({Number("1"), Number("2"), Op(Equal), Number("3"), Op(Less), Number("4"),
                   Op(Greater), Number("5"), Op(LessEqual), Number("6"), Op(GreaterEqual),
                   Number("7"), Op(NotEqual)}),
         {"            NUMBER 1", "            NUMBER 2", "            =", "            NUMBER 3",
          "            <", "            NUMBER 4", "            >", "            NUMBER 5",
          "            <=", "            NUMBER 6", "            >=", "            NUMBER 7",
          "            <>"}},
        {Elements({Number("1"), Number("2"), Number("3"), Function(16, 3)}),
         {"            NUMBER 1", "            NUMBER 2", "            NUMBER 3",
          "            FUNCTION @SUM(), argument count = 3"}},
        {Elements({Function(8, 0), Number("1"), Number("2"), Function(20, 2), Function(200, 0)}),
         {"            FUNCTION @NOW, argument count = 0", "            NUMBER 1",
          "            NUMBER 2", "            FUNCTION @FUNCTION20(), argument count = 2",
          "            FUNCTION @FUNCTION200, argument count = 0"}},
        {Elements({Number("12.5"), Addin("MYFN", 1), Addin("MYFN", 0)}),
         {"            NUMBER 12.5", "            ADDIN MYFN(), argument count = 1:",
          "            ADDIN MYFN, argument count = 0:"}},
        {Elements({Text("abc"), Text(""), Name(kOwner), Reference(kQty)}),
         {"            TEXT :abc:", "            TEXT ::", "            NAME :Owner's:",
          "            REFERENCE :Qty:"}},
        {Elements({Logical(2), Logical(0), Error(1), Error(8), Error(0), Error(9)}),
         {"            LOGICAL Yes", "            LOGICAL No",
          "            ERROR #DIV/0! -- obsolete", "            ERROR ERR -- obsolete",
          "            ERROR <Unrecognized error> -- obsolete",
          "            ERROR <Unrecognized error> -- obsolete"}},
        {Elements({Otherwise(), Event(5), Event(90), Event(91)}),
         {"            OTHERWISE", "            EVENT Change", "            EVENT Ctrl+Z",
          "            EVENT <Unrecognized event>"}},
        {Elements({Number("1"), IfnSkip(0xFFFE), Skip(7), Skip(0x8000)}),
         {"            NUMBER 1", "            IFN_SKIP -2", "            SKIP 7",
          "            SKIP -32768"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ListingOf(c.elements), c.listing);
    }
}

// Option a lists the object code as o does, whereas d and t together do not. The twelve blanks in
// the searches are the listing's indentation, which keeps names in the dump or the readable tree
// from matching.
TEST_F(TreeTest, ListsOnlyUnderOptionsOAndA) {
    Bytes tree = Tree({ConclusionNode(0, Code({Name(kPrice)}), Code({Text("x")}))});
    RunResult listed = RunTree(tree, "-a");
    EXPECT_NE(listed.output.find("            NAME :Price:\n"), std::string::npos);
    EXPECT_NE(listed.output.find("            TEXT :x:\n"), std::string::npos);
    RunResult dumped = RunTree(tree, "-dt");
    EXPECT_EQ(dumped.output.find("            NAME"), std::string::npos);
    EXPECT_EQ(dumped.output.find("            TEXT"), std::string::npos);
}

// Each case lists the lines printed before the stop, with the bare error message as its last
// entry. A tree must end with one node on the stack, so none and two are both unbalanced; a flag
// that asks for a node the stack does not hold is a corrupted arrangement, reported as soon as
// that node has been dumped.
TEST_F(TreeTest, StopsOnABrokenNodeOrder) {
    struct Case {
        const char* description;
        Bytes tree;
        LineList lines;
    };
    // A bad kind is reported with the whole byte, flags included: 0x40 appears as 64 and is not
    // taken for the end of the tree, although its low bits are 0. Where the code is too long, the
    // "Condition" line is missing because the read fails before it is printed.
    const std::vector<Case> cases = {
        {"an empty tree", Tree({}), {"    NodeDef:  0x0 -- End of tree", "Tree is unbalanced"}},
        {"two roots",
         Tree({NullNode(0, Code({})), NullNode(0, Code({}))}),
         {"    NodeDef:  0x3 -- Null node",
          "        Condition:  ::", "    NodeDef:  0x3 -- Null node",
          "        Condition:  ::", "    NodeDef:  0x0 -- End of tree", "Tree is unbalanced"}},
        {"a child that is not there",
         Tree({BranchNode(kHasChild, Code({}), kStatus)}),
         {"    NodeDef:  0x41 -- Branch node, has child", "        Condition:  ::",
          "        FieldId:  2 :Status:", "Corrupted tree node arrangement"}},
        {"a sibling and a child where only one is",
         Tree({NullNode(0, Code({})), NullNode(kHasSibling | kHasChild, Code({}))}),
         {"    NodeDef:  0x3 -- Null node",
          "        Condition:  ::", "    NodeDef:  0xc3 -- Null node, has child, has sibling",
          "        Condition:  ::", "Corrupted tree node arrangement"}},
        {"kind 5", Bytes().U1(0x05), {"Bad NodeDef -- 5"}},
        {"kind 0 with a flag", Bytes().U1(0x40), {"Bad NodeDef -- 64"}},
        {"kind 15", Bytes().U1(0xFF), {"Bad NodeDef -- 255"}},
        {"a tree cut short",
         Bytes().U1(0x03).U2(0),
         {"    NodeDef:  0x3 -- Null node", "        Condition:  ::", "Premature end of file"}},
        {"object code too long to read",
         Bytes().U1(0x03).U2(32768),
         {"    NodeDef:  0x3 -- Null node", "Read count too big"}},
    };
    // These files have no end record. In the case that is cut short its bytes would follow the
    // tree and be there to read as another node, so the end of the file would not be met at that
    // point.
    for (const Case& c : cases) {
        // Option t keeps the nodes: those on the stack are released when the
        // run stops.
        RunResult result = RunFile(
            StandardFile(kFields, kForms).Record(kFieldTree, OwnedTree(kTotal, c.tree)).Build(),
            "-dt");
        EXPECT_EQ(result.status, 1) << c.description;
        // Splits off the message, which FailedWith puts back with the prefix that names the file.
        LineList printed(c.lines.begin(), c.lines.end() - 1);
        EXPECT_EQ(ReportFrom(result.output, "FIELDTREE record"),
                  FailedWith(Join({{"FIELDTREE record", "    FieldId:  1 :Total:"}, printed}),
                             c.lines.back()))
            << c.description;
    }
}

// Leaves, then nodes that each take two of them: the stack holds iLeaves
// nodes at its deepest.
Bytes StackOfDepth(unsigned iLeaves) {
    // With n leaves the first loop pushes n nodes, and each of the n - 1 nodes after them takes
    // two and leaves one, so one root remains. The tree has 2n - 1 nodes in all: 1999 for a depth
    // of 1000.
    Bytes nodes;
    for (unsigned i = 0; i < iLeaves; ++i) nodes.Append(NullNode(0, Code({})));
    for (unsigned i = 1; i < iLeaves; ++i) {
        nodes.Append(NullNode(kHasChild | kHasSibling, Code({})));
    }
    // The zero byte is the NodeDef that ends the tree.
    return nodes.U1(0);
}

// Tests both sides of the limit: 1000 leaves fit, and the 1001st overflows before any joining node
// could make room. Both options run because t keeps the nodes for printing and s alone does not,
// and the limit must be the same either way.
TEST_F(TreeTest, HoldsAtMost1000NodesOnTheStack) {
    for (const std::string options : {"-s", "-st"}) {
        RunResult full = RunTree(StackOfDepth(1000), options);
        EXPECT_EQ(full.status, 0) << options;
        EXPECT_NE(full.output.find("    Number of tree nodes:  1999\n"
                                   "    Node stack usage:  1000 out of 1000\n"),
                  std::string::npos)
            << options;
        RunResult over = RunTree(StackOfDepth(1001), options);
        EXPECT_EQ(over.status, 1) << options;
        EXPECT_TRUE(over.output.ends_with("Error in app.zrn:  Internal node stack overflow\n"))
            << options;
    }
}

// The node count adds up over the records of a pass, while the stack usage is the maximum: depths
// 3 and 2 give 5 + 3 = 8 nodes but a usage of 3. A file without trees still reports a usage of 1,
// the same as a tree of a single node.
TEST_F(TreeTest, CountsNodesAndTheDeepestStackOfThePass) {
    RunResult none = RunFile(StandardFile(kFields, kForms).End().Build(), "-s");
    EXPECT_NE(none.output.find("    Number of tree nodes:  0\n"
                               "    Node stack usage:  1 out of 1000\n"),
              std::string::npos);
    ByteVector file = StandardFile(kFields, kForms)
                          .Record(kFieldTree, OwnedTree(kTotal, StackOfDepth(3)))
                          .Record(kStackTree, StackOfDepth(2))
                          .End()
                          .Build();
    for (const std::string options : {"-s", "-st"}) {
        RunResult two = RunFile(file, options);
        EXPECT_NE(two.output.find("    Number of tree nodes:  8\n"
                                  "    Node stack usage:  3 out of 1000\n"),
                  std::string::npos)
            << two.output;
    }
}

// The scan once more on the file of the run before, with the state that run
// left (options, file name) and whatever the caller preset; its report.
std::string ScanAgain() {
    // The output goes to a local string, so it has to be pointed back at descriptor 1 before this
    // function returns; otherwise later output would be written to a string that is gone. The
    // flush comes before that switch, so that it applies to the string.
    std::string output;
    OutputToString(&output);
    // A fatal error leaves the scan as an exception. Catching it here lets the steps below still
    // run, and the added marker makes a stopped scan visible in the returned report.
    try {
        ScanApplication();
    } catch (const ExitProgram&) {
        output += "(stopped)\n";
    }
    CloseReadFile();
    FlushOutput();
    OutputToDescriptor(1);
    return output;
}

// The counters of a pass are wider than any file could fill: preset just
// below a 32-bit boundary, the file's own node and function use carry them
// across it, and the statistics and the usage report print every digit.
TEST_F(TreeTest, CountersOfThePassCarryPast32Bits) {
    // One node in a kept tree, whose conclusion uses an obsolete function.
    ByteVector file = FileWith(
        kFieldTree,
        OwnedTree(kTotal,
                  Tree({ConclusionNode(0, Code({}), Code({Number("1"), Function(20, 1)}))})));
    struct Case {
        long long iPreset;
        std::string sCount;       // the preset plus the file's one use
        std::string sStackUsage;  // the preset plus one
    };
    // The presets sit at the limits of narrower types: the single use reaches the largest signed
    // 32-bit value, then goes one past it, then one past the largest unsigned one. The last
    // result, 2^53 + 1, is a number that a double cannot hold exactly.
    const std::vector<Case> cases = {
        {2147483646LL, "2147483647", "2147483647"},
        {2147483647LL, "2147483648", "2147483648"},
        {4294967295LL, "4294967296", "4294967296"},
        {9007199254740992LL, "9007199254740993", "9007199254740993"},
    };
    for (const Case& c : cases) {
        // A whole run first: every module's state as a fresh process has it.
        ASSERT_EQ(RunFile(file, "-st").status, 0);
        // The presets go in after the full run, because a run starts its counters from zero and
        // would wipe them. The index 20 has to match the function used in the tree above.
        lNodeTotalF = c.iPreset;
        uMaxStackUsageF = static_cast<std::uint64_t>(c.iPreset);
        iUsageCountF[20] = c.iPreset;
        LineList lines = Lines(ScanAgain());
        // The tree's title shares its line with progress characters, which would keep it from
        // matching as a whole line.
        for (std::string& line : lines) line = WithoutProgress(line);
        for (const std::string& line : LineList{
                 "Value Tree for Field Total",
                 "    @FUNCTION20(1)",
                 "Warning:  Unrecognized function @FUNCTION20() used " + c.sCount + " times",
                 "    Number of tree nodes:  " + c.sCount,
                 "    Node stack usage:  " + c.sStackUsage + " out of 1000",
             }) {
            EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
        }
    }
    // The next run starts from zero again.
    RunResult fresh = RunFile(file, "-s");
    // A count of one also has its own wording, "1 time" and not "1 times".
    EXPECT_EQ(CountLines(fresh.output, "    Number of tree nodes:  1"), 1);
    EXPECT_EQ(CountLines(fresh.output, "Warning:  Unrecognized function @FUNCTION20() used 1 time"),
              1);
}

// A kept tree's texts are rebuilt from its object code when it is printed:
// the same texts, and each function use still counted once, by the read.
TEST_F(TreeTest, PrintedTextsCountTheirFunctionUsesOnce) {
    // Under a branch on Status: a conclusion whose condition and conclusion
    // each use @FUNCTION22 once, and whose texts name a field.
    Bytes tree = Tree({
        ConclusionNode(0, Code({Name(kQty), Number("1"), Function(22, 2)}),
                       Code({Name(kPrice), Function(22, 1)})),
        BranchNode(kHasChild, Code({}), kStatus),
    });
    const LineList printed = {
        "Value Tree for Field Total",
        "    Branch on Status",
        "        If @FUNCTION22(Qty,1)",
        "            Then @FUNCTION22(Price)",
    };
    // The sets differ in whether the tree is kept, listed or dumped, and the count must not depend
    // on that. One use in the condition and one in the conclusion make 2; a rebuild that counted
    // again would report more.
    for (const std::string options : {"-s", "-st", "-at", "-dst", "-ost"}) {
        RunResult result = RunTree(tree, options);
        EXPECT_EQ(result.status, 0) << options;
        EXPECT_EQ(
            CountLines(result.output, "Warning:  Unrecognized function @FUNCTION22() used 2 times"),
            1)
            << options;
        // Without a or t no readable tree is printed, which here leaves out "-s"; for that one the
        // warning is the whole check.
        if (options.find_first_of("at") == std::string::npos) continue;
        LineList lines = ReportFrom(result.output, printed[0]);
        // Cuts off the completion and statistics, which vary with the options. The minimum keeps a
        // report that is too short as it is, instead of padding it with empty lines.
        lines.resize(std::min(lines.size(), printed.size()));
        EXPECT_EQ(lines, printed) << options;
    }
}

// A long sibling chain is printed and released without running out of call
// stack; so is a deep chain of children.
TEST_F(TreeTest, KeepsLongAndDeepTrees) {
    // Each new node takes the one before it as its sibling, so the node stack never holds more
    // than one and its limit of 1000 is not reached. What is long is the chain of links: walking
    // it with one call per sibling would need 100001 nested calls.
    Bytes chain;
    chain.Append(NullNode(0, Code({})));
    for (int i = 0; i < 100000; ++i) chain.Append(NullNode(kHasSibling, Code({})));
    RunResult result = RunTree(chain.U1(0), "-st");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.output.find("    Number of tree nodes:  100001\n"), std::string::npos);

    Bytes deep;
    deep.Append(NullNode(0, Code({Number("0")})));
    // Here each node takes the one before it as its child, so the node stored last is the root and
    // the leaf with condition 0 lies deepest.
    for (int i = 1; i <= 1000; ++i) deep.Append(NullNode(kHasChild, Code({Number("1")})));
    result = RunTree(deep.U1(0), "-t");
    EXPECT_EQ(result.status, 0);
    LineList lines = ReportFrom(result.output, "Value Tree for Field Total");
    // The title, one line for the root, two for each of the 1000 nodes below it, and the blank and
    // completion lines make 2004. This is an assertion that ends the test, because the indexing
    // below would otherwise run past a shorter list.
    ASSERT_EQ(lines.size(), 1 + 1 + 2 * 1000 + 2U);
    EXPECT_EQ(lines[1], "    ERR");
    // A node k steps below the root has its "If" at index and level 2k and its "Then" at 2k + 1,
    // with four blanks a level; for k = 1 that is eight blanks here and twelve on the next line.
    EXPECT_EQ(lines[2], "        If 1");
    EXPECT_EQ(lines[3], "            Then ERR");
    // The leaf, 1000 steps down: its "If" line at level 2 * 1000.
    EXPECT_EQ(lines[2000], std::string(4 * 2000, ' ') + "If 0");
    EXPECT_EQ(lines[2001], std::string(4 * 2001, ' ') + "Then ERR");
}

// Skipping the printing must not skip the checks, nor may a result from the first record be reused
// for the second. The stored bytes are equal, but the text and its validity depend on the names
// record read last.
TEST_F(TreeTest, ChecksUnprintedExpressionsAgainstTheFieldNamesInForce) {
    // The same expression twice: its field's name is short at first, then a
    // second names record makes its text too long, then one makes it valid
    // no more. Printed or not, every check sees the table in force.
    Bytes tree = OwnedTree(kTotal, Tree({NullNode(0, Code({Name(1), Name(1), Op(Add)}))}));
    std::vector<std::string> longNames = kFields;
    // The expression adds the field to itself, so its text becomes 2048 + 1 + 2048 = 4097
    // characters. The first record, read under the short name, is just "Total+Total".
    longNames[0] = std::string(2048, 'A');
    ByteVector tooLong = StandardFile(kFields, kForms)
                             .Record(kFieldTree, tree)
                             .FieldNames(longNames)
                             .Record(kFieldTree, tree)
                             .End()
                             .Build();
    // The empty names record makes identifier 1 invalid. The password code is not affected by it,
    // since Build works from the first FIELDNAMES record.
    ByteVector gone = StandardFile(kFields, kForms)
                          .Record(kFieldTree, tree)
                          .FieldNames({})
                          .Record(kFieldTree, tree)
                          .End()
                          .Build();
    // With no option at all nothing asks for the expression's text, so this run shows that the
    // check is made regardless.
    for (const std::string options : {"", "-t"}) {
        RunResult result = RunFile(tooLong, options);
        EXPECT_EQ(result.status, 1) << options;
        EXPECT_TRUE(result.output.ends_with("Error in app.zrn:  Expression is too long\n"))
            << options << result.output;
        result = RunFile(gone, options);
        // An invalid identifier leads to a repair and a status of 0, unlike the length error
        // above, which stops the run with 1.
        EXPECT_EQ(result.status, 0) << options;
        EXPECT_NE(result.output.find("Invalid FieldId -- 1"), std::string::npos) << options;
    }
}

// A record with an invalid identifier does not fail the run: the message is printed, a new file is
// written without that record, and the scan starts over on the new file. Identifiers are invalid
// outside the tables above, so 7 fails for six fields and 2 for one form; 0 fails as well, except
// as the field of a branch node.
TEST_F(TreeTest, RepairsRecordsWithInvalidIdentifiers) {
    struct Case {
        const char* description;
        unsigned type;
        Bytes body;
        std::string message;
    };
    // This tree is sound by itself, so in the cases that use it the owner's identifier is the one
    // thing wrong.
    Bytes goodTree = Tree({NullNode(0, Code({}))});
    const std::vector<Case> cases = {
        {"the field of a value tree", kFieldTree, OwnedTree(7, goodTree), "Invalid FieldId -- 7"},
        {"the field of an event tree", kFieldEventTree, OwnedTree(0, goodTree),
         "Invalid FieldId -- 0"},
        {"the form of a form tree", kFormTree, OwnedTree(2, goodTree), "Invalid Form Id -- 2"},
        {"the field of a branch node", kStackTree,
         Tree({NullNode(0, Code({})), BranchNode(kHasChild, Code({}), 9)}), "Invalid FieldId -- 9"},
        {"a field in a conclusion", kItemTree,
         Tree({ConclusionNode(0, Code({}), Code({Name(kPrice), Name(0), Op(Add)}))}),
         "Invalid FieldId -- 0"},
        {"a function in a condition", kStackTree,
         Tree({NullNode(0, Code({Number("1"), Function(0, 1)}))}), "Invalid Function Id -- 0"},
        {"a function operand", kStackTree, Tree({NullNode(0, Code({Function(0, 0)}))}),
         "Invalid Function Id -- 0"},
        // The field is checked when its text is written, before the walk
        // reaches the bad opcode on the next line, behind the operator that
        // takes it.
        {"a field before bad object code on the next line", kStackTree,
         Tree({NullNode(0, Code({Name(0), Op(Add), Op(EndOfLine), Opcode(30)}))}),
         "Invalid FieldId -- 0"},
    };
    // The good tree before the bad record is read in both passes; the counts
    // of the last pass alone are reported.
    Bytes usesObsolete =
        OwnedTree(kTotal, Tree({NullNode(0, Code({Number("1"), Function(22, 1)}))}));
    for (const Case& c : cases) {
        ByteVector file = StandardFile(kFields, kForms)
                              .Record(kFieldTree, usesObsolete)
                              .Record(c.type, c.body)
                              .End()
                              .Build();
        RunResult result = RunFile(file, "-st");
        EXPECT_EQ(result.status, 0) << c.description;
        LineList lines = Lines(result.output);
        // The same report is expected for each case apart from the message. Neither pass prints
        // the bad record's tree, and the statistics name the new file. The totals are those of one
        // tree, 1 node and 1 use; counts carried over from the first pass would give 2 uses.
        LineList expected = {
            "Working../\\Value Tree for Field Total",
            "    ERR",
            c.message,
            "Fixing Problems in file app.zrn ",
            "",
            "Done! New fixed file name = fixed1.zrn",
            "",
            "Working.../\\Value Tree for Field Total",
            "    ERR",
            "",
            kCompletion,
            "Warning:  Unrecognized function @FUNCTION22() used 1 time",
            "Statistics for fixed1.zrn:",
            "    Number of forms:  1",
            "    Number of fields:  6",
            "    Number of fonts:  1",
            "    Number of tree nodes:  1",
            "    Node stack usage:  1 out of 1000",
        };
        // The comparison ends with the stack usage; whatever statistics follow it are cut off.
        lines.resize(std::min(lines.size(), expected.size()));
        EXPECT_EQ(lines, expected) << c.description;
    }
}

}  // namespace
}  // namespace zrn
