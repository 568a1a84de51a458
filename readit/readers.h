// The record readers, one per record kind. Each takes the record's start
// offset and body length, is entered at the first body byte and leaves the
// file directly behind the body.
#pragma once

#include "vedavad/types.h"

#define VEDAVAD_READER(name) void name(FilePos lBeginningOfRecord, U4 u4RecordLength)

// Name tables.
VEDAVAD_READER(ReadFormNames);
VEDAVAD_READER(ReadFieldNames);
// The FIELDNAMES reader of the links-only mode: builds the table, prints nothing.
VEDAVAD_READER(RReadFieldNames);
VEDAVAD_READER(ReadFontNames);
// Password.
VEDAVAD_READER(ReadPassword);
// Form drawing records and form tables.
VEDAVAD_READER(ReadIgnoreRemote);
VEDAVAD_READER(ReadFormSize);
VEDAVAD_READER(ReadFormField);
VEDAVAD_READER(ReadFormText);
VEDAVAD_READER(ReadFormPicture);
VEDAVAD_READER(ReadFormPattern);
VEDAVAD_READER(ReadFormOval);
VEDAVAD_READER(ReadFormLine);
VEDAVAD_READER(ReadColorPalette);
VEDAVAD_READER(ReadFormTable);
// Decision trees.
VEDAVAD_READER(ReadFieldTree);
VEDAVAD_READER(ReadFieldEventTree);
VEDAVAD_READER(ReadStackTree);
VEDAVAD_READER(ReadFormTree);
VEDAVAD_READER(ReadItemTree);
// Field data.
VEDAVAD_READER(ReadFieldValue);
VEDAVAD_READER(ReadColumnValue);
VEDAVAD_READER(ReadFieldHelp);
VEDAVAD_READER(ReadFieldExpect);
// Links.
VEDAVAD_READER(ReadOldDbaseLink);
VEDAVAD_READER(ReadOldDdeLink);
VEDAVAD_READER(ReadOldAsciiLink);
VEDAVAD_READER(ReadDbaseLink);
VEDAVAD_READER(ReadTbrxLink);
VEDAVAD_READER(ReadAsciiLink);
VEDAVAD_READER(ReadDdeLink);
VEDAVAD_READER(ReadBtrieveLink);
VEDAVAD_READER(ReadAsciiLink20);
VEDAVAD_READER(ReadLink21);
// Skipped records: the title with szRecName, the length, and the body unread.
void SkipRecord(FilePos lBeginningOfRecord, U4 u4RecordLength, const char* szRecName);
VEDAVAD_READER(ReadDbaseLink20);
