// Typed values and the two records that store them: the value of one field
// (FIELDVALUE) and the numbered list of values of a table column
// (COLUMNVALUE).
#include "readit/values.h"

#include <iterator>

#include "readit/datalines.h"
#include "readit/heading.h"
#include "readit/model_fill.h"
#include "readit/readers.h"
#include "vedavad/elements.h"
#include "vedavad/functions.h"
#include "vedavad/names.h"
#include "vedavad/objcode.h"
#include "vedavad/output.h"

namespace {

// Name of every data-type code; null for the codes that are not data types.
// The codes are those of the constant elements of object code.
constexpr const char* kDataTypeNames[] = {
    nullptr, nullptr, nullptr,  nullptr, nullptr,   nullptr,     nullptr, nullptr,  // 0-7
    nullptr, nullptr, nullptr,  nullptr, nullptr,   nullptr,     nullptr, nullptr,  // 8-15
    nullptr, nullptr, nullptr,  nullptr, nullptr,   nullptr,     nullptr, nullptr,  // 16-23
    nullptr, nullptr, "Number", "Text",  "Logical", "Error",     nullptr, nullptr,  // 24-31
    nullptr, nullptr, nullptr,  nullptr, nullptr,   "Otherwise", nullptr, "Event",  // 32-39
};

// Text of every error code of an Error value; code 0 has none.
constexpr const char* kErrorValueTexts[] = {
    nullptr, "#DIV/0! (obsolete)", "#REF! (obsolete)", "#VALUE! (obsolete)",
    "NA",    "#NAME? (obsolete)",  "#NUM! (obsolete)", "#NULL! (obsolete)",
    "ERR",
};

// Where a value came from: the two low bits of the ValueSource byte.
constexpr const char* kValueSourceNames[] = {"User", "Circular", "Link", "Tree"};
// The mask keeps the index within 0 to 3, so the four source names need no bound check and the
// name is never null.
constexpr U1 kValueSourceMask = 0x03;
// This bit is independent of the source: a byte of 0x82 prints as "130 -- Link (Clearable)".
constexpr U1 kValueClearable = 0x80;

}  // namespace

// Codes from 40 up lie past the table and the gaps inside it hold null, so callers have one test
// for both.
const char* szDataTypeName(U1 u1DataType) {
    return u1DataType < std::size(kDataTypeNames) ? kDataTypeNames[u1DataType] : nullptr;
}

const char* szErrorValueText(U1 u1Code) {
    return u1Code < std::size(kErrorValueTexts) ? kErrorValueTexts[u1Code] : nullptr;
}

const char* szValueSourceName(U1 u1ValueSource) {
    return kValueSourceNames[u1ValueSource & kValueSourceMask];
}

