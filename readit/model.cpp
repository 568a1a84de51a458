// The filling of the application model: the record being filled, its
// delivery to the consumer once the scan has checked its length, and the
// expression lines and identifiers that the readers fill alike.
#include <array>
#include <cerrno>
#include <iterator>
#include <utility>

#include "readit/model_fill.h"
#include "readit/record_table.h"
#include "rp2a/rp2a.h"
#include "vedavad/elements.h"
#include "vedavad/functions.h"
#include "vedavad/names.h"
#include "vedavad/nodestack.h"
#include "vedavad/objcode.h"
#include "vedavad/objlist.h"
#include "vedavad/output.h"
#include "vedavad/record_types.h"
#include "vedavad/scan.h"

// Hands each record of a scan to a consumer through one static record that is reused from start to
// end. BeginModelRecord stamps its framing, clears the member its type uses and points
// pModelRecordF at it; the readers fill it through that pointer; EndModelRecord takes the pointer
// back and passes the record on. ModelHeaderRead and ModelScanEnded report what lies around the
// records. These calls use pConsumerF without testing it, so it must be set before them; a null
// pModelRecordF is what tells the readers to fill nothing.
ModelConsumer* pConsumerF = nullptr;
ModelRecord* pModelRecordF = nullptr;

namespace {

// The one record of the run, filled again for every record: the member of
// each record's family is cleared before the record is read.
ModelRecord recordF;
// Where the body of recordF starts in the file as this pass reads it.
FilePos lBodyOffsetF = 0;
// The count of strings that lost carriage returns when recordF began.
std::uint64_t ullStringsLosingReturnsAtStartF = 0;

// Outlives each call and is passed to the consumer by reference; all its fields are assigned at
// every header, so nothing of an earlier pass remains.
ModelHeader headerF;

// The names of the opcodes, as the object-code format calls them.
constexpr const char* kOpcodeNames[LAST_OPCODE + 1] = {
    "",
    "OP_NEGATION",
    "OP_PERCENT",
    "OP_POWER",
    "OP_MULTIPLY",
    "OP_DIVIDE",
    "OP_ADD",
    "OP_SUBTRACT",
    "OP_CONCATENATE",
    "OP_EQUAL",
    "OP_LESS",
    "OP_GREATER",
    "OP_LESS_EQUAL",
    "OP_GREATER_EQUAL",
    "OP_NOT_EQUAL",
    "OP_POSITIVE",
    "",
    "",
    "",
    "",
    "CONTROL_EQUAL",
    "CONTROL_PARENS",
    "CONTROL_END_OF_LINE",
    "FUNCTION",
    "NAME",
    "REFERENCE",
    "NUMBER",
    "TEXT",
    "LOGICAL",
    "ERROR",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "OTHERWISE",
    "ADDIN",
    "EVENT",
    "IFN_SKIP",
    "SKIP",
};

// The elements of an object code that the expression text has accepted:
// every element is valid and complete.
void DecodeElements(const U1* pCode, U2 u2Length, std::vector<ModelElement>& elements) {
    elements.clear();
    for (unsigned uPointer = 0; uPointer < u2Length;) {
        const Element decoded = DecodeElement(pCode, u2Length, uPointer);
        if (decoded.eStatus != ElementStatus::kValid) return;
        ModelElement& element = elements.emplace_back();
        element.u1Opcode = decoded.u1Opcode;
        element.szOpcodeName = kOpcodeNames[decoded.u1Opcode];
        element.u1ArgumentCount = decoded.u1Arguments;
        element.sText.assign(decoded.sBytes);
        switch (decoded.u1Opcode) {
            case FUNCTION:
            case NAME:
            case REFERENCE:
            case EVENT:
                element.u2Id = decoded.u2Id;
                break;
            case LOGICAL:
            case ERROR:
                element.u1Value = decoded.u1Value;
                break;
            case IFN_SKIP:
            case SKIP:
                element.iSkip = static_cast<std::int16_t>(decoded.u2Id);
                break;
            default:
                break;
        }
        uPointer += decoded.u2Size;
    }
}

}  // namespace

