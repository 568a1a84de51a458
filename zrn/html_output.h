// The one way text reaches a page or a drawing: the program's own markup is
// written as it is, and every string that comes from an application file
// goes through Text, which turns it into UTF-8 and escapes it for text and
// attribute contexts of HTML and of SVG alike. The output goes through a
// block of fixed size to a descriptor, or into a string for the tests.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "zrn/encoding.h"

// Appends sUtf8 to sOut escaped for HTML and XML, in text and in quoted
// attributes: & < > " ' become references, a line feed in an attribute
// stays a line feed in text and becomes &#10; in an attribute, and every
// character that a page or an SVG file may not hold (C0 and C1 controls
// other than tab and line feed, U+FFFE and U+FFFF, bytes that are not
// UTF-8) becomes U+FFFD.
void AppendEscaped(std::string_view sUtf8, std::string& sOut, bool bAttribute = false);

class PageOutput {
  public:
    PageOutput(int fd, TextDecoder& decoder) : fd_(fd), decoder_(decoder) {}
    PageOutput(std::string* pCapture, TextDecoder& decoder)
        : pCapture_(pCapture), decoder_(decoder) {}
    PageOutput(const PageOutput&) = delete;
    PageOutput& operator=(const PageOutput&) = delete;
    ~PageOutput() { Flush(); }

    // The program's own markup, never text from the file.
    PageOutput& Markup(std::string_view sMarkup) {
        Put(sMarkup);
        return *this;
    }
    // A string from the application file, in its code page, as text.
    PageOutput& Text(std::string_view sFromFile) {
        FromFile(sFromFile, false);
        return *this;
    }
    // The same inside a quoted attribute value.
    PageOutput& Attribute(std::string_view sFromFile) {
        FromFile(sFromFile, true);
        return *this;
    }
    // A name from the file written where it refers to something shown
    // whole elsewhere (a field's name beside a link, in a tree, on a form):
    // its first uMost bytes and an ellipsis when it is longer, so that the
    // page grows with the file and not with the references.
    PageOutput& ShortText(std::string_view sFromFile, std::size_t uMost = kShownName) {
        if (sFromFile.size() <= uMost) return Text(sFromFile);
        return Text(sFromFile.substr(0, uMost)).Markup(kEllipsis);
    }
    PageOutput& ShortAttribute(std::string_view sFromFile, std::size_t uMost = kShownName) {
        if (sFromFile.size() <= uMost) return Attribute(sFromFile);
        return Attribute(sFromFile.substr(0, uMost)).Markup(kEllipsis);
    }
    static constexpr std::size_t kShownName = 64;
    static constexpr const char* kEllipsis = "\xE2\x80\xA6";  // …

    // Text that is UTF-8 already (the program's words, file names, messages).
    PageOutput& Utf8(std::string_view sUtf8);
    PageOutput& Number(long long llValue);

    void Flush();
    // False once a write to the descriptor failed.
    bool bGood() const { return !bFailed_; }
    // The error number of the write that failed.
    int iError() const { return iError_; }

  private:
    // The block is written to the descriptor whenever it is full: large
    // writes, and the page never held whole in memory.
    static constexpr std::size_t kBlockSize = std::size_t{1} << 20;

    void Put(std::string_view sBytes) {
        if (sBytes.size() <= kBlockSize - uUsed_) {
            if (!sBytes.empty()) std::memcpy(pBlock_.get() + uUsed_, sBytes.data(), sBytes.size());
            uUsed_ += sBytes.size();
            return;
        }
        PutLarge(sBytes);
    }
    void PutLarge(std::string_view sBytes);
    void FromFile(std::string_view sFromFile, bool bAttribute);
    void FromFileText(std::string_view sFromFile, bool bAttribute);

    int fd_ = -1;
    std::string* pCapture_ = nullptr;
    TextDecoder& decoder_;
    std::unique_ptr<char[]> pBlock_{new char[kBlockSize]};
    std::size_t uUsed_ = 0;
    std::string sConverted_;
    std::string sEscaped_;
    bool bFailed_ = false;
    int iError_ = 0;
};
