// zrn build's reading of the field-data records (help texts, stored,
// expected and column values) and of the table and file link records: the
// members zrn json writes for them, back into their model.
#include <optional>
#include <string>
#include <string_view>

#include "readit/links.h"
#include "readit/values.h"
#include "readit/write_line_ends.h"
#include "vedavad/functions.h"
#include "vedavad/objcode.h"
#include "vedavad/record_types.h"
#include "zrn/document_reader.h"

namespace {

// A text member, and how the file held its line ends where zrn json says
// it beside the text: name_crlf, or name_stored with the string's bytes.
void TakeText(const DocValue& object, const char* szName, std::string& sText, ModelLineEnds& ends) {
    DocValue text = object.Take(szName);
    sText = text.AsText();
    // The companion keys grow from the member's own name: "help_text" may have "help_text_crlf" or
    // "help_text_stored" beside it.
    const std::string sCrLfKey = std::string(szName) + "_crlf";
    const std::string sStoredKey = std::string(szName) + "_stored";
    std::optional<DocValue> crLf = object.TakeOptional(sCrLfKey.c_str());
    std::optional<DocValue> stored = object.TakeOptional(sStoredKey.c_str());
    if (crLf) {
        // A false is refused and not taken as "no", so a text without the mark is written in one
        // way only: by leaving the key out.
        if (!crLf->AsBool()) crLf->Refuse("is true or left out");
        if (stored)
            stored->Refuse("stands beside " + sCrLfKey + ": the line ends are one or the other");
        ends.bCrLf = true;
    }
    if (stored) {
        ends.bStored = true;
        ends.sStored = stored->AsRawBytes();
        // The length is checked before the bytes are compared with the text. A string of exactly
        // kLongestElement bytes still passes.
        if (ends.sStored.size() > kLongestElement) {
            stored->Refuse("is " + std::to_string(ends.sStored.size()) +
                           " bytes long; a string holds at most " +
                           std::to_string(kLongestElement));
        }
        if (ends.sStored.find('\0') != std::string::npos) {
            stored->Refuse("a string of the file holds no NUL");
        }
        // Text and stored bytes say the same thing twice, so neither may win silently: if just one
        // of them was edited, the two disagree and the document is refused.
        if (!bStoredHoldsText(ends.sStored, sText)) {
            stored->Refuse("is not the bytes of " + std::string(szName) +
                           " with carriage returns: edit both, or leave this out");
        }
    }
}

// A data value: the DataType code and its payload, with the ValueSource
// byte of a stored value and the index of a column's value before them.
void TakeValue(const DocValue& object, bool bStored, bool bIndexed, ModelValue& value) {
    // The two flags pick the shape of the object. The single value of a kFieldValueRecord has a
    // source and no index, a column's value has both, and an expected value has neither.
    if (bIndexed) value.u2Index = object.Take("index").AsU2();
    if (bStored) {
        value.bHasSource = true;
        value.u1ValueSource = object.Take("value_source").AsU1();
        object.Shown("source", szValueSourceName(value.eSource()));
        object.Followed("clearable");
    }
    DocValue type = object.Take("data_type");
    // The cast takes any byte, known or not. The null test on the name below is what turns unknown
    // codes away, so the switch further down needs no default.
    value.eDataType = static_cast<DataType>(type.AsU1());
    const char* szTypeName = szDataTypeName(value.eDataType);
    if (szTypeName == nullptr) {
        type.Refuse(std::to_string(static_cast<U1>(value.eDataType)) +
                    " is no data type (26 Number, 27 Text, 28 Logical, 29 Error, 37 Otherwise, "
                    "39 Event)");
    }
    object.Shown("data_type_name", szTypeName);
    switch (value.eDataType) {
        case DataType::kNumber:
            TakeText(object, "number", value.sText, value.textEnds);
            break;
        case DataType::kText:
            TakeText(object, "text", value.sText, value.textEnds);
            break;
        case DataType::kLogical:
            // The whole byte is kept and not narrowed to 0 or 1; "logical" follows from it and is
            // not read.
            value.u1Value = object.Take("logical_value").AsU1();
            object.Followed("logical");
            break;
        case DataType::kError: {
            // The range goes with the read, so a code outside 1 to 8 never reaches the cast or the
            // text lookup.
            value.u1Value = static_cast<U1>(object.Take("error_value").AsInteger(1, 8));
            value.szErrorText = szErrorValueText(value.u1Value);
            object.Shown("error_text", value.szErrorText);
            break;
        }
        case DataType::kEvent:
            value.u2Event = object.Take("event_value").AsU2();
            value.szEventName = szEventIdToString(value.u2Event);
            object.Shown("event_name", value.szEventName);
            break;
        case DataType::kOtherwise:  // no payload
            break;
    }
    // The object is closed only after its members were taken, shown or followed, so a member added
    // to any of the cases has to be handled above this call.
    object.Close();
}

}  // namespace

