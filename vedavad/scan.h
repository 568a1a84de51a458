// The scan of the application file: header check, password pre-scan, the
// record loop with its dispatch and length check, the completion line and
// the statistics. Repairs restart it on the repaired copy.
#pragma once

#include "vedavad/output.h"
#include "vedavad/types.h"

// Type and start offset of the record being read; the repair drops the
// record that starts at lBeginningOfRecord.
extern U2 u2Record;
extern FilePos lBeginningOfRecord;
extern U2 u2VersionF;

// Every reader of a record type takes the record's start offset and its body
// length, and leaves the file directly behind the body.
using RecordReader = void (*)(FilePos lBeginningOfRecord, U4 u4RecordLength);

// Thrown after a repair: everything between the finder and the scan is
// abandoned and the scan starts again on the repaired copy.
struct RestartScan {};

// Runs the scan from its restart point until the end record (returns), a
// fatal error or the byte dump (both throw ExitProgram).
void ScanApplication();

void SkipRecord(FilePos lBeginningOfRecord, U4 u4RecordLength, const char* szRecName);
void Rotate(int x);

// The title of a record dump and its record-length line, shared by readers.
void PrintRecordTitle(const char* szTitle, Category category = "aphdl");
void PrintRecordLength(U4 u4RecordLength);
// Both: the heading of most record dumps.
void PrintRecordHeading(const char* szTitle, U4 u4RecordLength, Category category = "aphdl");

// The length check after a record: the reader must have consumed exactly
// the body. Moves lBeginning to the start of the next record.
void CheckRecordLength(FilePos& lBeginning, U4 u4RecordLength);

void ResetScan();
// The counters of one pass, zeroed at the start of a run and at every restart.
void ResetPassCounters();
