// Element input: typed little-endian reads, strings, byte blocks and skips on
// the one application file of the run. Reads are buffered, yet the reported
// position is always the byte behind the last element consumed, exactly as if
// every element were one unbuffered read.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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
// Moves to an absolute offset; returns the position reported afterwards.
FilePos ReadFileSeek(FilePos lOffset);
// Reads up to uMax bytes; returns the number delivered, 0 at the end of the
// file, or -1 on a read error. For the byte dump, which reads to the end.
long ReadFileSome(void* pTarget, unsigned uMax);

void ReadElement(void* sTarget, unsigned uCount);

// The read buffer: the bytes from pNextF up to pEndF are read from the file
// and not yet consumed. The typed reads take them in place when they can.
namespace element_buffer {
extern const unsigned char* pBeginF;  // the buffer, which starts at lBeginOffsetF in the file
extern const unsigned char* pNextF;
extern const unsigned char* pEndF;
extern FilePos lBeginOffsetF;
}  // namespace element_buffer

inline FilePos ReadFileTell() {
    using namespace element_buffer;
    return lBeginOffsetF + (pNextF - pBeginF);
}

[[gnu::always_inline]] inline U1 U1IN() {
    using namespace element_buffer;
    if (pEndF - pNextF >= 1) return *pNextF++;
    U1 u1Value;
    ReadElement(&u1Value, 1);
    return u1Value;
}

// An unsigned integer, least significant byte first, taken in place from
// the buffer when it holds all its bytes.
template <typename T>
[[gnu::always_inline]] inline T ReadLittleEndian() {
    using namespace element_buffer;
    unsigned char s[sizeof(T)];
    const unsigned char* p = s;
    if (pEndF - pNextF >= static_cast<long>(sizeof(T))) {
        p = pNextF;
        pNextF += sizeof(T);
    } else {
        ReadElement(s, sizeof(T));
    }
    T value;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&value, p, sizeof(T));
    } else {
        value = 0;
        for (std::size_t i = sizeof(T); i-- > 0;) value = static_cast<T>((value << 8) | p[i]);
    }
    return value;
}

[[gnu::always_inline]] inline U2 U2IN() {
    return ReadLittleEndian<U2>();
}
[[gnu::always_inline]] inline U4 U4IN() {
    return ReadLittleEndian<U4>();
}

std::string SVIN(U2 u2Length);
// The same read into a buffer of the element reads, for a string that is only
// printed: valid until the next SVINTemp, and no allocation per string.
const std::string& SVINTemp(U2 u2Length);
// Whether a NUL is among the uCount bytes at pBytes: a word at a time, the
// last word overlapping the one before it; a long run goes to memchr.
inline bool bHoldsNul(const unsigned char* pBytes, std::size_t uCount) {
    if (uCount >= 64) return std::memchr(pBytes, 0, uCount) != nullptr;
    if (uCount >= 8) {
        for (std::size_t i = 0; i + 8 < uCount; i += 8) {
            if (uBytesEqual(uLoadWord(pBytes + i), 0) != 0) return true;
        }
        return uBytesEqual(uLoadWord(pBytes + uCount - 8), 0) != 0;
    }
    if (uCount >= 4) {
        std::uint32_t uFirst;
        std::uint32_t uLast;
        std::memcpy(&uFirst, pBytes, 4);
        std::memcpy(&uLast, pBytes + uCount - 4, 4);
        return uBytesEqual(uFirst | (static_cast<std::uint64_t>(uLast) << 32), 0) != 0;
    }
    for (std::size_t i = 0; i < uCount; ++i) {
        if (pBytes[i] == 0) return true;
    }
    return false;
}

// Element reads longer than this stop the run.
constexpr unsigned kReadCountLimit = 32768;

// The general path of BINView below, for what the buffer does not hold and
// for what is wrong.
const U1* BINViewRead(U2 u2Length, std::vector<U1>& spill);

// A string element that is not printed: the checks of SVIN (the length, a
// NUL among the bytes) and the longest-string count, nothing kept.
inline void SVINCheck(U2 u2Length) {
    using namespace element_buffer;
    if (static_cast<std::size_t>(pEndF - pNextF) >= u2Length && u2Length < kReadCountLimit &&
        !bHoldsNul(pNextF, u2Length)) {
        if (u2Length > u2LongestString) u2LongestString = u2Length;
        pNextF += u2Length;
        return;
    }
    SVINTemp(u2Length);  // the general read, which reports what is wrong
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
