// The form drawing records: the remote flag, the form size, the field, text,
// picture, pattern, oval and line items, and the colour palette.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/form_builder.h"
#include "tests/support/link_builder.h"
#include "tests/support/report_lines.h"
#include "tests/support/run_harness.h"

namespace zrn {
namespace {

// The four values all differ, so a mixed-up location or size would show against kRectLines, which
// spells the same rectangle as the dump prints it. The rectangle accounts for 8 bytes of the
// record lengths expected below.
const Rect kRect = {10, 20, 300, 40};
const LineList kRectLines = {"    x Loc:  10", "    y Loc:  20", "    x Size:  300",
                             "    y Size:  40"};

// Each test builds a record body, runs it inside a complete file and compares the report from the
// record's title to its end. Dump wraps one body in the standard file and passes it to DumpOf,
// which runs the analyser with -dl and stores the exit status and the whole output in the two
// members. They describe the latest run only, so a test that dumps several times must check them
// before the next dump.
class FormsTest : public AnalyserTest {
  protected:
    // Runs a file holding the one record and returns its dump to the end.
    LineList Dump(unsigned type, const Bytes& body, const std::string& title) {
        // Two fields and two forms are declared, so 2 is the highest valid FieldId and FormId and
        // 3 is the first one above the count.
        return DumpOf(StandardFile({"Name", "Amount"}, {"Main", "Order"}).Record(type, body),
                      title);
    }

    // The builder is taken by value, so End() here leaves the caller's file without its end; a
    // caller that runs the file again must end it itself. bEnd is false for a file that has to
    // break off inside the record.
    LineList DumpOf(ZrnBuilder file, const std::string& title, bool bEnd = true) {
        if (bEnd) file.End();
        RunResult result = RunFile(file.Build(), "-dl");
        status_ = result.status;
        output_ = result.output;
        return ReportFrom(result.output, title);
    }

