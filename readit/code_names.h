// The one accessor of the code-to-name tables of the form records: a value
// read from the file picks its name only when it lies inside the table.
#pragma once

#include <cstddef>

// The name of uValue in table, or null when the table has no such entry.
template <std::size_t N>
const char* szCodeName(const char* const (&table)[N], unsigned uValue) {
    return uValue < N ? table[uValue] : nullptr;
}
