// The formatter behind the report: printf's conversions for the lines the
// analyser writes (%s %c %d %i %u %x %X with flags, width, precision and the
// hh, h, l, ll, z lengths). A format is a literal taken apart when the
// program is compiled, and each conversion is checked there against the type
// of its argument: a wrong argument does not build. At run time the writing
// is the literal runs and the typed arguments, in order, into one buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

// Copies uCount bytes, sizeof(Word) to 2 * sizeof(Word) of them, with two
// moves that overlap in the middle. (Inlined with a format's literal runs,
// GCC reads the branches of the longer runs as reads behind a short literal;
// they are never taken.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif
template <typename Word>
inline void CopyWithTwoMoves(char* pTarget, const char* pSource, std::size_t uCount) {
    Word first;
    Word last;
    std::memcpy(&first, pSource, sizeof(Word));
    std::memcpy(&last, pSource + uCount - sizeof(Word), sizeof(Word));
    std::memcpy(pTarget, &first, sizeof(Word));
    std::memcpy(pTarget + uCount - sizeof(Word), &last, sizeof(Word));
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Copies uCount bytes; the short runs of a report line inline, the rest with
// memcpy.
inline void CopyBytes(char* pTarget, const char* pSource, std::size_t uCount) {
    if (uCount >= 8 && uCount <= 16) {
        CopyWithTwoMoves<std::uint64_t>(pTarget, pSource, uCount);
    } else if (uCount >= 4 && uCount < 8) {
        CopyWithTwoMoves<std::uint32_t>(pTarget, pSource, uCount);
    } else if (uCount < 4) {
        for (std::size_t i = 0; i < uCount; ++i) pTarget[i] = pSource[i];
    } else {
        std::memcpy(pTarget, pSource, uCount);
    }
}

// A growable run of bytes written in place: Room hands out space, Commit
// keeps what was written into it.
class ReportBuffer {
  public:
    char* Room(std::size_t uCount) {
        if (uCapacity_ - uSize_ < uCount) Grow(uCount);
        return pData_.get() + uSize_;
    }
    void Commit(std::size_t uCount) { uSize_ += uCount; }
    void Append(const char* p, std::size_t uCount) {
        if (uCount == 0) return;  // an empty buffer has no storage to copy to
        CopyBytes(Room(uCount), p, uCount);
        uSize_ += uCount;
    }
    void Clear() { uSize_ = 0; }
    // Whether the arguments of %s and %c conversions, and the text of
    // AppendVisible, have their control characters shown in caret form: for
    // a report that goes to a terminal.
    void ShowControls(bool bShow) { bShowControls_ = bShow; }
    bool bShowsControls() const { return bShowControls_; }
    std::size_t size() const { return uSize_; }
    const char* data() const { return pData_.get(); }
    std::string_view view() const { return {pData_.get(), uSize_}; }

  private:
    void Grow(std::size_t uCount);

    std::unique_ptr<char[]> pData_;
    std::size_t uSize_ = 0;
    std::size_t uCapacity_ = 0;
    bool bShowControls_ = false;
};

// Appends the text; on a buffer that shows control characters, each one
// (0x00 to 0x1F, and 0x7F) as a caret and the character 0x40 away: ESC as
// "^[", a newline as "^J", DEL as "^?".
void AppendWithCarets(ReportBuffer& out, const char* pText, std::size_t uLength);
inline void AppendVisible(ReportBuffer& out, const char* pText, std::size_t uLength) {
    if (out.bShowsControls()) {
        AppendWithCarets(out, pText, uLength);
    } else {
        out.Append(pText, uLength);
    }
}
// The number of characters AppendVisible writes for the text.
std::size_t uVisibleLength(const ReportBuffer& out, const char* pText, std::size_t uLength);

// A rebuilt expression text: bytes of the file, joined by line breaks of the
// rebuild's own. As a %s argument its own breaks stay line breaks on a
// terminal; the file's control characters show in caret form as in any text.
// breaks holds the offsets of the rebuild's '\n' characters, in rising order.
struct ExpressionText {
    std::string_view text;
    std::span<const std::size_t> breaks;
};

// What kind of argument a conversion takes, as printf's integer promotions
// see it. The kinds of a format's arguments make its type, so that a table
// of formats can hold any format of the same shape.
enum class ArgumentKind : unsigned char {
    kText,       // const char*, std::string, std::string_view, ExpressionText: %s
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
    std::is_same_v<T, std::string_view> || std::is_same_v<T, ExpressionText>;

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
    // How the writing goes: the plain forms have a short way of their own.
    enum class Way : unsigned char { kText, kUnsigned, kGeneral };
    char cConversion = 0;      // s c d i u x X
    unsigned char uFlags = 0;  // of the enumeration above
    unsigned char uBits = 32;  // the width of the value printed: 8, 16, 32 or 64
    Way eWay = Way::kGeneral;
    int iWidth = 0;
    int iPrecision = -1;  // -1 when none is given
};

// A run of the format's literal text, copied as it stands.
struct LiteralRun {
    std::uint16_t uStart = 0;
    std::uint16_t uLength = 0;
};

// A build error that names the fault in the format: a call of this function,
// which is not constexpr, stops the compilation there. It has no definition.
void TheFormatDoesNotMatchItsArguments(const char* szWhy);

// The most "%%" one format may hold: each adds a literal run.
inline constexpr std::size_t kMostEscapedPercents = 4;

// A format taken apart: literal runs, and behind the runs of each argument
// its conversion.
template <std::size_t kArguments>
struct ParsedFormat {
    const char* pszText = nullptr;
    LiteralRun runs[kArguments + 1 + kMostEscapedPercents] = {};
    // The runs before conversion i end at uRunsEnd[i]; the last entry ends
    // the runs behind the last conversion.
    unsigned char uRunsEnd[kArguments + 1] = {};
    Conversion conversions[kArguments == 0 ? 1 : kArguments] = {};
};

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
        if (uLength > 0xFFFF) return "the format is too long";
        parsed.pszText = s;
        std::size_t uRuns = 0;
        std::size_t uArgument = 0;
        std::size_t uRunStart = 0;
        std::size_t i = 0;
        // Ends the literal run before uEnd; false when there is no room left.
        auto bEndRun = [&](std::size_t uEnd) {
            if (uEnd == uRunStart) return true;
            if (uRuns == kArguments + 1 + kMostEscapedPercents) return false;
            parsed.runs[uRuns].uStart = static_cast<std::uint16_t>(uRunStart);
            parsed.runs[uRuns].uLength = static_cast<std::uint16_t>(uEnd - uRunStart);
            ++uRuns;
            return true;
        };
        while (i < uLength) {
            if (s[i] != '%') {
                ++i;
                continue;
            }
            if (i + 1 < uLength && s[i + 1] == '%') {
                // The first '%' is the run's last character.
                if (!bEndRun(i + 1)) return "too many %% in the format";
                i += 2;
                uRunStart = i;
                continue;
            }
            if (!bEndRun(i)) return "too many %% in the format";
            if (uArgument == kArguments) return "more conversions than arguments";
            parsed.uRunsEnd[uArgument] = static_cast<unsigned char>(uRuns);
            const char* szWhy = szParseConversion(s, uLength, i, parsed.conversions[uArgument],
                                                  kKindsOf[uArgument]);
            if (szWhy != nullptr) return szWhy;
            ++uArgument;
            uRunStart = i;
        }
        if (!bEndRun(uLength)) return "too many %% in the format";
        if (uArgument != kArguments) return "more arguments than conversions";
        parsed.uRunsEnd[kArguments] = static_cast<unsigned char>(uRuns);
        return nullptr;
    }

    // Parses the conversion at s[i], the '%', and leaves i behind it.
    static constexpr const char* szParseConversion(const char* s, std::size_t uLength,
                                                   std::size_t& i, Conversion& c,
                                                   ArgumentKind eKind) {
        for (++i; i < uLength; ++i) {
            if (s[i] == '-') {
                c.uFlags |= Conversion::kLeft;
            } else if (s[i] == '0') {
                c.uFlags |= Conversion::kZero;
            } else if (s[i] == '+') {
                c.uFlags |= Conversion::kPlus;
            } else if (s[i] == ' ') {
                c.uFlags |= Conversion::kSpace;
            } else if (s[i] == '#') {
                c.uFlags |= Conversion::kAlternate;
            } else {
                break;
            }
        }
        for (; i < uLength && s[i] >= '0' && s[i] <= '9'; ++i) {
            c.iWidth = c.iWidth * 10 + (s[i] - '0');
            if (c.iWidth > 1000) return "a width beyond 1000";
        }
        if (i < uLength && s[i] == '.') {
            c.iPrecision = 0;
            for (++i; i < uLength && s[i] >= '0' && s[i] <= '9'; ++i) {
                c.iPrecision = c.iPrecision * 10 + (s[i] - '0');
                if (c.iPrecision > 1000) return "a precision beyond 1000";
            }
        }
        // The length: what the argument must be, and the width of the value.
        ArgumentKind eWanted = ArgumentKind::kInt;
        unsigned char uBits = 32;
        bool bLength = true;
        if (i + 1 < uLength && s[i] == 'h' && s[i + 1] == 'h') {
            uBits = 8, i += 2;
        } else if (i < uLength && s[i] == 'h') {
            uBits = 16, i += 1;
        } else if (i + 1 < uLength && s[i] == 'l' && s[i + 1] == 'l') {
            eWanted = ArgumentKind::kLongLong, uBits = 64, i += 2;
        } else if (i < uLength && (s[i] == 'l' || s[i] == 'z')) {
            static_assert(std::is_same_v<std::size_t, unsigned long>);
            eWanted = ArgumentKind::kLong, uBits = 8 * sizeof(long), i += 1;
        } else {
            bLength = false;
        }
        if (i == uLength) return "a conversion cut short";
        c.cConversion = s[i];
        c.uBits = uBits;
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
        ++i;
        const bool bPlain = c.uFlags == 0 && c.iWidth == 0 && c.iPrecision < 0;
        if (bPlain && c.cConversion == 's') {
            c.eWay = Conversion::Way::kText;
        } else if (bPlain && c.cConversion == 'u' && c.uBits >= 32) {
            c.eWay = Conversion::Way::kUnsigned;
        }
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
inline const ExpressionText& Argument(const ExpressionText& text) {
    return text;
}
template <typename T>
requires(std::is_integral_v<T>) inline std::uint64_t Argument(T value) {
    return static_cast<std::uint64_t>(
        static_cast<std::conditional_t<std::is_signed_v<T>, std::int64_t, std::uint64_t>>(value));
}

void AppendText(ReportBuffer& out, const Conversion& c, const char* sz);
void AppendText(ReportBuffer& out, const Conversion& c, std::string_view text);
void AppendText(ReportBuffer& out, const Conversion& c, const ExpressionText& text);
void AppendInteger(ReportBuffer& out, const Conversion& c, std::uint64_t uBits);
void AppendUnsigned(ReportBuffer& out, std::uint64_t uValue);

inline void AppendArgument(ReportBuffer& out, const Conversion& c, const char* sz) {
    if (c.eWay == Conversion::Way::kText && sz != nullptr && !out.bShowsControls()) {
        out.Append(sz, std::strlen(sz));
    } else {
        AppendText(out, c, sz);
    }
}
inline void AppendArgument(ReportBuffer& out, const Conversion& c, std::string_view text) {
    if (c.eWay == Conversion::Way::kText && !out.bShowsControls()) {
        out.Append(text.data(), text.size());
    } else {
        AppendText(out, c, text);
    }
}
inline void AppendArgument(ReportBuffer& out, const Conversion& c, const ExpressionText& text) {
    AppendText(out, c, text);
}
inline void AppendArgument(ReportBuffer& out, const Conversion& c, std::uint64_t uBits) {
    if (c.eWay == Conversion::Way::kUnsigned) {
        AppendUnsigned(out, c.uBits == 64 ? uBits : static_cast<std::uint32_t>(uBits));
    } else {
        AppendInteger(out, c, uBits);
    }
}

template <std::size_t kArguments>
inline std::size_t AppendRuns(ReportBuffer& out, const ParsedFormat<kArguments>& f,
                              std::size_t uRun, std::size_t uEnd) {
    for (; uRun < uEnd; ++uRun) out.Append(f.pszText + f.runs[uRun].uStart, f.runs[uRun].uLength);
    return uEnd;
}

template <std::size_t kArguments, std::size_t... I, typename... Ts>
void AppendAll(ReportBuffer& out, const ParsedFormat<kArguments>& f, std::index_sequence<I...>,
               const Ts&... args) {
    std::size_t uRun = 0;
    ((uRun = AppendRuns(out, f, uRun, f.uRunsEnd[I]), AppendArgument(out, f.conversions[I], args)),
     ...);
    AppendRuns(out, f, uRun, f.uRunsEnd[kArguments]);
}

template <std::size_t kArguments, typename... Ts>
void AppendParsed(ReportBuffer& out, const ParsedFormat<kArguments>& f, const Ts&... args) {
    AppendAll(out, f, std::make_index_sequence<kArguments>(), args...);
}

}  // namespace format_detail

// Appends the formatted text: the same bytes snprintf would write.
template <typename... Args>
void AppendFormatted(ReportBuffer& out, FormatFor<Args...> format, const Args&... args) {
    format_detail::AppendParsed(out, format.parsed(), format_detail::Argument(args)...);
}
