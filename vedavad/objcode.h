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

namespace objcode_detail {

// Per opcode: the size of the element without its counted bytes (0 for an
// opcode that is not valid), and whether a U2 count of further bytes follows
// the opcode.
struct ElementFormat {
    U1 u1FixedSize;
    bool bCounted;
};

inline constexpr ElementFormat kElementFormats[LAST_OPCODE + 1] = {
    {0, false},  // 0: not valid
    {1, false},  // OP_NEGATION
    {1, false},  // OP_PERCENT
    {1, false},  // OP_POWER
    {1, false},  // OP_MULTIPLY
    {1, false},  // OP_DIVIDE
    {1, false},  // OP_ADD
    {1, false},  // OP_SUBTRACT
    {1, false},  // OP_CONCATENATE
    {1, false},  // OP_EQUAL
    {1, false},  // OP_LESS
    {1, false},  // OP_GREATER
    {1, false},  // OP_LESS_EQUAL
    {1, false},  // OP_GREATER_EQUAL
    {1, false},  // OP_NOT_EQUAL
    {1, false},  // OP_POSITIVE
    {0, false},  // 16: not valid
    {0, false},  // 17: not valid
    {0, false},  // 18: not valid
    {0, false},  // 19: not valid
    {1, false},  // CONTROL_EQUAL
    {1, false},  // CONTROL_PARENS
    {1, false},  // CONTROL_END_OF_LINE
    {4, false},  // FUNCTION: U2 function id, U1 argument count
    {3, false},  // NAME: U2 field id
    {3, false},  // REFERENCE: U2 field id
    {3, true},   // NUMBER: U2 n, n characters
    {3, true},   // TEXT: U2 n, n characters
    {2, false},  // LOGICAL: U1 value
    {2, false},  // ERROR: U1 error code
    {0, false},  // 30: not valid
    {0, false},  // 31: not valid
    {0, false},  // 32: not valid
    {0, false},  // 33: not valid
    {0, false},  // 34: not valid
    {0, false},  // 35: not valid
    {0, false},  // 36: not valid
    {1, false},  // OTHERWISE
    {4, true},   // ADDIN: U2 n, n name bytes, U1 argument count
    {3, false},  // EVENT: U2 event id
    {3, false},  // IFN_SKIP: U2 value
    {3, false},  // SKIP: U2 value
};

}  // namespace objcode_detail

// The size in bytes of the element at u2Pointer of an object code of
// u2Length bytes, opcode included; 0 when the opcode is not valid or when
// the element (its operands, its constant or name bytes) runs past the end.
// u2Pointer must be below u2Length.
inline U2 u2ElementSize(const U1* pCode, U2 u2Length, U2 u2Pointer) {
    using objcode_detail::kElementFormats;
    U1 u1Opcode = pCode[u2Pointer];
    if (u1Opcode > LAST_OPCODE) return 0;
    const objcode_detail::ElementFormat& format = kElementFormats[u1Opcode];
    unsigned uLeft = static_cast<unsigned>(u2Length) - u2Pointer;
    unsigned uSize = format.u1FixedSize;
    if (uSize == 0 || uSize > uLeft) return 0;
    if (format.bCounted) uSize += u2GetU2(pCode + u2Pointer + 1);
    return uSize > uLeft ? 0 : static_cast<U2>(uSize);
}

// The size of a valid and complete element; otherwise stops the run with
// "Invalid object code".
U2 u2CheckedElementSize(const U1* pCode, U2 u2Length, U2 u2Pointer);
