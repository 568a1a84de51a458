// The one way zrn reports trouble: "zrn: FILE: message" on standard error,
// after whatever standard output holds.
#include <cstdio>

#include "zrn/commands.h"

void ReportError(const char* szFile, const char* szMessage) {
    std::fflush(stdout);
    if (szFile != nullptr) {
        std::fprintf(stderr, "zrn: %s: %s\n", szFile, szMessage);
    } else {
        std::fprintf(stderr, "zrn: %s\n", szMessage);
    }
}
