// Element sizes of object code for the callers that stop the run on a bad
// element. Every element is checked against the end of its object code
// before any of its operands is read.
#include "vedavad/objcode.h"

#include "vedavad/output.h"

U2 u2CheckedElementSize(const U1* pCode, U2 u2Length, U2 u2Pointer) {
    Element element = DecodeElement(pCode, u2Length, u2Pointer);
    if (element.eStatus != ElementStatus::kValid) ErrExit("Invalid object code");
    return element.u2Size;
}
