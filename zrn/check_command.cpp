// zrn check: one verdict per file, in the order given, the files checked in
// parallel, one process per file since the analyser's state is per process.
// Each process works in a private directory of its own, removed as soon as
// its verdict has been read.
#include <fcntl.h>
#include <getopt.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "zrn/check.h"
#include "zrn/commands.h"
#include "zrn/interruptions.h"
#include "zrn/json_writer.h"

const char* const kCheckHelp =
    "Usage: zrn check [OPTION]... FILE|DIR...\n"
    "Check application files as the analyser does, repairs included, and print\n"
    "one verdict per file in the order given: sound, repaired (with the number of\n"
    "bad records dropped), protected by a password, or damaged (with the error).\n"
    "Nothing is written beside the files or in the current directory.\n"
    "\n"
    "  -q, --quiet            print only the files that are not sound\n"
    "  -r, --recursive        check every *.zrn file below each DIR, sorted\n"
    "  -j, --jobs=N           check N files at a time (default: the number of cores)\n"
    "      --json             print one JSON object per file (JSON Lines)\n"
    "      --repair-dir=DIR   write the repaired copy of each repaired file to\n"
    "                         DIR/NAME.repaired.zrn, never over an existing file\n"
    "  -h, --help             show this help\n"
    "\n"
    "Exit status: 0 every file is sound, 1 some file is not, 2 a usage or I/O error.\n";

namespace {

constexpr std::size_t kProgressFromFiles = 5;
constexpr int kProgressWidth = 30;
// No field of a verdict is longer than this.
constexpr std::size_t sEncodedLimit = std::size_t{1} << 30;

struct CheckOptions {
    bool bQuiet = false;
    bool bRecursive = false;
    bool bJson = false;
    long lJobs = 0;
    std::string sRepairDirectory;
};

bool bEndsInZrn(const std::string& sName) {
    if (sName.size() < 4) return false;
    std::string sEnding = sName.substr(sName.size() - 4);
    for (char& c : sEnding) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return sEnding == ".zrn";
}

// The files to check: each FILE, and with -r every *.zrn below each DIR.
// False when an argument could not be used (reported already).
bool CollectFiles(const std::vector<std::string>& args, bool bRecursive,
                  std::vector<std::string>* pFiles) {
    bool bOk = true;
    for (const std::string& sArg : args) {
        // Standard input is checked as the file it holds.
        if (sArg == "-") {
            pFiles->push_back(sArg);
            continue;
        }
        struct stat st;
        if (::stat(sArg.c_str(), &st) != 0) {
            ReportError(sArg.c_str(), std::strerror(errno));
            bOk = false;
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            pFiles->push_back(sArg);
            continue;
        }
        if (!bRecursive) {
            ReportError(sArg.c_str(), "Is a directory (use -r to check the files below it)");
            bOk = false;
            continue;
        }
        std::vector<std::string> found;
        std::error_code error;
        std::filesystem::recursive_directory_iterator it(
            sArg, std::filesystem::directory_options::skip_permission_denied, error);
        for (; !error && it != std::filesystem::recursive_directory_iterator();
             it.increment(error)) {
            std::error_code ignored;
            if (it->is_regular_file(ignored) && bEndsInZrn(it->path().filename().string())) {
                found.push_back(it->path().string());
            }
        }
        if (error) {
            ReportError(sArg.c_str(), error.message().c_str());
            bOk = false;
        }
        std::sort(found.begin(), found.end());
        pFiles->insert(pFiles->end(), found.begin(), found.end());
    }
    return bOk;
}

// The verdict travels from the checking process to this one through a pipe,
// as a few lines of counted fields.
std::string EncodeResult(const CheckResult& result) {
    std::ostringstream out;
    auto field = [&out](const std::string& s) { out << s.size() << ' ' << s << '\n'; };
    out << static_cast<int>(result.eVerdict) << '\n';
    field(result.sError);
    out << result.lErrorOffset << ' ' << result.u2ErrorType << ' ' << result.bErrorInHeader << '\n';
    field(result.sIoError);
    out << result.dropped.size() << '\n';
    for (const DroppedRecord& record : result.dropped) {
        out << record.lOffset << ' ' << record.u2Type << ' ' << record.lSize << '\n';
        field(record.sMessage);
    }
    out << result.warnings.size() << '\n';
    for (const FunctionWarning& warning : result.warnings) {
        out << warning.u2Id << ' ' << warning.llCount << '\n';
        field(warning.sName);
    }
    out << "end\n";
    return out.str();
}

std::optional<CheckResult> DecodeResult(const std::string& sEncoded) {
    std::istringstream in(sEncoded);
    auto field = [&in](std::string& s) {
        std::size_t uLength = 0;
        if (!(in >> uLength) || in.get() != ' ' || uLength > sEncodedLimit) return false;
        s.resize(uLength);
        in.read(s.data(), static_cast<std::streamsize>(uLength));
        return static_cast<bool>(in) && in.get() == '\n';
    };
    CheckResult result;
    int iVerdict = 0;
    std::size_t uCount = 0;
    if (!(in >> iVerdict) || iVerdict < 0 || iVerdict > 3 || in.get() != '\n') return std::nullopt;
    result.eVerdict = static_cast<Verdict>(iVerdict);
    if (!field(result.sError) ||
        !(in >> result.lErrorOffset >> result.u2ErrorType >> result.bErrorInHeader) ||
        in.get() != '\n' || !field(result.sIoError) || !(in >> uCount)) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < uCount; ++i) {
        DroppedRecord record;
        if (!(in >> record.lOffset >> record.u2Type >> record.lSize) || in.get() != '\n' ||
            !field(record.sMessage)) {
            return std::nullopt;
        }
        result.dropped.push_back(std::move(record));
    }
    if (!(in >> uCount)) return std::nullopt;
    for (std::size_t i = 0; i < uCount; ++i) {
        FunctionWarning warning;
        if (!(in >> warning.u2Id >> warning.llCount) || in.get() != '\n' || !field(warning.sName)) {
            return std::nullopt;
        }
        result.warnings.push_back(std::move(warning));
    }
    std::string sEnd;
    if (!(in >> sEnd) || sEnd != "end") return std::nullopt;
    return result;
}

