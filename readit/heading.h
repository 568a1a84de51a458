// The lines every record dump starts with: the record's title and its
// record-length line.
#pragma once

#include "vedavad/output.h"
#include "vedavad/types.h"

// The title of a record dump and its record-length line, shared by readers.
void PrintRecordTitle(const char* szTitle, Category category = "aphdl");
void PrintRecordLength(U4 u4RecordLength);
// Both: the heading of most record dumps.
void PrintRecordHeading(const char* szTitle, U4 u4RecordLength, Category category = "aphdl");
