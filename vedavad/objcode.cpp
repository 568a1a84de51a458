// Element sizes of object code. Every element is checked against the end of
// its object code before any of its operands is read.
#include "vedavad/objcode.h"

#include "vedavad/output.h"

namespace {

// Per opcode: the size of the element without its counted bytes (0 for an
// opcode that is not valid), and whether a U2 count of further bytes follows
// the opcode.
struct ElementFormat {
    U1 u1FixedSize;
    bool bCounted;
};

constexpr ElementFormat kElementFormats[LAST_OPCODE + 1] = {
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

}  // namespace

U2 u2ElementSize(const U1* pCode, U2 u2Length, U2 u2Pointer) {
    U1 u1Opcode = pCode[u2Pointer];
    if (u1Opcode > LAST_OPCODE) return 0;
    const ElementFormat& format = kElementFormats[u1Opcode];
    unsigned uLeft = static_cast<unsigned>(u2Length) - u2Pointer;
    unsigned uSize = format.u1FixedSize;
    if (uSize == 0 || uSize > uLeft) return 0;
    if (format.bCounted) uSize += u2GetU2(pCode + u2Pointer + 1);
    return uSize > uLeft ? 0 : static_cast<U2>(uSize);
}

U2 u2CheckedElementSize(const U1* pCode, U2 u2Length, U2 u2Pointer) {
    U2 u2Size = u2ElementSize(pCode, u2Length, u2Pointer);
    if (u2Size == 0) ErrExit("Invalid object code");
    return u2Size;
}
