// The report formatter writes exactly what the C library's printf writes, for
// every format of the program; and a format that does not fit its arguments
// does not build.
#include "vedavad/format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs the report formatter on one format and returns the text. Args is deduced from the trailing
// arguments alone; the format then has to fit those types when the test is compiled. The arguments
// bind by reference, so a string literal arrives as an array such as char[4] and not as a pointer,
// and the formatter must treat both as text.
template <typename... Args>
std::string Ours(FormatFor<Args...> format, const Args&... args) {
    // A new buffer for each call, so the text returned holds only the prefix and one formatted
    // piece.
    ReportBuffer out;
    // The buffer already holds seven characters when the formatter starts. A formatter that wrote
    // from the start of the buffer, or lost what was there, would fail the comparisons, because
    // Library puts the same seven characters in front of its own text.
    out.Append("prefix:", 7);
    // The types are passed on explicitly, so that the formatter sees the same Args the format was
    // checked against instead of deducing them again.
    AppendFormatted<Args...>(out, format, args...);
    // The text is copied into a string because the buffer ends with this function.
    return std::string(out.view());
}

// The same literal handed to the C library, as a format known only at run
// time.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wformat-nonliteral"
#pragma clang diagnostic ignored "-Wformat-security"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
#endif
// Gives the expected text. The arguments go through the C library's variable argument list, so
// char, short and their like are promoted to int and arrays decay to pointers. A std::string or a
// std::string_view cannot be passed here; a test of those must hand over the same characters as a
// C string.
template <typename... Args>
std::string Library(const char* pszFormat, const Args&... args) {
    // Large enough for the longest case in these tests, a text of 5000 characters. A longer result
    // would be cut by snprintf at 16383 characters and the comparison would then fail, so a test
    // with a longer text needs a larger buffer.
    std::vector<char> buffer(16384);
    std::snprintf(buffer.data(), buffer.size(), pszFormat, args...);
    // The buffer is read as a C string, so the expected text ends at the first NUL. A %c with the
    // value 0 can therefore not be compared this way.
    return std::string("prefix:") + buffer.data();
}
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// The literal is used twice, once as the format checked at compile time and once as plain text for
// the C library. The arguments are evaluated twice as well, so they must have no side effects.
// __VA_OPT__ drops the comma when a format takes no arguments. The macro ends without a semicolon,
// which lets a caller stream more detail into the failure message.
#define EXPECT_LIKE_PRINTF(literal, ...) \
    EXPECT_EQ(Ours(literal __VA_OPT__(, ) __VA_ARGS__), Library(literal __VA_OPT__(, ) __VA_ARGS__))

// Every value of the list through one format.
template <typename T, std::size_t N>
void ExpectLikePrintfForAll(FormatFor<T> format, const char* pszFormat, const T (&values)[N]) {
    // T comes from the array, so each value is passed with exactly the element type for which the
    // format was checked.
    for (const T& value : values) {
        // The failure message names the format and the value, because the line reported is the
        // same for the whole list.
        EXPECT_EQ(Ours<T>(format, value), Library(pszFormat, value)) << pszFormat << " " << value;
    }
}
// The literal is given twice on purpose: the first copy becomes a format for one T, the second
// stays a C string for the library and for the failure message.
#define EXPECT_LIKE_PRINTF_FOR_ALL(literal, values) ExpectLikePrintfForAll(literal, literal, values)

// Zero matters for a precision of 0 and for forced signs, and INT_MIN because its magnitude does
// not fit an int: a formatter that simply negated it would overflow.
constexpr int kInts[] = {0, 1, -1, 7, -42, 12345, INT_MAX, INT_MIN};
// The values step over the points where a digit is added: 9 to 10 in decimal, 15 to 255 in
// hexadecimal. The last ones fill all eight hexadecimal digits.
constexpr unsigned kUnsigneds[] = {0U, 1U, 9U, 10U, 15U, 255U, 65535U, 0xDEADBEEFU, UINT_MAX};

TEST(Format, SignedConversions) {
    EXPECT_LIKE_PRINTF_FOR_ALL("%d", kInts);
    EXPECT_LIKE_PRINTF_FOR_ALL("%i", kInts);
    EXPECT_LIKE_PRINTF_FOR_ALL("%5d", kInts);
    // The bar after the field makes the padding on the right visible: 7 gives "7", four blanks and
    // the bar.
    EXPECT_LIKE_PRINTF_FOR_ALL("%-5d|", kInts);
    // Zeros go between the sign and the digits and the sign counts in the width, so -42 gives
    // "-0042".
    EXPECT_LIKE_PRINTF_FOR_ALL("%05d", kInts);
    EXPECT_LIKE_PRINTF_FOR_ALL("%+d", kInts);
    EXPECT_LIKE_PRINTF_FOR_ALL("% d", kInts);
    // A precision is a least number of digits and does not count the sign: 7 gives "007" and -42
    // gives "-042".
    EXPECT_LIKE_PRINTF_FOR_ALL("%.3d", kInts);
    EXPECT_LIKE_PRINTF_FOR_ALL("%8.3d", kInts);
    EXPECT_LIKE_PRINTF_FOR_ALL("%-8.3d|", kInts);
    // With a precision the 0 flag has no effect, so 7 is padded with blanks: five of them and then
    // "007".
    EXPECT_LIKE_PRINTF_FOR_ALL("%08.3d", kInts);
    // With a precision of 0 the value 0 writes no character at all, while the other values are
    // written as usual.
    EXPECT_LIKE_PRINTF_FOR_ALL("%.0d", kInts);
    EXPECT_LIKE_PRINTF_FOR_ALL("%2d", kInts);
    // The forced sign takes one place of the width: 7 gives "+0007".
    EXPECT_LIKE_PRINTF_FOR_ALL("%+05d", kInts);
    // The blank flag and the minus flag together: 7 gives a blank in place of the sign, the digit,
    // and four blanks up to the width of 6.
    EXPECT_LIKE_PRINTF_FOR_ALL("%- 6d|", kInts);
    // The last value needs a long wider than 32 bits. With a narrower one this list would not
    // compile, since braces refuse a constant that does not fit.
    const long longs[] = {0L, -1L, LONG_MAX, LONG_MIN, 1234567890123L};
    for (long value : longs) {
        EXPECT_LIKE_PRINTF("%ld", value);
        EXPECT_LIKE_PRINTF("%12ld|%-3ld|", value, value);
        // The cast is needed because long and long long are different argument kinds, even on a
        // platform where both have 64 bits.
        EXPECT_LIKE_PRINTF("%lld", static_cast<long long>(value));
    }
    // The h and hh lengths cut an int argument to short and to signed char before it is written:
    // 70000 - 65536 gives 4464 and 300 - 256 gives 44.
    EXPECT_LIKE_PRINTF("%hd %hhd", 70000, 300);
    // Narrower arguments, promoted as printf promotes them.
    const short sNegative = -3;
    const signed char cNegative = -4;
    // A signed char counts as a number here, so the second value is written as "-4" and not as a
    // character.
    EXPECT_LIKE_PRINTF("%d %i", sNegative, cNegative);
}

TEST(Format, UnsignedAndHexConversions) {
    EXPECT_LIKE_PRINTF_FOR_ALL("%u", kUnsigneds);
    EXPECT_LIKE_PRINTF_FOR_ALL("%3u", kUnsigneds);
    EXPECT_LIKE_PRINTF_FOR_ALL("%-3u|", kUnsigneds);
    EXPECT_LIKE_PRINTF_FOR_ALL("%03u", kUnsigneds);
    EXPECT_LIKE_PRINTF_FOR_ALL("%x", kUnsigneds);
    EXPECT_LIKE_PRINTF_FOR_ALL("%X", kUnsigneds);
    // The # flag puts 0x in front of values other than zero only: 255 gives "0xff", while 0 stays
    // "0". With %#X the prefix is in capitals too.
    EXPECT_LIKE_PRINTF_FOR_ALL("%#x", kUnsigneds);
    EXPECT_LIKE_PRINTF_FOR_ALL("%#X", kUnsigneds);
    EXPECT_LIKE_PRINTF_FOR_ALL("%8x", kUnsigneds);
    EXPECT_LIKE_PRINTF_FOR_ALL("%08X", kUnsigneds);
    EXPECT_LIKE_PRINTF_FOR_ALL("%.2X", kUnsigneds);
    // The same result as %.2X, since the precision cancels the 0 flag: 10 gives "0A". The byte
    // dump format at the end of this file uses this spelling.
    EXPECT_LIKE_PRINTF_FOR_ALL("%0.2X", kUnsigneds);
    // The prefix counts in the width and the zeros follow it: 255 gives "0x0000ff", eight
    // characters in all.
    EXPECT_LIKE_PRINTF_FOR_ALL("%#08x", kUnsigneds);
    EXPECT_LIKE_PRINTF_FOR_ALL("%.0u", kUnsigneds);
    EXPECT_LIKE_PRINTF_FOR_ALL("%.0x", kUnsigneds);
    // Zero with a precision of 0 gives an empty text even with the # flag, because the prefix
    // belongs to nonzero values only.
    EXPECT_LIKE_PRINTF_FOR_ALL("%#.0x", kUnsigneds);
    EXPECT_LIKE_PRINTF_FOR_ALL("%6X", kUnsigneds);
    // The middle value has seven hexadecimal digits, one more than the width of 6 used below. A
    // width is a minimum, so the digit must not be cut.
    const unsigned long long bigs[] = {0ULL, 0x1000000ULL, 0xFFFFFFFFFFFFFFFFULL};
    for (unsigned long long value : bigs) {
        EXPECT_LIKE_PRINTF("%6llX  %llu", value, value);
        EXPECT_LIKE_PRINTF("%lu|%6lX", static_cast<unsigned long>(value),
                           static_cast<unsigned long>(value));
        EXPECT_LIKE_PRINTF("%zu", static_cast<std::size_t>(value));
    }
    // The unsigned counterparts of the cut to a shorter length: 70000 gives 4464, 300 gives 44,
    // and 0x12345 keeps its low 16 bits and gives 2345.
    EXPECT_LIKE_PRINTF("%hu %hhu %hx", 70000U, 300U, 0x12345U);
    // A signed argument read as unsigned, as printf reads it.
    EXPECT_LIKE_PRINTF("%u %x", -1, -2);
    const unsigned char u1 = 200;
    const unsigned short u2 = 65535;
    // An unsigned char is a number to the formatter, so 200 is written as "200" and, in
    // hexadecimal, as "C8".
    EXPECT_LIKE_PRINTF("%u %u %X", u1, u2, u1);
}

