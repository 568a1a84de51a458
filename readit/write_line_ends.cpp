// A string element written again with its line ends: as the record's line
// ends have it, with a carriage return before each line feed, or as its
// stored bytes.
#include "readit/write_line_ends.h"

#include <cstddef>
#include <string_view>

bool bStoredHoldsText(std::string_view stored, std::string_view text) {
    std::size_t uAt = 0;
    for (char c : stored) {
        if (c == '\r') continue;
        if (uAt == text.size() || text[uAt] != c) return false;
        ++uAt;
    }
    return uAt == text.size();
}

bool bWriteStringElement(BodyWriter& out, const std::string& sText, const ModelLineEnds& ends) {
    if (ends.bStored) {
        if (ends.sStored.size() > kLongestElement || !bStoredHoldsText(ends.sStored, sText)) {
            return false;
        }
        out.U2(static_cast<U2>(ends.sStored.size()));
        out.Bytes(ends.sStored);
        return true;
    }
    if (ends.bCrLf) {
        // DOS line ends whatever the record's are.
        std::string body;
        BodyWriter crLf(body, true);
        if (!crLf.bStringWithLength(sText)) return false;
        out.Bytes(body);
        return true;
    }
    return out.bStringWithLength(sText);
}
