// The table and file link records: links to dBASE, Tabrix and Btrieve
// tables, DDE conversations and ASCII files, current and obsolete forms. Each
// prints its names, its mode byte and the outside items paired with fields.
#include "readit/links.h"

#include <iterator>

#include "readit/datalines.h"
#include "readit/heading.h"
#include "readit/model_fill.h"
#include "readit/readers.h"
#include "vedavad/elements.h"
#include "vedavad/output.h"
#include "vedavad/record_types.h"

namespace {

// A mode byte: its label line, the names of its valid codes (indexed by
// code), the text that ends its line, and the message for any other code.
struct ModeByte {
    NumberFormat label;
    const char* const* pszNames;
    U1 u1Codes;
    Format<> lineEnd;
    const char* szMessage;
};

constexpr const char* kInexactNames[] = {"Exact", "Inexact"};
constexpr const char* kClosestNames[] = {"Not closest", "Closest"};
constexpr const char* kAsciiAccessNames[] = {"Read", "Write", "Append"};
constexpr const char* kOldDbaseAccessNames[] = {"Read", "Write"};

constexpr ModeByte kInexact = {"    Inexact:  %u -- ", kInexactNames, std::size(kInexactNames),
                               "\n", "Unrecognized Inexact"};
constexpr ModeByte kClosest = {"    Closest:  %u -- ", kClosestNames, std::size(kClosestNames),
                               "\n", "Unrecognized Closest"};
constexpr ModeByte kAsciiAccess = {"    AccessType:  %u -- ", kAsciiAccessNames,
                                   std::size(kAsciiAccessNames), "\n", "Unrecognized AccessType"};
constexpr ModeByte kOldDbaseAccess = {"    AccessType:  %u -- ", kOldDbaseAccessNames,
                                      std::size(kOldDbaseAccessNames), " (obsolete concept)\n",
                                      "Unrecognized AccessType"};

const char* szModeName(const ModeByte& mode, U1 u1Code) {
    return u1Code < mode.u1Codes ? mode.pszNames[u1Code] : nullptr;
}

// The link being filled, when a consumer wants the record.
ModelLink* pModelLink() {
    return pModelMember(pModelRecordF, &ModelRecord::link);
}

// A string line kept in the link's member, with its line ends, when there
// is a link.
[[gnu::always_inline]] inline void ReadLinkString(TextFormat format,
                                                  std::string ModelLink::*pMember,
                                                  ModelLineEnds ModelLink::*pEnds) {
    ModelLink* pLink = pModelLink();
    ReadStringLine(format, pModelMember(pLink, pMember), pModelMember(pLink, pEnds));
}

// The outside name of a pair or import, kept in the field when there is one.
void ReadFieldNameString(TextFormat format, ModelLinkField* pField) {
    ReadStringLine(format, pModelMember(pField, &ModelLinkField::sName),
                   pModelMember(pField, &ModelLinkField::nameEnds));
}

// The line of a mode byte, cut short after the code when the code names no
// mode.
void PrintModeLine(const ModeByte& mode, U1 u1Code, const char* szName) {
    Print("ad", mode.label, u1Code);
    if (szName == nullptr) {
        Print("ad", "\n");
        return;
    }
    Print("ad", "%s", szName);
    Print("ad", mode.lineEnd);
}

void ReadModeByte(const ModeByte& mode) {
    U1 u1Code = U1IN();
    const char* szName = szModeName(mode, u1Code);
    if (bCategoryOn("ad")) [[unlikely]]
        PrintModeLine(mode, u1Code, szName);
    if (szName == nullptr) ErrExit("%s", mode.szMessage);
    if (ModelLink* pLink = pModelLink()) {
        pLink->u1Mode = u1Code;
        pLink->szModeName = szName;
    }
}

// Field id lines of the family, by the depth of their label.
constexpr FieldIdLine kReadFieldId = {"           ReadFieldId:  %u :%s:\n",
                                      "           ReadFieldId:  %u\n"};
constexpr FieldIdLine kWriteFieldId = {"          WriteFieldId:  %u :%s:\n",
                                       "          WriteFieldId:  %u\n"};
// The field ids of a pair, in the order of the file.
constexpr const FieldIdLine* kPairFields[] = {&kReadFieldId, &kWriteFieldId};
constexpr FieldIdLine kOldDbaseFieldId = {"               FieldId:  %u :%s:\n",
                                          "               FieldId:  %u\n"};
constexpr FieldIdLine kImportFieldId = {"           FieldId:  %u :%s:\n",
                                        "           FieldId:  %u\n"};
constexpr FieldIdLine kListFieldId = {"        FieldId:  %u :%s:\n", "        FieldId:  %u\n"};

void PrintLinkHeader(const char* szTitle, U4 u4RecordLength) {
    PrintRecordHeading(szTitle, u4RecordLength);
}

// The pairs of a table link: the outside field's name and the application
// fields it is read into and written from.
void ReadTablePairs(TextFormat pairNameLine) {
    U2 u2NumberOfPairs = U2IN();
    Print("ad", "    NumberOfPairs:  %u\n", u2NumberOfPairs);
    ModelLink* pLink = pModelLink();
    for (unsigned i = 0; i < u2NumberOfPairs; ++i) {
        ModelLinkField* pField = pNewModelElement(pLink, &ModelLink::fields);
        ReadFieldNameString(pairNameLine, pField);
        U2 u2Fields[std::size(kPairFields)];
        ReadFieldLines(kPairFields, u2Fields);
        if (pField) {
            pField->readField = ModelFieldId(u2Fields[0]);
            pField->writeField = ModelFieldId(u2Fields[1]);
        }
    }
}

// The items a DDE conversation imports, each into one field.
void ReadDdeImports() {
    ReadLinkString("    ServerApp:  :%s:\n", &ModelLink::sServerApp, &ModelLink::serverAppEnds);
    ReadLinkString("    LinkTopic:  :%s:\n", &ModelLink::sLinkTopic, &ModelLink::linkTopicEnds);
    U2 u2Count = U2IN();
    Print("ad", "    NumberOfImports:  %u\n", u2Count);
    ModelLink* pLink = pModelLink();
    for (unsigned i = 0; i < u2Count; ++i) {
        ModelLinkField* pField = pNewModelElement(pLink, &ModelLink::fields);
        ReadFieldNameString("        RemoteItem:  :%s:\n", pField);
        U2 u2FieldId = ReadFieldIdLine(kImportFieldId);
        if (pField) pField->readField = ModelFieldId(u2FieldId);
    }
}

// The access mode of an ASCII link and the fields written to or read from
// the file, in order.
void ReadAsciiFields() {
    ReadModeByte(kAsciiAccess);
    U2 u2Count = U2IN();
    Print("ad", "    NumberOfFieldNames:  %u\n", u2Count);
    ModelLink* pLink = pModelLink();
    for (unsigned i = 0; i < u2Count; ++i) {
        U2 u2FieldId = ReadFieldIdLine(kListFieldId);
        if (pLink) pLink->fields.emplace_back().readField = ModelFieldId(u2FieldId);
    }
}

}  // namespace

