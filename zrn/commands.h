// The subcommands of zrn. Each takes its own arguments (its name first) and
// returns the exit status: 0 all sound, 1 any not sound, 2 a usage or I/O
// error.
#pragma once

constexpr int kExitSound = 0;
constexpr int kExitNotSound = 1;
constexpr int kExitTrouble = 2;

int CheckCommand(int argc, char** argv);
int JsonCommand(int argc, char** argv);

// The help of each command, for --help and zrn help COMMAND.
extern const char* const kCheckHelp;
extern const char* const kJsonHelp;

// "zrn: FILE: message" (or "zrn: message" with no file) on standard error.
void ReportError(const char* szFile, const char* szMessage);

// Writes a help or version text to standard output; kExitSound, or
// kExitTrouble with the reason on standard error when it cannot be written.
int WriteHelpText(const char* szText);
