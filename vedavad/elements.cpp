// Element reads on the application file. One buffer sits between the file
// and the reads; the position the reads report is the logical one, the byte
// behind the last element consumed, so record-length checks and repositioning
// behave as with one operating-system read per element.
#include "vedavad/elements.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "vedavad/output.h"
#include "vedavad/readmap.h"

U2 u2LongestString = 0;

namespace {

constexpr std::size_t kReadBufferSize = 64 * 1024;

// The read buffer and the slack behind it, which stays in the process for
// the whole run: its size does not depend on the file.
alignas(8) unsigned char readBufferF[kReadBufferSize + element_buffer::kReadSlack];

}  // namespace

namespace element_buffer {
const unsigned char* pBeginF = readBufferF;
const unsigned char* pNextF = readBufferF;
const unsigned char* pEndF = readBufferF;
FilePos lBeginOffsetF = 0;
}  // namespace element_buffer

using element_buffer::lBeginOffsetF;
using element_buffer::pBeginF;
using element_buffer::pEndF;
using element_buffer::pNextF;

namespace {

int hReadFileF = -1;

// A descriptor that the caller of the run opened and keeps: every pass reads
// it, through the map of the records dropped so far when there is one.
int hHeldFileF = -1;
const ReadMap* pHeldMapF = nullptr;

// Empties the buffer and puts its start at lOffset.
void EmptyBufferAt(FilePos lOffset) {
    lBeginOffsetF = lOffset;
    pBeginF = pNextF = pEndF = readBufferF;
}

// Refills the buffer at the logical position. Returns the bytes delivered,
// 0 at the end of the file, -1 on a read error.
ssize_t FillBuffer() {
    EmptyBufferAt(ReadFileTell());
    ssize_t iActual;
    if (pHeldMapF != nullptr) [[unlikely]] {
        iActual = pHeldMapF->Read(hReadFileF, readBufferF, kReadBufferSize, lBeginOffsetF);
    } else {
        do {
            iActual = ::pread(hReadFileF, readBufferF, kReadBufferSize, lBeginOffsetF);
        } while (iActual < 0 && errno == EINTR);
    }
    if (iActual > 0) pEndF = pBeginF + iActual;
    return iActual;
}

}  // namespace

