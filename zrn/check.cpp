// The check of one file: the analyser run in-process on a short name of the
// file (its descriptor under /proc/self/fd), inside a private working
// directory, with an observer of its repairs. Its report is read through a
// pipe, of which only the tail is kept: the fatal error is its last line.
#include "zrn/check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "readit/model.h"
#include "repair/zrnfix.h"
#include "vedavad/run.h"

namespace {

// KeepTail lets the tail grow to twice this size before cutting it back, so FatalMessage may see
// up to 8192 bytes.
constexpr std::size_t kReportTailSize = 4096;

// The repairs of the running check.
std::vector<DroppedRecord>* pDroppedF = nullptr;
// Each repair overwrites the name, so the last copy's remains. Both pointers are set only while
// CheckFile runs the analyser.
std::string* pLastCopyF = nullptr;

FilePos FileSize(const std::string& sName) {
    struct stat st;
    return ::stat(sName.c_str(), &st) == 0 ? static_cast<FilePos>(st.st_size) : 0;
}

void NoteDroppedRecord(const RepairNote& note) {
    DroppedRecord record;
    // The note's offset counts in the copy that the pass read, so it is mapped back through the
    // drops listed so far. The new record may join the list only after this mapping.
    record.lOffset = OriginalOffset(*pDroppedF, note.lOffset);
    record.u2Type = note.u2Record;
    // The size is what the copy lost against its input: 1000 bytes in and 980 out give 20. The
    // floor of 0 keeps a negative difference from wrapping in the unsigned type.
    record.u4Size =
        static_cast<U4>(std::max<FilePos>(0, FileSize(note.sInput) - FileSize(note.sCopy)));
    record.sMessage = note.sMessage;
    pDroppedF->push_back(std::move(record));
    *pLastCopyF = note.sCopy;
}

// Reads the report from the pipe to its end, keeping its last bytes.
void KeepTail(int fd, std::string* pTail) {
    char sBlock[16384];
    for (;;) {
        // A pipe reports its end only once every write end is closed, so this loop runs until
        // CheckFile closes its own.
        ssize_t iRead = ::read(fd, sBlock, sizeof sBlock);
        if (iRead < 0 && errno == EINTR) continue;
        if (iRead <= 0) break;
        pTail->append(sBlock, static_cast<std::size_t>(iRead));
        // Cutting only past 8192 bytes spares a move of the tail at each small read: 8000 bytes
        // plus 500 make 8500, which is cut to the last 4096.
        if (pTail->size() > 2 * kReportTailSize) pTail->erase(0, pTail->size() - kReportTailSize);
    }
}

// The message of the analyser's last fatal error in its report.
std::string FatalMessage(const std::string& sTail) {
    // The last match counts, whatever errors came before it. From "Error in X:  Bad record" the
    // text after the colon and its two spaces is returned, up to the end of the line.
    std::size_t uError = sTail.rfind("Error in ");
    if (uError != std::string::npos) {
        std::size_t uMessage = sTail.find(":  ", uError);
        if (uMessage != std::string::npos) {
            uMessage += 3;
            std::size_t uEnd = sTail.find('\n', uMessage);
            return sTail.substr(uMessage,
                                uEnd == std::string::npos ? std::string::npos : uEnd - uMessage);
        }
    }
    // The repair's own failures ("Could not create ...") have no prefix.
    std::string sLast = sTail;
    while (!sLast.empty() && sLast.back() == '\n') sLast.pop_back();
    // The trailing newlines are gone by now, so the last one left stands just before the last
    // line.
    std::size_t uLine = sLast.rfind('\n');
    if (uLine != std::string::npos) sLast.erase(0, uLine + 1);
    return sLast.empty() ? "the analysis stopped" : sLast;
}

}  // namespace

const char* szVerdictWord(Verdict eVerdict) {
    // The verdict's value is the index, so the words must keep the order of the enumerators.
    static constexpr const char* kWords[] = {"sound", "repaired", "protected", "damaged"};
    return kWords[static_cast<int>(eVerdict)];
}

// Walks the dropped spans from the front and adds the size of each one that starts at or before
// the position reached so far. With 20 bytes dropped at 100 and 10 at 120, copy offset 99 stays
// 99, while 100 becomes 120 and then 130, since the second span starts where the first ends.
FilePos OriginalOffset(const std::vector<DroppedRecord>& dropped, FilePos lCopyOffset) {
    std::vector<std::pair<FilePos, U4>> spans;
    for (const DroppedRecord& record : dropped) spans.emplace_back(record.lOffset, record.u4Size);
    // The list is in the order of the repairs, but the early break below needs ascending offsets.
    std::sort(spans.begin(), spans.end());
    FilePos lShift = 0;
    for (const auto& [lOffset, u4Size] : spans) {
        if (lOffset > lCopyOffset + lShift) break;
        lShift += u4Size;
    }
    return lCopyOffset + lShift;
}

