// A string element written again with its line ends: as the record's line
// ends have it, with a carriage return before each line feed, or as its
// stored bytes.
#include "readit/write_line_ends.h"

#include <cstddef>
#include <string_view>

namespace {

// The longest string element the element reads accept.
constexpr std::size_t kLongestString = 32767;

// Whether stored, its carriage returns removed, is text.
bool bStoredHolds(std::string_view stored, std::string_view text) {
    std::size_t uAt = 0;
    for (char c : stored) {
        if (c == '\r') continue;
        if (uAt == text.size() || text[uAt] != c) return false;
        ++uAt;
    }
    return uAt == text.size();
}

}  // namespace

bool bWriteStringElement(BodyWriter& out, const std::string& sText, const ModelLineEnds& ends) {
    if (ends.bStored) {
        if (ends.sStored.size() > kLongestString || !bStoredHolds(ends.sStored, sText)) {
            return false;
        }
        out.U2(static_cast<U2>(ends.sStored.size()));
        out.Bytes(ends.sStored);
        return true;
    }
    if (ends.bCrLf) {
        std::string body;
        BodyWriter crLf(body, true);
        crLf.StringWithLength(sText);
        if (body.size() - 2 > kLongestString) return false;
        out.Bytes(body);
        return true;
    }
    if (out.StringLength(sText) > kLongestString) return false;
    out.StringWithLength(sText);
    return true;
}
