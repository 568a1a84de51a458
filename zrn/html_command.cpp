// zrn html and zrn svg. The file is checked as zrn check does, with the
// consumer of the model in the same scan, and read again through the same
// descriptor to write as the records come: for html the contents and the
// names first, then the forms, then the rest of the records; for svg the
// names and the palette, then the drawings.
#include <fcntl.h>
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "readit/model.h"
#include "vedavad/record_types.h"
#include "vedavad/run.h"
#include "zrn/check.h"
#include "zrn/commands.h"
#include "zrn/html.h"
#include "zrn/html_model.h"
#include "zrn/html_page.h"
#include "zrn/output_file.h"
#include "zrn/svg_form.h"

const char* const kHtmlHelp =
    "Usage: zrn html [OPTION]... FILE\n"
    "Write one self-contained HTML page of the application: every form drawn to\n"
    "scale, a panel for every field, the records in file order (each field's\n"
    "places, help, values, trees and links marked with it, the other trees, the\n"
    "links), the fonts and functions, and the verdict of the check. The page\n"
    "needs no network and no other file; its script only adds the selection of\n"
    "fields, which gathers what the records say of a field into its panel.\n"
    "\n"
    "  -o, --output=FILE     write the page to FILE (default: standard output)\n"
    "  -e, --encoding=NAME   code page of the file's strings, as iconv names it\n"
    "                        (default: Windows-1252; cp437 and cp850 for DOS)\n"
    "  -h, --help            show this help\n"
    "\n"
    "The page of a protected or damaged file is still written.\n" ZRN_EXIT_STATUS_HELP;

const char* const kSvgHelp =
    "Usage: zrn svg -o DIRECTORY [OPTION]... FILE\n"
    "Write the drawing of each form of the application as DIRECTORY/NAME.svg, NAME\n"
    "being the form's name with every character other than letters, digits, '-',\n"
    "'_' and '.' as '_' (and -2, -3, ... added when two names meet). The\n"
    "directory is made when it does not exist; files of the same names are\n"
    "replaced, each only once its new drawing is whole.\n"
    "\n"
    "  -o, --output=DIRECTORY   where the drawings go (required)\n"
    "  -e, --encoding=NAME      code page of the file's strings (see zrn help html)\n"
    "  -h, --help               show this help\n"
    "\n"
    "The forms that could be read are drawn whatever the verdict.\n" ZRN_EXIT_STATUS_HELP;

namespace {

// The strings as given on the command line; an empty sOutput or sEncoding means that the option
// was not used or was given an empty value.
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
                return WriteHelpText(szHelp);
            case ':':
            default:
                ReportOptionError(sCommand, iOption, argv[optind - 1]);
                return kExitUsage;
        }
    }
    if (argc - optind != 1) {
        ReportError(
            nullptr,
            (sCommand + ": give exactly one file (try 'zrn help " + sCommand + "')").c_str());
        return kExitUsage;
    }
    pArguments->sFile = argv[optind];
    return -1;
}

// A value for the page's script that no text in the page can guess.
std::string MakeNonce() {
    std::random_device device;
    std::string sNonce;
    static constexpr char kDigits[] = "0123456789abcdef";
    // Each of the eight draws gives four hex digits from its low 16 bits, lowest first, 32 digits
    // in all. A draw ending in 0x1234 adds "4321".
    for (int i = 0; i < 8; ++i) {
        unsigned uValue = device();
        for (int j = 0; j < 4; ++j) {
            sNonce.push_back(kDigits[uValue & 15U]);
            uValue >>= 4;
        }
    }
    return sNonce;
}

}  // namespace

