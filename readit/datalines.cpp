// Report lines of the element shapes shared by the field-data and link
// records. A field id is only ever looked up in the name table when it lies
// inside it.
#include "readit/datalines.h"

#include <string>

#include "vedavad/elements.h"
#include "vedavad/names.h"
#include "vedavad/output.h"

void ReadStringLine(const char* szFormat) {
    // A string that is not printed is only checked, in place.
    if (!bCategoryOn("ad")) {
        CountedSVINCheck();
        return;
    }
    PrintFormatted(szFormat, SVINTemp(U2IN()).c_str());
}

void ReadStringLineInto(const char* szFormat, std::string& sKept) {
    const std::string& sString = SVINTemp(U2IN());
    if (bCategoryOn("ad")) PrintFormatted(szFormat, sString.c_str());
    sKept = sString;
}

U2 ReadFieldIdLine(const FieldIdLine& line) {
    U2 u2FieldId = U2IN();
    if (bFieldIdNamed(u2FieldId)) {
        Print("ad", line.szNamed, u2FieldId, szFieldName(u2FieldId));
    } else {
        Print("ad", line.szBare, u2FieldId);
    }
    return u2FieldId;
}

U2 ReadFieldNameLine(const FieldIdLine& line) {
    U2 u2FieldId = U2IN();
    if (bFieldIdNamed(u2FieldId)) {
        Print("ad", line.szNamed, szFieldName(u2FieldId));
    } else {
        Print("ad", line.szBare, u2FieldId);
    }
    return u2FieldId;
}

U2 ReadCheckedFieldId() {
    U2 u2FieldId = U2IN();
    CheckFieldId(u2FieldId);
    Print("ad", "    FieldId:  %u :%s:\n", u2FieldId, szFieldName(u2FieldId));
    return u2FieldId;
}
