// Bad-record repair: a copy of the application file without one record,
// which then becomes the application file, and the restart of the scan.
#pragma once

#include <string>

#include "vedavad/types.h"

// The number of repairs made in this run; the n-th writes fixed<n>.zrn.
extern long FixCount;

void zrnfix(FilePos StartRec, U2 u2Record, std::string& sApplicationNameF);
// Writes outfilenm as the file the scan has open (infilenm, named in the
// messages) without the record whose type word lies at RecordPos. Every
// failure ends the run with exit status 1 and leaves no copy.
void RewriteWithoutRecord(const std::string& infilenm, const std::string& outfilenm,
                          FilePos RecordPos);

// The one way into the repair: writes the finder's message ("Invalid
// FieldId -- 9": szPrefix and uValue, no newline, whatever the flags), drops
// the record of type u2Type that starts at lStart, and restarts the scan on
// the copy. The finders of the scan pass its current record.
[[noreturn]] void RepairRecord(const char* szPrefix, unsigned uValue, FilePos lStart, U2 u2Type);

// Remembers the file the scan opened first, the user's own file, which no
// copy may replace.
void NoteApplicationOpened();

// What a repair through the map (pRepairMapF) tells its observer: the
// record's type, the finder's message, the record's start in the file as
// given and the bytes left out.
struct RepairNote {
    U2 u2Record;
    const std::string& sMessage;
    FilePos lOriginalOffset;
    FilePos lSize;
};
using RepairObserver = void (*)(const RepairNote& note);

// Null for the analyser, which writes copies and tells no one.
extern RepairObserver pRepairObserverF;

// Null for the analyser. A companion that reads a file it holds open (see
// HoldReadFile) sets it to the map that file is read through: a repair then
// writes no copy and leaves the record out of the map instead, so that the
// next pass reads exactly the bytes the copy would hold.
class ReadMap;
extern ReadMap* pRepairMapF;

void ResetRepair();