// The short ways of a decimal in a width and of %x alone: every number of
// digits, both signs, every length, and the widest field.
TEST(Format, DecimalFieldsAndPlainHexadecimalOfEveryLength) {
    // The three values the loop below cannot make: zero, the bit pattern of the smallest long
    // long, and the largest value, which alone has 20 digits.
    std::vector<unsigned long long> values = {0ULL, 0x8000000000000000ULL, ~0ULL};
    // Runs from 1 to 10^18. The last multiplication gives 10^19, which still fits 64 unsigned
    // bits, so the loop ends by its condition and not by a wrap.
    for (unsigned long long uPower = 1; uPower <= 1000000000000000000ULL; uPower *= 10) {
        values.push_back(uPower);
        // The largest number with as many digits as the power: for 100 this is 900 + 99 = 999.
        // Each digit count from 1 to 19 is thus tried at both ends.
        values.push_back(uPower * 9 + (uPower - 1));
    }
    for (unsigned long long value : values) {
        // The negated values wrap as unsigned ones do: the smallest stays itself.
        const long long llValue = static_cast<long long>(value);
        // The negation is made on the unsigned value, since negating the smallest long long as a
        // signed number would overflow. For 9 the result is -9.
        const long long llNegated = static_cast<long long>(0ULL - value);
        // The widths meet the values on both sides. The largest value fills %20llu exactly and
        // leaves one blank in %-21llu; 31 is the widest field a format can keep; and %2lld is
        // narrower than most of the values, which must still be written whole.
        EXPECT_LIKE_PRINTF("%20llu|%-21llu|%31lld|%-31lld|%2lld|", value, value, llValue, llNegated,
                           llNegated);
        EXPECT_LIKE_PRINTF("%llx|%lX|%zx|", value, static_cast<unsigned long>(value),
                           static_cast<std::size_t>(value));
        // Only the low 32 bits are kept, which gives further digit patterns: 10^10 becomes
        // 1410065408.
        const int iValue = static_cast<int>(value);
        const unsigned uValue = static_cast<unsigned>(value);
        // Negated as unsigned for the same reason as the long long above.
        const int iNegated = static_cast<int>(0U - uValue);
        // The short lengths cut the value before the width is applied. For 999 the low byte is
        // 231, so %3hhd gives "-25" and %2hhu gives "231".
        EXPECT_LIKE_PRINTF("%3hhd|%-4hd|%2hhu|%7hu|%11d|%-2i|%1u|", iValue, iValue, uValue, uValue,
                           iValue, iNegated, uValue);
        // One value through the four spellings, for 999 "3e7|3E7|e7|3E7|": only hh cuts it, as it
        // fits into 16 bits.
        EXPECT_LIKE_PRINTF("%x|%X|%hhx|%hX|", uValue, uValue, uValue, uValue);
    }
}

TEST(Format, TextCharactersAndLiterals) {
    EXPECT_LIKE_PRINTF("%s", "");
    EXPECT_LIKE_PRINTF("    Text:  :%s:\n", "some text");
    // A precision limits the characters taken from a text, and the width then pads what is left:
    // %8.2s gives six blanks and "ab", %-8.2s gives "ab" and six blanks.
    EXPECT_LIKE_PRINTF("%10s|%-10s|%.3s|%8.2s|%-8.2s|", "abcdef", "abcdef", "abcdef", "abcdef",
                       "abcdef");
    // The cast gives the argument the type const char*; a bare nullptr would be deduced as a type
    // of its own. The expected text is whatever the C library writes for a null text, which is
    // "(null)" with glibc.
    EXPECT_LIKE_PRINTF("%s", static_cast<const char*>(nullptr));
    // Characters take a width like other conversions. The output is "a'", two blanks, "bc", two
    // blanks and the bar.
    EXPECT_LIKE_PRINTF("%c%c%3c%-3c|", 'a', '\'', 'b', 'c');
    // An int is accepted for %c too and is written as the character with that code, here "A".
    EXPECT_LIKE_PRINTF("%c", 65);
    EXPECT_LIKE_PRINTF("100%% done, %u%%", 5U);
    // Five percent signs stand before the s: two escaped pairs and the start of the conversion.
    // The output is "%%x%".
    EXPECT_LIKE_PRINTF("%%%%%s%%", "x");
    // After an escaped percent sign the next letter is plain text, so "%%d" is not a conversion
    // and takes no argument. The output is "a%b%%c3%d%".
    EXPECT_LIKE_PRINTF("a%%b%%%%c%u%%d%%", 3U);
    // A literal made of an escape alone, with no text around it and no argument.
    EXPECT_LIKE_PRINTF("%%");
    EXPECT_LIKE_PRINTF("no conversions at all\n");
    // A text far longer than a report line, to show that length alone does not cut or change it.
    EXPECT_LIKE_PRINTF("%s", std::string(5000, 'x').c_str());
}

// Counted texts are written as printf writes the same bytes.
TEST(Format, CountedTexts) {
    const std::string sText = "abcdef";
    // Ours receives a std::string and views, Library the same characters as literals. The second
    // argument starts one character into the text, so it must be read from the view's own start.
    // Both sides give "[abcdef|bcdef   |ab| abc]" after the prefix.
    EXPECT_EQ(Ours("[%s|%-8s|%.2s|%4.3s]", sText, std::string_view(sText).substr(1), sText,
                   std::string_view(sText)),
              Library("[%s|%-8s|%.2s|%4.3s]", "abcdef", "bcdef", "abcdef", "abcdef"));
}

TEST(Format, OneDigitWidths) {
    // Together with the widths below, the values are shorter than the field, fill it exactly or
    // exceed it: 99999 fills %5d, -42 is one character too long for %2d, and INT_MIN has 11
    // characters for a width of 9.
    const int signedValues[] = {0, 7, -7, 42, -42, 99999, INT_MAX, INT_MIN};
    const unsigned unsignedValues[] = {0, 7, 42, 65535, 123456789, UINT_MAX};
    for (int value : signedValues) {
        EXPECT_LIKE_PRINTF("%1d", value);
        EXPECT_LIKE_PRINTF("%2d|", value);
        EXPECT_LIKE_PRINTF("%5d", value);
        // Dividing by -3 gives the second field the opposite sign and another length: 42 is
        // followed by -14. Even INT_MIN can be divided this way without overflow and gives
        // 715827882.
        EXPECT_LIKE_PRINTF("%9d %2d", value, value / -3);
    }
    for (unsigned value : unsignedValues) {
        EXPECT_LIKE_PRINTF("%1u", value);
        EXPECT_LIKE_PRINTF("%3u|", value);
        EXPECT_LIKE_PRINTF("%6u", value);
        // 123456789 fills the first field exactly, and its third, 41152263, runs over the second
        // one.
        EXPECT_LIKE_PRINTF("%9u %3u", value, value / 3);
    }
}

// A literal of kBefore 'a's, a %s, kAfter 'b's, a %u and kAfter 'c's: runs
// of every short length around conversions.
template <std::size_t kBefore, std::size_t kAfter>
struct RunsAround {
    // An array cannot be returned from a function, so it is wrapped in a struct that Make can
    // return by value.
    struct Text {
        // The runs, two characters for each of the two conversions, and the final NUL. For kBefore
        // = 2 and kAfter = 1 the literal is "aa%sb%uc", eight characters, and the array has 2 + 2
        // + 5 = 9.
        char s[kBefore + 2 * kAfter + 5];
    };
    // Builds the literal at compile time, since the format made from it is checked there. The
    // index n only moves forward; the order of the steps is the order of the characters.
    static constexpr Text Make() {
        Text text{};
        std::size_t n = 0;
        for (std::size_t i = 0; i < kBefore; ++i) text.s[n++] = 'a';
        text.s[n++] = '%';
        text.s[n++] = 's';
        for (std::size_t i = 0; i < kAfter; ++i) text.s[n++] = 'b';
        text.s[n++] = '%';
        text.s[n++] = 'u';
        for (std::size_t i = 0; i < kAfter; ++i) text.s[n++] = 'c';
        // Here n equals the last index of the array. A change to the pieces above must be matched
        // in the array size.
        text.s[n] = '\0';
        return text;
    }
    // Static storage and a constant value let the characters serve as a format at compile time and
    // as a C string at run time.
    static constexpr Text kText = Make();
};

// Compares one pair of run lengths. For kBefore = 2 and kAfter = 1 the text is "xyz" and the
// formatted part is "aaxyzb7c".
template <std::size_t kBefore, std::size_t kAfter>
void ExpectRunsAroundOne() {
    // The percent signs belong to an argument, so they must be copied as they are and never be
    // read as conversions.
    const std::string sFill = "xyz%xyz%xyz%xyz%xyz%xyz";
    // The length of the text changes with the runs. The fill has 23 characters and the sum of the
    // two lengths goes up to 38, so the remainder starts again at 0 and the empty text is tried as
    // well: 23 gives 0 and 38 gives 15.
    const std::string sText = sFill.substr(0, (kBefore + kAfter) % sFill.size());
    EXPECT_LIKE_PRINTF(RunsAround<kBefore, kAfter>::kText.s, sText.c_str(), 7U);
}

