// The example application's forms: every drawn-item kind, the palette, the
// remote flag and a form table are read, and every item property occurs.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "tests/support/report_lines.h"
#include "tests/support/run_harness.h"

namespace zrn {
namespace {

using FormsExampleTest = AnalyserTest;

TEST_F(FormsExampleTest, ShowsEveryFormRecordKindAndEveryProperty) {
    RunResult result = RunFile(ReadFile(VEDAVAD_EXAMPLE), "-dl");
    EXPECT_EQ(result.status, 0);
    for (const char* title :
         {"IGNORE_REMOTE record", "COLORPALETTE record", "FORMSIZE record", "FORMFIELD record",
          "FORMTEXT record", "FORMPICTURE record", "FORMPATTERN record", "FORMOVAL record",
          "FORMLINE record", "FORMTABLE record"}) {
        EXPECT_GE(CountTitles(result.output, title), 1) << title;
    }
    std::set<int> codes;
    const std::regex propertyLine("    Property:  ([0-9]+) -- [A-Z_]+");
    for (const std::string& line : Lines(result.output)) {
        std::smatch match;
        if (std::regex_match(line, match, propertyLine)) codes.insert(std::stoi(match[1]));
    }
    std::set<int> allCodes;
    for (int code = 1; code <= 28; ++code) allCodes.insert(code);
    EXPECT_EQ(codes, allCodes);
    for (const char* line :
         {"    PictureFormat:  MS Windows BitMap", "    PictureFormat:  MS Windows Metafile",
          "    PictureFormat:  Windows OLE Object", "    NumOfCols:  2"}) {
        EXPECT_EQ(CountLines(result.output, line), 1) << line;
    }
}

}  // namespace
}  // namespace zrn
