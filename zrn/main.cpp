// zrn, the analyser's companion: an honest verdict per file for many files
// at once (zrn check), and the whole application as JSON (zrn json).
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "vedavad_version.h"
#include "zrn/commands.h"
#include "zrn/html.h"
#include "zrn/interruptions.h"

#ifndef ZRN_BUILD
// Used when the build passes no value of its own. Whatever replaces it must be a string literal
// too, since the version line prints it through %s.
#define ZRN_BUILD "unknown"
#endif

namespace {

constexpr const char* kUsage =
    "Usage: zrn COMMAND [OPTION]... FILE...\n"
    "Check Zorvane forms application files (.zrn) and describe them as data.\n"
    "\n"
    "Commands:\n"
    "  check   one verdict per file: sound, repaired, protected or damaged\n"
    "  json    the whole application as one JSON document\n"
    "  build   the application file written back from its JSON document\n"
    "  html    one HTML page: every form drawn, every field's logic\n"
    "  svg     the drawing of each form as an SVG file\n"
    "  help    the help of a command\n"
    "\n"
    "  -h, --help      show this help\n"
    "  -V, --version   show the version\n"
    "\n"
    "Run 'zrn help COMMAND' for the options of a command.\n"
    "\n" ZRN_EXIT_STATUS_HELP;

const char* szCommandHelp(const std::string& sCommand) {
    if (sCommand == "check") return kCheckHelp;
    if (sCommand == "json") return kJsonHelp;
    if (sCommand == "build") return kBuildHelp;
    if (sCommand == "html") return kHtmlHelp;
    if (sCommand == "svg") return kSvgHelp;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    HandleInterruptions();
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    std::string sCommand = argv[1];
    if (sCommand == "-h" || sCommand == "--help") return WriteHelpText(kUsage);
    if (sCommand == "-V" || sCommand == "--version") {
        const std::string sVersion =
            std::string("zrn ") + VEDAVAD_VERSION + " (build " + ZRN_BUILD + ")\n";
        return WriteHelpText(sVersion.c_str());
    }
    if (sCommand == "help") {
        if (argc == 2) return WriteHelpText(kUsage);
        if (const char* szHelp = szCommandHelp(argv[2])) return WriteHelpText(szHelp);
        ReportError(nullptr,
                    ("no such command '" + std::string(argv[2]) + "' (try 'zrn --help')").c_str());
        return kExitUsage;
    }
    using Command = int (*)(int, char**);
    Command command = nullptr;
    if (sCommand == "check") command = CheckCommand;
    if (sCommand == "json") command = JsonCommand;
    if (sCommand == "build") command = BuildCommand;
    if (sCommand == "html") command = HtmlCommand;
    if (sCommand == "svg") command = SvgCommand;
    if (command == nullptr) {
        ReportError(nullptr, ("no such command '" + sCommand + "' (try 'zrn --help')").c_str());
        return kExitUsage;
    }
    // Memory that runs out outside a check (which says so itself) is zrn's
    // own failure too, said as such; the outputs not yet named are dropped
    // by their owners on the way out.
    try {
        return command(argc - 1, argv + 1);
    } catch (const std::bad_alloc&) {
        ReportError(nullptr, "out of memory");
    } catch (const std::exception& failure) {
        ReportError(nullptr, failure.what());
    }
    return kExitTrouble;
}