namespace {

// Reads one entry of a "values" list into a new element at the end of the vector, which keeps the
// document's order. One test serves for both flags of TakeValue, because a column's value has the
// source and the index together and an expected value has neither.
void ReadListedValue(const DocValue& value, ModelRecord& model) {
    const bool bColumn = model.u2Type == kColumnValueRecord;
    TakeValue(value, bColumn, bColumn, model.fieldData.values.emplace_back());
}

}  // namespace

// Pairs a list with the reader of its entries. A kFieldValueRecord gets none, since its one value
// is a plain object that ReadFieldDataRecord reads itself. The name must stay the one that
// ReadFieldDataRecord passes to TakeList.
ItemReader FieldDataListReader(U2 u2Type, std::string_view name) {
    const bool bListed = u2Type == kFieldExpectRecord || u2Type == kColumnValueRecord;
    return bListed && name == "values" ? ReadListedValue : nullptr;
}

// Needs model.u2Type set beforehand, as it decides which members are expected after the field id
// that these records share.
void ReadFieldDataRecord(const DocValue& record, ModelRecord& model) {
    ModelFieldData& data = model.fieldData;
    data.field = TakeFieldId(record, "field_id", "field_name");
    switch (model.u2Type) {
        case kFieldHelpRecord:
            TakeText(record, "help_text", data.sHelpText, data.helpEnds);
            return;
        case kFieldValueRecord:
            // The single value goes into the same vector as listed ones, as one added element.
            TakeValue(record.Take("value"), true, false, data.values.emplace_back());
            return;
        default: {
            const bool bColumn = model.u2Type == kColumnValueRecord;
            // The count is not read, because it follows from the length of the list. Only its key
            // differs between the two record types.
            record.Followed(bColumn ? "data_count" : "number_of_values");
            // The limit is the largest 16-bit count: 65535 values pass and 65536 are refused.
            if (record.TakeList("values", model) > 0xFFFF) {
                record.RefuseBelow("/values", "a record holds at most 65535 values");
            }
            return;
        }
    }
}

namespace {

// A field id of a link: 0 for none, and an id beyond the field names is
// kept as the file holds it, with no name beside it.
ModelId TakeLinkFieldId(const DocValue& object, const char* szIdMember, const char* szNameMember) {
    // The id is only peeked at, so that TakeFieldId can still take it. With 10 field names, ids 0
    // to 10 go that way and 11 goes on below; an id that is absent or not an unsigned number also
    // goes to TakeFieldId.
    const std::optional<std::uint64_t> given = object.PeekUnsigned(szIdMember);
    if (!given || *given <= object.context().fieldNames.size()) {
        return TakeFieldId(object, szIdMember, szNameMember, true);
    }
    ModelId id{object.Take(szIdMember).AsU2()};
    const std::string sTruncated = std::string(szNameMember) + "_truncated";
    object.Followed(sTruncated.c_str());
    if (std::optional<DocValue> name = object.TakeOptional(szNameMember)) {
        // The id alone decides here, so a name beside it earns a warning and no refusal. A null or
        // empty name agrees with an id that has none and passes silently.
        if (!name->bIsNull() && !name->AsJsonString().empty()) {
            name->Warn("\"" + std::string(name->AsJsonString()) + "\" is shown, not read: field " +
                       std::to_string(id.u2Id) + " has no name");
        }
    }
    return id;
}

}  // namespace

namespace {

// The shape of a link's entries, by its type: pairs of an outside field and
// a field (of reading and writing ones in the table links), remote items,
// or listed fields.
struct LinkEntries {
    // Implies bPairs, but not the reverse: the old dBASE link has pairs with a single field each.
    // When bPairs and bImports are both false, the entries are plain listed fields.
    bool bTablePairs;
    bool bPairs;
    bool bImports;
    // Has a meaning only where bPairs is set; LinkEntriesOf fills it for the other types too, and
    // it is not used there.
    const char* szPairName;
};

// The list reader, the entry reader and the record reader all ask this function, which keeps the
// list's key and the keys inside its entries in step. A new link type has to be placed here first.
LinkEntries LinkEntriesOf(U2 u2Type) {
    LinkEntries entries{};
    entries.bTablePairs =
        u2Type == kDbaseLinkRecord || u2Type == kTbrxLinkRecord || u2Type == kBtrieveLinkRecord;
    entries.bPairs = entries.bTablePairs || u2Type == kOldDbaseLinkRecord;
    entries.bImports = u2Type == kDdeLinkRecord || u2Type == kOldDdeLinkRecord;
    entries.szPairName = u2Type == kDbaseLinkRecord || u2Type == kOldDbaseLinkRecord
                             ? "dbase_field_name"
                             : "table_field_name";
    return entries;
}

// Reads one entry in the shape of its link type. A kDbaseLinkRecord entry has dbase_field_name
// with a read and a write field, a kOldDbaseLinkRecord entry has dbase_field_name with one
// field_id, a DDE entry has remote_item with field_id, and the others have field_id alone.
void ReadLinkEntry(const DocValue& entry, ModelRecord& model) {
    const LinkEntries shape = LinkEntriesOf(model.u2Type);
    ModelLinkField& field = model.link.fields.emplace_back();
    if (shape.bPairs) TakeText(entry, shape.szPairName, field.sName, field.nameEnds);
    if (shape.bImports) TakeText(entry, "remote_item", field.sName, field.nameEnds);
    if (shape.bTablePairs) {
        field.readField = TakeLinkFieldId(entry, "read_field_id", "read_field_name");
        field.writeField = TakeLinkFieldId(entry, "write_field_id", "write_field_name");
    } else {
        // A lone field is held as the read field, and writeField stays as it was created.
        field.readField = TakeLinkFieldId(entry, "field_id", "field_name");
    }
    entry.Close();
}

}  // namespace