namespace {

// The payload lines of a value, which differ only in their depth between a
// stored value and an expected value. The EventValue line is six deep in both.
struct PayloadLines {
    TextFormat number;
    TextFormat text;
    Format<ArgumentKind::kInt, ArgumentKind::kText> logical;
    // Ends without a line feed: ReadErrorPayload adds the text and the line end once it has looked
    // up the code.
    NumberFormat error;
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

// Reads the code byte, hands it back through pu1Code and returns its text, so that the caller can
// keep both in the model.
const char* ReadErrorPayload(NumberFormat line, U1* pu1Code) {
    U1 u1Code = U1IN();
    *pu1Code = u1Code;
    Print("ad", line, u1Code);
    const char* szText = szErrorValueText(u1Code);
    if (szText == nullptr) {
        // Ends the line already begun with the code before the error is raised. Codes 0 and 9 both
        // come here, the first by its null entry, the second by the bound.
        Print("ad", "\n");
        ErrExit("Unrecognized ErrorValue");
    }
    Print("ad", "%s", szText);
    Print("ad", "\n");
    return szText;
}

// The DataType byte and its payload.
template <bool kFill>
void ReadDataValue(const PayloadLines& lines, ModelValue* pValue) {
    // In the instance that only prints, pValue becomes a known null, so the compiler can drop the
    // filling branches below.
    if constexpr (!kFill) pValue = nullptr;
    U1 u1DataType = U1IN();
    const char* szTypeName = szDataTypeName(u1DataType);
    // This lookup is the one check of the code, for the switch below has no default. A name added
    // to the table needs a case there too, or its payload would stay unread and the next read
    // would start at the wrong byte.
    if (szTypeName == nullptr) ErrExit("Unknown DataType -- %u", u1DataType);
    Print("ad", "    DataType:  %u -- %s\n", u1DataType, szTypeName);
    if (pValue) {
        pValue->u1DataType = u1DataType;
        pValue->szTypeName = szTypeName;
    }
    switch (u1DataType) {
        // A Number is held as a string, just like a Text, and is not converted. Its line ends go
        // to textEnds, which bWriteDataValue needs to write the element again.
        case NUMBER:
            ReadStringLine(lines.number, pValue ? &pValue->sText : nullptr,
                           pValue ? &pValue->textEnds : nullptr);
            break;
        case TEXT:
            ReadStringLine(lines.text, pValue ? &pValue->sText : nullptr,
                           pValue ? &pValue->textEnds : nullptr);
            break;
        case LOGICAL: {
            U1 u1Logical = U1IN();
            // Every byte but 0 prints as Yes, yet the byte itself is kept: a 2 prints "2 -- Yes"
            // and is written back as 2.
            Print("ad", lines.logical, u1Logical, u1Logical != 0 ? "Yes" : "No");
            if (pValue) pValue->u1Value = u1Logical;
            break;
        }
        case ERROR: {
            U1 u1Code = 0;
            const char* szText = ReadErrorPayload(lines.error, &u1Code);
            if (pValue) {
                // Logical and Error values share u1Value; u1DataType tells which of the two it
                // holds.
                pValue->u1Value = u1Code;
                pValue->szErrorText = szText;
            }
            break;
        }
        // The DataType byte is the whole value here, with no payload to read.
        case OTHERWISE:
            break;
        case EVENT: {
            // The read stands outside the test for printing, because the input has to advance by
            // these two bytes whether or not the line is printed.
            U2 u2Event = U2IN();
            if (bCategoryOn("ad")) [[unlikely]] {
                Print("ad", "      EventValue:  %u -- %s\n", u2Event, szEventIdToString(u2Event));
            }
            if (pValue) {
                pValue->u2Event = u2Event;
                pValue->szEventName = szEventIdToString(u2Event);
            }
            break;
        }
    }
}

template <bool kFill>
void ReadStoredValue(ModelValue* pValue) {
    if constexpr (!kFill) pValue = nullptr;
    U1 u1ValueSource = U1IN();
    if (bCategoryOn("ad")) [[unlikely]] {  // the words of the line only for a line printed
        const char* szClearable = (u1ValueSource & kValueClearable) != 0 ? "(Clearable)" : "";
        Print("ad", "    ValueSource:  %u -- %s %s\n", u1ValueSource,
              szValueSourceName(u1ValueSource), szClearable);
    }
    if (pValue) {
        // Marks a stored value. ReadExpectedValue leaves this flag alone, since its values have no
        // ValueSource byte.
        pValue->bHasSource = true;
        pValue->u1ValueSource = u1ValueSource;
        pValue->szSourceName = szValueSourceName(u1ValueSource);
    }
    ReadDataValue<kFill>(kStoredPayloadLines, pValue);
}

}  // namespace

// The pointer is tested once here to pick the instance that fills or the one that only prints.
void ReadValue(ModelValue* pValue) {
    if (pValue != nullptr) {
        ReadStoredValue<true>(pValue);
    } else {
        ReadStoredValue<false>(nullptr);
    }
}

// Shares ReadDataValue with the stored values, so a new data type reaches both. Only the payload
// lines are deeper; the DataType line stays four blanks deep.
void ReadExpectedValue(ModelValue* pValue) {
    if (pValue != nullptr) {
        ReadDataValue<true>(kExpectedPayloadLines, pValue);
    } else {
        ReadDataValue<false>(kExpectedPayloadLines, nullptr);
    }
}

// The record length serves the heading alone; where the value ends follows from its DataType and
// payload.
void ReadFieldValue(FilePos, U4 u4RecordLength) {
    PrintRecordHeading("FIELDVALUE record", u4RecordLength);
    U2 u2FieldId = ReadCheckedFieldId();
    ModelFieldData* pData = pModelRecordF ? &pModelRecordF->fieldData : nullptr;
    if (pData) pData->field = ModelFieldId(u2FieldId);
    // Adds one value to the record, the count bWriteFieldDataBody insists on for this type.
    ReadValue(pData ? &pData->values.emplace_back() : nullptr);
}

void ReadColumnValue(FilePos, U4 u4RecordLength) {
    PrintRecordHeading("COLUMNVALUE record", u4RecordLength);
    U2 u2FieldId = ReadCheckedFieldId();
    ModelFieldData* pData = pModelRecordF ? &pModelRecordF->fieldData : nullptr;
    if (pData) pData->field = ModelFieldId(u2FieldId);
    U2 u2DataCount = U2IN();
    Print("ad", "    DataCount:  %u\n", u2DataCount);
    // The counter is wider than the count: a U2 counter would wrap at a DataCount of 65535 and the
    // loop would never end. A count of 0 reads no values.
    for (unsigned i = 1; i <= u2DataCount; ++i) {
        Print("ad", "    ----------  Data value %u  ----------\n", i);
        U2 u2Index = U2IN();
        Print("ad", "    Index:  %u\n", u2Index);
        // The pointer is taken anew on each turn, since adding a later value may move the earlier
        // ones.
        ModelValue* pValue = pData ? &pData->values.emplace_back() : nullptr;
        // The index stands in front of the value in the record and is no part of it, so it is
        // stored here; ReadValue fills the other members and leaves it as set.
        if (pValue) pValue->u2Index = u2Index;
        ReadValue(pValue);
    }
}
