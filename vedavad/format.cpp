// The run-time half of the report formatter: the conversions of text and of
// integers, written into the report buffer as printf would write them. The
// formats themselves were taken apart when the program was compiled.
#include "vedavad/format.h"

#include <cstring>

namespace {

bool bControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// The first control character of the text, or pEnd.
const char* FindControl(const char* p, const char* pEnd) {
    while (p < pEnd && !bControl(static_cast<unsigned char>(*p))) ++p;
    return p;
}

void Pad(ReportBuffer& out, int iCount, char c) {
    if (iCount <= 0) return;
    std::memset(out.Room(static_cast<std::size_t>(iCount)), c, static_cast<std::size_t>(iCount));
    out.Commit(static_cast<std::size_t>(iCount));
}

// The length a precision leaves of a NUL-ended string.
std::size_t uTextLength(const Conversion& c, const char* sz) {
    return c.iPrecision < 0 ? std::strlen(sz) : strnlen(sz, static_cast<std::size_t>(c.iPrecision));
}

std::size_t uCut(const Conversion& c, std::size_t uLength) {
    if (c.iPrecision >= 0 && uLength > static_cast<std::size_t>(c.iPrecision)) {
        return static_cast<std::size_t>(c.iPrecision);
    }
    return uLength;
}

// A field of text with its padding; the width counts the characters as
// shown.
template <typename AppendBody>
void AppendField(ReportBuffer& out, const Conversion& c, std::size_t uShown, AppendBody body) {
    const int iPad = c.iWidth - static_cast<int>(uShown);
    const bool bLeft = (c.uFlags & Conversion::kLeft) != 0;
    if (!bLeft) Pad(out, iPad, ' ');
    body();
    if (bLeft) Pad(out, iPad, ' ');
}

void AppendCharacter(ReportBuffer& out, const Conversion& c, char ch) {
    AppendField(out, c, uVisibleLength(out, &ch, 1), [&] { AppendVisible(out, &ch, 1); });
}

}  // namespace

void ReportBuffer::Grow(std::size_t uCount) {
    std::size_t uCapacity = uCapacity_ < 4096 ? 4096 : uCapacity_;
    while (uCapacity - uSize_ < uCount) uCapacity *= 2;
    std::unique_ptr<char[]> pData(new char[uCapacity]);
    if (uSize_ > 0) std::memcpy(pData.get(), pData_.get(), uSize_);
    pData_ = std::move(pData);
    uCapacity_ = uCapacity;
}

void AppendWithCarets(ReportBuffer& out, const char* pText, std::size_t uLength) {
    const char* pEnd = pText + uLength;
    const char* p = FindControl(pText, pEnd);
    out.Append(pText, static_cast<std::size_t>(p - pText));
    while (p < pEnd) {
        char* pOut = out.Room(2);
        pOut[0] = '^';
        pOut[1] = static_cast<char>(static_cast<unsigned char>(*p) ^ 0x40);
        out.Commit(2);
        const char* pRun = p + 1;
        p = FindControl(pRun, pEnd);
        out.Append(pRun, static_cast<std::size_t>(p - pRun));
    }
}

std::size_t uVisibleLength(const ReportBuffer& out, const char* pText, std::size_t uLength) {
    if (!out.bShowsControls()) return uLength;
    std::size_t uShown = uLength;
    for (std::size_t i = 0; i < uLength; ++i) {
        if (bControl(static_cast<unsigned char>(pText[i]))) ++uShown;
    }
    return uShown;
}

