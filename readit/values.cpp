// Typed values and the two records that store them: the value of one field
// (FIELDVALUE) and the numbered list of values of a table column
// (COLUMNVALUE).
#include "readit/values.h"

#include <iterator>

#include "readit/datalines.h"
#include "readit/readers.h"
#include "vedavad/elements.h"
#include "vedavad/names.h"
#include "vedavad/output.h"
#include "vedavad/scan.h"

namespace {

// Data-type codes, the same as the constant elements of object code.
constexpr U1 kDataNumber = 26;
constexpr U1 kDataText = 27;
constexpr U1 kDataLogical = 28;
constexpr U1 kDataError = 29;
constexpr U1 kDataOtherwise = 37;
constexpr U1 kDataEvent = 39;

// Name of every data-type code; null for the codes that are not data types.
constexpr const char* kDataTypeNames[] = {
    nullptr, nullptr, nullptr,  nullptr, nullptr,   nullptr,     nullptr, nullptr,  // 0-7
    nullptr, nullptr, nullptr,  nullptr, nullptr,   nullptr,     nullptr, nullptr,  // 8-15
    nullptr, nullptr, nullptr,  nullptr, nullptr,   nullptr,     nullptr, nullptr,  // 16-23
    nullptr, nullptr, "Number", "Text",  "Logical", "Error",     nullptr, nullptr,  // 24-31
    nullptr, nullptr, nullptr,  nullptr, nullptr,   "Otherwise", nullptr, "Event",  // 32-39
};

const char* szDataTypeName(U1 u1DataType) {
    return u1DataType < std::size(kDataTypeNames) ? kDataTypeNames[u1DataType] : nullptr;
}

// Text of every error code of an Error value; code 0 has none.
constexpr const char* kErrorValueTexts[] = {
    nullptr, "#DIV/0! (obsolete)", "#REF! (obsolete)", "#VALUE! (obsolete)",
    "NA",    "#NAME? (obsolete)",  "#NUM! (obsolete)", "#NULL! (obsolete)",
    "ERR",
};

const char* szErrorValueText(U1 u1Code) {
    return u1Code < std::size(kErrorValueTexts) ? kErrorValueTexts[u1Code] : nullptr;
}

// Where a value came from: the two low bits of the ValueSource byte.
constexpr const char* kValueSourceNames[] = {"User", "Circular", "Link", "Tree"};
constexpr U1 kValueSourceMask = 0x03;
constexpr U1 kValueClearable = 0x80;

// Event names by event number; null where a number has no name.
constexpr const char* kEventNames[] = {
    "Open",   "Close",  "Select", "Unselect", "Click",  "Change", nullptr,  nullptr,   // 0-7
    nullptr,  nullptr,  nullptr,  nullptr,    nullptr,  nullptr,  nullptr,  nullptr,   // 8-15
    nullptr,  nullptr,  nullptr,  nullptr,    nullptr,  nullptr,  nullptr,  nullptr,   // 16-23
    nullptr,  nullptr,  nullptr,  nullptr,    nullptr,  nullptr,  nullptr,  nullptr,   // 24-31
    nullptr,  nullptr,  nullptr,  nullptr,    nullptr,  nullptr,  nullptr,  nullptr,   // 32-39
    nullptr,  nullptr,  nullptr,  nullptr,    nullptr,  nullptr,  nullptr,  nullptr,   // 40-47
    nullptr,  nullptr,  nullptr,  nullptr,    nullptr,  nullptr,  nullptr,  nullptr,   // 48-55
    nullptr,  nullptr,  nullptr,  nullptr,    nullptr,  nullptr,  nullptr,  nullptr,   // 56-63
    nullptr,  "Ctrl+A", "Ctrl+B", "Ctrl+C",   "Ctrl+D", "Ctrl+E", "Ctrl+F", "Ctrl+G",  // 64-71
    "Ctrl+H", "Ctrl+I", "Ctrl+J", "Ctrl+K",   "Ctrl+L", "Ctrl+M", "Ctrl+N", "Ctrl+O",  // 72-79
    "Ctrl+P", "Ctrl+Q", "Ctrl+R", "Ctrl+S",   "Ctrl+T", "Ctrl+U", "Ctrl+V", "Ctrl+W",  // 80-87
    "Ctrl+X", "Ctrl+Y", "Ctrl+Z",                                                      // 88-90
};

const char* szEventName(U2 u2Event) {
    const char* szName = u2Event < std::size(kEventNames) ? kEventNames[u2Event] : nullptr;
    return szName != nullptr ? szName : "<Unrecognized event>";
}

// The payload lines of a value, which differ only in their depth between a
// stored value and an expected value. The EventValue line is six deep in both.
struct PayloadLines {
    const char* szNumber;
    const char* szText;
    const char* szLogical;
    const char* szError;
};

constexpr PayloadLines kStoredPayloadLines = {
    "    Number:  :%s:\n",
    "    Text:  :%s:\n",
    "    LogicalValue:  %u -- %s\n",
    "    ErrorValue:  %u -- ",
};

constexpr PayloadLines kExpectedPayloadLines = {
    "      Number:  :%s:\n",
    "      Text:  :%s:\n",
    "      LogicalValue:  %u -- %s\n",
    "      ErrorValue:  %u -- ",
};

void ReadErrorPayload(const char* szLine) {
    U1 u1Code = U1IN();
    Print("ad", szLine, u1Code);
    const char* szText = szErrorValueText(u1Code);
    if (szText == nullptr) {
        Print("ad", "\n");
        ErrExit("Unrecognized ErrorValue");
    }
    Print("ad", "%s", szText);
    Print("ad", "\n");
}

// The DataType byte and its payload.
void ReadDataValue(const PayloadLines& lines) {
    U1 u1DataType = U1IN();
    const char* szTypeName = szDataTypeName(u1DataType);
    if (szTypeName == nullptr) ErrExit("Unknown DataType -- %u", u1DataType);
    Print("ad", "    DataType:  %u -- %s\n", u1DataType, szTypeName);
    switch (u1DataType) {
        case kDataNumber:
            ReadStringLine(lines.szNumber);
            break;
        case kDataText:
            ReadStringLine(lines.szText);
            break;
        case kDataLogical: {
            U1 u1Logical = U1IN();
            Print("ad", lines.szLogical, u1Logical, u1Logical != 0 ? "Yes" : "No");
            break;
        }
        case kDataError:
            ReadErrorPayload(lines.szError);
            break;
        case kDataOtherwise:
            break;
        case kDataEvent: {
            U2 u2Event = U2IN();
            Print("ad", "      EventValue:  %u -- %s\n", u2Event, szEventName(u2Event));
            break;
        }
    }
}

}  // namespace

