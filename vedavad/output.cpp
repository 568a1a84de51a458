// The categorised output routines and the one buffered sink behind them.
#include "vedavad/output.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "vedavad/options.h"
#include "vedavad/startup.h"

namespace {

constexpr std::size_t kSinkFlushSize = 64 * 1024;

std::string* pCaptureF = nullptr;
// A report that goes nowhere: the buffer is emptied at every flush.
bool bDiscardF = false;
int iSinkFdF = 1;
bool bSinkIsTerminalF = false;
// The error number of the write that failed; 0 while the report gets through.
// Once set, nothing more is written to the descriptor.
int iSinkErrorF = 0;
// How much of the sink's buffer the flush in progress has written, so that
// a signal that interrupts it writes out only the rest.
std::atomic<std::size_t> uFlushedF{0};

}  // namespace

namespace output_detail {

ReportBuffer sinkBufferF;
// A captured report is handed over at once, so that it is complete at every
// moment; a report to a descriptor is written in large blocks.
std::size_t uFlushSizeF = kSinkFlushSize;

}  // namespace output_detail

using output_detail::sinkBufferF;

namespace {

void FlushIfFull() {
    if (sinkBufferF.size() >= output_detail::uFlushSizeF) FlushOutput();
}

// Where the message of the error line being written starts in the sink's
// buffer, which is not handed on until the line is whole; and the flush size
// to go back to.
std::size_t uFatalStartF = 0;
std::size_t uFlushSizeBeforeF = 0;

}  // namespace

std::string* pFatalMessageF = nullptr;
FatalKind eFatalKindF = FatalKind::kFile;
int iFatalErrnoF = 0;

void BeginErrorLine() {
    if (!sApplicationNameF.empty()) {
        Write("Error in %s:  ", sApplicationNameF);
    } else {
        WriteText("Error:  ");
    }
    if (pFatalMessageF != nullptr) {
        uFatalStartF = sinkBufferF.size();
        uFlushSizeBeforeF = output_detail::uFlushSizeF;
        output_detail::uFlushSizeF = static_cast<std::size_t>(-1);
    }
}

void EndErrorLine() {
    if (pFatalMessageF != nullptr) {
        pFatalMessageF->assign(sinkBufferF.view().substr(uFatalStartF));
        output_detail::uFlushSizeF = uFlushSizeBeforeF;
    }
    WriteText("\n");
    throw ExitProgram{1};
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
    bDiscardF = false;
    output_detail::uFlushSizeF = kSinkFlushSize;
    iSinkFdF = fd;
    // A descriptor that is closed at the start is never written to: a file
    // the run opens later may be given its number.
    iSinkErrorF = ::fcntl(fd, F_GETFD) < 0 ? errno : 0;
    bSinkIsTerminalF = iSinkErrorF == 0 && ::isatty(fd) == 1;
    // On a terminal the control characters of the file's texts and of the
    // command line would act instead of showing: they are shown in caret
    // form. A report to a file or a pipe keeps every byte.
    sinkBufferF.ShowControls(bSinkIsTerminalF);
    sinkBufferF.Clear();
    uFlushedF = 0;
    sinkBufferF.Room(kSinkFlushSize + 4096);
}

void OutputToString(std::string* pCapture) {
    pCaptureF = pCapture;
    bDiscardF = false;
    output_detail::uFlushSizeF = 0;
    sinkBufferF.ShowControls(false);
    sinkBufferF.Clear();
    uFlushedF = 0;
}

void OutputToNowhere() {
    pCaptureF = nullptr;
    bDiscardF = true;
    output_detail::uFlushSizeF = kSinkFlushSize;
    iSinkFdF = -1;
    iSinkErrorF = 0;
    bSinkIsTerminalF = false;
    sinkBufferF.ShowControls(false);
    sinkBufferF.Clear();
    uFlushedF = 0;
}

namespace {

// Writes all uCount bytes; returns 0, or the error number of the write that
// failed. A descriptor that is not ready is waited on, never spun on.
// Writes all uCount bytes; adds each write's bytes to *pProgress when given.
int iWriteAll(int fd, const char* p, std::size_t uCount,
              std::atomic<std::size_t>* pProgress = nullptr) {
    while (uCount > 0) {
        ssize_t iWritten = ::write(fd, p, uCount);
        if (iWritten < 0 && errno == EINTR) continue;
        if (iWritten < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd ready = {fd, POLLOUT, 0};
            if (::poll(&ready, 1, -1) < 0 && errno != EINTR) return errno;
            continue;
        }
        if (iWritten < 0) return errno;
        if (iWritten == 0) return EIO;  // no progress and no reason: never retried
        p += iWritten;
        uCount -= static_cast<std::size_t>(iWritten);
        if (pProgress != nullptr) *pProgress += static_cast<std::size_t>(iWritten);
    }
    return 0;
}

// Writes what the sink's buffer holds beyond what is already written.
int iWriteSink() {
    const std::size_t uDone = uFlushedF;
    return iWriteAll(iSinkFdF, sinkBufferF.data() + uDone, sinkBufferF.size() - uDone, &uFlushedF);
}

}  // namespace

void FlushOutput() {
    if (bDiscardF) [[unlikely]] {
        sinkBufferF.Clear();
        return;
    }
    if (pCaptureF != nullptr) {
        pCaptureF->append(sinkBufferF.view());
        sinkBufferF.Clear();
        return;
    }
    if (iSinkErrorF == 0) iSinkErrorF = iWriteSink();
    // Emptied before the count goes back, so that a signal in between finds
    // nothing left to write.
    sinkBufferF.Clear();
    uFlushedF = 0;
    // A report that cannot be written ends the run like a fatal error.
    if (iSinkErrorF != 0) throw ExitProgram{1};
}

void TellOutputFailure() {
    if (pCaptureF != nullptr || bDiscardF || iSinkErrorF == 0) return;
    std::string sLine = "vedavad: cannot write the report: ";
    sLine += std::strerror(iSinkErrorF);
    sLine += '\n';
    // Standard error may be gone as well; then there is nowhere left to say so.
    static_cast<void>(iWriteAll(2, sLine.data(), sLine.size()));
}

bool bOutputIsTerminal() {
    return pCaptureF == nullptr && bSinkIsTerminalF;
}

void FlushOutputFromSignal() {
    if (pCaptureF != nullptr || bDiscardF || iSinkErrorF != 0) return;
    // A flush that the signal interrupted has written part of the buffer.
    const std::size_t uDone = uFlushedF;
    const std::size_t uSize = sinkBufferF.size();
    if (uDone >= uSize) return;
    const char* p = sinkBufferF.data() + uDone;
    std::size_t uLeft = uSize - uDone;
    while (uLeft > 0) {
        ssize_t iWritten = ::write(iSinkFdF, p, uLeft);
        if (iWritten < 0 && errno == EINTR) continue;
        if (iWritten <= 0) break;
        p += iWritten;
        uLeft -= static_cast<std::size_t>(iWritten);
    }
}
