// Object-code listing, the current object code that it lists, and (through
// the function table) the count of function usage that warns about obsolete
// functions after the scan.
#pragma once

#include <vector>

#include "vedavad/functions.h"
#include "vedavad/objcode.h"
#include "vedavad/types.h"

// The current object code: read by ReadObjectCode, listed and released by
// WriteObjectCode. The two calls always come in pairs.
extern std::vector<U1> pCodeBeginF;
extern U2 u2CodeLengthF;

// Lists the current object code (under o or a) and releases it. Called once
// after every ReadObjectCode, after the caller printed the text.
void WriteObjectCode();

// Releases the current object code; at the start of every run.
void ResetObjectCode();
