// The help text of a field (FIELDHELP) and the list of values a field
// expects (FIELDEXPECT).
#include "readit/datalines.h"
#include "readit/heading.h"
#include "readit/model_fill.h"
#include "readit/readers.h"
#include "readit/values.h"
#include "vedavad/elements.h"
#include "vedavad/output.h"

void ReadFieldHelp(FilePos, U4 u4RecordLength) {
    PrintRecordHeading("FIELDHELP record", u4RecordLength);
    U2 u2FieldId = ReadCheckedFieldId();
    ModelFieldData* pData = pModelRecordF ? &pModelRecordF->fieldData : nullptr;
    if (pData) pData->field = ModelFieldId(u2FieldId);
    // The two pointers must be both null or both set, because ReadStringLine dereferences the
    // line-ends pointer whenever the string pointer is given. With both null, the text is still
    // consumed, and printed only if category "ad" is on.
    ReadStringLine("    HelpText:  :%s:\n", pData ? &pData->sHelpText : nullptr,
                   pData ? &pData->helpEnds : nullptr);
}

void ReadFieldExpect(FilePos, U4 u4RecordLength) {
    PrintRecordHeading("FIELDEXPECT record", u4RecordLength);
    U2 u2FieldId = ReadCheckedFieldId();
    ModelFieldData* pData = pModelRecordF ? &pModelRecordF->fieldData : nullptr;
    if (pData) pData->field = ModelFieldId(u2FieldId);
    U2 u2NumberOfValues = U2IN();
    Print("ad", "    NumberOfValues:  %u\n", u2NumberOfValues);
    // The count comes from the file: 0 reads no values, 3 reads three in a row. A kept value gets
    // its model entry just before it is read, so entries stay in file order.
    for (unsigned i = 0; i < u2NumberOfValues; ++i) {
        ReadExpectedValue(pData ? &pData->values.emplace_back() : nullptr);
    }
}
