// The password pre-scan: a file is read only when its password is empty.
#pragma once

#include "vedavad/types.h"

// These two constants must equal those of the program that writes the
// application files, or no protected file written by it passes the test.
constexpr U2 kPasswordHashStart = 0x1F3D;
constexpr U2 kPasswordOffsetMultiplier = 0x9E37;

U2 GeneratePassword(const char* pszPassword);

// The code a PASSWORD record holds for the password pszPassword when the
// first FIELDNAMES record ends at lFilePosToRemember.
U2 PasswordCode(const char* pszPassword, FilePos lFilePosToRemember);

// Runs over the records in front of the first FIELDNAMES record; returns
// only when the file may be read.
void CheckPassword();
