// The bundled example application carries every field-data and link record,
// and its links-only report is its extended link records.
#include <gtest/gtest.h>

#include "tests/support/run_harness.h"

namespace zrn {
namespace {

// Number of report lines that are the title, once the progress text in front
// of it ("Working.." and the progress characters) is taken off.
long TitleCount(const std::string& output, const std::string& title) {
    long count = 0;
    for (std::string line : Lines(output)) {
        if (line.starts_with("Working..")) line.erase(0, 9);
        line.erase(0, line.find_first_not_of("/\\"));
        if (line == title) ++count;
    }
    return count;
}

using LinkExampleTest = AnalyserTest;

TEST_F(LinkExampleTest, HoldsEveryFieldDataAndLinkRecord) {
    RunResult result = Run({"-ad", VEDAVAD_EXAMPLE});
    ASSERT_EQ(result.status, 0) << result.output;
    const std::pair<const char*, long> titles[] = {
        {"FIELDVALUE record", 6},   {"COLUMNVALUE record", 2},
        {"FIELDHELP record", 1},    {"FIELDEXPECT record", 2},
        {"DBASE_LINK record", 1},   {"TBRX_LINK record", 1},
        {"BTRIEVE_LINK record", 1}, {"DBASE_LINK record (obsolete)", 1},
        {"DDE_LINK record", 2},     {"ASCII_LINK record", 1},
        {"ASCII_LINK20 record", 1}, {"ASCII_LINK record (obsolete)", 1},
        {"Link Information", 3},
    };
    for (const auto& [title, count] : titles) {
        EXPECT_EQ(TitleCount(result.output, title), count) << title;
    }
    for (const char* type : {"Number", "Text", "Logical", "Error", "Otherwise", "Event"}) {
        EXPECT_NE(result.output.find(std::string(" -- ") + type + "\n"), std::string::npos) << type;
    }
    for (const char* type : {"dBase", "Tabrix", "Btrieve"}) {
        EXPECT_NE(result.output.find(std::string("    Link Type:  ") + type + "\n"),
                  std::string::npos)
            << type;
    }
}

TEST_F(LinkExampleTest, LinksOnlyReportIsTheExtendedLinks) {
    RunResult result = Run({"-k", VEDAVAD_EXAMPLE});
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(TitleCount(result.output, "Link Information"), 3);
    for (const char* title : {"FIELDNAMES record", "FIELDVALUE record", "DBASE_LINK record"}) {
        EXPECT_EQ(result.output.find(title), std::string::npos) << title;
    }
    EXPECT_EQ(result.output.find("    Version:  "), std::string::npos);
    EXPECT_NE(result.output.find("          Filter:  :Quantity>10:\n            NAME :Quantity:\n"),
              std::string::npos)
        << result.output;
}

}  // namespace
}  // namespace zrn
