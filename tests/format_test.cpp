// The report formatter writes exactly what the C library's printf writes.
#include "vedavad/format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Fast(const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    std::string out = "prefix:";
    AppendPrintf(out, pszFormat, args);
    va_end(args);
    return out;
}

std::string Library(const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    std::vector<char> buffer(16384);
    std::vsnprintf(buffer.data(), buffer.size(), pszFormat, args);
    va_end(args);
    return std::string("prefix:") + buffer.data();
}

#define EXPECT_SAME(...) EXPECT_EQ(Fast(__VA_ARGS__), Library(__VA_ARGS__))

TEST(Format, SignedConversions) {
    const char* formats[] = {"%d",     "%i",   "%5d",  "%-5d|", "%05d",
                             "%+d",    "% d",  "%.3d", "%8.3d", "%-8.3d|",
                             "%08.3d", "%.0d", "%2d",  "%+05d", "%- 6d|"};
    const int values[] = {0, 1, -1, 7, -42, 12345, INT_MAX, INT_MIN};
    for (const char* format : formats) {
        for (int value : values) EXPECT_SAME(format, value) << format << " " << value;
    }
    const long longs[] = {0L, -1L, LONG_MAX, LONG_MIN, 1234567890123L};
    for (long value : longs) {
        EXPECT_SAME("%ld", value);
        EXPECT_SAME("%12ld|%-3ld|", value, value);
        EXPECT_SAME("%lld", static_cast<long long>(value));
    }
    EXPECT_SAME("%hd %hhd", 70000, 300);
}

TEST(Format, UnsignedAndHexConversions) {
    const char* formats[] = {"%u",    "%3u",  "%-3u|", "%03u",  "%x",   "%X",
                             "%#x",   "%#X",  "%8x",   "%08X",  "%.2X", "%0.2X",
                             "%#08x", "%.0u", "%.0x",  "%#.0x", "%6X"};
    const unsigned values[] = {0U, 1U, 9U, 10U, 15U, 255U, 65535U, 0xDEADBEEFU, UINT_MAX};
    for (const char* format : formats) {
        for (unsigned value : values) EXPECT_SAME(format, value) << format << " " << value;
    }
    const unsigned long long bigs[] = {0ULL, 0x1000000ULL, 0xFFFFFFFFFFFFFFFFULL};
    for (unsigned long long value : bigs) {
        EXPECT_SAME("%6llX  %llu", value, value);
        EXPECT_SAME("%lu|%6lX", static_cast<unsigned long>(value),
                    static_cast<unsigned long>(value));
        EXPECT_SAME("%zu", static_cast<std::size_t>(value));
    }
    EXPECT_SAME("%hu %hhu %hx", 70000U, 300U, 0x12345U);
}

TEST(Format, TextCharactersAndLiterals) {
    EXPECT_SAME("%s", "");
    EXPECT_SAME("    Text:  :%s:\n", "some text");
    EXPECT_SAME("%10s|%-10s|%.3s|%8.2s|%-8.2s|", "abcdef", "abcdef", "abcdef", "abcdef", "abcdef");
    EXPECT_SAME("%s", static_cast<const char*>(nullptr));
    EXPECT_SAME("%c%c%3c%-3c|", 'a', '\'', 'b', 'c');
    EXPECT_SAME("100%% done, %u%%", 5U);
    EXPECT_SAME("no conversions at all\n");
    EXPECT_SAME("    Color %2d: Red = %3u; Green = %3u; Blue = %3u\n", 7, 0U, 128U, 255U);
    EXPECT_SAME("    NodeDef:  0x%x -- %s%s%s\n", 0xC1U, "Branch", " child", " sibling");
    EXPECT_SAME("%s", std::string(5000, 'x').c_str());
}

TEST(Format, OtherConversionsGoToTheLibrary) {
    EXPECT_SAME("%5.2f and %s", 3.14159, "text");
    EXPECT_SAME("%*d|%-*s|", 6, 42, 4, "ab");
    EXPECT_SAME("%p", static_cast<void*>(nullptr));
    EXPECT_SAME("%e %g %o", 1.5, 2.5, 8U);
}

TEST(Format, OneDigitWidths) {
    const int signedValues[] = {0, 7, -7, 42, -42, 99999, INT_MAX, INT_MIN};
    const unsigned unsignedValues[] = {0, 7, 42, 65535, 123456789, UINT_MAX};
    for (const char* format : {"%1d", "%2d|", "%5d", "%9d %2d"}) {
        for (int value : signedValues) EXPECT_SAME(format, value, value / -3) << format;
    }
    for (const char* format : {"%1u", "%3u|", "%6u", "%9u %3u"}) {
        for (unsigned value : unsignedValues) EXPECT_SAME(format, value, value / 3) << format;
    }
}

// A format in memory that can change is read anew every time; one in the
// program's own strings may be kept taken apart, and still comes out right.
TEST(Format, FormatsThatChangeAreReadAnew) {
    char format[] = "a %s b %u c";
    EXPECT_EQ(Fast(format, "x", 7U), Library(format, "x", 7U));
    std::snprintf(format, sizeof format, "%%u + %%s!");
    EXPECT_EQ(Fast(format, 8U, "y"), Library(format, 8U, "y"));
    std::string onTheHeap = "[%3u|%-4s]";
    EXPECT_EQ(Fast(onTheHeap.c_str(), 5U, "z"), Library(onTheHeap.c_str(), 5U, "z"));
    onTheHeap = "%s%%%c";
    EXPECT_EQ(Fast(onTheHeap.c_str(), "w", 'q'), Library(onTheHeap.c_str(), "w", 'q'));
    for (int i = 0; i < 3; ++i) {
        EXPECT_SAME("kept %s %u %5.2f\n", "v", 9U, 1.5) << i;
        EXPECT_SAME("kept %2d|%x|%s\n", -4, 255U, "u") << i;
    }
}

// Conversions at every place a literal can put them, among the characters
// next to '%' in the code table, and strings of every short length.
TEST(Format, LiteralsAroundConversionsOfEveryLength) {
    const std::string kFill = "$&%$&$%&$$&&%%$&$";
    for (std::size_t before = 0; before <= 20; ++before) {
        for (std::size_t after = 0; after <= 20; ++after) {
            std::string literal1(before, '$');
            std::string literal2(after, '&');
            if (before > 0) literal1[before - 1] = '%', literal1 += '%';  // "%%" before
            std::string format = literal1 + "%s" + literal2 + "%u" + literal2;
            std::string text = kFill.substr(0, (before + after) % kFill.size());
            EXPECT_SAME(format.c_str(), text.c_str(), 7U) << format;
        }
    }
    // A literal percent right before characters one code below and above it.
    for (std::size_t before = 0; before <= 12; ++before) {
        for (std::size_t after = 1; after <= 9; ++after) {
            for (char next : {'$', '&'}) {
                std::string format = std::string(before, 'a') + "%%" + std::string(after, next);
                EXPECT_SAME(format.c_str()) << format;
            }
        }
    }
    for (std::size_t length = 0; length <= 40; ++length) {
        std::string text(length, 'x');
        EXPECT_SAME(":%s:", text.c_str()) << length;
    }
}

}  // namespace
