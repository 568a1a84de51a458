// Item property lists: every property code with its payload lines, the
// border words, the fatal codes and values, a list without its end tag, and
// the font check that repairs the record carrying the list.
#include <gtest/gtest.h>

#include "tests/support/form_builder.h"
#include "tests/support/link_builder.h"
#include "tests/support/report_lines.h"
#include "tests/support/run_harness.h"

namespace zrn {
namespace {

// The two fonts bound the valid ids: FONT and EDITFONT pass with 1 or 2, while 0, 3 and 65535 set
// off the repair. A third font here would make FontProperty(3) valid and break the repair tests.
const std::vector<Font> kFonts = {{"Arial", 10, 0}, {"Courier", 9, 0}};

// Every list is carried by a FORMLINE record, the item with the fewest
// fields of its own.
class PropertiesTest : public AnalyserTest {
  protected:
    // Returns the builder with the file still open, so a caller can call End() for a complete file
    // or add further records behind the list. StandardFile supplies the two fields, the form and
    // the fonts ahead of the record.
    ZrnBuilder FileWith(const Bytes& list) {
        ZrnBuilder file = StandardFile({"Name", "Amount"}, {"Main"}, kFonts);
        file.Record(kFormLine, FormLine(1, 2, 3, 4, list));
        return file;
    }

    // The lines behind the record's title, length and end points.
    LineList PropertyLines(const ByteVector& file) {
        // Besides returning lines, the call leaves the exit status in status_, so a test has to
        // read status_ after PropertyLines and before the next run overwrites it.
        RunResult result = RunFile(file, "-dl");
        status_ = result.status;
        LineList lines = ReportFrom(result.output, "FORMLINE record");
        // A report too short to hold the six leading lines gives a marker line in place of an
        // invalid iterator range below. The marker equals no expected property line, so the
        // comparison fails and shows why.
        if (lines.size() < 6) return {"<no FORMLINE dump>"};
        // Six lines are skipped: the title, the length and four lines of end points. A list that
        // starts with NOTITLE therefore has its NOTITLE line at index 6 of the report and at index
        // 0 here.
        return LineList(lines.begin() + 6, lines.end());
    }

    // For lists in a file that is otherwise complete. Tests that need the file cut short, or
    // another record behind the list, build it themselves and call the overload above.
    LineList PropertyLines(const Bytes& list) {
        return PropertyLines(FileWith(list).End().Build());
    }