// kBefore is named by the caller, and the pack kAfter is deduced from the index sequence. The fold
// expression calls the check once for each kAfter.
template <std::size_t kBefore, std::size_t... kAfter>
void ExpectRunsAround(std::index_sequence<kAfter...>) {
    (ExpectRunsAroundOne<kBefore, kAfter>(), ...);
}

// The outer of the two expansions: for each kBefore it runs the 20 values of kAfter, 0 to 19.
template <std::size_t... kBefore>
void ExpectAllRunsAround(std::index_sequence<kBefore...>) {
    (ExpectRunsAround<kBefore>(std::make_index_sequence<20>()), ...);
}

TEST(Format, LiteralsAroundConversionsOfEveryLength) {
    // 20 by 20 gives 400 literals, each a template instantiation of its own. Raising either bound
    // raises the compile time with the product.
    ExpectAllRunsAround(std::make_index_sequence<20>());
    // Here the literal stays and the argument grows, which needs no templates: 41 lengths, the
    // empty text included.
    for (std::size_t length = 0; length <= 40; ++length) {
        std::string text(length, 'x');
        // The length is streamed into the failure message, as the line alone does not tell which
        // round failed.
        EXPECT_LIKE_PRINTF(":%s:", text.c_str()) << length;
    }
}

// Formats of the kind a table holds: made when the program is compiled,
// written with the arguments of the line.
struct TableLine {
    const char* szName;
    // The type names only the kinds of the arguments, not their C++ types. One table can therefore
    // serve a const char* as well as a std::string for the text, as the test below does.
    Format<ArgumentKind::kInt, ArgumentKind::kText> line;
};
// Being constexpr, the table has its formats checked when it is compiled, so an entry that does
// not take a number and then a text stops the build.
constexpr TableLine kTableLines[] = {
    {"named", "    FieldId:  %u :%s:\n"},
    {"wide", "%5u|%-6s|"},
};

TEST(Format, FormatsInTables) {
    // The extra parentheses keep the macro from splitting the template arguments at their comma.
    // The types are named so that the literal is passed as const char* and not as an array. The
    // expected text is written out, because the table holds a finished format and not a literal
    // for the C library.
    EXPECT_EQ((Ours<unsigned, const char*>(kTableLines[0].line, 3U, "Qty")),
              "prefix:    FieldId:  3 :Qty:\n");
    // The width of 5 puts three blanks before 42, and %-6s puts four after "ab".
    EXPECT_EQ((Ours<unsigned, std::string>(kTableLines[1].line, 42U, "ab")),
              "prefix:   42|ab    |");
}

// The check made when the program is compiled: the number of arguments, the
// kind of each, and the conversions the report knows.
using TextArgs = Format<ArgumentKind::kText>;
using IntArgs = Format<ArgumentKind::kInt>;
using LongArgs = Format<ArgumentKind::kLong>;
using LongLongArgs = Format<ArgumentKind::kLongLong>;
using CharArgs = Format<ArgumentKind::kCharacter>;
// szFault gives a null pointer for a format that fits its arguments and a non-null one otherwise.
// Calling it directly lets a rejected format be tested without breaking the build, which an
// ordinary use of that format would do.
static_assert(TextArgs::szFault(":%s:\n") == nullptr);
static_assert(IntArgs::szFault("%u %%") == nullptr);
// The int kind is accepted by %c as well as by the number conversions. The reverse does not hold:
// a character is refused by %u further down.
static_assert(IntArgs::szFault("%c") == nullptr);
static_assert(CharArgs::szFault("%c") == nullptr);
static_assert(LongArgs::szFault("%6lX") == nullptr);
// %zu belongs to the long kind, which agrees with the last assertion of this group, where
// std::size_t is of that kind.
static_assert(LongArgs::szFault("%zu") == nullptr);
static_assert(LongLongArgs::szFault("%lld") == nullptr);
// An escaped percent sign needs no argument, so this fits an empty argument list.
static_assert(Format<>::szFault("100%% plain\n") == nullptr);
static_assert(TextArgs::szFault("%u") != nullptr);
static_assert(IntArgs::szFault("%s") != nullptr);
static_assert(CharArgs::szFault("%u") != nullptr);
static_assert(CharArgs::szFault("%s") != nullptr);
// The length in the format has to match the kind: l is refused for an int, a long needs l or z,
// and l is not enough for a long long. The h and hh lengths used on int arguments above are the
// exception, since printf receives those as int.
static_assert(IntArgs::szFault("%lu") != nullptr);
static_assert(LongArgs::szFault("%u") != nullptr);
// Long and long long stay apart even where they have the same size, so a format that fits on one
// platform does not come to fail on another.
static_assert(LongArgs::szFault("%llu") != nullptr);
static_assert(LongLongArgs::szFault("%lu") != nullptr);
// Conversions that printf knows but the report does not are refused at compile time: wide text,
// floating point, pointers and a width taken from an argument.
static_assert(TextArgs::szFault("%ls") != nullptr);
static_assert(IntArgs::szFault("%f") != nullptr);
static_assert(IntArgs::szFault("%p") != nullptr);
static_assert(IntArgs::szFault("%*d") != nullptr);
// A percent sign at the very end has no conversion letter. The check must stop at the end of the
// literal and report a fault.
static_assert(IntArgs::szFault("%") != nullptr);
// The count must match in both directions: an argument without a conversion is a fault, just as a
// conversion without an argument is in the two lines that follow.
static_assert(IntArgs::szFault("no conversion") != nullptr);
static_assert(IntArgs::szFault("%u %u") != nullptr);
static_assert(Format<>::szFault("%u") != nullptr);
// Twelve percent signs are six escaped pairs, so no conversion is left over at the end.
static_assert(Format<>::szFault("%%%%%%%%%%%%") == nullptr);
// The limits of width and precision, tried on both sides: 31 and 14 are accepted, 32 and 15 are
// refused. If the storage for a format changes, these four lines change with it.
static_assert(IntArgs::szFault("%31u|") == nullptr);
static_assert(IntArgs::szFault("%.14u") == nullptr);
static_assert(IntArgs::szFault("%32u") != nullptr);  // beyond what a format keeps
static_assert(IntArgs::szFault("%.15u") != nullptr);
// Of the one-byte types shown here only plain char is a character; unsigned char is a number, so
// byte values print as digits.
static_assert(kArgumentKindOf<unsigned char> == ArgumentKind::kInt);
static_assert(kArgumentKindOf<unsigned short> == ArgumentKind::kInt);
static_assert(kArgumentKindOf<char> == ArgumentKind::kCharacter);
// A string literal bound by reference has an array type, so the array must count as text for the
// calls in these tests to compile.
static_assert(kArgumentKindOf<char[4]> == ArgumentKind::kText);
static_assert(kArgumentKindOf<std::string> == ArgumentKind::kText);
static_assert(kArgumentKindOf<TextWithOwnBreaks> == ArgumentKind::kText);
static_assert(kArgumentKindOf<std::size_t> == ArgumentKind::kLong);

