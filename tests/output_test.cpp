// The categorised output: which option letters enable which categories.
#include "vedavad/output.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "vedavad/format.h"
#include "vedavad/options.h"

namespace {

struct CategoryCase {
    BOOL* flag;
    const char* szLetters;
    Category category;
    bool printed;
};
#define CATEGORY_CASE(flag, letters, printed) \
    { flag, letters, letters, printed }

TEST(PrintCategories, ALineIsPrintedWhenOneOfItsLettersIsOn) {
    const CategoryCase cases[] = {
        CATEGORY_CASE(&bOptSmallN, "aphdnl", true), CATEGORY_CASE(&bOptSmallN, "aphdl", false),
        CATEGORY_CASE(&bOptSmallA, "aphdl", true),  CATEGORY_CASE(&bOptSmallA, "b", false),
        CATEGORY_CASE(&bOptSmallB, "b", true),      CATEGORY_CASE(&bOptSmallD, "ado", true),
        CATEGORY_CASE(&bOptSmallO, "ado", true),    CATEGORY_CASE(&bOptSmallO, "ad", false),
        CATEGORY_CASE(&bOptSmallL, "al", true),     CATEGORY_CASE(&bOptSmallL, "ad", false),
        CATEGORY_CASE(&bOptSmallH, "aphdl", true),  CATEGORY_CASE(&bOptSmallP, "aphdl", true),
        CATEGORY_CASE(&bOptSmallS, "as", true),     CATEGORY_CASE(&bOptSmallS, "a", false),
        CATEGORY_CASE(&bOptSmallT, "at", true),     CATEGORY_CASE(&bOptSmallT, "ao", false),
        CATEGORY_CASE(&bOptSmallK, "k", false),     CATEGORY_CASE(&bOptSmallK, "ak", false),
        CATEGORY_CASE(nullptr, "aphdnl", false),
    };
    for (const CategoryCase& c : cases) {
        ResetOptions();
        if (c.flag != nullptr) *c.flag = 1;
        SettleCategories();
        std::string captured;
        OutputToString(&captured);
        Print(c.category, "line %d\n", 7);
        OutputToDescriptor(1);
        EXPECT_EQ(captured, c.printed ? "line 7\n" : "") << c.szLetters;
    }
    ResetOptions();
}

TEST(PrintCategories, TextIsWrittenUnchanged) {
    ResetOptions();
    bOptSmallA = 1;
    SettleCategories();
    std::string captured;
    OutputToString(&captured);
    Print("a", "%s", "100% :x: %s");
    Print("a", "%s", std::string(2000, 'y'));
    WarningPrint("obsolete %s", "thing");
    OutputToDescriptor(1);
    EXPECT_EQ(captured, "100% :x: %s" + std::string(2000, 'y') + "Warning:  obsolete thing\n");
    ResetOptions();
}

}  // namespace

namespace {

// The formatted text on a buffer that shows control characters, as the sink
// of a report to a terminal does.
template <typename... Args>
std::string Shown(bool bShow, FormatFor<Args...> format, const Args&... args) {
    ReportBuffer out;
    out.ShowControls(bShow);
    AppendFormatted<Args...>(out, format, args...);
    return std::string(out.view());
}

TEST(ControlCharacters, TextOfTheFileShowsThemInCaretForm) {
    // Texts as the file and the command line give them: in writable memory.
    const std::string screen = "a\x1b[2Jb";
    const std::string lines = "two\nlines";
    const std::string low = std::string("\x01", 1) + "x";
    const std::string del = "\x1bxyz\x7f";
    struct Case {
        std::string shown;
        std::string expected;
    };
    const Case cases[] = {
        {Shown(true, "%s|\n", screen.c_str()), "a^[[2Jb|\n"},
        {Shown(true, ":%s:\n", lines.c_str()), ":two^Jlines:\n"},
        {Shown(true, "%c%c%c", '\x7f', '\x1b', 'x'), "^?^[x"},
        {Shown(true, "%-6s|%5s|", low.c_str(), low.c_str()), "^Ax   |  ^Ax|"},
        {Shown(true, "%.2s|%s", del.c_str(), del.c_str()), "^[x|^[xyz^?"},
        // The program's own text is the format's: its newlines stay. Every
        // argument is the file's or the command line's.
        {Shown(true, "line\n%s\n", lines.c_str()), "line\ntwo^Jlines\n"},
        {Shown(true, "%s%s", "line\n", lines), "line^Jtwo^Jlines"},
        {Shown(true, ":%s:", std::string_view(del).substr(0, 2)), ":^[x:"},
        // Redirected, every byte stays.
        {Shown(false, "%s|%c|%-6s|", screen.c_str(), '\x1b', low.c_str()),
         "a\x1b[2Jb|\x1b|" + low + "    |"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shown, c.expected);
}

}  // namespace

namespace {

// A rebuilt expression text: the rebuild's own line breaks stay breaks on a
// terminal, the file's control characters show in caret form around them.
TEST(ControlCharacters, AnExpressionTextKeepsItsOwnLineBreaks) {
    const std::string sText = "If a\x1b\nThen b\nElse \"c\nd\"";
    const std::size_t breaks[] = {5, 12};  // the newline inside the quotes is the file's
    const TextWithOwnBreaks text{sText, breaks};
    struct Case {
        std::string shown;
        std::string expected;
    };
    const Case cases[] = {
        {Shown(true, "        Condition:  :%s:\n", text),
         "        Condition:  :If a^[\nThen b\nElse \"c^Jd\":\n"},
        {Shown(false, "        Condition:  :%s:\n", text), "        Condition:  :" + sText + ":\n"},
        // The width counts the characters as shown, each break as one.
        {Shown(true, "[%30s]", text), "[     If a^[\nThen b\nElse \"c^Jd\"]"},
        // A precision that cuts before a break leaves the break out.
        {Shown(true, "[%.5s]", text), "[If a^[]"},
        {Shown(true, "[%.6s]", text), "[If a^[\n]"},
        // A text without breaks is shown like any other.
        {Shown(true, "%s", TextWithOwnBreaks{"x\ny", {}}), "x^Jy"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shown, c.expected);
}

}  // namespace
