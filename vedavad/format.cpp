// The report formatter. A format with a conversion it does not know goes to
// vsnprintf whole (what was written of it is taken back), so the two never
// mix within one line.
#include "vedavad/format.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

struct Spec {
    bool bLeft = false;
    bool bZero = false;
    bool bPlus = false;
    bool bSpace = false;
    bool bAlternate = false;
    int iWidth = 0;
    int iPrecision = -1;
    int iLength = 0;  // 0 int, 1 long, 2 long long, -1 short, -2 char, 3 size_t
    char cConversion = 0;
};

// Parses the conversion that starts behind a '%'; returns the character
// behind it, or null when the conversion is not one of ours.
const char* ParseSpec(const char* p, Spec& spec) {
    for (;; ++p) {
        if (*p == '-') {
            spec.bLeft = true;
        } else if (*p == '0') {
            spec.bZero = true;
        } else if (*p == '+') {
            spec.bPlus = true;
        } else if (*p == ' ') {
            spec.bSpace = true;
        } else if (*p == '#') {
            spec.bAlternate = true;
        } else {
            break;
        }
    }
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (spec.iWidth > 100000) return nullptr;
        spec.iWidth = spec.iWidth * 10 + (*p - '0');
    }
    if (*p == '.') {
        ++p;
        spec.iPrecision = 0;
        for (; *p >= '0' && *p <= '9'; ++p) {
            if (spec.iPrecision > 100000) return nullptr;
            spec.iPrecision = spec.iPrecision * 10 + (*p - '0');
        }
    }
    if (*p == 'h') {
        spec.iLength = -1;
        if (*++p == 'h') {
            spec.iLength = -2;
            ++p;
        }
    } else if (*p == 'l') {
        spec.iLength = 1;
        if (*++p == 'l') {
            spec.iLength = 2;
            ++p;
        }
    } else if (*p == 'z') {
        spec.iLength = 3;
        ++p;
    }
    switch (*p) {
        case 's':
        case 'c':
        case '%':
            if (spec.iLength != 0) return nullptr;
            [[fallthrough]];
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
            spec.cConversion = *p;
            return p + 1;
        default:
            return nullptr;
    }
}

void Pad(ReportBuffer& out, int iCount, char c) {
    if (iCount <= 0) return;
    std::memset(out.Room(static_cast<std::size_t>(iCount)), c, static_cast<std::size_t>(iCount));
    out.Commit(static_cast<std::size_t>(iCount));
}

// Writes a field of text with its padding.
void AppendField(ReportBuffer& out, const Spec& spec, const char* pText, std::size_t uLength) {
    int iPad = spec.iWidth - static_cast<int>(uLength);
    if (!spec.bLeft) Pad(out, iPad, ' ');
    out.Append(pText, uLength);
    if (spec.bLeft) Pad(out, iPad, ' ');
}

void AppendInteger(ReportBuffer& out, const Spec& spec, unsigned long long uValue, bool bNegative) {
    const bool bHex = spec.cConversion == 'x' || spec.cConversion == 'X';
    const char* szDigits = spec.cConversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    char sDigits[24];
    int iDigits = 0;
    if (!(uValue == 0 && spec.iPrecision == 0)) {
        do {
            sDigits[iDigits++] =
                bHex ? szDigits[uValue & 0xF] : static_cast<char>('0' + uValue % 10);
            uValue = bHex ? uValue >> 4 : uValue / 10;
        } while (uValue != 0);
    }
    const bool bSigned = spec.cConversion == 'd' || spec.cConversion == 'i';
    const char* szPrefix = "";
    if (bSigned && bNegative) {
        szPrefix = "-";
    } else if (bSigned && spec.bPlus) {
        szPrefix = "+";
    } else if (bSigned && spec.bSpace) {
        szPrefix = " ";
    } else if (bHex && spec.bAlternate && iDigits > 0 && !(iDigits == 1 && sDigits[0] == '0')) {
        szPrefix = spec.cConversion == 'X' ? "0X" : "0x";
    }
    int iPrefix = static_cast<int>(std::strlen(szPrefix));
    int iZeros = spec.iPrecision > iDigits ? spec.iPrecision - iDigits : 0;
    int iPad = spec.iWidth - iPrefix - iZeros - iDigits;
    if (spec.bZero && !spec.bLeft && spec.iPrecision < 0 && iPad > 0) {
        iZeros += iPad;
        iPad = 0;
    }
    if (!spec.bLeft) Pad(out, iPad, ' ');
    out.Append(szPrefix, static_cast<std::size_t>(iPrefix));
    Pad(out, iZeros, '0');
    char* pOut = out.Room(static_cast<std::size_t>(iDigits));
    for (int i = 0; i < iDigits; ++i) pOut[i] = sDigits[iDigits - 1 - i];
    out.Commit(static_cast<std::size_t>(iDigits));
    if (spec.bLeft) Pad(out, iPad, ' ');
}

