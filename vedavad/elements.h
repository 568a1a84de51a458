// Element input: typed little-endian reads, strings, byte blocks and skips on
// the one application file of the run. Reads are buffered, yet the reported
// position is always the byte behind the last element consumed, exactly as if
// every element were one unbuffered read.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "vedavad/types.h"
#include "vedavad/words.h"

extern U2 u2LongestString;

// The application file (hReadFileF). Opened read-only; false when it does
// not open, or is not a file that can hold an application (a FIFO, a socket,
// a directory, a character device), which is never waited on.
bool OpenReadFile(const std::string& sName);
void CloseReadFile();
// The descriptor of the open application file, -1 when none is open. Reads
// through it must not move its position (pread).
int ReadFileDescriptor();
// A descriptor opened by the caller of the runs that follow, read by every
// pass in place of the file named (never closed by them), through pMap when
// it is not null; -1 and null go back to opening the file by its name.
class ReadMap;
void HoldReadFile(int fd, const ReadMap* pMap);
// The offset in the held file as given of an offset that the passes read
// (the same offset unless records were dropped through the map).
FilePos OriginalFileOffset(FilePos lOffset);
// The uSize bytes at lOffset of the file as this pass reads it (through the
// map of a held file), into target, without moving the read position; false
// when the file holds fewer (errno 0) or the read fails (errno set).
bool bReadFileBytesAt(FilePos lOffset, std::size_t uSize, std::string& target);
// Moves to an absolute offset; returns the position afterwards, which is
// always that offset (the end of the file is met only by the next read).
FilePos ReadFileSeek(FilePos lOffset);
// Reads up to uMax bytes; returns the number delivered, 0 at the end of the
// file, or -1 on a read error. For the byte dump, which reads to the end.
long ReadFileSome(void* pTarget, unsigned uMax);

void ReadElement(void* sTarget, unsigned uCount);

// A read of the file that failed (errno tells why): the run ends with
// "File read error", known as a failure of the machine, not of the file.
[[noreturn]] void FailedRead();

// The read buffer: the bytes from pNextF up to pEndF are read from the file
// and not yet consumed. The typed reads take them in place when they can.
namespace element_buffer {
extern const unsigned char* pBeginF;  // the buffer, which starts at lBeginOffsetF in the file
extern const unsigned char* pNextF;
extern const unsigned char* pEndF;
extern FilePos lBeginOffsetF;
// Bytes behind pEndF that belong to the buffer and may be loaded, never
// consumed: a short string is tested with loads of 16 bytes whatever its
// length, with no second test of how far the buffer reaches. A pointer up to
// kReadSlack bytes behind pNextF stays inside the buffer, so that a reach
// test of that many bytes is one comparison of pointers.
constexpr std::size_t kReadSlack = 32;

// Whether the buffer holds the kCount bytes at pNextF.
template <std::size_t kCount>
[[gnu::always_inline]] inline bool bHolds(const unsigned char* p) {
    static_assert(kCount <= kReadSlack);
    return p + kCount <= pEndF;
}
}  // namespace element_buffer

inline FilePos ReadFileTell() {
    using namespace element_buffer;
    return lBeginOffsetF + (pNextF - pBeginF);
}

// The general paths of the integer reads below, for an element that the
// buffer does not hold whole: through ReadElement, which refills the buffer
// and reports the end of the file.
[[gnu::noinline]] U1 U1INRead();
[[gnu::noinline]] U2 U2INRead();
[[gnu::noinline]] U4 U4INRead();

// An unsigned integer, least significant byte first, from bytes in memory.
template <typename T>
inline T LittleEndianAt(const unsigned char* p) {
    T value;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&value, p, sizeof(T));
    } else {
        value = 0;
        for (std::size_t i = sizeof(T); i-- > 0;) value = static_cast<T>((value << 8) | p[i]);
    }
    return value;
}

// The integer reads: one test of the buffer's reach, then the bytes in place.
[[gnu::always_inline]] inline U1 U1IN() {
    using namespace element_buffer;
    const unsigned char* p = pNextF;
    if (p != pEndF) [[likely]] {
        pNextF = p + 1;
        return *p;
    }
    return U1INRead();
}

[[gnu::always_inline]] inline U2 U2IN() {
    using namespace element_buffer;
    const unsigned char* p = pNextF;
    if (bHolds<2>(p)) [[likely]] {
        pNextF = p + 2;
        return LittleEndianAt<U2>(p);
    }
    return U2INRead();
}

[[gnu::always_inline]] inline U4 U4IN() {
    using namespace element_buffer;
    const unsigned char* p = pNextF;
    if (bHolds<4>(p)) [[likely]] {
        pNextF = p + 4;
        return LittleEndianAt<U4>(p);
    }
    return U4INRead();
}

