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

TEST_F(NamesTest, EmptyAndFullTables) {
    std::vector<std::string> many(65535);
    for (std::size_t i = 0; i < many.size(); ++i) many[i] = std::to_string(i + 1);
    ByteVector file = StandardFile(many, {}, {}).End().Build();
    RunResult result = RunFile(file, "-ns");
    EXPECT_EQ(result.status, 0);
    std::vector<std::string> lines = Lines(result.output);
    // FORMNAMES and FONTNAMES hold only their titles; the fields run to 65535.
    EXPECT_EQ(lines[0], "Working../FORMNAMES record");
    EXPECT_EQ(lines[1], "FIELDNAMES record");
    EXPECT_EQ(lines[2], "        1 :1:");
    EXPECT_EQ(lines[65536], "        65535 :65535:");
    EXPECT_EQ(lines[65537], "FONTNAMES record");
    EXPECT_NE(result.output.find("    Number of fields:  65535\n"), std::string::npos);
    EXPECT_NE(result.output.find("    Number of forms:  0\n"), std::string::npos);
}

TEST_F(NamesTest, CountsAndLengthsOfTheNameRecords) {
    ByteVector file = StandardFile({"Name"}, {"Main", "Other"}, {}).End().Build();
    RunResult result = RunFile(file, "-dl");
    EXPECT_EQ(result.status, 0);
    std::vector<std::string> lines = Lines(result.output);
    std::vector<std::string> expected = {
        "/FORMNAMES record", "    RecordLength:  15", "    NumberOfForms:  2",
        "FIELDNAMES record", "    RecordLength:  8",  "    NumberOfFields:  1",
        "FONTNAMES record",  "    RecordLength:  2",  "    NumberOfFonts:  0",
    };
    ASSERT_GE(lines.size(), 13U);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.begin() + 13), expected);
}

}  // namespace
}  // namespace zrn
