// Test support: one small application file for each verdict of a check
// (sound, repaired twice, protected by a password, cut short), for the
// tests of zrn check and its workers.
#pragma once

#include "tests/support/link_builder.h"
#include "tests/support/zrn_builder.h"

namespace zrn {

inline ByteVector SoundFile() {
    return StandardFile().Record(kFieldHelp, FieldHelpBody(1, "help")).End().Build();
}

// Two bad records: a help text for field 9 of two, and a record of type 99.
inline ByteVector TwiceBadFile() {
    return StandardFile()
        .Record(kFieldHelp, FieldHelpBody(9, "no such field"))
        .Record(kFieldHelp, FieldHelpBody(1, "kept"))
        .Record(99, Bytes().U2(0))
        .Record(kFieldHelp, FieldHelpBody(2, "kept too"))
        .End()
        .Build();
}

inline ByteVector LockedFile() {
    ZrnBuilder file(13);
    file.PasswordFor("secret").FormNames({"Main"}).FieldNames({"Name"}).FontNames(
        {{"Arial", 10, 0}});
    return file.End().Build();
}

// The sound file without its last 8 bytes: its help record is cut short.
inline ByteVector CutFile() {
    ByteVector bytes = SoundFile();
    bytes.resize(bytes.size() - 8);
    return bytes;
}

}  // namespace zrn