namespace format_detail {

void AppendText(ReportBuffer& out, const Conversion& c, std::string_view text) {
    const std::size_t uLength = uCut(c, text.size());
    if (c.iWidth == 0) {
        AppendVisible(out, text.data(), uLength);
        return;
    }
    AppendField(out, c, uVisibleLength(out, text.data(), uLength),
                [&] { AppendVisible(out, text.data(), uLength); });
}

void AppendText(ReportBuffer& out, const Conversion& c, const char* sz) {
    // What the C library prints for a null pointer, when the precision
    // leaves room for it.
    if (sz == nullptr) sz = c.iPrecision < 0 || c.iPrecision >= 6 ? "(null)" : "";
    AppendText(out, c, std::string_view(sz, uTextLength(c, sz)));
}

void AppendText(ReportBuffer& out, const Conversion& c, const ExpressionText& expression) {
    if (!out.bShowsControls()) {
        AppendText(out, c, expression.text);
        return;
    }
    const std::string_view text = expression.text.substr(0, uCut(c, expression.text.size()));
    // The rebuild's own breaks count one character each; the rest as shown.
    std::size_t uShown = 0;
    auto ForEachLine = [&](auto line, auto lineBreak) {
        std::size_t uStart = 0;
        for (std::size_t uBreak : expression.breaks) {
            if (uBreak >= text.size() || uBreak < uStart) continue;
            line(uStart, uBreak - uStart);
            lineBreak();
            uStart = uBreak + 1;
        }
        line(uStart, text.size() - uStart);
    };
    if (c.iWidth != 0) {
        ForEachLine(
            [&](std::size_t uStart, std::size_t uLength) {
                uShown += uVisibleLength(out, text.data() + uStart, uLength);
            },
            [&] { ++uShown; });
    }
    AppendField(out, c, uShown, [&] {
        ForEachLine([&](std::size_t uStart,
                        std::size_t uLength) { AppendVisible(out, text.data() + uStart, uLength); },
                    [&] { out.Append("\n", 1); });
    });
}

void AppendUnsigned(ReportBuffer& out, std::uint64_t uValue) {
    char* pOut = out.Room(20);
    if (uValue < 10) {
        *pOut = static_cast<char>('0' + uValue);
        out.Commit(1);
        return;
    }
    char sDigits[20];
    char* pEnd = sDigits + sizeof sDigits;
    char* p = pEnd;
    do {
        *--p = static_cast<char>('0' + uValue % 10);
        uValue /= 10;
    } while (uValue != 0);
    const std::size_t uLength = static_cast<std::size_t>(pEnd - p);
    CopyBytes(pOut, p, uLength);
    out.Commit(uLength);
}

void AppendInteger(ReportBuffer& out, const Conversion& c, std::uint64_t uBits) {
    if (c.cConversion == 'c') {
        AppendCharacter(out, c, static_cast<char>(uBits));
        return;
    }
    const bool bSigned = c.cConversion == 'd' || c.cConversion == 'i';
    // The value as the conversion's length reads it.
    bool bNegative = false;
    std::uint64_t uValue = uBits;
    switch (c.uBits) {
        case 8:
            uValue = bSigned ? static_cast<std::uint64_t>(static_cast<std::int8_t>(uBits))
                             : static_cast<std::uint8_t>(uBits);
            break;
        case 16:
            uValue = bSigned ? static_cast<std::uint64_t>(static_cast<std::int16_t>(uBits))
                             : static_cast<std::uint16_t>(uBits);
            break;
        case 32:
            uValue = bSigned ? static_cast<std::uint64_t>(static_cast<std::int32_t>(uBits))
                             : static_cast<std::uint32_t>(uBits);
            break;
        default:
            break;
    }
    if (bSigned && static_cast<std::int64_t>(uValue) < 0) {
        bNegative = true;
        uValue = 0 - uValue;
    }
    const bool bHex = c.cConversion == 'x' || c.cConversion == 'X';
    const char* szDigits = c.cConversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    char sDigits[24];
    int iDigits = 0;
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
        szPrefix = c.cConversion == 'X' ? "0X" : "0x";
    }
    const int iPrefix = static_cast<int>(std::strlen(szPrefix));
    int iZeros = c.iPrecision > iDigits ? c.iPrecision - iDigits : 0;
    int iPad = c.iWidth - iPrefix - iZeros - iDigits;
    const bool bLeft = (c.uFlags & Conversion::kLeft) != 0;
    if ((c.uFlags & Conversion::kZero) != 0 && !bLeft && c.iPrecision < 0 && iPad > 0) {
        iZeros += iPad;
        iPad = 0;
    }
    if (!bLeft) Pad(out, iPad, ' ');
    out.Append(szPrefix, static_cast<std::size_t>(iPrefix));
    Pad(out, iZeros, '0');
    char* pOut = out.Room(static_cast<std::size_t>(iDigits));
    for (int i = 0; i < iDigits; ++i) pOut[i] = sDigits[iDigits - 1 - i];
    out.Commit(static_cast<std::size_t>(iDigits));
    if (bLeft) Pad(out, iPad, ' ');
}

}  // namespace format_detail
