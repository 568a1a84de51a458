// Bad-record repair. The copy without the bad record is written to a
// temporary file beside it and renamed into place only when complete, so no
// half-written copy is ever seen, an older longer copy leaves nothing behind,
// and the file named on the command line is never replaced.
#include "repair/zrnfix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "vedavad/output.h"
#include "vedavad/scan.h"
#include "vedavad/startup.h"

long FixCount = 0;
RepairObserver pRepairObserverF = nullptr;
bool bRemovePassCopiesF = false;

namespace {

constexpr std::size_t kCopyBlockSize = 64 * 1024;

// The copy's two blocks, kept for the run: a file with many bad records is
// copied once per record.
std::vector<unsigned char> copyInBlockF;
std::vector<unsigned char> copyOutBlockF;

// The finder's message, kept only while an observer is set.
std::string sRepairMessageF;

// Identity of the file the first pass opened: the user's own file.
bool bOriginalKnownF = false;
dev_t originalDeviceF = 0;
ino_t originalInodeF = 0;

bool bIsOriginalFile(const std::string& sName) {
    struct stat st;
    return bOriginalKnownF && ::stat(sName.c_str(), &st) == 0 && st.st_dev == originalDeviceF &&
           st.st_ino == originalInodeF;
}

// A file descriptor that is closed when it goes out of scope.
class FileHandle {
  public:
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

// The temporary copy; removed unless it was renamed into place.
class TemporaryCopy {
  public:
    explicit TemporaryCopy(std::string sPath) : sPath_(std::move(sPath)) {}
    TemporaryCopy(const TemporaryCopy&) = delete;
    TemporaryCopy& operator=(const TemporaryCopy&) = delete;
    ~TemporaryCopy() {
        if (!bKept_) ::unlink(sPath_.c_str());
    }
    const std::string& path() const { return sPath_; }
    void Keep() { bKept_ = true; }

  private:
    std::string sPath_;
    bool bKept_ = false;
};

// Reads the input in large blocks; Read returns the bytes it delivered,
// fewer than asked only at the end of the input or on a read error.
class BlockReader {
  public:
    explicit BlockReader(int fd) : fd_(fd), buffer_(copyInBlockF) {
        buffer_.resize(kCopyBlockSize);
    }
    bool AtEnd() {
        Fill();
        return pos_ == length_;
    }
    FilePos Position() const { return lPosition_; }
    std::size_t Read(void* pTarget, std::size_t uCount) {
        auto* pOut = static_cast<unsigned char*>(pTarget);
        std::size_t uDone = 0;
        while (uDone < uCount) {
            if (!Fill()) break;
            std::size_t uCopy = std::min(uCount - uDone, length_ - pos_);
            std::copy_n(buffer_.data() + pos_, uCopy, pOut + uDone);
            pos_ += uCopy;
            uDone += uCopy;
            lPosition_ += static_cast<FilePos>(uCopy);
        }
        return uDone;
    }
    // The next uCount bytes in place, or null when the buffer does not hold
    // them all; Skip then consumes them.
    const unsigned char* Peek(std::size_t uCount) {
        if (length_ - pos_ < uCount && (!Fill() || length_ - pos_ < uCount)) return nullptr;
        return buffer_.data() + pos_;
    }
    void Skip(std::size_t uCount) {
        pos_ += uCount;
        lPosition_ += static_cast<FilePos>(uCount);
    }
    // Hands out up to uMax bytes in place; the span stays valid until the
    // next call.
    std::size_t Next(const unsigned char** ppData, std::size_t uMax) {
        if (!Fill()) return 0;
        std::size_t uCopy = std::min(uMax, length_ - pos_);
        *ppData = buffer_.data() + pos_;
        pos_ += uCopy;
        lPosition_ += static_cast<FilePos>(uCopy);
        return uCopy;
    }

