// Readers of record kinds that are not decoded yet: each prints its title and
// length and skips the body, so that the scan walks every file.
#include "readit/readers.h"
#include "vedavad/elements.h"
#include "vedavad/output.h"
#include "vedavad/scan.h"

#define VEDAVAD_PENDING_READER(name, title) \
    void name(FilePos, U4 u4RecordLength) { \
        PrintRecordTitle(title);            \
        PrintRecordLength(u4RecordLength);  \
        SKIPIN(u4RecordLength);             \
    }

// Form drawing records and form tables.
VEDAVAD_PENDING_READER(ReadIgnoreRemote, "IGNORE_REMOTE record")
VEDAVAD_PENDING_READER(ReadFormSize, "FORMSIZE record")
VEDAVAD_PENDING_READER(ReadFormField, "FORMFIELD record")
VEDAVAD_PENDING_READER(ReadFormText, "FORMTEXT record")
VEDAVAD_PENDING_READER(ReadFormPicture, "FORMPICTURE record")
VEDAVAD_PENDING_READER(ReadFormPattern, "FORMPATTERN record")
VEDAVAD_PENDING_READER(ReadFormOval, "FORMOVAL record")
VEDAVAD_PENDING_READER(ReadFormLine, "FORMLINE record")
VEDAVAD_PENDING_READER(ReadColorPalette, "COLORPALETTE record")
VEDAVAD_PENDING_READER(ReadFormTable, "FORMTABLE record")
