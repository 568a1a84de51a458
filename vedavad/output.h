// The analyser's only way out: every byte of the report goes through the
// categorised Print, WarningPrint, ErrExit or the direct writes below into one
// buffered standard-output sink.
#pragma once

#include <string>
#include <string_view>

#define VEDAVAD_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

// Ends the run with an exit status; thrown by ErrExit and by the few fatal
// exits that write their own message, caught once by the run.
struct ExitProgram {
    int iStatus;
};

// Writes the formatted text when a letter of szCategory belongs to an option
// flag that is on. Nothing is formatted when the category is off.
void Print(const char* szCategory, const char* pszFormat, ...) VEDAVAD_PRINTF(2, 3);

// True when a letter of szCategory is on: lets a caller skip the work of
// building a line that no option asks for.
bool bCategoryOn(const char* szCategory);

// "Warning:  ", the message and a newline, whatever the flags.
void WarningPrint(const char* pszFormat, ...) VEDAVAD_PRINTF(1, 2);

// "Error in <file>:  " (or "Error:  "), the message and a newline, then ends
// the run with exit status 1.
[[noreturn]] void ErrExit(const char* pszFormat, ...) VEDAVAD_PRINTF(1, 2);

// Unconditional output: the progress indicator, repair messages and the few
// lines written whatever the flags.
void Write(const char* pszFormat, ...) VEDAVAD_PRINTF(1, 2);
void WriteText(std::string_view text);

// The sink. A run either writes to a file descriptor (standard output) or
// captures everything into a string.
void OutputToDescriptor(int fd);
void OutputToString(std::string* pCapture);
void FlushOutput();
bool bOutputIsTerminal();
