// The form table record: its layout lines, the paste words, the columns
// with their own property lists, and the repair of a table whose column
// field or font is invalid.
#include <gtest/gtest.h>

#include "tests/support/form_builder.h"
#include "tests/support/report_lines.h"
#include "tests/support/run_harness.h"

namespace zrn {
namespace {

// Each test builds the body of one table record, appends it to a small standard file, runs the
// analyser on that file and compares report lines with literal text. The fixture's Dump does the
// run and leaves the exit status and full output in status_ and output_, so these mean something
// only after it. The repair test also compares the copy written to disk. Field identifiers count
// from 1 in this list: 1 is Item, 3 is Count, and 0 and 4 are invalid.
const std::vector<std::string> kFields = {"Item", "Price", "Count"};
// With a single font, 1 is the only valid font identifier; the repair cases use 2 and 7 as invalid
// ones.
const std::vector<Font> kFonts = {{"Arial", 10, 0}};

// The numbers all differ, so two swapped fields would show in the report. HeadLines repeats them
// as literals, so a change here needs the same change there.
const FormTableLayout kLayout = {
    .name = "Lines",
    .rect = {5, 6, 400, 200},
    .tabLblDepth = 12,
    .colLblDepth = 14,
    .cellDepth = 16,
    .rows = 500,
    .pasteFlg = 0,
    .scrollBar = 1,
};

// The lines from the title to the scroll bar for kLayout and a count.
LineList HeadLines(std::size_t bodySize, unsigned columns, const std::string& pasteLine) {
    // The paste line is element 12 of these fourteen, counted from 0; PasteFlagWords relies on
    // that position.
    return {"FORMTABLE record",
            "    RecordLength:  " + std::to_string(bodySize),
            "    TableName:  :Lines:",
            "    x Loc:  5",
            "    y Loc:  6",
            "    x Size:  400",
            "    y Size:  200",
            "    TabLblDepth:  12",
            "    ColLblDepth:  14",
            "    CellDepth:  16",
            "    NumOfRows:  500",
            "    NumOfCols:  " + std::to_string(columns),
            pasteLine,
            "    ScrollBar:  1"};
}

class FormTableTest : public AnalyserTest {
  protected:
    // Each call returns a new builder, so records added in one case don't carry over into the
    // next.
    ZrnBuilder Start() { return StandardFile(kFields, {"Main"}, kFonts); }

    // The builder is taken by value, so End() here closes only the copy and the caller's builder
    // stays open.
    LineList Dump(ZrnBuilder file) {
        RunResult result = RunFile(file.End().Build(), "-dl");
        status_ = result.status;
        output_ = result.output;
        return ReportFrom(result.output, "FORMTABLE record");
    }

