// FNV-1a, 64 bits, as sixteen hexadecimal digits: the digest zrn json gives
// of what a record's fields write, and that zrn build keeps of a long value
// it only compares.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline std::string Fnv1aDigest(std::string_view bytes) {
    std::uint64_t ullHash = 0xcbf29ce484222325ULL;
    for (unsigned char c : bytes) {
        ullHash ^= c;
        ullHash *= 0x100000001b3ULL;
    }
    static const char kDigits[] = "0123456789abcdef";
    std::string sDigest(16, '0');
    for (int i = 15; i >= 0; --i, ullHash >>= 4) {
        sDigest[static_cast<std::size_t>(i)] = kDigits[ullHash & 15];
    }
    return sDigest;
}
