// Byte searches a machine word at a time, for the scans of strings and of
// report formats.
#pragma once

#include <cstdint>
#include <cstring>

// The eight bytes at p, at any alignment.
inline std::uint64_t uLoadWord(const void* p) {
    std::uint64_t uWord;
    std::memcpy(&uWord, p, sizeof uWord);
    return uWord;
}

// The bytes of uWord that equal c, as the high bit of each: exact, with no
// carry from one byte into the next.
inline std::uint64_t uBytesEqual(std::uint64_t uWord, unsigned char c) {
    constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7FULL;
    std::uint64_t uFlip = uWord ^ (0x0101010101010101ULL * c);
    return ~(((uFlip & kLows) + kLows) | uFlip | kLows);
}
