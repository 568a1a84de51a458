// Element input: typed little-endian reads, strings, byte blocks and skips on
// the one application file of the run. Reads are buffered, yet the reported
// position is always the byte behind the last element consumed, exactly as if
// every element were one unbuffered read.
#pragma once

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "vedavad/types.h"

extern U2 u2LongestString;

// The application file (hReadFileF). Opened read-only.
bool OpenReadFile(const std::string& sName);
void CloseReadFile();
bool bReadFileOpen();
FilePos ReadFileTell();
// Moves to an absolute offset; returns the position reported afterwards.
FilePos ReadFileSeek(FilePos lOffset);
// Reads up to uMax bytes; returns the number delivered, 0 at the end of the
// file, or -1 on a read error. For the byte dump, which reads to the end.
long ReadFileSome(void* pTarget, unsigned uMax);

void ReadElement(void* sTarget, unsigned uCount);

// The read buffer: the bytes from pNextF up to pEndF are read from the file
// and not yet consumed. The typed reads take them in place when they can.
namespace element_buffer {
extern const unsigned char* pNextF;
extern const unsigned char* pEndF;
}  // namespace element_buffer

inline U1 U1IN() {
    using namespace element_buffer;
    if (pEndF - pNextF >= 1) return *pNextF++;
    U1 u1Value;
    ReadElement(&u1Value, 1);
    return u1Value;
}

// An unsigned integer, least significant byte first, taken in place from
// the buffer when it holds all its bytes.
template <typename T>
inline T ReadLittleEndian() {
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

inline U2 U2IN() {
    return ReadLittleEndian<U2>();
}
inline U4 U4IN() {
    return ReadLittleEndian<U4>();
}

std::string SVIN(U2 u2Length);
// The same read into a buffer of the element reads, for a string that is only
// printed: valid until the next SVINTemp, and no allocation per string.
const std::string& SVINTemp(U2 u2Length);
// A string element that is not printed: the checks of SVIN (the length, a
// NUL among the bytes) and the longest-string count, nothing kept.
void SVINCheck(U2 u2Length);
std::vector<U1> BININ(U2 u2Length);
// The same into a block the caller keeps between reads (its capacity is
// kept, so a block read again and again is allocated once).
void BININTo(std::vector<U1>& block, U2 u2Length);
// The bytes of a block element: in place in the read buffer when it holds
// them all, otherwise read into spill. Valid until the next element read.
const U1* BINView(U2 u2Length, std::vector<U1>& spill);
void SKIPIN(U4 u4Skip);

void ResetElements();
