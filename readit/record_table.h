// The record format, once, in both directions: for every record type its
// kind (after its reader's name), the title the report gives it, the family
// of model members it fills, its reader and the writer of its body. The
// scan dispatches by it, the model names and clears records by it, and
// every writer of zrn (json, html, svg, build) takes the kinds, titles and
// families from it.
#pragma once

#include <array>
#include <cstddef>

#include "readit/readers.h"
#include "readit/record_writer.h"
#include "vedavad/record_types.h"

// The member of ModelRecord that a record type fills. kNone for the types
// that fill nothing: those outside the table, the header and end records,
// and the DBASELINK20 records, whose bodies no reader decodes.
enum class RecordFamily {
    kNone,
    kNames,
    kCode,
    kItem,
    kTree,
    kFieldData,
    kLink,
    kLinkInformation,
    kPalette
};

using RecordReaderFn = void (*)(FilePos lBeginningOfRecord, U4 u4RecordLength);
using RecordWriterFn = bool (*)(const ModelRecord& record, BodyWriter& out);

struct RecordFormat {
    RecordType eType;
    const char* szKind = "";   // "" for a type outside the table
    const char* szTitle = "";  // "" for the header and end records
    RecordFamily eFamily = RecordFamily::kNone;
    RecordReaderFn reader = nullptr;  // null: not dispatched by the scan
    RecordWriterFn writer = nullptr;  // null: the body is kept as the file holds it
};

