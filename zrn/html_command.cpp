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

int VerdictStatus(const CheckResult& result) {
    return result.eVerdict == Verdict::kSound || result.eVerdict == Verdict::kRepaired
               ? kExitSound
               : kExitNotSound;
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
    if (!arguments.sEncoding.empty() && !decoder.Select(arguments.sEncoding)) {
        ReportError(nullptr, ("unknown encoding '" + arguments.sEncoding + "'").c_str());
        return kExitTrouble;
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
    int fd = 1;
    if (!arguments.sOutput.empty()) {
        fd = OpenOutput(arguments.sOutput);
        if (fd < 0) {
            ReportError(arguments.sOutput.c_str(), std::strerror(errno));
            return kExitTrouble;
        }
    }
    bool bGood;
    CheckResult result;
    {
        PageOutput out(fd, decoder);
        result = WritePage(out, file, index, first, arguments.sFile, MakeNonce());
        out.Flush();
        bGood = out.bGood();
    }
    if (fd != 1 && ::close(fd) != 0) bGood = false;
    if (!result.sIoError.empty()) {
        ReportError(arguments.sFile.c_str(), result.sIoError.c_str());
        return kExitTrouble;
    }
    if (!bGood) {
        ReportError(arguments.sOutput.empty() ? nullptr : arguments.sOutput.c_str(),
                    "cannot write the page");
        return kExitTrouble;
    }
    return VerdictStatus(result);
}

namespace {

// zrn svg's second read: each form's drawing written to its file as the
// records come, from its FORMSIZE record to the next one or the end; the
// names and the palette come from the first read. Nothing of a drawing is
// kept once it is written.
class DrawingWriter : public ModelConsumer {
  public:
    DrawingWriter(const std::string& sDirectory, TextDecoder& decoder,
                  const ApplicationLooks& looks)
        : sDirectory_(sDirectory), decoder_(decoder), looks_(looks) {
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
        if (pDrawer_ && bIsDrawn(record.u2Type)) {
            pDrawer_->Item(record.u2Type, record.lOffset, record.item);
        }
    }
    void End(const std::vector<ModelFunctionUse>&) override { Close(); }

    // Ends the drawing being written, if any.
    void Close() {
        if (!pOut_) return;
        pDrawer_->End();
        pDrawer_.reset();
        pOut_->Flush();
        bool bGood = pOut_->bGood();
        pOut_.reset();
        if (::close(fd_) != 0) bGood = false;
        fd_ = -1;
        if (!bGood && sError_.empty()) {
            sErrorPath_ = sPath_;
            sError_ = "cannot write the drawing";
        }
    }
    // The first failure to open or write a drawing, and its path.
    const std::string& sError() const { return sError_; }
    const std::string& sErrorPath() const { return sErrorPath_; }

  private:
    static constexpr U2 kFormSizeRecord = 6;
    static bool bIsDrawn(U2 u2Type) {
        return (u2Type >= 7 && u2Type <= 10) || u2Type == 23 || u2Type == 24 || u2Type == 31;
    }

    void Open(const ModelItem& size) {
        const U2 u2FormId = size.form.u2Id;
        std::string sFormName;
        decoder_.ToUtf8(looks_.sFormName(u2FormId), sFormName);
        sPath_ = sDirectory_ + "/" + SafeFileName(sFormName, used_) + ".svg";
        fd_ = OpenOutput(sPath_);
        if (fd_ < 0) {
            sErrorPath_ = sPath_;
            sError_ = std::strerror(errno);
            return;
        }
        pOut_ = std::make_unique<PageOutput>(fd_, decoder_);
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
    int fd_ = -1;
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
        return kExitTrouble;
    }
    if (::mkdir(arguments.sOutput.c_str(), 0777) != 0 && errno != EEXIST) {
        ReportError(arguments.sOutput.c_str(), std::strerror(errno));
        return kExitTrouble;
    }
    TextDecoder decoder;
    if (!arguments.sEncoding.empty() && !decoder.Select(arguments.sEncoding)) {
        ReportError(nullptr, ("unknown encoding '" + arguments.sEncoding + "'").c_str());
        return kExitTrouble;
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
    CheckResult result;
    std::string sError;
    std::string sErrorPath;
    {
        DrawingWriter writer(arguments.sOutput, decoder, looks.looks);
        result = file.Check(&writer);
        writer.Close();
        sError = writer.sError();
        sErrorPath = writer.sErrorPath();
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
    return VerdictStatus(result);
}
