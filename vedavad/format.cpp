// The report formatter. A format with a conversion it does not know goes to
// vsnprintf whole (what was written of it is taken back), so the two never
// mix within one line.
#include "vedavad/format.h"

#include <link.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "vedavad/words.h"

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

// Writes a field of text with its padding; the width counts the characters
// as shown.
void AppendField(ReportBuffer& out, const Spec& spec, const char* pText, std::size_t uLength) {
    int iPad = spec.iWidth - static_cast<int>(uVisibleLength(out, pText, uLength));
    if (!spec.bLeft) Pad(out, iPad, ' ');
    AppendVisible(out, pText, uLength);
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

bool bControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// The first control character of the text, or pEnd.
const char* FindControl(const char* p, const char* pEnd) {
    while (p < pEnd && !bControl(static_cast<unsigned char>(*p))) ++p;
    return p;
}

}  // namespace

void AppendWithCarets(ReportBuffer& out, const char* pText, std::size_t uLength) {
    const char* pEnd = pText + uLength;
    const char* p = FindControl(pText, pEnd);
    if (p == pEnd || bInReadOnlyMemory(pText)) {
        out.Append(pText, uLength);
        return;
    }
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
    if (!out.bShowsControls() || bInReadOnlyMemory(pText)) return uLength;
    std::size_t uShown = uLength;
    for (std::size_t i = 0; i < uLength; ++i) {
        if (bControl(static_cast<unsigned char>(pText[i]))) ++uShown;
    }
    return uShown;
}

namespace {

// The first '%' from p on, before pEnd (or pEnd): a word at a time, since
// the literal runs between conversions are most of a format. The last bytes
// are looked at in the word that ends at pEnd, when the format is that long.
const char* FindPercent(const char* pFormat, const char* p, const char* pEnd) {
    if constexpr (std::endian::native == std::endian::little) {
        for (; pEnd - p >= 8; p += 8) {
            if (std::uint64_t uFound = uBytesEqual(uLoadWord(p), '%')) {
                return p + std::countr_zero(uFound) / 8;
            }
        }
        if (p == pEnd) return pEnd;
        if (pEnd - pFormat >= 8) {
            unsigned uSkip = static_cast<unsigned>(8 - (pEnd - p)) * 8;  // bits before p
            std::uint64_t uFound = uBytesEqual(uLoadWord(pEnd - 8), '%') >> uSkip;
            return uFound != 0 ? p + std::countr_zero(uFound) / 8 : pEnd;
        }
    }
    while (p < pEnd && *p != '%') ++p;
    return p;
}

}  // namespace

namespace {

// A format taken apart: its literal runs, each followed by a conversion.
struct Piece {
    enum class Kind : char { kEnd, kString, kUnsigned, kNarrowDecimal, kSpec };
    std::uint32_t uLiteralStart = 0;
    std::uint32_t uLiteralLength = 0;
    Kind eKind = Kind::kEnd;
    Spec spec;
};

struct ParsedFormat {
    const char* pszFormat = nullptr;
    bool bLibrary = false;  // a conversion that is not ours: vsnprintf writes the line
    std::vector<Piece> pieces;
};

void ParseFormat(const char* pszFormat, ParsedFormat& parsed) {
    parsed.pszFormat = pszFormat;
    parsed.bLibrary = false;
    parsed.pieces.clear();
    const char* p = pszFormat;
    const char* pEnd = pszFormat + std::strlen(pszFormat);
    for (;;) {
        const char* q = FindPercent(pszFormat, p, pEnd);
        Piece piece;
        piece.uLiteralStart = static_cast<std::uint32_t>(p - pszFormat);
        piece.uLiteralLength = static_cast<std::uint32_t>(q - p);
        if (q == pEnd) {
            parsed.pieces.push_back(piece);
            return;
        }
        p = ParseSpec(q + 1, piece.spec);
        if (p == nullptr) {
            parsed.bLibrary = true;
            return;
        }
        const Spec& spec = piece.spec;
        bool bPlain = !spec.bLeft && !spec.bZero && !spec.bPlus && !spec.bSpace &&
                      !spec.bAlternate && spec.iPrecision < 0 && spec.iLength == 0;
        bool bDecimal = spec.cConversion == 'u' || spec.cConversion == 'd';
        piece.eKind = Piece::Kind::kSpec;
        if (bPlain && spec.iWidth == 0 && spec.cConversion == 's') {
            piece.eKind = Piece::Kind::kString;
        } else if (bPlain && spec.iWidth == 0 && spec.cConversion == 'u') {
            piece.eKind = Piece::Kind::kUnsigned;
        } else if (bPlain && bDecimal && spec.iWidth <= 9) {
            piece.eKind = Piece::Kind::kNarrowDecimal;
        }
        parsed.pieces.push_back(piece);
    }
}

void AppendParsed(ReportBuffer& out, const ParsedFormat& parsed, FormatArguments& args) {
    for (const Piece& piece : parsed.pieces) {
        out.Append(parsed.pszFormat + piece.uLiteralStart, piece.uLiteralLength);
        switch (piece.eKind) {
            case Piece::Kind::kEnd:
                return;
            case Piece::Kind::kString: {
                const char* sz = va_arg(args.list, const char*);
                if (sz == nullptr) sz = "(null)";
                AppendVisible(out, sz, std::strlen(sz));
                break;
            }
            case Piece::Kind::kUnsigned:
                AppendDecimal(out, va_arg(args.list, unsigned));
                break;
            case Piece::Kind::kNarrowDecimal:
                if (piece.spec.cConversion == 'u') {
                    AppendDecimal(out, va_arg(args.list, unsigned), false, piece.spec.iWidth);
                } else {
                    int iValue = va_arg(args.list, int);
                    unsigned uMagnitude = iValue < 0 ? 0U - static_cast<unsigned>(iValue)
                                                     : static_cast<unsigned>(iValue);
                    AppendDecimal(out, uMagnitude, iValue < 0, piece.spec.iWidth);
                }
                break;
            case Piece::Kind::kSpec:
                AppendConversion(out, piece.spec, args);
                break;
        }
    }
}

}  // namespace

