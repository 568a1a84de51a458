// Conversion of the file's 8-bit strings to UTF-8.
#include "zrn/encoding.h"

#include <cerrno>
#include <cstdint>

namespace {

// Windows-1252 from 0x80 to 0x9F; the other bytes are their own code points.
constexpr std::uint16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Writes at most three bytes, so uCode must stay below 0x10000; bToUtf8 passes only Latin-1 values
// and entries of the 16-bit table. For example 0x20AC, from byte 0x80, comes out as E2 82 AC.
void AppendCodePoint(std::string& sOut, std::uint32_t uCode) {
    if (uCode < 0x80) {
        sOut.push_back(static_cast<char>(uCode));
    } else if (uCode < 0x800) {
        sOut.push_back(static_cast<char>(0xC0 | (uCode >> 6)));
        sOut.push_back(static_cast<char>(0x80 | (uCode & 0x3F)));
    } else {
        sOut.push_back(static_cast<char>(0xE0 | (uCode >> 12)));
        sOut.push_back(static_cast<char>(0x80 | ((uCode >> 6) & 0x3F)));
        sOut.push_back(static_cast<char>(0x80 | (uCode & 0x3F)));
    }
}

// U+FFFD in UTF-8. It takes three bytes where it stands for one, so replaced text grows.
constexpr const char* kReplacement = "\xEF\xBF\xBD";

// The length of the valid UTF-8 sequence at p (of uLeft bytes), 0 if none.
std::size_t ValidSequence(const unsigned char* p, std::size_t uLeft) {
    // Read before uLeft is looked at, so callers must have at least one byte left; their loops
    // stop at zero.
    unsigned char c = p[0];
    if (c < 0x80) return 1;
    std::size_t uLength;
    std::uint32_t uCode;
    // C0 and C1 could only begin overlong forms of ASCII, 80 to BF are continuation bytes, and F5
    // and up would pass U+10FFFF; none of them can start a sequence.
    if (c >= 0xC2 && c <= 0xDF) {
        uLength = 2;
        uCode = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        uLength = 3;
        uCode = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        uLength = 4;
        uCode = c & 0x07;
    } else {
        return 0;
    }
    // Must come before the loop, which reads uLength - 1 bytes past p.
    if (uLeft < uLength) return 0;
    for (std::size_t i = 1; i < uLength; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        uCode = (uCode << 6) | (p[i] & 0x3F);
    }
    // The lead byte alone does not rule out overlong forms, surrogates or values past U+10FFFF: E0
    // 80 80 has the right shape but decodes to 0. Two-byte sequences need no such test, since C2
    // already gives at least 0x80.
    if ((uLength == 3 && (uCode < 0x800 || (uCode >= 0xD800 && uCode <= 0xDFFF))) ||
        (uLength == 4 && (uCode < 0x10000 || uCode > 0x10FFFF))) {
        return 0;
    }
    return uLength;
}

}  // namespace

TextDecoder::~TextDecoder() {
    // The value iconv_open returns on failure also marks that no converter is held, as in a
    // decoder left at its default.
    if (converter_ != reinterpret_cast<iconv_t>(-1)) iconv_close(converter_);
}

namespace {

// Whether every printable ASCII byte, alone, comes out as itself: the
// program's own words and the file's names of fonts and formats are ASCII,
// and a code page that reads them otherwise (UTF-16, EBCDIC) would turn
// them into other text.
bool bKeepsEveryAsciiByte(iconv_t converter) {
    for (int c = 0x20; c < 0x7F; ++c) {
        // Back to the initial state, so that no byte is judged by what an earlier one left behind.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        char cIn = static_cast<char>(c);
        char* pIn = &cIn;
        std::size_t uInLeft = 1;
        char sOut[8];
        char* pOut = sOut;
        std::size_t uOutLeft = sizeof sOut;
        const std::size_t uDone = iconv(converter, &pIn, &uInLeft, &pOut, &uOutLeft);
        // A lone byte that is only part of a character, as in UTF-16, fails with -1; the other two
        // tests catch a byte that gives nothing, several bytes or another character.
        if (uDone == static_cast<std::size_t>(-1) || pOut != sOut + 1 || sOut[0] != cIn) {
            return false;
        }
    }
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    return true;
}

}  // namespace

bool TextDecoder::Select(const std::string& sEncoding) {
    iconv_t converter = iconv_open("UTF-8", sEncoding.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        sRefusal_ = "unknown encoding '" + sEncoding + "'";
        return false;
    }
    if (!bKeepsEveryAsciiByte(converter)) {
        iconv_close(converter);
        sRefusal_ = "encoding '" + sEncoding +
                    "' does not read ASCII as ASCII; only code pages that do can be read";
        return false;
    }
    // The old converter is given up only after the new one has passed both tests, so a refused
    // Select leaves the earlier code page in use.
    if (converter_ != reinterpret_cast<iconv_t>(-1)) iconv_close(converter_);
    converter_ = converter;
    sName_ = sEncoding;
    return true;
}

