// The byte dump: offset, hexadecimal value and printable character of every
// byte of the file. Nothing is interpreted. The lines are built in place,
// byte for byte what "%6lX  %0.2X", "  '%c'" and "\n" would print: the
// offset column is made once for sixteen lines, which differ only in its
// last digit, and the rest of each line comes from a table of the 256 byte
// values.
#include "vedavad/bytedump.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "vedavad/elements.h"
#include "vedavad/output.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr unsigned kDumpBlock = 16 * 1024;
// The longest line and what is copied beyond it: the offset column and
// the byte's text, 16 bytes each.
constexpr std::size_t kLongestLine = 32;

// What follows the offset on the line of each byte value: two blanks, the
// two digits, the character column for printable bytes, the newline; the
// last of the 16 bytes holds the length. Each entry is copied whole and the
// line goes on behind its length.
using ByteText = std::array<char, 16>;

constexpr std::array<ByteText, 256> MakeByteTexts() {
    std::array<ByteText, 256> texts{};
    for (unsigned c = 0; c < 256; ++c) {
        ByteText& t = texts[c];
        unsigned n = 0;
        t[n++] = ' ';
        t[n++] = ' ';
        t[n++] = kHexDigits[c >> 4];
        t[n++] = kHexDigits[c & 0xF];
        if (c >= 32 && c <= 126) {
            t[n++] = ' ';
            t[n++] = ' ';
            t[n++] = '\'';
            t[n++] = static_cast<char>(c);
            t[n++] = '\'';
        }
        t[n++] = '\n';
        t[15] = static_cast<char>(n);
    }
    return texts;
}

constexpr std::array<ByteText, 256> kByteTexts = MakeByteTexts();

// The offset column of sixteen lines in a row, which differ only in their
// last digit: right-aligned in six columns, wider when the offset needs
// more digits (at most sixteen), as 16 bytes that are copied whole.
struct OffsetColumn {
    ByteText sColumn{};
    std::size_t uWidth = 0;
};

// The column of the offsets from uOffset, a multiple of 16, on.
OffsetColumn ColumnOf(std::uint64_t uOffset) {
    constexpr std::size_t kNarrowest = 6;
    constexpr std::size_t kWidest = 16;
    char sDigits[kWidest];
    std::size_t uDigits = 0;
    do {
        sDigits[kWidest - 1 - uDigits++] = kHexDigits[uOffset & 0xF];
        uOffset >>= 4;
    } while (uOffset != 0);
    OffsetColumn column;
    column.uWidth = uDigits < kNarrowest ? kNarrowest : uDigits;
    const std::size_t uBlanks = column.uWidth - uDigits;
    std::memset(column.sColumn.data(), ' ', uBlanks);
    std::memcpy(column.sColumn.data() + uBlanks, sDigits + kWidest - uDigits, uDigits);
    return column;
}

// The lines of the bytes from p to pEnd, at most 16 and all under one
// column; the first byte's offset ends in the digit uFirst.
char* PutLines(char* pOut, const unsigned char* p, const unsigned char* pEnd, unsigned uFirst,
               const OffsetColumn& column) {
    const ByteText sColumn = column.sColumn;
    const std::size_t uWidth = column.uWidth;
    for (unsigned uLast = uFirst; p < pEnd; ++p, ++uLast) {
        std::memcpy(pOut, sColumn.data(), sColumn.size());
        pOut += uWidth;
        pOut[-1] = kHexDigits[uLast];
        const ByteText& t = kByteTexts[*p];
        std::memcpy(pOut, t.data(), t.size());
        pOut += static_cast<unsigned char>(t[15]);
    }
    return pOut;
}

}  // namespace

void PrintBinary() {
    const bool bShown = bCategoryOn("b");
    std::uint64_t uOffset = 0;
    unsigned char sBlock[kDumpBlock];
    for (;;) {
        long iActual = ReadFileSome(sBlock, kDumpBlock);
        if (iActual < 0) FailedRead();
        if (iActual == 0) return;
        if (!bShown) continue;
        const std::size_t uActual = static_cast<std::size_t>(iActual);
        // Every line is copied in two moves of 16 bytes each.
        char* pOut = OutputRoom(uActual * kLongestLine + kLongestLine);
        char* pLine = pOut;
        // A read may end within a run of sixteen: the runs go by offset.
        for (std::size_t i = 0; i < uActual;) {
            const unsigned uFirst = static_cast<unsigned>(uOffset & 0xF);
            const std::size_t uCount = std::min<std::size_t>(16 - uFirst, uActual - i);
            pLine = PutLines(pLine, sBlock + i, sBlock + i + uCount, uFirst,
                             ColumnOf(uOffset - uFirst));
            i += uCount;
            uOffset += uCount;
        }
        OutputCommit(static_cast<std::size_t>(pLine - pOut));
    }
}