// A format in read-only memory stays what it is, so its parse can be kept.
bool bInReadOnlyMemory(const void* p) {
    struct Range {
        std::uintptr_t uBegin;
        std::uintptr_t uEnd;
    };
    static const std::vector<Range> kRanges = [] {
        std::vector<Range> ranges;
        dl_iterate_phdr(
            [](dl_phdr_info* pInfo, std::size_t, void* pData) {
                auto& found = *static_cast<std::vector<Range>*>(pData);
                for (int i = 0; i < pInfo->dlpi_phnum; ++i) {
                    const auto& header = pInfo->dlpi_phdr[i];
                    if (header.p_type != PT_LOAD || (header.p_flags & PF_W) != 0) continue;
                    std::uintptr_t uBegin = pInfo->dlpi_addr + header.p_vaddr;
                    found.push_back({uBegin, uBegin + header.p_memsz});
                }
                return 0;
            },
            &ranges);
        return ranges;
    }();
    // The formats of one program lie in one or two of the ranges: the one
    // that held the last is tried first.
    static std::size_t uLastF = 0;
    auto uAddress = reinterpret_cast<std::uintptr_t>(p);
    auto bInside = [uAddress](const Range& range) {
        return uAddress >= range.uBegin && uAddress < range.uEnd;
    };
    if (uLastF < kRanges.size() && bInside(kRanges[uLastF])) return true;
    for (std::size_t i = 0; i < kRanges.size(); ++i) {
        if (bInside(kRanges[i])) {
            uLastF = i;
            return true;
        }
    }
    return false;
}

namespace {

// The parses of the read-only formats met, by address, in a table with
// open addressing: a program has a few hundred formats, all kept. Should the
// table ever fill, a format without a place is parsed every time.
constexpr int kKeptFormatBits = 12;
constexpr std::size_t kKeptFormats = std::size_t{1} << kKeptFormatBits;
constexpr std::size_t kProbes = 16;
std::array<ParsedFormat, kKeptFormats> keptFormatsF;
ParsedFormat scratchFormatF;

const ParsedFormat& Parsed(const char* pszFormat) {
    if (bInReadOnlyMemory(pszFormat)) {
        auto uAddress = reinterpret_cast<std::uintptr_t>(pszFormat);
        std::size_t uSlot = (uAddress * 0x9E3779B97F4A7C15ULL) >> (64 - kKeptFormatBits);
        for (std::size_t i = 0; i < kProbes; ++i, uSlot = (uSlot + 1) % kKeptFormats) {
            ParsedFormat& kept = keptFormatsF[uSlot];
            if (kept.pszFormat == pszFormat) return kept;
            if (kept.pszFormat == nullptr) {
                ParseFormat(pszFormat, kept);
                return kept;
            }
        }
    }
    ParseFormat(pszFormat, scratchFormatF);
    return scratchFormatF;
}

}  // namespace

void AppendPrintf(ReportBuffer& out, const char* pszFormat, FormatArguments& args,
                  FormatArguments& fallback) {
    const ParsedFormat& parsed = Parsed(pszFormat);
    if (parsed.bLibrary) {
        AppendWithLibrary(out, pszFormat, fallback.list);
        return;
    }
    AppendParsed(out, parsed, args);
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
