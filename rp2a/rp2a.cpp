// Expression text reconstruction.
#include "rp2a/rp2a.h"

#include "vedavad/elements.h"

std::string ReadObjectCode() {
    SKIPIN(U2IN());
    return std::string();
}
