// Bad-record repair. The copy without the bad record is made from the file
// the scan has open, whatever has become of its name since, and gets its
// name fixed<N>.zrn only once every byte is written and on disk; a copy that
// fails leaves nothing behind. The file named on the command line is never
// replaced.
#include "repair/zrnfix.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "repair/copy.h"
#include "repair/copyfile.h"
#include "vedavad/elements.h"
#include "vedavad/output.h"
#include "vedavad/readmap.h"
#include "vedavad/scan.h"
#include "vedavad/startup.h"

long FixCount = 0;
RepairObserver pRepairObserverF = nullptr;
ReadMap* pRepairMapF = nullptr;

namespace {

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

[[noreturn]] void FailCreate(const std::string& outfilenm, int iError) {
    Write("\nCould not create %s - Error %i", outfilenm.c_str(), iError);
    throw ExitProgram{1};
}

// The copy's permission bits: the input's, masked by the umask.
mode_t CopyPermissions(mode_t uInputMode) {
    mode_t uMask = ::umask(0);
    ::umask(uMask);
    return uInputMode & 0777 & ~uMask;
}

// The finder's message in front of a repair, kept for the observer.
void WriteRepairMessage(const char* szPrefix, unsigned uValue) {
    Write("%s%u", szPrefix, uValue);
    if (pRepairObserverF) sRepairMessageF = szPrefix + std::to_string(uValue);
}

}  // namespace

void NoteApplicationOpened() {
    if (bOriginalKnownF) return;
    struct stat st;
    if (::fstat(ReadFileDescriptor(), &st) != 0) return;
    bOriginalKnownF = true;
    originalDeviceF = st.st_dev;
    originalInodeF = st.st_ino;
}

void RewriteWithoutRecord(const std::string& infilenm, const std::string& outfilenm,
                          FilePos RecordPos) {
    int hInput = ReadFileDescriptor();
    struct stat input;
    if (hInput < 0 || ::fstat(hInput, &input) != 0) {
        Write("\nCould not open %s Error %i", infilenm.c_str(), hInput < 0 ? EBADF : errno);
        throw ExitProgram{1};
    }
    NewCopyFile copy;
    if (!copy.Create(outfilenm, CopyPermissions(input.st_mode))) FailCreate(outfilenm, errno);
    CopyOutcome outcome = CopyWithoutRecord(hInput, copy.fd(), RecordPos);
    if (!outcome.bWritten) {
        WriteText(WriteErrorMessage(outcome.failedElement));
        copy.Discard();
        FailCreate(outfilenm, outcome.iError);
    }
    if (!copy.Commit()) FailCreate(outfilenm, errno);
}

// The repair through the map: the record whose type word lies at StartRec
// is left out of what the next pass reads, as the copy would leave it out:
// its type, length and body, or as much of them as the file holds.
void DropThroughMap(FilePos StartRec, U2 u2Record) {
    unsigned char sHeader[6] = {};
    const ssize_t iHeader =
        pRepairMapF->Read(ReadFileDescriptor(), sHeader, sizeof sHeader, StartRec);
    FilePos lSize = iHeader < 0 ? 0 : iHeader;
    if (iHeader == static_cast<ssize_t>(sizeof sHeader)) {
        lSize = 6 + static_cast<FilePos>(static_cast<U4>(sHeader[2]) | sHeader[3] << 8 |
                                         sHeader[4] << 16 | static_cast<U4>(sHeader[5]) << 24);
        // The part of the body that the file holds.
        unsigned char sLast = 0;
        if (pRepairMapF->Read(ReadFileDescriptor(), &sLast, 1, StartRec + lSize - 1) != 1) {
            FilePos lLow = 6;
            FilePos lHigh = lSize - 1;  // the body ends in front of lHigh
            while (lLow < lHigh) {
                const FilePos lMiddle = lLow + (lHigh - lLow + 1) / 2;
                if (pRepairMapF->Read(ReadFileDescriptor(), &sLast, 1, StartRec + lMiddle - 1) ==
                    1) {
                    lLow = lMiddle;
                } else {
                    lHigh = lMiddle - 1;
                }
            }
            lSize = lLow;
        }
    }
    const FilePos lOriginal = pRepairMapF->OriginalOffset(StartRec);
    pRepairMapF->Drop(StartRec, lSize);
    if (pRepairObserverF) {
        pRepairObserverF({u2Record, sRepairMessageF, lOriginal, lSize});
    }
    sRepairMessageF.clear();
}

void zrnfix(FilePos StartRec, U2 u2Record, std::string& sName) {
    Write("\nFixing Problems in file %s \n", sName.c_str());
    std::string sCopy;
    do {
        ++FixCount;
        sCopy = "fixed" + std::to_string(FixCount) + ".zrn";
    } while (pRepairMapF == nullptr && bIsOriginalFile(sCopy));
    if (pRepairMapF != nullptr) {
        DropThroughMap(StartRec, u2Record);
    } else {
        RewriteWithoutRecord(sName, sCopy, StartRec);
    }
    sName = sCopy;
    Write("\nDone! New fixed file name = %s\n", sName.c_str());
    WriteText("\nWorking...");
}

void RepairRecord(const char* szPrefix, unsigned uValue, FilePos lStart, U2 u2Type) {
    WriteRepairMessage(szPrefix, uValue);
    zrnfix(lStart, u2Type, sApplicationNameF);
    throw RestartScan{};
}

void ResetRepair() {
    FixCount = 0;
    bOriginalKnownF = false;
    originalDeviceF = 0;
    originalInodeF = 0;
}
