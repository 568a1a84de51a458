// zrn check: one verdict per file, in the order given, the files checked in
// parallel by a pool of worker processes (zrn/check_pool.h), each checking
// one file after another, so that a crash costs only the file it met.
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "zrn/check.h"
#include "zrn/check_pool.h"
#include "zrn/commands.h"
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
    "  -j, --jobs=N           check N files at a time, in N worker processes\n"
    "                         (default: the number of cores)\n"
    "      --json             print one JSON object per file (JSON Lines)\n"
    "      --repair-dir=DIR   write the repaired copy of each repaired file to\n"
    "                         DIR/NAME.repaired.zrn, never over an existing file\n"
    "  -h, --help             show this help\n"
    "\n"
    "A check that crashes or is killed loses only its own file's verdict: the error\n"
    "goes to standard error, and every other file is checked as ever.\n"
    "\n"
    "Exit status: 0 every file is sound, 1 some file is not, 2 a usage or I/O error\n"
    "or a check that ended without a verdict.\n";

namespace {

constexpr std::size_t kProgressFromFiles = 5;
constexpr int kProgressWidth = 30;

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

// The files to check: each FILE, and with -r every *.zrn below each DIR,
// with their sizes (0 for what is not a regular file). False when an
// argument could not be used (reported already).
bool CollectFiles(const std::vector<std::string>& args, bool bRecursive,
                  std::vector<std::string>* pFiles, std::vector<std::uint64_t>* pSizes) {
    bool bOk = true;
    for (const std::string& sArg : args) {
        // Standard input is checked as the file it holds.
        if (sArg == "-") {
            pFiles->push_back(sArg);
            pSizes->push_back(0);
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
            pSizes->push_back(S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0);
            continue;
        }
        if (!bRecursive) {
            ReportError(sArg.c_str(), "Is a directory (use -r to check the files below it)");
            bOk = false;
            continue;
        }
        std::vector<std::pair<std::string, std::uint64_t>> found;
        std::error_code error;
        std::filesystem::recursive_directory_iterator it(
            sArg, std::filesystem::directory_options::skip_permission_denied, error);
        for (; !error && it != std::filesystem::recursive_directory_iterator();
             it.increment(error)) {
            std::error_code ignored;
            if (it->is_regular_file(ignored) && bEndsInZrn(it->path().filename().string())) {
                const std::uintmax_t uSize = it->file_size(ignored);
                found.emplace_back(it->path().string(),
                                   uSize == static_cast<std::uintmax_t>(-1) ? 0 : uSize);
            }
        }
        if (error) {
            ReportError(sArg.c_str(), error.message().c_str());
            bOk = false;
        }
        std::sort(found.begin(), found.end());
        for (auto& [sFile, uSize] : found) {
            pFiles->push_back(std::move(sFile));
            pSizes->push_back(uSize);
        }
    }
    return bOk;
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
    PoolSettings pool;
    int iStatus =
        CollectFiles(args, options.bRecursive, &files, &pool.sizes) ? kExitSound : kExitTrouble;

    std::vector<std::optional<CheckResult>> results(files.size());
    std::size_t uPrinted = 0;
    std::size_t uDone = 0;
    bool bCleared = false;
    Progress progress(files.size());
    progress.Draw(0);
    JsonOutput jsonOutput(1);
    // Prints the verdicts that are next in the order given.
    auto printReady = [&] {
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
    };
    pool.uWorkers = static_cast<std::size_t>(options.lJobs);
    pool.sRepairDirectory = options.sRepairDirectory;
    pool.beforeStart = [&] {
        std::fflush(nullptr);
        jsonOutput.Flush();
    };
    pool.onResult = [&](std::size_t uIndex, CheckResult result) {
        results[uIndex] = std::move(result);
        ++uDone;
    };
    pool.afterBatch = [&] {
        printReady();
        if (bCleared) {
            std::fflush(stdout);
            jsonOutput.Flush();
            progress.Draw(uDone);
            bCleared = false;
        }
    };
    CheckInPool(files, pool);
    progress.Clear();
    jsonOutput.Flush();
    std::fflush(stdout);
    if (!jsonOutput.bGood() || std::ferror(stdout)) {
        ReportError(nullptr, "cannot write the verdicts");
        return kExitTrouble;
    }
    return iStatus;
}
