// The byte dump: offset, hexadecimal value and printable character of every
// byte of the file. Nothing is interpreted. The lines are built in place,
// byte for byte what "%6lX  %0.2X", "  '%c'" and "\n" would print: the
// offset is kept as hexadecimal digits and counted up, and the rest of each
// line comes from a table of the 256 byte values.
#include "vedavad/bytedump.h"

#include <array>
#include <cstring>

#include "vedavad/elements.h"
#include "vedavad/output.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr unsigned kDumpBlock = 16 * 1024;
constexpr std::size_t kLongestLine = 32;

// What follows the offset on the line of each byte value: two blanks, the
// two digits, the character column for printable bytes, the newline.
struct ByteText {
    char sText[12];
    unsigned char uLength;
};

constexpr std::array<ByteText, 256> MakeByteTexts() {
    std::array<ByteText, 256> texts{};
    for (unsigned c = 0; c < 256; ++c) {
        ByteText& t = texts[c];
        unsigned n = 0;
        t.sText[n++] = ' ';
        t.sText[n++] = ' ';
        t.sText[n++] = kHexDigits[c >> 4];
        t.sText[n++] = kHexDigits[c & 0xF];
        if (c >= 32 && c <= 126) {
            t.sText[n++] = ' ';
            t.sText[n++] = ' ';
            t.sText[n++] = '\'';
            t.sText[n++] = static_cast<char>(c);
            t.sText[n++] = '\'';
        }
        t.sText[n++] = '\n';
        t.uLength = static_cast<unsigned char>(n);
    }
    return texts;
}

constexpr std::array<ByteText, 256> kByteTexts = MakeByteTexts();

// The offset column: right-aligned in six columns, wider when the offset
// needs more digits. sColumn holds the column as printed.
class OffsetColumn {
  public:
    OffsetColumn() {
        std::memset(sColumn_, ' ', sizeof sColumn_);
        sColumn_[kWidth - 1] = '0';
    }
    const char* text() const { return sColumn_ + kWidth - uShown_; }
    std::size_t length() const { return uShown_; }
    void Next() {
        for (std::size_t i = kWidth; i-- > 0;) {
            char& c = sColumn_[i];
            if (c == ' ') {
                c = '1';
                if (kWidth - i > uShown_) uShown_ = kWidth - i;
                return;
            }
            if (c == 'F') {
                c = '0';
                continue;
            }
            c = c == '9' ? 'A' : static_cast<char>(c + 1);
            return;
        }
    }

  private:
    static constexpr std::size_t kWidth = 16;
    char sColumn_[kWidth];
    std::size_t uShown_ = 6;
};

}  // namespace

void PrintBinary() {
    const bool bShown = bCategoryOn("b");
    OffsetColumn offset;
    unsigned char sBlock[kDumpBlock];
    for (;;) {
        long iActual = ReadFileSome(sBlock, kDumpBlock);
        if (iActual < 0) ErrExit("File read error");
        if (iActual == 0) return;
        if (!bShown) continue;
        char* pOut = OutputRoom(static_cast<std::size_t>(iActual) * kLongestLine);
        char* p = pOut;
        for (long i = 0; i < iActual; ++i) {
            std::memcpy(p, offset.text(), offset.length());
            p += offset.length();
            const ByteText& t = kByteTexts[sBlock[i]];
            std::memcpy(p, t.sText, sizeof t.sText);
            p += t.uLength;
            offset.Next();
        }
        OutputCommit(static_cast<std::size_t>(p - pOut));
    }
}
