// The byte dump: offset, hexadecimal value and printable character of every
// byte of the file. Nothing is interpreted. Lines are formatted by hand into
// a block, byte for byte what "%6lX  %0.2X", "  '%c'" and "\n" would print.
#include "vedavad/bytedump.h"

#include <string>

#include "vedavad/elements.h"
#include "vedavad/output.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr unsigned kDumpBlock = 16 * 1024;

// "%6llX": upper-case hexadecimal, right-aligned in six columns, wider when
// the offset needs more digits.
void AppendOffset(std::string& line, unsigned long long lPosition) {
    char sDigits[16];
    int iDigits = 0;
    do {
        sDigits[iDigits++] = kHexDigits[lPosition & 0xF];
        lPosition >>= 4;
    } while (lPosition != 0);
    for (int i = iDigits; i < 6; ++i) line.push_back(' ');
    while (iDigits > 0) line.push_back(sDigits[--iDigits]);
}

void AppendByteLine(std::string& out, unsigned long long lPosition, unsigned char cTarget) {
    AppendOffset(out, lPosition);
    out.append("  ");
    out.push_back(kHexDigits[cTarget >> 4]);
    out.push_back(kHexDigits[cTarget & 0xF]);
    if (cTarget >= 32 && cTarget <= 126) {
        out.append("  '");
        out.push_back(static_cast<char>(cTarget));
        out.push_back('\'');
    }
    out.push_back('\n');
}

}  // namespace

void PrintBinary() {
    const bool bShown = bCategoryOn("b");
    unsigned long long lPosition = 0;
    unsigned char sBlock[kDumpBlock];
    std::string lines;
    lines.reserve(kDumpBlock * 18);
    for (;;) {
        long iActual = ReadFileSome(sBlock, kDumpBlock);
        if (iActual < 0) ErrExit("File read error");
        if (iActual == 0) return;
        if (bShown) {
            lines.clear();
            for (long i = 0; i < iActual; ++i) AppendByteLine(lines, lPosition + i, sBlock[i]);
            WriteText(lines);
        }
        lPosition += static_cast<unsigned long long>(iActual);
    }
}