  private:
    bool Fill() {
        if (pos_ < length_) return true;
        if (bDone_) return false;
        ssize_t iActual;
        do {
            iActual = ::read(fd_, buffer_.data(), buffer_.size());
        } while (iActual < 0 && errno == EINTR);
        pos_ = 0;
        length_ = iActual > 0 ? static_cast<std::size_t>(iActual) : 0;
        if (iActual <= 0) bDone_ = true;
        return length_ > 0;
    }

    int fd_;
    std::vector<unsigned char>& buffer_;
    std::size_t pos_ = 0;
    std::size_t length_ = 0;
    bool bDone_ = false;
    FilePos lPosition_ = 0;
};

// Collects the output in large blocks. Write returns the bytes accepted;
// after a failed write nothing more is accepted.
class BlockWriter {
  public:
    explicit BlockWriter(int fd) : fd_(fd), buffer_(copyOutBlockF) {
        buffer_.resize(kCopyBlockSize);
    }
    std::size_t Write(const void* pData, std::size_t uCount) {
        if (bFailed_) return 0;
        const auto* p = static_cast<const unsigned char*>(pData);
        if (uUsed_ + uCount > kCopyBlockSize && !Flush()) return 0;
        if (uCount >= kCopyBlockSize) return WriteAll(p, uCount) ? uCount : 0;
        std::memcpy(buffer_.data() + uUsed_, p, uCount);
        uUsed_ += uCount;
        return uCount;
    }
    bool Flush() {
        if (bFailed_) return false;
        bool bOk = WriteAll(buffer_.data(), uUsed_);
        uUsed_ = 0;
        return bOk;
    }

  private:
    bool WriteAll(const unsigned char* p, std::size_t uCount) {
        while (uCount > 0) {
            ssize_t iWritten = ::write(fd_, p, uCount);
            if (iWritten < 0 && errno == EINTR) continue;
            if (iWritten <= 0) {
                bFailed_ = true;
                return false;
            }
            p += iWritten;
            uCount -= static_cast<std::size_t>(iWritten);
        }
        return true;
    }

