// The example application's forms: every drawn-item kind, the palette, the
// remote flag and a form table are read, and every item property occurs.
#include <gtest/gtest.h>

#include <set>

#include "tests/support/report_lines.h"
#include "tests/support/run_harness.h"

namespace zrn {
namespace {

using FormsExampleTest = AnalyserTest;

// Runs the analyser once over the example file and reads everything from that one dump: the record
// titles, the distinct property codes and a few exact lines.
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
    const std::string prefix = "    Property:  ";
    for (const std::string& line : Lines(result.output)) {
        // stoi stops at the first character that is not part of the number, so "    Property:  6
        // -- EOP" yields 6. The set folds repeated codes into one.
        if (line.rfind(prefix, 0) == 0) codes.insert(std::stoi(line.substr(prefix.size())));
    }
    std::set<int> allCodes;
    for (int code = 1; code <= 28; ++code) allCodes.insert(code);
    // Comparing whole sets fails both when a code from 1 to 28 never occurs and when a code
    // outside that range is printed.
    EXPECT_EQ(codes, allCodes);
    for (const char* line :
         {"    PictureFormat:  MS Windows BitMap", "    PictureFormat:  MS Windows Metafile",
          "    PictureFormat:  Windows OLE Object", "    NumOfCols:  3"}) {
        EXPECT_EQ(CountLines(result.output, line), 1) << line;
    }
}

}  // namespace
}  // namespace zrn
