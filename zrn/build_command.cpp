// zrn build: the document read as a stream and the application written as a
// new file beside its name, checked by the analyser's own scan, and only
// then given its name.
#include <fcntl.h>
#include <getopt.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "vedavad/session.h"
#include "zrn/build.h"
#include "zrn/check.h"
#include "zrn/commands.h"
#include "zrn/encoding.h"
#include "zrn/output_file.h"

// Turns one command line into an application file and an exit status. BuildCommand settles the
// options, the input and a descriptor to write on, then hands BuildApplication a DescriptorSink
// over that descriptor. AnalyseHeldFile scans the same descriptor afterwards, so the bytes that
// are checked are the bytes that get published, by Commit for a named file or by bCopyAll for
// standard output. That order must hold: publishing before the scan would let an unsound result
// out.
const char* const kBuildHelp =
    "Usage: zrn build [OPTION]... [FILE.json | -]\n"
    "Write the application file that a document of 'zrn json' describes: every\n"
    "record from its fields (every length, count and offset computed again), or\n"
    "from its \"body\" where the file held what its fields cannot say. For a sound\n"
    "file F, 'zrn json F | zrn build -o G' gives G with F's bytes.\n"
    "\n"
    "The document, or its JSON Lines ('zrn json --lines'), is read from FILE.json\n"
    "or standard input (no FILE, or -). A value the application could not hold (a\n"
    "character not in the code page, a string too long, an identifier that names\n"
    "nothing) stops the build with one line naming its JSON Pointer and the rule;\n"
    "a derived value that was edited (a name beside its identifier, an expression's\n"
    "text) gets a warning, as the build writes what it derives. The file written\n"
    "is checked by the analyser's scan before it gets its name: nothing but a\n"
    "sound application is ever written.\n"
    "\n"
    "  -o, --output=FILE     write the application to FILE, replacing it only when\n"
    "                        whole (default: standard output, not a terminal)\n"
    "  -e, --encoding=NAME   code page to write the strings in, as iconv names it\n"
    "                        (default: the document's \"encoding\", that of zrn json)\n"
    "  -h, --help            show this help\n"
    "\n"
    "Exit status: 0 the application written; 1 the document does not describe a\n"
    "sound application (nothing written); 2 a wrong command line, or a file that\n"
    "cannot be read or written.\n";

namespace {

// Status 1 is kept for what the document describes: a refused record, or a result the scan does
// not find sound. Whatever else goes wrong, a bad option or a failed write for instance, gives
// kBuildTrouble, so a script can tell the two apart.
constexpr int kBuildRefused = 1;
constexpr int kBuildTrouble = 2;

// Appends at the descriptor's own position and patches earlier bytes by offset. It does not close
// the descriptor, which must outlive it. bRewrite needs a file that can be written at an offset,
// while bWrite also works on a pipe, which is why bCopyAll can use this class for standard output.
class DescriptorSink : public ApplicationSink {
  public:
    explicit DescriptorSink(int fd) : fd_(fd) {}
    bool bWrite(const char* pBytes, std::size_t uCount) override {
        while (uCount > 0) {
            // write may take only part of the bytes: of 65536, if 4096 are taken, the loop goes
            // round again with the pointer moved on and 61440 left. A count of zero writes nothing
            // and succeeds.
            ssize_t iWritten = ::write(fd_, pBytes, uCount);
            if (iWritten < 0 && errno == EINTR) continue;
            if (iWritten <= 0) {
                // A write that returns 0 sets no errno, and BuildCommand prints errno when
                // bCopyAll fails, so a stale reason would be shown without this.
                if (iWritten == 0) errno = EIO;
                return false;
            }
            pBytes += iWritten;
            uCount -= static_cast<std::size_t>(iWritten);
        }
        return true;
    }
    bool bRewrite(std::uint64_t ullOffset, const char* pBytes, std::size_t uCount) override {
        // pwrite leaves the file position where it was, so the next bWrite still appends after the
        // last byte written and not after the patched ones.
        return ::pwrite(fd_, pBytes, uCount, static_cast<off_t>(ullOffset)) ==
               static_cast<ssize_t>(uCount);
    }

