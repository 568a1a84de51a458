// The subcommands of zrn. Each takes its own arguments (its name first) and
// returns the exit status, the same scheme for every command: bits in the
// manner of fsck, the status of many files the combination of theirs.
#pragma once

#include <string>

constexpr int kExitSound = 0;      // every file sound
constexpr int kExitRepaired = 1;   // some file repaired: records dropped
constexpr int kExitProtected = 2;  // some file protected by a password
constexpr int kExitDamaged = 4;    // some file damaged
constexpr int kExitTrouble = 8;    // zrn's own failure: a read, a write, memory, a signal
constexpr int kExitUsage = 16;     // a wrong command line

// The text of the scheme, for every command's help.
#define ZRN_EXIT_STATUS_HELP                                                          \
    "Exit status: 0 every file sound; else the sum of 1 some file repaired, 2 some\n" \
    "protected, 4 some damaged, 8 zrn's own failure (a file that cannot be read or\n" \
    "written, memory, a check ended by a signal), 16 a wrong command line.\n"

int CheckCommand(int argc, char** argv);
int JsonCommand(int argc, char** argv);
int BuildCommand(int argc, char** argv);

// The help of each command, for --help and zrn help COMMAND.
extern const char* const kCheckHelp;
extern const char* const kJsonHelp;
extern const char* const kBuildHelp;

// "zrn: FILE: message" (or "zrn: message" with no file) on standard error.
void ReportError(const char* szFile, const char* szMessage);
// The error of a command's option that getopt refused: iOption ':' for one
// that needs an argument, any other for an unknown one; szOption as given.
void ReportOptionError(const std::string& sCommand, int iOption, const char* szOption);

// Writes a help or version text to standard output; kExitSound, or
// kExitTrouble with the reason on standard error when it cannot be written.
int WriteHelpText(const char* szText);

// The bit of the exit status that a verdict sets.
enum class Verdict;
int ExitBitOf(Verdict eVerdict);
