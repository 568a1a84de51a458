// The check of one file: the open that never waits, the analyser's run on
// the held descriptor, and the repaired copy streamed from it through the
// map of the dropped records.
#include "zrn/check.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

#include "readit/model.h"
#include "zrn/commands.h"
#include "zrn/output_file.h"

// Opens one input so that it can be analysed from a single descriptor, and turns the outcome into
// verdict lines, names of copies and exit bits. The constructor ends with either an open
// descriptor or an error text, and Check depends on that: it hands the descriptor to the analyser,
// keeps the facts that come back, and for a repaired file streams the copy from the same
// descriptor through the outcome's map. The functions after the class work on finished results or
// plain paths. The tables indexed by Verdict rely on the order of its enumerators.
const char* szVerdictWord(Verdict eVerdict) {
    static constexpr const char* kWords[] = {"sound", "repaired", "protected", "damaged"};
    return kWords[static_cast<int>(eVerdict)];
}

ApplicationFile::ApplicationFile(std::string sPath) : sPath_(std::move(sPath)) {
    if (sPath_ == "-") {
        OpenStandardInput();
        return;
    }
    // O_NONBLOCK lets the open of a FIFO return with no writer there, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    fd_ = ::open(sPath_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        // A socket does not open at all; it is named for what it is.
        const int iError = errno;
        // The stat may change errno, so the open's error is saved before it.
        struct stat st;
        const bool bOtherKind =
            ::stat(sPath_.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode);
        sError_ = bOtherKind ? "not a regular file" : std::strerror(iError);
        return;
    }
    // fstat judges the file that was opened, even if the path has since come to name another.
    struct stat st;
    if (::fstat(fd_, &st) != 0) {
        sError_ = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode)) {
        sError_ = "not a regular file";
    } else {
        status_ = st;
        // The flag served the open alone; without it, later reads wait for their data as usual.
        const int iFlags = ::fcntl(fd_, F_GETFL);
        if (iFlags < 0 || ::fcntl(fd_, F_SETFL, iFlags & ~O_NONBLOCK) < 0) {
            sError_ = std::strerror(errno);
        }
    }
    // Failures after the open meet here, so a non-empty sError_ goes with fd_ at -1.
    if (!sError_.empty()) {
        ::close(fd_);
        fd_ = -1;
    }
}

// Standard input is read where it stands when it is a file; a pipe is read
// to its end into a file in memory first (the scan reads at offsets), which
// the check then holds like any other.
void ApplicationFile::OpenStandardInput() {
    struct stat st;
    if (::fstat(0, &st) != 0) {
        sError_ = std::strerror(errno);
        return;
    }
    if (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode)) {
        // A duplicate from 3 up is the object's own: the destructor closes it and leaves
        // descriptor 0 open.
        fd_ = ::fcntl(0, F_DUPFD_CLOEXEC, 3);
        if (fd_ < 0) sError_ = std::strerror(errno);
        status_ = st;
        return;
    }
    if (S_ISDIR(st.st_mode)) {
        sError_ = "not a regular file";
        return;
    }
    fd_ = ::memfd_create("zrn-standard-input", MFD_CLOEXEC);
    if (fd_ < 0) {
        sError_ = std::string("cannot hold standard input: ") + std::strerror(errno);
        return;
    }
    std::vector<char> block(65536);
    for (;;) {
        const ssize_t iRead = ::read(0, block.data(), block.size());
        if (iRead < 0 && errno == EINTR) continue;
        if (iRead < 0) {
            sError_ = std::string("cannot read: ") + std::strerror(errno);
            break;
        }
        if (iRead == 0) break;
        // One write may take less than it is given: if 40000 of 65536 bytes go, the next starts at
        // 40000 with 25536 left.
        for (ssize_t iDone = 0; iDone < iRead;) {
            const ssize_t iWritten =
                ::write(fd_, block.data() + iDone, static_cast<std::size_t>(iRead - iDone));
            if (iWritten < 0 && errno == EINTR) continue;
            // A write of zero bytes sets no errno, so it is reported as a full device.
            if (iWritten <= 0) {
                sError_ = std::string("cannot hold standard input: ") +
                          std::strerror(iWritten < 0 ? errno : ENOSPC);
                break;
            }
            iDone += iWritten;
        }
        // The break after a failed write leaves the inner loop alone; this one ends the reading.
        if (!sError_.empty()) break;
    }
    // What a copy of standard input may be: its owner's alone.
    status_ = st;
    // Type and permissions are replaced; the owner, times and size stay those of the original
    // stream and do not describe the held data.
    status_.st_mode = S_IFREG | 0600;
    if (!sError_.empty()) {
        ::close(fd_);
        fd_ = -1;
    }
}

