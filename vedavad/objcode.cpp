// Element sizes of object code. Every element is checked against the end of
// its object code before any of its operands is read.
#include "vedavad/objcode.h"

#include "vedavad/output.h"

U2 u2CheckedElementSize(const U1* pCode, U2 u2Length, U2 u2Pointer) {
    U2 u2Size = u2ElementSize(pCode, u2Length, u2Pointer);
    if (u2Size == 0) ErrExit("Invalid object code");
    return u2Size;
}
