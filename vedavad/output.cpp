// The categorised output routines and the one buffered sink behind them.
#include "vedavad/output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>

#include "vedavad/format.h"
#include "vedavad/options.h"
#include "vedavad/startup.h"

namespace {

constexpr std::size_t kSinkFlushSize = 64 * 1024;

ReportBuffer sinkBufferF;
std::string* pCaptureF = nullptr;
int iSinkFdF = 1;
bool bSinkIsTerminalF = false;

// A captured report is handed over at once, so that it is complete at every
// moment; a report to a descriptor is written in large blocks.
void FlushIfFull() {
    if (pCaptureF != nullptr || sinkBufferF.size() >= kSinkFlushSize) FlushOutput();
}

// Formats the variable arguments of the routine it stands in straight into
// the sink's buffer.
#define APPEND_ARGUMENTS(pszFormat)                           \
    do {                                                      \
        FormatArguments args;                                 \
        FormatArguments fallback;                             \
        va_start(args.list, pszFormat);                       \
        va_start(fallback.list, pszFormat);                   \
        AppendPrintf(sinkBufferF, pszFormat, args, fallback); \
        va_end(fallback.list);                                \
        va_end(args.list);                                    \
        FlushIfFull();                                        \
    } while (0)

}  // namespace

void PrintFormatted(const char* pszFormat, ...) {
    APPEND_ARGUMENTS(pszFormat);
}

#if !defined(__GNUC__) || defined(__clang__)
void Print(const char* szCategory, const char* pszFormat, ...) {
    if (!bCategoryOn(szCategory)) return;
    APPEND_ARGUMENTS(pszFormat);
}
#endif

void WarningPrint(const char* pszFormat, ...) {
    WriteText("Warning:  ");
    APPEND_ARGUMENTS(pszFormat);
    WriteText("\n");
}

void ErrExit(const char* pszFormat, ...) {
    if (!sApplicationNameF.empty()) {
        Write("Error in %s:  ", sApplicationNameF.c_str());
    } else {
        WriteText("Error:  ");
    }
    APPEND_ARGUMENTS(pszFormat);
    WriteText("\n");
    throw ExitProgram{1};
}

void Write(const char* pszFormat, ...) {
    APPEND_ARGUMENTS(pszFormat);
}

void WriteText(std::string_view text) {
    sinkBufferF.Append(text.data(), text.size());
    FlushIfFull();
}

char* OutputRoom(std::size_t uCount) {
    return sinkBufferF.Room(uCount);
}

void OutputCommit(std::size_t uCount) {
    sinkBufferF.Commit(uCount);
    FlushIfFull();
}

void OutputToDescriptor(int fd) {
    pCaptureF = nullptr;
    iSinkFdF = fd;
    bSinkIsTerminalF = ::isatty(fd) == 1;
    sinkBufferF.Clear();
    sinkBufferF.Room(kSinkFlushSize + 4096);
}

void OutputToString(std::string* pCapture) {
    pCaptureF = pCapture;
    sinkBufferF.Clear();
}

void FlushOutput() {
    if (pCaptureF != nullptr) {
        pCaptureF->append(sinkBufferF.view());
        sinkBufferF.Clear();
        return;
    }
    const char* p = sinkBufferF.data();
    std::size_t uLeft = sinkBufferF.size();
    while (uLeft > 0) {
        ssize_t iWritten = ::write(iSinkFdF, p, uLeft);
        if (iWritten < 0) {
            if (errno == EINTR) continue;
            break;  // standard output is gone; the report has nowhere to go
        }
        p += iWritten;
        uLeft -= static_cast<std::size_t>(iWritten);
    }
    sinkBufferF.Clear();
}

bool bOutputIsTerminal() {
    return pCaptureF == nullptr && bSinkIsTerminalF;
}

void FlushOutputFromSignal() {
    if (pCaptureF != nullptr) return;
    const char* p = sinkBufferF.data();
    std::size_t uLeft = sinkBufferF.size();
    while (uLeft > 0) {
        ssize_t iWritten = ::write(iSinkFdF, p, uLeft);
        if (iWritten < 0 && errno == EINTR) continue;
        if (iWritten <= 0) break;
        p += iWritten;
        uLeft -= static_cast<std::size_t>(iWritten);
    }
    sinkBufferF.Clear();
}
