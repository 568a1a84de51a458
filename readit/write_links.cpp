// The table and file link records written again from their model: dBASE,
// Tabrix and Btrieve tables, DDE conversations and ASCII files, current and
// obsolete forms. Every member writes its elements in one order, each
// present or not by the record type.
#include <limits>

#include "readit/record_writer.h"
#include "readit/write_line_ends.h"
#include "vedavad/record_types.h"

namespace {

// The entries of a link's list: pairs with a read and a write field, outside
// names with one field each, or bare field ids.
enum class LinkEntries { kPairs, kNamedFields, kFields };

// The elements of one record type, in the order of the body.
struct LinkLayout {
    bool bLinkName;
    bool bDictionary;
    bool bTableName;     // DbaseName, TableName or FileName
    bool bConversation;  // ServerApp and LinkTopic
    bool bPrimaryTableName;
    bool bMode;
    LinkEntries eEntries;
    bool bIndex;
    bool bIndexField;
};

constexpr LinkLayout kTableLink = {true, false, true, false, false, true, LinkEntries::kPairs,
                                   true, false};
constexpr LinkLayout kBtrieveLink = {true, true, true, false, false, true, LinkEntries::kPairs,
                                     true, false};
constexpr LinkLayout kOldDbaseLink = {
    true, false, true, false, false, true, LinkEntries::kNamedFields, true, true};
constexpr LinkLayout kDdeLink = {true,  false, false, true, false, false, LinkEntries::kNamedFields,
                                 false, false};
constexpr LinkLayout kOldDdeLink = {
    false, false, false, true, false, false, LinkEntries::kNamedFields, false, false};
constexpr LinkLayout kAsciiLink = {true,  false, true, false, false, true, LinkEntries::kFields,
                                   false, false};
constexpr LinkLayout kAsciiLink20 = {true,  false, true, false, true, true, LinkEntries::kFields,
                                     false, false};
constexpr LinkLayout kOldAsciiLink = {false, false, true, false, false, true, LinkEntries::kFields,
                                      false, false};

const LinkLayout* pLinkLayout(U2 u2Type) {
    switch (u2Type) {
        case kDbaseLinkRecord:
        case kTbrxLinkRecord:
            return &kTableLink;
        case kBtrieveLinkRecord:
            return &kBtrieveLink;
        case kOldDbaseLinkRecord:
            return &kOldDbaseLink;
        case kDdeLinkRecord:
            return &kDdeLink;
        case kOldDdeLinkRecord:
            return &kOldDdeLink;
        case kAsciiLinkRecord:
            return &kAsciiLink;
        case kAsciiLink20Record:
            return &kAsciiLink20;
        case kOldAsciiLinkRecord:
            return &kOldAsciiLink;
        default:
            return nullptr;
    }
}

bool bWriteEntries(const ModelLink& link, LinkEntries eEntries, BodyWriter& out) {
    if (link.fields.size() > std::numeric_limits<U2>::max()) return false;
    out.U2(static_cast<U2>(link.fields.size()));
    for (const ModelLinkField& field : link.fields) {
        if (eEntries != LinkEntries::kFields &&
            !bWriteStringElement(out, field.sName, field.nameEnds)) {
            return false;
        }
        out.U2(field.readField.u2Id);
        if (eEntries == LinkEntries::kPairs) out.U2(field.writeField.u2Id);
    }
    return true;
}

}  // namespace

bool bWriteLinkBody(const ModelRecord& record, BodyWriter& out) {
    const LinkLayout* pLayout = pLinkLayout(record.u2Type);
    if (pLayout == nullptr) return false;
    const ModelLink& link = record.link;
    bool bWritten = true;
    auto write = [&](bool bPresent, const std::string& sText, const ModelLineEnds& ends) {
        if (bPresent && bWritten) bWritten = bWriteStringElement(out, sText, ends);
    };
    write(pLayout->bLinkName, link.sLinkName, link.linkNameEnds);
    write(pLayout->bDictionary, link.sDictionary, link.dictionaryEnds);
    write(pLayout->bTableName, link.sTableName, link.tableNameEnds);
    write(pLayout->bConversation, link.sServerApp, link.serverAppEnds);
    write(pLayout->bConversation, link.sLinkTopic, link.linkTopicEnds);
    write(pLayout->bPrimaryTableName, link.sPrimaryTableName, link.primaryTableNameEnds);
    if (!bWritten) return false;
    if (pLayout->bMode) out.U1(link.u1Mode);
    if (!bWriteEntries(link, pLayout->eEntries, out)) return false;
    write(pLayout->bIndex, link.sIndex, link.indexEnds);
    write(pLayout->bIndexField, link.sIndexField, link.indexFieldEnds);
    return bWritten;
}