// The working directory and the observer's pointers belong to the whole process, so only one check
// may run in it at a time. Callers must look at sIoError before eVerdict, which keeps its default
// kSound when the file could not be checked.
CheckResult CheckFile(const std::string& sPath, const std::string& sPrivateDirectory) {
    CheckResult result;
    // Opened before the change of directory, so that a relative sPath still resolves. It must stay
    // open through the run, because the short name refers to this descriptor.
    int fdInput = ::open(sPath.c_str(), O_RDONLY);
    if (fdInput < 0) {
        result.sIoError = std::strerror(errno);
        return result;
    }
    struct stat st;
    if (::fstat(fdInput, &st) != 0 || S_ISDIR(st.st_mode)) {
        result.sIoError = S_ISDIR(st.st_mode) ? "Is a directory" : std::strerror(errno);
        ::close(fdInput);
        return result;
    }
    // A descriptor of the present directory lets fchdir return to it without knowing its path.
    int fdHere = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int fds[2];
    if (fdHere < 0 || ::pipe2(fds, O_CLOEXEC) != 0 || ::chdir(sPrivateDirectory.c_str()) != 0) {
        result.sIoError = std::strerror(errno);
        ::close(fdInput);
        if (fdHere >= 0) ::close(fdHere);
        return result;
    }
    std::string sTail;
    // A pipe holds only a limited amount, so a long report would block the analyser if nothing
    // drained it during the run.
    std::thread reader(KeepTail, fds[0], &sTail);

    pDroppedF = &result.dropped;
    pLastCopyF = &result.sFinalCopy;
    pRepairObserverF = NoteDroppedRecord;
    bRemovePassCopiesF = true;
    std::string sShortName = "/proc/self/fd/" + std::to_string(fdInput);
    // The temporary vector lives until the end of the full expression, which is after RunVedavad
    // has returned.
    int iStatus = RunVedavad(
        2, std::vector<const char*>{"vedavad", sShortName.c_str(), nullptr}.data(), fds[1]);
    // The pointers lead into the local result, so they are cleared before it goes out of scope.
    pRepairObserverF = nullptr;
    bRemovePassCopiesF = false;
    pDroppedF = nullptr;
    pLastCopyF = nullptr;

    ::close(fds[1]);
    // Joining comes after the write end is closed, or the reader would wait forever, and before
    // sTail is read, which the reader fills.
    reader.join();
    ::close(fds[0]);
    ::close(fdInput);
    if (::fchdir(fdHere) != 0) result.sIoError = std::strerror(errno);
    ::close(fdHere);

    // The copy's name was relative to the private directory, which is no longer the working
    // directory.
    if (!result.sFinalCopy.empty()) result.sFinalCopy = sPrivateDirectory + "/" + result.sFinalCopy;
    if (iStatus == 0) {
        result.eVerdict = result.dropped.empty() ? Verdict::kSound : Verdict::kRepaired;
    } else {
        // Only the text of the fatal error tells a protected file from a damaged one. Records
        // dropped before the failure stay in the result.
        result.sError = FatalMessage(sTail);
        result.eVerdict =
            result.sError == "File is password protected" ? Verdict::kProtected : Verdict::kDamaged;
    }
    return result;
}