// A number in decimal, as "%u", "%<width>u" and "%<width>d" write it: the
// sign of a negative one, right-aligned in the width.
void AppendDecimal(ReportBuffer& out, unsigned uMagnitude, bool bNegative = false, int iWidth = 0) {
    char sDigits[16];
    char* pEndDigits = sDigits + sizeof sDigits;
    char* pDigit = pEndDigits;
    do {
        *--pDigit = static_cast<char>('0' + uMagnitude % 10);
        uMagnitude /= 10;
    } while (uMagnitude != 0);
    if (bNegative) *--pDigit = '-';
    while (pEndDigits - pDigit < iWidth) *--pDigit = ' ';
    out.Append(pDigit, static_cast<std::size_t>(pEndDigits - pDigit));
}

void AppendConversion(ReportBuffer& out, const Spec& spec, FormatArguments& arguments) {
    va_list& args = arguments.list;
    switch (spec.cConversion) {
        case '%':
            out.Append("%", 1);
            return;
        case 'c': {
            char c = static_cast<char>(va_arg(args, int));
            AppendField(out, spec, &c, 1);
            return;
        }
        case 's': {
            const char* sz = va_arg(args, const char*);
            if (sz == nullptr) sz = spec.iPrecision < 0 || spec.iPrecision >= 6 ? "(null)" : "";
            std::size_t uLength = spec.iPrecision < 0
                                      ? std::strlen(sz)
                                      : strnlen(sz, static_cast<std::size_t>(spec.iPrecision));
            AppendField(out, spec, sz, uLength);
            return;
        }
        case 'd':
        case 'i': {
            long long lValue;
            switch (spec.iLength) {
                case 1:
                    lValue = va_arg(args, long);
                    break;
                case 2:
                    lValue = va_arg(args, long long);
                    break;
                case 3:
                    lValue = static_cast<long long>(va_arg(args, std::size_t));
                    break;
                case -1:
                    lValue = static_cast<short>(va_arg(args, int));
                    break;
                case -2:
                    lValue = static_cast<signed char>(va_arg(args, int));
                    break;
                default:
                    lValue = va_arg(args, int);
                    break;
            }
            unsigned long long uMagnitude = lValue < 0
                                                ? 0ULL - static_cast<unsigned long long>(lValue)
                                                : static_cast<unsigned long long>(lValue);
            AppendInteger(out, spec, uMagnitude, lValue < 0);
            return;
        }
        default: {
            unsigned long long uValue;
            switch (spec.iLength) {
                case 1:
                    uValue = va_arg(args, unsigned long);
                    break;
                case 2:
                    uValue = va_arg(args, unsigned long long);
                    break;
                case 3:
                    uValue = va_arg(args, std::size_t);
                    break;
                case -1:
                    uValue = static_cast<unsigned short>(va_arg(args, unsigned));
                    break;
                case -2:
                    uValue = static_cast<unsigned char>(va_arg(args, unsigned));
                    break;
                default:
                    uValue = va_arg(args, unsigned);
                    break;
            }
            AppendInteger(out, spec, uValue, false);
            return;
        }
    }
}