ApplicationFile::~ApplicationFile() {
    if (fd_ >= 0) ::close(fd_);
}

CheckResult ApplicationFile::Check(ModelConsumer* pConsumer, const std::string& sRepairedCopy) {
    CheckResult result;
    if (fd_ < 0) {
        result.sIoError = sError_;
        return result;
    }
    RunOutcome outcome = AnalyseHeldFile(fd_, pConsumer);
    if (!outcome.sFailure.empty()) {
        result.sIoError = std::move(outcome.sFailure);
        return result;
    }
    // Assigning through the base takes the verdict's facts alone and leaves sIoError empty.
    static_cast<VerdictFacts&>(result) = std::move(static_cast<VerdictFacts&>(outcome));
    if (result.eVerdict == Verdict::kRepaired && !sRepairedCopy.empty()) {
        // A failed copy sets sIoError but the verdict stays kRepaired, so a caller can meet both
        // at once.
        result.sIoError = PlaceRepairedCopy(outcome.map, sRepairedCopy);
    }
    return result;
}

// Writes the file as the last pass read it to DIR/NAME.repaired.zrn, never
// over another file (the same copy there already is no error). Returns an
// empty string or the error.
std::string ApplicationFile::PlaceRepairedCopy(const ReadMap& map,
                                               const std::string& sTarget) const {
    OutputFile copy;
    if (!copy.Create(sTarget, &status_)) return sTarget + ": " + copy.sError();
    if (const int iError = WriteMappedFile(fd_, map, copy.fd()); iError != 0) {
        return sTarget + ": cannot write: " + std::strerror(iError);
    }
    // The commit comes last, so a copy cut short by a write error is not committed under the
    // target's name.
    if (!copy.Commit(OutputFile::Naming::kNeverReplace)) return sTarget + ": " + copy.sError();
    return {};
}

CheckResult CheckFile(const std::string& sPath, ModelConsumer* pConsumer,
                      const std::string& sRepairDirectory) {
    ApplicationFile file(sPath);
    return file.Check(pConsumer,
                      sRepairDirectory.empty() ? "" : RepairedCopyName(sPath, sRepairDirectory));
}

namespace {

// NAME of NAME.repaired.zrn: the file's name without its folder and its
// .zrn ending; standard input is "stdin".
std::string CopyStem(const std::string& sPath) {
    if (sPath == "-") return "stdin";
    std::string sName = std::filesystem::path(sPath).filename().string();
    // A name needs more than the ending itself: A.ZRN gives A, while a file called just .zrn keeps
    // its name.
    if (sName.size() > 4) {
        std::string sEnding = sName.substr(sName.size() - 4);
        std::transform(sEnding.begin(), sEnding.end(), sEnding.begin(), ::tolower);
        if (sEnding == ".zrn") sName.erase(sName.size() - 4);
    }
    return sName;
}

// Folds the ASCII letters alone, whatever the locale; other bytes pass unchanged.
std::string Lowered(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return s;
}

}  // namespace

