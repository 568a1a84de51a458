// The byte dump: offset, hexadecimal value and printable character of every
// byte of the file. Nothing is interpreted.
#include "vedavad/bytedump.h"

#include "vedavad/elements.h"
#include "vedavad/output.h"

void PrintBinary() {
    long long lPosition = 0;
    for (;;) {
        unsigned char cTarget;
        long iActual = ReadFileSome(&cTarget, 1);
        if (iActual < 0) ErrExit("File read error");
        if (iActual == 0) return;
        Print("b", "%6llX  %.2X", lPosition, static_cast<unsigned>(cTarget));
        if (cTarget >= 32 && cTarget <= 126) Print("b", "  '%c'", cTarget);
        Print("b", "\n");
        lPosition += iActual;
    }
}