std::string PlaceRepairedCopy(const CheckResult& result, const std::string& sPath,
                              const std::string& sDirectory) {
    // Nothing to place counts as success, hence the empty string.
    if (result.sFinalCopy.empty() || result.eVerdict != Verdict::kRepaired) return {};
    std::string sName = std::filesystem::path(sPath).filename().string();
    // A file named just ".zrn" keeps its name, so the stem is never empty; "Report.ZRN" becomes
    // "Report.repaired.zrn".
    if (sName.size() > 4) {
        std::string sEnding = sName.substr(sName.size() - 4);
        std::transform(sEnding.begin(), sEnding.end(), sEnding.begin(), ::tolower);
        if (sEnding == ".zrn") sName.erase(sName.size() - 4);
    }
    std::string sTarget = sDirectory + "/" + sName + ".repaired.zrn";
    // The temporary file lies in the target directory because link() cannot cross file systems.
    // The target name thus appears only once the copy is complete.
    std::string sTemporary = sDirectory + "/." + sName + ".repaired.XXXXXX";
    int fdOut = ::mkstemp(sTemporary.data());
    if (fdOut < 0) return sTarget + ": " + std::strerror(errno);
    int fdIn = ::open(result.sFinalCopy.c_str(), O_RDONLY);
    bool bOk = fdIn >= 0;
    char sBlock[65536];
    while (bOk) {
        ssize_t iRead = ::read(fdIn, sBlock, sizeof sBlock);
        if (iRead < 0 && errno == EINTR) continue;
        if (iRead < 0) bOk = false;
        if (iRead <= 0) break;
        // write may take only part of the block, so the rest is offered again from iDone.
        for (ssize_t iDone = 0; bOk && iDone < iRead;) {
            ssize_t iWritten =
                ::write(fdOut, sBlock + iDone, static_cast<std::size_t>(iRead - iDone));
            if (iWritten < 0 && errno == EINTR) continue;
            if (iWritten <= 0) bOk = false;
            iDone += iWritten;
        }
    }
    // Saved at once, since the close calls below may change errno.
    int iError = errno;
    if (fdIn >= 0) ::close(fdIn);
    // Some write errors are reported only by close, so its result counts as well.
    if (::close(fdOut) != 0 && bOk) {
        bOk = false;
        iError = errno;
    }
    // link() never replaces an existing file.
    if (bOk && ::link(sTemporary.c_str(), sTarget.c_str()) != 0) {
        bOk = false;
        iError = errno;
    }
    ::unlink(sTemporary.c_str());
    return bOk ? std::string() : sTarget + ": " + std::strerror(iError);
}

std::string VerdictLine(const std::string& sFile, const CheckResult& result) {
    std::size_t uDropped = result.dropped.size();
    std::string sDropped =
        std::to_string(uDropped) + (uDropped == 1 ? " bad record" : " bad records") + " dropped";
    std::string sLine = sFile + ": ";
    switch (result.eVerdict) {
        case Verdict::kSound:
            return sLine + "sound";
        case Verdict::kRepaired:
            return sLine + "repaired, " + sDropped;
        case Verdict::kProtected:
            sLine += "protected by a password";
            break;
        case Verdict::kDamaged:
            sLine += "damaged: " + result.sError;
            break;
    }
    // Reached only by protected and damaged files, giving for instance "a.zrn: damaged: Bad record
    // (after 2 bad records dropped)".
    if (uDropped > 0) sLine += " (after " + sDropped + ")";
    return sLine;
}

std::string MakePrivateDirectory() {
    const char* szTemporary = std::getenv("TMPDIR");
    std::string sTemplate =
        std::string(szTemporary != nullptr && *szTemporary != '\0' ? szTemporary : "/tmp") +
        "/zrn-check-XXXXXX";
    // mkdtemp fills in the X's in place. On failure the string is empty and errno holds the
    // reason, which CheckCommand reports.
    if (::mkdtemp(sTemplate.data()) == nullptr) return {};
    return sTemplate;
}

void RemovePrivateDirectory(const std::string& sDirectory) {
    // With an error code the removal does not throw on a file system error, and a directory left
    // behind does not change a verdict.
    std::error_code ignored;
    std::filesystem::remove_all(sDirectory, ignored);
}

void DescribeApplication(const std::string& sPath, const std::string& sDirectory,
                         ModelConsumer& consumer) {
    // As in CheckFile, all descriptors are opened before the change of directory. If one of them
    // fails, the function returns without a message and the consumer receives nothing.
    int fdInput = ::open(sPath.c_str(), O_RDONLY);
    int fdNull = ::open("/dev/null", O_WRONLY);
    int fdHere = ::open(".", O_RDONLY | O_DIRECTORY);
    if (fdInput < 0 || fdNull < 0 || fdHere < 0 || ::chdir(sDirectory.c_str()) != 0) {
        for (int fd : {fdInput, fdNull, fdHere}) {
            if (fd >= 0) ::close(fd);
        }
        return;
    }
    std::string sShortName = "/proc/self/fd/" + std::to_string(fdInput);
    const char* argv[] = {"vedavad", sShortName.c_str(), nullptr};
    // Set only for the run, so that no later run reaches a consumer that has gone.
    pConsumerF = &consumer;
    RunVedavad(2, argv, fdNull);
    pConsumerF = nullptr;
    if (::fchdir(fdHere) != 0) {
        // The run is over; nothing more is read from the working directory.
    }
    for (int fd : {fdInput, fdNull, fdHere}) ::close(fd);
}
