// The extended link record (Link Information), in the full scan and as the
// report of the links-only mode.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/link_builder.h"
#include "tests/support/report_lines.h"
#include "tests/support/run_harness.h"

namespace zrn {
namespace {

using Report = LineList;

// Three fields: ids 4 and above have no name.
const std::vector<std::string> kFields = {"Name", "Amount", "Due Date"};

// Puts the link as the one record behind the StandardFile preamble that holds kFields. No further
// record follows it, so a test can cut the report from "Link Information" up to kCompletion and
// get this link's lines alone.
ByteVector FileWith(const ExtendedLink& link) {
    return StandardFile(kFields).Record(kLinkInformation, ExtendedLinkBody(link)).End().Build();
}

// Builds the seven lines in bit order, from INEXACTFLAG at 0x0001 and LOCATEFLAG at 0x0002 up to
// RESTRICTED at 0x0040. The arguments are the printed words, not booleans, so a call reads like
// the dump it expects. Keep the argument order in step with the bits: 0x0041 is "On" in the first
// and the last place.
Report LinkFlagLines(const char* inexact, const char* locate, const char* lock, const char* commit,
                     const char* insert, const char* uselocates, const char* restricted) {
    // The label becomes a std::string first, because two C strings cannot be joined with +.
    return {std::string("        INEXACTFLAG = ") + inexact,
            std::string("        LOCATEFLAG  = ") + locate,
            std::string("        LOCKFLAG    = ") + lock,
            std::string("        AUTOCOMMIT  = ") + commit,
            std::string("        AUTOINSERT  = ") + insert,
            std::string("        USELOCATES  = ") + uselocates,
            std::string("        RESTRICTED  = ") + restricted};
}

// A filter's flag word and its three bits.
Report FilterFlagLines(unsigned flags, const char* read, const char* write,
                       const char* autoFilter) {
    // The word is printed whole in decimal, unknown bits included, and then split up: 5 is 1 + 4,
    // so READFILTER and AUTOFILTER are On and WRITEFILTER, bit 2, is Off.
    return {"          Filter Flags:  :" + std::to_string(flags) + ":",
            std::string("            READFILTER  = ") + read,
            std::string("            WRITEFILTER = ") + write,
            std::string("            AUTOFILTER  = ") + autoFilter};
}

// A link with every list filled; its expressions are empty so that the whole
// dump is the reader's own lines.
ExtendedLink FullLink() {
    ExtendedLink link;
    link.type = kDbaseLinkType;
    link.linkName = "Lines";
    link.tableName = "LINES.DBF";
    link.index = "LINENO";
    link.primaryTable = "";
    // 0x0041 is 65 in the dump and sets the lowest and the highest of the named bits, INEXACTFLAG
    // and RESTRICTED.
    link.flags = 0x0041;
    // Each entry is the table field's name and then its read, write and locate ids. Together they
    // cover an empty id (0), ids inside the three-field table, and ids beyond it up to the 16-bit
    // maximum of 65535.
    link.mappings = {{"QTY", 0, 3, 0}, {"AMT", 2, 2, 2}, {"ODD", 4, 7, 65535}};
    // 0x0005 sets the first and third filter bits. 0xFFF8 (65528) sets everything except those
    // three bits, so all three lines must say Off although the word is almost full.
    link.filters = {{"Big", 0x0005, 0, {}}, {"Any", 0xFFF8, 255, {}}};
    // This byte decides whether the reader takes a filter name behind it, so it has to be non-zero
    // for activeFilter to show in the dump.
    link.haveActiveFilter = 1;
    link.activeFilter = "Big";
    // Name, not-null code, expression, field id. The ids 2, 0 and 4 again give one field with a
    // name, one empty id and one beyond the table.
    link.virtualFields = {{"V1", 1, {}, 2}, {"V2", 0, {}, 0}, {"V3", 2, {}, 4}};
    return link;
}

// The exact dump of FullLink(), spacing and colons included. An id that has a name is replaced by
// it in the mapping lines, and each of the three lines punctuates it differently: "Read
// Field:Amount", "Write Field:  :Amount", "Locate Field:  Amount". The virtual field line keeps
// the id and adds the name, as in "2 :Amount:". Ids 0, 4, 7 and 65535 stay plain numbers. A change
// to FullLink() needs the same change here, and the links-only test relies on the title being
// element 0.
Report FullLinkLines() {
    return Join({
        {"Link Information", "    Link Type:  dBase",
         "    Link Name:  :Lines:", "    Table Name: :LINES.DBF:", "    Index:     :LINENO:",
         "    Primary Table Name:  ::", "    Link Flags:  :65:"},
        LinkFlagLines("On", "Off", "Off", "Off", "Off", "Off", "On"),
        {"        Table Field Name:  :QTY",
         "           Read Field:  0",
         "          Write Field:  :Due Date",
         "         Locate Field:  0",
         "        Table Field Name:  :AMT",
         "           Read Field:Amount",
         "          Write Field:  :Amount",
         "         Locate Field:  Amount",
         "        Table Field Name:  :ODD",
         "           Read Field:  4",
         "          Write Field:  7",
         "         Locate Field:  65535",
         "    Number Of Filters:  2",
         "        Filter Name:  :Big:",
         "          Filter Flags:  :5:",
         "            READFILTER  = On",
         "            WRITEFILTER = Off",
         "            AUTOFILTER  = On",
         "          u1NotNullCode:  :0:",
         "          Filter:  ::",
         "        Filter Name:  :Any:",
         "          Filter Flags:  :65528:",
         "            READFILTER  = Off",
         "            WRITEFILTER = Off",
         "            AUTOFILTER  = Off",
         "          u1NotNullCode:  :255:",
         "          Filter:  ::",
         "    Have Active Filter:  :1:",
         "        Filter Name:  :Big:",
         "    Number Of Virtual  Database Fields:  3",
         "        Virtual FieldName:  :V1:",
         "          Not Null Code:  :1:",
         "          Virtual Field Expression:  ::",
         "          Field Id:  2 :Amount:",
         "        Virtual FieldName:  :V2:",
         "          Not Null Code:  :0:",
         "          Virtual Field Expression:  ::",
         "          Field Id:  0",
         "        Virtual FieldName:  :V3:",
         "          Not Null Code:  :2:",
         "          Virtual Field Expression:  ::",
         "          Field Id:  4"},
    });
}

using Link21Test = AnalyserTest;

// The title is followed directly by the link type, with no RecordLength line even under -ad. The
// whole list is compared, so one additional line anywhere in the record fails the test.
TEST_F(Link21Test, DumpsEveryElementWithoutARecordLength) {
    RunResult result = RunFile(FileWith(FullLink()), "-ad");
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(ReportFrom(result.output, "Link Information", kCompletion), FullLinkLines());
}

// Runs one link per type code and compares its complete report. A code without a name is not an
// error: the run still ends with status 0 and the rest of the link is printed as usual.
TEST_F(Link21Test, LinkTypeNamesTheTableAndOnlyBtrieveHasPaths) {
    struct Case {
        unsigned type;
        Report lines;
    };
    // The three known codes are 275, 278 and 294. 276 lies between two of them and 300 above them
    // all, so a range check in place of an exact match would be caught, as would 0 being taken for
    // a default type.
    const Case cases[] = {
        {275, {"    Link Type:  dBase"}},      {278, {"    Link Type:  Tabrix"}},
        {294, {"    Link Type:  Btrieve"}},    {300, {"    Link Type:  Unknown type"}},
        {0, {"    Link Type:  Unknown type"}}, {276, {"    Link Type:  Unknown type"}},
    };
    for (const Case& c : cases) {
        ExtendedLink link;
        link.type = c.type;
        link.linkName = "L";
        link.tableName = "T";
        link.index = "I";
        link.primaryTable = "P";
        // Both paths are set for every case, but they may appear in the report for type 294 only.
        link.dictionaryPath = "C:\\DDF";
        link.dataPath = "C:\\DATA";
        RunResult result = RunFile(FileWith(link), "-d");
        ASSERT_EQ(result.status, 0) << c.type << result.output;
        // Stays empty for the other types, and Join then adds nothing at its place between the
        // primary table and the flags.
        Report paths;
        if (c.type == 294)
            paths = {"    Dictionary Path:  :C:\\DDF:", "    Data Path:  :C:\\DATA:"};
        // The link has no mappings, and the report has no line for their count: the filter count
        // follows the flag lines directly.
        Report expected = Join({
            {"Link Information"},
            c.lines,
            {"    Link Name:  :L:", "    Table Name: :T:", "    Index:     :I:",
             "    Primary Table Name:  :P:"},
            paths,
            {"    Link Flags:  :0:"},
            LinkFlagLines("Off", "Off", "Off", "Off", "Off", "Off", "Off"),
            {"    Number Of Filters:  0",
             "    Have Active Filter:  :0:", "    Number Of Virtual  Database Fields:  0"},
        });
        EXPECT_EQ(ReportFrom(result.output, "Link Information", kCompletion), expected) << c.type;
    }
}

// Gives the same word to the link and to its one filter, so a single run checks both decodings.
// They differ for the same bits: 0x0004 is LOCKFLAG on the link but AUTOFILTER on the filter.
TEST_F(Link21Test, EachFlagBitHasItsLine) {
    struct Case {
        unsigned flags;
        Report lines;
        // The same word as a filter's: its three bits are the low three bits.
        Report filterLines;
    };
    // 0x0080 is the first bit above the link's seven and must turn nothing on, while 0xFFFF must
    // turn on everything. 0x0038 is 8 + 16 + 32, which is AUTOCOMMIT, AUTOINSERT and USELOCATES
    // for the link and none of the filter's bits.
    const Case cases[] = {
        {0x0080,
         Join({{"    Link Flags:  :128:"},
               LinkFlagLines("Off", "Off", "Off", "Off", "Off", "Off", "Off")}),
         FilterFlagLines(128, "Off", "Off", "Off")},
        {0xFFFF,
         Join({{"    Link Flags:  :65535:"},
               LinkFlagLines("On", "On", "On", "On", "On", "On", "On")}),
         FilterFlagLines(65535, "On", "On", "On")},
        {0x0002,
         Join({{"    Link Flags:  :2:"},
               LinkFlagLines("Off", "On", "Off", "Off", "Off", "Off", "Off")}),
         FilterFlagLines(2, "Off", "On", "Off")},
        {0x0004,
         Join({{"    Link Flags:  :4:"},
               LinkFlagLines("Off", "Off", "On", "Off", "Off", "Off", "Off")}),
         FilterFlagLines(4, "Off", "Off", "On")},
        {0x0038,
         Join({{"    Link Flags:  :56:"},
               LinkFlagLines("Off", "Off", "Off", "On", "On", "On", "Off")}),
         FilterFlagLines(56, "Off", "Off", "Off")},
    };
    for (const Case& c : cases) {
        ExtendedLink link;
        link.flags = c.flags;
        link.filters = {{"F", c.flags, 0, {}}};
        RunResult result = RunFile(FileWith(link), "-d");
        ASSERT_EQ(result.status, 0) << result.output;
        Report report = ReportFrom(result.output, "Link Information", kCompletion);
        // Guards the iterator ranges below, which would run past the end of a shorter report.
        ASSERT_GE(report.size(), 22u);
        // Elements 0 to 5 are the title, the type, the three names and the primary table. The flag
        // word is at 6 and its seven lines end at 13. This holds only while the link's default
        // type prints no paths, since those would shift everything by two.
        EXPECT_EQ(Report(report.begin() + 6, report.begin() + 14), c.lines) << c.flags;
        // The filter count is at 14 and the filter's name at 15, so its flag word and three bit
        // lines take 16 to 19.
        EXPECT_EQ(Report(report.begin() + 16, report.begin() + 20), c.filterLines) << c.flags;
    }
}

TEST_F(Link21Test, AnyNonZeroActiveFilterByteReadsItsName) {
    // 1 and the largest byte value: the test is for non-zero, not for 1 or for a single bit, and
    // the byte is printed as it was read.
    for (unsigned have : {1u, 255u}) {
        ExtendedLink link;
        link.haveActiveFilter = have;
        link.activeFilter = "Current";
        RunResult result = RunFile(FileWith(link), "-d");
        ASSERT_EQ(result.status, 0) << result.output;
        Report report = ReportFrom(result.output, "Link Information", kCompletion);
        // Fifteen lines up to the filter count, then the active filter byte, its name and the
        // virtual field count make 18. A reader that did not take the name would print one line
        // fewer.
        ASSERT_EQ(report.size(), 18u);
        EXPECT_EQ(Report(report.begin() + 15, report.end()),
                  (Report{"    Have Active Filter:  :" + std::to_string(have) + ":",
                          "        Filter Name:  :Current:",
                          "    Number Of Virtual  Database Fields:  0"}));
    }
}

// Each expression's text stands in its line; under a its listing follows,
// under d alone the text is still built and nothing is listed.
TEST_F(Link21Test, PrintsEachExpressionWithItsListing) {
    ExtendedLink link;
    // Amount > 10, and the text constant abc alone.
    Bytes greater = Bytes().U1(24).U2(2).U1(26).Str("10").U1(11);
    // The constant prints as 'abc in the expression text, with a leading quote only, but as plain
    // abc in the listing.
    Bytes text = Bytes().U1(27).Str("abc");
    // The one filter fixes the layout that the offset 20 below depends on.
    link.filters = {{"F", 1, 0, greater}};
    link.virtualFields = {{"V", 0, text, 3}};
    // The expression is stored operands first: the field with id 2, the number 10, then the
    // operator. The listing keeps that order, while the Filter line shows it rebuilt as Amount>10.
    const Report filter = {"          u1NotNullCode:  :0:", "          Filter:  :Amount>10:"};
    const Report filterListing = {"            NAME :Amount:", "            NUMBER 10",
                                  "            >"};
    // What lies between the two expressions. There is no active filter, so no name follows its
    // byte.
    const Report middle = {
        "    Have Active Filter:  :0:", "    Number Of Virtual  Database Fields:  1",
        "        Virtual FieldName:  :V:", "          Not Null Code:  :0:",
        "          Virtual Field Expression:  :'abc:"};
    const Report virtualListing = {"            TEXT :abc:"};
    const Report fieldId = {"          Field Id:  3 :Due Date:"};
    // Both runs read the same file and differ in the option alone, so any difference in the report
    // comes from the listing.
    for (bool listed : {true, false}) {
        RunResult result = RunFile(FileWith(link), listed ? "-a" : "-d");
        ASSERT_EQ(result.status, 0) << result.output;
        Report report = ReportFrom(result.output, "Link Information", kCompletion);
        ASSERT_GT(report.size(), 20u);
        // A listing comes directly behind the line of its own expression, before the next element
        // is printed. They are not gathered at the end of the record.
        Report expected = listed ? Join({filter, filterListing, middle, virtualListing, fieldId})
                                 : Join({filter, middle, fieldId});
        // Element 20 is the filter's not-null code, behind the filter count, the filter's name and
        // its four flag lines.
        EXPECT_EQ(Report(report.begin() + 20, report.end()), expected) << listed;
    }
}

TEST_F(Link21Test, BtrievePathsMustMatchTheType) {
    ExtendedLink link;
    link.type = kTabrixLinkType;
    // Puts the paths into the body although a Tabrix link has none, so the body is longer than
    // what the reader takes for this type.
    link.writePaths = true;
    link.dictionaryPath = "";
    link.dataPath = "";
    // The two empty paths are read as the flag word and the mapping count;
    // the reader stops four bytes short.
    RunResult result = RunFile(FileWith(link), "-d");
    EXPECT_EQ(result.status, 1);
    // The shifted values still read as valid, so nothing fails on the way. The mismatch comes out
    // only when the bytes read are compared with the record's length, and it ends the run.
    EXPECT_EQ(Lines(result.output).back(), "Error in app.zrn:  Incorrect record length");
}

// In the links-only mode the report is the extended link records: every other
// record is skipped unread, the field names are read silently, and invalid
// record types are skipped too.
TEST_F(Link21Test, LinksOnlyModeReportsTheExtendedLinks) {
    // A Btrieve link, so that the links-only report is also checked for a link with paths. It
    // stands behind two skipped records, which shows that the reader finds the next link after
    // them.
    ExtendedLink second;
    second.type = kBtrieveLinkType;
    second.linkName = "B";
    second.dictionaryPath = "D";
    second.dataPath = "P";
    second.mappings = {{"X", 1, 0, 3}};
    // The dBASE link has mode 9, which is neither Exact (0) nor Inexact (1), and type 99 is no
    // valid record. Status 0 and a report without a trace of them show that their contents were
    // passed over.
    ByteVector file = StandardFile(kFields)
                          .Record(kFieldValue, FieldValueBody(1, TypedValue(0, OtherwiseData())))
                          .Record(kLinkInformation, ExtendedLinkBody(FullLink()))
                          .Record(kDbaseLink, DbaseLinkBody("L", "D", 9, {}, "I"))
                          .Record(99, Bytes{1, 2, 3})
                          .Record(kLinkInformation, ExtendedLinkBody(second))
                          .End()
                          .Build();
    RunResult result = RunFile(file, "-k");
    ASSERT_EQ(result.status, 0) << result.output;
    // Progress characters of the five records in front of the first link.
    Report linkLines = FullLinkLines();
    // The progress text ends without a line break, so the title of the first link lands on the
    // same output line.
    linkLines[0] = "Working../\\" + linkLines[0];
    // The leading slash is again a progress character in front of the title. Ids 1 and 3 print as
    // Name and Due Date, so the field table was filled although its record is not reported.
    Report secondLines = Join({
        {"/Link Information", "    Link Type:  Btrieve", "    Link Name:  :B:",
         "    Table Name: ::", "    Index:     ::", "    Primary Table Name:  ::",
         "    Dictionary Path:  :D:", "    Data Path:  :P:", "    Link Flags:  :0:"},
        LinkFlagLines("Off", "Off", "Off", "Off", "Off", "Off", "Off"),
        {"        Table Field Name:  :X", "           Read Field:Name", "          Write Field:  0",
         "         Locate Field:  Due Date", "    Number Of Filters:  0",
         "    Have Active Filter:  :0:", "    Number Of Virtual  Database Fields:  0"},
    });
    // The statistics are still printed in this mode, and the three fields count although they were
    // read silently.
    Report closing = {"",
                      kCompletion,
                      "",
                      "Statistics for app.zrn:",
                      "    Number of forms:  0",
                      "    Number of fields:  3",
                      "    Number of fonts:  0",
                      "    Number of tree nodes:  0",
                      "    Node stack usage:  1 out of 1000",
                      "    Longest string:  9",
                      "    File format version:  12"};
    // Compares the complete output, not a part of it, so any line that comes from a skipped record
    // fails here.
    Report expected = Join({{"Application:  app.zrn", ""}, linkLines, secondLines, closing});
    EXPECT_EQ(Lines(result.output), expected);
}

// Field ids in front of the field table have no name: the short lines.
TEST_F(Link21Test, FieldIdsBeforeTheFieldTablePrintTheirIds) {
    ExtendedLink link;
    // These ids would all have names in kFields. They print as numbers only because the table is
    // still empty when the link is read.
    link.mappings = {{"X", 1, 2, 3}};
    link.virtualFields = {{"V", 0, {}, 1}};
    // Built from ZrnBuilder directly, because StandardFile would put the field names in front of
    // the link.
    ByteVector file = ZrnBuilder(12)
                          .Record(kLinkInformation, ExtendedLinkBody(link))
                          .FieldNames(kFields)
                          .End()
                          .Build();
    for (const char* options : {"-d", "-k"}) {
        RunResult result = RunFile(file, options);
        ASSERT_EQ(result.status, 0) << result.output;
        // Under d the FIELDNAMES record follows; in links-only mode it is silent.
        Report report = ReportFrom(result.output, "Link Information", "FIELDNAMES record");
        // Both options must give the same 25 lines: 14 up to the flags, four for the mapping,
        // three for the counts and the active filter byte, and four for the virtual field.
        ASSERT_EQ(report.size(), 25u) << result.output;
        EXPECT_EQ(Report(report.begin() + 14, report.begin() + 18),
                  (Report{"        Table Field Name:  :X", "           Read Field:  1",
                          "          Write Field:  2", "         Locate Field:  3"}));
        // The short form is the bare id. With the table in place it would be "1 :Name:".
        EXPECT_EQ(report.back(), "          Field Id:  1");
    }
}

// The three field ids of a mapping are read as one run where the read
// buffer (the first 64 KB of the file) holds them: they print the same when
// they straddle its end at every place, and ids cut short by the end of the
// file print those that are there.
TEST_F(Link21Test, MappingFieldIdsAcrossTheEndOfTheReadBufferAndCutShort) {
    constexpr std::size_t kBufferEnd = 65536;
    // Bytes between a record's offset and the first byte of its body.
    constexpr std::size_t kRecordHeader = 6;
    ExtendedLink link;
    link.mappings = {{"QTY", 1, 2, 3}};
    const Bytes body = ExtendedLinkBody(link);
    const ByteVector& bodyBytes = body.data();
    const std::string kQty = "QTY";
    // Finds the ids through the field name in front of them, so the test does not depend on the
    // sizes of the elements before it. The link's other strings must not contain QTY, or the
    // search would stop too early.
    const auto itName = std::search(bodyBytes.begin(), bodyBytes.end(), kQty.begin(), kQty.end());
    ASSERT_NE(itName, bodyBytes.end());
    const std::size_t uIds = static_cast<std::size_t>(itName - bodyBytes.begin()) + kQty.size();
    // One line for the name and one for each id. The cut files below expect the first part of this
    // list.
    const Report mappingLines = {"        Table Field Name:  :QTY", "           Read Field:Name",
                                 "          Write Field:  :Amount",
                                 "         Locate Field:  Due Date"};
    // The three ids take six bytes. With 1, 3 or 5 bytes in front of the end an id is split in
    // two, with 2 or 4 the end falls between two ids, with 6 the run just fits, and with 7 there
    // is a byte to spare.
    for (std::size_t uBefore = 1; uBefore <= 7; ++uBefore) {
        SCOPED_TRACE(uBefore);
        ZrnBuilder file = StandardFile(kFields);
        // FIELDHELP records up to where the link's ids start uBefore bytes in
        // front of the buffer's end.
        const std::size_t uLinkStart = kBufferEnd - uBefore - uIds - kRecordHeader;
        // The header and the uIds bytes of the body lie between the link's start and its ids, so
        // these begin at 65536 - uBefore.
        FillWithHelpTo(file, uLinkStart);
        // If the filling missed this offset by a single byte, the loop would test another split
        // than the one it names.
        ASSERT_EQ(file.Offset(), uLinkStart);
        const ByteVector bytes = file.Record(kLinkInformation, body).End().Build();
        RunResult result = RunFile(bytes, "-d");
        ASSERT_EQ(result.status, 0) << result.output;
        Report report = ReportFrom(result.output, "Link Information", kCompletion);
        // Looked up by its text, since the position is not what is tested here.
        const auto itMapping = std::find(report.begin(), report.end(), mappingLines[0]);
        ASSERT_NE(itMapping, report.end());
        ASSERT_GE(report.end() - itMapping, 4);
        EXPECT_EQ(Report(itMapping, itMapping + 4), mappingLines);
        // The same file must also be read without an option; here only the status counts.
        EXPECT_EQ(RunFile(bytes).status, 0);
    }
    // The file ends after some of the ids and half of the next one.
    for (std::size_t uPresent = 0; uPresent < 3; ++uPresent) {
        SCOPED_TRACE(uPresent);
        Bytes cut;
        // Keeps the body up to the ids, the whole ids and one more byte. For uPresent 1 that is
        // three bytes of ids: the read id and half of the write id.
        cut.Raw(std::string(bodyBytes.begin(), bodyBytes.begin() + uIds + 2 * uPresent + 1));
        ZrnBuilder file = StandardFile(kFields);
        // The header states the full length of the body, so the record looks complete until the
        // file runs out. End() is left out for the same reason: nothing may follow the cut.
        file.RecordWithLength(kLinkInformation, static_cast<std::uint32_t>(bodyBytes.size()), cut);
        const ByteVector bytes = file.Build();
        RunResult result = RunFile(bytes, "-d");
        EXPECT_EQ(result.status, 1);
        Report report = Lines(result.output);
        const auto itMapping = std::find(report.begin(), report.end(), mappingLines[0]);
        ASSERT_NE(itMapping, report.end()) << result.output;
        // The name line and one line for each whole id. For uPresent 0 only the name is left, and
        // the half id never prints.
        Report expected(mappingLines.begin(), mappingLines.begin() + 1 + uPresent);
        expected.push_back("Error in app.zrn:  Premature end of file");
        // Compared up to the end of the output, so the error must follow the last whole id
        // directly.
        EXPECT_EQ(Report(itMapping, report.end()), expected);
        RunResult plain = RunFile(bytes);
        EXPECT_EQ(plain.status, 1);
        // Without an option the file fails in the same way, with the message as the last thing
        // printed.
        EXPECT_TRUE(plain.output.ends_with("Error in app.zrn:  Premature end of file\n"));
    }
}

}  // namespace
}  // namespace zrn
