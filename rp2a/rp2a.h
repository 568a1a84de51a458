// Expression text: rebuilds the infix source text of an expression from its
// postfix object code.
#pragma once

#include <string>

// Reads the object code at the current file position (a U2 byte count and
// that many bytes), keeps it as the current object code for WriteObjectCode,
// and returns its text. Does not return when the object code is bad.
std::string ReadObjectCode();
