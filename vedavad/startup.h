// Start-up: the personality from the program's name, the command line, the
// banner and usage text, and the presets of the option flags.
#pragma once

#include <string>

#include "vedavad/types.h"

enum PersonalityType : U2 {
    eTreeDump = 0,
    eCheck = 1,
    eDbiff = 2,
    eLinks = 3,
    eFields = 4,
    eStats = 5,
    eUnknown = 6,
};

struct PersonalityDef {
    PersonalityType ePersonality;
    const char* szExeName;
};

extern PersonalityType ePersonalityF;
extern std::string szExeNameF;
extern std::string sApplicationNameF;

PersonalityType ePersonalityCheck(const char* szArg0, std::string* pszPerName);
BOOL bOptionSet(PersonalityType ePersonality);
void bailout(PersonalityType ePersonality);

// Reads the command line and settles the flags. Returns normally with the
// file name in sApplicationNameF, or throws ExitProgram.
void StartUp(int argc, const char* const* argv);
void ResetStartUp();