namespace {

// Clears a family's member for the next record in place: every value is
// that of a new one, while the strings and vectors keep what they hold
// allocated, so that reading record after record of a kind allocates
// nothing once the largest has been read. Each container is taken out,
// emptied and put into a new member, which then replaces the old one
// whole: a member added to the struct later is cleared too, if not kept.
template <typename Container>
void KeepEmptied(Container& from, Container& into) {
    from.clear();
    into.swap(from);
}

void ClearInPlace(ModelNames& names) {
    ModelNames fresh;
    KeepEmptied(names.names, fresh.names);
    KeepEmptied(names.fonts, fresh.fonts);
    names = std::move(fresh);
}

void ClearInPlace(ModelItem& item) {
    ModelItem fresh;
    KeepEmptied(item.sText, fresh.sText);
    KeepEmptied(item.pictures, fresh.pictures);
    KeepEmptied(item.columns, fresh.columns);
    KeepEmptied(item.properties, fresh.properties);
    item = std::move(fresh);
}

void ClearInPlace(ModelTree& tree) {
    ModelTree fresh;
    KeepEmptied(tree.nodes, fresh.nodes);
    tree = std::move(fresh);
}

void ClearInPlace(ModelFieldData& data) {
    ModelFieldData fresh;
    KeepEmptied(data.sHelpText, fresh.sHelpText);
    KeepEmptied(data.values, fresh.values);
    data = std::move(fresh);
}

void ClearInPlace(ModelLink& link) {
    ModelLink fresh;
    KeepEmptied(link.sLinkName, fresh.sLinkName);
    KeepEmptied(link.sTableName, fresh.sTableName);
    KeepEmptied(link.sDictionary, fresh.sDictionary);
    KeepEmptied(link.sPrimaryTableName, fresh.sPrimaryTableName);
    KeepEmptied(link.sServerApp, fresh.sServerApp);
    KeepEmptied(link.sLinkTopic, fresh.sLinkTopic);
    KeepEmptied(link.fields, fresh.fields);
    KeepEmptied(link.sIndex, fresh.sIndex);
    KeepEmptied(link.sIndexField, fresh.sIndexField);
    link = std::move(fresh);
}

void ClearInPlace(ModelLinkInformation& link) {
    ModelLinkInformation fresh;
    KeepEmptied(link.sLinkName, fresh.sLinkName);
    KeepEmptied(link.sTableName, fresh.sTableName);
    KeepEmptied(link.sIndex, fresh.sIndex);
    KeepEmptied(link.sPrimaryTableName, fresh.sPrimaryTableName);
    KeepEmptied(link.sDictionaryPath, fresh.sDictionaryPath);
    KeepEmptied(link.sDataPath, fresh.sDataPath);
    KeepEmptied(link.flags, fresh.flags);
    KeepEmptied(link.mappings, fresh.mappings);
    KeepEmptied(link.filters, fresh.filters);
    KeepEmptied(link.sActiveFilter, fresh.sActiveFilter);
    KeepEmptied(link.virtualFields, fresh.virtualFields);
    link = std::move(fresh);
}

}  // namespace

void ClearModelFamily(ModelRecord& record, RecordFamily eFamily) {
    switch (eFamily) {
        case RecordFamily::kNames:
            ClearInPlace(record.names);
            break;
        case RecordFamily::kItem:
            ClearInPlace(record.item);
            break;
        case RecordFamily::kTree:
            ClearInPlace(record.tree);
            break;
        case RecordFamily::kFieldData:
            ClearInPlace(record.fieldData);
            break;
        case RecordFamily::kLinkInformation:
            ClearInPlace(record.linkInformation);
            break;
        case RecordFamily::kPalette:
            record.palette = {};
            break;
        case RecordFamily::kCode:
            record.u2Code = 0;
            record.u1IgnoreRemote = 0;
            break;
        case RecordFamily::kLink:
            ClearInPlace(record.link);
            break;
        case RecordFamily::kNone:
            break;
    }
}

