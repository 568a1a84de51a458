// Escaping and the buffered page output.
#include "zrn/html_output.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace {

constexpr std::size_t kBlockSize = 1 << 16;
constexpr const char* kReplacement = "\xEF\xBF\xBD";

}  // namespace

void AppendEscaped(std::string_view sUtf8, std::string& sOut, bool bAttribute) {
    // Valid sequences only: the decoder's output always is, but text that
    // claims to be UTF-8 may not be.
    std::string sValid = ValidUtf8(sUtf8);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(sValid.data());
    std::size_t uSize = sValid.size();
    for (std::size_t i = 0; i < uSize; ++i) {
        unsigned char c = p[i];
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
        if (c < 0x20 || c == 0x7F) {
            sOut += kReplacement;
        } else if (c == 0xC2 && i + 1 < uSize && p[i + 1] >= 0x80 && p[i + 1] <= 0x9F) {
            sOut += kReplacement;  // a C1 control
            ++i;
        } else if (c == 0xEF && i + 2 < uSize && p[i + 1] == 0xBF &&
                   (p[i + 2] == 0xBE || p[i + 2] == 0xBF)) {
            sOut += kReplacement;
            i += 2;
        } else {
            sOut.push_back(static_cast<char>(c));
        }
    }
}

PageOutput& PageOutput::Text(std::string_view sFromFile) {
    sConverted_.clear();
    decoder_.ToUtf8(sFromFile, sConverted_);
    sEscaped_.clear();
    AppendEscaped(sConverted_, sEscaped_);
    Put(sEscaped_);
    return *this;
}

PageOutput& PageOutput::Attribute(std::string_view sFromFile) {
    sConverted_.clear();
    decoder_.ToUtf8(sFromFile, sConverted_);
    sEscaped_.clear();
    AppendEscaped(sConverted_, sEscaped_, true);
    Put(sEscaped_);
    return *this;
}

PageOutput& PageOutput::Utf8(std::string_view sUtf8) {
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

void PageOutput::Put(std::string_view sBytes) {
    sBlock_.append(sBytes);
    if (sBlock_.size() >= kBlockSize) Flush();
}

void PageOutput::Flush() {
    if (pCapture_ != nullptr) {
        pCapture_->append(sBlock_);
        sBlock_.clear();
        return;
    }
    std::size_t uDone = 0;
    while (uDone < sBlock_.size() && !bFailed_) {
        ssize_t iWritten = ::write(fd_, sBlock_.data() + uDone, sBlock_.size() - uDone);
        if (iWritten < 0 && errno == EINTR) continue;
        if (iWritten <= 0) {
            bFailed_ = true;
            break;
        }
        uDone += static_cast<std::size_t>(iWritten);
    }
    sBlock_.clear();
}
