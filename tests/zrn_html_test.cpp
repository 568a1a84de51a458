// zrn html and zrn svg from the model: the one escaping function, the
// readable trees against the analyser's own, what a hostile file becomes on
// the page, the drawing of items, and the names of drawing files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "readit/model.h"
#include "tests/browser/hostile_application.h"
#include "tests/support/form_builder.h"
#include "tests/support/link_builder.h"
#include "tests/support/run_harness.h"
#include "tests/support/zrn_builder.h"
#include "vedavad/run.h"
#include "zrn/check.h"
#include "zrn/html_model.h"
#include "zrn/html_output.h"
#include "zrn/html_page.h"
#include "zrn/svg_form.h"

namespace zrn {
namespace {

// One input with both results: sText for content between tags, sAttribute for a quoted attribute
// value. szName is what a failure prints.
struct EscapeCase {
    const char* szName;
    std::string sInput;
    std::string sText;
    std::string sAttribute;
};

// The two forms differ for line feed and tab alone. An XML parser turns those into blanks inside
// an attribute, so there they are written as &#10; and &#9;, while in text they stay. Characters
// that may not stand on a page become U+FFFD, the bytes EF BF BD.
TEST(HtmlEscapeTest, EscapesForTextAndAttributes) {
    // Some literals are split before a "b" because a hex escape takes every hex digit that
    // follows: \x7fb would be read as one escape.
    const std::vector<EscapeCase> cases = {
        {"plain", "Order Form", "Order Form", "Order Form"},
        {"markup", "<script>&\"'", "&lt;script&gt;&amp;&quot;&#39;",
         "&lt;script&gt;&amp;&quot;&#39;"},
        {"cdata end", "]]>", "]]&gt;", "]]&gt;"},
        {"line feed and tab", "a\nb\tc", "a\nb\tc", "a&#10;b&#9;c"},
        {"C0 controls", std::string("a\x01\x1b\x7f", 4) + "b",
         "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
         "b",
         "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
         "b"},
        {"C1 control", "a\xC2\x85z", "a\xEF\xBF\xBDz", "a\xEF\xBF\xBDz"},
        {"noncharacter", "\xEF\xBF\xBF", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
        {"not UTF-8", "\xFF<", "\xEF\xBF\xBD&lt;", "\xEF\xBF\xBD&lt;"},
        {"kept UTF-8", "\xC3\xA9\xE2\x82\xAC", "\xC3\xA9\xE2\x82\xAC", "\xC3\xA9\xE2\x82\xAC"},
    };
    for (const EscapeCase& test : cases) {
        // AppendEscaped adds to the string it is given, so each call gets a fresh one.
        std::string sText;
        AppendEscaped(test.sInput, sText);
        EXPECT_EQ(sText, test.sText) << test.szName;
        std::string sAttribute;
        AppendEscaped(test.sInput, sAttribute, true);
        EXPECT_EQ(sAttribute, test.sAttribute) << test.szName;
    }
}

// FIRST STRONG ISOLATE and POP DIRECTIONAL ISOLATE in UTF-8.
const std::string kIsolate = "\xE2\x81\xA8";
const std::string kEndIsolate = "\xE2\x81\xA9";

// Without a Select the decoder reads byte E9 as U+00E9 and byte 80 as the euro sign, as
// Windows-1252 does.
TEST(HtmlEscapeTest, FileTextIsDecodedFromItsCodePage) {
    TextDecoder decoder;
    std::string sPage;
    {
        // The inner block ends the life of out before sPage is read, so the comparison does not
        // depend on when out passes on what it has gathered. sPage and decoder are declared
        // outside because out works with them until then.
        PageOutput out(&sPage, decoder);
        // The same three characters go in both ways: Text escapes them, Markup writes them as they
        // are.
        out.Text("caf\xE9 \x80 <b>").Markup("<b>");
    }
    EXPECT_EQ(sPage, kIsolate + "caf\xC3\xA9 \xE2\x82\xAC &lt;b&gt;" + kEndIsolate + "<b>");
}

// Text from the file beyond ASCII may hold right-to-left letters and the
// controls of direction: it stands between FIRST STRONG ISOLATE and POP
// DIRECTIONAL ISOLATE, so that an override it opens ends with it and the
// page's own words keep their order. ASCII text and attributes are as they
// are.
TEST(HtmlEscapeTest, FileTextBeyondAsciiIsIsolated) {
    TextDecoder hebrew;
    // Were the code page not taken, the bytes below would decode to other letters and every
    // expectation after this would mislead, so the test stops here.
    ASSERT_TRUE(hebrew.Select("CP1255"));
    struct Case {
        std::string sInput;
        std::string sText;
    };
    // In CP1255 the bytes F9 EC E5 ED are four Hebrew letters of two UTF-8 bytes each, from D7 A9
    // to D7 9D. The literal after \xFE is split because a, b and c are hex digits and would join
    // the escape.
    const Case cases[] = {
        {"Orders", "Orders"},
        {"\xF9\xEC\xE5\xED", kIsolate + "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D" + kEndIsolate},
        // U+200F RIGHT-TO-LEFT MARK, which turns what stands beside it.
        {"\xFE"
         "abc",
         kIsolate +
             "\xE2\x80\x8F"
             "abc" +
             kEndIsolate},
    };
    for (const Case& c : cases) {
        std::string sPage;
        {
            PageOutput out(&sPage, hebrew);
            // One input is written as text inside the heading and as an attribute after it, so a
            // single page shows both treatments.
            out.Markup("<h3>Link of: ").Text(c.sInput).Markup(" (record)</h3>").Attribute(c.sInput);
        }
        EXPECT_TRUE(sPage.starts_with("<h3>Link of: " + c.sText + " (record)</h3>")) << sPage;
        // The search starts at the closing tag, past the isolates of the heading; a hit there
        // could only come from the attribute, which must have none.
        EXPECT_EQ(sPage.find("\xE2\x81\xA8", sPage.find("</h3>")), std::string::npos);
    }
}

// Covers the path from raw file bytes, decoding and escaping together, where the first test of
// this group calls AppendEscaped on UTF-8.
TEST(HtmlEscapeTest, FileTextIsEscapedByteByByteInTextAndAttributes) {
    struct FileTextCase {
        const char* szName;
        std::string sInput;
        std::string sText;
        std::string sAttribute;
    };
    // Isolation follows the input byte, not the result: the zero byte and byte 81 both become
    // U+FFFD, yet only 81, which is beyond ASCII, brings the isolates. The length 3 is given
    // because a std::string made from a bare literal would end at the zero byte.
    const std::vector<FileTextCase> cases = {
        {"plain", "Total", "Total", "Total"},
        {"markup between plain runs", "a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c&#39;",
         "a&lt;b&gt;&amp;&quot;c&#39;"},
        {"line feed and tab", "a\nb\tc", "a\nb\tc", "a&#10;b&#9;c"},
        {"control", std::string("a\0b", 3),
         "a\xEF\xBF\xBD"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"code page characters", "\x80\xE9", kIsolate + "\xE2\x82\xAC\xC3\xA9" + kEndIsolate,
         "\xE2\x82\xAC\xC3\xA9"},
        {"a byte that is a C1 control", "x\x81y", kIsolate + "x\xEF\xBF\xBDy" + kEndIsolate,
         "x\xEF\xBF\xBDy"},
    };
    for (const FileTextCase& test : cases) {
        TextDecoder decoder;
        std::string sPage;
        {
            PageOutput out(&sPage, decoder);
            // No input holds a "|", so it parts the text form from the attribute form without
            // doubt.
            out.Text(test.sInput).Markup("|").Attribute(test.sInput);
        }
        EXPECT_EQ(sPage, test.sText + "|" + test.sAttribute) << test.szName;
    }
}

TEST(HtmlEscapeTest, OutputLargerThanItsBlockComesOutWhole) {
    TextDecoder decoder;
    // 3 << 20 is 3,145,728 characters. They go once through Text and once through Markup, so both
    // ways of writing have to carry a piece larger than the block, in order and without loss.
    const std::string sLarge(3U << 20, 'x');
    std::string sPage;
    {
        PageOutput out(&sPage, decoder);
        out.Markup("<p>").Text(sLarge).Markup(sLarge).Markup("</p>");
    }
    EXPECT_EQ(sPage, "<p>" + sLarge + sLarge + "</p>");
}

// Keeps what the tests look at: the names and the palette, every tree as
// printed, and the drawn items.
class KeptApplication : public ModelConsumer {
  public:
    void Header(const ModelHeader&) override {}
    void Record(const ModelRecord& record) override {
        // What looks keeps, it keeps for the later printing and drawing, and such a record goes no
        // further. This comes first so that the switch sees the remaining records only.
        if (looks.Keep(record)) return;
        switch (record.u2Type) {
            case kFieldTree:
            case kFieldEventTree:
            case kStackTree:
            case kFormTree:
            case kItemTree:
                // The tree is turned into its printed form during the read and stored, since the
                // tests look at it after the read has ended.
                trees.push_back(PrintedTree(record.u2Type, record.tree));
                break;
            case kFormSize:
                ++forms;
                break;
            default:
                // The range test relies on the values from kFormField to kFormPattern lying
                // together; the three types named after it fall outside. A new type numbered
                // within the range would be taken for a drawn item too.
                if ((record.u2Type >= kFormField && record.u2Type <= kFormPattern) ||
                    record.u2Type == kFormOval || record.u2Type == kFormLine ||
                    record.u2Type == kFormTable) {
                    // Items are kept in file order with the offset of their record, which the
                    // drawing writes out as data-offset.
                    items.push_back({record.u2Type, record.lOffset, record.item});
                }
                break;
        }
    }
    void End(const std::vector<ModelFunctionUse>&) override {}

    // The three values that FormDrawer::Item takes, held by value so that they outlast the record
    // they came from.
    struct Item {
        U2 u2Type;
        FilePos lOffset;
        ModelItem item;
    };
    // Needed by ReadableTreeLines and FormDrawer, which get it only after the whole file has been
    // read.
    ApplicationLooks looks;
    std::vector<TreeView> trees;
    int forms = 0;
    std::vector<Item> items;
};

class HtmlViewTest : public AnalyserTest {
  protected:
    // Reads the file into kept, the report of "vedavad -t" beside it.
    std::string ReadKept(const ByteVector& file, KeptApplication& kept) {
        WriteFile("app.zrn", file);
        std::string sReport;
        // The analyser hands its records to whatever this global points at. It is set for the one
        // run and cleared after it, because kept is a local of the calling test and a later run
        // would otherwise write to an object that is gone.
        pConsumerF = &kept;
        RunVedavadCaptured({"vedavad", "-t", "app.zrn"}, &sReport);
        pConsumerF = nullptr;
        return sReport;
    }
};

// Both sides come from a single run: the report as the analyser prints it, and the trees that the
// consumer kept meanwhile. The readable lines of each tree must stand in the report as one
// unbroken stretch, starting at the title.
TEST_F(HtmlViewTest, TreesReadAsTheAnalyserPrintsThem) {
    KeptApplication kept;
    std::vector<std::string> report = Lines(ReadKept(ReadFile(VEDAVAD_EXAMPLE), kept));
    const std::vector<TreeView>& trees = kept.trees;
    // The bundled example has five trees. Without this check a consumer that kept none would let
    // the loop below pass with nothing compared.
    ASSERT_EQ(trees.size(), 5U);
    for (const TreeView& tree : trees) {
        // A line of an expression may hold line breaks, as in the report.
        std::vector<std::string> lines;
        for (const std::string& sLine : ReadableTreeLines(kept.looks, tree)) {
            // The report was split at every line break, so a readable line with a break inside is
            // split the same way; otherwise all lines after it would be compared one place off.
            std::vector<std::string> parts = Lines(sLine + "\n");
            lines.insert(lines.end(), parts.begin(), parts.end());
        }
        // The title stands behind the progress indicator in the report.
        auto at = std::find_if(report.begin(), report.end(), [&](const std::string& s) {
            // True when the report line ends in the title. For a line of 30 characters and a title
            // of 12 the comparison starts at 18. The size is tested first, as the subtraction
            // would wrap round for a shorter line. The search stops at the first such line, so the
            // titles have to differ.
            return s.size() >= lines[0].size() &&
                   s.compare(s.size() - lines[0].size(), std::string::npos, lines[0]) == 0;
        });
        // The iterator is used below, which is not allowed at end().
        ASSERT_NE(at, report.end()) << lines[0];
        for (std::size_t i = 1; i < lines.size(); ++i) {
            // Keeps the next read inside the report when a tree has more lines than are left
            // there.
            ASSERT_LT(at + static_cast<long>(i), report.end());
            EXPECT_EQ(at[static_cast<long>(i)], lines[i]) << lines[0];
        }
    }
}

// The hostile text arrives by two ways: in the records of the file and in the file name handed to
// WritePage. It must be on the page as text and nowhere as markup.
TEST_F(HtmlViewTest, NothingFromAHostileFileBecomesMarkup) {
    WriteFile("app.zrn", HostileApplication().End().Build());
    ApplicationFile file("app.zrn");
    PageIndex index;
    // The first read fills the index and gives the verdict; WritePage takes both, so it has to
    // come after.
    CheckResult first = IndexPage(file, index);
    ASSERT_EQ(index.forms.size(), 2U);
    TextDecoder decoder;
    std::string sPage;
    {
        PageOutput out(&sPage, decoder);
        CheckResult result = WritePage(out, file, index, first, "<app>.zrn", "n0nce");
        EXPECT_TRUE(result.sIoError.empty()) << result.sIoError;
    }
    // Each of these would appear only if something were written raw. "<app>" comes from the file
    // name, and the last three are control characters, C2 85 being U+0085 in UTF-8.
    for (const char* szMarkup : {"<script>window", "<img", "<svg onload", "<b>", "\" onmouseover",
                                 "</title></style>", "<app>", "\x01", "\x1b", "\xC2\x85"}) {
        EXPECT_EQ(sPage.find(szMarkup), std::string::npos) << szMarkup;
    }
    // The page's own script is its only one.
    std::size_t uScripts = 0;
    // The search goes on one character past each hit, so every raw script tag counts; an escaped
    // one begins with &lt; and is not found.
    for (std::size_t u = sPage.find("<script"); u != std::string::npos;
         u = sPage.find("<script", u + 1)) {
        ++uScripts;
    }
    EXPECT_EQ(uScripts, 1U);
    // The nonce of the tag has to equal the one in the policy checked below, or a browser would
    // refuse to run the page's script.
    EXPECT_NE(sPage.find("<script nonce=\"n0nce\">"), std::string::npos);
    // Nor can a base or a form that the file slips in send anything anywhere.
    EXPECT_NE(sPage.find("default-src 'none'; style-src 'unsafe-inline'; img-src data:; "
                         "base-uri 'none'; form-action 'none'; script-src 'nonce-n0nce'"),
              std::string::npos);
    // The injected text must be there in its escaped form. This shows that it reached the page and
    // was escaped, where the searches above would also pass had it been left out.
    EXPECT_NE(sPage.find("&quot;&gt;&lt;script&gt;window.__zrnInjected=1&lt;/script&gt;"),
              std::string::npos);
    // A font name can add nothing to the drawing's style.
    EXPECT_NE(sPage.find("font-family=\"&#39;Arial  body  display none  x &#39;, sans-serif\""),
              std::string::npos);
}

// The page reads the one open file three times; when a read finds another
// verdict than the first, the file changed in between, and the page fails.
TEST_F(HtmlViewTest, AFileThatChangesBetweenTheReadsFails) {
    ZrnBuilder sound = StandardFile();
    sound.Record(kFieldHelp, FieldHelpBody(1, "help"));
    WriteFile("app.zrn", sound.End().Build());
    // The file is opened before it is overwritten and stays open through both reads. The second
    // WriteFile must therefore change this same file: a new one put under the name would leave the
    // old bytes behind the open handle.
    ApplicationFile file("app.zrn");
    PageIndex index;
    CheckResult first = IndexPage(file, index);
    ASSERT_TRUE(first.sIoError.empty());
    EXPECT_EQ(first.eVerdict, Verdict::kSound);
    // The same file, written over where it stands, with a bad record.
    ZrnBuilder bad = StandardFile();
    // The first file has a help text for field 1 and is sound; this one names field 9, which the
    // file lacks, so the next read comes to another verdict.
    bad.Record(kFieldHelp, FieldHelpBody(9, "no such field"));
    WriteFile("app.zrn", bad.End().Build());
    TextDecoder decoder;
    std::string sPage;
    // No inner block is needed here: the test looks at the result and never at sPage.
    PageOutput out(&sPage, decoder);
    CheckResult result = WritePage(out, file, index, first, "app.zrn", "n0nce");
    EXPECT_EQ(result.sIoError, "the file changed while it was read");
}

TEST(SameVerdictTest, EveryPartOfTheVerdictCounts) {
    CheckResult base;
    base.eVerdict = Verdict::kRepaired;
    // A record dropped at offset 100, of type 12 and size 20. The changes below move each number
    // by one, to 101, 13 and 21, so each part is seen to count by itself.
    base.dropped = {{100, 12, 20, "Invalid FieldId -- 9"}};
    // Each row changes one part of a fresh copy. A new field that is to count in the verdict needs
    // a row here, or nothing shows that bSameVerdict looks at it.
    const std::vector<std::pair<const char*, void (*)(CheckResult&)>> changes = {
        {"verdict", [](CheckResult& r) { r.eVerdict = Verdict::kSound; }},
        {"error", [](CheckResult& r) { r.sMessage = "Premature end of file"; }},
        {"error offset", [](CheckResult& r) { r.lOffset = 4; }},
        {"error type", [](CheckResult& r) { r.u2Type = 7; }},
        {"in the header", [](CheckResult& r) { r.bInHeader = true; }},
        {"a drop more", [](CheckResult& r) { r.dropped.push_back(r.dropped[0]); }},
        {"drop offset", [](CheckResult& r) { r.dropped[0].lOffset = 101; }},
        {"drop type", [](CheckResult& r) { r.dropped[0].u2Type = 13; }},
        {"drop size", [](CheckResult& r) { r.dropped[0].lSize = 21; }},
        {"drop message", [](CheckResult& r) { r.dropped[0].sMessage = "other"; }},
    };
    // Without this, a function that always answered false would pass all the rows.
    EXPECT_TRUE(bSameVerdict(base, base));
    for (const auto& [szWhat, change] : changes) {
        CheckResult other = base;
        change(other);
        EXPECT_FALSE(bSameVerdict(base, other)) << szWhat;
        // Asked both ways round because of the row with a drop more: a comparison that walked only
        // the first list would find the shorter one equal to the longer.
        EXPECT_FALSE(bSameVerdict(other, base)) << szWhat;
    }
}

// The item lines of a drawing: one line per drawn item.
std::vector<std::string> ItemLines(const std::string& sDrawing) {
    std::vector<std::string> lines;
    for (const std::string& sLine : Lines(sDrawing)) {
        // rfind with position 0 can match at the start of the line only. It relies on the drawing
        // giving each item a line of its own, with its closing tag on that same line.
        if (sLine.rfind("<g class=\"item\"", 0) == 0) lines.push_back(sLine);
    }
    return lines;
}

TEST_F(HtmlViewTest, LinesAndGreyLevelsAreDrawnAsTheirPropertiesSay) {
    ZrnBuilder file = StandardFile({"Name"}, {"Main"});
    // The palette is counted from 0: black, red, and a blue of 300, which is above the 255 that a
    // colour part can hold.
    file.Record(kColorPalette, ColorPalette({{0, 0, 0}, {255, 0, 0}, {0, 0, 300}}))
        .Record(kFormSize, FormSize(1, 300, 200));
    // Each item is marked with the offset of its record.
    const std::string sLineOffset = std::to_string(file.Offset());
    // The offset is read before the record is added, while it is still the place where this record
    // will begin. BorderColor(1) is the red entry, #ff0000, and LineType(2) comes out as the
    // dashes "1 2".
    file.Record(kFormLine, FormLine(1, 2, 3, 4, Properties({LineType(2), BorderColor(1)})));
    const std::string sSecond = std::to_string(file.Offset());
    // With no properties at all the line falls back to black and unbroken, so its element has no
    // stroke-dasharray.
    file.Record(kFormLine, FormLine(5, 6, 7, 8, Properties()));
    const std::string sThird = std::to_string(file.Offset());
    file.Record(kFormPattern, FormPattern({10, 20, 30, 40}, 11, Properties({BorderColor(2)})));
    KeptApplication kept;
    ReadKept(file.End().Build(), kept);
    ASSERT_EQ(kept.forms, 1);
    TextDecoder decoder;
    std::string sDrawing;
    {
        PageOutput out(&sDrawing, decoder);
        DrawingOptions options;
        options.bStandalone = true;
        // The number and size repeat those of the FormSize record, as the drawer is told them and
        // does not look them up in kept.
        FormDrawer drawer(out, kept.looks, options, 1, 300, 200);
        for (const KeptApplication::Item& item : kept.items) {
            drawer.Item(item.u2Type, item.lOffset, item.item);
        }
        // Finishes the drawing while out still exists; the lines are taken from sDrawing after
        // both are gone.
        drawer.End();
    }
    std::vector<std::string> items = ItemLines(sDrawing);
    // Stops the test before items[0] to items[2] are read from a shorter list.
    ASSERT_EQ(items.size(), 3U);
    EXPECT_EQ(items[0],
              "<g class=\"item\" data-kind=\"form_line\" data-offset=\"" + sLineOffset +
                  "\"><line class=\"frame\" x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\" "
                  "stroke=\"#ff0000\" stroke-width=\"1.5\" stroke-dasharray=\"1 2\"/></g>");
    EXPECT_EQ(items[1], "<g class=\"item\" data-kind=\"form_line\" data-offset=\"" + sSecond +
                            "\"><line class=\"frame\" x1=\"5\" y1=\"6\" x2=\"7\" y2=\"8\" "
                            "stroke=\"#000000\" stroke-width=\"1.5\"/></g>");
    // 50% of the border colour (its blue held to 255) over no background.
    EXPECT_EQ(items[2], "<g class=\"item\" data-kind=\"form_pattern\" data-offset=\"" + sThird +
                            "\"><rect class=\"frame\" x=\"10\" y=\"20\" width=\"30\" "
                            "height=\"40\" fill=\"none\"/><svg x=\"10\" y=\"20\" width=\"30\" "
                            "height=\"40\" overflow=\"hidden\"><rect x=\"0\" y=\"0\" "
                            "width=\"30\" height=\"40\" fill=\"#0000ff\" stroke=\"none\" "
                            "fill-opacity=\"0.5\"/></svg></g>");
    // bStandalone asks for a file of its own, which opens with the XML declaration.
    EXPECT_EQ(Lines(sDrawing)[0], "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
}

TEST(SvgFileNameTest, NamesAreSafeAndUnique) {
    // Shared by all the cases, so each name depends on those before it and the order of the rows
    // matters.
    std::unordered_map<std::string, int> used;
    // "order" gets -2 because names differing in case alone count as the same. "Order-4" is free
    // and kept as it is, so the next two "Order" become -3 and then -5, stepping over the 4
    // already taken. Only whole device names get the underscore, with or without an extension:
    // "nul.txt" does, "COM10" and "Console" do not.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Order", "Order"},
        {"order", "order-2"},
        {"../etc/passwd", "_._etc_passwd"},
        {"", "form"},
        {".hidden", "_hidden"},
        {"A B/C\\D:E", "A_B_C_D_E"},
        {"Order-4", "Order-4"},
        {"Order", "Order-3"},
        {"Order", "Order-5"},
        // Names a command line takes for options, or Windows for devices.
        {"-rf", "_-rf"},
        {"CON", "_CON"},
        {"nul.txt", "_nul.txt"},
        {"Com1", "_Com1"},
        {"LPT9.svg", "_LPT9.svg"},
        {"COM10", "COM10"},
        {"Console", "Console"},
        {"AUXILIARY", "AUXILIARY"},
    };
    // Each call also enters its result in used, which is why the rows have to run once each, from
    // the top down.
    for (const auto& [sName, sSafe] : cases) EXPECT_EQ(SafeFileName(sName, used), sSafe) << sName;
}

}  // namespace
}  // namespace zrn
