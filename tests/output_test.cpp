// The categorised output: which option letters enable which categories.
#include "vedavad/output.h"

#include <gtest/gtest.h>

#include <string>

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
