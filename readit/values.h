// Typed values: the stored values of fields and columns, and the expected
// values of fields, which share the data types and payloads of the constant
// elements of object code.
#pragma once

#include "readit/model.h"

// Reads one typed value (ValueSource byte, DataType byte, payload) and prints
// it; payload lines are four blanks deep. Kept in *pValue when given.
void ReadValue(ModelValue* pValue = nullptr);

// Reads one expected value (DataType byte and payload, no ValueSource) and
// prints it; payload lines are six blanks deep.
void ReadExpectedValue(ModelValue* pValue = nullptr);

// The name of a data-type code; null for a code that is no data type.
const char* szDataTypeName(U1 u1DataType);
// The text of an Error value's code; null for a code outside 1 to 8.
const char* szErrorValueText(U1 u1Code);
// Where a value came from (User, Circular, Link, Tree), by the two low bits
// of its ValueSource byte.
const char* szValueSourceName(U1 u1ValueSource);