// By record type, from 0 to kLastRecordType.
inline constexpr RecordFormat kRecordFormats[] = {
    {RecordType{0}},
    {kHeaderRecord, "header", ""},
    {kIgnoreRemoteRecord, "ignore_remote", "IGNORE_REMOTE record", RecordFamily::kCode,
     ReadIgnoreRemote, bWriteCodeBody},
    {kFormNamesRecord, "form_names", "FORMNAMES record", RecordFamily::kNames, ReadFormNames,
     bWriteNamesBody},
    {kFieldNamesRecord, "field_names", "FIELDNAMES record", RecordFamily::kNames, ReadFieldNames,
     bWriteNamesBody},
    {kFontNamesRecord, "font_names", "FONTNAMES record", RecordFamily::kNames, ReadFontNames,
     bWriteNamesBody},
    {kFormSizeRecord, "form_size", "FORMSIZE record", RecordFamily::kItem, ReadFormSize,
     bWriteItemBody},
    {kFormFieldRecord, "form_field", "FORMFIELD record", RecordFamily::kItem, ReadFormField,
     bWriteItemBody},
    {kFormTextRecord, "form_text", "FORMTEXT record", RecordFamily::kItem, ReadFormText,
     bWriteItemBody},
    {kFormPictureRecord, "form_picture", "FORMPICTURE record", RecordFamily::kItem, ReadFormPicture,
     bWriteItemBody},
    {kFormPatternRecord, "form_pattern", "FORMPATTERN record", RecordFamily::kItem, ReadFormPattern,
     bWriteItemBody},
    {kFieldTreeRecord, "field_tree", "FIELDTREE record", RecordFamily::kTree, ReadFieldTree,
     bWriteTreeBody},
    {kFieldHelpRecord, "field_help", "FIELDHELP record", RecordFamily::kFieldData, ReadFieldHelp,
     bWriteFieldDataBody},
    {kFieldValueRecord, "field_value", "FIELDVALUE record", RecordFamily::kFieldData,
     ReadFieldValue, bWriteFieldDataBody},
    {kOldDbaseLinkRecord, "old_dbase_link", "DBASE_LINK record (obsolete)", RecordFamily::kLink,
     ReadOldDbaseLink, bWriteLinkBody},
    {kOldDdeLinkRecord, "old_dde_link", "DDE_LINK record", RecordFamily::kLink, ReadOldDdeLink,
     bWriteLinkBody},
    {kOldAsciiLinkRecord, "old_ascii_link", "ASCII_LINK record (obsolete)", RecordFamily::kLink,
     ReadOldAsciiLink, bWriteLinkBody},
    {kEndRecord, "end", ""},
    {kFieldExpectRecord, "field_expect", "FIELDEXPECT record", RecordFamily::kFieldData,
     ReadFieldExpect, bWriteFieldDataBody},
    {kDbaseLinkRecord, "dbase_link", "DBASE_LINK record", RecordFamily::kLink, ReadDbaseLink,
     bWriteLinkBody},
    {kTbrxLinkRecord, "tbrx_link", "TBRX_LINK record", RecordFamily::kLink, ReadTbrxLink,
     bWriteLinkBody},
    {kAsciiLinkRecord, "ascii_link", "ASCII_LINK record", RecordFamily::kLink, ReadAsciiLink,
     bWriteLinkBody},
    {kDdeLinkRecord, "dde_link", "DDE_LINK record", RecordFamily::kLink, ReadDdeLink,
     bWriteLinkBody},
    {kFormOvalRecord, "form_oval", "FORMOVAL record", RecordFamily::kItem, ReadFormOval,
     bWriteItemBody},
    {kFormLineRecord, "form_line", "FORMLINE record", RecordFamily::kItem, ReadFormLine,
     bWriteItemBody},
    {kBtrieveLinkRecord, "btrieve_link", "BTRIEVE_LINK record", RecordFamily::kLink,
     ReadBtrieveLink, bWriteLinkBody},
    {kFieldEventTreeRecord, "field_event_tree", "FIELDEVENTTREE record", RecordFamily::kTree,
     ReadFieldEventTree, bWriteTreeBody},
    {kStackTreeRecord, "stack_tree", "STACKTREE record", RecordFamily::kTree, ReadStackTree,
     bWriteTreeBody},
    {kFormTreeRecord, "form_tree", "FORMTREE record", RecordFamily::kTree, ReadFormTree,
     bWriteTreeBody},
    {kColorPaletteRecord, "color_palette", "COLORPALETTE record", RecordFamily::kPalette,
     ReadColorPalette, bWritePaletteBody},
    {kItemTreeRecord, "item_tree", "ITEMTREE record", RecordFamily::kTree, ReadItemTree,
     bWriteTreeBody},
    {kFormTableRecord, "form_table", "FORMTABLE record", RecordFamily::kItem, ReadFormTable,
     bWriteItemBody},
    {kDbaseLink20Record, "dbase_link20", "DBASELINK20 record", RecordFamily::kNone,
     ReadDbaseLink20},
    {kDbaseLink20SecondRecord, "dbase_link20", "DBASELINK20 record", RecordFamily::kNone,
     ReadDbaseLink20},
    {kDbaseLink20ThirdRecord, "dbase_link20", "DBASELINK20 record", RecordFamily::kNone,
     ReadDbaseLink20},
    {kLinkInformationRecord, "link_information", "Link Information", RecordFamily::kLinkInformation,
     ReadLink21, bWriteLinkInformationBody},
    {kPasswordRecord, "password", "PASSWORD record", RecordFamily::kCode, ReadPassword,
     bWriteCodeBody},
    {kColumnValueRecord, "column_value", "COLUMNVALUE record", RecordFamily::kFieldData,
     ReadColumnValue, bWriteFieldDataBody},
    {kAsciiLink20Record, "ascii_link20", "ASCII_LINK20 record", RecordFamily::kLink,
     ReadAsciiLink20, bWriteLinkBody},
};

static_assert(std::size(kRecordFormats) == kLastRecordType + 1);
static_assert(
    [] {
        for (std::size_t i = 0; i < std::size(kRecordFormats); ++i) {
            if (kRecordFormats[i].eType != i) return false;
        }
        return true;
    }(),
    "the table stands in the order of the types");

// The row of a record type; the empty row of type 0 for one outside the table.
constexpr const RecordFormat& RecordFormatOf(U2 u2Type) {
    return u2Type < std::size(kRecordFormats) ? kRecordFormats[u2Type] : kRecordFormats[0];
}
