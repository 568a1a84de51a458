// zrn check: one verdict per file, in the order given, the files checked in
// parallel by a pool of worker processes (zrn/check_pool.h), each checking
// one file after another, so that a crash costs only the file it met.
#include <fcntl.h>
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

// Turns the command line into a list of files, has a pool check them, and prints the verdicts in
// the order given while others are still being worked on. The files, their sizes, their results
// and the names of their repaired copies lie in parallel vectors, so one index means the same file
// in all of them. Results are stored as they come and printed once those before them are there.
// Usage errors return before a check starts; an unusable argument or an unreadable list is
// reported, adds to the exit status and lets the rest go on.
const char* const kCheckHelp =
    "Usage: zrn check [OPTION]... FILE|DIR...\n"
    "Check application files as the analyser does, repairs included, and print\n"
    "one verdict per file in the order given: sound, repaired (with the number of\n"
    "bad records dropped), protected by a password, or damaged (with where and\n"
    "why). A check writes nothing; FILE - is standard input.\n"
    "\n"
    "  -q, --quiet             print only the files that are not sound\n"
    "  -r, --recursive         check every *.zrn file below each DIR, sorted\n"
    "      --files-from=FILE   check the files named in FILE (- for standard\n"
    "                          input), one a line, or NUL-separated with -0\n"
    "  -0, --null              names in --files-from end with NUL, not newline\n"
    "  -j, --jobs=N            check N files at a time, in N worker processes\n"
    "                          (default: the number of cores)\n"
    "      --json              print one JSON object per file (JSON Lines)\n"
    "      --summary           end with a line of counts (on a terminal always)\n"
    "      --repair-dir=DIR    write the repaired copy of each repaired file to\n"
    "                          DIR/NAME.repaired.zrn, never over another file\n"
    "  -h, --help              show this help\n"
    "\n"
    "A check that crashes or is killed costs only its own file's verdict.\n" ZRN_EXIT_STATUS_HELP;

