// The analyser's only way out: every byte of the report goes through the
// categorised Print, WarningPrint, ErrExit or the direct writes below into one
// buffered standard-output sink.
#pragma once

#include <string>
#include <string_view>

#include "vedavad/options.h"

#define VEDAVAD_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

// Ends the run with an exit status; thrown by ErrExit and by the few fatal
// exits that write their own message, caught once by the run.
struct ExitProgram {
    int iStatus;
};

// True when a letter of szCategory belongs to an option flag that is on.
inline bool bCategoryOn(const char* szCategory) {
    if (!bAnyLetterOnF) return false;
    for (const char* p = szCategory; *p != '\0'; ++p) {
        if (bLetterOnF[static_cast<unsigned char>(*p)]) return true;
    }
    return false;
}

// Writes the formatted text, whatever the flags: the body of Print.
void PrintFormatted(const char* pszFormat, ...) VEDAVAD_PRINTF(1, 2);

// Unconditional output: the progress indicator, repair messages and the few
// lines written whatever the flags.
void Write(const char* pszFormat, ...) VEDAVAD_PRINTF(1, 2);
void WriteText(std::string_view text);

// Writes the formatted text when a letter of szCategory belongs to an option
// flag that is on. Nothing is formatted when the category is off; with GCC
// the test is inlined at every call, so a line that is off costs a table
// look-up and no call.
#if defined(__GNUC__) && !defined(__clang__)
extern inline __attribute__((always_inline, gnu_inline))
VEDAVAD_PRINTF(2, 3) void Print(const char* szCategory, const char* pszFormat, ...) {
    if (bCategoryOn(szCategory)) PrintFormatted(pszFormat, __builtin_va_arg_pack());
}
#else
void Print(const char* szCategory, const char* pszFormat, ...) VEDAVAD_PRINTF(2, 3);
#endif

// "Warning:  ", the message and a newline, whatever the flags.
void WarningPrint(const char* pszFormat, ...) VEDAVAD_PRINTF(1, 2);

// "Error in <file>:  " (or "Error:  "), the message and a newline, then ends
// the run with exit status 1.
[[noreturn]] void ErrExit(const char* pszFormat, ...) VEDAVAD_PRINTF(1, 2);

// Bulk writers (the byte dump) format in place: room for uCount bytes at
// the end of the sink, then the bytes written into it are committed.
char* OutputRoom(std::size_t uCount);
void OutputCommit(std::size_t uCount);

// The sink. A run either writes to a file descriptor (standard output) or
// captures everything into a string.
void OutputToDescriptor(int fd);
void OutputToString(std::string* pCapture);
// Hands the buffered report on. When the descriptor takes no more of it (or
// was closed from the start), the rest of the report is dropped and the run
// ends with exit status 1 through ExitProgram; every later flush ends it too.
void FlushOutput();
// After a run whose report could not be written: one line on standard error
// that names the failure. Nothing otherwise.
void TellOutputFailure();
bool bOutputIsTerminal();

// Writes out what the sink holds with nothing but write(), for a signal
// handler on the way out of the process. A captured report is left alone.
void FlushOutputFromSignal();
