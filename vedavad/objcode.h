// The element format of object code, the compiled postfix form in which the
// application stores every expression: the opcodes and the size of each
// element, shared by the listing and the expression text.
#pragma once

#include "vedavad/types.h"

enum Opcode : U1 {
    OP_NEGATION = 1,
    OP_PERCENT = 2,
    OP_POWER = 3,
    OP_MULTIPLY = 4,
    OP_DIVIDE = 5,
    OP_ADD = 6,
    OP_SUBTRACT = 7,
    OP_CONCATENATE = 8,
    OP_EQUAL = 9,
    OP_LESS = 10,
    OP_GREATER = 11,
    OP_LESS_EQUAL = 12,
    OP_GREATER_EQUAL = 13,
    OP_NOT_EQUAL = 14,
    OP_POSITIVE = 15,
    CONTROL_EQUAL = 20,
    CONTROL_PARENS = 21,
    CONTROL_END_OF_LINE = 22,
    FUNCTION = 23,
    NAME = 24,
    REFERENCE = 25,
    NUMBER = 26,
    TEXT = 27,
    LOGICAL = 28,
    ERROR = 29,
    OTHERWISE = 37,
    ADDIN = 38,
    EVENT = 39,
    IFN_SKIP = 40,
    SKIP = 41,
};

// Opcodes 0 to this one have a row in the element tables.
constexpr U1 LAST_OPCODE = SKIP;

// The two bytes at pSrc, low byte first, at any alignment.
inline U2 u2GetU2(const U1* pSrc) {
    return static_cast<U2>(pSrc[0] | (pSrc[1] << 8));
}

// The size in bytes of the element at u2Pointer of an object code of
// u2Length bytes, opcode included; 0 when the opcode is not valid or when
// the element (its operands, its constant or name bytes) runs past the end.
// u2Pointer must be below u2Length.
U2 u2ElementSize(const U1* pCode, U2 u2Length, U2 u2Pointer);

// The size of a valid and complete element; otherwise stops the run with
// "Invalid object code".
U2 u2CheckedElementSize(const U1* pCode, U2 u2Length, U2 u2Pointer);
