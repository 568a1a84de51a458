// zrn json: the whole application as one JSON document, written by the
// consumer of the model in the one scan that checks the file: the records
// are streamed in file order as the scan accepts them, and the verdict
// follows.
#include <fcntl.h>
#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "readit/model.h"
#include "vedavad/run.h"
#include "zrn/check.h"
#include "zrn/commands.h"
#include "zrn/json_writer.h"

const char* const kJsonHelp =
    "Usage: zrn json [OPTION]... FILE\n"
    "Write the whole application as one JSON document on standard output: the\n"
    "header, every record in file order with its kind, offset, length and every\n"
    "decoded field, and the verdict as 'zrn check --json' gives it. A file that\n"
    "needs repairs is described as repaired; a fatal error ends the records where\n"
    "the analyser stopped.\n"
    "\n"
    "  -e, --encoding=NAME   code page of the file's strings, as iconv names it\n"
    "                        (default: Windows-1252; cp437 and cp850 for DOS)\n"
    "  -o, --object-code     list the elements of every expression too\n"
    "  -h, --help            show this help\n"
    "\n"
    "Exit status: 0 sound or repaired, 1 protected or damaged, 2 usage or I/O error.\n";

CheckResult WriteJsonDocument(const std::string& sFile, JsonOutput& output, TextDecoder& decoder,
                              bool bObjectCode) {
    // Nothing is written for a file that does not open.
    ApplicationFile file(sFile);
    if (!file.sError().empty()) return file.Check();
    JsonWriter writer(output);
    JsonDocument document(writer, decoder);
    document.bObjectCode = bObjectCode;
    document.Begin(sFile);
    CheckResult result = file.Check(&document);
    if (result.sIoError.empty()) {
        document.Finish(sFile, result);
        output.Put('\n');
        output.Flush();
    }
    return result;
}

int JsonCommand(int argc, char** argv) {
    static const struct option kLongOptions[] = {
        {"encoding", required_argument, nullptr, 'e'},
        {"object-code", no_argument, nullptr, 'o'},
        {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    std::string sEncoding;
    bool bObjectCode = false;
    optind = 1;
    opterr = 0;
    for (int iOption; (iOption = getopt_long(argc, argv, ":e:oh", kLongOptions, nullptr)) != -1;) {
        switch (iOption) {
            case 'e':
                sEncoding = optarg;
                break;
            case 'o':
                bObjectCode = true;
                break;
            case 'h':
                return WriteHelpText(kJsonHelp);
            case ':':
                ReportError(nullptr, ("json: option '" + std::string(argv[optind - 1]) +
                                      "' needs an argument (try 'zrn help json')")
                                         .c_str());
                return kExitTrouble;
            default:
                ReportError(nullptr, ("json: unknown option '" + std::string(argv[optind - 1]) +
                                      "' (try 'zrn help json')")
                                         .c_str());
                return kExitTrouble;
        }
    }
    if (argc - optind != 1) {
        ReportError(nullptr, "json: give exactly one file (try 'zrn help json')");
        return kExitTrouble;
    }
    std::string sFile = argv[optind];
    TextDecoder decoder;
    if (!sEncoding.empty() && !decoder.Select(sEncoding)) {
        ReportError(nullptr, ("json: unknown encoding '" + sEncoding + "'").c_str());
        return kExitTrouble;
    }
    JsonOutput output(1);
    CheckResult result = WriteJsonDocument(sFile, output, decoder, bObjectCode);
    if (!result.sIoError.empty()) {
        ReportError(sFile.c_str(), result.sIoError.c_str());
        return kExitTrouble;
    }
    if (!output.bGood()) {
        ReportError(nullptr, "cannot write the document");
        return kExitTrouble;
    }
    return result.eVerdict == Verdict::kSound || result.eVerdict == Verdict::kRepaired
               ? kExitSound
               : kExitNotSound;
}