    // Starts at a value that no test expects, so a check made before any run fails.
    int status_ = -1;
    std::string output_;
};

TEST_F(FormTableTest, TableWithoutColumnsGoesStraightToItsProperties) {
    // An empty column list must print no column heading at all. The EOP line appears although only
    // NoTitle is passed.
    Bytes body = FormTable(kLayout, {}, Properties({NoTitle()}));
    EXPECT_EQ(Dump(Start().Record(kFormTable, body)),
              Completed(Join({HeadLines(body.size(), 0, "    PasteFlg:  0 -- Initialized"),
                              {"    ----------  Table Properties  ----------",
                               "    Property:  1 -- NOTITLE", "    Property:  6 -- EOP"}})));
    EXPECT_EQ(status_, 0);
}

TEST_F(FormTableTest, EachColumnEndsWithItsOwnList) {
    // Fields 1 and 3 leave out 2, so a report that took the column's position for its field would
    // print Price for the second column. The second column's list is empty and still prints its
    // EOP.
    Bytes body = FormTable(kLayout,
                           {{.fieldId = 1,
                             .width = 120,
                             .bgColor = 6,
                             .properties = Properties({Alignment(0), FontProperty(1)})},
                            {.fieldId = 3, .width = 40, .bgColor = 7, .properties = Properties()}},
                           Properties({BorderMask(15)}));
    EXPECT_EQ(Dump(Start().Record(kFormTable, body)),
              Completed(Join({HeadLines(body.size(), 2, "    PasteFlg:  0 -- Initialized"),
                              {
                                  "    ----------  Column 1  ----------",
                                  "    FieldId:  1 :Item:",
                                  "    ColWidth:  120",
                                  "    ColBGColor:  6",
                                  "    Property:  5 -- ALIGNMENT",
                                  "        Alignment:  0 -- Left",
                                  "    Property:  17 -- FONT",
                                  "        FontId:  1",
                                  "    Property:  6 -- EOP",
                                  "    ----------  Column 2  ----------",
                                  "    FieldId:  3 :Count:",
                                  "    ColWidth:  40",
                                  "    ColBGColor:  7",
                                  "    Property:  6 -- EOP",
                                  "    ----------  Table Properties  ----------",
                                  "    Property:  4 -- BORDERMASK",
                                  "        Show top bottom left right",
                                  "    Property:  6 -- EOP",
                              }})));
    EXPECT_EQ(status_, 0);
}

TEST_F(FormTableTest, PasteFlagWords) {
    // Only 0 to 2 have words. 3 is the first value without one and 65535 the largest of 16 bits;
    // both print as a bare number, and the run still ends with status 0.
    const std::vector<std::pair<unsigned, std::string>> cases = {
        {0, "    PasteFlg:  0 -- Initialized"},  {1, "    PasteFlg:  1 -- Table cut"},
        {2, "    PasteFlg:  2 -- Table copied"}, {3, "    PasteFlg:  3"},
        {65535, "    PasteFlg:  65535"},
    };
    for (const auto& [flag, line] : cases) {
        SCOPED_TRACE(flag);
        FormTableLayout layout = kLayout;
        layout.pasteFlg = flag;
        LineList lines = Dump(Start().Record(kFormTable, FormTable(layout, {}, Properties())));
        // Stops the test before lines[12] could read past the end of a short report.
        ASSERT_GE(lines.size(), 13u);
        EXPECT_EQ(lines[12], line);
        EXPECT_EQ(status_, 0);
    }
}

// The whole table record is dropped; the lines printed before the bad
// identifier stay in the report.
TEST_F(FormTableTest, InvalidIdentifierInAColumnOrListDropsTheWholeTable) {
    struct RepairCase {
        const char* label;
        std::vector<TableColumn> columns;
        Bytes tableProperties;
        LineList tail;  // the lines behind the scroll bar, the message last
    };
    // An invalid field is reported right behind the column heading, with no FieldId line, while an
    // invalid font comes after its property's line. Members left out, such as the width of field
    // 4, print as 0 where the report gets that far.
    const std::vector<RepairCase> cases = {
        {"column field 0",
         {{.fieldId = 2, .width = 9}, {.fieldId = 0}},
         Properties(),
         {"    ----------  Column 1  ----------", "    FieldId:  2 :Price:", "    ColWidth:  9",
          "    ColBGColor:  0", "    Property:  6 -- EOP", "    ----------  Column 2  ----------",
          "Invalid FieldId -- 0"}},
        {"column field above the count",
         {{.fieldId = 4}},
         Properties(),
         {"    ----------  Column 1  ----------", "Invalid FieldId -- 4"}},
        {"font in a column list",
         {{.fieldId = 1, .properties = Properties({EditFont(2)})}},
         Properties(),
         {"    ----------  Column 1  ----------", "    FieldId:  1 :Item:", "    ColWidth:  0",
          "    ColBGColor:  0", "    Property:  25 -- EDITFONT", "Invalid Font Id -- 2"}},
        {"font in the table list",
         {},
         Properties({FontProperty(7)}),
         {"    ----------  Table Properties  ----------", "    Property:  17 -- FONT",
          "Invalid Font Id -- 7"}},
    };
    for (const RepairCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Holds the records the repaired copy must keep. The table goes only into the duplicate
        // made below, and the size record shows that a record in front of the table survives.
        ZrnBuilder kept = Start();
        kept.Record(kFormSize, FormSize(1, 640, 480));
        ZrnBuilder file = kept;
        Bytes body = FormTable(kLayout, c.columns, c.tableProperties);
        file.Record(kFormTable, body);
        // The heading states the full column count even when a column fails: the first case prints
        // 2 columns, then stops in the second.
        LineList expected = Join({HeadLines(body.size(), static_cast<unsigned>(c.columns.size()),
                                            "    PasteFlg:  0 -- Initialized"),
                                  c.tail});
        LineList lines = Dump(file);
        EXPECT_EQ(status_, 0);
        ASSERT_GE(lines.size(), expected.size());
        // Only the front part is compared, because output of the repair follows the message.
        EXPECT_EQ(LineList(lines.begin(), lines.begin() + expected.size()), expected);
        // The output covers the pass over the copy too, so a second title would mean that the
        // table was still in it.
        EXPECT_EQ(CountTitles(output_, "FORMTABLE record"), 1);
        EXPECT_EQ(ReadFile("fixed1.zrn"), kept.End().Build());
    }
}

// Unlike an invalid identifier, an unknown date format isn't repaired: the run ends with status 1,
// and the property's line and the message are the last two lines.
TEST_F(FormTableTest, BadPropertyInAColumnEndsTheRun) {
    Bytes body = FormTable(kLayout, {{.fieldId = 1, .properties = FormatDate(12)}}, Properties());
    LineList lines = Dump(Start().Record(kFormTable, body));
    EXPECT_EQ(status_, 1);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(LineList(lines.end() - 2, lines.end()),
              FailedWith({"    Property:  12 -- FORMAT_DATE"}, "Unrecognized date format"));
}

}  // namespace
}  // namespace zrn