std::string RepairedCopyName(const std::string& sPath, const std::string& sDirectory) {
    return sDirectory + "/" + CopyStem(sPath) + ".repaired.zrn";
}

std::vector<std::string> RepairedCopyNames(const std::vector<std::string>& files,
                                           const std::string& sDirectory) {
    std::vector<std::string> names;
    std::set<std::string> used;
    for (const std::string& sPath : files) {
        const std::string sStem = CopyStem(sPath);
        std::string sName = sStem;
        for (int iNext = 2; used.count(Lowered(sName)) != 0; ++iNext) {
            sName = sStem + "-" + std::to_string(iNext);
        }
        used.insert(Lowered(sName));
        names.push_back(sDirectory + "/" + sName + ".repaired.zrn");
    }
    return names;
}

std::string ErrorPlace(const CheckResult& result) {
    if (result.bInHeader) return "in the header";
    std::string sPlace = "at offset " + std::to_string(result.lOffset);
    const char* szTitle = szModelRecordTitle(result.u2Type);
    if (*szTitle != '\0') return sPlace + " (" + szTitle + ")";
    return sPlace + " (record type " + std::to_string(result.u2Type) + ")";
}

std::string ShownName(const std::string& sName, bool bOnTerminal) {
    if (!bOnTerminal) return sName;
    std::string sShown;
    for (const char c : sName) {
        const auto u = static_cast<unsigned char>(c);
        // Flipping bit 0x40 gives the caret letter: 0x1B becomes ^[ and 0x7F becomes ^?. Bytes
        // from 0x80 up pass, so UTF-8 names stay whole.
        if (u < 0x20 || u == 0x7F) {
            sShown += '^';
            sShown += static_cast<char>(u ^ 0x40);
        } else {
            sShown += c;
        }
    }
    return sShown;
}

std::string VerdictLine(const std::string& sFile, const CheckResult& result, bool bOnTerminal) {
    std::size_t uDropped = result.dropped.size();
    std::string sDropped =
        std::to_string(uDropped) + (uDropped == 1 ? " bad record" : " bad records") + " dropped";
    // The analyser's warnings are part of a verdict that reached the end.
    const std::size_t uWarnings = result.warnings.size();
    const std::string sWarnings = uWarnings == 0 ? std::string()
                                                 : ", " + std::to_string(uWarnings) +
                                                       (uWarnings == 1 ? " warning" : " warnings");
    std::string sLine = ShownName(sFile, bOnTerminal) + ": ";
    // Sound and repaired return from here; the other two go on to the ending that mentions dropped
    // records, as in "protected by a password (after 2 bad records dropped)".
    switch (result.eVerdict) {
        case Verdict::kSound:
            return sLine + "sound" + sWarnings;
        case Verdict::kRepaired:
            return sLine + "repaired, " + sDropped + sWarnings;
        case Verdict::kProtected:
            sLine += "protected by a password";
            break;
        case Verdict::kDamaged:
            sLine +=
                "damaged " + ErrorPlace(result) + ": " + ShownName(result.sMessage, bOnTerminal);
            break;
    }
    if (uDropped > 0) sLine += " (after " + sDropped + ")";
    return sLine;
}

int ExitBitOf(Verdict eVerdict) {
    static constexpr int kBits[] = {kExitSound, kExitRepaired, kExitProtected, kExitDamaged};
    return kBits[static_cast<int>(eVerdict)];
}

int StatusOfDocument(const std::string& sFile, const CheckResult& result) {
    if (result.eVerdict == Verdict::kSound || result.eVerdict == Verdict::kRepaired) {
        return ExitBitOf(result.eVerdict);
    }
    const std::string sLine = VerdictLine(sFile, result, ::isatty(2) == 1);
    // Flushing first keeps the document ahead of the line when both streams share one destination.
    std::fflush(stdout);
    std::fprintf(stderr, "zrn: %s\n", sLine.c_str());
    return ExitBitOf(result.eVerdict);
}