    // Starts at -1, which neither expected exit status (0 or 1) equals, so a check made before a
    // run cannot pass by accident.
    int status_ = -1;
};

struct PropertyCase {
    const char* label;
    // Holds one property without an end tag. Properties() appends the tag when the test wraps it,
    // which is why the expected EOP line is added in the loop and not in the table.
    Bytes property;
    LineList lines;  // the property's lines, before the end tag
};

TEST_F(PropertiesTest, PrintsEveryPropertyWithItsPayload) {
    // Payload values sit at the edges where that matters: places and colours use 0 and 255, and
    // the alignments cover 0 to 3, each with its name. Carriage returns are left out of a printed
    // picture string, so "\r9\r9" shows as :99:, and an empty string still prints its two
    // enclosing colons.
    const std::vector<PropertyCase> cases = {
        {"NOTITLE", NoTitle(), {"    Property:  1 -- NOTITLE"}},
        {"NOOVERRIDE", NoOverride(), {"    Property:  2 -- NOOVERRIDE"}},
        {"NOTREESHOW", NoTreeShow(), {"    Property:  3 -- NOTREESHOW"}},
        {"FORMAT_GENERAL", FormatGeneral(), {"    Property:  7 -- FORMAT_GENERAL"}},
        {"FORMAT_LISTBOX", FormatListbox(), {"    Property:  13 -- FORMAT_LISTBOX"}},
        {"FORMAT_CHECKBOX", FormatCheckbox(), {"    Property:  14 -- FORMAT_CHECKBOX"}},
        {"FORMAT_CHECKIF", FormatCheckif(), {"    Property:  15 -- FORMAT_CHECKIF"}},
        {"FORMAT_BUTTON", FormatButton(), {"    Property:  16 -- FORMAT_BUTTON"}},
        {"FORMAT_SCROLLING", FormatScrolling(), {"    Property:  18 -- FORMAT_SCROLLING"}},
        {"FORMAT_COMBOBOX", FormatCombobox(), {"    Property:  26 -- FORMAT_COMBOBOX"}},
        {"FORMAT_RADIO", FormatRadio(), {"    Property:  27 -- FORMAT_RADIO"}},
        {"FORMAT_ALPHA", FormatAlpha(), {"    Property:  28 -- FORMAT_ALPHA"}},
        {"ALIGNMENT 0",
         Alignment(0),
         {"    Property:  5 -- ALIGNMENT", "        Alignment:  0 -- Left"}},
        {"ALIGNMENT 1",
         Alignment(1),
         {"    Property:  5 -- ALIGNMENT", "        Alignment:  1 -- Right"}},
        {"ALIGNMENT 2",
         Alignment(2),
         {"    Property:  5 -- ALIGNMENT", "        Alignment:  2 -- Center"}},
        {"ALIGNMENT 3",
         Alignment(3),
         {"    Property:  5 -- ALIGNMENT", "        Alignment:  3 -- Justify"}},
        {"FORMAT_FIXED",
         FormatFixed(2),
         {"    Property:  8 -- FORMAT_FIXED", "        Places:  2"}},
        {"FORMAT_PERCENT",
         FormatPercent(0),
         {"    Property:  9 -- FORMAT_PERCENT", "        Places:  0"}},
        {"FORMAT_BUSINESS",
         FormatBusiness(3),
         {"    Property:  10 -- FORMAT_BUSINESS", "        Places:  3"}},
        {"FORMAT_CURRENCY",
         FormatCurrency(255),
         {"    Property:  11 -- FORMAT_CURRENCY", "        Places:  255"}},
        {"FONT", FontProperty(1), {"    Property:  17 -- FONT", "        FontId:  1"}},
        {"EDITFONT", EditFont(2), {"    Property:  25 -- EDITFONT", "        FontId:  2"}},
        {"FORMAT_PICTURE",
         FormatPicture("(999) 999-9999"),
         {"    Property:  19 -- FORMAT_PICTURE", "        PictureString:  :(999) 999-9999:"}},
        {"FORMAT_PICTURE with carriage returns",
         FormatPicture("\r9\r9"),
         {"    Property:  19 -- FORMAT_PICTURE", "        PictureString:  :99:"}},
        {"FORMAT_PICTURE empty",
         FormatPicture(""),
         {"    Property:  19 -- FORMAT_PICTURE", "        PictureString:  ::"}},
        {"LINETYPE", LineType(2), {"    Property:  20 -- LINETYPE", "        LineType:  2"}},
        // A payload byte of 6 is data, not the end tag.
        {"BORDERCOLOR", BorderColor(6), {"    Property:  21 -- BORDERCOLOR", "        Color:  6"}},
        {"BACKGROUNDCOLOR",
         BackgroundColor(15),
         {"    Property:  22 -- BACKGROUNDCOLOR", "        Color:  15"}},
        {"PROMPTCOLOR", PromptColor(0), {"    Property:  23 -- PROMPTCOLOR", "        Color:  0"}},
        {"EDITCOLOR", EditColor(255), {"    Property:  24 -- EDITCOLOR", "        Color:  255"}},
    };
    for (const PropertyCase& c : cases) {
        SCOPED_TRACE(c.label);
        LineList expected = c.lines;
        // The end tag is printed as a property of its own, code 6, so it closes the expected lines
        // of each case.
        expected.push_back("    Property:  6 -- EOP");
        // PropertyLines returns the report through to the end of the output, so Completed has to
        // supply what a successful run prints behind the list. The status check below relies on
        // this call having set status_.
        EXPECT_EQ(PropertyLines(Properties({c.property})), Completed(expected));
        EXPECT_EQ(status_, 0);
    }
}

TEST_F(PropertiesTest, PrintsEveryDateFormatName) {
    // The position in the array is the date format code, so the order must stay as it is: index 3
    // is "d-mmm", and code 3 prints "3 -- d-mmm". The ten names cover codes 0 to 9; code 10 is the
    // first one refused and is tested with the fatal values.
    const char* const names[] = {
        "mm/dd/yy",    "mmmm d, yyyy",   "d-mmm-yy", "d-mmm",    "mmm-yy",
        "hh:mm AM/PM", "hh:mm:ss AM/PM", "hh:mm",    "hh:mm:ss", "mm/dd/yy hh:mm",
    };
    for (unsigned format = 0; format < 10; ++format) {
        SCOPED_TRACE(format);
        EXPECT_EQ(
            PropertyLines(Properties({FormatDate(format)})),
            Completed({"    Property:  12 -- FORMAT_DATE",
                       "        DateFormat:  " + std::to_string(format) + " -- " + names[format],
                       "    Property:  6 -- EOP"}));
    }
}

TEST_F(PropertiesTest, PrintsBorderSidesTopBottomLeftRight) {
    // The low four bits select the sides and the words come out in a fixed order, whatever the bit
    // order. Mask 5 is 4 + 1, which prints "top left", and 1 alone prints "left". "no border"
    // belongs to the value 0 only: 0x30 has none of the four bits set, yet prints a bare "Show".
    const std::vector<std::pair<unsigned, std::string>> cases = {
        {15, "        Show top bottom left right"},
        {0, "        Show no border"},
        {5, "        Show top left"},
        {10, "        Show bottom right"},
        {1, "        Show left"},
        // Bits without meaning print nothing, and the byte is not 0.
        {0x30, "        Show"},
        {0xFF, "        Show top bottom left right"},
    };
    for (const auto& [mask, line] : cases) {
        SCOPED_TRACE(mask);
        EXPECT_EQ(PropertyLines(Properties({BorderMask(mask)})),
                  Completed({"    Property:  4 -- BORDERMASK", line, "    Property:  6 -- EOP"}));
    }
}

TEST_F(PropertiesTest, ListOfOnlyTheEndTagPrintsOneLine) {
    // Properties() without arguments yields just the end tag, the shortest list that is complete.
    EXPECT_EQ(PropertyLines(Properties()), Completed({"    Property:  6 -- EOP"}));
}

TEST_F(PropertiesTest, RepeatedCodesPrintInFileOrder) {
    // Repeats are neither merged nor overridden: both colours, 3 and then 4, and both titles must
    // appear where they stand in the list. Grouping by code or keeping the last value would fail
    // here.
    EXPECT_EQ(PropertyLines(Properties({EditColor(3), NoTitle(), EditColor(4), NoTitle()})),
              Completed({
                  "    Property:  24 -- EDITCOLOR",
                  "        Color:  3",
                  "    Property:  1 -- NOTITLE",
                  "    Property:  24 -- EDITCOLOR",
                  "        Color:  4",
                  "    Property:  1 -- NOTITLE",
                  "    Property:  6 -- EOP",
              }));
}

struct FailureCase {
    const char* label;
    Bytes list;
    LineList lines;  // printed before the fatal message
    std::string message;
    // True when the run stops in the middle of a line. Alignment 4 has already printed "Alignment:
    // 4 -- " when its name is looked up, so the message follows on that same line. Date format 10
    // fails before its value line is begun, so its message gets a line of its own.
    bool bPartialLine;
};

TEST_F(PropertiesTest, BadCodesAndValuesEndTheRun) {
    // Codes 0 and 29 lie just outside the valid range of 1 to 28, and 255 is the largest a byte
    // can hold. The lists carry no end tag because the run stops at the bad entry and never gets
    // that far.
    const std::vector<FailureCase> cases = {
        {"code 0", Bytes().U1(0), {}, "Unrecognized property", false},
        {"code 29", Bytes().U1(29), {}, "Unrecognized property", false},
        {"code 255", Bytes().U1(255), {}, "Unrecognized property", false},
        {"code 0 after a property",
         Bytes().Append(NoTitle()).U1(0),
         {"    Property:  1 -- NOTITLE"},
         "Unrecognized property",
         false},
        {"alignment 4",
         Alignment(4),
         {"    Property:  5 -- ALIGNMENT", "        Alignment:  4 -- "},
         "Bad alignment property",
         true},
        {"date format 10",
         FormatDate(10),
         {"    Property:  12 -- FORMAT_DATE"},
         "Unrecognized date format",
         false},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(PropertyLines(FileWith(c.list).End().Build()),
                  FailedWith(c.lines, c.message, c.bPartialLine));
        // A fatal code or value ends the run with status 1, unlike a bad font id, which is
        // repaired and leaves status 0.
        EXPECT_EQ(status_, 1);
    }
}

// A list that is not printed is only checked: every bad list fails with the
// message it fails with when printed, a bad font repairs the same record.
TEST_F(PropertiesTest, ListsThatAreNotPrintedFailAsPrintedOnesDo) {
    struct CheckCase {
        const char* label;
        Bytes list;
        std::string message;
    };
    // The long list puts the different payload kinds in front of code 29, so the check has to step
    // over each one by its exact width; one byte too few or too many would take payload for a
    // code. The strings with a NUL are built with an explicit length, since a plain literal would
    // end at the NUL.
    const std::vector<CheckCase> cases = {
        {"code 0", Bytes().U1(0), "Unrecognized property"},
        {"code 29 after every payload kind",
         Bytes()
             .Append(BorderMask(15))
             .Append(Alignment(3))
             .Append(FormatFixed(2))
             .Append(FormatDate(9))
             .Append(FontProperty(2))
             .Append(FormatPicture("##.##"))
             .Append(LineType(1))
             .Append(EditColor(7))
             .Append(NoTitle())
             .U1(29),
         "Unrecognized property"},
        {"code 255", Bytes().U1(255), "Unrecognized property"},
        {"alignment 4", Alignment(4), "Bad alignment property"},
        {"date format 10", FormatDate(10), "Unrecognized date format"},
        {"NUL in the picture string", FormatPicture(std::string("ab\0c", 4)), "NULL in string"},
        {"long picture string with a NUL",
         FormatPicture(std::string(40, 'x') + std::string(1, '\0')), "NULL in string"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.label);
        // One byte vector serves both runs, so a difference in the result can only come from the
        // -dl option.
        ByteVector file = FileWith(c.list).End().Build();
        // Printed, the message may end a partial line.
        const std::string printed = PropertyLines(file).back();
        EXPECT_TRUE(printed.ends_with("Error in app.zrn:  " + c.message)) << printed;
        // Without -dl the list is not printed, which takes the run through the check alone. Here
        // the raw output is compared, so the message is followed by its newline, while the split
        // line above has none.
        RunResult plain = RunFile(file);
        EXPECT_EQ(plain.status, 1);
        EXPECT_TRUE(plain.output.ends_with("Error in app.zrn:  " + c.message + "\n"));
    }
    // A list cut short by the end of the file, inside a payload and inside
    // the picture string.
    for (const Bytes& cut :
         {Bytes().U1(24), Bytes().U1(17).U1(1), Bytes().U1(19).U2(10).Raw("abc")}) {
        ZrnBuilder file = StandardFile({"Name"}, {"Main"}, kFonts);
        // The record announces a length of 30 but holds 8 bytes of end points and at most 6 of
        // list, and no end record follows. Code 24 lacks its colour, code 17 has one byte of its
        // two-byte font id, and code 19 promises 10 characters but has 3.
        file.RecordWithLength(kFormLine, 30, Bytes().U2(1).U2(2).U2(3).U2(4).Append(cut));
        RunResult plain = RunFile(file.Build());
        EXPECT_EQ(plain.status, 1);
        EXPECT_TRUE(plain.output.ends_with("Error in app.zrn:  Premature end of file\n"));
    }
    for (const Bytes& font : {FontProperty(3), EditFont(0)}) {
        ZrnBuilder file = FileWith(Properties({NoTitle(), font, NoTitle()}));
        RunResult plain = RunFile(file.End().Build());
        EXPECT_EQ(plain.status, 0);
        // The repaired file equals a standard file that never had the FORMLINE record: the whole
        // record is dropped, not just the bad font property, although valid properties stand on
        // both sides of it.
        EXPECT_EQ(ReadFile("fixed1.zrn"),
                  StandardFile({"Name", "Amount"}, {"Main"}, kFonts).End().Build());
    }
}

// A list that is only checked takes its codes in place while the read
// buffer (the first 64 KB of the file) holds them, and by the element reads
// at its end: a list that straddles the end at every place passes, and a bad
// one fails, as anywhere else.
TEST_F(PropertiesTest, ListsThatAreNotPrintedAcrossTheEndOfTheReadBuffer) {
    constexpr std::size_t kBufferEnd = 65536;
    constexpr std::size_t kListInRecord = 6 + 8;  // the record header, the end points
    // Mixes properties with and without payload and a picture string of variable length, so that
    // over the run of offsets the buffer's end falls on codes, inside payloads and inside the
    // string.
    const Bytes good = Properties({Alignment(3), FontProperty(2), FormatDate(9), EditColor(7),
                                   FormatPicture("##.##"), NoTitle(), FormatFixed(2)});
    struct StraddleCase {
        const char* label;
        Bytes list;
        std::string ending;  // of the plain run's output
        int status;
    };
    // In the bad lists a valid property precedes the bad one, so the buffer can end between the
    // two as well as before or behind the pair.
    const std::vector<StraddleCase> cases = {
        {"sound", good, "VEDAvad complete - No errors found\n", 0},
        {"alignment 4 behind a font", Bytes().Append(FontProperty(1)).Append(Alignment(4)),
         "Error in app.zrn:  Bad alignment property\n", 1},
        {"date format 10 behind a colour", Bytes().Append(EditColor(1)).Append(FormatDate(10)),
         "Error in app.zrn:  Unrecognized date format\n", 1},
        {"code 29 behind a title", Bytes().Append(NoTitle()).U1(29),
         "Error in app.zrn:  Unrecognized property\n", 1},
    };
    for (const StraddleCase& c : cases) {
        SCOPED_TRACE(c.label);
        // uBefore is the number of bytes between the list's start and the buffer's end. For the
        // two-byte list of NOTITLE and code 29 it runs from 1 to 3: with 1 the title is the last
        // byte in the buffer and 29 the first behind it, with 2 the list ends exactly at the end,
        // and with 3 one byte is left over.
        for (std::size_t uBefore = 1; uBefore <= c.list.data().size() + 1; ++uBefore) {
            SCOPED_TRACE(uBefore);
            ZrnBuilder file = StandardFile({"Name", "Amount"}, {"Main"}, kFonts);
            // FIELDHELP records up to where the list starts uBefore bytes in
            // front of the buffer's end.
            const std::size_t uLineStart = kBufferEnd - uBefore - kListInRecord;
            FillWithHelpTo(file, uLineStart);
            // Guards the premise of the test. With uBefore 1 the record must start at 65536 - 1 -
            // 14 = 65521, which puts the list at 65535; filler that missed this would leave the
            // straddle untested while the results still looked right.
            ASSERT_EQ(file.Offset(), uLineStart);
            file.Record(kFormLine, FormLine(1, 2, 3, 4, c.list));
            RunResult plain = RunFile(file.End().Build());
            EXPECT_EQ(plain.status, c.status);
            EXPECT_TRUE(plain.output.ends_with(c.ending)) << plain.output.substr(0, 200);
        }
    }
}

TEST_F(PropertiesTest, PictureStringPastTheEndFailsBeforeItsLine) {
    // The file ends inside the picture string: no end record follows.
    ZrnBuilder file = StandardFile({"Name"}, {"Main"}, kFonts);
    file.RecordWithLength(kFormLine, 30, Bytes().U2(1).U2(2).U2(3).U2(4).U1(19).U2(10).Raw("abc"));
    // The expected lines are empty: the string is read before anything of the property is printed,
    // so even the "Property:  19" line is missing. Date format 10, by contrast, fails behind its
    // property line.
    EXPECT_EQ(PropertyLines(file.Build()), FailedWith({}, "Premature end of file"));
    EXPECT_EQ(status_, 1);
}

TEST_F(PropertiesTest, ListWithoutEndTagRunsIntoTheNextRecord) {
    // The list reads on into the record behind it, whose type 6 is taken
    // for the end tag.
    ZrnBuilder file = StandardFile({"Name"}, {"Main"}, kFonts);
    file.Record(kFormLine, FormLine(1, 2, 3, 4, Bytes().Append(NoTitle())))
        .Record(kFormSize, Bytes().U2(1).U2(6).U2(6));
    file.End();
    // The record's length covers the end points and the NOTITLE code only. Taking the 6 from the
    // following header reads one byte past that length, so the EOP line is printed first and the
    // length check fails after it.
    EXPECT_EQ(PropertyLines(file.Build()),
              FailedWith({"    Property:  1 -- NOTITLE", "    Property:  6 -- EOP"},
                         "Incorrect record length"));
    EXPECT_EQ(status_, 1);
}

TEST_F(PropertiesTest, ListWithoutEndTagAtTheEndOfTheFile) {
    ZrnBuilder file = StandardFile({"Name"}, {"Main"}, kFonts);
    file.Record(kFormLine, FormLine(1, 2, 3, 4, Bytes().Append(EditColor(1))));
    // EDITCOLOR is complete here, payload included, so both of its lines are printed. The failure
    // comes from reading the next code, for which the file has no byte left.
    EXPECT_EQ(PropertyLines(file.Build()),
              FailedWith({"    Property:  24 -- EDITCOLOR", "        Color:  1"},
                         "Premature end of file"));
    EXPECT_EQ(status_, 1);
}

TEST_F(PropertiesTest, InvalidFontRepairsTheRecordThatCarriesTheList) {
    struct FontCase {
        const char* label;
        Bytes property;
        std::string propertyLine;
        std::string message;
    };
    const std::vector<FontCase> cases = {
        {"FONT above the count", FontProperty(3), "    Property:  17 -- FONT",
         "Invalid Font Id -- 3"},
        {"FONT 0", FontProperty(0), "    Property:  17 -- FONT", "Invalid Font Id -- 0"},
        {"EDITFONT above the count", EditFont(65535), "    Property:  25 -- EDITFONT",
         "Invalid Font Id -- 65535"},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.label);
        ZrnBuilder file = FileWith(Properties({NoTitle(), c.property, NoTitle()}));
        RunResult result = RunFile(file.End().Build(), "-dl");
        EXPECT_EQ(result.status, 0);
        // The property line stands before the message; nothing of the list
        // behind the font is read.
        LineList lines = ReportFrom(result.output, "FORMLINE record");
        // Index 8 is read below, so at least nine lines are needed; the ASSERT leaves the test
        // before an access out of range.
        ASSERT_GE(lines.size(), 9u);
        EXPECT_EQ(lines[7], c.propertyLine);
        EXPECT_EQ(lines[8], c.message);
        // The title may appear once only: the record is not dumped a second time after the repair.
        EXPECT_EQ(CountTitles(result.output, "FORMLINE record"), 1);
        EXPECT_EQ(ReadFile("fixed1.zrn"),
                  StandardFile({"Name", "Amount"}, {"Main"}, kFonts).End().Build());
    }
}

}  // namespace
}  // namespace zrn