int HtmlCommand(int argc, char** argv) {
    Arguments arguments;
    int iStatus = ParseArguments("html", kHtmlHelp, argc, argv, &arguments);
    if (iStatus >= 0) return iStatus;
    TextDecoder decoder;
    if (!arguments.sEncoding.empty() && !decoder.Select(arguments.sEncoding)) {
        ReportError(nullptr, ("html: " + decoder.sRefusal()).c_str());
        return kExitUsage;
    }
    // The first of three reads of the one open file: nothing is written for
    // a file that cannot be read.
    ApplicationFile file(arguments.sFile);
    PageIndex index;
    CheckResult first = IndexPage(file, index);
    if (!first.sIoError.empty()) {
        ReportError(arguments.sFile.c_str(), first.sIoError.c_str());
        return kExitTrouble;
    }
    // A page to a file is a new file beside its name until it is whole.
    OutputFile page;
    if (!arguments.sOutput.empty() && !page.Create(arguments.sOutput, &file.status())) {
        ReportError(arguments.sOutput.c_str(), page.sError().c_str());
        return kExitTrouble;
    }
    bool bGood;
    int iError;
    CheckResult result;
    {
        PageOutput out(arguments.sOutput.empty() ? 1 : page.fd(), decoder);
        result = WritePage(out, file, index, first, arguments.sFile, MakeNonce());
        out.Flush();
        bGood = out.bGood();
        iError = out.iError();
    }
    if (!result.sIoError.empty()) {
        ReportError(arguments.sFile.c_str(), result.sIoError.c_str());
        return kExitTrouble;
    }
    if (!bGood) {
        ReportError(arguments.sOutput.empty() ? nullptr : arguments.sOutput.c_str(),
                    (std::string("cannot write the page: ") + std::strerror(iError)).c_str());
        return kExitTrouble;
    }
    if (!arguments.sOutput.empty() && !page.Commit(OutputFile::Naming::kReplace)) {
        ReportError(arguments.sOutput.c_str(), page.sError().c_str());
        return kExitTrouble;
    }
    return StatusOfDocument(arguments.sFile, result);
}

namespace {

// zrn svg's second read: each form's drawing written to its file as the
// records come, from its FORMSIZE record to the next one or the end; the
// names and the palette come from the first read. Nothing of a drawing is
// kept once it is written.
class DrawingWriter : public ModelConsumer {
  public:
    DrawingWriter(const std::string& sDirectory, TextDecoder& decoder,
                  const ApplicationLooks& looks, const struct stat* pInput)
        : sDirectory_(sDirectory), decoder_(decoder), looks_(looks) {
        pInput_ = pInput;
        bTreeNodes = false;  // a drawing shows no tree
    }
    ~DrawingWriter() override { Close(); }

    void Header(const ModelHeader&) override {}
    void Record(const ModelRecord& record) override {
        if (!sError_.empty()) return;
        if (record.u2Type == kFormSizeRecord) {
            Close();
            if (sError_.empty()) Open(record.item);
            return;
        }
        if (pDrawer_ && bIsDrawnItemRecord(record.u2Type)) {
            pDrawer_->Item(record.u2Type, record.lOffset, record.item);
        }
    }
    void End(const std::vector<ModelFunctionUse>&) override { Close(); }

    // Ends the drawing being written, if any, and gives it its name.
    void Close() {
        if (!pOut_) return;
        pDrawer_->End();
        pDrawer_.reset();
        pOut_->Flush();
        const bool bGood = pOut_->bGood();
        const int iError = pOut_->iError();
        pOut_.reset();
        if (!bGood && sError_.empty()) {
            sErrorPath_ = sPath_;
            sError_ = std::string("cannot write the drawing: ") + std::strerror(iError);
        }
        if (sError_.empty()) {
            if (file_.Commit(OutputFile::Naming::kReplace)) {
                ++uWritten_;
            } else {
                sErrorPath_ = sPath_;
                sError_ = file_.sError();
            }
        }
        file_.Discard();
    }
    // The drawings written whole.
    std::size_t uWritten() const { return uWritten_; }
    // The first failure to open or write a drawing, and its path.
    const std::string& sError() const { return sError_; }
    const std::string& sErrorPath() const { return sErrorPath_; }

