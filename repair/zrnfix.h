// Bad-record repair: a copy of the application file without one record,
// which then becomes the application file, and the restart of the scan.
#pragma once

#include <string>

#include "vedavad/types.h"

extern long FixCount;

void zrnfix(FilePos StartRec, U2 u2Record, std::string& sApplicationNameF);
// Writes outfilenm as the file the scan has open (infilenm, named in the
// messages) without the record whose type word lies at RecordPos. Every
// failure ends the run with exit status 1 and leaves no copy.
void RewriteWithoutRecord(const std::string& infilenm, const std::string& outfilenm,
                          FilePos RecordPos);

// Hands the scan's current record to the repair and restarts the scan. The
// caller has written its own message (no newline) already.
[[noreturn]] void RepairCurrentRecord();

// Remembers the file the scan opened first, the user's own file, which no
// copy may replace.
void NoteApplicationOpened();

void ResetRepair();