// Answers for one list name per link type, chosen by the same shape that ReadLinkRecord uses for
// TakeList; any other name gives null.
ItemReader LinkListReader(U2 u2Type, std::string_view name) {
    const LinkEntries shape = LinkEntriesOf(u2Type);
    return name == (shape.bPairs     ? "pairs"
                    : shape.bImports ? "imports"
                                     : "fields")
               ? ReadLinkEntry
               : nullptr;
}

void ReadLinkRecord(const DocValue& record, ModelRecord& model) {
    ModelLink& link = model.link;
    const U2 u2Type = model.u2Type;
    const LinkEntries shape = LinkEntriesOf(u2Type);
    const bool bPairs = shape.bPairs;
    const bool bImports = shape.bImports;
    if (u2Type != kOldDdeLinkRecord && u2Type != kOldAsciiLinkRecord) {
        TakeText(record, "link_name", link.sLinkName, link.linkNameEnds);
    }
    // This key stays for the ASCII links and the old dBASE link. The other links with a mode
    // replace it in the switch, and the DDE links do not use it.
    const char* szModeKey = "access_type";
    switch (u2Type) {
        case kDbaseLinkRecord:
        case kOldDbaseLinkRecord:
            TakeText(record, "dbase_name", link.sTableName, link.tableNameEnds);
            szModeKey = u2Type == kDbaseLinkRecord ? "inexact" : "access_type";
            break;
        case kBtrieveLinkRecord:
            TakeText(record, "dictionary", link.sDictionary, link.dictionaryEnds);
            // A Btrieve link has a dictionary and then the same members as a kTbrxLinkRecord, the
            // "closest" key included.
            [[fallthrough]];
        case kTbrxLinkRecord:
            TakeText(record, "table_name", link.sTableName, link.tableNameEnds);
            szModeKey = "closest";
            break;
        case kDdeLinkRecord:
        case kOldDdeLinkRecord:
            TakeText(record, "server_app", link.sServerApp, link.serverAppEnds);
            TakeText(record, "link_topic", link.sLinkTopic, link.linkTopicEnds);
            break;
        default:  // the ASCII links
            // The file name is kept in sTableName, the member that holds the table's name for the
            // other links.
            TakeText(record, "file_name", link.sTableName, link.tableNameEnds);
            if (u2Type == kAsciiLink20Record) {
                TakeText(record, "primary_table_name", link.sPrimaryTableName,
                         link.primaryTableNameEnds);
            }
            break;
    }
    if (!bImports) {
        DocValue mode = record.Take(szModeKey);
        link.u1Mode = mode.AsU1();
        link.szModeName = szLinkModeName(u2Type, link.u1Mode);
        // Which codes are valid depends on the link type as well as the number, so the lookup gets
        // both and a null name is the refusal.
        if (link.szModeName == nullptr) {
            mode.Refuse(std::to_string(link.u1Mode) + " is no " + szModeKey + " code of the link");
        }
        // The name's key follows the mode's key, so "inexact" has "inexact_name" beside it.
        const std::string sNameKey = std::string(szModeKey) + "_name";
        record.Shown(sNameKey.c_str(), link.szModeName);
    }
    if (record.TakeList(bPairs ? "pairs" : bImports ? "imports" : "fields", model) > 0xFFFF) {
        record.RefuseBelow(bPairs     ? "/pairs"
                           : bImports ? "/imports"
                                      : "/fields",
                           "a link holds at most 65535 entries");
    }
    if (bPairs) {
        TakeText(record, u2Type == kBtrieveLinkRecord ? "sv_index" : "index", link.sIndex,
                 link.indexEnds);
    }
    if (u2Type == kOldDbaseLinkRecord) {
        TakeText(record, "index_field", link.sIndexField, link.indexFieldEnds);
    }
}
