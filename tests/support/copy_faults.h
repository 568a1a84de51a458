// Test support: faults injected into the repair's copy through its seams. A
// chosen write of the run fails (after an optional short write), or raises a
// signal instead; the copy's blocks can be made small so that a small file
// takes many writes, and unnamed files can be refused as some file systems
// do. The seams go back to their defaults when the fault goes.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "repair/copy.h"
#include "tests/support/zrn_builder.h"

namespace zrn {

struct WriteFaultPlan {
    unsigned long failingCall = 0;  // the 1-based write of the run that fails; 0 for none
    bool bShortFirst = false;       // that write takes half its bytes, the next one fails
    int iError = ENOSPC;            // the failure's error number
    int iSignal = 0;                // raise this signal at that write instead of failing
};

namespace copy_fault_state {
inline WriteFaultPlan planF;
inline unsigned long uCallsF = 0;
inline bool bFailedF = false;
inline long long lFailedAtF = -1;  // offset in the copy of the first byte not written

inline ssize_t FaultyWrite(int fd, const void* pData, std::size_t uCount) {
    ++uCallsF;
    if (planF.failingCall == 0 || uCallsF != planF.failingCall) return ::write(fd, pData, uCount);
    if (planF.iSignal != 0) {
        ::raise(planF.iSignal);  // an ignored signal lets the write go on
        return ::write(fd, pData, uCount);
    }
    if (planF.bShortFirst && uCount > 1) {
        ++planF.failingCall;
        planF.bShortFirst = false;
        return ::write(fd, pData, uCount / 2);
    }
    bFailedF = true;
    lFailedAtF = static_cast<long long>(::lseek(fd, 0, SEEK_CUR));
    errno = planF.iError;
    return -1;
}
}  // namespace copy_fault_state

class CopyFault {
  public:
    explicit CopyFault(const WriteFaultPlan& plan, std::size_t blockSize = 0,
                       bool bRefuseUnnamed = false) {
        copy_fault_state::planF = plan;
        copy_fault_state::uCallsF = 0;
        copy_fault_state::bFailedF = false;
        copy_fault_state::lFailedAtF = -1;
        copy_seam::pWriteF = copy_fault_state::FaultyWrite;
        if (blockSize != 0) copy_seam::uBlockSizeF = blockSize;
        copy_seam::bRefuseUnnamedF = bRefuseUnnamed;
    }
    CopyFault(const CopyFault&) = delete;
    CopyFault& operator=(const CopyFault&) = delete;
    ~CopyFault() {
        copy_seam::pWriteF = ::write;
        copy_seam::uBlockSizeF = copy_seam::kDefaultBlockSize;
        copy_seam::bRefuseUnnamedF = false;
    }

    bool bFailed() const { return copy_fault_state::bFailedF; }
    long long failedAt() const { return copy_fault_state::lFailedAtF; }
};

// The message of a failed write at offset in a copy, from the copy's own
// framing: "\nerror4" in a type, "\nerror5" in a length, "\nerror6" in a body.
inline std::string ElementMessageAt(const ByteVector& copy, std::size_t offset) {
    std::size_t start = 0;
    while (start + 6 <= copy.size()) {
        std::uint64_t length = copy[start + 2] | (copy[start + 3] << 8) | (copy[start + 4] << 16) |
                               (static_cast<std::uint64_t>(copy[start + 5]) << 24);
        if (offset < start + 6 + length) break;
        start += 6 + length;
    }
    std::size_t within = offset - start;
    return within < 2 ? "\nerror4" : within < 6 ? "\nerror5" : "\nerror6";
}

}  // namespace zrn