// The progress bar on standard error.
class Progress {
  public:
    Progress(std::size_t uTotal)
        : uTotal_(uTotal), bShown_(uTotal >= kProgressFromFiles && ::isatty(2)) {}
    void Draw(std::size_t uDone) {
        if (!bShown_) return;
        int iFilled = static_cast<int>(uDone * kProgressWidth / uTotal_);
        std::string sBar = "\r[" + std::string(iFilled, '#') +
                           std::string(kProgressWidth - iFilled, ' ') + "] " +
                           std::to_string(uDone) + "/" + std::to_string(uTotal_);
        std::fputs(sBar.c_str(), stderr);
        std::fflush(stderr);
    }
    void Clear() {
        if (!bShown_) return;
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    }

  private:
    std::size_t uTotal_;
    bool bShown_;
};

struct RunningCheck {
    std::size_t uIndex;
    int fdResult;  // the read end of the child's pipe
    std::string sEncoded;
};

// The check of one file in a child process, which writes its verdict to
// fdResult and ends. It ends with its parent too.
[[noreturn]] void RunCheckChild(const std::string& sFile, const CheckOptions& options, pid_t parent,
                                int fdResult) {
    // SIGTERM, so that the child's own outputs are removed as it ends.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    ForgetAllChildProcesses();
    if (::getppid() != parent) ::_exit(1);
    CheckResult result = CheckFile(sFile, nullptr, options.sRepairDirectory);
    const std::string sEncoded = EncodeResult(result);
    for (std::size_t uDone = 0; uDone < sEncoded.size();) {
        const ssize_t iWritten =
            ::write(fdResult, sEncoded.data() + uDone, sEncoded.size() - uDone);
        if (iWritten < 0 && errno == EINTR) continue;
        if (iWritten <= 0) ::_exit(1);
        uDone += static_cast<std::size_t>(iWritten);
    }
    ::_exit(0);
}

