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

// Field data.
VEDAVAD_PENDING_READER(ReadFieldValue, "FIELDVALUE record")
VEDAVAD_PENDING_READER(ReadColumnValue, "COLUMNVALUE record")
VEDAVAD_PENDING_READER(ReadFieldHelp, "FIELDHELP record")
VEDAVAD_PENDING_READER(ReadFieldExpect, "FIELDEXPECT record")

// Links.
VEDAVAD_PENDING_READER(ReadOldDbaseLink, "DBASE_LINK record (obsolete)")
VEDAVAD_PENDING_READER(ReadOldDdeLink, "DDE_LINK record")
VEDAVAD_PENDING_READER(ReadOldAsciiLink, "ASCII_LINK record (obsolete)")
VEDAVAD_PENDING_READER(ReadDbaseLink, "DBASE_LINK record")
VEDAVAD_PENDING_READER(ReadTbrxLink, "TBRX_LINK record")
VEDAVAD_PENDING_READER(ReadAsciiLink, "ASCII_LINK record")
VEDAVAD_PENDING_READER(ReadDdeLink, "DDE_LINK record")
VEDAVAD_PENDING_READER(ReadBtrieveLink, "BTRIEVE_LINK record")
VEDAVAD_PENDING_READER(ReadAsciiLink20, "ASCII_LINK20 record")
VEDAVAD_PENDING_READER(ReadLink21, "Link Information")