void ReadValue() {
    U1 u1ValueSource = U1IN();
    const char* szClearable = (u1ValueSource & kValueClearable) != 0 ? "(Clearable)" : "";
    Print("ad", "    ValueSource:  %u -- %s %s\n", u1ValueSource,
          kValueSourceNames[u1ValueSource & kValueSourceMask], szClearable);
    ReadDataValue(kStoredPayloadLines);
}

void ReadExpectedValue() {
    ReadDataValue(kExpectedPayloadLines);
}

void ReadCheckedFieldId() {
    U2 u2FieldId = U2IN();
    CheckFieldId(u2FieldId);
    Print("ad", "    FieldId:  %u :%s:\n", u2FieldId, szFieldName(u2FieldId));
}

void ReadFieldValue(FilePos, U4 u4RecordLength) {
    PrintRecordTitle("FIELDVALUE record");
    PrintRecordLength(u4RecordLength);
    ReadCheckedFieldId();
    ReadValue();
}

void ReadColumnValue(FilePos, U4 u4RecordLength) {
    PrintRecordTitle("COLUMNVALUE record");
    PrintRecordLength(u4RecordLength);
    ReadCheckedFieldId();
    U2 u2DataCount = U2IN();
    Print("ad", "    DataCount:  %u\n", u2DataCount);
    for (unsigned i = 1; i <= u2DataCount; ++i) {
        Print("ad", "    ----------  Data value %u  ----------\n", i);
        U2 u2Index = U2IN();
        Print("ad", "    Index:  %u\n", u2Index);
        ReadValue();
    }
}
