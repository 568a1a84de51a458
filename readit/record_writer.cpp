// The dispatch of the record writers by type, and the string elements they
// share.
#include "readit/record_writer.h"

#include <algorithm>
#include <array>

#include "vedavad/record_types.h"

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

namespace {

using FamilyWriter = bool (*)(const ModelRecord&, BodyWriter&);

constexpr auto kWriters = [] {
    std::array<FamilyWriter, kLastRecordType + 1> writers{};
    writers[kIgnoreRemoteRecord] = bWriteCodeBody;
    writers[kPasswordRecord] = bWriteCodeBody;
    for (U2 u2Type : {kFormNamesRecord, kFieldNamesRecord, kFontNamesRecord}) {
        writers[u2Type] = bWriteNamesBody;
    }
    for (U2 u2Type = kFormSizeRecord; u2Type <= kFormPatternRecord; ++u2Type) {
        writers[u2Type] = bWriteItemBody;
    }
    writers[kFormOvalRecord] = bWriteItemBody;
    writers[kFormLineRecord] = bWriteItemBody;
    writers[kFormTableRecord] = bWriteItemBody;
    writers[kColorPaletteRecord] = bWritePaletteBody;
    for (U2 u2Type : {kFieldTreeRecord, kFieldEventTreeRecord, kStackTreeRecord, kFormTreeRecord,
                      kItemTreeRecord}) {
        writers[u2Type] = bWriteTreeBody;
    }
    writers[kLinkInformationRecord] = bWriteLinkInformationBody;
    for (U2 u2Type :
         {kFieldHelpRecord, kFieldValueRecord, kFieldExpectRecord, kColumnValueRecord}) {
        writers[u2Type] = bWriteFieldDataBody;
    }
    for (U2 u2Type = 0; u2Type <= kLastRecordType; ++u2Type) {
        if (bIsTableLinkRecord(u2Type)) writers[u2Type] = bWriteLinkBody;
    }
    return writers;
}();

}  // namespace

bool bWriteRecordBody(const ModelRecord& record, std::string& body, bool bCrLf) {
    if (record.u2Type >= kWriters.size() || kWriters[record.u2Type] == nullptr) return false;
    std::size_t uStart = body.size();
    BodyWriter out(body, bCrLf);
    if (kWriters[record.u2Type](record, out)) return true;
    body.resize(uStart);
    return false;
}