void BeginModelRecord(U2 u2Type, FilePos lOffset, U4 u4Length) {
    ModelRecord& record = recordF;
    record.u2Type = u2Type;
    const RecordFormat& kind = RecordFormatOf(u2Type);
    record.szKind = kind.szKind;
    record.szTitle = kind.szTitle;
    // Where the record stands in the file as given, whatever the repairs
    // left out in front of it.
    record.lOffset = OriginalFileOffset(lOffset);
    record.u4Length = u4Length;
    lBodyOffsetF = lOffset + 6;
    ullStringsLosingReturnsAtStartF = ullStringsLosingReturnsF;
    // Only the member of the record's family is filled; only it is cleared.
    ClearModelFamily(record, kind.eFamily);
    pModelRecordF = &record;
}

void EndModelRecord() {
    if (pModelRecordF == nullptr) return;
    pModelRecordF = nullptr;
    recordF.bStringsLostReturns = ullStringsLosingReturnsF != ullStringsLosingReturnsAtStartF;
    if (pConsumerF->bRecordBodies &&
        !bReadFileBytesAt(lBodyOffsetF, recordF.u4Length, recordF.sBody)) {
        // A skip may pass the end of the file, which the next read finds:
        // the record is not whole, and the run ends there, not here.
        if (errno != 0) FailedRead();
        return;
    }
    pConsumerF->Record(recordF);
}

void ModelHeaderRead(U2 u2Version, ModelPassword ePassword, U2 u2Code) {
    headerF.u2Version = u2Version;
    headerF.ePassword = ePassword;
    headerF.u2PasswordCode = u2Code;
    pConsumerF->Header(headerF);
}

void ModelScanEnded() {
    std::vector<ModelFunctionUse> functions;
    for (U2 u2Id = 1; u2Id < NUMBER_OF_FUNCTIONS; ++u2Id) {
        long long llCount = iFunctionUsageCount(u2Id);
        if (llCount == 0) continue;
        functions.push_back({u2Id, szFunctionIdToName(u2Id, false),
                             pFunctionInfoF[u2Id].iObsoleteFlag != 0, llCount});
    }
    pConsumerF->EndRecord(OriginalFileOffset(lBeginningOfRecord));
    pConsumerF->End(functions);
}

void ReadExpressionInto(TextFormat line, ModelExpression* pExpression, bool bKeepCode) {
    if (pExpression == nullptr) {
        ReadExpressionLine(line);
        return;
    }
    pExpression->sText = ReadObjectCode();
    if (pConsumerF->bObjectCode) {
        DecodeElements(pCodeBeginF.data(), u2CodeLengthF, pExpression->elements);
        pExpression->bElements = true;
    }
    Print("ado", line, Rebuilt(pExpression->sText));
    if (bKeepCode) {
        KeepObjectCode(pCodeBeginF.data(), u2CodeLengthF);
        KeepRebuiltText(pExpression->sText);
    }
    WriteObjectCode();
}

const char* szModelRecordKind(U2 u2Type) {
    return RecordFormatOf(u2Type).szKind;
}

const char* szModelRecordTitle(U2 u2Type) {
    return RecordFormatOf(u2Type).szTitle;
}

const char* szModelOpcodeName(U1 u1Opcode) {
    return u1Opcode < std::size(kOpcodeNames) ? kOpcodeNames[u1Opcode] : "";
}

ModelId ModelFieldId(U2 u2FieldId) {
    return {u2FieldId};
}

void ResetModel() {
    // The half-filled record is dropped undelivered, and a following EndModelRecord does nothing.
    // Its contents need no clearing here because BeginModelRecord clears the member it is about to
    // use. The consumer stays set.
    pModelRecordF = nullptr;
}
