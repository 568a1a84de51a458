// The formatter behind the report: printf's conversions for the lines the
// analyser writes (%s %c %d %i %u %x %X with flags, width, precision and the
// h, l, ll, z lengths), several times faster than the C library's, with the
// C library's vsnprintf for anything else.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

// Copies uCount bytes, sizeof(Word) to 2 * sizeof(Word) of them, with two
// moves that overlap in the middle.
template <typename Word>
inline void CopyWithTwoMoves(char* pTarget, const char* pSource, std::size_t uCount) {
    Word first;
    Word last;
    std::memcpy(&first, pSource, sizeof(Word));
    std::memcpy(&last, pSource + uCount - sizeof(Word), sizeof(Word));
    std::memcpy(pTarget, &first, sizeof(Word));
    std::memcpy(pTarget + uCount - sizeof(Word), &last, sizeof(Word));
}

// Copies uCount bytes; the short runs of a report line inline, the rest with
// memcpy.
inline void CopyBytes(char* pTarget, const char* pSource, std::size_t uCount) {
    if (uCount >= 8 && uCount <= 16) {
        CopyWithTwoMoves<std::uint64_t>(pTarget, pSource, uCount);
    } else if (uCount >= 4 && uCount < 8) {
        CopyWithTwoMoves<std::uint32_t>(pTarget, pSource, uCount);
    } else if (uCount < 4) {
        for (std::size_t i = 0; i < uCount; ++i) pTarget[i] = pSource[i];
    } else {
        std::memcpy(pTarget, pSource, uCount);
    }
}

// A growable run of bytes written in place: Room hands out space, Commit
// keeps what was written into it.
class ReportBuffer {
  public:
    char* Room(std::size_t uCount) {
        if (uCapacity_ - uSize_ < uCount) Grow(uCount);
        return pData_.get() + uSize_;
    }
    void Commit(std::size_t uCount) { uSize_ += uCount; }
    void Append(const char* p, std::size_t uCount) {
        if (uCount == 0) return;  // an empty buffer has no storage to copy to
        CopyBytes(Room(uCount), p, uCount);
        uSize_ += uCount;
    }
    void Clear() { uSize_ = 0; }
    // Whether the text of %s and %c conversions, and of AppendVisible, has
    // its control characters shown in caret form: for a report that goes to
    // a terminal.
    void ShowControls(bool bShow) { bShowControls_ = bShow; }
    bool bShowsControls() const { return bShowControls_; }
    std::size_t size() const { return uSize_; }
    const char* data() const { return pData_.get(); }
    std::string_view view() const { return {pData_.get(), uSize_}; }

  private:
    void Grow(std::size_t uCount);

    std::unique_ptr<char[]> pData_;
    std::size_t uSize_ = 0;
    std::size_t uCapacity_ = 0;
    bool bShowControls_ = false;
};

// True when p lies in memory that no one can write: a string literal or a
// constant table of the program or of a library it loaded.
bool bInReadOnlyMemory(const void* p);

// Appends the text; on a buffer that shows control characters, each one
// (0x00 to 0x1F, and 0x7F) as a caret and the character 0x40 away: ESC as
// "^[", a newline as "^J", DEL as "^?". Text of the program's own, which lies
// in read-only memory, is appended unchanged: its newlines are the report's.
void AppendWithCarets(ReportBuffer& out, const char* pText, std::size_t uLength);
inline void AppendVisible(ReportBuffer& out, const char* pText, std::size_t uLength) {
    if (out.bShowsControls()) {
        AppendWithCarets(out, pText, uLength);
    } else {
        out.Append(pText, uLength);
    }
}
// The number of characters AppendVisible writes for the text.
std::size_t uVisibleLength(const ReportBuffer& out, const char* pText, std::size_t uLength);

// Appends the formatted text; the same bytes vsnprintf would write. args is
// consumed; fallback, a second list of the same arguments, is used only
// when the format goes to the library. (Two lists started by the caller are
// cheaper than a copy of a list that was just started.)
// The lists are passed inside a struct, so that routines can hand one on
// and consume it in turn on every platform.
struct FormatArguments {
    va_list list;
};
void AppendPrintf(ReportBuffer& out, const char* pszFormat, FormatArguments& args,
                  FormatArguments& fallback);
void AppendPrintf(std::string& out, const char* pszFormat, va_list args);