  private:
    int fd_;
};

// Copies the file at fdFrom, from its start, to fdTo.
bool bCopyAll(int fdFrom, int fdTo) {
    char block[65536];
    DescriptorSink sink(fdTo);
    for (off_t lAt = 0;;) {
        // Building left the file position at the end, where a plain read would find nothing; pread
        // with its own offset starts at 0 whatever the position is.
        ssize_t iRead = ::pread(fdFrom, block, sizeof block, lAt);
        if (iRead < 0 && errno == EINTR) continue;
        if (iRead < 0) return false;
        if (iRead == 0) return true;
        if (!sink.bWrite(block, static_cast<std::size_t>(iRead))) return false;
        // Moves on by what was read, not by the block size, so a short read skips no bytes.
        lAt += iRead;
    }
}

// The message of a written file that the scan does not find sound.
std::string NotSound(const RunOutcome& outcome) {
    // For a repaired verdict the reason is the first dropped record, with its type and offset;
    // later ones are not named. Any other verdict, or a repair with no dropped record listed, uses
    // the scan's own message.
    std::string sWhy = outcome.eVerdict == Verdict::kRepaired && !outcome.dropped.empty()
                           ? outcome.dropped.front().sMessage + " (record of type " +
                                 std::to_string(outcome.dropped.front().u2Type) + " at offset " +
                                 std::to_string(outcome.dropped.front().lOffset) + ")"
                           : outcome.sMessage;
    // The place is added only for damage outside the header, where there is a record to point at.
    // The repaired case above has already added its own, and as the verdicts differ the place
    // never appears twice.
    if (outcome.eVerdict == Verdict::kDamaged && !outcome.bInHeader) {
        sWhy += " (record of type " + std::to_string(outcome.u2Type) + " at offset " +
                std::to_string(outcome.lOffset) + ")";
    }
    return "the records do not make a sound application: " + sWhy;
}

}  // namespace

