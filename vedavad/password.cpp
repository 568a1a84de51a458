// The password pre-scan over the records in front of the first FIELDNAMES
// record, and the hash behind the password code.
#include "vedavad/password.h"

#include "readit/model_fill.h"
#include "repair/zrnfix.h"
#include "vedavad/elements.h"
#include "vedavad/output.h"
#include "vedavad/scan.h"
#include "vedavad/startup.h"

namespace {

constexpr U2 kFirstProtectedVersion = 13;

// The share of the code that the position of the FIELDNAMES record adds.
U2 OffsetTerm(FilePos lFilePosToRemember) {
    // Only the low 16 bits of the product are kept, so the term wraps modulo 65536.
    return static_cast<U2>(static_cast<std::uint64_t>(lFilePosToRemember) *
                           kPasswordOffsetMultiplier);
}

// A password that is not the empty one: the file is refused as protected.
[[noreturn]] void RefuseProtectedFile() {
    eFatalKindF = FatalKind::kProtected;
    ErrExit("File is password protected");
}

}  // namespace

// An empty string skips the loop and yields kPasswordHashStart. For "A", 0x1F3D shifted plus 0x41
// is cut to 0xF411, and folding the top nibble gives 0xF4E1.
U2 GeneratePassword(const char* pszPassword) {
    U2 u2Result = kPasswordHashStart;
    for (const char* p = pszPassword; *p != '\0'; ++p) {
        // The signed char cast makes bytes from 0x80 up count as negative whatever the platform's
        // plain char is.
        u2Result = static_cast<U2>((u2Result << 4) + static_cast<signed char>(*p));
        U2 u2Temp = u2Result & 0xF000;
        u2Result = static_cast<U2>(u2Result ^ (u2Temp >> 8));
    }
    return u2Result;
}

U2 PasswordCode(const char* pszPassword, FilePos lFilePosToRemember) {
    return static_cast<U2>(GeneratePassword(pszPassword) + OffsetTerm(lFilePosToRemember));
}

void CheckPassword() {
    int iFoundPassword = 0;
    U2 u2PasswordCode = 0;
    FilePos lBeginning = ReadFileTell();
    for (;;) {
        U2 u2Type = U2IN();
        if (u2Type == kEndRecord) ErrExit("Premature end of file");
        U4 u4RecordLength = U4IN();
        if (u2Type == kFieldNamesRecord) {
            FilePos lFilePosToRemember = lBeginning + 6 + static_cast<FilePos>(u4RecordLength);
            if (iFoundPassword) {
                U2 u2Hash = static_cast<U2>(u2PasswordCode - OffsetTerm(lFilePosToRemember));
                if (u2Hash == GeneratePassword("")) {
                    if (pConsumerF)
                        ModelHeaderRead(u2VersionF, ModelPassword::kEmpty, u2PasswordCode);
                    return;
                }
                RefuseProtectedFile();
            }
            if (u2VersionF < kFirstProtectedVersion) {
                if (pConsumerF) ModelHeaderRead(u2VersionF, ModelPassword::kNone, 0);
                return;
            }
            RefuseProtectedFile();
        }
        if (u2Type == kPasswordRecord) {
            u2PasswordCode = U2IN();
            iFoundPassword = 1;
        } else if (u2Type == kHeaderRecord) {
            RepairRecord("Invalid record type -- ", u2Type, lBeginning, u2Type);
        } else {
            SKIPIN(u4RecordLength);
        }
        CheckRecordLength(lBeginning, u4RecordLength);
    }
}
