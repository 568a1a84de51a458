// Report lines of the element shapes shared by the field-data and link
// records. A field id is only ever looked up in the name table when it lies
// inside it.
#include "readit/datalines.h"

#include <string>

#include "readit/model.h"
#include "readit/record_writer.h"
#include "vedavad/elements.h"
#include "vedavad/names.h"
#include "vedavad/output.h"

void WriteStringLine(TextFormat format) {
    Write(format, SVINView(U2IN()));
}

void ReadStringLineInto(TextFormat format, std::string& sKept) {
    const std::string_view sString = SVINView(U2IN());
    if (bCategoryOn("ad")) Write(format, sString);
    sKept = sString;
}

void ReadStringLineInto(TextFormat format, std::string& sKept, ModelLineEnds& ends) {
    const U2 u2Length = U2IN();
    const FilePos lStart = ReadFileTell();
    const std::string_view sString = SVINView(u2Length);
    if (bCategoryOn("ad")) Write(format, sString);
    sKept = sString;
    if (sKept.size() == u2Length) return;  // no carriage return was removed
    // The element's bytes, read again where they stand, the position left.
    std::string sStored;
    if (!bReadFileBytesAt(lStart, u2Length, sStored)) FailedRead();
    std::string sCrLf;
    sCrLf.reserve(u2Length);
    AppendWithCrLf(sKept, sCrLf);
    if (sStored == sCrLf) {
        ends.bCrLf = true;
    } else {
        ends.bStored = true;
        ends.sStored = std::move(sStored);
    }
}

void PrintFieldIdLine(const FieldIdLine& line, U2 u2FieldId) {
    if (bFieldIdNamed(u2FieldId)) {
        Print("ad", line.named, u2FieldId, szFieldName(u2FieldId));
    } else {
        Print("ad", line.bare, u2FieldId);
    }
}

void PrintFieldNameLine(const FieldNameLine& line, U2 u2FieldId) {
    if (bFieldIdNamed(u2FieldId)) {
        Print("ad", line.named, szFieldName(u2FieldId));
    } else {
        Print("ad", line.bare, u2FieldId);
    }
}

void PrintCheckedFieldId(U2 u2FieldId) {
    Print("ad", "    FieldId:  %u :%s:\n", u2FieldId, szFieldName(u2FieldId));
}