namespace {

constexpr std::size_t kProgressFromFiles = 5;
constexpr int kProgressWidth = 30;

struct CheckOptions {
    bool bQuiet = false;
    bool bRecursive = false;
    bool bJson = false;
    bool bSummary = false;
    bool bNullSeparated = false;
    // 0 stands for "not given" and is later replaced by the number of cores; --jobs itself refuses
    // 0.
    long lJobs = 0;
    std::string sRepairDirectory;
    std::string sFilesFrom;
};

// The names in a list of files: one a line, or each ended by a NUL. False,
// with the error reported, when the list cannot be read.
bool ReadFileList(const std::string& sList, bool bNullSeparated, std::vector<std::string>* pNames) {
    // Descriptor 0 is borrowed, not opened here, which is why the close below passes over it.
    const int fd = sList == "-" ? 0 : ::open(sList.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        ReportError(sList.c_str(), std::strerror(errno));
        return false;
    }
    std::string sAll;
    char sBlock[65536];
    bool bOk = true;
    for (;;) {
        const ssize_t iRead = ::read(fd, sBlock, sizeof sBlock);
        if (iRead < 0 && errno == EINTR) continue;
        // A failed read ends the loop but not the function: the names read so far are still split
        // and handed over, and the false result makes the exit status tell of the trouble.
        if (iRead < 0) {
            ReportError(sList.c_str(), std::strerror(errno));
            bOk = false;
        }
        if (iRead <= 0) break;
        sAll.append(sBlock, static_cast<std::size_t>(iRead));
    }
    if (fd != 0) ::close(fd);
    const char cEnd = bNullSeparated ? '\0' : '\n';
    // The last name needs no end mark, and empty names are skipped: "a", two newlines and "b" give
    // the names a and b.
    for (std::size_t uStart = 0; uStart < sAll.size();) {
        std::size_t uEnd = sAll.find(cEnd, uStart);
        if (uEnd == std::string::npos) uEnd = sAll.size();
        if (uEnd > uStart) pNames->push_back(sAll.substr(uStart, uEnd - uStart));
        uStart = uEnd + 1;
    }
    return bOk;
}

// Letter case does not matter, and unlike the naming of repaired copies this accepts a file called
// just .zrn.
bool bEndsInZrn(const std::string& sName) {
    if (sName.size() < 4) return false;
    std::string sEnding = sName.substr(sName.size() - 4);
    for (char& c : sEnding) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return sEnding == ".zrn";
}

// Every *.zrn file below sFolder with its size, walking every folder; a
// folder that cannot be read is reported and makes the result false, and
// the walk goes on with the rest.
bool FindApplications(const std::string& sFolder,
                      std::vector<std::pair<std::string, std::uint64_t>>* pFound) {
    bool bOk = true;
    // A stack of folders still to be read takes the place of recursion. The order in which it
    // finds files does not matter, because CollectFiles sorts them.
    std::vector<std::filesystem::path> folders = {sFolder};
    while (!folders.empty()) {
        const std::filesystem::path folder = std::move(folders.back());
        folders.pop_back();
        std::error_code error;
        std::filesystem::directory_iterator it(folder, error);
        for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
            std::error_code ignored;
            // symlink_status does not follow links, so a link to a folder is not entered and a
            // cycle of links cannot trap the walk. The test for a regular file below does follow
            // them, so a link to an application counts.
            const std::filesystem::file_status status = it->symlink_status(ignored);
            if (std::filesystem::is_directory(status)) {
                folders.push_back(it->path());
            } else if (it->is_regular_file(ignored) && bEndsInZrn(it->path().filename().string())) {
                const std::uintmax_t uSize = it->file_size(ignored);
                // file_size gives the largest value when it fails; it is turned into 0, the size
                // that stands for unknown.
                pFound->emplace_back(it->path().string(),
                                     uSize == static_cast<std::uintmax_t>(-1) ? 0 : uSize);
            }
        }
        // An error while opening or stepping through the folder ends its loop; files found in it
        // before that stay in the list.
        if (error) {
            ReportError(folder.string().c_str(), error.message().c_str());
            bOk = false;
        }
    }
    return bOk;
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
        // A FIFO or device is passed on here too; refusing it is left to the check, which then
        // reports it in its turn.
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
        if (!FindApplications(sArg, &found)) bOk = false;
        if (found.empty()) {
            ReportError(sArg.c_str(), "no .zrn file below it");
            bOk = false;
        }
        // A folder's entries come in no set order, so sorting by path makes the output repeatable.
        // Each folder is sorted by itself, which keeps the order of the arguments.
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
    // A total below kProgressFromFiles hides the bar, so Draw cannot divide by zero even for an
    // empty list.
    Progress(std::size_t uTotal)
        : uTotal_(uTotal), bShown_(uTotal >= kProgressFromFiles && ::isatty(2)) {}
    void Draw(std::size_t uDone) {
        if (!bShown_) return;
        // Integer division rounds down, so the bar is full only at the end: 3 of 8 files fill 90 /
        // 8 = 11 of the 30 places.
        int iFilled = static_cast<int>(uDone * kProgressWidth / uTotal_);
        std::string sBar = "\r[" + std::string(iFilled, '#') +
                           std::string(kProgressWidth - iFilled, ' ') + "] " +
                           std::to_string(uDone) + "/" + std::to_string(uTotal_);
        std::fputs(sBar.c_str(), stderr);
        std::fflush(stderr);
    }
    void Clear() {
        if (!bShown_) return;
        // The carriage return goes back to the start of the line and the escape sequence erases to
        // its end, so a verdict can be printed in the bar's place.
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
    // Values from 256 up cannot collide with the letters of the short options.
    enum { kOptJson = 256, kOptRepairDir, kOptSummary, kOptFilesFrom };
    static const struct option kLongOptions[] = {
        {"quiet", no_argument, nullptr, 'q'},
        {"recursive", no_argument, nullptr, 'r'},
        {"jobs", required_argument, nullptr, 'j'},
        {"json", no_argument, nullptr, kOptJson},
        {"repair-dir", required_argument, nullptr, kOptRepairDir},
        {"summary", no_argument, nullptr, kOptSummary},
        {"files-from", required_argument, nullptr, kOptFilesFrom},
        {"null", no_argument, nullptr, '0'},
        {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    // Parsing starts afresh at argv[1], and getopt's own messages are off because
    // ReportOptionError gives them.
    optind = 1;
    opterr = 0;
    for (int iOption;
         (iOption = getopt_long(argc, argv, ":qrj:0h", kLongOptions, nullptr)) != -1;) {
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
                // The end pointer catches input such as "4x"; a number too large for a long comes
                // back as the largest long and fails the upper limit.
                if (*optarg == '\0' || *pEnd != '\0' || options.lJobs < 1 || options.lJobs > 1024) {
                    ReportError(nullptr, ("check: --jobs takes a number from 1 to 1024, not '" +
                                          std::string(optarg) + "'")
                                             .c_str());
                    return kExitUsage;
                }
                break;
            }
            case kOptJson:
                options.bJson = true;
                break;
            case kOptRepairDir:
                options.sRepairDirectory = optarg;
                break;
            case kOptSummary:
                options.bSummary = true;
                break;
            case kOptFilesFrom:
                options.sFilesFrom = optarg;
                break;
            case '0':
                options.bNullSeparated = true;
                break;
            case 'h':
                return WriteHelpText(kCheckHelp);
            case ':':
            default:
                ReportOptionError("check", iOption, argv[optind - 1]);
                return kExitUsage;
        }
    }
    // getopt_long moves the operands behind the options, so those left from optind on are the
    // files, wherever they stood.
    std::vector<std::string> args(argv + optind, argv + argc);
    if (options.bNullSeparated && options.sFilesFrom.empty()) {
        ReportError(nullptr, "check: -0 goes with --files-from (try 'zrn help check')");
        return kExitUsage;
    }
    bool bListRead = true;
    if (!options.sFilesFrom.empty()) {
        // Listed names are added after those of the command line, so their verdicts come later.
        bListRead = ReadFileList(options.sFilesFrom, options.bNullSeparated, &args);
        if (bListRead && args.empty()) {
            ReportError(options.sFilesFrom.c_str(), "names no file");
            return kExitTrouble;
        }
    }
    // With an unreadable list the error is already out, so a usage message would mislead; the run
    // goes on with no files and ends with the trouble status.
    if (args.empty() && bListRead) {
        ReportError(nullptr, "check: no file given (try 'zrn help check')");
        return kExitUsage;
    }
    // Testing the folder first means a mistyped name is found before time goes into the checks.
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
    // sysconf gives -1 when it does not know the number; the maximum keeps at least one worker.
    if (options.lJobs == 0) options.lJobs = std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN));

    std::vector<std::string> files;
    PoolSettings pool;
    // CollectFiles stands first in the condition because it must run even when the list was not
    // fully read; the other way round, && would skip it and leave files empty.
    int iStatus = CollectFiles(args, options.bRecursive, &files, &pool.sizes) && bListRead
                      ? kExitSound
                      : kExitTrouble;
    // How many files came to each verdict, and how many to none.
    std::size_t counts[4] = {};
    std::size_t uFailed = 0;
    const bool bOnTerminal = ::isatty(1) == 1;

    // An empty slot means the result has not come yet. If file 1 finishes before file 0, it waits
    // in its slot, and both are printed once file 0 is there.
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
                // Both output buffers are emptied first so that the error appears after the
                // verdicts that precede it.
                std::fflush(stdout);
                jsonOutput.Flush();
                ReportError(ShownName(sFile, ::isatty(2) == 1).c_str(), result.sIoError.c_str());
                iStatus |= kExitTrouble;
                // An error beside a sound verdict with nothing dropped is taken as no verdict at
                // all. A repaired file whose copy could not be written goes on instead: its
                // verdict is counted and printed as well as the error.
                if (result.eVerdict == Verdict::kSound && result.dropped.empty()) {
                    ++uFailed;
                    continue;
                }
            }
            ++counts[static_cast<int>(result.eVerdict)];
            iStatus |= ExitBitOf(result.eVerdict);
            bool bSound = result.eVerdict == Verdict::kSound;
            // This comes after the counting, so sound files hidden by --quiet still appear in the
            // summary and the status.
            if (options.bQuiet && bSound) continue;
            if (options.bJson) {
                JsonWriter writer(jsonOutput);
                WriteVerdict(writer, sFile, result);
                jsonOutput.Put('\n');
            } else {
                std::fputs((VerdictLine(sFile, result, bOnTerminal) + "\n").c_str(), stdout);
            }
        }
    };
    pool.uWorkers = static_cast<std::size_t>(options.lJobs);
    if (!options.sRepairDirectory.empty()) {
        pool.repairedCopies = RepairedCopyNames(files, options.sRepairDirectory);
    }
    // Text left in a buffer would be duplicated in a forked process and could be printed twice.
    pool.beforeStart = [&] {
        std::fflush(nullptr);
        jsonOutput.Flush();
    };
    // The result is only stored here; printing waits for afterBatch, so several results can share
    // one redraw of the bar.
    pool.onResult = [&](std::size_t uIndex, CheckResult result) {
        results[uIndex] = std::move(result);
        ++uDone;
    };
    pool.afterBatch = [&] {
        printReady();
        // bCleared tells that printReady took at least one result and wiped the bar; the verdicts
        // are flushed before the bar is drawn again below them.
        if (bCleared) {
            std::fflush(stdout);
            jsonOutput.Flush();
            progress.Draw(uDone);
            bCleared = false;
        }
    };
    // The callbacks hold references to this function's locals. Nothing calls printReady after
    // this, so the last verdicts too depend on afterBatch.
    CheckInPool(files, pool);
    progress.Clear();
    jsonOutput.Flush();
    // The summary is left out with --json even on a terminal, since its line would not be a JSON
    // object.
    if ((options.bSummary || bOnTerminal) && !options.bJson) {
        std::string sSummary =
            std::to_string(files.size()) + (files.size() == 1 ? " file: " : " files: ") +
            std::to_string(counts[0]) + " sound, " + std::to_string(counts[1]) + " repaired, " +
            std::to_string(counts[2]) + " protected, " + std::to_string(counts[3]) + " damaged";
        if (uFailed > 0) sSummary += ", " + std::to_string(uFailed) + " not checked";
        std::fputs((sSummary + "\n").c_str(), stdout);
    }
    // A write that failed earlier may leave only the stream's error mark, with no errno from this
    // flush; clearing errno first lets that case fall back to EIO instead of showing an unrelated
    // error.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout) || !jsonOutput.bGood()) {
        const int iError = !jsonOutput.bGood() ? jsonOutput.iError() : errno != 0 ? errno : EIO;
        ReportError(nullptr,
                    (std::string("cannot write the verdicts: ") + std::strerror(iError)).c_str());
        // The verdicts' bits are kept and the trouble bit is added to them.
        return iStatus | kExitTrouble;
    }
    return iStatus;
}