bool TextDecoder::bToUtf8(std::string_view text, std::string& sOut) {
    sOut.clear();
    if (converter_ == reinterpret_cast<iconv_t>(-1)) {
        for (unsigned char c : text) {
            if (c < 0x80) {
                sOut.push_back(static_cast<char>(c));
            } else {
                AppendCodePoint(sOut, c < 0xA0 ? kWindows1252High[c - 0x80] : c);
            }
        }
        return true;
    }
    // The converter is shared by all calls, so any state left by the previous text is cleared
    // first.
    iconv(converter_, nullptr, nullptr, nullptr, nullptr);
    bool bWhole = true;
    char* pIn = const_cast<char*>(text.data());
    std::size_t uInLeft = text.size();
    char sBlock[1024];
    while (uInLeft > 0) {
        char* pOut = sBlock;
        std::size_t uOutLeft = sizeof sBlock;
        std::size_t uDone = iconv(converter_, &pIn, &uInLeft, &pOut, &uOutLeft);
        sOut.append(sBlock, static_cast<std::size_t>(pOut - sBlock));
        // E2BIG only means that sBlock is full: its bytes are already appended, and the next round
        // goes on from where iconv left pIn.
        if (uDone == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // A byte without a character, or a sequence cut short.
            sOut.append(kReplacement);
            bWhole = false;
            // Stepping over just one byte keeps the loop moving and lets the next byte start a
            // character of its own.
            ++pIn;
            --uInLeft;
            iconv(converter_, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char* pOut = sBlock;
    std::size_t uOutLeft = sizeof sBlock;
    // With no input but an output buffer, iconv writes out what its state still holds, which would
    // otherwise be missing from the end of the text.
    iconv(converter_, nullptr, nullptr, &pOut, &uOutLeft);
    sOut.append(sBlock, static_cast<std::size_t>(pOut - sBlock));
    std::string sValid = ValidUtf8(sOut);
    if (sValid != sOut) bWhole = false;
    sOut = std::move(sValid);
    return bWhole;
}

// A bad sequence is replaced byte by byte, not as a whole: E2 82 41 gives U+FFFD twice and then
// "A", because the search starts again at the byte after the failed one.
std::string ValidUtf8(std::string_view text) {
    std::string sOut;
    sOut.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t uLeft = text.size();
    while (uLeft > 0) {
        std::size_t uLength = ValidSequence(p, uLeft);
        if (uLength == 0) {
            sOut.append(kReplacement);
            uLength = 1;
        } else {
            sOut.append(reinterpret_cast<const char*>(p), uLength);
        }
        p += uLength;
        uLeft -= uLength;
    }
    return sOut;
}

TextEncoder::~TextEncoder() {
    if (converter_ != reinterpret_cast<iconv_t>(-1)) iconv_close(converter_);
}

bool TextEncoder::Select(const std::string& sEncoding) {
    // The same code pages as the reading side: one that does not read ASCII
    // as ASCII is refused there, and so here.
    TextDecoder decoder;
    // This decoder serves only as a test and closes its converter on return; encoding needs a
    // descriptor of its own, opened in the other direction.
    if (!decoder.Select(sEncoding)) {
        sRefusal_ = decoder.sRefusal();
        return false;
    }
    iconv_t converter = iconv_open(sEncoding.c_str(), "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        sRefusal_ = "unknown encoding '" + sEncoding + "'";
        return false;
    }
    if (converter_ != reinterpret_cast<iconv_t>(-1)) iconv_close(converter_);
    converter_ = converter;
    sName_ = sEncoding;
    // Set even when the name given is Windows-1252, which then goes through iconv and not the
    // built-in table.
    bSelected_ = true;
    return true;
}

// After a false return sOut holds the characters converted before the bad one. uBadAt has a
// meaning only then: on success it is the offset of the last character, or untouched for empty
// text.
bool TextEncoder::bFromUtf8(std::string_view utf8, std::string& sOut, std::size_t& uBadAt) {
    sOut.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    std::size_t uLeft = utf8.size();
    if (converter_ == reinterpret_cast<iconv_t>(-1)) {
        while (uLeft > 0) {
            std::size_t uLength = ValidSequence(p, uLeft);
            // Stored before anything can fail, so both returns below report the start of the
            // current character.
            uBadAt = utf8.size() - uLeft;
            if (uLength == 0) return false;
            std::uint32_t uCode = p[0];
            if (uLength > 1) {
                // The mask strips the length bits of the lead byte: 0x1F, 0x0F or 0x07 for two,
                // three or four bytes. E2 82 AC thus gives 0x20AC, found at index 0 of the table
                // and written as byte 0x80.
                uCode = p[0] & (0x7F >> uLength);
                for (std::size_t i = 1; i < uLength; ++i) uCode = (uCode << 6) | (p[i] & 0x3F);
            }
            int iByte = -1;
            // U+0080 to U+009F must go through the table: U+0081 is there and gives 0x81, but
            // U+0080 is not and is refused, its byte being taken by U+20AC.
            if (uCode < 0x80 || (uCode >= 0xA0 && uCode <= 0xFF)) {
                iByte = static_cast<int>(uCode);
            } else {
                for (int i = 0; i < 32; ++i) {
                    if (kWindows1252High[i] == uCode) iByte = 0x80 + i;
                }
            }
            if (iByte < 0) return false;
            sOut.push_back(static_cast<char>(iByte));
            p += uLength;
            uLeft -= uLength;
        }
        return true;
    }
    // Character by character, so that the one without a byte is found.
    iconv(converter_, nullptr, nullptr, nullptr, nullptr);
    while (uLeft > 0) {
        std::size_t uLength = ValidSequence(p, uLeft);
        uBadAt = utf8.size() - uLeft;
        if (uLength == 0) return false;
        char* pIn = const_cast<char*>(reinterpret_cast<const char*>(p));
        // Only this one character is offered, so iconv cannot run on into the next and the offset
        // stays exact.
        std::size_t uInLeft = uLength;
        char sBlock[16];
        char* pOut = sBlock;
        std::size_t uOutLeft = sizeof sBlock;
        if (iconv(converter_, &pIn, &uInLeft, &pOut, &uOutLeft) == static_cast<std::size_t>(-1) ||
            pOut - sBlock != 1) {
            // No byte of its own: refused, as a transliteration would change it.
            return false;
        }
        sOut.push_back(sBlock[0]);
        p += uLength;
        uLeft -= uLength;
    }
    return true;
}
