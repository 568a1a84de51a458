// The three names records, their tables and the identifier checks.
#include <gtest/gtest.h>

#include "tests/support/run_harness.h"

namespace zrn {
namespace {

using NamesTest = AnalyserTest;

TEST_F(NamesTest, DumpsTheThreeNameTables) {
    ByteVector file =
        StandardFile({"Name", "", "A\rB"}, {"Main"},
                     {{"Arial", 10, 0}, {"Courier", 9, 7}, {"Symbol", 8, 0xF8}, {"Mono", 11, 5}})
            .End()
            .Build();
    RunResult result = RunFile(file, "-n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(Lines(result.output),
              (std::vector<std::string>{
                  // The spinner's "/" of the second record.
                  "Working../FORMNAMES record",
                  "        1 :Main:",
                  "FIELDNAMES record",
                  "        1 :Name:",
                  "        2 ::",
                  "        3 :AB:",
                  "FONTNAMES record",
                  "        1 :Arial: 10 point",
                  "        2 :Courier: 9 point FONT_UNDERLINE FONT_ITALIC FONT_BOLD",
                  "        3 :Symbol: 8 point",
                  "        4 :Mono: 11 point FONT_UNDERLINE FONT_BOLD",
                  "",
                  "VEDAvad complete - No errors found",
              }));
}

}  // namespace
}  // namespace zrn
