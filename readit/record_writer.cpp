// The dispatch of the record writers by type, and the string elements they
// share.
#include "readit/record_writer.h"

#include <algorithm>
#include <array>

#include "readit/record_table.h"

// Appends a record's body to a string through the writer its type has in the record table, and
// cuts the string back to its old size when that writer fails, so a caller gets a whole body or
// none. String elements pass through BodyWriter, which measures a text with its added carriage
// returns before it writes anything.
void AppendWithCrLf(std::string_view text, std::string& out) {
    for (char c : text) {
        if (c == '\n') out.push_back('\r');
        out.push_back(c);
    }
}

void BodyWriter::String(std::string_view text) {
    if (bCrLf_) {
        AppendWithCrLf(text, body_);
    } else {
        body_.append(text);
    }
}

std::size_t BodyWriter::StringLength(std::string_view text) const {
    std::size_t uLength = text.size();
    // The count must match what String appends: "a\nb" is 3 bytes, or 4 with DOS line ends.
    if (bCrLf_) uLength += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    return uLength;
}

bool BodyWriter::bStringWithLength(std::string_view text) {
    const std::size_t uLength = StringLength(text);
    if (uLength > kLongestElement) return false;
    U2(static_cast<::U2>(uLength));
    String(text);
    return true;
}

bool bWriteRecordBody(const ModelRecord& record, std::string& body, bool bCrLf) {
    const RecordWriterFn writer = RecordFormatOf(record.u2Type).writer;
    if (writer == nullptr) return false;
    std::size_t uStart = body.size();
    BodyWriter out(body, bCrLf);
    if (writer(record, out)) return true;
    body.resize(uStart);
    return false;
}
