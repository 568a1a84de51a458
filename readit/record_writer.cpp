// The dispatch of the record writers by type, and the string elements they
// share.
#include "readit/record_writer.h"

#include <algorithm>
#include <array>

#include "readit/record_table.h"

void BodyWriter::String(std::string_view text) {
    if (!bCrLf_) {
        body_.append(text);
        return;
    }
    for (char c : text) {
        if (c == '\n') body_.push_back('\r');
        body_.push_back(c);
    }
}

std::size_t BodyWriter::StringLength(std::string_view text) const {
    std::size_t uLength = text.size();
    if (bCrLf_) uLength += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    return uLength;
}

void BodyWriter::StringWithLength(std::string_view text) {
    U2(static_cast<::U2>(StringLength(text)));
    String(text);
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
