// The example application's decision trees: all five tree records are read
// and printed, and their expressions show every kind of element they use.
#include <gtest/gtest.h>

#include "tests/support/report_lines.h"
#include "tests/support/run_harness.h"

namespace zrn {
namespace {

using TreesExampleTest = AnalyserTest;

TEST_F(TreesExampleTest, ShowsEveryTreeRecordAndItsExpressions) {
    RunResult result = RunFile(ReadFile(VEDAVAD_EXAMPLE), "-dot");
    EXPECT_EQ(result.status, 0);
    for (const char* title : {"FIELDTREE record", "FIELDEVENTTREE record", "STACKTREE record",
                              "FORMTREE record", "ITEMTREE record"}) {
        EXPECT_EQ(CountTitles(result.output, title), 1) << title;
    }
    for (const char* line : {
             "Value Tree for Field Total",
             "Event Tree for Field Paid",
             "Event Tree for Stack",
             "Event Tree for Form Order",
             "Event Tree for Item",
             "            Then (Quantity*Unit Price)*0.9",
             "            Branch on Yes/No",
             "        FieldId:  0 (Yes/No Branch Node)",
             "            ADDIN LOGPAYMENT(), argument count = 1:",
             "            Then @IF(Quantity>5,\"big\",\"small\")&@FORMSELECT(\"Customer\")",
             "Warning:  Unrecognized function @FUNCTION20() used 1 time",
         }) {
        EXPECT_EQ(CountLines(result.output, line), 1) << line;
    }
    // The middle line of the item's conclusion, in its dump and in its tree;
    // the last line names a field that needs apostrophes.
    EXPECT_EQ(CountLines(result.output, "@ASSIGN(Ship Date,@TODAY+7)"), 2);
    EXPECT_EQ(CountLines(result.output, "@ASSIGN('Owner''s Note',Customer Name):"), 1);
    // A text alone on its line keeps its leading apostrophe only.
    EXPECT_EQ(CountLines(result.output, "        Conclusion: :'Payment received"), 1);
}

}  // namespace
}  // namespace zrn