const char* szLinkModeName(U2 u2Type, U1 u1Code) {
    switch (u2Type) {
        case kDbaseLinkRecord:
            return szModeName(kInexact, u1Code);
        case kTbrxLinkRecord:
        case kBtrieveLinkRecord:
            return szModeName(kClosest, u1Code);
        case kOldDbaseLinkRecord:
            return szModeName(kOldDbaseAccess, u1Code);
        case kAsciiLinkRecord:
        case kAsciiLink20Record:
        case kOldAsciiLinkRecord:
            return szModeName(kAsciiAccess, u1Code);
        default:
            return nullptr;
    }
}

void ReadDbaseLink(FilePos, U4 u4RecordLength) {
    PrintLinkHeader("DBASE_LINK record", u4RecordLength);
    ReadLinkString("    LinkName:  :%s:\n", &ModelLink::sLinkName, &ModelLink::linkNameEnds);
    ReadLinkString("    DbaseName:  :%s:\n", &ModelLink::sTableName, &ModelLink::tableNameEnds);
    ReadModeByte(kInexact);
    ReadTablePairs("        DbaseFieldName:  :%s:\n");
    ReadLinkString("    Index:  :%s:\n", &ModelLink::sIndex, &ModelLink::indexEnds);
}

void ReadTbrxLink(FilePos, U4 u4RecordLength) {
    PrintLinkHeader("TBRX_LINK record", u4RecordLength);
    ReadLinkString("    LinkName:  :%s:\n", &ModelLink::sLinkName, &ModelLink::linkNameEnds);
    ReadLinkString("    TableName:  :%s:\n", &ModelLink::sTableName, &ModelLink::tableNameEnds);
    ReadModeByte(kClosest);
    ReadTablePairs("        TableFieldName:  :%s:\n");
    ReadLinkString("    Index:  :%s:\n", &ModelLink::sIndex, &ModelLink::indexEnds);
}

