// The 8-bit text of application files as UTF-8: Windows-1252 by default
// (the WHATWG mapping, in which every byte has a character), or any code
// page that iconv knows (cp437, cp850 for files written under DOS).
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

class TextDecoder {
  public:
    TextDecoder() = default;
    TextDecoder(const TextDecoder&) = delete;
    TextDecoder& operator=(const TextDecoder&) = delete;
    ~TextDecoder();

    // Selects the code page; false when iconv does not know it, or when it
    // does not read the ASCII bytes as ASCII (UTF-16, EBCDIC): sRefusal()
    // then says which.
    bool Select(const std::string& sEncoding);
    const std::string& sRefusal() const { return sRefusal_; }

    // The text as UTF-8 in sOut. A byte that the code page has no character
    // for becomes U+FFFD, so the result is always valid UTF-8.
    void ToUtf8(std::string_view text, std::string& sOut);

    // Whether ASCII text comes out as it is: true for Windows-1252; a code
    // page of iconv may map even those bytes otherwise.
    bool bKeepsAscii() const { return converter_ == reinterpret_cast<iconv_t>(-1); }

  private:
    iconv_t converter_ = reinterpret_cast<iconv_t>(-1);
    std::string sRefusal_;
};

// Text that should be UTF-8 already (file names, messages): valid
// sequences are kept, every other byte becomes U+FFFD.
std::string ValidUtf8(std::string_view text);
