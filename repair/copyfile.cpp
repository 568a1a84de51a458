// The repaired copy's file. An unnamed file (O_TMPFILE) is linked under the
// copy's name once it is flushed to disk. linkat does not replace a file,
// so when an older copy holds the name the file is linked under a unique
// name beside it and renamed over it: the name always shows either the
// older file or the whole new one. The named temporary of the fallback is
// renamed into place the same way; an interruption removes it.
#include "repair/copyfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "repair/copy.h"
#include "repair/interruptions.h"

namespace {

// The errors by which open refuses an unnamed file: a file system without
// them, or a kernel that does not know the flag.
bool bRefusesUnnamed(int iError) {
    return iError == EOPNOTSUPP || iError == ENOTSUP || iError == EISDIR || iError == EINVAL;
}

// Unique names beside the copy for the moment before the rename.
constexpr int kLinkNameTries = 100;

}  // namespace

bool NewCopyFile::Create(const std::string& sName, mode_t uMode) {
    Discard();
    sName_ = sName;
#ifdef O_TMPFILE
    // An unnamed file can only be linked through its /proc entry without
    // privileges.
    if (!copy_seam::bRefuseUnnamedF && ::access("/proc/self/fd", X_OK) == 0) {
        fd_ = ::open(".", O_TMPFILE | O_WRONLY | O_CLOEXEC, uMode);
        if (fd_ >= 0) {
            bUnnamed_ = true;
            // A default ACL of the directory would stand in for the umask
            // in the creation mode; the bits are set as given.
            return ::fchmod(fd_, uMode) == 0;
        }
        if (!bRefusesUnnamed(errno)) return false;
    }
#endif
    std::string sTemplate = sName + ".XXXXXX";
    if (sTemplate.size() >= kTemporaryCopyNameSize) {
        errno = ENAMETOOLONG;
        return false;
    }
    {
        DeferredInterruptions deferred;
        char* szTemporary = TemporaryCopyName();
        std::memcpy(szTemporary, sTemplate.c_str(), sTemplate.size() + 1);
        fd_ = ::mkstemp(szTemporary);
        if (fd_ < 0) return false;
        bNamedTemporary_ = true;
        NoteTemporaryCopy();
    }
    return ::fchmod(fd_, uMode) == 0;
}

bool NewCopyFile::Commit() {
    if (::fsync(fd_) != 0) return false;
    return bUnnamed_ ? CommitUnnamed() : CommitNamed();
}

bool NewCopyFile::CommitUnnamed() {
    char szProcPath[64];
    std::snprintf(szProcPath, sizeof szProcPath, "/proc/self/fd/%d", fd_);
    if (::linkat(AT_FDCWD, szProcPath, AT_FDCWD, sName_.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        if (errno != EEXIST) return false;
        DeferredInterruptions deferred;
        std::string sLinkName;
        bool bLinked = false;
        for (int i = 0; i < kLinkNameTries && !bLinked; ++i) {
            sLinkName = sName_ + "." + std::to_string(::getpid()) + "." + std::to_string(i);
            if (::linkat(AT_FDCWD, szProcPath, AT_FDCWD, sLinkName.c_str(), AT_SYMLINK_FOLLOW) ==
                0) {
                bLinked = true;
            } else if (errno != EEXIST) {
                return false;
            }
        }
        if (!bLinked) return false;
        if (::rename(sLinkName.c_str(), sName_.c_str()) != 0) {
            int iError = errno;
            ::unlink(sLinkName.c_str());
            errno = iError;
            return false;
        }
    }
    ::close(fd_);  // the bytes are on disk already
    fd_ = -1;
    bUnnamed_ = false;
    return true;
}

bool NewCopyFile::CommitNamed() {
    int iClosed = ::close(fd_);
    fd_ = -1;
    if (iClosed != 0) return false;
    DeferredInterruptions deferred;
    if (::rename(TemporaryCopyName(), sName_.c_str()) != 0) return false;
    bNamedTemporary_ = false;
    ForgetTemporaryCopy();
    return true;
}

void NewCopyFile::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    bUnnamed_ = false;
    if (!bNamedTemporary_) return;
    int iError = errno;
    DeferredInterruptions deferred;
    ::unlink(TemporaryCopyName());
    ForgetTemporaryCopy();
    bNamedTemporary_ = false;
    errno = iError;
}
