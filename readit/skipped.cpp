// Readers of the record types whose bodies the analyser does not read: the
// title and length are printed and the body is skipped.
#include "readit/heading.h"
#include "readit/readers.h"
#include "vedavad/elements.h"
#include "vedavad/output.h"

void SkipRecord(FilePos, U4 u4RecordLength, const char* szRecName) {
    Print("aphdl", "%s record", szRecName);
    Print("aphdl", "\n");
    PrintRecordLength(u4RecordLength);
    SKIPIN(u4RecordLength);
    Print("ad", "    Record skipped; not yet supported\n");
}

void ReadDbaseLink20(FilePos lBeginningOfRecord, U4 u4RecordLength) {
    SkipRecord(lBeginningOfRecord, u4RecordLength, "DBASELINK20");
}