namespace {

// Opens the file for reading if it can hold an application: a regular file,
// or a block device with an image on it. A FIFO, a socket, a terminal or any
// other device, and a directory, count as files that do not open. The open
// never waits: it is made without blocking, the type is looked at, and only
// then is the descriptor made blocking again. Returns -1 for a file that is
// refused.
int OpenApplicationFile(const std::string& sName) {
    int fd = ::open(sName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat st;
    int iFlags = -1;
    if (::fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode))) {
        iFlags = ::fcntl(fd, F_GETFL);
    }
    if (iFlags < 0 || ::fcntl(fd, F_SETFL, iFlags & ~O_NONBLOCK) < 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool OpenReadFile(const std::string& sName) {
    CloseReadFile();
    hReadFileF = hHeldFileF >= 0 ? hHeldFileF : OpenApplicationFile(sName);
    EmptyBufferAt(0);
    return hReadFileF >= 0;
}

void CloseReadFile() {
    if (hReadFileF >= 0 && hReadFileF != hHeldFileF) ::close(hReadFileF);
    hReadFileF = -1;
    EmptyBufferAt(0);
}

int ReadFileDescriptor() {
    return hReadFileF;
}

void FailedRead() {
    eFatalKindF = FatalKind::kReadError;
    iFatalErrnoF = errno;
    ErrExit("File read error");
}

void HoldReadFile(int fd, const ReadMap* pMap) {
    CloseReadFile();
    hHeldFileF = fd;
    pHeldMapF = pMap;
}

FilePos OriginalFileOffset(FilePos lOffset) {
    return pHeldMapF != nullptr ? pHeldMapF->OriginalOffset(lOffset) : lOffset;
}

std::uint64_t ullStringsLosingReturnsF = 0;

bool bReadFileBytesAt(FilePos lOffset, std::size_t uSize, std::string& target) {
    // Bytes just read are still in the buffer, most often.
    if (lOffset >= lBeginOffsetF &&
        lOffset + static_cast<FilePos>(uSize) <= lBeginOffsetF + (pEndF - pBeginF)) {
        target.assign(reinterpret_cast<const char*>(pBeginF) + (lOffset - lBeginOffsetF), uSize);
        return true;
    }
    // Grown as the bytes come: a length that the file does not hold takes
    // no memory for what is not there.
    target.clear();
    while (target.size() < uSize) {
        const std::size_t uDone = target.size();
        const std::size_t uChunk = std::min<std::size_t>(uSize - uDone, std::size_t{1} << 20);
        target.resize(uDone + uChunk);
        ssize_t iActual;
        if (pHeldMapF != nullptr) {
            iActual = pHeldMapF->Read(hReadFileF, target.data() + uDone, uChunk,
                                      lOffset + static_cast<FilePos>(uDone));
        } else {
            iActual = ::pread(hReadFileF, target.data() + uDone, uChunk,
                              lOffset + static_cast<FilePos>(uDone));
        }
        target.resize(uDone + static_cast<std::size_t>(std::max<ssize_t>(iActual, 0)));
        if (iActual < 0 && errno == EINTR) continue;
        if (iActual == 0) errno = 0;
        if (iActual <= 0) return false;
    }
    return true;
}

FilePos ReadFileSeek(FilePos lOffset) {
    if (lOffset >= lBeginOffsetF && lOffset <= lBeginOffsetF + (pEndF - pBeginF)) {
        pNextF = pBeginF + (lOffset - lBeginOffsetF);
    } else {
        EmptyBufferAt(lOffset);
    }
    return ReadFileTell();
}

long ReadFileSome(void* pTarget, unsigned uMax) {
    if (pNextF == pEndF) {
        ssize_t iActual = FillBuffer();
        if (iActual <= 0) return static_cast<long>(iActual);
    }
    std::size_t uCopy = std::min<std::size_t>(uMax, static_cast<std::size_t>(pEndF - pNextF));
    std::memcpy(pTarget, pNextF, uCopy);
    pNextF += uCopy;
    return static_cast<long>(uCopy);
}

void ReadElement(void* sTarget, unsigned uCount) {
    if (uCount == 0) return;
    if (uCount >= kReadCountLimit) ErrExit("Read count too big");
    auto* pOut = static_cast<unsigned char*>(sTarget);
    while (uCount > 0) {
        if (pNextF == pEndF) {
            ssize_t iActual = FillBuffer();
            if (iActual < 0) FailedRead();
            if (iActual == 0) ErrExit("Premature end of file");
        }
        std::size_t uCopy = std::min<std::size_t>(uCount, static_cast<std::size_t>(pEndF - pNextF));
        std::memcpy(pOut, pNextF, uCopy);
        pNextF += uCopy;
        pOut += uCopy;
        uCount -= static_cast<unsigned>(uCopy);
    }
}

U1 U1INRead() {
    U1 u1Value;
    ReadElement(&u1Value, 1);
    return u1Value;
}

U2 U2INRead() {
    unsigned char s[2];
    ReadElement(s, 2);
    return LittleEndianAt<U2>(s);
}

U4 U4INRead() {
    unsigned char s[4];
    ReadElement(s, 4);
    return LittleEndianAt<U4>(s);
}

namespace {

std::string sTempStringF;

// True when the next uCount bytes are all in the buffer, refilled from the
// logical position when they would fit but are not all there. False at the
// end of the file or on a read error, which the plain read then reports.
bool bInBuffer(unsigned uCount) {
    if (static_cast<std::size_t>(pEndF - pNextF) >= uCount) return true;
    if (uCount > kReadBufferSize || FillBuffer() <= 0) return false;
    return static_cast<std::size_t>(pEndF - pNextF) >= uCount;
}

// Reads a string element into sValue: the bytes, with every carriage return
// removed; a NUL among them ends the run.
void ReadString(std::string& sValue, U2 u2Length) {
    if (u2Length > u2LongestString) u2LongestString = u2Length;
    if (u2Length >= kReadCountLimit) ErrExit("Read count too big");
    if (bInBuffer(u2Length)) {
        sValue.assign(reinterpret_cast<const char*>(pNextF), u2Length);
        pNextF += u2Length;
    } else {
        sValue.resize(u2Length);
        ReadElement(sValue.data(), u2Length);
    }
    if (std::memchr(sValue.data(), '\0', sValue.size()) != nullptr) ErrExit("NULL in string");
    if (std::memchr(sValue.data(), '\r', sValue.size()) != nullptr) {
        ++ullStringsLosingReturnsF;
        sValue.erase(std::remove(sValue.begin(), sValue.end(), '\r'), sValue.end());
    }
}

}  // namespace

std::string SVIN(U2 u2Length) {
    std::string sValue;
    ReadString(sValue, u2Length);
    return sValue;
}

const std::string& SVINTemp(U2 u2Length) {
    ReadString(sTempStringF, u2Length);
    return sTempStringF;
}

std::string_view SVINView(U2 u2Length) {
    if (u2Length < kReadCountLimit && bInBuffer(u2Length)) {
        const auto* pString = reinterpret_cast<const char*>(pNextF);
        if (!bHoldsNul(pNextF, u2Length) && std::memchr(pString, '\r', u2Length) == nullptr) {
            if (u2Length > u2LongestString) u2LongestString = u2Length;
            pNextF += u2Length;
            return {pString, u2Length};
        }
    }
    return SVINTemp(u2Length);  // the general read, which reports what is wrong
}

void SVINCheckRead(U2 u2Length) {
    if (u2Length < kReadCountLimit && static_cast<std::size_t>(pEndF - pNextF) >= u2Length &&
        !bHoldsNul(pNextF, u2Length)) {
        if (u2Length > u2LongestString) u2LongestString = u2Length;
        pNextF += u2Length;
        return;
    }
    SVINTemp(u2Length);  // the general read, which reports what is wrong
}

void CountedSVINCheckRead() {
    SVINCheck(U2IN());
}

std::vector<U1> BININ(U2 u2Length) {
    std::vector<U1> block;
    BININTo(block, u2Length);
    return block;
}

void BININTo(std::vector<U1>& block, U2 u2Length) {
    if (u2Length >= kReadCountLimit) ErrExit("Read count too big");
    block.resize(u2Length);
    ReadElement(block.data(), u2Length);
}

const U1* BINViewRead(U2 u2Length, std::vector<U1>& spill) {
    if (u2Length >= kReadCountLimit) ErrExit("Read count too big");
    if (!bInBuffer(u2Length)) {
        BININTo(spill, u2Length);
        return spill.data();
    }
    const U1* pBytes = pNextF;
    pNextF += u2Length;
    return pBytes;
}

void SKIPIN(U4 u4Skip) {
    // A skip past the end of the file is allowed; the next read reports it.
    ReadFileSeek(ReadFileTell() + static_cast<FilePos>(u4Skip));
}

void ResetElements() {
    CloseReadFile();
    u2LongestString = 0;
}
