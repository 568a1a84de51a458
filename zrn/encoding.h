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
    // The name of the code page, as selected ("Windows-1252" by default).
    const std::string& sName() const { return sName_; }

    // The text as UTF-8 in sOut. A byte that the code page has no character
    // for becomes U+FFFD, so the result is always valid UTF-8.
    void ToUtf8(std::string_view text, std::string& sOut) { bToUtf8(text, sOut); }
    // The same; false when a byte became U+FFFD, so that the text does not
    // give the bytes back.
    bool bToUtf8(std::string_view text, std::string& sOut);

    // Whether ASCII text comes out as it is: true for Windows-1252; a code
    // page of iconv may map even those bytes otherwise.
    bool bKeepsAscii() const { return converter_ == reinterpret_cast<iconv_t>(-1); }

  private:
    iconv_t converter_ = reinterpret_cast<iconv_t>(-1);
    std::string sName_ = "Windows-1252";
    std::string sRefusal_;
};

// UTF-8 back to the 8-bit text of an application file, for zrn build: the
// inverse of TextDecoder for the same code page.
class TextEncoder {
  public:
    TextEncoder() = default;
    TextEncoder(const TextEncoder&) = delete;
    TextEncoder& operator=(const TextEncoder&) = delete;
    ~TextEncoder();

    // As TextDecoder::Select.
    bool Select(const std::string& sEncoding);
    // Whether a code page was selected, rather than taken by default.
    bool bSelected() const { return bSelected_; }
    const std::string& sRefusal() const { return sRefusal_; }
    // The name of the code page, for messages.
    const std::string& sName() const { return sName_; }
    // Whether the code page is the built-in Windows-1252, none of iconv's.
    bool bBuiltIn() const { return converter_ == reinterpret_cast<iconv_t>(-1); }

    // The bytes of utf8 in the code page into sOut; false when utf8 is not
    // valid UTF-8 or holds a character the code page has no byte for, with
    // uBadAt its offset in utf8.
    bool bFromUtf8(std::string_view utf8, std::string& sOut, std::size_t& uBadAt);

  private:
    iconv_t converter_ = reinterpret_cast<iconv_t>(-1);
    std::string sName_ = "Windows-1252";
    std::string sRefusal_;
    bool bSelected_ = false;
};

// Text that should be UTF-8 already (file names, messages): valid
// sequences are kept, every other byte becomes U+FFFD.
std::string ValidUtf8(std::string_view text);