void AppendWithLibrary(ReportBuffer& out, const char* pszFormat, va_list args) {
    constexpr std::size_t kFirstTry = 512;
    va_list copy;
    va_copy(copy, args);
    int iLength = std::vsnprintf(out.Room(kFirstTry), kFirstTry, pszFormat, copy);
    va_end(copy);
    if (iLength < 0) return;
    std::size_t uLength = static_cast<std::size_t>(iLength);
    if (uLength >= kFirstTry) std::vsnprintf(out.Room(uLength + 1), uLength + 1, pszFormat, args);
    out.Commit(uLength);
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

namespace {

// The bytes of uWord that equal c, as the high bit of each: exact, with no
// carry from one byte into the next.
std::uint64_t uBytesEqual(std::uint64_t uWord, char c) {
    constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7FULL;
    std::uint64_t uFlip = uWord ^ (0x0101010101010101ULL * static_cast<unsigned char>(c));
    return ~(((uFlip & kLows) + kLows) | uFlip | kLows);
}

// The first '%' from p on, before pEnd (or pEnd): a word at a time, since
// the literal runs between conversions are most of a format. The last bytes
// are looked at in the word that ends at pEnd, when the format is that long.
const char* FindPercent(const char* pFormat, const char* p, const char* pEnd) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t uWord;
        for (; pEnd - p >= 8; p += 8) {
            std::memcpy(&uWord, p, 8);
            if (std::uint64_t uFound = uBytesEqual(uWord, '%')) {
                return p + std::countr_zero(uFound) / 8;
            }
        }
        if (p == pEnd) return pEnd;
        if (pEnd - pFormat >= 8) {
            std::memcpy(&uWord, pEnd - 8, 8);
            unsigned uSkip = static_cast<unsigned>(8 - (pEnd - p)) * 8;  // bits before p
            std::uint64_t uFound = uBytesEqual(uWord, '%') >> uSkip;
            return uFound != 0 ? p + std::countr_zero(uFound) / 8 : pEnd;
        }
    }
    while (p < pEnd && *p != '%') ++p;
    return p;
}

}  // namespace

void AppendPrintf(ReportBuffer& out, const char* pszFormat, FormatArguments& args,
                  FormatArguments& fallback) {
    const std::size_t uStart = out.size();
    const char* p = pszFormat;
    const char* pEnd = pszFormat + std::strlen(pszFormat);
    for (;;) {
        const char* q = FindPercent(pszFormat, p, pEnd);
        out.Append(p, static_cast<std::size_t>(q - p));
        if (q == pEnd) return;
        // The plain %s and %u of most lines, without flags, width or
        // precision, are written at once.
        if (q[1] == 's') {
            const char* sz = va_arg(args.list, const char*);
            if (sz == nullptr) sz = "(null)";
            out.Append(sz, std::strlen(sz));
            p = q + 2;
            continue;
        }
        if (q[1] == 'u') {
            AppendDecimal(out, va_arg(args.list, unsigned));
            p = q + 2;
            continue;
        }
        // So are the one-digit widths of the tables' %2d and %3u.
        if (q[1] >= '1' && q[1] <= '9' && (q[2] == 'u' || q[2] == 'd')) {
            int iWidth = q[1] - '0';
            if (q[2] == 'u') {
                AppendDecimal(out, va_arg(args.list, unsigned), false, iWidth);
            } else {
                int iValue = va_arg(args.list, int);
                unsigned uMagnitude =
                    iValue < 0 ? 0U - static_cast<unsigned>(iValue) : static_cast<unsigned>(iValue);
                AppendDecimal(out, uMagnitude, iValue < 0, iWidth);
            }
            p = q + 3;
            continue;
        }
        Spec spec;
        p = ParseSpec(q + 1, spec);
        if (p == nullptr) {
            // Not one of ours: the whole line goes to the library instead.
            out.Truncate(uStart);
            AppendWithLibrary(out, pszFormat, fallback.list);
            return;
        }
        AppendConversion(out, spec, args);
    }
}

void AppendPrintf(std::string& out, const char* pszFormat, va_list args) {
    ReportBuffer buffer;
    FormatArguments consumed;
    FormatArguments fallback;
    va_copy(consumed.list, args);
    va_copy(fallback.list, args);
    AppendPrintf(buffer, pszFormat, consumed, fallback);
    va_end(fallback.list);
    va_end(consumed.list);
    out.append(buffer.view());
}
