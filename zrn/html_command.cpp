// zrn html and zrn svg. The file is checked as zrn check does, with the view
// of the application as the consumer of the model in the same scan; the
// page or the drawings are written from that view.
#include <fcntl.h>
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "readit/model.h"
#include "vedavad/run.h"
#include "zrn/check.h"
#include "zrn/commands.h"
#include "zrn/html.h"
#include "zrn/html_model.h"
#include "zrn/html_page.h"
#include "zrn/svg_form.h"

const char* const kHtmlHelp =
    "Usage: zrn html [OPTION]... FILE\n"
    "Write one self-contained HTML page of the application: every form drawn to\n"
    "scale, a panel for every field with its formats, help, values, trees and\n"
    "links, the stack tree, the links, fonts and functions, and the verdict of\n"
    "the check. The page needs no network and no other file; its script only\n"
    "adds the selection of fields.\n"
    "\n"
    "  -o, --output=FILE     write the page to FILE (default: standard output)\n"
    "  -e, --encoding=NAME   code page of the file's strings, as iconv names it\n"
    "                        (default: Windows-1252; cp437 and cp850 for DOS)\n"
    "  -h, --help            show this help\n"
    "\n"
    "Exit status: 0 sound or repaired, 1 protected or damaged (the page is still\n"
    "written), 2 a usage or I/O error.\n";

const char* const kSvgHelp =
    "Usage: zrn svg -o DIRECTORY [OPTION]... FILE\n"
    "Write the drawing of each form of the application as DIRECTORY/NAME.svg, NAME\n"
    "being the form's name with every character other than letters, digits, '-',\n"
    "'_' and '.' as '_' (and -2, -3, ... added when two names meet). The\n"
    "directory is made when it does not exist; files of the same names are\n"
    "replaced.\n"
    "\n"
    "  -o, --output=DIRECTORY   where the drawings go (required)\n"
    "  -e, --encoding=NAME      code page of the file's strings (see zrn help html)\n"
    "  -h, --help               show this help\n"
    "\n"
    "Exit status: 0 sound or repaired, 1 protected or damaged (the forms that\n"
    "could be read are still written), 2 a usage or I/O error.\n";