    int fd_;
    std::vector<unsigned char>& buffer_;
    std::size_t uUsed_ = 0;
    bool bFailed_ = false;
};

[[noreturn]] void FailCreate(const std::string& outfilenm, int iError) {
    Write("\nCould not create %s - Error %i", outfilenm.c_str(), iError);
    throw ExitProgram{1};
}

mode_t CopyPermissions() {
    mode_t uMask = ::umask(0);
    ::umask(uMask);
    return 0666 & ~uMask;
}

}  // namespace

void NoteApplicationOpened() {
    if (bOriginalKnownF) return;
    struct stat st;
    if (::stat(sApplicationNameF.c_str(), &st) != 0) return;
    bOriginalKnownF = true;
    originalDeviceF = st.st_dev;
    originalInodeF = st.st_ino;
}

void RewriteWithoutRecord(const std::string& infilenm, const std::string& outfilenm,
                          FilePos RecordPos) {
    FileHandle in(::open(infilenm.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) {
        Write("\nCould not open %s Error %i", infilenm.c_str(), errno);
        throw ExitProgram{1};
    }
    std::string sTemplate = outfilenm + ".XXXXXX";
    FileHandle out(::mkstemp(sTemplate.data()));
    if (out.get() < 0) FailCreate(outfilenm, errno);
    TemporaryCopy copy(sTemplate);
    ::fchmod(out.get(), CopyPermissions());

    BlockReader reader(in.get());
    BlockWriter writer(out.get());
    while (!reader.AtEnd()) {
        FilePos CurPos = reader.Position();
        bool bKeep = CurPos != RecordPos;
        // The common case: the whole record lies in the read block.
        if (const unsigned char* pHeader = reader.Peek(6)) {
            std::size_t uRecord = 6 + (static_cast<std::size_t>(pHeader[2]) |
                                       (static_cast<std::size_t>(pHeader[3]) << 8) |
                                       (static_cast<std::size_t>(pHeader[4]) << 16) |
                                       (static_cast<std::size_t>(pHeader[5]) << 24));
            if (uRecord <= kCopyBlockSize) {
                if (const unsigned char* pRecord = reader.Peek(uRecord)) {
                    if (bKeep && writer.Write(pRecord, uRecord) < uRecord) {
                        WriteText(uRecord > 6 ? "\nerror6" : "\nerror4");
                    }
                    reader.Skip(uRecord);
                    continue;
                }
            }
        }
        unsigned char sType[2] = {};
        unsigned char sLength[4] = {};
        std::size_t uType = reader.Read(sType, 2);
        if (uType < 2) WriteText("\nerror1");
        std::size_t uLength = reader.Read(sLength, 4);
        if (uLength < 4) WriteText("\nerror2");
        // A record that the end of the input cuts short is copied as far as
        // it goes.
        U4 u4Length = static_cast<U4>(sLength[0]) | (static_cast<U4>(sLength[1]) << 8) |
                      (static_cast<U4>(sLength[2]) << 16) | (static_cast<U4>(sLength[3]) << 24);
        bool bTypeWriteFailed = bKeep && writer.Write(sType, uType) < uType;
        bool bLengthWriteFailed = bKeep && writer.Write(sLength, uLength) < uLength;
        bool bBodyWriteFailed = false;
        std::uint64_t uBodyLeft = u4Length;
        while (uBodyLeft > 0) {
            const unsigned char* pData = nullptr;
            std::size_t uWant =
                static_cast<std::size_t>(std::min<std::uint64_t>(uBodyLeft, kCopyBlockSize));
            std::size_t uGot = reader.Next(&pData, uWant);
            if (uGot == 0) break;
            if (bKeep && writer.Write(pData, uGot) < uGot) bBodyWriteFailed = true;
            uBodyLeft -= uGot;
        }
        if (uBodyLeft > 0) WriteText("\nerror3");
        if (bTypeWriteFailed) WriteText("\nerror4");
        if (bLengthWriteFailed) WriteText("\nerror5");
        if (bBodyWriteFailed) WriteText("\nerror6");
    }
    if (!writer.Flush()) WriteText("\nerror6");
    if (::close(out.release()) != 0) FailCreate(outfilenm, errno);
    if (::rename(copy.path().c_str(), outfilenm.c_str()) != 0) FailCreate(outfilenm, errno);
    copy.Keep();
}

void WriteRepairMessage(const char* szPrefix, unsigned uValue) {
    Write("%s%u", szPrefix, uValue);
    if (pRepairObserverF) sRepairMessageF = szPrefix + std::to_string(uValue);
}

// Tells the observer of the repair just made and, when asked, removes the
// copy that the pass read: the next pass reads the new one.
void NoteRepair(FilePos StartRec, U2 u2Record, const std::string& sInput,
                const std::string& sCopy) {
    pRepairObserverF({StartRec, u2Record, sRepairMessageF, sInput, sCopy});
    if (bRemovePassCopiesF && !bIsOriginalFile(sInput)) ::unlink(sInput.c_str());
    sRepairMessageF.clear();
}

void zrnfix(FilePos StartRec, U2 u2Record, std::string& sName) {
    Write("\nFixing Problems in file %s \n", sName.c_str());
    std::string sCopy;
    do {
        ++FixCount;
        sCopy = "fixed" + std::to_string(FixCount) + ".zrn";
    } while (bIsOriginalFile(sCopy));
    RewriteWithoutRecord(sName, sCopy, StartRec);
    if (pRepairObserverF) NoteRepair(StartRec, u2Record, sName, sCopy);
    sName = sCopy;
    Write("\nDone! New fixed file name = %s\n", sName.c_str());
    WriteText("\nWorking...");
}

void RepairCurrentRecord() {
    zrnfix(lBeginningOfRecord, u2Record, sApplicationNameF);
    throw RestartScan{};
}

void ResetRepair() {
    FixCount = 0;
    bOriginalKnownF = false;
    originalDeviceF = 0;
    originalInodeF = 0;
}
