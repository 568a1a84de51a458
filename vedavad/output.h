// The analyser's only way out: every byte of the report goes through the
// categorised Print, WarningPrint, ErrExit or the direct writes below into one
// buffered standard-output sink. Formats are checked against their arguments
// when the program is compiled (vedavad/format.h); every %s and %c argument
// is text of the file or of the command line, and shows its control
// characters in caret form when the report goes to a terminal.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "vedavad/format.h"
#include "vedavad/options.h"

// Ends the run with an exit status; thrown by ErrExit and by the few fatal
// exits that write their own message, caught once by the run.
struct ExitProgram {
    int iStatus;
};

// A category of report lines, the letters of Print's first argument, turned
// into the mask of their category bits when the program is compiled.
struct Category {
    template <std::size_t N>
    consteval Category(const char (&szLetters)[N]) {  // NOLINT: made from every literal
        for (std::size_t i = 0; i + 1 < N; ++i) uMask |= uCategoryBit(szLetters[i]);
    }
    unsigned uMask = 0;
};

// True when a letter of the category belongs to an option flag that is on.
inline bool bCategoryOn(Category category) {
    return (uCategoriesOnF & category.uMask) != 0;
}

void FlushOutput();

namespace output_detail {

// The sink's buffer, and the size at which a line written hands it on: a
// block for a descriptor, every line for a captured report.
extern ReportBuffer sinkBufferF;
extern std::size_t uFlushSizeF;

// The writing of a line, one body for each list of argument types, kept
// out of line: the body of the warnings and the fatal messages, which are
// written once in a run, and of the formats known only at run time. The
// format comes as its literal and its pieces, in registers.
template <typename... Ts>
[[gnu::noinline]] void WriteParsed(const char* pszText, format_detail::Pieces<sizeof...(Ts)> pieces,
                                   std::uint32_t uTail, Ts... args) {
    format_detail::AppendParsed(sinkBufferF, pszText, pieces, uTail, args...);
    if (sinkBufferF.size() >= uFlushSizeF) FlushOutput();
}

template <typename... Args>
inline void WriteFormat(const FormatFor<Args...>& format, const Args&... args) {
    const auto& parsed = format.parsed();
    WriteParsed(parsed.pszText, format_detail::PiecesOf(parsed),
                static_cast<std::uint32_t>(parsed.uTail), format_detail::Argument(args)...);
}

// The writing of one line of Write, or of a Print line without arguments,
// in place where it is called: there the literal and its pieces are
// constants, and the optimiser turns the writing into straight code (the
// runs as stores of known bytes, each conversion with its known form). A body out of line would be
// shared by calls of different literals, or take its pieces as values unknown to it. A format known
// only at run time (one from a table, or a reader's parameter) gains nothing in place and goes to
// the shared body.
template <typename... Ts>
[[gnu::always_inline]] inline void WriteParsedHere(const char* pszText,
                                                   format_detail::Pieces<sizeof...(Ts)> pieces,
                                                   std::uint32_t uTail, const Ts&... args) {
    if (!__builtin_constant_p(uTail)) {
        WriteParsed(pszText, pieces, uTail, args...);
        return;
    }
    format_detail::AppendParsed(sinkBufferF, pszText, pieces, uTail, args...);
    if (sinkBufferF.size() >= uFlushSizeF) FlushOutput();
}

}  // namespace output_detail

// Writes the formatted text, whatever the flags: the repair messages, the
// listing's lines and the few lines written whatever the flags. Written in
// place, as Print writes.
template <typename... Args>
[[gnu::always_inline]] inline void Write(FormatFor<Args...> format, const Args&... args) {
    const auto& parsed = format.parsed();
    output_detail::WriteParsedHere(parsed.pszText, format_detail::PiecesOf(parsed),
                                   static_cast<std::uint32_t>(parsed.uTail),
                                   format_detail::Argument(args)...);
}

// The program's own text, raw: its control characters are the report's.
void WriteText(std::string_view text);

// WriteText for a few bytes known where it is called, written in place
// there: the progress spinner's, once every few records.
[[gnu::always_inline]] inline void WriteShortText(std::string_view text) {
    output_detail::sinkBufferF.Append(text.data(), text.size());
    if (output_detail::sinkBufferF.size() >= output_detail::uFlushSizeF) FlushOutput();
}

// WriteText for the first uLength bytes of a block of kBlock bytes, every
// one of them readable: the whole block is copied in one move, and uLength
// bytes of it kept.
template <std::size_t kBlock>
[[gnu::always_inline]] inline void WriteTextOfBlock(const char (&sBlock)[kBlock],
                                                    std::size_t uLength) {
    std::memcpy(output_detail::sinkBufferF.Room(kBlock), sBlock, kBlock);
    output_detail::sinkBufferF.Commit(uLength < kBlock ? uLength : kBlock);
    if (output_detail::sinkBufferF.size() >= output_detail::uFlushSizeF) FlushOutput();
}

// Writes the formatted text when a letter of the category belongs to an
// option flag that is on. The test is one mask test inlined at the call;
// nothing is formatted when the category is off. When it is on, a line
// without arguments is written by code of the call's own (WriteParsedHere);
// a line with arguments by the body shared by its argument types, since
// their writing in place would make every reader larger and its check, with
// the categories off, slower.
template <typename... Args>
[[gnu::always_inline]] inline void Print(Category category, FormatFor<Args...> format,
                                         const Args&... args) {
    if (bCategoryOn(category)) [[unlikely]] {
        const auto& parsed = format.parsed();
        if constexpr (sizeof...(Args) == 0) {
            output_detail::WriteParsedHere(parsed.pszText, format_detail::PiecesOf(parsed),
                                           static_cast<std::uint32_t>(parsed.uTail),
                                           format_detail::Argument(args)...);
        } else {
            output_detail::WriteParsed(parsed.pszText, format_detail::PiecesOf(parsed),
                                       static_cast<std::uint32_t>(parsed.uTail),
                                       format_detail::Argument(args)...);
        }
    }
}

// "Warning:  ", the message and a newline, whatever the flags.
template <typename... Args>
void WarningPrint(FormatFor<Args...> format, const Args&... args) {
    WriteText("Warning:  ");
    output_detail::WriteFormat<Args...>(format, args...);
    WriteText("\n");
}

// "Error in <file>:  " (or "Error:  "), then the message and a newline; ends
// the run with exit status 1.
void BeginErrorLine();
[[noreturn]] void EndErrorLine();
template <typename... Args>
[[noreturn]] void ErrExit(FormatFor<Args...> format, const Args&... args) {
    BeginErrorLine();
    output_detail::WriteFormat<Args...>(format, args...);
    EndErrorLine();
}

// Bulk writers (the byte dump) format in place: room for uCount bytes at
// the end of the sink, then the bytes written into it are committed.
char* OutputRoom(std::size_t uCount);
void OutputCommit(std::size_t uCount);

// The sink. A run either writes to a file descriptor (standard output) or
// captures everything into a string.
void OutputToDescriptor(int fd);
void OutputToString(std::string* pCapture);
// A report that no one reads: what is written is dropped at every flush.
void OutputToNowhere();

// What a caller of the run learns of its fatal error beside the report:
// with pFatalMessageF set, the message of the error line (without its
// "Error in <file>:  "); and what kind of failure it was, set where the
// failure is met: the file's own, a password, or a failure of the machine
// (a read that failed, with its error number, or memory run out).
enum class FatalKind { kFile, kProtected, kReadError, kOutOfMemory };
extern std::string* pFatalMessageF;
extern FatalKind eFatalKindF;
extern int iFatalErrnoF;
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
