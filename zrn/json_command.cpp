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
#include "zrn/output_file.h"

// Turns one application file into JSON for the command line. JsonCommand reads the options, opens
// the input and creates the output only after that, so an input that does not open leaves no new
// file behind. WriteJsonDocument joins the parts: a JsonDocument is handed to the file's Check as
// the consumer of the scan, and its Finish adds the verdict that Check returns. Failures are
// looked at in the order of the work: reading, writing, committing.
const char* const kJsonHelp =
    "Usage: zrn json [OPTION]... FILE\n"
    "Write the whole application as one JSON document on standard output: the\n"
    "header, every record in file order with its kind, offset, length and every\n"
    "decoded field (its bytes where the fields cannot say them), the end record,\n"
    "and the verdict as 'zrn check --json' gives it; 'zrn build' writes the file\n"
    "back from it. Functions are named without parentheses (\"@ROUND\"). A file\n"
    "that needs repairs is described as repaired; a fatal error ends the records\n"
    "where the analyser stopped. FILE - reads the application from standard input.\n"
    "\n"
    "  -o, --output=FILE     write the document to FILE (default: standard output)\n"
    "  -e, --encoding=NAME   code page of the file's strings, as iconv names it\n"
    "                        (default: Windows-1252; cp437 and cp850 for DOS)\n"
    "      --object-code     (elements are always written now; kept for scripts)\n"
    "      --lines           write JSON Lines instead, one value a line that says\n"
    "                        what it is in \"line\": the header, each record, the\n"
    "                        function usage, the verdict\n"
    "  -h, --help            show this help\n"
    "\n"
    "A protected or damaged file's verdict also goes to standard error.\n"
    "\n" ZRN_EXIT_STATUS_HELP;

// sFile only names the file in the document; the bytes come from file, which the caller has
// opened. When the scan fails with sIoError set, both Finish and Flush are skipped here, and the
// document stays unfinished.
CheckResult WriteJsonDocument(ApplicationFile& file, const std::string& sFile, JsonOutput& output,
                              TextDecoder& decoder, bool bObjectCode, JsonLayout eLayout) {
    // Nothing is written for a file that does not open.
    if (!file.sError().empty()) return file.Check();
    JsonWriter writer(output);
    JsonDocument document(writer, decoder, eLayout);
    (void)bObjectCode;  // elements are always written
    // The document reads the bytes behind the end record through this descriptor, so it is set
    // before the scan; without it the end member has no tail.
    document.iFileFd = file.fd();
    document.Begin(sFile);
    CheckResult result = file.Check(&document);
    if (result.sIoError.empty()) {
        document.Finish(sFile, result);
        output.Flush();
    }
    return result;
}

CheckResult WriteJsonDocument(const std::string& sFile, JsonOutput& output, TextDecoder& decoder,
                              bool bObjectCode, JsonLayout eLayout) {
    ApplicationFile file(sFile);
    return WriteJsonDocument(file, sFile, output, decoder, bObjectCode, eLayout);
}

int JsonCommand(int argc, char** argv) {
    enum { kOptObjectCode = 256, kOptLines };
    static const struct option kLongOptions[] = {
        {"output", required_argument, nullptr, 'o'},
        {"encoding", required_argument, nullptr, 'e'},
        {"object-code", no_argument, nullptr, kOptObjectCode},
        {"lines", no_argument, nullptr, kOptLines},
        {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    std::string sEncoding;
    std::string sOutput;
    bool bObjectCode = false;
    JsonLayout eLayout = JsonLayout::kDocument;
    // getopt keeps its place in globals: 1 starts it at the word after argv[0], whatever was
    // parsed before.
    optind = 1;
    // Silences getopt's own messages, as ReportOptionError speaks instead. The leading colon of
    // the short options makes a missing argument come back as ':' and not as '?'.
    opterr = 0;
    for (int iOption; (iOption = getopt_long(argc, argv, ":e:o:h", kLongOptions, nullptr)) != -1;) {
        switch (iOption) {
            case 'e':
                sEncoding = optarg;
                break;
            case 'o':
                sOutput = optarg;
                break;
            case kOptObjectCode:
                bObjectCode = true;
                break;
            case kOptLines:
                eLayout = JsonLayout::kLines;
                break;
            case 'h':
                return WriteHelpText(kJsonHelp);
            case ':':
            default:
                ReportOptionError("json", iOption, argv[optind - 1]);
                return kExitUsage;
        }
    }
    // A lone '-' counts as an operand and not as an option, so standard input passes this test.
    if (argc - optind != 1) {
        ReportError(nullptr, "json: give exactly one file (try 'zrn help json')");
        return kExitUsage;
    }
    std::string sFile = argv[optind];
    TextDecoder decoder;
    // Without -e the decoder stays as constructed. A refused name ends the command before the
    // input is opened.
    if (!sEncoding.empty() && !decoder.Select(sEncoding)) {
        ReportError(nullptr, ("json: " + decoder.sRefusal()).c_str());
        return kExitUsage;
    }
    ApplicationFile file(sFile);
    if (!file.sError().empty()) {
        ReportError(sFile.c_str(), file.sError().c_str());
        return kExitTrouble;
    }
    // A document to a file is a new file beside its name until it is whole.
    OutputFile document;
    if (!sOutput.empty() && !document.Create(sOutput, &file.status())) {
        ReportError(sOutput.c_str(), document.sError().c_str());
        return kExitTrouble;
    }
    CheckResult result;
    bool bWritten;
    int iError;
    {
        JsonOutput output(sOutput.empty() ? 1 : document.fd());
        result = WriteJsonDocument(file, sFile, output, decoder, bObjectCode, eLayout);
        // bGood tells of bytes already handed to the system, and some may still wait in the block,
        // so the flush comes before the question.
        output.Flush();
        bWritten = output.bGood();
        iError = output.iError();
    }
    if (!result.sIoError.empty()) {
        ReportError(sFile.c_str(), result.sIoError.c_str());
        return kExitTrouble;
    }
    if (!bWritten) {
        ReportError(sOutput.empty() ? nullptr : sOutput.c_str(),
                    (std::string("cannot write the document: ") + std::strerror(iError)).c_str());
        return kExitTrouble;
    }
    // Reached only when reading and writing have both succeeded; the earlier returns leave the
    // output uncommitted.
    if (!sOutput.empty() && !document.Commit(OutputFile::Naming::kReplace)) {
        ReportError(sOutput.c_str(), document.sError().c_str());
        return kExitTrouble;
    }
    return StatusOfDocument(sFile, result);
}
