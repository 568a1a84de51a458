// The formatter behind the report: printf's conversions for the lines the
// analyser writes (%s %c %d %i %u %x %X with flags, width, precision and the
// hh, h, l, ll, z lengths). A format is a literal taken apart when the
// program is compiled, and each conversion is checked there against the type
// of its argument: a wrong argument does not build. At run time the writing
// is the literal runs and the typed arguments, in order, into one buffer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

// Copies uCount bytes, sizeof(Word) to 2 * sizeof(Word) of them, with two
// moves that overlap in the middle. (Inlined with a format's literal runs
// or a short literal argument, GCC reads the branches of the longer runs, here
// and in CopyBytes, as reads behind the literal; they are never taken.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif
template <typename Word>
[[gnu::always_inline]] inline void CopyWithTwoMoves(char* pTarget, const char* pSource,
                                                    std::size_t uCount) {
    Word first;
    Word last;
    std::memcpy(&first, pSource, sizeof(Word));
    std::memcpy(&last, pSource + uCount - sizeof(Word), sizeof(Word));
    std::memcpy(pTarget, &first, sizeof(Word));
    std::memcpy(pTarget + uCount - sizeof(Word), &last, sizeof(Word));
}

// Copies uCount bytes with memcpy, out of line: the long runs of CopyBytes.
// (Where the link-time optimiser inlines a short literal argument into a
// line's writing, the diagnostic pragmas above no longer reach the branch.)
[[gnu::noinline]] void CopyManyBytes(char* pTarget, const char* pSource, std::size_t uCount);

