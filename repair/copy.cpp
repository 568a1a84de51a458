// The repair's copy. The input is read in blocks from its open descriptor;
// the kept bytes of each block go out in as few writes as the left-out
// record allows, straight from the block. The record framing is followed
// only to find the record to leave out, to name the element of a failed
// write, and to report a record that the end of the input cuts short.
#include "repair/copy.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "vedavad/output.h"

namespace copy_seam {
WriteFunction pWriteF = ::write;
std::size_t uBlockSizeF = kDefaultBlockSize;
bool bRefuseUnnamedF = false;
}  // namespace copy_seam

namespace {

// The read block, kept for the run: a file with many bad records is copied
// once per record.
std::vector<unsigned char> copyBlockF;

constexpr const char* kWriteErrorMessages[] = {"\nerror4", "\nerror5", "\nerror6"};

// Collects consecutive bytes of the read block into one write, and where
// each element among them starts, so that a failed write can name the
// element of its first unwritten byte.
class CopyWriter {
  public:
    explicit CopyWriter(int fd) : fd_(fd) {}

    // Queues uCount bytes at p; bytes that do not follow the queued ones are
    // written out first. False once a write has failed.
    bool Add(const unsigned char* p, std::size_t uCount, CopyElement element) {
        if (uPending_ > 0 && pStart_ + uPending_ != p && !Flush()) return false;
        if (uPending_ == 0) {
            pStart_ = p;
            pieces_.clear();
        }
        pieces_.push_back({uPending_, element});
        uPending_ += uCount;
        return true;
    }

    bool Flush() {
        std::size_t uDone = 0;
        while (uDone < uPending_) {
            ssize_t iWritten = copy_seam::pWriteF(fd_, pStart_ + uDone, uPending_ - uDone);
            if (iWritten < 0 && errno == EINTR) continue;
            if (iWritten <= 0) {
                // A write that takes nothing without an error has no room.
                outcome_ = {false, iWritten < 0 ? errno : ENOSPC, ElementAt(uDone)};
                uPending_ = 0;
                return false;
            }
            uDone += static_cast<std::size_t>(iWritten);
        }
        uPending_ = 0;
        return true;
    }

    const CopyOutcome& outcome() const { return outcome_; }

  private:
    struct Piece {
        std::size_t uStart;  // offset in the pending write
        CopyElement element;
    };

    CopyElement ElementAt(std::size_t uOffset) const {
        auto it = std::upper_bound(
            pieces_.begin(), pieces_.end(), uOffset,
            [](std::size_t uValue, const Piece& piece) { return uValue < piece.uStart; });
        return it == pieces_.begin() ? CopyElement::kBody : std::prev(it)->element;
    }

    int fd_;
    const unsigned char* pStart_ = nullptr;
    std::size_t uPending_ = 0;
    std::vector<Piece> pieces_;
    CopyOutcome outcome_;
};

ssize_t ReadBlockAt(int hInput, unsigned char* pBlock, std::size_t uSize, FilePos lOffset) {
    ssize_t iActual;
    do {
        iActual = ::pread(hInput, pBlock, uSize, static_cast<off_t>(lOffset));
    } while (iActual < 0 && errno == EINTR);
    return iActual;
}

}  // namespace

const char* WriteErrorMessage(CopyElement element) {
    return kWriteErrorMessages[static_cast<int>(element)];
}

CopyOutcome CopyWithoutRecord(int hInput, int hOutput, FilePos RecordPos) {
    copyBlockF.resize(std::max<std::size_t>(copy_seam::uBlockSizeF, 1));
    CopyWriter writer(hOutput);

    // Where the framing stands: the element being read and how many of its
    // bytes are still to come.
    bool bAtRecordStart = true;
    bool bLeftOut = false;
    CopyElement element = CopyElement::kType;
    std::uint64_t uLeft = 0;
    unsigned char sLength[4] = {};
    unsigned uLengthBytes = 0;

    FilePos lBlockOffset = 0;
    for (;;) {
        // A read error ends the input like its end does.
        ssize_t iActual = ReadBlockAt(hInput, copyBlockF.data(), copyBlockF.size(), lBlockOffset);
        if (iActual <= 0) break;
        const unsigned char* p = copyBlockF.data();
        const unsigned char* pEnd = p + iActual;
        while (p < pEnd) {
            if (bAtRecordStart) {
                bAtRecordStart = false;
                bLeftOut = lBlockOffset + (p - copyBlockF.data()) == RecordPos;
                element = CopyElement::kType;
                uLeft = 2;
                std::memset(sLength, 0, sizeof sLength);
                uLengthBytes = 0;
            }
            std::size_t uTake = static_cast<std::size_t>(std::min<std::uint64_t>(uLeft, pEnd - p));
            if (element == CopyElement::kLength) {
                std::memcpy(sLength + uLengthBytes, p, uTake);
                uLengthBytes += static_cast<unsigned>(uTake);
            }
            if (!bLeftOut && !writer.Add(p, uTake, element)) return writer.outcome();
            p += uTake;
            uLeft -= uTake;
            if (uLeft > 0) continue;
            if (element == CopyElement::kType) {
                element = CopyElement::kLength;
                uLeft = 4;
            } else if (element == CopyElement::kLength) {
                element = CopyElement::kBody;
                uLeft = static_cast<std::uint64_t>(sLength[0]) | (sLength[1] << 8) |
                        (sLength[2] << 16) | (static_cast<std::uint64_t>(sLength[3]) << 24);
                bAtRecordStart = uLeft == 0;
            } else {
                bAtRecordStart = true;
            }
        }
        // The block is read again for the next bytes: its writes go out now.
        if (!writer.Flush()) return writer.outcome();
        lBlockOffset += iActual;
    }

    // A record that the end of the input cuts short: the elements it lacks.
    if (!bAtRecordStart) {
        if (element == CopyElement::kType) {
            WriteText("\nerror1");
            WriteText("\nerror2");
        } else if (element == CopyElement::kLength) {
            WriteText("\nerror2");
            if (sLength[0] != 0 || sLength[1] != 0 || sLength[2] != 0) WriteText("\nerror3");
        } else {
            WriteText("\nerror3");
        }
    }
    return CopyOutcome{};
}
