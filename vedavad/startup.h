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
// The executable name of the personality, for the message about newer versions.
extern std::string sExeNameF;
extern std::string sApplicationNameF;

// The personality whose szExeName the program's name holds, that name in
// *pszPerName (empty for eUnknown).
PersonalityType ePersonalityCheck(const char* szArg0, std::string* pszPerName);
// Applies the personality's preset to the option flags; true (stop) for eUnknown.
BOOL bOptionSet(PersonalityType ePersonality);
// Prints the usage text: the personality's banner, the maker's notice and the usage line.
void bailout(PersonalityType ePersonality);

// Reads the command line and settles the flags. Returns normally with the
// file name in sApplicationNameF, or throws ExitProgram.
void StartUp(int argc, const char* const* argv);
void ResetStartUp();
