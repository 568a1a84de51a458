// Element reads on the application file. One buffer sits between the file
// and the reads; the position the reads report is the logical one, the byte
// behind the last element consumed, so record-length checks and repositioning
// behave as with one operating-system read per element.
#include "vedavad/elements.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "vedavad/output.h"

U2 u2LongestString = 0;

namespace {

constexpr std::size_t kReadBufferSize = 64 * 1024;
constexpr unsigned kReadCountLimit = 32768;

int hReadFileF = -1;
std::vector<unsigned char> readBufferF;
FilePos lBufferStartF = 0;       // file offset of readBufferF[0]
std::size_t uBufferLengthF = 0;  // bytes of the buffer that hold file data
std::size_t uBufferPosF = 0;     // the logical position within the buffer

// Refills the buffer at the logical position. Returns the bytes delivered,
// 0 at the end of the file, -1 on a read error.
ssize_t FillBuffer() {
    lBufferStartF += static_cast<FilePos>(uBufferPosF);
    uBufferPosF = 0;
    uBufferLengthF = 0;
    if (readBufferF.size() != kReadBufferSize) readBufferF.resize(kReadBufferSize);
    ssize_t iActual;
    do {
        iActual = ::pread(hReadFileF, readBufferF.data(), kReadBufferSize, lBufferStartF);
    } while (iActual < 0 && errno == EINTR);
    if (iActual > 0) uBufferLengthF = static_cast<std::size_t>(iActual);
    return iActual;
}

}  // namespace

bool OpenReadFile(const std::string& sName) {
    CloseReadFile();
    hReadFileF = ::open(sName.c_str(), O_RDONLY | O_CLOEXEC);
    lBufferStartF = 0;
    uBufferLengthF = uBufferPosF = 0;
    return hReadFileF >= 0;
}

void CloseReadFile() {
    if (hReadFileF >= 0) ::close(hReadFileF);
    hReadFileF = -1;
}

bool bReadFileOpen() {
    return hReadFileF >= 0;
}

FilePos ReadFileTell() {
    return lBufferStartF + static_cast<FilePos>(uBufferPosF);
}

FilePos ReadFileSeek(FilePos lOffset) {
    if (lOffset >= lBufferStartF &&
        lOffset <= lBufferStartF + static_cast<FilePos>(uBufferLengthF)) {
        uBufferPosF = static_cast<std::size_t>(lOffset - lBufferStartF);
    } else {
        lBufferStartF = lOffset;
        uBufferLengthF = uBufferPosF = 0;
    }
    return ReadFileTell();
}

long ReadFileSome(void* pTarget, unsigned uMax) {
    if (uBufferPosF == uBufferLengthF) {
        ssize_t iActual = FillBuffer();
        if (iActual <= 0) return static_cast<long>(iActual);
    }
    std::size_t uCopy = std::min<std::size_t>(uMax, uBufferLengthF - uBufferPosF);
    std::memcpy(pTarget, readBufferF.data() + uBufferPosF, uCopy);
    uBufferPosF += uCopy;
    return static_cast<long>(uCopy);
}

void ReadElement(void* sTarget, unsigned uCount) {
    if (uCount == 0) return;
    if (uCount >= kReadCountLimit) ErrExit("Read count too big");
    auto* pOut = static_cast<unsigned char*>(sTarget);
    while (uCount > 0) {
        if (uBufferPosF == uBufferLengthF) {
            ssize_t iActual = FillBuffer();
            if (iActual < 0) ErrExit("File read error");
            if (iActual == 0) ErrExit("Premature end of file");
        }
        std::size_t uCopy = std::min<std::size_t>(uCount, uBufferLengthF - uBufferPosF);
        std::memcpy(pOut, readBufferF.data() + uBufferPosF, uCopy);
        uBufferPosF += uCopy;
        pOut += uCopy;
        uCount -= static_cast<unsigned>(uCopy);
    }
}

U1 U1IN() {
    U1 u1Value;
    ReadElement(&u1Value, 1);
    return u1Value;
}

U2 U2IN() {
    unsigned char s[2];
    ReadElement(s, 2);
    return static_cast<U2>(s[0] | (s[1] << 8));
}

U4 U4IN() {
    unsigned char s[4];
    ReadElement(s, 4);
    return static_cast<U4>(s[0]) | (static_cast<U4>(s[1]) << 8) | (static_cast<U4>(s[2]) << 16) |
           (static_cast<U4>(s[3]) << 24);
}

std::string SVIN(U2 u2Length) {
    if (u2Length > u2LongestString) u2LongestString = u2Length;
    if (u2Length >= kReadCountLimit) ErrExit("Read count too big");
    std::string sValue(u2Length, '\0');
    ReadElement(sValue.data(), u2Length);
    if (sValue.find('\0') != std::string::npos) ErrExit("NULL in string");
    sValue.erase(std::remove(sValue.begin(), sValue.end(), '\r'), sValue.end());
    return sValue;
}

std::vector<U1> BININ(U2 u2Length) {
    if (u2Length >= kReadCountLimit) ErrExit("Read count too big");
    std::vector<U1> block(u2Length);
    ReadElement(block.data(), u2Length);
    return block;
}

void SKIPIN(U4 u4Skip) {
    // A skip past the end of the file is allowed; the next read reports it.
    ReadFileSeek(ReadFileTell() + static_cast<FilePos>(u4Skip));
}

void ResetElements() {
    CloseReadFile();
    u2LongestString = 0;
    lBufferStartF = 0;
    uBufferLengthF = uBufferPosF = 0;
}