// zrn's own failure in place of a verdict.
CheckResult Failed(std::string sWhy) {
    CheckResult failed;
    failed.sIoError = std::move(sWhy);
    return failed;
}

// The verdict a child sent, or the failure of a child that ended without one.
CheckResult ChildResult(const RunningCheck& check, int iWaitStatus) {
    if (WIFSIGNALED(iWaitStatus)) {
        return Failed(std::string("the check was ended by signal ") +
                      std::to_string(WTERMSIG(iWaitStatus)) + " (" +
                      strsignal(WTERMSIG(iWaitStatus)) + ")");
    }
    std::optional<CheckResult> result = DecodeResult(check.sEncoded);
    if (!result || !WIFEXITED(iWaitStatus) || WEXITSTATUS(iWaitStatus) != 0) {
        return Failed("the check ended without a verdict");
    }
    return std::move(*result);
}

}  // namespace

int CheckCommand(int argc, char** argv) {
    CheckOptions options;
    enum { kOptJson = 256, kOptRepairDir };
    static const struct option kLongOptions[] = {
        {"quiet", no_argument, nullptr, 'q'},
        {"recursive", no_argument, nullptr, 'r'},
        {"jobs", required_argument, nullptr, 'j'},
        {"json", no_argument, nullptr, kOptJson},
        {"repair-dir", required_argument, nullptr, kOptRepairDir},
        {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    optind = 1;
    opterr = 0;
    for (int iOption; (iOption = getopt_long(argc, argv, ":qrj:h", kLongOptions, nullptr)) != -1;) {
        switch (iOption) {
            case 'q':
                options.bQuiet = true;
                break;
            case 'r':
                options.bRecursive = true;
                break;
            case 'j': {
                char* pEnd = nullptr;
                options.lJobs = std::strtol(optarg, &pEnd, 10);
                if (*optarg == '\0' || *pEnd != '\0' || options.lJobs < 1 || options.lJobs > 1024) {
                    ReportError(nullptr, ("check: --jobs takes a number from 1 to 1024, not '" +
                                          std::string(optarg) + "'")
                                             .c_str());
                    return kExitTrouble;
                }
                break;
            }
            case kOptJson:
                options.bJson = true;
                break;
            case kOptRepairDir:
                options.sRepairDirectory = optarg;
                break;
            case 'h':
                std::fputs(kCheckHelp, stdout);
                return kExitSound;
            case ':':
                ReportError(nullptr, ("check: option '" + std::string(argv[optind - 1]) +
                                      "' needs an argument (try 'zrn help check')")
                                         .c_str());
                return kExitTrouble;
            default:
                ReportError(nullptr, ("check: unknown option '" + std::string(argv[optind - 1]) +
                                      "' (try 'zrn help check')")
                                         .c_str());
                return kExitTrouble;
        }
    }
    std::vector<std::string> args(argv + optind, argv + argc);
    if (args.empty()) {
        ReportError(nullptr, "check: no file given (try 'zrn help check')");
        return kExitTrouble;
    }
    if (!options.sRepairDirectory.empty()) {
        struct stat st;
        if (::stat(options.sRepairDirectory.c_str(), &st) != 0) {
            ReportError(options.sRepairDirectory.c_str(), std::strerror(errno));
            return kExitTrouble;
        }
        if (!S_ISDIR(st.st_mode)) {
            ReportError(options.sRepairDirectory.c_str(), "Not a directory");
            return kExitTrouble;
        }
    }
    if (options.lJobs == 0) options.lJobs = std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN));

    std::vector<std::string> files;
    int iStatus = CollectFiles(args, options.bRecursive, &files) ? kExitSound : kExitTrouble;

    std::vector<std::optional<CheckResult>> results(files.size());
    std::map<pid_t, RunningCheck> running;
    std::size_t uNext = 0;
    std::size_t uPrinted = 0;
    std::size_t uDone = 0;
    Progress progress(files.size());
    progress.Draw(0);
    JsonOutput jsonOutput(1);
    const pid_t self = ::getpid();
    while (uPrinted < files.size()) {
        while (running.size() < static_cast<std::size_t>(options.lJobs) && uNext < files.size()) {
            int fds[2];
            if (::pipe2(fds, O_CLOEXEC) != 0) {
                results[uNext++] =
                    Failed(std::string("cannot start a check: ") + std::strerror(errno));
                continue;
            }
            std::fflush(nullptr);
            jsonOutput.Flush();
            pid_t pid = ::fork();
            if (pid == 0) {
                ::close(fds[0]);
                RunCheckChild(files[uNext], options, self, fds[1]);
            }
            ::close(fds[1]);
            if (pid < 0) {
                ::close(fds[0]);
                results[uNext++] =
                    Failed(std::string("cannot start a check: ") + std::strerror(errno));
                continue;
            }
            NoteChildProcess(pid);
            running[pid] = {uNext++, fds[0], {}};
        }
        if (!running.empty()) {
            // Reads what the children have sent; a child whose pipe is at its
            // end has finished and is reaped.
            std::vector<pollfd> ready;
            std::vector<pid_t> pids;
            for (const auto& [pid, check] : running) {
                ready.push_back({check.fdResult, POLLIN, 0});
                pids.push_back(pid);
            }
            if (::poll(ready.data(), ready.size(), -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            for (std::size_t i = 0; i < ready.size(); ++i) {
                if (ready[i].revents == 0) continue;
                RunningCheck& check = running[pids[i]];
                char sBlock[4096];
                const ssize_t iRead = ::read(check.fdResult, sBlock, sizeof sBlock);
                if (iRead < 0 && errno == EINTR) continue;
                if (iRead > 0) {
                    check.sEncoded.append(sBlock, static_cast<std::size_t>(iRead));
                    continue;
                }
                ::close(check.fdResult);
                int iWaitStatus = 0;
                while (::waitpid(pids[i], &iWaitStatus, 0) < 0 && errno == EINTR) {
                }
                ForgetChildProcess(pids[i]);
                results[check.uIndex] = ChildResult(check, iWaitStatus);
                running.erase(pids[i]);
                ++uDone;
            }
        }
        bool bCleared = false;
        while (uPrinted < files.size() && results[uPrinted]) {
            if (!bCleared) {
                progress.Clear();
                bCleared = true;
            }
            const CheckResult& result = *results[uPrinted];
            const std::string& sFile = files[uPrinted];
            ++uPrinted;
            if (!result.sIoError.empty()) {
                std::fflush(stdout);
                jsonOutput.Flush();
                ReportError(sFile.c_str(), result.sIoError.c_str());
                iStatus = kExitTrouble;
                if (result.eVerdict == Verdict::kSound && result.dropped.empty()) continue;
            }
            bool bSound = result.eVerdict == Verdict::kSound;
            if (!bSound && iStatus == kExitSound) iStatus = kExitNotSound;
            if (options.bQuiet && bSound) continue;
            if (options.bJson) {
                JsonWriter writer(jsonOutput);
                WriteVerdict(writer, sFile, result);
                jsonOutput.Put('\n');
            } else {
                std::fputs((VerdictLine(sFile, result) + "\n").c_str(), stdout);
            }
        }
        if (bCleared) {
            std::fflush(stdout);
            jsonOutput.Flush();
            progress.Draw(uDone);
        }
    }
    progress.Clear();
    jsonOutput.Flush();
    std::fflush(stdout);
    if (!jsonOutput.bGood() || std::ferror(stdout)) {
        ReportError(nullptr, "cannot write the verdicts");
        return kExitTrouble;
    }
    return iStatus;
}