// A run of kCount bytes of fixed-size elements in place in the read buffer,
// looked at with one test of its reach: the bytes when the buffer holds them
// all, not consumed (ConsumeRun consumes them); else null, and the caller
// reads the elements one by one, which refills the buffer and reports the
// end of the file where the first element that is not there is read.
template <std::size_t kCount>
[[gnu::always_inline]] inline const unsigned char* pPeekRun() {
    using namespace element_buffer;
    const unsigned char* p = pNextF;
    // The position lies in the buffer: a run handed out is never null, and
    // the caller's test for one is only the test of the reach.
    if (p == nullptr) __builtin_unreachable();
    if constexpr (kCount <= kReadSlack) {
        return bHolds<kCount>(p) ? p : nullptr;
    } else {
        return static_cast<std::size_t>(pEndF - p) >= kCount ? p : nullptr;
    }
}
// Consumes uCount bytes of a run that pPeekRun has handed out.
[[gnu::always_inline]] inline void ConsumeRun(std::size_t uCount) {
    element_buffer::pNextF += uCount;
}
// pPeekRun and ConsumeRun at once: the bytes, consumed, or null.
template <std::size_t kCount>
[[gnu::always_inline]] inline const unsigned char* pTakeRun() {
    const unsigned char* p = pPeekRun<kCount>();
    if (p != nullptr) [[likely]]
        ConsumeRun(kCount);
    return p;
}

// A block element of at most kMost bytes with its U2 length in front, in
// place in the read buffer, looked at with one test of its reach: its bytes,
// with the length in u2Length and both consumed, when the buffer holds them
// all; else null, nothing consumed, and the caller reads the length and the
// block as elements. The length is loaded before its reach is known: the
// buffer's slack holds it.
template <std::size_t kMost>
[[gnu::always_inline]] inline const unsigned char* pTakeCountedRun(U2& u2Length) {
    using namespace element_buffer;
    static_assert(sizeof(U2) <= kReadSlack);
    const unsigned char* p = pNextF;
    const U2 u2Count = LittleEndianAt<U2>(p);
    const unsigned char* pBlock = p + sizeof(U2);  // at most the slack behind pEndF
    if (u2Count <= kMost && pEndF - pBlock >= std::ptrdiff_t{u2Count}) [[likely]] {
        u2Length = u2Count;
        pNextF = pBlock + u2Count;
        return pBlock;
    }
    return nullptr;
}

std::string SVIN(U2 u2Length);
// The string elements read so far that held a carriage return: what they
// give back is not what the file holds.
extern std::uint64_t ullStringsLosingReturnsF;
// The same read into a buffer of the element reads, for a string that is only
// printed: valid until the next SVINTemp, and no allocation per string.
const std::string& SVINTemp(U2 u2Length);
// The same read for a string that is printed at once: in place in the read
// buffer when the buffer holds it and it has no carriage return to remove,
// else as SVINTemp reads it. Valid until the next element read.
std::string_view SVINView(U2 u2Length);
// Whether one of the eight bytes of uWord is 0; exact as a yes or no.
inline bool bWordHoldsZero(std::uint64_t uWord) {
    return ((uWord - 0x0101010101010101ULL) & ~uWord & 0x8080808080808080ULL) != 0;
}

// Whether a NUL is among the uCount bytes at pBytes, looking at no byte
// outside them: up to 16 bytes with no loop (two loads that overlap as far
// as needed), a word at a time up to 64, memchr beyond.
inline bool bHoldsNul(const unsigned char* pBytes, std::size_t uCount) {
    if (uCount >= 8) {
        if (uCount > 16) {
            if (uCount >= 64) return std::memchr(pBytes, 0, uCount) != nullptr;
            for (std::size_t i = 0; i + 8 < uCount; i += 8) {
                if (bWordHoldsZero(uLoadWord(pBytes + i))) return true;
            }
        } else if (bWordHoldsZero(uLoadWord(pBytes))) {
            return true;
        }
        return bWordHoldsZero(uLoadWord(pBytes + uCount - 8));
    }
    if (uCount >= 4) {
        std::uint32_t uFirst;
        std::uint32_t uLast;
        std::memcpy(&uFirst, pBytes, 4);
        std::memcpy(&uLast, pBytes + uCount - 4, 4);
        return bWordHoldsZero(uFirst | (static_cast<std::uint64_t>(uLast) << 32));
    }
    // 1 to 3 bytes: the first, the middle and the last cover them all.
    if (uCount == 0) return false;
    return ((pBytes[0] == 0) | (pBytes[uCount >> 1] == 0) | (pBytes[uCount - 1] == 0)) != 0;
}

// Short strings are tested in place with loads of 16 bytes, which may reach
// past the string into the buffer's slack.
constexpr std::size_t kShortString = 16;
static_assert(element_buffer::kReadSlack >= kShortString);

