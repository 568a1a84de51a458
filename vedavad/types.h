// Integer types of the application file's elements and the flag type used
// throughout the analyser. Every integer in a .zrn file is little-endian.
#pragma once

#include <cstdint>

using U1 = std::uint8_t;
using U2 = std::uint16_t;
using U4 = std::uint32_t;
using BOOL = int;

// A file offset. Offsets are 64-bit so that no file size wraps them.
using FilePos = std::int64_t;
