// Escaping and the buffered page output.
#include "zrn/html_output.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";

}  // namespace

namespace {

// Whether the byte needs more than copying: markup characters, controls,
// and the lead bytes of C1 controls (C2) and of U+FFFE/U+FFFF (EF).
constexpr bool bNeedsEscape(unsigned char c) {
    return c < 0x20 || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'' || c == 0x7F ||
           c == 0xC2 || c == 0xEF;
}

// sUtf8 must be valid UTF-8.
void AppendEscapedValid(std::string_view sUtf8, std::string& sOut, bool bAttribute) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(sUtf8.data());
    std::size_t uSize = sUtf8.size();
    std::size_t uRun = 0;  // start of the bytes copied as they are
    for (std::size_t i = 0; i < uSize; ++i) {
        unsigned char c = p[i];
        if (!bNeedsEscape(c)) continue;
        sOut.append(sUtf8.data() + uRun, i - uRun);
        uRun = i + 1;
        switch (c) {
            case '&':
                sOut += "&amp;";
                continue;
            case '<':
                sOut += "&lt;";
                continue;
            case '>':
                sOut += "&gt;";
                continue;
            case '"':
                sOut += "&quot;";
                continue;
            case '\'':
                sOut += "&#39;";
                continue;
            case '\t':
                sOut += bAttribute ? "&#9;" : "\t";
                continue;
            case '\n':
                sOut += bAttribute ? "&#10;" : "\n";
                continue;
            default:
                break;
        }
        if (c == 0xC2) {
            if (i + 1 < uSize && p[i + 1] >= 0x80 && p[i + 1] <= 0x9F) {
                sOut += kReplacement;  // a C1 control
                uRun = i + 2;
                ++i;
            } else {
                uRun = i;  // an ordinary character, copied with the run
            }
        } else if (c == 0xEF) {
            if (i + 2 < uSize && p[i + 1] == 0xBF && (p[i + 2] == 0xBE || p[i + 2] == 0xBF)) {
                sOut += kReplacement;
                uRun = i + 3;
                i += 2;
            } else {
                uRun = i;
            }
        } else {
            sOut += kReplacement;  // C0 controls and DEL
        }
    }
    sOut.append(sUtf8.data() + uRun, uSize - uRun);
}

}  // namespace

void AppendEscaped(std::string_view sUtf8, std::string& sOut, bool bAttribute) {
    // Valid sequences only: text that claims to be UTF-8 may not be.
    AppendEscapedValid(ValidUtf8(sUtf8), sOut, bAttribute);
}

namespace {

// The bytes that are copied as they are: printable ASCII other than the
// markup characters, and in text (not in attributes) tab and line feed.
struct PlainBytes {
    bool bText[256] = {};
    bool bAttribute[256] = {};
    constexpr PlainBytes() {
        for (int c = 0x20; c < 0x7F; ++c) {
            bool bPlain = c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
            bText[c] = bPlain;
            bAttribute[c] = bPlain;
        }
        bText[static_cast<unsigned char>('\t')] = true;
        bText[static_cast<unsigned char>('\n')] = true;
    }
};

constexpr PlainBytes kPlainBytes;

}  // namespace

void PageOutput::FromFile(std::string_view sFromFile, bool bAttribute) {
    // Text from the file that holds more than ASCII may hold right-to-left
    // letters or the controls of direction (U+202A to U+202E, U+2066 to
    // U+2069): it is isolated, between FIRST STRONG ISOLATE and POP
    // DIRECTIONAL ISOLATE, so that it never turns the page's own words
    // around it, and whatever it opens ends with it. This works in the
    // page's text and in the drawings' alike.
    const bool bIsolated = !bAttribute && std::any_of(sFromFile.begin(), sFromFile.end(),
                                                      [](char c) { return (c & 0x80) != 0; });
    if (bIsolated) Put("\xE2\x81\xA8");
    FromFileText(sFromFile, bAttribute);
    if (bIsolated) Put("\xE2\x81\xA9");
}

void PageOutput::FromFileText(std::string_view sFromFile, bool bAttribute) {
    if (!decoder_.bKeepsAscii()) {
        decoder_.ToUtf8(sFromFile, sConverted_);
        sEscaped_.clear();
        AppendEscapedValid(sConverted_, sEscaped_, bAttribute);
        Put(sEscaped_);
        return;
    }
    // Windows-1252 gives every byte its character on its own: the plain
    // runs go out as they are, and each other byte is decoded and escaped
    // by itself.
    const bool* pPlain = bAttribute ? kPlainBytes.bAttribute : kPlainBytes.bText;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(sFromFile.data());
    std::size_t uSize = sFromFile.size();
    std::size_t uRun = 0;
    for (std::size_t i = 0; i < uSize; ++i) {
        if (pPlain[p[i]]) continue;
        Put(sFromFile.substr(uRun, i - uRun));
        uRun = i + 1;
        sEscaped_.clear();
        if (p[i] < 0x80) {
            AppendEscapedValid(sFromFile.substr(i, 1), sEscaped_, bAttribute);
        } else {
            decoder_.ToUtf8(sFromFile.substr(i, 1), sConverted_);
            AppendEscapedValid(sConverted_, sEscaped_, bAttribute);
        }
        Put(sEscaped_);
    }
    Put(sFromFile.substr(uRun));
}

PageOutput& PageOutput::Utf8(std::string_view sUtf8) {
    bool bPlain = true;
    for (unsigned char c : sUtf8) {
        if (!kPlainBytes.bText[c]) {
            bPlain = false;
            break;
        }
    }
    if (bPlain) {
        Put(sUtf8);
        return *this;
    }
    sEscaped_.clear();
    AppendEscaped(sUtf8, sEscaped_);
    Put(sEscaped_);
    return *this;
}

PageOutput& PageOutput::Number(long long llValue) {
    char sDigits[24];
    auto result = std::to_chars(sDigits, sDigits + sizeof sDigits, llValue);
    Put(std::string_view(sDigits, static_cast<std::size_t>(result.ptr - sDigits)));
    return *this;
}

void PageOutput::PutLarge(std::string_view sBytes) {
    while (!sBytes.empty()) {
        std::size_t uPart = std::min(sBytes.size(), kBlockSize - uUsed_);
        std::memcpy(pBlock_.get() + uUsed_, sBytes.data(), uPart);
        uUsed_ += uPart;
        sBytes.remove_prefix(uPart);
        if (uUsed_ == kBlockSize) Flush();
    }
}

void PageOutput::Flush() {
    if (pCapture_ != nullptr) {
        pCapture_->append(pBlock_.get(), uUsed_);
        uUsed_ = 0;
        return;
    }
    std::size_t uDone = 0;
    while (uDone < uUsed_ && !bFailed_) {
        ssize_t iWritten = ::write(fd_, pBlock_.get() + uDone, uUsed_ - uDone);
        if (iWritten < 0 && errno == EINTR) continue;
        if (iWritten <= 0) {
            bFailed_ = true;
            iError_ = iWritten < 0 ? errno : ENOSPC;
            break;
        }
        uDone += static_cast<std::size_t>(iWritten);
    }
    uUsed_ = 0;
}