// For a span of 0 to 16 bytes, the bits to set in the two words loaded at
// its start, so that every byte behind the span is all ones and only bytes
// of the span can be 0.
struct ShortSpanFill {
    std::uint64_t uFirst;
    std::uint64_t uSecond;
};
constexpr std::uint64_t uFillBehind(std::size_t uCount) {
    if (uCount >= 8) return 0;
    if constexpr (std::endian::native == std::endian::little) {
        return ~std::uint64_t{0} << (8 * uCount);
    } else {
        return ~std::uint64_t{0} >> (8 * uCount);
    }
}
constexpr auto kShortSpanFills = [] {
    std::array<ShortSpanFill, kShortString + 1> fills{};
    for (std::size_t i = 0; i <= kShortString; ++i) {
        fills[i] = {uFillBehind(i), uFillBehind(i < 8 ? 0 : i - 8)};
    }
    return fills;
}();

// Whether a NUL is among the uCount (at most 16) bytes at pBytes, which
// must be followed by enough readable bytes to make 16: two word tests.
inline bool bShortSpanHoldsNulByWords(const unsigned char* pBytes, std::size_t uCount) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    const ShortSpanFill& fill = kShortSpanFills[uCount];
    std::uint64_t uFirst = uLoadWord(pBytes) | fill.uFirst;
    std::uint64_t uSecond = uLoadWord(pBytes + 8) | fill.uSecond;
    // A word holds a 0 byte exactly when this sets a high bit in it.
    return ((((uFirst - kOnes) & ~uFirst) | ((uSecond - kOnes) & ~uSecond)) & kHighs) != 0;
}

// For a span of 0 to 16 bytes, the bits of its bytes among the 16 bits of a
// byte mask: a table, so that the mask is one load.
constexpr auto kShortSpanBits = [] {
    std::array<std::uint32_t, kShortString + 1> bits{};
    for (std::size_t i = 0; i <= kShortString; ++i) bits[i] = (1U << i) - 1;
    return bits;
}();

// The same test, as one comparison of all 16 bytes where the processor has it.
inline bool bShortSpanHoldsNul(const unsigned char* pBytes, std::size_t uCount) {
#if defined(__SSE2__)
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pBytes));
    unsigned uNuls =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
    return (uNuls & kShortSpanBits[uCount]) != 0;
#else
    return bShortSpanHoldsNulByWords(pBytes, uCount);
#endif
}

// Element reads longer than this stop the run.
constexpr unsigned kReadCountLimit = 32768;

// The general path of BINView below, for what the buffer does not hold and
// for what is wrong.
[[gnu::noinline]] const U1* BINViewRead(U2 u2Length, std::vector<U1>& spill);

// The general paths of SVINCheck and CountedSVINCheck below: a string
// longer than a short one, one that the buffer does not hold whole, or one
// that is wrong.
[[gnu::noinline]] void SVINCheckRead(U2 u2Length);
[[gnu::noinline]] void CountedSVINCheckRead();

// A string element that is not printed: the checks of SVIN (the length, a
// NUL among the bytes) and the longest-string count, nothing kept. A short
// string that the buffer holds is checked in place.
inline void SVINCheck(U2 u2Length) {
    using namespace element_buffer;
    const unsigned char* p = pNextF;
    // A short length keeps p + u2Length inside the buffer: one comparison.
    if (u2Length <= kShortString && p + u2Length <= pEndF && !bShortSpanHoldsNul(p, u2Length))
        [[likely]] {
        if (u2Length > u2LongestString) u2LongestString = u2Length;
        pNextF = p + u2Length;
        return;
    }
    SVINCheckRead(u2Length);
}

// The U2 length of a string element and the string behind it, checked as
// SVINCheck checks it: a short string and its length are tested against the
// buffer's reach once. The length and the 16 bytes behind it are loaded
// before their reach is known: the buffer's slack holds them.
inline void CountedSVINCheck() {
    using namespace element_buffer;
    static_assert(2 + kShortString <= kReadSlack);
    const unsigned char* p = pNextF;
    const unsigned uLength = LittleEndianAt<U2>(p);
    if (uLength <= kShortString) [[likely]] {
        const unsigned char* pBehind = p + 2 + uLength;
        if (pBehind <= pEndF && !bShortSpanHoldsNul(p + 2, uLength)) [[likely]] {
            if (uLength > u2LongestString) u2LongestString = static_cast<U2>(uLength);
            pNextF = pBehind;
            return;
        }
    }
    CountedSVINCheckRead();
}

std::vector<U1> BININ(U2 u2Length);
// The same into a block the caller keeps between reads (its capacity is
// kept, so a block read again and again is allocated once).
void BININTo(std::vector<U1>& block, U2 u2Length);
// The bytes of a block element: in place in the read buffer when it holds
// them all, otherwise read into spill. Valid until the next element read.
inline const U1* BINView(U2 u2Length, std::vector<U1>& spill) {
    using namespace element_buffer;
    if (static_cast<std::size_t>(pEndF - pNextF) >= u2Length && u2Length < kReadCountLimit) {
        const U1* pBytes = pNextF;
        pNextF += u2Length;
        return pBytes;
    }
    return BINViewRead(u2Length, spill);
}
void SKIPIN(U4 u4Skip);

void ResetElements();
