// The formatter behind the report: printf's conversions for the lines the
// analyser writes (%s %c %d %i %u %x %X with flags, width, precision and the
// h, l, ll, z lengths), several times faster than the C library's, with the
// C library's vsnprintf for anything else.
#pragma once

#include <cstdarg>
#include <string>

// Appends the formatted text to out; the same bytes vsnprintf would write.
void AppendPrintf(std::string& out, const char* pszFormat, va_list args);