namespace {

struct Arguments {
    std::string sOutput;
    std::string sEncoding;
    std::string sFile;
};

// Parses the options of html and svg; returns -1 to go on, else the exit
// status.
int ParseArguments(const char* szCommand, const char* szHelp, int argc, char** argv,
                   Arguments* pArguments) {
    static const struct option kLongOptions[] = {
        {"output", required_argument, nullptr, 'o'},
        {"encoding", required_argument, nullptr, 'e'},
        {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    std::string sCommand = szCommand;
    optind = 1;
    opterr = 0;
    for (int iOption; (iOption = getopt_long(argc, argv, ":o:e:h", kLongOptions, nullptr)) != -1;) {
        switch (iOption) {
            case 'o':
                pArguments->sOutput = optarg;
                break;
            case 'e':
                pArguments->sEncoding = optarg;
                break;
            case 'h':
                std::fputs(szHelp, stdout);
                return kExitSound;
            case ':':
                ReportError(nullptr, (sCommand + ": option '" + argv[optind - 1] +
                                      "' needs an argument (try 'zrn help " + sCommand + "')")
                                         .c_str());
                return kExitTrouble;
            default:
                ReportError(nullptr, (sCommand + ": unknown option '" + argv[optind - 1] +
                                      "' (try 'zrn help " + sCommand + "')")
                                         .c_str());
                return kExitTrouble;
        }
    }
    if (argc - optind != 1) {
        ReportError(
            nullptr,
            (sCommand + ": give exactly one file (try 'zrn help " + sCommand + "')").c_str());
        return kExitTrouble;
    }
    pArguments->sFile = argv[optind];
    return -1;
}

// Checks the file and reads it into the view. Returns -1 to go on, else the
// exit status (the error has been reported).
int ReadApplication(const Arguments& arguments, TextDecoder& decoder, CheckResult* pResult,
                    ApplicationView* pView) {
    if (!arguments.sEncoding.empty() && !decoder.Select(arguments.sEncoding)) {
        ReportError(nullptr, ("unknown encoding '" + arguments.sEncoding + "'").c_str());
        return kExitTrouble;
    }
    // One scan of the one open file: the check and the view of it.
    *pResult = CheckFile(arguments.sFile, pView);
    if (!pResult->sIoError.empty()) {
        ReportError(arguments.sFile.c_str(), pResult->sIoError.c_str());
        return kExitTrouble;
    }
    return -1;
}

// A value for the page's script that no text in the page can guess.
std::string MakeNonce() {
    std::random_device device;
    std::string sNonce;
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < 8; ++i) {
        unsigned uValue = device();
        for (int j = 0; j < 4; ++j) {
            sNonce.push_back(kDigits[uValue & 15U]);
            uValue >>= 4;
        }
    }
    return sNonce;
}

int OpenOutput(const std::string& sPath) {
    return ::open(sPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

}  // namespace

int HtmlCommand(int argc, char** argv) {
    Arguments arguments;
    int iStatus = ParseArguments("html", kHtmlHelp, argc, argv, &arguments);
    if (iStatus >= 0) return iStatus;
    TextDecoder decoder;
    CheckResult result;
    ApplicationView view;
    iStatus = ReadApplication(arguments, decoder, &result, &view);
    if (iStatus >= 0) return iStatus;
    int fd = 1;
    if (!arguments.sOutput.empty()) {
        fd = OpenOutput(arguments.sOutput);
        if (fd < 0) {
            ReportError(arguments.sOutput.c_str(), std::strerror(errno));
            return kExitTrouble;
        }
    }
    bool bGood;
    {
        PageOutput out(fd, decoder);
        WritePage(out, view, arguments.sFile, result, MakeNonce());
        out.Flush();
        bGood = out.bGood();
    }
    if (fd != 1 && ::close(fd) != 0) bGood = false;
    if (!bGood) {
        ReportError(arguments.sOutput.empty() ? nullptr : arguments.sOutput.c_str(),
                    "cannot write the page");
        return kExitTrouble;
    }
    return StatusOfDocument(arguments.sFile, result);
}

int SvgCommand(int argc, char** argv) {
    Arguments arguments;
    int iStatus = ParseArguments("svg", kSvgHelp, argc, argv, &arguments);
    if (iStatus >= 0) return iStatus;
    if (arguments.sOutput.empty()) {
        ReportError(nullptr, "svg: give the directory with -o (try 'zrn help svg')");
        return kExitTrouble;
    }
    if (::mkdir(arguments.sOutput.c_str(), 0777) != 0 && errno != EEXIST) {
        ReportError(arguments.sOutput.c_str(), std::strerror(errno));
        return kExitTrouble;
    }
    TextDecoder decoder;
    CheckResult result;
    ApplicationView view;
    iStatus = ReadApplication(arguments, decoder, &result, &view);
    if (iStatus >= 0) return iStatus;
    std::unordered_map<std::string, int> used;
    std::size_t uIndex = 0;
    for (const FormView& form : view.forms) {
        std::string sFormName;
        decoder.ToUtf8(form.sName, sFormName);
        std::string sPath = arguments.sOutput + "/" + SafeFileName(sFormName, used) + ".svg";
        int fd = OpenOutput(sPath);
        if (fd < 0) {
            ReportError(sPath.c_str(), std::strerror(errno));
            return kExitTrouble;
        }
        bool bGood;
        {
            PageOutput out(fd, decoder);
            DrawingOptions options;
            options.sIdPrefix = "f" + std::to_string(++uIndex);
            options.bStandalone = true;
            DrawForm(out, view, form, options);
            out.Flush();
            bGood = out.bGood();
        }
        if (::close(fd) != 0 || !bGood) {
            ReportError(sPath.c_str(), "cannot write the drawing");
            return kExitTrouble;
        }
    }
    return StatusOfDocument(arguments.sFile, result);
}
