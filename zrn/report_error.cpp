// The one way zrn reports trouble: "zrn: FILE: message" on standard error,
// after whatever standard output holds.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "zrn/commands.h"

void ReportError(const char* szFile, const char* szMessage) {
    std::fflush(stdout);
    if (szFile != nullptr) {
        std::fprintf(stderr, "zrn: %s: %s\n", szFile, szMessage);
    } else {
        std::fprintf(stderr, "zrn: %s\n", szMessage);
    }
}

// Only ':', getopt's sign for a missing argument, gives the first wording; any other iOption is
// called unknown.
void ReportOptionError(const std::string& sCommand, int iOption, const char* szOption) {
    const std::string sWhat = iOption == ':'
                                  ? "option '" + std::string(szOption) + "' needs an argument"
                                  : "unknown option '" + std::string(szOption) + "'";
    ReportError(nullptr, (sCommand + ": " + sWhat + " (try 'zrn help " + sCommand + "')").c_str());
}

int WriteHelpText(const char* szText) {
    // Cleared so that a code left by an earlier call is not reported as the reason.
    errno = 0;
    // The text may still sit in the buffer, so a full disk can show only at the flush.
    if (std::fputs(szText, stdout) < 0 || std::fflush(stdout) != 0) {
        // Taken before the calls below can change errno; EIO when no code was set.
        const int iError = errno != 0 ? errno : EIO;
        std::clearerr(stdout);
        ReportError(nullptr,
                    (std::string("cannot write the help: ") + std::strerror(iError)).c_str());
        return kExitTrouble;
    }
    return kExitSound;
}