  private:
    void Open(const ModelItem& size) {
        const U2 u2FormId = size.form.u2Id;
        std::string sFormName;
        decoder_.ToUtf8(looks_.sFormName(u2FormId), sFormName);
        sPath_ = sDirectory_ + "/" + SafeFileName(sFormName, used_) + ".svg";
        if (!file_.Create(sPath_, pInput_)) {
            sErrorPath_ = sPath_;
            sError_ = file_.sError();
            return;
        }
        pOut_ = std::make_unique<PageOutput>(file_.fd(), decoder_);
        DrawingOptions options;
        options.sIdPrefix = "f" + std::to_string(++uForms_);
        options.bStandalone = true;
        options.bWholeName = formsDrawn_.insert(u2FormId).second;
        pDrawer_ = std::make_unique<FormDrawer>(*pOut_, looks_, options, u2FormId,
                                                size.rectangle[2], size.rectangle[3]);
    }

    std::string sDirectory_;
    TextDecoder& decoder_;
    const ApplicationLooks& looks_;
    std::unordered_map<std::string, int> used_;
    std::unordered_set<U2> formsDrawn_;
    std::size_t uForms_ = 0;
    std::string sPath_;
    OutputFile file_;
    const struct stat* pInput_ = nullptr;
    std::size_t uWritten_ = 0;
    std::unique_ptr<PageOutput> pOut_;
    std::unique_ptr<FormDrawer> pDrawer_;
    std::string sError_;
    std::string sErrorPath_;
};

}  // namespace

int SvgCommand(int argc, char** argv) {
    Arguments arguments;
    int iStatus = ParseArguments("svg", kSvgHelp, argc, argv, &arguments);
    if (iStatus >= 0) return iStatus;
    if (arguments.sOutput.empty()) {
        ReportError(nullptr, "svg: give the directory with -o (try 'zrn help svg')");
        return kExitUsage;
    }
    TextDecoder decoder;
    if (!arguments.sEncoding.empty() && !decoder.Select(arguments.sEncoding)) {
        ReportError(nullptr, ("svg: " + decoder.sRefusal()).c_str());
        return kExitUsage;
    }
    // Two reads of the one open file: the names and the palette, which a
    // drawing needs before its items, then the drawings as the items come.
    ApplicationFile file(arguments.sFile);
    LooksReader looks;
    CheckResult first = file.Check(&looks);
    if (!first.sIoError.empty()) {
        ReportError(arguments.sFile.c_str(), first.sIoError.c_str());
        return kExitTrouble;
    }
    // The folder is made only for a file that can be read, and is removed
    // again for a protected one, of which nothing can be drawn.
    const bool bMade = ::mkdir(arguments.sOutput.c_str(), 0777) == 0;
    if (!bMade && errno != EEXIST) {
        ReportError(arguments.sOutput.c_str(), std::strerror(errno));
        return kExitTrouble;
    }
    CheckResult result;
    std::string sError;
    std::string sErrorPath;
    std::size_t uWritten = 0;
    {
        DrawingWriter writer(arguments.sOutput, decoder, looks.looks, &file.status());
        result = file.Check(&writer);
        writer.Close();
        sError = writer.sError();
        sErrorPath = writer.sErrorPath();
        uWritten = writer.uWritten();
    }
    if (bMade && uWritten == 0 && result.eVerdict == Verdict::kProtected) {
        ::rmdir(arguments.sOutput.c_str());
    }
    if (!result.sIoError.empty()) {
        ReportError(arguments.sFile.c_str(), result.sIoError.c_str());
        return kExitTrouble;
    }
    if (!sError.empty()) {
        ReportError(sErrorPath.c_str(), sError.c_str());
        return kExitTrouble;
    }
    if (!bSameVerdict(first, result)) {
        ReportError(arguments.sFile.c_str(), "the file changed while it was read");
        return kExitTrouble;
    }
    return StatusOfDocument(arguments.sFile, result);
}