int BuildCommand(int argc, char** argv) {
    static const struct option kLongOptions[] = {
        {"output", required_argument, nullptr, 'o'},
        {"encoding", required_argument, nullptr, 'e'},
        {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    std::string sEncoding;
    std::string sOutput;
    // getopt keeps its state in globals: optind is set back to 1 in case arguments were scanned
    // earlier in the process, and opterr is cleared so that only ReportOptionError prints. The
    // leading ':' in the option string makes a missing argument come back as ':' instead of '?'.
    optind = 1;
    opterr = 0;
    for (int iOption; (iOption = getopt_long(argc, argv, ":e:o:h", kLongOptions, nullptr)) != -1;) {
        switch (iOption) {
            case 'e':
                sEncoding = optarg;
                break;
            case 'o':
                sOutput = optarg;
                break;
            case 'h':
                return WriteHelpText(kBuildHelp) == kExitSound ? 0 : kBuildTrouble;
            case ':':
            default:
                ReportOptionError("build", iOption, argv[optind - 1]);
                return kBuildTrouble;
        }
    }
    // getopt_long has moved optind past the options, so what remains are operands: none or "-"
    // means standard input, one is the file, two are refused.
    if (argc - optind > 1) {
        ReportError(nullptr, "build: give one document at most (try 'zrn help build')");
        return kBuildTrouble;
    }
    const std::string sInput = argc - optind == 1 ? argv[optind] : "-";
    const std::string sShownInput = sInput == "-" ? "standard input" : sInput;
    TextEncoder encoder;
    if (!sEncoding.empty() && !encoder.Select(sEncoding)) {
        ReportError(nullptr, ("build: " + encoder.sRefusal()).c_str());
        return kBuildTrouble;
    }
    // Tested before any input is read, so the user is not left waiting on a long document for this
    // refusal.
    if (sOutput.empty() && ::isatty(1)) {
        ReportError(nullptr,
                    "build: an application is binary: give -o FILE, or send standard output "
                    "to a file");
        return kBuildTrouble;
    }
    int fdInput = 0;
    struct stat inputStatus = {};
    if (sInput != "-") {
        fdInput = ::open(sInput.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fdInput < 0) {
            ReportError(sShownInput.c_str(), std::strerror(errno));
            return kBuildTrouble;
        }
    }
    // The status is kept only for a regular file, and also when standard input is redirected from
    // one. Create is given it to recognise an output name that is the document itself, which would
    // otherwise be replaced by its own build.
    const bool bInputStatus = ::fstat(fdInput, &inputStatus) == 0 && S_ISREG(inputStatus.st_mode);
    struct Closer {
        int fd;
        ~Closer() {
            // Descriptor 0 is standard input and stays open; -1 stands for nothing to close.
            if (fd > 0) ::close(fd);
        }
    } inputCloser{fdInput};

    // The application is written to a new file: beside its name, or for
    // standard output an anonymous one, copied out once it is checked.
    OutputFile output;
    int fdWritten = -1;
    if (!sOutput.empty()) {
        if (!output.Create(sOutput, bInputStatus ? &inputStatus : nullptr)) {
            // Create words this error for an application file as input, but here the input is a
            // document, so the text is swapped. The match is on the exact string and must follow
            // any change of it in OutputFile.
            ReportError(sOutput.c_str(), output.sError() == "is the application file itself"
                                             ? "is the document being read"
                                             : output.sError().c_str());
            return kBuildTrouble;
        }
        fdWritten = output.fd();
    } else {
        // Standard output may be a pipe, which can be neither rewritten at an offset nor read
        // back; the memory file allows both.
        fdWritten = ::memfd_create("zrn-build", MFD_CLOEXEC);
        if (fdWritten < 0) {
            ReportError(nullptr, (std::string("build: cannot make the file to check: ") +
                                  std::strerror(errno))
                                     .c_str());
            return kBuildTrouble;
        }
    }
    struct Closer writtenCloser {
        // A named file's descriptor belongs to output, so the closer gets -1 there and closes only
        // the memory file.
        sOutput.empty() ? fdWritten : -1
    };

    DescriptorSink sink(fdWritten);
    BuildOutcome outcome = BuildApplication(fdInput, encoder, sink);
    // Printed before the outcome is looked at, so warnings gathered before a refusal or a failure
    // are still shown.
    for (const std::string& sWarning : outcome.warnings) {
        ReportError(sShownInput.c_str(), ("warning: " + sWarning).c_str());
    }
    switch (outcome.eKind) {
        case BuildOutcome::Kind::kBuilt:
            break;
        case BuildOutcome::Kind::kRefused:
            ReportError(sShownInput.c_str(), outcome.sError.c_str());
            return kBuildRefused;
        case BuildOutcome::Kind::kInputFailed:
            ReportError(sShownInput.c_str(), ("cannot read: " + outcome.sError).c_str());
            return kBuildTrouble;
        case BuildOutcome::Kind::kFailed:
            ReportError(sShownInput.c_str(), outcome.sError.c_str());
            return kBuildTrouble;
        case BuildOutcome::Kind::kOutputFailed:
            ReportError(sOutput.empty() ? nullptr : sOutput.c_str(),
                        ("cannot write: " + outcome.sError).c_str());
            return kBuildTrouble;
    }

    // The second guard: the analyser's one scan of what was written.
    RunOutcome check = AnalyseHeldFile(fdWritten, nullptr);
    // A scan that could not be carried out says nothing about the document, so this comes before
    // the verdict and gives status 2, not 1.
    if (!check.sFailure.empty()) {
        ReportError(sOutput.empty() ? nullptr : sOutput.c_str(),
                    ("cannot check the file written: " + check.sFailure).c_str());
        return kBuildTrouble;
    }
    // A repaired verdict is refused as well as a damaged one. The message names the input, since
    // it is the document's records that are at fault.
    if (check.eVerdict != Verdict::kSound) {
        ReportError(sShownInput.c_str(), NotSound(check).c_str());
        return kBuildRefused;
    }
    if (!sOutput.empty()) {
        // The last step for a named output: every return above leaves without Commit, so a failed
        // build does not put its result under that name.
        if (!output.Commit(OutputFile::Naming::kReplace)) {
            ReportError(sOutput.c_str(), output.sError().c_str());
            return kBuildTrouble;
        }
        return 0;
    }
    // Nothing has reached standard output until here, so a refused document sends it no bytes.
    if (!bCopyAll(fdWritten, 1)) {
        ReportError(nullptr,
                    (std::string("cannot write the application: ") + std::strerror(errno)).c_str());
        return kBuildTrouble;
    }
    return 0;
}
