// The scan of the application file: header check, password pre-scan, the
// record loop with its dispatch and length check, the completion line and
// the statistics. Repairs restart it on the repaired copy.
#pragma once

#include "vedavad/types.h"

// The record types that the scan and the password pre-scan name; every
// other type is known by its place in the scan's table of readers.
enum RecordType : U2 {
    kHeaderRecord = 1,
    kFieldNamesRecord = 4,
    kEndRecord = 17,
    kLinkInformationRecord = 35,
    kPasswordRecord = 36,
};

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
