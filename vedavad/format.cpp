// The run-time half of the report formatter: the conversions of text and of
// integers, written in place as printf would write them. The formats
// themselves were taken apart when the program was compiled.
#include "vedavad/format.h"

#include <array>
#include <cstring>

namespace {

// "00" to "99", the two digits of each number below a hundred.
constexpr auto kDigitPairs = [] {
    // The digits of i lie at 2 * i and 2 * i + 1, so 47 is read from 94 and 95. Nothing ends the
    // table with a NUL; it is read two bytes at a time.
    std::array<char, 200> digits{};
    for (std::size_t i = 0; i < 100; ++i) {
        digits[2 * i] = static_cast<char>('0' + i / 10);
        digits[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return digits;
}();

// The parameter is unsigned so that bytes from 0x80 up, as in UTF-8 text, are not taken for values
// below 0x20.
bool bControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// The number of characters the text shows as.
std::size_t uShownLength(std::string_view text, bool bCarets) {
    // A control character takes two characters in caret form, so each one adds one more: 'a', ESC,
    // 'b' is three bytes and shows as four.
    std::size_t uShown = text.size();
    if (!bCarets) return uShown;
    for (char c : text) {
        if (bControl(static_cast<unsigned char>(c))) ++uShown;
    }
    return uShown;
}

char* PutPadding(char* p, int iCount, char c) {
    // A negative count comes from text wider than its field; cast to std::size_t it would become
    // an enormous length.
    if (iCount <= 0) return p;
    std::memset(p, c, static_cast<std::size_t>(iCount));
    return p + iCount;
}

// A field of text with its padding; the width counts the characters as
// shown.
template <typename PutBody>
char* PutField(char* p, const Conversion& c, std::size_t uShown, PutBody body) {
    const int iPad = c.iWidth - static_cast<int>(uShown);
    const bool bLeft = (c.uFlags & Conversion::kLeft) != 0;
    if (!bLeft) p = PutPadding(p, iPad, ' ');
    p = body(p);
    if (bLeft) p = PutPadding(p, iPad, ' ');
    return p;
}

// The precision counts bytes of the source, before any caret form: with a precision of 2, ESC and
// 'a' are kept and show as three characters.
std::string_view Cut(const Conversion& c, std::string_view text) {
    if (c.iPrecision >= 0 && text.size() > static_cast<std::size_t>(c.iPrecision)) {
        return text.substr(0, static_cast<std::size_t>(c.iPrecision));
    }
    return text;
}

char* PutShown(char* p, std::string_view text, bool bCarets) {
    if (bCarets) return format_detail::PutCarets(p, text);
    CopyBytes(p, text.data(), text.size());
    return p + text.size();
}

}  // namespace

void CopyManyBytes(char* pTarget, const char* pSource, std::size_t uCount) {
    std::memcpy(pTarget, pSource, uCount);
}

// Doubles until the free space holds uCount: with 4000 of 4096 bytes used and 5000 wanted, the
// capacity becomes 16384. The members change only after the allocation and the copy have
// succeeded. Pointers handed out by Room before this are no longer valid afterwards.
void ReportBuffer::Grow(std::size_t uCount) {
    std::size_t uCapacity = uCapacity_ < 4096 ? 4096 : uCapacity_;
    while (uCapacity - uSize_ < uCount) uCapacity *= 2;
    std::unique_ptr<char[]> pData(new char[uCapacity]);
    if (uSize_ > 0) std::memcpy(pData.get(), pData_.get(), uSize_);
    pData_ = std::move(pData);
    uCapacity_ = uCapacity;
}

namespace format_detail {

char* PutCarets(char* p, std::string_view text) {
    for (char c : text) {
        if (bControl(static_cast<unsigned char>(c))) {
            *p++ = '^';
            *p++ = static_cast<char>(static_cast<unsigned char>(c) ^ 0x40);
        } else {
            *p++ = c;
        }
    }
    return p;
}

char* PutTextAs(char* p, const Conversion& c, std::string_view text, bool bCarets) {
    text = Cut(c, text);
    if (c.iWidth == 0) return PutShown(p, text, bCarets);
    return PutField(p, c, uShownLength(text, bCarets),
                    [&](char* q) { return PutShown(q, text, bCarets); });
}

char* PutText(char* p, std::uint32_t uPiece, std::string_view text, bool bCarets) {
    return PutTextAs(p, packed::Unpack(uPiece), text, bCarets);
}

char* PutExpression(char* p, std::uint32_t uPiece, const TextWithOwnBreaks& expression,
                    bool bCarets) {
    const Conversion c = packed::Unpack(uPiece);
    if (!bCarets) return PutTextAs(p, c, expression.text, false);
    const std::string_view text = Cut(c, expression.text);
    // The lines between the rebuild's own breaks, each shown as any text;
    // the breaks stay breaks and count one character each.
    auto ForEachLine = [&](auto line, auto lineBreak) {
        std::size_t uStart = 0;
        for (std::size_t uBreak : expression.breaks) {
            // A precision may have cut the text before some of the breaks, and those are skipped.
            // An offset below uStart would make the length in the next line wrap around.
            if (uBreak >= text.size() || uBreak < uStart) continue;
            line(text.substr(uStart, uBreak - uStart));
            lineBreak();
            uStart = uBreak + 1;
        }
        // uStart is at most text.size(), since each break used lies inside the text, so substr
        // gets a valid start; after a break at the very end the last line is empty.
        line(text.substr(uStart));
    };
    std::size_t uShown = 0;
    // The same walk first measures and then writes, so both agree on the lines. Without a width
    // the count may stay 0, as the padding is then 0 too.
    if (c.iWidth != 0) {
        ForEachLine([&](std::string_view line) { uShown += uShownLength(line, true); },
                    [&] { ++uShown; });
    }
    return PutField(p, c, uShown, [&](char* q) {
        ForEachLine([&](std::string_view line) { q = PutCarets(q, line); }, [&] { *q++ = '\n'; });
        return q;
    });
}

char* PutEscapedRun(char* p, const char* pRun, std::size_t uLength) {
    const char* pEnd = pRun + uLength;
    // The format's parser lets a '%' into a run only as a pair, so the step of two ends at pEnd at
    // the furthest.
    while (pRun < pEnd) {
        *p++ = *pRun;
        // Of "%%" the first is written, the second left out.
        pRun += *pRun == '%' ? 2 : 1;
    }
    return p;
}

}  // namespace format_detail

namespace {

// The number of decimal digits of a value of 10 or more.
unsigned uDigitsFromTen(std::uint64_t uValue) {
    unsigned uDigits = 2;
    // uBound is 10 to the power uDigits. At 20 digits it would no longer fit 64 bits, so uDigits
    // is tested first and the wrapped bound is never compared.
    for (std::uint64_t uBound = 100; uDigits < 20 && uValue >= uBound; uBound *= 10) ++uDigits;
    return uDigits;
}

// The uDigits digits of a value of 10 or more, from the last, two at a time.
char* PutDigits(char* p, std::uint64_t uValue, unsigned uDigits) {
    // uDigits must be exact, because the digits are placed backwards from the end: 12345 with 5
    // digits writes "45", then "23", then the single "1" at p.
    char* const pEnd = p + uDigits;
    char* q = pEnd;
    while (uValue >= 100) {
        const std::size_t uPair = static_cast<std::size_t>(uValue % 100) * 2;
        uValue /= 100;
        q -= 2;
        std::memcpy(q, &kDigitPairs[uPair], 2);
    }
    if (uValue >= 10) {
        std::memcpy(q - 2, &kDigitPairs[uValue * 2], 2);
    } else {
        // One digit is left when the count is odd; a pair here would write a byte before the
        // field.
        q[-1] = static_cast<char>('0' + uValue);
    }
    return pEnd;
}

char* PutSpaces(char* p, unsigned uCount) {
    for (; uCount > 0; --uCount) *p++ = ' ';
    return p;
}

}  // namespace

namespace format_detail {

char* PutUnsigned(char* p, std::uint64_t uValue) {
    if (uValue < 10) {
        *p = static_cast<char>('0' + uValue);
        return p + 1;
    }
    return PutDigits(p, uValue, uDigitsFromTen(uValue));
}

char* PutDecimalField(char* p, std::uint64_t uMagnitude, bool bNegative, unsigned uWidth,
                      bool bLeft) {
    const unsigned uDigits = uMagnitude < 10 ? 1 : uDigitsFromTen(uMagnitude);
    const unsigned uLength = uDigits + (bNegative ? 1 : 0);
    // Compared before subtracting, since the unsigned difference would wrap. The sign counts in
    // the width: -42 in a width of 6 gets three spaces.
    const unsigned uPad = uWidth > uLength ? uWidth - uLength : 0;
    if (!bLeft) p = PutSpaces(p, uPad);
    if (bNegative) *p++ = '-';
    if (uDigits == 1) {
        *p++ = static_cast<char>('0' + uMagnitude);
    } else {
        p = PutDigits(p, uMagnitude, uDigits);
    }
    if (bLeft) p = PutSpaces(p, uPad);
    return p;
}

char* PutHexadecimal(char* p, std::uint64_t uValue, const char* szDigits) {
    // Starting at one digit makes zero print as "0", and the limit of 16 keeps the shift below 64
    // bits.
    unsigned uDigits = 1;
    while (uDigits < 16 && (uValue >> (4 * uDigits)) != 0) ++uDigits;
    for (unsigned i = uDigits; i-- > 0; uValue >>= 4) p[i] = szDigits[uValue & 0xF];
    return p + uDigits;
}

char* PutInteger(char* p, std::uint32_t uPiece, std::uint64_t uBits, bool bCarets) {
    const Conversion c = packed::Unpack(uPiece);
    if (c.cConversion == 'c') {
        // A character, as the text of one byte; a precision means nothing.
        const char ch = static_cast<char>(uBits);
        // Passed on as %s without a precision, so the character is never cut. With bCarets a
        // control character fills two places of the width.
        return PutTextAs(p, Conversion{'s', c.uFlags, 32, c.iWidth, -1}, std::string_view(&ch, 1),
                         bCarets);
    }
    const bool bSigned = packed::bSignedDecimal(uPiece);
    bool bNegative = false;
    // The length narrows the value before its sign is looked at: 200 under %hhd is read as -56.
    std::uint64_t uValue = uValueRead(uPiece, uBits);
    if (bSigned && static_cast<std::int64_t>(uValue) < 0) {
        bNegative = true;
        // Negated as unsigned, which also gives the right magnitude for the lowest 64-bit value,
        // whose positive does not fit std::int64_t.
        uValue = 0 - uValue;
    }
    const bool bHex = c.cConversion == 'x' || c.cConversion == 'X';
    if (!bHex && (c.uFlags & ~Conversion::kLeft) == 0 && c.iPrecision < 0) {
        // A decimal in a width, the shape of most of the report's numbers.
        return PutDecimalField(p, uValue, bNegative, static_cast<unsigned>(c.iWidth),
                               (c.uFlags & Conversion::kLeft) != 0);
    }
    const char* szDigits = c.cConversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    char sDigits[24];
    int iDigits = 0;
    // As in printf, a zero with a precision of 0 has no digits at all. Otherwise the digits are
    // collected last first, at most 20 of them.
    if (!(uValue == 0 && c.iPrecision == 0)) {
        do {
            sDigits[iDigits++] =
                bHex ? szDigits[uValue & 0xF] : static_cast<char>('0' + uValue % 10);
            uValue = bHex ? uValue >> 4 : uValue / 10;
        } while (uValue != 0);
    }
    const char* szPrefix = "";
    if (bSigned && bNegative) {
        szPrefix = "-";
    } else if (bSigned && (c.uFlags & Conversion::kPlus) != 0) {
        szPrefix = "+";
    } else if (bSigned && (c.uFlags & Conversion::kSpace) != 0) {
        szPrefix = " ";
    } else if (bHex && (c.uFlags & Conversion::kAlternate) != 0 && iDigits > 0 &&
               !(iDigits == 1 && sDigits[0] == '0')) {
        // Zero gets no prefix, so %#x of 0 is "0".
        szPrefix = c.cConversion == 'X' ? "0X" : "0x";
    }
    const int iPrefix = static_cast<int>(std::strlen(szPrefix));
    int iZeros = c.iPrecision > iDigits ? c.iPrecision - iDigits : 0;
    int iPad = c.iWidth - iPrefix - iZeros - iDigits;
    const bool bLeft = (c.uFlags & Conversion::kLeft) != 0;
    // The zero flag gives way to '-' and to a precision. Otherwise the padding turns into zeros,
    // which go behind the prefix: "%#08x" of 0x1f has four to fill and gives "0x00001f".
    if ((c.uFlags & Conversion::kZero) != 0 && !bLeft && c.iPrecision < 0 && iPad > 0) {
        iZeros += iPad;
        iPad = 0;
    }
    if (!bLeft) p = PutPadding(p, iPad, ' ');
    std::memcpy(p, szPrefix, static_cast<std::size_t>(iPrefix));
    p += iPrefix;
    p = PutPadding(p, iZeros, '0');
    for (int i = 0; i < iDigits; ++i) *p++ = sDigits[iDigits - 1 - i];
    if (bLeft) p = PutPadding(p, iPad, ' ');
    return p;
}

}  // namespace format_detail
