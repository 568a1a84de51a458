// New files of zrn: a temporary made with O_EXCL beside the name (so that a
// link planted there is never followed), its mode from the application's,
// fsync, then rename or link to the name.
#include "zrn/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

#include "zrn/interruptions.h"

namespace output_file_seam {
bool bRefuseUnnamedF = false;
}  // namespace output_file_seam

namespace {

// The application's permission bits, masked by the umask; a new file's
// usual bits when there is no application file.
mode_t OutputPermissions(const struct stat* pInput) {
    const mode_t uMask = ::umask(0);
    ::umask(uMask);
    return (pInput != nullptr ? pInput->st_mode & 0777 : 0666) & ~uMask;
}

// The folder part of a path, with its slash; empty for a bare name.
std::string FolderOf(const std::string& sPath) {
    const std::size_t uSlash = sPath.rfind('/');
    return uSlash == std::string::npos ? std::string() : sPath.substr(0, uSlash + 1);
}

std::string RandomSuffix() {
    static std::mt19937_64 rng{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string sSuffix;
    for (int i = 0; i < 10; ++i) sSuffix += kDigits[rng() % 36];
    return sSuffix;
}

}  // namespace

bool bIsTheInput(const std::string& sPath, const struct stat* pInput) {
    struct stat st;
    return pInput != nullptr && ::stat(sPath.c_str(), &st) == 0 && st.st_dev == pInput->st_dev &&
           st.st_ino == pInput->st_ino;
}

OutputFile::~OutputFile() {
    Discard();
}

bool OutputFile::Fail(const std::string& sWhat, int iError) {
    sError_ = sWhat + ": " + std::strerror(iError);
    Discard();
    return false;
}

bool OutputFile::Create(const std::string& sPath, const struct stat* pInput) {
    sPath_ = sPath;
    if (bIsTheInput(sPath, pInput)) {
        sError_ = "is the application file itself";
        return false;
    }
    // Only a regular file (or a link, which is replaced) is ever replaced: a
    // device, a FIFO or a folder at the name keeps its place, so that
    // "-o /dev/null" does not put a file where the device was.
    struct stat atName;
    if (::lstat(sPath.c_str(), &atName) == 0 && !S_ISREG(atName.st_mode) &&
        !S_ISLNK(atName.st_mode)) {
        sError_ = "is not a regular file; zrn writes only regular files";
        return false;
    }
    const mode_t uMode = OutputPermissions(pInput);
    // An unnamed file in the name's folder, given a name only when whole:
    // not even a kill leaves anything of it behind.
    const std::string sFolder = FolderOf(sPath);
    if (!output_file_seam::bRefuseUnnamedF) {
        fd_ =
            ::open(sFolder.empty() ? "." : sFolder.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, uMode);
    }
    if (fd_ >= 0) {
        if (::fchmod(fd_, uMode) != 0) return Fail("cannot set the mode", errno);
        return true;
    }
    // Where the file system has no unnamed files: a named temporary, which
    // an interruption removes.
    for (int iTry = 0; iTry < 100; ++iTry) {
        sTemporary_ = FolderOf(sPath) + ".zrn-" + RandomSuffix() + ".tmp";
        fd_ =
            ::open(sTemporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, uMode);
        if (fd_ >= 0) {
            // An interruption from here on removes the temporary.
            NoteTemporaryFile(sTemporary_.c_str());
            break;
        }
        if (errno != EEXIST) {
            const int iError = errno;
            sTemporary_.clear();
            return Fail("cannot create", iError);
        }
    }
    if (fd_ < 0) {
        sTemporary_.clear();
        return Fail("cannot create", EEXIST);
    }
    // The mode asked for at creation is masked by the umask already; a
    // mode given explicitly stays as narrow whatever the file system does.
    if (::fchmod(fd_, uMode) != 0) return Fail("cannot set the mode", errno);
    return true;
}

bool OutputFile::bSameBytesAsName() const {
    const int fdName = ::open(sPath_.c_str(), O_RDONLY | O_CLOEXEC);
    const int fdNew = ::open(sTemporary_.c_str(), O_RDONLY | O_CLOEXEC);
    bool bSame = fdName >= 0 && fdNew >= 0;
    std::vector<char> name(65536);
    std::vector<char> fresh(65536);
    for (off_t lOffset = 0; bSame;) {
        const ssize_t iName = ::pread(fdName, name.data(), name.size(), lOffset);
        const ssize_t iNew = ::pread(fdNew, fresh.data(), fresh.size(), lOffset);
        if (iName < 0 || iName != iNew ||
            std::memcmp(name.data(), fresh.data(), static_cast<std::size_t>(iName)) != 0) {
            bSame = false;
        }
        if (iName <= 0) break;
        lOffset += iName;
    }
    if (fdName >= 0) ::close(fdName);
    if (fdNew >= 0) ::close(fdNew);
    return bSame;
}

// Gives the unnamed file the name sName, which must be free.
bool OutputFile::LinkUnnamed(const std::string& sName) {
    const std::string sSelf = "/proc/self/fd/" + std::to_string(fd_);
    return ::linkat(AT_FDCWD, sSelf.c_str(), AT_FDCWD, sName.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool OutputFile::CommitUnnamed(Naming eNaming) {
    if (::fsync(fd_) != 0) return Fail("cannot write", errno);
    if (eNaming == Naming::kNeverReplace) {
        if (LinkUnnamed(sPath_)) {
            Discard();
            return true;
        }
        const int iError = errno;
        if (iError != EEXIST) return Fail("cannot name", iError);
        // The bytes already under the name are compared with the new ones.
        sTemporary_ = FolderOf(sPath_) + ".zrn-" + RandomSuffix() + ".tmp";
        if (!LinkUnnamed(sTemporary_)) {
            sTemporary_.clear();
            return Fail("cannot name", errno);
        }
        NoteTemporaryFile(sTemporary_.c_str());
        const bool bSame = bSameBytesAsName();
        if (!bSame) sError_ = "a different file already has this name; it is left as it is";
        Discard();
        return bSame;
    }
    // A name beside the final one, then the final one over whatever has it.
    for (int iTry = 0; iTry < 100; ++iTry) {
        sTemporary_ = FolderOf(sPath_) + ".zrn-" + RandomSuffix() + ".tmp";
        if (LinkUnnamed(sTemporary_)) break;
        const int iError = errno;
        sTemporary_.clear();
        if (iError != EEXIST) return Fail("cannot name", iError);
    }
    if (sTemporary_.empty()) return Fail("cannot name", EEXIST);
    NoteTemporaryFile(sTemporary_.c_str());
    const int iClosed = ::close(fd_);
    fd_ = -1;
    if (iClosed != 0) return Fail("cannot write", errno);
    if (::rename(sTemporary_.c_str(), sPath_.c_str()) != 0) return Fail("cannot name", errno);
    ForgetTemporaryFile(sTemporary_.c_str());
    sTemporary_.clear();
    return true;
}

bool OutputFile::Commit(Naming eNaming) {
    if (fd_ < 0) return false;
    if (sTemporary_.empty()) return CommitUnnamed(eNaming);
    if (::fsync(fd_) != 0) return Fail("cannot write", errno);
    const int iClosed = ::close(fd_);
    fd_ = -1;
    if (iClosed != 0) return Fail("cannot write", errno);
    if (eNaming == Naming::kReplace) {
        if (::rename(sTemporary_.c_str(), sPath_.c_str()) != 0) return Fail("cannot name", errno);
        ForgetTemporaryFile(sTemporary_.c_str());
        sTemporary_.clear();
        return true;
    }
    if (::link(sTemporary_.c_str(), sPath_.c_str()) != 0) {
        const int iError = errno;
        if (iError == EEXIST && bSameBytesAsName()) {
            Discard();
            return true;
        }
        if (iError == EEXIST) {
            sError_ = "a different file already has this name; it is left as it is";
            Discard();
            return false;
        }
        return Fail("cannot name", iError);
    }
    Discard();
    return true;
}

void OutputFile::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!sTemporary_.empty()) {
        ::unlink(sTemporary_.c_str());
        ForgetTemporaryFile(sTemporary_.c_str());
    }
    sTemporary_.clear();
}
