// The title and record-length lines that open the readers' record dumps.
#include "readit/heading.h"

void PrintRecordTitle(const char* szTitle, Category category) {
    Print(category, "%s", szTitle);
    Print(category, "\n");
}

void PrintRecordLength(U4 u4RecordLength) {
    Print("al", "    RecordLength:  %lu\n", static_cast<unsigned long>(u4RecordLength));
}

void PrintRecordHeading(const char* szTitle, U4 u4RecordLength, Category category) {
    PrintRecordTitle(szTitle, category);
    PrintRecordLength(u4RecordLength);
}