// Every format the program writes, with representative values of its
// arguments.
TEST(Format, EveryFormatOfTheProgramWritesWhatPrintfWrites) {
    // A format with arguments is tried with three sets of values: mostly 0, 7 and 65535 for
    // numbers, and an empty text, a plain one and one with colons inside. The literals are copies,
    // and the test compares two writers of the same copy. A message changed in the program
    // therefore does not fail here; its line has to be changed by hand.
    EXPECT_LIKE_PRINTF("    FieldId:  %u :%s:\n", 0U, "");
    EXPECT_LIKE_PRINTF("    FieldId:  %u :%s:\n", 7U, "Some text");
    // The text contains the colons that also enclose it. They are copied without any escape:
    // "65535 :a :b: c:".
    EXPECT_LIKE_PRINTF("    FieldId:  %u :%s:\n", 65535U, "a :b: c");
    EXPECT_LIKE_PRINTF("    NumberOfValues:  %u\n", 0U);
    EXPECT_LIKE_PRINTF("    NumberOfValues:  %u\n", 7U);
    EXPECT_LIKE_PRINTF("    NumberOfValues:  %u\n", 65535U);
    EXPECT_LIKE_PRINTF("    HelpText:  :%s:\n", "");
    EXPECT_LIKE_PRINTF("    HelpText:  :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("    HelpText:  :%s:\n", "a :b: c");
    // The suffix matters, as %lu is refused for an unsigned int. 4294967295 is the largest length
    // that 32 bits can state.
    EXPECT_LIKE_PRINTF("    Record Length:  %lu\n", 0UL);
    EXPECT_LIKE_PRINTF("    Record Length:  %lu\n", 4294967295UL);
    EXPECT_LIKE_PRINTF("    Record Length:  %lu\n", 42UL);
    // The conversion stands at the very start, so no literal text comes before the first argument.
    // With an empty text the line starts with "Length".
    EXPECT_LIKE_PRINTF("%sLength:  %lu\n", "", 0UL);
    EXPECT_LIKE_PRINTF("%sLength:  %lu\n", "Some text", 4294967295UL);
    EXPECT_LIKE_PRINTF("%sLength:  %lu\n", "a :b: c", 42UL);
    // A format without conversions has nothing to vary, so one call is enough.
    EXPECT_LIKE_PRINTF("    PictureFormat:  MS Windows BitMap\n");
    EXPECT_LIKE_PRINTF("    PictureFormat:  MS Windows Metafile\n");
    EXPECT_LIKE_PRINTF("        MapMode:  %u\n", 0U);
    EXPECT_LIKE_PRINTF("        MapMode:  %u\n", 7U);
    EXPECT_LIKE_PRINTF("        MapMode:  %u\n", 65535U);
    EXPECT_LIKE_PRINTF("    PictureFormat:  Windows OLE Object\n");
    EXPECT_LIKE_PRINTF("        <skipped %lu OLE server bytes>\n", 0UL);
    EXPECT_LIKE_PRINTF("        <skipped %lu OLE server bytes>\n", 4294967295UL);
    EXPECT_LIKE_PRINTF("        <skipped %lu OLE server bytes>\n", 42UL);
    EXPECT_LIKE_PRINTF("        u1Type:    %u -- %s\n", 0U, "");
    EXPECT_LIKE_PRINTF("        u1Type:    %u -- %s\n", 7U, "Some text");
    EXPECT_LIKE_PRINTF("        u1Type:    %u -- %s\n", 65535U, "a :b: c");
    EXPECT_LIKE_PRINTF("    u2PictureFormat:  not recognized -- %u\n", 0U);
    EXPECT_LIKE_PRINTF("    u2PictureFormat:  not recognized -- %u\n", 7U);
    EXPECT_LIKE_PRINTF("    u2PictureFormat:  not recognized -- %u\n", 65535U);
    EXPECT_LIKE_PRINTF("        <skipped bytes>\n");
    EXPECT_LIKE_PRINTF("Unknown pattern value -- %u", 0U);
    EXPECT_LIKE_PRINTF("Unknown pattern value -- %u", 7U);
    EXPECT_LIKE_PRINTF("Unknown pattern value -- %u", 65535U);
    EXPECT_LIKE_PRINTF("    Pattern:  %s\n", "");
    EXPECT_LIKE_PRINTF("    Pattern:  %s\n", "Some text");
    EXPECT_LIKE_PRINTF("    Pattern:  %s\n", "a :b: c");
    EXPECT_LIKE_PRINTF("    %s:  %u\n", "", 0U);
    EXPECT_LIKE_PRINTF("    %s:  %u\n", "Some text", 7U);
    EXPECT_LIKE_PRINTF("    %s:  %u\n", "a :b: c", 65535U);
    EXPECT_LIKE_PRINTF("    Ignore Remote Requests:  %s\n", "");
    EXPECT_LIKE_PRINTF("    Ignore Remote Requests:  %s\n", "Some text");
    EXPECT_LIKE_PRINTF("    Ignore Remote Requests:  %s\n", "a :b: c");
    EXPECT_LIKE_PRINTF("invalid Ignore Remote Requests -- %u", 0U);
    EXPECT_LIKE_PRINTF("invalid Ignore Remote Requests -- %u", 7U);
    EXPECT_LIKE_PRINTF("invalid Ignore Remote Requests -- %u", 65535U);
    EXPECT_LIKE_PRINTF("    FormId:  %u\n", 0U);
    EXPECT_LIKE_PRINTF("    FormId:  %u\n", 7U);
    EXPECT_LIKE_PRINTF("    FormId:  %u\n", 65535U);
    EXPECT_LIKE_PRINTF("    PictureFormat:  end of picture formats\n");
    // Four conversions with widths in one line. A value of one digit is padded, -1 fills its two
    // places, and 65535 exceeds its three and is still written whole.
    EXPECT_LIKE_PRINTF("    Color %2d: Red = %3u; Green = %3u; Blue = %3u\n", 0, 0U, 0U, 0U);
    EXPECT_LIKE_PRINTF("    Color %2d: Red = %3u; Green = %3u; Blue = %3u\n", -1, 7U, 7U, 7U);
    EXPECT_LIKE_PRINTF("    Color %2d: Red = %3u; Green = %3u; Blue = %3u\n", 20, 65535U, 65535U,
                       65535U);
    EXPECT_LIKE_PRINTF("        FileName:  :%s:\n", "");
    EXPECT_LIKE_PRINTF("        FileName:  :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("        FileName:  :%s:\n", "a :b: c");
    EXPECT_LIKE_PRINTF("    Text:  :%s:\n", "");
    EXPECT_LIKE_PRINTF("    Text:  :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("    Text:  :%s:\n", "a :b: c");
    EXPECT_LIKE_PRINTF("    ----------  Column %u  ----------\n", 0U);
    EXPECT_LIKE_PRINTF("    ----------  Column %u  ----------\n", 7U);
    EXPECT_LIKE_PRINTF("    ----------  Column %u  ----------\n", 65535U);
    EXPECT_LIKE_PRINTF("    ColBGColor:  %u\n", 0U);
    EXPECT_LIKE_PRINTF("    ColBGColor:  %u\n", 7U);
    EXPECT_LIKE_PRINTF("    ColBGColor:  %u\n", 65535U);
    // Two conversions without any text between them: 7 and "Some text" give "7Some text", and an
    // empty text leaves the number alone before the line end.
    EXPECT_LIKE_PRINTF("    PasteFlg:  %u%s\n", 0U, "");
    EXPECT_LIKE_PRINTF("    PasteFlg:  %u%s\n", 7U, "Some text");
    EXPECT_LIKE_PRINTF("    PasteFlg:  %u%s\n", 65535U, "a :b: c");
    EXPECT_LIKE_PRINTF("    ScrollBar:  %u\n", 0U);
    EXPECT_LIKE_PRINTF("    ScrollBar:  %u\n", 7U);
    EXPECT_LIKE_PRINTF("    ScrollBar:  %u\n", 65535U);
    EXPECT_LIKE_PRINTF("    ----------  Table Properties  ----------\n");
    EXPECT_LIKE_PRINTF("    TableName:  :%s:\n", "");
    EXPECT_LIKE_PRINTF("    TableName:  :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("    TableName:  :%s:\n", "a :b: c");
    EXPECT_LIKE_PRINTF("    Number Of Filters:  %u\n", 0U);
    EXPECT_LIKE_PRINTF("    Number Of Filters:  %u\n", 7U);
    EXPECT_LIKE_PRINTF("    Number Of Filters:  %u\n", 65535U);
    EXPECT_LIKE_PRINTF("          Filter Flags:  :%u:\n", 0U);
    EXPECT_LIKE_PRINTF("          Filter Flags:  :%u:\n", 7U);
    EXPECT_LIKE_PRINTF("          Filter Flags:  :%u:\n", 65535U);
    EXPECT_LIKE_PRINTF("          u1NotNullCode:  :%u:\n", 0U);
    EXPECT_LIKE_PRINTF("          u1NotNullCode:  :%u:\n", 7U);
    EXPECT_LIKE_PRINTF("          u1NotNullCode:  :%u:\n", 65535U);
    EXPECT_LIKE_PRINTF("    Have Active Filter:  :%u:\n", 0U);
    EXPECT_LIKE_PRINTF("    Have Active Filter:  :%u:\n", 7U);
    EXPECT_LIKE_PRINTF("    Have Active Filter:  :%u:\n", 65535U);
    EXPECT_LIKE_PRINTF("    Number Of Virtual  Database Fields:  %u\n", 0U);
    EXPECT_LIKE_PRINTF("    Number Of Virtual  Database Fields:  %u\n", 7U);
    EXPECT_LIKE_PRINTF("    Number Of Virtual  Database Fields:  %u\n", 65535U);
    EXPECT_LIKE_PRINTF("          Not Null Code:  :%u:\n", 0U);
    EXPECT_LIKE_PRINTF("          Not Null Code:  :%u:\n", 7U);
    EXPECT_LIKE_PRINTF("          Not Null Code:  :%u:\n", 65535U);
    EXPECT_LIKE_PRINTF("    Link Type:  %s\n", "");
    EXPECT_LIKE_PRINTF("    Link Type:  %s\n", "Some text");
    EXPECT_LIKE_PRINTF("    Link Type:  %s\n", "a :b: c");
    EXPECT_LIKE_PRINTF("    Link Flags:  :%u:\n", 0U);
    EXPECT_LIKE_PRINTF("    Link Flags:  :%u:\n", 7U);
    EXPECT_LIKE_PRINTF("    Link Flags:  :%u:\n", 65535U);
    // The equals signs of these lines are aligned by blanks inside the literals and not by a
    // width, so a new name has to be padded by hand.
    EXPECT_LIKE_PRINTF("        INEXACTFLAG = %s\n", "");
    EXPECT_LIKE_PRINTF("        INEXACTFLAG = %s\n", "Some text");
    EXPECT_LIKE_PRINTF("        INEXACTFLAG = %s\n", "a :b: c");
    EXPECT_LIKE_PRINTF("        LOCATEFLAG  = %s\n", "");
    EXPECT_LIKE_PRINTF("        LOCATEFLAG  = %s\n", "Some text");
    EXPECT_LIKE_PRINTF("        LOCATEFLAG  = %s\n", "a :b: c");
    EXPECT_LIKE_PRINTF("        LOCKFLAG    = %s\n", "");
    EXPECT_LIKE_PRINTF("        LOCKFLAG    = %s\n", "Some text");
    EXPECT_LIKE_PRINTF("        LOCKFLAG    = %s\n", "a :b: c");
    EXPECT_LIKE_PRINTF("        AUTOCOMMIT  = %s\n", "");
    EXPECT_LIKE_PRINTF("        AUTOCOMMIT  = %s\n", "Some text");
    EXPECT_LIKE_PRINTF("        AUTOCOMMIT  = %s\n", "a :b: c");
    EXPECT_LIKE_PRINTF("        AUTOINSERT  = %s\n", "");
    EXPECT_LIKE_PRINTF("        AUTOINSERT  = %s\n", "Some text");
    EXPECT_LIKE_PRINTF("        AUTOINSERT  = %s\n", "a :b: c");
    EXPECT_LIKE_PRINTF("        USELOCATES  = %s\n", "");
    EXPECT_LIKE_PRINTF("        USELOCATES  = %s\n", "Some text");
    EXPECT_LIKE_PRINTF("        USELOCATES  = %s\n", "a :b: c");
    EXPECT_LIKE_PRINTF("        RESTRICTED  = %s\n", "");
    EXPECT_LIKE_PRINTF("        RESTRICTED  = %s\n", "Some text");
    EXPECT_LIKE_PRINTF("        RESTRICTED  = %s\n", "a :b: c");
    EXPECT_LIKE_PRINTF("            READFILTER  = %s\n", "");
    EXPECT_LIKE_PRINTF("            READFILTER  = %s\n", "Some text");
    EXPECT_LIKE_PRINTF("            READFILTER  = %s\n", "a :b: c");
    EXPECT_LIKE_PRINTF("            WRITEFILTER = %s\n", "");
    EXPECT_LIKE_PRINTF("            WRITEFILTER = %s\n", "Some text");
    EXPECT_LIKE_PRINTF("            WRITEFILTER = %s\n", "a :b: c");
    EXPECT_LIKE_PRINTF("            AUTOFILTER  = %s\n", "");
    EXPECT_LIKE_PRINTF("            AUTOFILTER  = %s\n", "Some text");
    EXPECT_LIKE_PRINTF("            AUTOFILTER  = %s\n", "a :b: c");
    // The Read, Write and Locate labels have fewer blanks in front the longer they are, which puts
    // their colons in one column. Each label has a form for a text and one for a number, since a
    // format is tied to the kinds of its arguments.
    EXPECT_LIKE_PRINTF("           Read Field:%s\n", "");
    EXPECT_LIKE_PRINTF("           Read Field:%s\n", "Some text");
    EXPECT_LIKE_PRINTF("           Read Field:%s\n", "a :b: c");
    EXPECT_LIKE_PRINTF("           Read Field:  %u\n", 0U);
    EXPECT_LIKE_PRINTF("           Read Field:  %u\n", 7U);
    EXPECT_LIKE_PRINTF("           Read Field:  %u\n", 65535U);
    EXPECT_LIKE_PRINTF("          Write Field:  :%s\n", "");
    EXPECT_LIKE_PRINTF("          Write Field:  :%s\n", "Some text");
    EXPECT_LIKE_PRINTF("          Write Field:  :%s\n", "a :b: c");
    EXPECT_LIKE_PRINTF("          Write Field:  %u\n", 0U);
    EXPECT_LIKE_PRINTF("          Write Field:  %u\n", 7U);
    EXPECT_LIKE_PRINTF("          Write Field:  %u\n", 65535U);
    EXPECT_LIKE_PRINTF("         Locate Field:  %s\n", "");
    EXPECT_LIKE_PRINTF("         Locate Field:  %s\n", "Some text");
    EXPECT_LIKE_PRINTF("         Locate Field:  %s\n", "a :b: c");
    EXPECT_LIKE_PRINTF("         Locate Field:  %u\n", 0U);
    EXPECT_LIKE_PRINTF("         Locate Field:  %u\n", 7U);
    EXPECT_LIKE_PRINTF("         Locate Field:  %u\n", 65535U);
    EXPECT_LIKE_PRINTF("          Field Id:  %u :%s:\n", 0U, "");
    EXPECT_LIKE_PRINTF("          Field Id:  %u :%s:\n", 7U, "Some text");
    EXPECT_LIKE_PRINTF("          Field Id:  %u :%s:\n", 65535U, "a :b: c");
    EXPECT_LIKE_PRINTF("          Field Id:  %u\n", 0U);
    EXPECT_LIKE_PRINTF("          Field Id:  %u\n", 7U);
    EXPECT_LIKE_PRINTF("          Field Id:  %u\n", 65535U);
    EXPECT_LIKE_PRINTF("        Table Field Name:  :%s\n", "");
    EXPECT_LIKE_PRINTF("        Table Field Name:  :%s\n", "Some text");
    EXPECT_LIKE_PRINTF("        Table Field Name:  :%s\n", "a :b: c");
    EXPECT_LIKE_PRINTF("        Filter Name:  :%s:\n", "");
    EXPECT_LIKE_PRINTF("        Filter Name:  :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("        Filter Name:  :%s:\n", "a :b: c");
    EXPECT_LIKE_PRINTF("          Filter:  :%s:\n", "");
    EXPECT_LIKE_PRINTF("          Filter:  :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("          Filter:  :%s:\n", "a :b: c");
    EXPECT_LIKE_PRINTF("        Virtual FieldName:  :%s:\n", "");
    EXPECT_LIKE_PRINTF("        Virtual FieldName:  :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("        Virtual FieldName:  :%s:\n", "a :b: c");
    EXPECT_LIKE_PRINTF("          Virtual Field Expression:  :%s:\n", "");
    EXPECT_LIKE_PRINTF("          Virtual Field Expression:  :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("          Virtual Field Expression:  :%s:\n", "a :b: c");
    EXPECT_LIKE_PRINTF("    Link Name:  :%s:\n", "");
    EXPECT_LIKE_PRINTF("    Link Name:  :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("    Link Name:  :%s:\n", "a :b: c");
    EXPECT_LIKE_PRINTF("    Table Name: :%s:\n", "");
    EXPECT_LIKE_PRINTF("    Table Name: :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("    Table Name: :%s:\n", "a :b: c");
    EXPECT_LIKE_PRINTF("    Index:     :%s:\n", "");
    EXPECT_LIKE_PRINTF("    Index:     :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("    Index:     :%s:\n", "a :b: c");
    EXPECT_LIKE_PRINTF("    Primary Table Name:  :%s:\n", "");
    EXPECT_LIKE_PRINTF("    Primary Table Name:  :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("    Primary Table Name:  :%s:\n", "a :b: c");
    EXPECT_LIKE_PRINTF("    Dictionary Path:  :%s:\n", "");
    EXPECT_LIKE_PRINTF("    Dictionary Path:  :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("    Dictionary Path:  :%s:\n", "a :b: c");
    EXPECT_LIKE_PRINTF("    Data Path:  :%s:\n", "");
    EXPECT_LIKE_PRINTF("    Data Path:  :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("    Data Path:  :%s:\n", "a :b: c");
    // The shortest literal of the list, a single character.
    EXPECT_LIKE_PRINTF("\n");
    // Nothing but a text, so the output must equal the argument, and an empty text must add
    // nothing.
    EXPECT_LIKE_PRINTF("%s", "");
    EXPECT_LIKE_PRINTF("%s", "Some text");
    EXPECT_LIKE_PRINTF("%s", "a :b: c");
    EXPECT_LIKE_PRINTF("    NumberOfPairs:  %u\n", 0U);
    EXPECT_LIKE_PRINTF("    NumberOfPairs:  %u\n", 7U);
    EXPECT_LIKE_PRINTF("    NumberOfPairs:  %u\n", 65535U);
    EXPECT_LIKE_PRINTF("    NumberOfImports:  %u\n", 0U);
    EXPECT_LIKE_PRINTF("    NumberOfImports:  %u\n", 7U);
    EXPECT_LIKE_PRINTF("    NumberOfImports:  %u\n", 65535U);
    EXPECT_LIKE_PRINTF("    NumberOfFieldNames:  %u\n", 0U);
    EXPECT_LIKE_PRINTF("    NumberOfFieldNames:  %u\n", 7U);
    EXPECT_LIKE_PRINTF("    NumberOfFieldNames:  %u\n", 65535U);
    // The line stays open after the dash and its blank, so the trailing blank has to be kept: "
    // Inexact:  7 -- ".
    EXPECT_LIKE_PRINTF("    Inexact:  %u -- ", 0U);
    EXPECT_LIKE_PRINTF("    Inexact:  %u -- ", 7U);
    EXPECT_LIKE_PRINTF("    Inexact:  %u -- ", 65535U);
    EXPECT_LIKE_PRINTF("    Closest:  %u -- ", 0U);
    EXPECT_LIKE_PRINTF("    Closest:  %u -- ", 7U);
    EXPECT_LIKE_PRINTF("    Closest:  %u -- ", 65535U);
    EXPECT_LIKE_PRINTF("    AccessType:  %u -- ", 0U);
    EXPECT_LIKE_PRINTF("    AccessType:  %u -- ", 7U);
    EXPECT_LIKE_PRINTF("    AccessType:  %u -- ", 65535U);
    EXPECT_LIKE_PRINTF("           ReadFieldId:  %u :%s:\n", 0U, "");
    EXPECT_LIKE_PRINTF("           ReadFieldId:  %u :%s:\n", 7U, "Some text");
    EXPECT_LIKE_PRINTF("           ReadFieldId:  %u :%s:\n", 65535U, "a :b: c");
    EXPECT_LIKE_PRINTF("           ReadFieldId:  %u\n", 0U);
    EXPECT_LIKE_PRINTF("           ReadFieldId:  %u\n", 7U);
    EXPECT_LIKE_PRINTF("           ReadFieldId:  %u\n", 65535U);
    EXPECT_LIKE_PRINTF("          WriteFieldId:  %u :%s:\n", 0U, "");
    EXPECT_LIKE_PRINTF("          WriteFieldId:  %u :%s:\n", 7U, "Some text");
    EXPECT_LIKE_PRINTF("          WriteFieldId:  %u :%s:\n", 65535U, "a :b: c");
    EXPECT_LIKE_PRINTF("          WriteFieldId:  %u\n", 0U);
    EXPECT_LIKE_PRINTF("          WriteFieldId:  %u\n", 7U);
    EXPECT_LIKE_PRINTF("          WriteFieldId:  %u\n", 65535U);
    EXPECT_LIKE_PRINTF("               FieldId:  %u :%s:\n", 0U, "");
    EXPECT_LIKE_PRINTF("               FieldId:  %u :%s:\n", 7U, "Some text");
    EXPECT_LIKE_PRINTF("               FieldId:  %u :%s:\n", 65535U, "a :b: c");
    EXPECT_LIKE_PRINTF("               FieldId:  %u\n", 0U);
    EXPECT_LIKE_PRINTF("               FieldId:  %u\n", 7U);
    EXPECT_LIKE_PRINTF("               FieldId:  %u\n", 65535U);
    EXPECT_LIKE_PRINTF("           FieldId:  %u :%s:\n", 0U, "");
    EXPECT_LIKE_PRINTF("           FieldId:  %u :%s:\n", 7U, "Some text");
    EXPECT_LIKE_PRINTF("           FieldId:  %u :%s:\n", 65535U, "a :b: c");
    EXPECT_LIKE_PRINTF("           FieldId:  %u\n", 0U);
    EXPECT_LIKE_PRINTF("           FieldId:  %u\n", 7U);
    EXPECT_LIKE_PRINTF("           FieldId:  %u\n", 65535U);
    EXPECT_LIKE_PRINTF("        FieldId:  %u :%s:\n", 0U, "");
    EXPECT_LIKE_PRINTF("        FieldId:  %u :%s:\n", 7U, "Some text");
    EXPECT_LIKE_PRINTF("        FieldId:  %u :%s:\n", 65535U, "a :b: c");
    EXPECT_LIKE_PRINTF("        FieldId:  %u\n", 0U);
    EXPECT_LIKE_PRINTF("        FieldId:  %u\n", 7U);
    EXPECT_LIKE_PRINTF("        FieldId:  %u\n", 65535U);
    EXPECT_LIKE_PRINTF("    ServerApp:  :%s:\n", "");
    EXPECT_LIKE_PRINTF("    ServerApp:  :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("    ServerApp:  :%s:\n", "a :b: c");
    EXPECT_LIKE_PRINTF("    LinkTopic:  :%s:\n", "");
    EXPECT_LIKE_PRINTF("    LinkTopic:  :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("    LinkTopic:  :%s:\n", "a :b: c");
    EXPECT_LIKE_PRINTF("        RemoteItem:  :%s:\n", "");
    EXPECT_LIKE_PRINTF("        RemoteItem:  :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("        RemoteItem:  :%s:\n", "a :b: c");
    EXPECT_LIKE_PRINTF("    LinkName:  :%s:\n", "");
    EXPECT_LIKE_PRINTF("    LinkName:  :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("    LinkName:  :%s:\n", "a :b: c");
    EXPECT_LIKE_PRINTF("    DbaseName:  :%s:\n", "");
    EXPECT_LIKE_PRINTF("    DbaseName:  :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("    DbaseName:  :%s:\n", "a :b: c");
    EXPECT_LIKE_PRINTF("        DbaseFieldName:  :%s:\n", "");
    EXPECT_LIKE_PRINTF("        DbaseFieldName:  :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("        DbaseFieldName:  :%s:\n", "a :b: c");
    EXPECT_LIKE_PRINTF("    Index:  :%s:\n", "");
    EXPECT_LIKE_PRINTF("    Index:  :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("    Index:  :%s:\n", "a :b: c");
    EXPECT_LIKE_PRINTF("        TableFieldName:  :%s:\n", "");
    EXPECT_LIKE_PRINTF("        TableFieldName:  :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("        TableFieldName:  :%s:\n", "a :b: c");
    EXPECT_LIKE_PRINTF("    Dictionary:  :%s:\n", "");
    EXPECT_LIKE_PRINTF("    Dictionary:  :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("    Dictionary:  :%s:\n", "a :b: c");
    EXPECT_LIKE_PRINTF("    svIndex:  :%s:\n", "");
    EXPECT_LIKE_PRINTF("    svIndex:  :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("    svIndex:  :%s:\n", "a :b: c");
    EXPECT_LIKE_PRINTF("    IndexField:  :%s: (obsolete concept)\n", "");
    EXPECT_LIKE_PRINTF("    IndexField:  :%s: (obsolete concept)\n", "Some text");
    EXPECT_LIKE_PRINTF("    IndexField:  :%s: (obsolete concept)\n", "a :b: c");
    EXPECT_LIKE_PRINTF("    FileName:  :%s:\n", "");
    EXPECT_LIKE_PRINTF("    FileName:  :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("    FileName:  :%s:\n", "a :b: c");
    EXPECT_LIKE_PRINTF("    PrimaryTableName:  :%s:\n", "");
    EXPECT_LIKE_PRINTF("    PrimaryTableName:  :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("    PrimaryTableName:  :%s:\n", "a :b: c");
    EXPECT_LIKE_PRINTF("        %u :%s:\n", 0U, "");
    EXPECT_LIKE_PRINTF("        %u :%s:\n", 7U, "Some text");
    EXPECT_LIKE_PRINTF("        %u :%s:\n", 65535U, "a :b: c");
    EXPECT_LIKE_PRINTF("    NumberOfFonts:  %u\n", 0U);
    EXPECT_LIKE_PRINTF("    NumberOfFonts:  %u\n", 7U);
    EXPECT_LIKE_PRINTF("    NumberOfFonts:  %u\n", 65535U);
    // Number, text and number again, with the line left open. The order of the kinds is part of
    // the check, so swapped arguments would not compile.
    EXPECT_LIKE_PRINTF("        %u :%s: %u point", 0U, "", 0U);
    EXPECT_LIKE_PRINTF("        %u :%s: %u point", 7U, "Some text", 7U);
    EXPECT_LIKE_PRINTF("        %u :%s: %u point", 65535U, "a :b: c", 65535U);
    EXPECT_LIKE_PRINTF("    Code:  %u\n", 0U);
    EXPECT_LIKE_PRINTF("    Code:  %u\n", 7U);
    EXPECT_LIKE_PRINTF("    Code:  %u\n", 65535U);
    EXPECT_LIKE_PRINTF("    Property:  %u -- %s\n", 0U, "");
    EXPECT_LIKE_PRINTF("    Property:  %u -- %s\n", 7U, "Some text");
    EXPECT_LIKE_PRINTF("    Property:  %u -- %s\n", 65535U, "a :b: c");
    EXPECT_LIKE_PRINTF("        Show");
    EXPECT_LIKE_PRINTF(" no border");
    EXPECT_LIKE_PRINTF("        Alignment:  %u -- ", 0U);
    EXPECT_LIKE_PRINTF("        Alignment:  %u -- ", 7U);
    EXPECT_LIKE_PRINTF("        Alignment:  %u -- ", 65535U);
    EXPECT_LIKE_PRINTF("Bad alignment property");
    EXPECT_LIKE_PRINTF("Unrecognized date format");
    EXPECT_LIKE_PRINTF("        DateFormat:  %u -- %s\n", 0U, "");
    EXPECT_LIKE_PRINTF("        DateFormat:  %u -- %s\n", 7U, "Some text");
    EXPECT_LIKE_PRINTF("        DateFormat:  %u -- %s\n", 65535U, "a :b: c");
    EXPECT_LIKE_PRINTF("        FontId:  %u\n", 0U);
    EXPECT_LIKE_PRINTF("        FontId:  %u\n", 7U);
    EXPECT_LIKE_PRINTF("        FontId:  %u\n", 65535U);
    EXPECT_LIKE_PRINTF("        %s:  %u\n", "", 0U);
    EXPECT_LIKE_PRINTF("        %s:  %u\n", "Some text", 7U);
    EXPECT_LIKE_PRINTF("        %s:  %u\n", "a :b: c", 65535U);
    EXPECT_LIKE_PRINTF("        PictureString:  :%s:\n", "");
    EXPECT_LIKE_PRINTF("        PictureString:  :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("        PictureString:  :%s:\n", "a :b: c");
    EXPECT_LIKE_PRINTF("Unrecognized property");
    // The 0 is part of the literal here, not a conversion, so the format takes no argument.
    EXPECT_LIKE_PRINTF("        FieldId:  0 (Yes/No Branch Node)\n");
    EXPECT_LIKE_PRINTF("Bad NodeDef -- %u", 0U);
    EXPECT_LIKE_PRINTF("Bad NodeDef -- %u", 7U);
    EXPECT_LIKE_PRINTF("Bad NodeDef -- %u", 65535U);
    // The 0x is literal text, so zero is written as "0x0", where %#x would give a bare "0". The
    // three texts follow each other directly, and empty ones leave nothing behind.
    EXPECT_LIKE_PRINTF("    NodeDef:  0x%x -- %s%s%s\n", 0U, "", "", "");
    EXPECT_LIKE_PRINTF("    NodeDef:  0x%x -- %s%s%s\n", 0xC1U, "Some text", "Some text",
                       "Some text");
    EXPECT_LIKE_PRINTF("    NodeDef:  0x%x -- %s%s%s\n", 255U, "a :b: c", "a :b: c", "a :b: c");
    EXPECT_LIKE_PRINTF("    NodeDef:  0x%x -- End of tree\n", 0U);
    EXPECT_LIKE_PRINTF("    NodeDef:  0x%x -- End of tree\n", 0xC1U);
    EXPECT_LIKE_PRINTF("    NodeDef:  0x%x -- End of tree\n", 255U);
    EXPECT_LIKE_PRINTF("Tree is unbalanced");
    EXPECT_LIKE_PRINTF("%s%s\n", "", "");
    EXPECT_LIKE_PRINTF("%s%s\n", "Some text", "Some text");
    EXPECT_LIKE_PRINTF("%s%s\n", "a :b: c", "a :b: c");
    EXPECT_LIKE_PRINTF("    FormId:  %u :%s:\n", 0U, "");
    EXPECT_LIKE_PRINTF("    FormId:  %u :%s:\n", 7U, "Some text");
    EXPECT_LIKE_PRINTF("    FormId:  %u :%s:\n", 65535U, "a :b: c");
    EXPECT_LIKE_PRINTF("        Condition:  :%s:\n", "");
    EXPECT_LIKE_PRINTF("        Condition:  :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("        Condition:  :%s:\n", "a :b: c");
    EXPECT_LIKE_PRINTF("        Conclusion: :%s:\n", "");
    EXPECT_LIKE_PRINTF("        Conclusion: :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("        Conclusion: :%s:\n", "a :b: c");
    EXPECT_LIKE_PRINTF("Unrecognized ErrorValue");
    EXPECT_LIKE_PRINTF("Unknown DataType -- %u", 0U);
    EXPECT_LIKE_PRINTF("Unknown DataType -- %u", 7U);
    EXPECT_LIKE_PRINTF("Unknown DataType -- %u", 65535U);
    EXPECT_LIKE_PRINTF("    DataType:  %u -- %s\n", 0U, "");
    EXPECT_LIKE_PRINTF("    DataType:  %u -- %s\n", 7U, "Some text");
    EXPECT_LIKE_PRINTF("    DataType:  %u -- %s\n", 65535U, "a :b: c");
    EXPECT_LIKE_PRINTF("      EventValue:  %u -- %s\n", 0U, "");
    EXPECT_LIKE_PRINTF("      EventValue:  %u -- %s\n", 7U, "Some text");
    EXPECT_LIKE_PRINTF("      EventValue:  %u -- %s\n", 65535U, "a :b: c");
    // The blank between the two texts is literal and remains when both are empty, so that line
    // ends in two blanks after the dashes.
    EXPECT_LIKE_PRINTF("    ValueSource:  %u -- %s %s\n", 0U, "", "");
    EXPECT_LIKE_PRINTF("    ValueSource:  %u -- %s %s\n", 7U, "Some text", "Some text");
    EXPECT_LIKE_PRINTF("    ValueSource:  %u -- %s %s\n", 65535U, "a :b: c", "a :b: c");
    EXPECT_LIKE_PRINTF("    DataCount:  %u\n", 0U);
    EXPECT_LIKE_PRINTF("    DataCount:  %u\n", 7U);
    EXPECT_LIKE_PRINTF("    DataCount:  %u\n", 65535U);
    EXPECT_LIKE_PRINTF("    ----------  Data value %u  ----------\n", 0U);
    EXPECT_LIKE_PRINTF("    ----------  Data value %u  ----------\n", 7U);
    EXPECT_LIKE_PRINTF("    ----------  Data value %u  ----------\n", 65535U);
    EXPECT_LIKE_PRINTF("    Index:  %u\n", 0U);
    EXPECT_LIKE_PRINTF("    Index:  %u\n", 7U);
    EXPECT_LIKE_PRINTF("    Index:  %u\n", 65535U);
    EXPECT_LIKE_PRINTF("    Number:  :%s:\n", "");
    EXPECT_LIKE_PRINTF("    Number:  :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("    Number:  :%s:\n", "a :b: c");
    EXPECT_LIKE_PRINTF("    LogicalValue:  %u -- %s\n", 0U, "");
    EXPECT_LIKE_PRINTF("    LogicalValue:  %u -- %s\n", 7U, "Some text");
    EXPECT_LIKE_PRINTF("    LogicalValue:  %u -- %s\n", 65535U, "a :b: c");
    EXPECT_LIKE_PRINTF("    ErrorValue:  %u -- ", 0U);
    EXPECT_LIKE_PRINTF("    ErrorValue:  %u -- ", 7U);
    EXPECT_LIKE_PRINTF("    ErrorValue:  %u -- ", 65535U);
    EXPECT_LIKE_PRINTF("      Number:  :%s:\n", "");
    EXPECT_LIKE_PRINTF("      Number:  :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("      Number:  :%s:\n", "a :b: c");
    EXPECT_LIKE_PRINTF("      Text:  :%s:\n", "");
    EXPECT_LIKE_PRINTF("      Text:  :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("      Text:  :%s:\n", "a :b: c");
    EXPECT_LIKE_PRINTF("      LogicalValue:  %u -- %s\n", 0U, "");
    EXPECT_LIKE_PRINTF("      LogicalValue:  %u -- %s\n", 7U, "Some text");
    EXPECT_LIKE_PRINTF("      LogicalValue:  %u -- %s\n", 65535U, "a :b: c");
    EXPECT_LIKE_PRINTF("      ErrorValue:  %u -- ", 0U);
    EXPECT_LIKE_PRINTF("      ErrorValue:  %u -- ", 7U);
    EXPECT_LIKE_PRINTF("      ErrorValue:  %u -- ", 65535U);
    // The message starts with a line break and has none at its end. %i gives the same digits as
    // %d, with a minus sign for -1.
    EXPECT_LIKE_PRINTF("\nCould not create %s - Error %i", "", 0);
    EXPECT_LIKE_PRINTF("\nCould not create %s - Error %i", "Some text", -1);
    EXPECT_LIKE_PRINTF("\nCould not create %s - Error %i", "a :b: c", 20);
    EXPECT_LIKE_PRINTF("\nCould not open %s Error %i", "", 0);
    EXPECT_LIKE_PRINTF("\nCould not open %s Error %i", "Some text", -1);
    EXPECT_LIKE_PRINTF("\nCould not open %s Error %i", "a :b: c", 20);
    EXPECT_LIKE_PRINTF("%s%u", "", 0U);
    EXPECT_LIKE_PRINTF("%s%u", "Some text", 7U);
    EXPECT_LIKE_PRINTF("%s%u", "a :b: c", 65535U);
    // The blank before the line end belongs to the message and must not be trimmed.
    EXPECT_LIKE_PRINTF("\nFixing Problems in file %s \n", "");
    EXPECT_LIKE_PRINTF("\nFixing Problems in file %s \n", "Some text");
    EXPECT_LIKE_PRINTF("\nFixing Problems in file %s \n", "a :b: c");
    EXPECT_LIKE_PRINTF("\nDone! New fixed file name = %s\n", "");
    EXPECT_LIKE_PRINTF("\nDone! New fixed file name = %s\n", "Some text");
    EXPECT_LIKE_PRINTF("\nDone! New fixed file name = %s\n", "a :b: c");
    EXPECT_LIKE_PRINTF("String stack overflow");
    EXPECT_LIKE_PRINTF("String stack underflow");
    EXPECT_LIKE_PRINTF("Expression is too long");
    EXPECT_LIKE_PRINTF("Invalid object code");
    EXPECT_LIKE_PRINTF("Only zero argument functions are operands");
    EXPECT_LIKE_PRINTF("Bad object code");
    EXPECT_LIKE_PRINTF("Problem building ASCII version of an expression");
    EXPECT_LIKE_PRINTF("File read error");
    EXPECT_LIKE_PRINTF("Read count too big");
    EXPECT_LIKE_PRINTF("Premature end of file");
    EXPECT_LIKE_PRINTF("NULL in string");
    // The count needs the LL suffix, because %lld is refused for an int or a long. The last text
    // follows "time" without a blank, so it can add an ending to the word or, when empty, nothing.
    EXPECT_LIKE_PRINTF("Unrecognized function %s%s used %lld time%s", "", "", 0LL, "");
    EXPECT_LIKE_PRINTF("Unrecognized function %s%s used %lld time%s", "Some text", "Some text",
                       -5LL, "Some text");
    EXPECT_LIKE_PRINTF("Unrecognized function %s%s used %lld time%s", "a :b: c", "a :b: c",
                       1234567890123LL, "a :b: c");
    EXPECT_LIKE_PRINTF("Internal node stack overflow");
    EXPECT_LIKE_PRINTF("Corrupted tree node arrangement");
    EXPECT_LIKE_PRINTF("            FUNCTION %s%s, argument count = %u\n", "", "", 0U);
    EXPECT_LIKE_PRINTF("            FUNCTION %s%s, argument count = %u\n", "Some text", "Some text",
                       7U);
    EXPECT_LIKE_PRINTF("            FUNCTION %s%s, argument count = %u\n", "a :b: c", "a :b: c",
                       65535U);
    EXPECT_LIKE_PRINTF("            NAME :%s:\n", "");
    EXPECT_LIKE_PRINTF("            NAME :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("            NAME :%s:\n", "a :b: c");
    EXPECT_LIKE_PRINTF("            REFERENCE :%s:\n", "");
    EXPECT_LIKE_PRINTF("            REFERENCE :%s:\n", "Some text");
    EXPECT_LIKE_PRINTF("            REFERENCE :%s:\n", "a :b: c");
    EXPECT_LIKE_PRINTF("            NUMBER ");
    EXPECT_LIKE_PRINTF("            TEXT :");
    EXPECT_LIKE_PRINTF(":\n");
    EXPECT_LIKE_PRINTF("            LOGICAL %s\n", "");
    EXPECT_LIKE_PRINTF("            LOGICAL %s\n", "Some text");
    EXPECT_LIKE_PRINTF("            LOGICAL %s\n", "a :b: c");
    EXPECT_LIKE_PRINTF("            ERROR %s -- obsolete\n", "");
    EXPECT_LIKE_PRINTF("            ERROR %s -- obsolete\n", "Some text");
    EXPECT_LIKE_PRINTF("            ERROR %s -- obsolete\n", "a :b: c");
    EXPECT_LIKE_PRINTF("            ADDIN ");
    EXPECT_LIKE_PRINTF("%s, argument count = %u", "", 0U);
    EXPECT_LIKE_PRINTF("%s, argument count = %u", "Some text", 7U);
    EXPECT_LIKE_PRINTF("%s, argument count = %u", "a :b: c", 65535U);
    EXPECT_LIKE_PRINTF("            EVENT %s\n", "");
    EXPECT_LIKE_PRINTF("            EVENT %s\n", "Some text");
    EXPECT_LIKE_PRINTF("            EVENT %s\n", "a :b: c");
    // The number is signed: -1 must stay "-1", where %u would give 4294967295 for an int of 32
    // bits.
    EXPECT_LIKE_PRINTF("            IFN_SKIP %d\n", 0);
    EXPECT_LIKE_PRINTF("            IFN_SKIP %d\n", -1);
    EXPECT_LIKE_PRINTF("            IFN_SKIP %d\n", 20);
    EXPECT_LIKE_PRINTF("            SKIP %d\n", 0);
    EXPECT_LIKE_PRINTF("            SKIP %d\n", -1);
    EXPECT_LIKE_PRINTF("            SKIP %d\n", 20);
    EXPECT_LIKE_PRINTF("Error in %s:  ", "");
    EXPECT_LIKE_PRINTF("Error in %s:  ", "Some text");
    EXPECT_LIKE_PRINTF("Error in %s:  ", "a :b: c");
    EXPECT_LIKE_PRINTF("File is password protected");
    EXPECT_LIKE_PRINTF("Ran out of memory");
    EXPECT_LIKE_PRINTF("Statistics for %s:\n", "");
    EXPECT_LIKE_PRINTF("Statistics for %s:\n", "Some text");
    EXPECT_LIKE_PRINTF("Statistics for %s:\n", "a :b: c");
    EXPECT_LIKE_PRINTF("    Number of forms:  %u\n", 0U);
    EXPECT_LIKE_PRINTF("    Number of forms:  %u\n", 7U);
    EXPECT_LIKE_PRINTF("    Number of forms:  %u\n", 65535U);
    EXPECT_LIKE_PRINTF("    Number of fields:  %u\n", 0U);
    EXPECT_LIKE_PRINTF("    Number of fields:  %u\n", 7U);
    EXPECT_LIKE_PRINTF("    Number of fields:  %u\n", 65535U);
    EXPECT_LIKE_PRINTF("    Number of fonts:  %u\n", 0U);
    EXPECT_LIKE_PRINTF("    Number of fonts:  %u\n", 7U);
    EXPECT_LIKE_PRINTF("    Number of fonts:  %u\n", 65535U);
    EXPECT_LIKE_PRINTF("    Number of tree nodes:  %lld\n", 0LL);
    EXPECT_LIKE_PRINTF("    Number of tree nodes:  %lld\n", -5LL);
    EXPECT_LIKE_PRINTF("    Number of tree nodes:  %lld\n", 1234567890123LL);
    // Two widths of integer in one call, so each argument has to be read with its own size.
    // 18446744073709551615 is the largest 64-bit value, with 20 digits.
    EXPECT_LIKE_PRINTF("    Node stack usage:  %llu out of %u\n", 1ULL, 0U);
    EXPECT_LIKE_PRINTF("    Node stack usage:  %llu out of %u\n", 18446744073709551615ULL, 7U);
    EXPECT_LIKE_PRINTF("    Node stack usage:  %llu out of %u\n", 999ULL, 65535U);
    EXPECT_LIKE_PRINTF("    Longest string:  %u\n", 0U);
    EXPECT_LIKE_PRINTF("    Longest string:  %u\n", 7U);
    EXPECT_LIKE_PRINTF("    Longest string:  %u\n", 65535U);
    EXPECT_LIKE_PRINTF("    File format version:  %u\n", 0U);
    EXPECT_LIKE_PRINTF("    File format version:  %u\n", 7U);
    EXPECT_LIKE_PRINTF("    File format version:  %u\n", 65535U);
    EXPECT_LIKE_PRINTF("Could not open application -- %s", "");
    EXPECT_LIKE_PRINTF("Could not open application -- %s", "Some text");
    EXPECT_LIKE_PRINTF("Could not open application -- %s", "a :b: c");
    EXPECT_LIKE_PRINTF("Not a valid application file");
    EXPECT_LIKE_PRINTF("    Version:  %u\n", 0U);
    EXPECT_LIKE_PRINTF("    Version:  %u\n", 7U);
    EXPECT_LIKE_PRINTF("    Version:  %u\n", 65535U);
    // The conversion ends at the s, so the dot after it is plain text and not the start of a
    // precision: "Some text" gives "Some text.EXE.".
    EXPECT_LIKE_PRINTF("To examine a version %u file, use a newer %s.EXE.", 0U, "");
    EXPECT_LIKE_PRINTF("To examine a version %u file, use a newer %s.EXE.", 7U, "Some text");
    EXPECT_LIKE_PRINTF("To examine a version %u file, use a newer %s.EXE.", 65535U, "a :b: c");
    EXPECT_LIKE_PRINTF("Application:  %s\n\n", "");
    EXPECT_LIKE_PRINTF("Application:  %s\n\n", "Some text");
    EXPECT_LIKE_PRINTF("Application:  %s\n\n", "a :b: c");
    EXPECT_LIKE_PRINTF("Error reading file");
    EXPECT_LIKE_PRINTF("Incorrect record length");
    EXPECT_LIKE_PRINTF("%s record", "");
    EXPECT_LIKE_PRINTF("%s record", "Some text");
    EXPECT_LIKE_PRINTF("%s record", "a :b: c");
    EXPECT_LIKE_PRINTF("    Record skipped; not yet supported\n");
    EXPECT_LIKE_PRINTF("    RecordLength:  %lu\n", 0UL);
    EXPECT_LIKE_PRINTF("    RecordLength:  %lu\n", 4294967295UL);
    EXPECT_LIKE_PRINTF("    RecordLength:  %lu\n", 42UL);
    // The arguments are of type char, which the check ties to %c. A blank is written like any
    // other character, so the third line holds two blanks after the dashes.
    EXPECT_LIKE_PRINTF("Improper option -- %c\n\n", 'x');
    EXPECT_LIKE_PRINTF("Improper option -- %c\n\n", '-');
    EXPECT_LIKE_PRINTF("Improper option -- %c\n\n", ' ');
    EXPECT_LIKE_PRINTF("Application name is too long");
    // The number after the dot has a width of 2 and is padded with a blank, not a zero: 0 gives
    // "2. 0" and 20 gives "2.20".
    EXPECT_LIKE_PRINTF("Zorvane ZRN Tree Print, Version 2.%2d\n", 0);
    EXPECT_LIKE_PRINTF("Zorvane ZRN Tree Print, Version 2.%2d\n", -1);
    EXPECT_LIKE_PRINTF("Zorvane ZRN Tree Print, Version 2.%2d\n", 20);
    EXPECT_LIKE_PRINTF("Zorvane ZRN File Check, Version 2.%2d\n", 0);
    EXPECT_LIKE_PRINTF("Zorvane ZRN File Check, Version 2.%2d\n", -1);
    EXPECT_LIKE_PRINTF("Zorvane ZRN File Check, Version 2.%2d\n", 20);
    EXPECT_LIKE_PRINTF("Zorvane .ZRN Analyzer Utility, Version 2.%2d\n", 0);
    EXPECT_LIKE_PRINTF("Zorvane .ZRN Analyzer Utility, Version 2.%2d\n", -1);
    EXPECT_LIKE_PRINTF("Zorvane .ZRN Analyzer Utility, Version 2.%2d\n", 20);
    EXPECT_LIKE_PRINTF("Zorvane ZRN Link Print, Version 2.%2d\n", 0);
    EXPECT_LIKE_PRINTF("Zorvane ZRN Link Print, Version 2.%2d\n", -1);
    EXPECT_LIKE_PRINTF("Zorvane ZRN Link Print, Version 2.%2d\n", 20);
    EXPECT_LIKE_PRINTF("Zorvane ZRN Field Print, Version 2.%2d\n", 0);
    EXPECT_LIKE_PRINTF("Zorvane ZRN Field Print, Version 2.%2d\n", -1);
    EXPECT_LIKE_PRINTF("Zorvane ZRN Field Print, Version 2.%2d\n", 20);
    EXPECT_LIKE_PRINTF("Zorvane ZRN Statistics, Version 2.%2d\n", 0);
    EXPECT_LIKE_PRINTF("Zorvane ZRN Statistics, Version 2.%2d\n", -1);
    EXPECT_LIKE_PRINTF("Zorvane ZRN Statistics, Version 2.%2d\n", 20);
    EXPECT_LIKE_PRINTF("Branch on Yes/No\n");
    EXPECT_LIKE_PRINTF("Branch on %s\n", "");
    EXPECT_LIKE_PRINTF("Branch on %s\n", "Some text");
    EXPECT_LIKE_PRINTF("Branch on %s\n", "a :b: c");
    // The capitals right after the s are plain text and not part of the conversion: "Some text"
    // gives "Some textERR".
    EXPECT_LIKE_PRINTF("%sERR\n", "");
    EXPECT_LIKE_PRINTF("%sERR\n", "Some text");
    EXPECT_LIKE_PRINTF("%sERR\n", "a :b: c");
    EXPECT_LIKE_PRINTF("Branch on Event\n");
    EXPECT_LIKE_PRINTF("If %s\n", "");
    EXPECT_LIKE_PRINTF("If %s\n", "Some text");
    EXPECT_LIKE_PRINTF("If %s\n", "a :b: c");
    // An offset and a byte in hexadecimal. 0 and 0 give five blanks, "0", two blanks and "00". The
    // offset 0x1000000 has seven digits and moves the byte one place to the right instead of being
    // cut.
    EXPECT_LIKE_PRINTF("%6lX  %0.2X", 0UL, 0U);
    EXPECT_LIKE_PRINTF("%6lX  %0.2X", 0x1000000UL, 0xC1U);
    EXPECT_LIKE_PRINTF("%6lX  %0.2X", 0x1FUL, 255U);
    // The quotes are literal, so a blank stays visible between them.
    EXPECT_LIKE_PRINTF("  '%c'", 'x');
    EXPECT_LIKE_PRINTF("  '%c'", '-');
    EXPECT_LIKE_PRINTF("  '%c'", ' ');
}

}  // namespace
