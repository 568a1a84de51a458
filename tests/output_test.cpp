// The categorised output: which option letters enable which categories.
#include "vedavad/output.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "vedavad/format.h"
#include "vedavad/options.h"

namespace {

struct CategoryCase {
    BOOL* flag;
    const char* category;
    bool printed;
};

TEST(PrintCategories, ALineIsPrintedWhenOneOfItsLettersIsOn) {
    const CategoryCase cases[] = {
        {&bOptSmallN, "aphdnl", true}, {&bOptSmallN, "aphdl", false}, {&bOptSmallA, "aphdl", true},
        {&bOptSmallA, "b", false},     {&bOptSmallB, "b", true},      {&bOptSmallD, "ado", true},
        {&bOptSmallO, "ado", true},    {&bOptSmallO, "ad", false},    {&bOptSmallL, "al", true},
        {&bOptSmallL, "ad", false},    {&bOptSmallH, "aphdl", true},  {&bOptSmallP, "aphdl", true},
        {&bOptSmallS, "as", true},     {&bOptSmallS, "a", false},     {&bOptSmallT, "at", true},
        {&bOptSmallT, "ao", false},    {&bOptSmallK, "k", false},     {&bOptSmallK, "ak", false},
        {nullptr, "aphdnl", false},
    };
    for (const CategoryCase& c : cases) {
        ResetOptions();
        if (c.flag != nullptr) *c.flag = 1;
        SettleCategories();
        std::string captured;
        OutputToString(&captured);
        Print(c.category, "line %d\n", 7);
        OutputToDescriptor(1);
        EXPECT_EQ(captured, c.printed ? "line 7\n" : "") << c.category;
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
    Print("a", "%s", std::string(2000, 'y').c_str());
    WarningPrint("obsolete %s", "thing");
    OutputToDescriptor(1);
    EXPECT_EQ(captured, "100% :x: %s" + std::string(2000, 'y') + "Warning:  obsolete thing\n");
    ResetOptions();
}

}  // namespace

namespace {

// The formatted text on a buffer that shows control characters, as the sink
// of a report to a terminal does.
std::string Shown(bool bShow, const char* pszFormat, ...) {
    ReportBuffer out;
    out.ShowControls(bShow);
    FormatArguments args;
    FormatArguments fallback;
    va_start(args.list, pszFormat);
    va_start(fallback.list, pszFormat);
    AppendPrintf(out, pszFormat, args, fallback);
    va_end(fallback.list);
    va_end(args.list);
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
        // The program's own strings keep their newlines, as arguments too.
        {Shown(true, "%s%s", "line\n", lines.c_str()), "line\ntwo^Jlines"},
        // Redirected, every byte stays.
        {Shown(false, "%s|%c|%-6s|", screen.c_str(), '\x1b', low.c_str()),
         "a\x1b[2Jb|\x1b|" + low + "    |"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shown, c.expected);
}

}  // namespace