// Copies uCount bytes; the short runs of a report line inline, the rest with
// CopyManyBytes. The lengths most common in a report are tested first, and each
// range of lengths is two moves that overlap in the middle (one to three
// bytes: the first, the middle and the last).
[[gnu::always_inline]] inline void CopyBytes(char* pTarget, const char* pSource,
                                             std::size_t uCount) {
    struct Block16 {
        char c[16];
    };
    if (uCount > 32) [[unlikely]] {
        CopyManyBytes(pTarget, pSource, uCount);
    } else if (uCount > 16) {
        CopyWithTwoMoves<Block16>(pTarget, pSource, uCount);
    } else if (uCount >= 8) {
        CopyWithTwoMoves<std::uint64_t>(pTarget, pSource, uCount);
    } else if (uCount >= 4) {
        CopyWithTwoMoves<std::uint32_t>(pTarget, pSource, uCount);
    } else if (uCount != 0) {
        const char cFirst = pSource[0];
        const char cMiddle = pSource[uCount / 2];
        const char cLast = pSource[uCount - 1];
        pTarget[0] = cFirst;
        pTarget[uCount / 2] = cMiddle;
        pTarget[uCount - 1] = cLast;
    }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// A growable run of bytes written in place: Room hands out space, Commit
// keeps what was written into it.
class ReportBuffer {
  public:
    char* Room(std::size_t uCount) {
        if (uCapacity_ - uSize_ < uCount) Grow(uCount);
        return pData_.get() + uSize_;
    }
    void Commit(std::size_t uCount) { uSize_ += uCount; }
    // Keeps what was written into the room up to pEnd.
    void CommitUpTo(const char* pEnd) { uSize_ = static_cast<std::size_t>(pEnd - pData_.get()); }
    void Append(const char* p, std::size_t uCount) {
        if (uCount == 0) return;  // an empty buffer has no storage to copy to
        CopyBytes(Room(uCount), p, uCount);
        uSize_ += uCount;
    }
    void Clear() { uSize_ = 0; }
    // Whether the arguments of %s and %c conversions have their control
    // characters shown in caret form: for a report that goes to a terminal.
    void ShowControls(bool bShow) { bShowControls_ = bShow; }
    bool bShowsControls() const { return bShowControls_; }
    std::size_t size() const { return uSize_; }
    const char* data() const { return pData_.get(); }
    std::string_view view() const { return {pData_.get(), uSize_}; }

  private:
    [[gnu::noinline]] void Grow(std::size_t uCount);

    std::unique_ptr<char[]> pData_;
    std::size_t uSize_ = 0;
    std::size_t uCapacity_ = 0;
    bool bShowControls_ = false;
};

// A rebuilt expression text: bytes of the file, joined by line breaks of the
// rebuild's own. As a %s argument its own breaks stay line breaks on a
// terminal; the file's control characters show in caret form as in any text.
// breaks holds the offsets of the rebuild's '\n' characters, in rising order.
struct TextWithOwnBreaks {
    std::string_view text;
    std::span<const std::size_t> breaks;
};

// What kind of argument a conversion takes, as printf's integer promotions
// see it. The kinds of a format's arguments make its type, so that a table
// of formats can hold any format of the same shape.
enum class ArgumentKind : unsigned char {
    kText,       // const char*, std::string, std::string_view, TextWithOwnBreaks: %s
    kCharacter,  // char: %c
    kInt,        // an integer that promotes to int or unsigned int: %c %d %i %u %x %X, h, hh
    kLong,       // long, unsigned long (std::size_t on this platform too): l, z
    kLongLong,   // long long, unsigned long long: ll
};

namespace format_detail {

template <typename T>
constexpr bool kIsInteger =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
    !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> &&
    !std::is_same_v<T, char32_t>;

template <typename T>
constexpr bool kIsText =
    std::is_same_v<T, const char*> || std::is_same_v<T, char*> || std::is_same_v<T, std::string> ||
    std::is_same_v<T, std::string_view> || std::is_same_v<T, TextWithOwnBreaks>;

template <typename T>
consteval ArgumentKind KindOf() {
    if constexpr (kIsText<T>) {
        return ArgumentKind::kText;
    } else if constexpr (std::is_same_v<T, char>) {
        return ArgumentKind::kCharacter;
    } else if constexpr (kIsInteger<T> && sizeof(T) <= sizeof(int)) {
        return ArgumentKind::kInt;
    } else if constexpr (std::is_same_v<T, long> || std::is_same_v<T, unsigned long>) {
        return ArgumentKind::kLong;
    } else if constexpr (std::is_same_v<T, long long> || std::is_same_v<T, unsigned long long>) {
        return ArgumentKind::kLongLong;
    } else {
        static_assert(kIsText<T>, "a report argument is text, a character or an integer");
        return ArgumentKind::kText;
    }
}

}  // namespace format_detail

template <typename T>
constexpr ArgumentKind kArgumentKindOf = format_detail::KindOf<std::decay_t<T>>();

// One conversion, as the format spells it.
struct Conversion {
    enum : unsigned char { kLeft = 1, kZero = 2, kPlus = 4, kSpace = 8, kAlternate = 16 };
    char cConversion = 0;      // s c d i u x X
    unsigned char uFlags = 0;  // of the enumeration above
    unsigned char uBits = 32;  // the width of the value printed: 8, 16, 32 or 64
    int iWidth = 0;
    int iPrecision = -1;  // -1 when none is given
};

// A conversion and the literal run before it, packed into 32 bits so that a
// format is a few words: it is made at every call, also where its category
// is off. From the low bits up:
//   the literal run's length (8 bits), the length of the conversion's own
//   text from its '%' (4), the conversion (3: s c d i u x X), the flags (5),
//   the value's width (2: 8, 16, 32, 64 bits), the field width (5), the
//   precision (4, 15 for none) and whether the run holds "%%" (1).
namespace packed {
inline constexpr unsigned kRunShift = 0, kDirectiveShift = 8, kConversionShift = 12,
                          kFlagsShift = 15, kBitsShift = 20, kWidthShift = 22, kPrecisionShift = 27,
                          kEscapesShift = 31;
inline constexpr unsigned kMostRun = 255, kMostDirective = 15, kMostWidth = 31, kMostPrecision = 14,
                          kNoPrecision = 15;
inline constexpr char kConversions[] = "scdiuxX";
// The bits that tell how a conversion writes, and the two plain forms that
// have a short way of their own: "%s", and "%u" or "%lu" of a 32 or 64-bit
// value.
inline constexpr std::uint32_t kFormMask = 0x7FFFF000U;
constexpr std::uint32_t uPlainForm(unsigned uConversion, unsigned uBitsCode) {
    return (uConversion << kConversionShift) | (uBitsCode << kBitsShift) |
           (kNoPrecision << kPrecisionShift);
}
inline constexpr std::uint32_t kPlainText = uPlainForm(0, 2);
inline constexpr std::uint32_t kPlainUnsigned = uPlainForm(4, 2);
inline constexpr std::uint32_t kPlainLongUnsigned = uPlainForm(4, 3);

// The shapes of integer conversions that have short ways of their own: a
// decimal with at most a width and '-', and %x or %X alone.
inline constexpr unsigned kSignedDecimal = 2, kSignedInteger = 3, kUnsignedDecimal = 4,
                          kLowerHexadecimal = 5, kUpperHexadecimal = 6;
inline constexpr std::uint32_t kLeftFlag = 1U << kFlagsShift;
constexpr unsigned uConversion(std::uint32_t uPiece) {
    return (uPiece >> kConversionShift) & 7;
}
constexpr bool bSignedDecimal(std::uint32_t uPiece) {
    return uConversion(uPiece) == kSignedDecimal || uConversion(uPiece) == kSignedInteger;
}
constexpr bool bDecimalInWidth(std::uint32_t uPiece) {
    return uConversion(uPiece) >= kSignedDecimal && uConversion(uPiece) <= kUnsignedDecimal &&
           ((uPiece >> kFlagsShift) & 0x1E) == 0 &&
           ((uPiece >> kPrecisionShift) & 0xF) == kNoPrecision;
}
[[gnu::always_inline]] constexpr bool bPlainHexadecimal(std::uint32_t uPiece) {
    return (uConversion(uPiece) == kLowerHexadecimal || uConversion(uPiece) == kUpperHexadecimal) &&
           ((uPiece >> kFlagsShift) & 0x1F) == 0 && ((uPiece >> kWidthShift) & 0x1F) == 0 &&
           ((uPiece >> kPrecisionShift) & 0xF) == kNoPrecision;
}

constexpr unsigned uRun(std::uint32_t uPiece) {
    return uPiece & 0xFF;
}
constexpr unsigned uDirective(std::uint32_t uPiece) {
    return (uPiece >> kDirectiveShift) & 0xF;
}
constexpr bool bEscapes(std::uint32_t uPiece) {
    return (uPiece >> kEscapesShift) != 0;
}
constexpr Conversion Unpack(std::uint32_t uPiece) {
    Conversion c;
    c.cConversion = kConversions[(uPiece >> kConversionShift) & 7];
    c.uFlags = static_cast<unsigned char>((uPiece >> kFlagsShift) & 0x1F);
    c.uBits = static_cast<unsigned char>(8U << ((uPiece >> kBitsShift) & 3));
    c.iWidth = static_cast<int>((uPiece >> kWidthShift) & 0x1F);
    unsigned uPrecision = (uPiece >> kPrecisionShift) & 0xF;
    c.iPrecision = uPrecision == kNoPrecision ? -1 : static_cast<int>(uPrecision);
    return c;
}
}  // namespace packed

// A format taken apart: the literal, and per argument its conversion with
// the literal run before it; then the run behind the last conversion (its
// length in the low 15 bits, in bit 15 whether it holds "%%") and, in the
// high 16 bits, the literal's whole length: what the runs can write at most.
// The tail is held in a word as wide as leaves the format no padding: Clang
// 14 gives the constant of a format with padding at its end a layout of its
// own, which its link-time optimiser refuses.
template <std::size_t kArguments>
using FormatTail = std::conditional_t<kArguments % 2 == 0, std::uint64_t, std::uint32_t>;
template <std::size_t kArguments>
struct ParsedFormat {
    const char* pszText = nullptr;
    std::uint32_t uPieces[kArguments] = {};
    FormatTail<kArguments> uTail = 0;
};
template <>
struct ParsedFormat<0> {
    const char* pszText = nullptr;
    FormatTail<0> uTail = 0;
};
static_assert(sizeof(ParsedFormat<0>) == 16 && sizeof(ParsedFormat<1>) == 16 &&
              sizeof(ParsedFormat<2>) == 24 && sizeof(ParsedFormat<3>) == 24);

// A build error that names the fault in the format: a call of this function,
// which is not constexpr, stops the compilation there. It has no definition.
void TheFormatDoesNotMatchItsArguments(const char* szWhy);

// A report format for arguments of the given kinds, made from a literal when
// the program is compiled: Print("ad", "    FieldId:  %u :%s:\n", u2Id,
// szName) makes one of Format<kInt, kText>.
template <ArgumentKind... kKinds>
class Format {
  public:
    static constexpr std::size_t kArguments = sizeof...(kKinds);

    template <std::size_t N>
    consteval Format(const char (&sLiteral)[N]) {  // NOLINT: made from every literal
        if (const char* szWhy = szParse(sLiteral, N - 1, parsed_)) {
            TheFormatDoesNotMatchItsArguments(szWhy);
        }
    }

    // What is wrong with the literal as a format for these arguments, or
    // null: the check the constructor makes, for a static_assert.
    template <std::size_t N>
    static constexpr const char* szFault(const char (&sLiteral)[N]) {
        ParsedFormat<kArguments> parsed;
        return szParse(sLiteral, N - 1, parsed);
    }

    const ParsedFormat<kArguments>& parsed() const { return parsed_; }

  private:
    static constexpr ArgumentKind kKindsOf[kArguments == 0 ? 1 : kArguments] = {kKinds...};

    static constexpr const char* szParse(const char* s, std::size_t uLength,
                                         ParsedFormat<kArguments>& parsed) {
        parsed.pszText = s;
        std::size_t uArgument = 0;
        std::size_t uRunStart = 0;
        bool bEscapes = false;
        std::size_t i = 0;
        while (i < uLength) {
            if (s[i] != '%') {
                ++i;
                continue;
            }
            if (i + 1 < uLength && s[i + 1] == '%') {
                bEscapes = true;
                i += 2;
                continue;
            }
            if (uArgument == kArguments) return "more conversions than arguments";
            if (i - uRunStart > packed::kMostRun) return "a literal run beyond 255 characters";
            std::uint32_t uPiece = static_cast<std::uint32_t>(i - uRunStart);
            if (bEscapes) uPiece |= 1U << packed::kEscapesShift;
            const std::size_t uDirectiveStart = i;
            const char* szWhy = szParseConversion(s, uLength, i, uPiece, kKindsOf[uArgument]);
            if (szWhy != nullptr) return szWhy;
            if (i - uDirectiveStart > packed::kMostDirective)
                return "a conversion beyond 15 characters";
            uPiece |= static_cast<std::uint32_t>(i - uDirectiveStart) << packed::kDirectiveShift;
            if constexpr (kArguments > 0) parsed.uPieces[uArgument] = uPiece;
            ++uArgument;
            uRunStart = i;
            bEscapes = false;
        }
        if (uArgument != kArguments) return "more arguments than conversions";
        if (uLength > 0xFFFF) return "a format beyond 65535 characters";
        parsed.uTail = static_cast<std::uint32_t>((uLength - uRunStart) | (bEscapes ? 0x8000 : 0) |
                                                  (uLength << 16));
        return nullptr;
    }

    // Parses the conversion at s[i], the '%', into uPiece and leaves i
    // behind it.
    static constexpr const char* szParseConversion(const char* s, std::size_t uLength,
                                                   std::size_t& i, std::uint32_t& uPiece,
                                                   ArgumentKind eKind) {
        unsigned uFlags = 0;
        for (++i; i < uLength; ++i) {
            if (s[i] == '-') {
                uFlags |= Conversion::kLeft;
            } else if (s[i] == '0') {
                uFlags |= Conversion::kZero;
            } else if (s[i] == '+') {
                uFlags |= Conversion::kPlus;
            } else if (s[i] == ' ') {
                uFlags |= Conversion::kSpace;
            } else if (s[i] == '#') {
                uFlags |= Conversion::kAlternate;
            } else {
                break;
            }
        }
        unsigned uWidth = 0;
        for (; i < uLength && s[i] >= '0' && s[i] <= '9'; ++i) {
            uWidth = uWidth * 10 + static_cast<unsigned>(s[i] - '0');
            if (uWidth > packed::kMostWidth) return "a width beyond 31";
        }
        unsigned uPrecision = packed::kNoPrecision;
        if (i < uLength && s[i] == '.') {
            uPrecision = 0;
            for (++i; i < uLength && s[i] >= '0' && s[i] <= '9'; ++i) {
                uPrecision = uPrecision * 10 + static_cast<unsigned>(s[i] - '0');
                if (uPrecision > packed::kMostPrecision) return "a precision beyond 14";
            }
        }
        // The length: what the argument must be, and the width of the value
        // (as a code: 8 << code bits).
        ArgumentKind eWanted = ArgumentKind::kInt;
        unsigned uBitsCode = 2;
        bool bLength = true;
        if (i + 1 < uLength && s[i] == 'h' && s[i + 1] == 'h') {
            uBitsCode = 0, i += 2;
        } else if (i < uLength && s[i] == 'h') {
            uBitsCode = 1, i += 1;
        } else if (i + 1 < uLength && s[i] == 'l' && s[i + 1] == 'l') {
            eWanted = ArgumentKind::kLongLong, uBitsCode = 3, i += 2;
        } else if (i < uLength && (s[i] == 'l' || s[i] == 'z')) {
            static_assert(std::is_same_v<std::size_t, unsigned long> && sizeof(long) == 8);
            eWanted = ArgumentKind::kLong, uBitsCode = 3, i += 1;
        } else {
            bLength = false;
        }
        if (i == uLength) return "a conversion cut short";
        switch (s[i]) {
            case 's':
                if (bLength) return "a length on %s";
                if (eKind != ArgumentKind::kText) return "%s takes text";
                break;
            case 'c':
                if (bLength) return "a length on %c";
                if (eKind != ArgumentKind::kCharacter && eKind != ArgumentKind::kInt) {
                    return "%c takes a character";
                }
                break;
            case 'd':
            case 'i':
            case 'u':
            case 'x':
            case 'X':
                if (eKind != eWanted) {
                    return "an integer conversion whose length does not fit its argument";
                }
                break;
            default:
                return "a conversion the report does not use";
        }
        unsigned uConversion = 0;
        while (packed::kConversions[uConversion] != s[i]) ++uConversion;
        ++i;
        uPiece |= (uConversion << packed::kConversionShift) | (uFlags << packed::kFlagsShift) |
                  (uBitsCode << packed::kBitsShift) | (uWidth << packed::kWidthShift) |
                  (uPrecision << packed::kPrecisionShift);
        return nullptr;
    }

    ParsedFormat<kArguments> parsed_;
};

// The format for arguments of the given types; as a parameter it is taken
// from the literal, its type from the arguments.
template <typename... Args>
using FormatFor = std::type_identity_t<Format<kArgumentKindOf<Args>...>>;

// Formats that tables hold, by the arguments they take.
using TextFormat = Format<ArgumentKind::kText>;
using NumberFormat = Format<ArgumentKind::kInt>;

namespace format_detail {

// The arguments as the writing takes them: text as a pointer to a NUL-ended
// string, a counted string or an expression text; every integer as the bits
// of its value, sign-extended.
inline const char* Argument(const char* sz) {
    return sz;
}
inline std::string_view Argument(const std::string& s) {
    return s;
}
inline std::string_view Argument(std::string_view s) {
    return s;
}
inline const TextWithOwnBreaks& Argument(const TextWithOwnBreaks& text) {
    return text;
}
template <typename T>
requires(std::is_integral_v<T>) inline std::uint64_t Argument(T value) {
    using Wide = std::conditional_t<std::is_signed_v<T>, std::int64_t, std::uint64_t>;
    return static_cast<std::uint64_t>(static_cast<Wide>(value));
}

// The writers of the conversions, into room made before: each returns the
// end of what it wrote. bCarets: control characters of the text shown in
// caret form (0x00 to 0x1F, and 0x7F, as a caret and the character 0x40
// away: ESC as "^[", a newline as "^J", DEL as "^?").
char* PutText(char* p, std::uint32_t uPiece, std::string_view text, bool bCarets);
char* PutCarets(char* p, std::string_view text);
char* PutExpression(char* p, std::uint32_t uPiece, const TextWithOwnBreaks& text, bool bCarets);
// Any integer conversion, %c included.
char* PutInteger(char* p, std::uint32_t uPiece, std::uint64_t uBits, bool bCarets);
char* PutUnsigned(char* p, std::uint64_t uValue);
// A decimal of the given magnitude and sign in a field of uWidth characters,
// padded with spaces on the left, or with bLeft on the right.
char* PutDecimalField(char* p, std::uint64_t uMagnitude, bool bNegative, unsigned uWidth,
                      bool bLeft);
// The digits of %x (szDigits "0123456789abcdef") or %X, without flags, width
// or precision.
char* PutHexadecimal(char* p, std::uint64_t uValue, const char* szDigits);
// A literal run that holds "%%", each written as one '%'.
char* PutEscapedRun(char* p, const char* pRun, std::size_t uLength);

// The most an argument can write: its text, twice over in caret form, with
// the widest padding; the longest integer with padding and zeros.
inline constexpr std::size_t kMostPadding = packed::kMostWidth;
inline constexpr std::size_t kMostInteger = 24 + packed::kMostWidth + packed::kMostPrecision;
inline std::size_t uMost(std::string_view text, bool bCarets) {
    return (bCarets ? 2 * text.size() : text.size()) + kMostPadding;
}
inline std::size_t uMost(const TextWithOwnBreaks& text, bool bCarets) {
    return uMost(text.text, bCarets);
}
inline std::size_t uMost(std::uint64_t, bool) {
    return kMostInteger;
}

// A NUL-ended text as the conversion reads it: what the C library prints
// for a null pointer, when the precision leaves room for it, and no byte
// behind the precision.
inline std::string_view Prepared(std::uint32_t uPiece, const char* sz) {
    const unsigned uPrecision = (uPiece >> packed::kPrecisionShift) & 0xF;
    if (sz == nullptr) sz = uPrecision == packed::kNoPrecision || uPrecision >= 6 ? "(null)" : "";
    if (uPrecision == packed::kNoPrecision) return {sz, std::strlen(sz)};
    return {sz, strnlen(sz, uPrecision)};
}
inline std::string_view Prepared(std::uint32_t, std::string_view text) {
    return text;
}
inline const TextWithOwnBreaks& Prepared(std::uint32_t, const TextWithOwnBreaks& text) {
    return text;
}
inline std::uint64_t Prepared(std::uint32_t, std::uint64_t uBits) {
    return uBits;
}

[[gnu::always_inline]] inline char* PutArgument(char* p, std::uint32_t uPiece,
                                                std::string_view text, bool bCarets) {
    if ((uPiece & packed::kFormMask) == packed::kPlainText && !bCarets) {
        CopyBytes(p, text.data(), text.size());
        return p + text.size();
    }
    return PutText(p, uPiece, text, bCarets);
}
[[gnu::always_inline]] inline char* PutArgument(char* p, std::uint32_t uPiece,
                                                const TextWithOwnBreaks& text, bool bCarets) {
    // Without caret form the breaks are bytes like any other.
    if ((uPiece & packed::kFormMask) == packed::kPlainText && !bCarets) {
        CopyBytes(p, text.text.data(), text.text.size());
        return p + text.text.size();
    }
    return PutExpression(p, uPiece, text, bCarets);
}
// The value of an integer conversion as its length reads it (hh, h, none or
// l, ll, z), sign-extended for %d and %i.
[[gnu::always_inline]] inline std::uint64_t uValueRead(std::uint32_t uPiece, std::uint64_t uBits) {
    const bool bSigned = packed::bSignedDecimal(uPiece);
    switch ((uPiece >> packed::kBitsShift) & 3) {
        case 0:
            return bSigned ? static_cast<std::uint64_t>(static_cast<std::int8_t>(uBits))
                           : static_cast<std::uint8_t>(uBits);
        case 1:
            return bSigned ? static_cast<std::uint64_t>(static_cast<std::int16_t>(uBits))
                           : static_cast<std::uint16_t>(uBits);
        case 2:
            return bSigned ? static_cast<std::uint64_t>(static_cast<std::int32_t>(uBits))
                           : static_cast<std::uint32_t>(uBits);
        default:
            return uBits;
    }
}

[[gnu::always_inline]] inline char* PutArgument(char* p, std::uint32_t uPiece, std::uint64_t uBits,
                                                bool bCarets) {
    const std::uint32_t uForm = uPiece & packed::kFormMask;
    if (uForm == packed::kPlainUnsigned || uForm == packed::kPlainLongUnsigned) {
        const std::uint64_t uValue =
            uForm == packed::kPlainUnsigned ? static_cast<std::uint32_t>(uBits) : uBits;
        // One digit, the most common number of the report, in place.
        if (uValue < 10) {
            *p = static_cast<char>('0' + uValue);
            return p + 1;
        }
        return PutUnsigned(p, uValue);
    }
    if (packed::bDecimalInWidth(uPiece)) {
        const std::uint64_t uValue = uValueRead(uPiece, uBits);
        const bool bNegative =
            packed::bSignedDecimal(uPiece) && static_cast<std::int64_t>(uValue) < 0;
        return PutDecimalField(p, bNegative ? 0 - uValue : uValue, bNegative,
                               (uPiece >> packed::kWidthShift) & packed::kMostWidth,
                               (uPiece & packed::kLeftFlag) != 0);
    }
    if (packed::bPlainHexadecimal(uPiece)) {
        return PutHexadecimal(p, uValueRead(uPiece, uBits),
                              packed::uConversion(uPiece) == packed::kUpperHexadecimal
                                  ? "0123456789ABCDEF"
                                  : "0123456789abcdef");
    }
    return PutInteger(p, uPiece, uBits, bCarets);
}

// A literal run.
[[gnu::always_inline]] inline char* PutRun(char* p, const char* pRun, std::size_t uLength,
                                           bool bEscapes) {
    if (bEscapes) [[unlikely]] {
        return PutEscapedRun(p, pRun, uLength);
    }
    CopyBytes(p, pRun, uLength);
    return p + uLength;
}

// The run before a conversion and the conversion; pText moves behind both.
template <typename T>
[[gnu::always_inline]] inline char* PutPiece(char* p, const char*& pText, std::uint32_t uPiece,
                                             const T& arg, bool bCarets) {
    p = PutRun(p, pText, packed::uRun(uPiece), packed::bEscapes(uPiece));
    pText += packed::uRun(uPiece) + packed::uDirective(uPiece);
    return PutArgument(p, uPiece, arg, bCarets);
}

// The pieces of a format as one value, so that they travel in registers.
template <std::size_t kArguments>
using Pieces = std::array<std::uint32_t, kArguments>;

template <std::size_t kArguments>
constexpr Pieces<kArguments> PiecesOf(const ParsedFormat<kArguments>& f) {
    Pieces<kArguments> pieces{};
    if constexpr (kArguments > 0) {
        for (std::size_t i = 0; i < kArguments; ++i) pieces[i] = f.uPieces[i];
    }
    return pieces;
}

// Makes room for the longest the line can be, then writes it in place.
template <std::size_t... I, typename... Ps>
[[gnu::always_inline]] inline void AppendPrepared(ReportBuffer& out, const char* pszText,
                                                  Pieces<sizeof...(Ps)> pieces, std::uint32_t uTail,
                                                  std::index_sequence<I...>,
                                                  const Ps&... prepared) {
    static_cast<void>(pieces);  // unused without conversions
    const std::size_t uTailLength = uTail & 0x7FFFU;
    const std::size_t uMostLength =
        (uTail >> 16) + (std::size_t{0} + ... + uMost(prepared, out.bShowsControls()));
    // The buffer's flag and start are read again where they are wanted rather
    // than kept across the writers' calls: the line's writing is inlined in
    // every reader, and what it keeps takes registers there.
    char* p = out.Room(uMostLength);
    const char* pText = pszText;
    ((p = PutPiece(p, pText, pieces[I], prepared, out.bShowsControls())), ...);
    p = PutRun(p, pText, uTailLength, (uTail & 0x8000U) != 0);
    out.CommitUpTo(p);
}

template <std::size_t... I, typename... Ts>
[[gnu::always_inline]] inline void AppendAll(ReportBuffer& out, const char* pszText,
                                             Pieces<sizeof...(Ts)> pieces, std::uint32_t uTail,
                                             std::index_sequence<I...> indices, const Ts&... args) {
    static_cast<void>(pieces);  // unused without conversions
    AppendPrepared(out, pszText, pieces, uTail, indices, Prepared(pieces[I], args)...);
}

template <typename... Ts>
[[gnu::always_inline]] inline void AppendParsed(ReportBuffer& out, const char* pszText,
                                                Pieces<sizeof...(Ts)> pieces, std::uint32_t uTail,
                                                const Ts&... args) {
    AppendAll(out, pszText, pieces, uTail, std::index_sequence_for<Ts...>(), args...);
}

}  // namespace format_detail

// Appends the formatted text: the same bytes snprintf would write.
template <typename... Args>
void AppendFormatted(ReportBuffer& out, FormatFor<Args...> format, const Args&... args) {
    const auto& parsed = format.parsed();
    format_detail::AppendParsed(out, parsed.pszText, format_detail::PiecesOf(parsed),
                                static_cast<std::uint32_t>(parsed.uTail),
                                format_detail::Argument(args)...);
}