    // Neither of the exit statuses the tests expect, 0 and 1, so a check made before any run
    // fails.
    int status_ = -1;
    std::string output_;
};

TEST_F(FormsTest, IgnoreRemotePrintsNoLengthLine) {
    EXPECT_EQ(Dump(kIgnoreRemote, IgnoreRemote(0), "IGNORE_REMOTE record"),
              Completed({"IGNORE_REMOTE record", "    Ignore Remote Requests:  No"}));
    EXPECT_EQ(Dump(kIgnoreRemote, IgnoreRemote(1), "IGNORE_REMOTE record"),
              Completed({"IGNORE_REMOTE record", "    Ignore Remote Requests:  Yes"}));
    EXPECT_EQ(status_, 0);
}

// The Yes line comes out before the value is rejected: 2 is shown as Yes like 1, and only then
// does the message end the run with status 1.
TEST_F(FormsTest, InvalidIgnoreRemotePrintsYesThenEndsTheRun) {
    EXPECT_EQ(Dump(kIgnoreRemote, IgnoreRemote(2), "IGNORE_REMOTE record"),
              FailedWith({"IGNORE_REMOTE record", "    Ignore Remote Requests:  Yes"},
                         "invalid Ignore Remote Requests -- 2"));
    EXPECT_EQ(status_, 1);
}

// The length of 6 is the form id and two sizes at two bytes each. The label has a blank here and
// in FORMFIELD, while the other drawing records print RecordLength, so the expected lines must
// keep both spellings.
TEST_F(FormsTest, FormSizeSpellsRecordLengthWithABlank) {
    EXPECT_EQ(Dump(kFormSize, FormSize(2, 640, 480), "FORMSIZE record"),
              Completed({"FORMSIZE record", "    Record Length:  6", "    FormId:  2",
                         "    x Size:  640", "    y Size:  480"}));
}

// A bad identifier is not fatal: the status stays 0, the message replaces the identifier line, and
// the record is missing from fixed1.zrn. Both ends of the form range are tried, 0 and 3 with two
// forms declared.
TEST_F(FormsTest, InvalidIdentifiersDropTheRecordBeforeItsFieldLines) {
    struct IdCase {
        const char* label;
        unsigned type;
        Bytes body;
        std::string title;
        LineList lines;  // the dump up to and including the message
    };
    const std::vector<IdCase> cases = {
        {"form 0",
         kFormSize,
         FormSize(0, 1, 1),
         "FORMSIZE record",
         {"FORMSIZE record", "    Record Length:  6", "Invalid Form Id -- 0"}},
        {"form above the count",
         kFormSize,
         FormSize(3, 1, 1),
         "FORMSIZE record",
         {"FORMSIZE record", "    Record Length:  6", "Invalid Form Id -- 3"}},
        {"field above the count",
         kFormField,
         FormField(3, kRect, Properties()),
         "FORMFIELD record",
         {"FORMFIELD record", "    Record Length:  11", "Invalid FieldId -- 3"}},
    };
    for (const IdCase& c : cases) {
        SCOPED_TRACE(c.label);
        ZrnBuilder kept = StandardFile({"Name", "Amount"}, {"Main", "Order"});
        // A valid record ahead of the bad one shows that the drop takes out the bad record and
        // nothing before it.
        kept.Record(kFormLine, FormLine(1, 1, 2, 2, Properties()));
        // The copy is made before the bad record is added, so kept stays the expected content of
        // fixed1.zrn.
        ZrnBuilder file = kept;
        file.Record(c.type, c.body);
        LineList lines = DumpOf(file, c.title);
        EXPECT_EQ(status_, 0);
        ASSERT_GE(lines.size(), c.lines.size());
        // Only the lines up to the message are compared; the size check above keeps the end
        // iterator inside the dump.
        EXPECT_EQ(LineList(lines.begin(), lines.begin() + c.lines.size()), c.lines);
        EXPECT_EQ(CountTitles(output_, c.title), 1);
        // End() changes kept, which is why it is built afresh for each case. The comparison covers
        // the whole file, so a leftover byte of the dropped record would fail it.
        EXPECT_EQ(ReadFile("fixed1.zrn"), kept.End().Build());
    }
}

// The length of 12 is 2 bytes of field id, 8 of rectangle and 1 for each of the two properties.
// The name after the number comes from the declared fields: id 2 is the second one, Amount.
TEST_F(FormsTest, FormFieldPrintsItsFieldRectangleAndProperties) {
    EXPECT_EQ(
        Dump(kFormField, FormField(2, kRect, Properties({NoTitle()})), "FORMFIELD record"),
        Completed(Join({{"FORMFIELD record", "    Record Length:  12", "    FieldId:  2 :Amount:"},
                        kRectLines,
                        {"    Property:  1 -- NOTITLE", "    Property:  6 -- EOP"}})));
}

// The line break inside the text splits the dump line in two, and the last line ends in two
// colons: the text's own and the closing frame. The length of 20 is 9 characters plus 2 bytes of
// string overhead, 8 of rectangle and 1 of EOP.
TEST_F(FormsTest, FormTextPrintsItsTextFramedByColons) {
    EXPECT_EQ(Dump(kFormText, FormText("Ship\r\nto:", kRect, Properties()), "FORMTEXT record"),
              Completed(Join({{"FORMTEXT record", "    RecordLength:  20", "    Text:  :Ship"},
                              {"to::"},
                              kRectLines,
                              {"    Property:  6 -- EOP"}})));
}

// Even an empty picture list has its two-byte end marker, hence 8 + 2 + 1 = 11 bytes.
TEST_F(FormsTest, PictureWithoutEntriesPrintsTheEndOfFormats) {
    EXPECT_EQ(Dump(kFormPicture, FormPicture(kRect, {}, Properties()), "FORMPICTURE record"),
              Completed(Join(
                  {{"FORMPICTURE record", "    RecordLength:  11"},
                   kRectLines,
                   {"    PictureFormat:  end of picture formats", "    Property:  6 -- EOP"}})));
}

TEST_F(FormsTest, PictureEntriesPrintInFileOrder) {
    // One entry of each known format and one unknown, out of numeric order, so sorted output would
    // fail. The unknown entry's Length of 10 matches its ten data bytes; the skip must land
    // exactly on the end marker for the lines after it to come out right.
    Bytes body =
        FormPicture(kRect,
                    {MetafileEntry("logo.wmf", 8), OleEntry(Bytes().Raw("SERVER"), 1),
                     BitmapEntry("logo.bmp"), PictureEntry(7, 10, Bytes().Raw("0123456789"))},
                    Properties({PromptColor(2)}));
    // The entry lengths follow from the data: the metafile has 8 + 2 bytes of name and 2 of
    // MapMode, 12 in all, and the OLE entry has 6 server bytes and 1 type byte. The bitmap's
    // Length line is indented one blank deeper than the others, and the comparison depends on it.
    EXPECT_EQ(
        Dump(kFormPicture, body, "FORMPICTURE record"),
        Completed(Join({{"FORMPICTURE record", "    RecordLength:  " + std::to_string(body.size())},
                        kRectLines,
                        {
                            "    PictureFormat:  MS Windows Metafile",
                            "        Length:  12",
                            "        FileName:  :logo.wmf:",
                            "        MapMode:  8",
                            "    PictureFormat:  Windows OLE Object",
                            "        Length:  7",
                            "        <skipped 6 OLE server bytes>",
                            "        u1Type:    1 -- LINKED",
                            "    PictureFormat:  MS Windows BitMap",
                            "         Length:  10",
                            "        FileName:  :logo.bmp:",
                            "    u2PictureFormat:  not recognized -- 7",
                            "        Length:  10",
                            "        <skipped bytes>",
                            "    PictureFormat:  end of picture formats",
                            "    Property:  23 -- PROMPTCOLOR",
                            "        Color:  2",
                            "    Property:  6 -- EOP",
                        }})));
}

TEST_F(FormsTest, BitmapAndMetafileLengthsArePrintedNotFollowed) {
    // The stated lengths are wrong; the data is read field by field.
    Bytes body = FormPicture(kRect,
                             {PictureEntry(1, 999, Bytes().Str("a.bmp")),
                              PictureEntry(2, 0, Bytes().Str("b.wmf").U2(1))},
                             Properties());
    LineList lines = Dump(kFormPicture, body, "FORMPICTURE record");
    EXPECT_EQ(status_, 0);
    // The first 6 lines are the title, the record length and the four rectangle lines, so the
    // comparison starts at the first picture entry. The true lengths would be 7 for the bitmap and
    // 9 for the metafile.
    EXPECT_EQ(LineList(lines.begin() + 6, lines.end()),
              Completed({"    PictureFormat:  MS Windows BitMap", "         Length:  999",
                         "        FileName:  :a.bmp:", "    PictureFormat:  MS Windows Metafile",
                         "        Length:  0", "        FileName:  :b.wmf:", "        MapMode:  1",
                         "    PictureFormat:  end of picture formats", "    Property:  6 -- EOP"}));
}

// The number of server bytes skipped is Length minus the type byte, here 1 - 1 = 0. An
// unrecognized type is named as such but does not stop the run.
TEST_F(FormsTest, OleTypesAndAnOleEntryWithoutServerData) {
    const std::vector<std::pair<unsigned, std::string>> cases = {
        {0, "        u1Type:    0 -- EMBEDDED"},
        {1, "        u1Type:    1 -- LINKED"},
        {2, "        u1Type:    2 -- STATIC"},
        {3, "        u1Type:    3 -- Unrecognized Type"},
        {255, "        u1Type:    255 -- Unrecognized Type"},
    };
    for (const auto& [type, line] : cases) {
        SCOPED_TRACE(type);
        // A Length of 1 holds the type byte only.
        LineList lines =
            Dump(kFormPicture, FormPicture(kRect, {OleEntry(Bytes(), type)}, Properties()),
                 "FORMPICTURE record");
        EXPECT_EQ(status_, 0);
        ASSERT_GE(lines.size(), 6u);
        EXPECT_EQ(
            LineList(lines.begin() + 6, lines.end()),
            Completed({"    PictureFormat:  Windows OLE Object", "        Length:  1",
                       "        <skipped 0 OLE server bytes>", line,
                       "    PictureFormat:  end of picture formats", "    Property:  6 -- EOP"}));
    }
}

// Length minus one is unsigned 32-bit arithmetic, so 0 - 1 wraps to 4294967295, and that count is
// printed before the failure.
TEST_F(FormsTest, OleEntryOfLengthZeroSkipsPastTheEndOfTheFile) {
    // No room for the type byte: the skip of all but one of 2^32 bytes runs
    // past the end of the file and the type byte cannot be read.
    Bytes body = FormPicture(kRect, {PictureEntry(3, 0, Bytes().U1(0))}, Properties());
    LineList lines = Dump(kFormPicture, body, "FORMPICTURE record");
    EXPECT_EQ(status_, 1);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(LineList(lines.begin() + 6, lines.end()),
              FailedWith({"    PictureFormat:  Windows OLE Object", "        Length:  0",
                          "        <skipped 4294967295 OLE server bytes>"},
                         "Premature end of file"));
}

// The skip itself reports nothing, so its line still appears. The entry states 1000 bytes but has
// none, and what follows it in the file is far shorter, so the next read meets the end.
TEST_F(FormsTest, UnrecognizedFormatSkipPastTheEndFailsAtTheNextRead) {
    Bytes body = FormPicture(kRect, {PictureEntry(9, 1000, Bytes())}, Properties());
    LineList lines = Dump(kFormPicture, body, "FORMPICTURE record");
    EXPECT_EQ(status_, 1);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(LineList(lines.begin() + 6, lines.end()),
              FailedWith({"    u2PictureFormat:  not recognized -- 9", "        Length:  1000",
                          "        <skipped bytes>"},
                         "Premature end of file"));
}

TEST_F(FormsTest, PatternAndOvalPrintEveryPatternName) {
    const char* const names[] = {
        "horizontal lines",
        "vertical lines",
        "diagonal lines, top-left to lower-right",
        "diagonal lines, lower-left to top-right",
        "horizontal and vertical lines (cross)",
        "diagonal lines in both directions (diagonal cross)",
        "0% black (white)",
        "6% black",
        "13% black",
        "19% black",
        "25% black",
        "50% black",
        "75% black",
        "100% black",
    };
    // The names are indexed by pattern value, so their order matters. Patterns and ovals share the
    // layout after the title, which lets one body serve both: 8 bytes of rectangle, 1 of pattern,
    // 2 of BORDERMASK and 1 of EOP make 12.
    for (unsigned pattern = 0; pattern < 14; ++pattern) {
        SCOPED_TRACE(pattern);
        LineList body =
            Join({kRectLines,
                  {std::string("    Pattern:  ") + names[pattern], "    Property:  4 -- BORDERMASK",
                   "        Show top", "    Property:  6 -- EOP"}});
        EXPECT_EQ(Dump(kFormPattern, FormPattern(kRect, pattern, Properties({BorderMask(4)})),
                       "FORMPATTERN record"),
                  Completed(Join({{"FORMPATTERN record", "    RecordLength:  12"}, body})));
        EXPECT_EQ(Dump(kFormOval, FormOval(kRect, pattern, Properties({BorderMask(4)})),
                       "FORMOVAL record"),
                  Completed(Join({{"FORMOVAL record", "    RecordLength:  12"}, body})));
    }
}

TEST_F(FormsTest, PatternAboveThirteenEndsTheRun) {
    for (unsigned type : {kFormPattern, kFormOval}) {
        // 14 is the first value past the table and 255 the largest a byte can hold. The message
        // takes the place of the Pattern line, after the rectangle has been printed.
        for (unsigned pattern : {14u, 255u}) {
            SCOPED_TRACE(pattern);
            std::string title = type == kFormPattern ? "FORMPATTERN record" : "FORMOVAL record";
            // FormPattern builds the body for ovals too, since both records have the same fields.
            EXPECT_EQ(Dump(type, FormPattern(kRect, pattern, Properties()), title),
                      FailedWith(Join({{title, "    RecordLength:  10"}, kRectLines}),
                                 "Unknown pattern value -- " + std::to_string(pattern)));
            EXPECT_EQ(status_, 1);
        }
    }
}

// Four two-byte end points, two bytes of LINETYPE and one of EOP give the length of 11.
TEST_F(FormsTest, FormLinePrintsItsEndPoints) {
    EXPECT_EQ(Dump(kFormLine, FormLine(5, 6, 700, 8, Properties({LineType(3)})), "FORMLINE record"),
              Completed({"FORMLINE record", "    RecordLength:  11", "    x BeginLoc:  5",
                         "    y BeginLoc:  6", "    x EndLoc:  700", "    y EndLoc:  8",
                         "    Property:  20 -- LINETYPE", "        LineType:  3",
                         "    Property:  6 -- EOP"}));
}

// Sixteen colours of three two-byte parts make 96 bytes. Numbers are padded to a width of 3 and
// the index to 2; wider values such as 65535 and 1000 push the line out instead of being cut.
TEST_F(FormsTest, ColorPalettePrintsSixteenAlignedColours) {
    std::vector<Rgb> colors(16);
    colors[0] = {255, 128, 0};
    colors[9] = {1, 22, 333};
    colors[15] = {65535, 1000, 7};
    LineList expected = {"COLORPALETTE record", "    RecordLength:  96",
                         "    Color  0: Red = 255; Green = 128; Blue =   0"};
    for (int i = 1; i <= 8; ++i) {
        expected.push_back("    Color  " + std::to_string(i) +
                           ": Red =   0; Green =   0; Blue =   0");
    }
    expected.push_back("    Color  9: Red =   1; Green =  22; Blue = 333");
    for (int i = 10; i <= 14; ++i) {
        expected.push_back("    Color " + std::to_string(i) +
                           ": Red =   0; Green =   0; Blue =   0");
    }
    expected.push_back("    Color 15: Red = 65535; Green = 1000; Blue =   7");
    EXPECT_EQ(Dump(kColorPalette, ColorPalette(colors), "COLORPALETTE record"),
              Completed(expected));
}

// The standard file with FIELDHELP records behind it that fill it up to
// uEnd bytes, so that the next record starts there.
ZrnBuilder FileFilledTo(std::size_t uEnd) {
    // uEnd is an offset from the start of the file, so a record added next has its first header
    // byte there.
    ZrnBuilder file = StandardFile({"Name", "Amount"}, {"Main", "Order"});
    FillWithHelpTo(file, uEnd);
    return file;
}

// The read buffer holds the first 64 KB of the file. A record header, the
// end points of a line and the colours of a palette, each read as one run
// where the buffer holds it, straddle the buffer's end at every place.
TEST_F(FormsTest, RunsOfFieldsAcrossTheEndOfTheReadBuffer) {
    constexpr std::size_t kBufferEnd = 65536;
    const LineList lineDump = {"FORMLINE record",        "    RecordLength:  9",
                               "    x BeginLoc:  5",     "    y BeginLoc:  6",
                               "    x EndLoc:  700",     "    y EndLoc:  8",
                               "    Property:  6 -- EOP"};
    // Before the buffer's end: 1 to 5 bytes of the header, 7 to 13 bytes of
    // the header and the end points.
    for (std::size_t uBefore = 1; uBefore <= 14; ++uBefore) {
        SCOPED_TRACE(uBefore);
        ZrnBuilder file = FileFilledTo(kBufferEnd - uBefore);
        file.Record(kFormLine, FormLine(5, 6, 700, 8, Properties()));
        EXPECT_EQ(DumpOf(file, "FORMLINE record"), Completed(lineDump));
        EXPECT_EQ(status_, 0);
        // The same file is run again without -dl, so that reading across the boundary is also
        // checked when no dump is printed.
        RunResult plain = RunFile(file.End().Build());
        EXPECT_EQ(plain.status, 0);
        EXPECT_TRUE(plain.output.ends_with("VEDAvad complete - No errors found\n"));
    }
    std::vector<Rgb> colors(16);
    // Every colour differs from its neighbours in all three parts, so a shift by one field or
    // colour would change the lines checked below.
    for (unsigned i = 0; i < 16; ++i) colors[i] = {i, 100 + i, 1000 + i};
    // After the 6 header bytes these leave 1, 2, 49 and 95 of the 96 colour bytes in the buffer:
    // half a value, one whole value, eight colours and half a value, and all but the last byte.
    for (std::size_t uBefore : {7, 8, 55, 101}) {
        SCOPED_TRACE(uBefore);
        ZrnBuilder file = FileFilledTo(kBufferEnd - uBefore);
        file.Record(kColorPalette, ColorPalette(colors));
        LineList dump = DumpOf(file, "COLORPALETTE record");
        // Title and length, sixteen colours and two closing lines. Colour i is therefore at index
        // 2 + i, which puts colour 15 at 17.
        ASSERT_EQ(dump.size(), 2U + 16U + 2U);
        EXPECT_EQ(dump[2], "    Color  0: Red =   0; Green = 100; Blue = 1000");
        EXPECT_EQ(dump[17], "    Color 15: Red =  15; Green = 115; Blue = 1015");
        EXPECT_EQ(status_, 0);
    }
}

// A run of fields cut short by the end of the file prints the fields that
// are there, as field by field reads do, in every mode.
TEST_F(FormsTest, EndPointsCutShortByTheEndOfTheFile) {
    for (unsigned uPresent = 0; uPresent < 4; ++uPresent) {
        SCOPED_TRACE(uPresent);
        Bytes body;
        for (unsigned i = 0; i < uPresent; ++i) body.U2(10 + i);
        body.U1(1);  // half of the next end point
        ZrnBuilder file = StandardFile({"Name", "Amount"}, {"Main", "Order"});
        // The record states 11 bytes whatever the body holds, so the file ends before the record
        // does. With uPresent 2 the body is 5 bytes: the values 10 and 11 and one odd byte.
        file.RecordWithLength(kFormLine, 11, body);
        LineList expected = {"FORMLINE record", "    RecordLength:  11"};
        // Three labels are enough, because at most three end points are complete; the half value
        // must not be printed.
        const char* kLabels[] = {"x BeginLoc", "y BeginLoc", "x EndLoc"};
        for (unsigned i = 0; i < uPresent; ++i) {
            expected.push_back(std::string("    ") + kLabels[i] + ":  " + std::to_string(10 + i));
        }
        // No end record is added, since its bytes would be read as the missing end points.
        EXPECT_EQ(DumpOf(file, "FORMLINE record", false),
                  FailedWith(expected, "Premature end of file"));
        EXPECT_EQ(status_, 1);
        RunResult plain = RunFile(file.Build());
        EXPECT_EQ(plain.status, 1);
        EXPECT_TRUE(plain.output.ends_with("Error in app.zrn:  Premature end of file\n"));
    }
}

}  // namespace
}  // namespace zrn
