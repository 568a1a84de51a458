// The scan of the application file: header check, password pre-scan, the
// record loop with its dispatch and length check, the completion line and
// the statistics. Repairs restart it on the repaired copy.
#pragma once

#include "vedavad/record_types.h"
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

// Writes the spinner's character of phase x, if that phase has one.
void Rotate(int x);

// The length check after a record: the reader must have consumed exactly
// the body. Moves lBeginning to the start of the next record.
void CheckRecordLength(FilePos& lBeginning, U4 u4RecordLength);

void ResetScan();
// The counters of one pass, zeroed at the start of a run and at every restart.
void ResetPassCounters();