void ReadBtrieveLink(FilePos, U4 u4RecordLength) {
    PrintLinkHeader("BTRIEVE_LINK record", u4RecordLength);
    ReadLinkString("    LinkName:  :%s:\n", &ModelLink::sLinkName, &ModelLink::linkNameEnds);
    ReadLinkString("    Dictionary:  :%s:\n", &ModelLink::sDictionary, &ModelLink::dictionaryEnds);
    ReadLinkString("    TableName:  :%s:\n", &ModelLink::sTableName, &ModelLink::tableNameEnds);
    ReadModeByte(kClosest);
    ReadTablePairs("        TableFieldName:  :%s:\n");
    ReadLinkString("    svIndex:  :%s:\n", &ModelLink::sIndex, &ModelLink::indexEnds);
}

void ReadOldDbaseLink(FilePos, U4 u4RecordLength) {
    PrintLinkHeader("DBASE_LINK record (obsolete)", u4RecordLength);
    ReadLinkString("    LinkName:  :%s:\n", &ModelLink::sLinkName, &ModelLink::linkNameEnds);
    ReadLinkString("    DbaseName:  :%s:\n", &ModelLink::sTableName, &ModelLink::tableNameEnds);
    ReadModeByte(kOldDbaseAccess);
    U2 u2NumberOfPairs = U2IN();
    Print("ad", "    NumberOfPairs:  %u\n", u2NumberOfPairs);
    ModelLink* pLink = pModelLink();
    for (unsigned i = 0; i < u2NumberOfPairs; ++i) {
        ModelLinkField* pField = pNewModelElement(pLink, &ModelLink::fields);
        ReadFieldNameString("        DbaseFieldName:  :%s:\n", pField);
        U2 u2FieldId = ReadFieldIdLine(kOldDbaseFieldId);
        if (pField) pField->readField = ModelFieldId(u2FieldId);
    }
    ReadLinkString("    Index:  :%s:\n", &ModelLink::sIndex, &ModelLink::indexEnds);
    ReadLinkString("    IndexField:  :%s: (obsolete concept)\n", &ModelLink::sIndexField,
                   &ModelLink::indexFieldEnds);
}

void ReadDdeLink(FilePos, U4 u4RecordLength) {
    PrintLinkHeader("DDE_LINK record", u4RecordLength);
    ReadLinkString("    LinkName:  :%s:\n", &ModelLink::sLinkName, &ModelLink::linkNameEnds);
    ReadDdeImports();
}

void ReadOldDdeLink(FilePos, U4 u4RecordLength) {
    PrintLinkHeader("DDE_LINK record", u4RecordLength);
    ReadDdeImports();
}

void ReadAsciiLink(FilePos, U4 u4RecordLength) {
    PrintLinkHeader("ASCII_LINK record", u4RecordLength);
    ReadLinkString("    LinkName:  :%s:\n", &ModelLink::sLinkName, &ModelLink::linkNameEnds);
    ReadLinkString("    FileName:  :%s:\n", &ModelLink::sTableName, &ModelLink::tableNameEnds);
    ReadAsciiFields();
}

void ReadAsciiLink20(FilePos, U4 u4RecordLength) {
    PrintLinkHeader("ASCII_LINK20 record", u4RecordLength);
    ReadLinkString("    LinkName:  :%s:\n", &ModelLink::sLinkName, &ModelLink::linkNameEnds);
    ReadLinkString("    FileName:  :%s:\n", &ModelLink::sTableName, &ModelLink::tableNameEnds);
    ReadLinkString("    PrimaryTableName:  :%s:\n", &ModelLink::sPrimaryTableName,
                   &ModelLink::primaryTableNameEnds);
    ReadAsciiFields();
}

void ReadOldAsciiLink(FilePos, U4 u4RecordLength) {
    PrintLinkHeader("ASCII_LINK record (obsolete)", u4RecordLength);
    ReadLinkString("    FileName:  :%s:\n", &ModelLink::sTableName, &ModelLink::tableNameEnds);
    ReadAsciiFields();
}
