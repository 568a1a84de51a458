// The check of one application file as the analyser makes it, repairs and
// restarts included, run inside a private directory so that the copies land
// only there; and the verdict it comes to.
#pragma once

#include <string>
#include <vector>

#include "vedavad/types.h"

class ModelConsumer;

enum class Verdict { kSound, kRepaired, kProtected, kDamaged };

// The verdict's word in JSON ("sound", "repaired", "protected", "damaged").
const char* szVerdictWord(Verdict eVerdict);

// A record that a repair dropped: its start in the file as given (not in
// the copy the pass read), its type and the analyser's message.
struct DroppedRecord {
    FilePos lOffset = 0;
    U2 u2Type = 0;
    U4 u4Size = 0;  // type, length and body
    std::string sMessage;
};

struct CheckResult {
    Verdict eVerdict = Verdict::kSound;
    std::vector<DroppedRecord> dropped;
    std::string sError;  // the fatal error of a protected or damaged file
    // The last repaired copy inside the private directory; empty when none.
    std::string sFinalCopy;
    // Set when the file could not be checked at all (it does not open), or
    // its repaired copy could not be placed: the message for standard error.
    std::string sIoError;
};

// Checks the file at sPath, with sPrivateDirectory (which must exist and be
// empty) as the working directory of the analyser. The process's working
// directory is the same afterwards. Only the last copy is left there.
CheckResult CheckFile(const std::string& sPath, const std::string& sPrivateDirectory);

// The offset in the file as given of an offset in the copy that the
// repairs in dropped (in the order they were made) left.
FilePos OriginalOffset(const std::vector<DroppedRecord>& dropped, FilePos lCopyOffset);

// Copies the final repaired copy into sDirectory as NAME.repaired.zrn, NAME
// being the file's name without its directory and its .zrn ending; never
// over an existing file. Returns an empty string or the error.
std::string PlaceRepairedCopy(const CheckResult& result, const std::string& sPath,
                              const std::string& sDirectory);

// The line of zrn check for the file: "NAME: sound" and so on.
std::string VerdictLine(const std::string& sFile, const CheckResult& result);

// A private directory below $TMPDIR (or /tmp), and its removal with all it holds.
std::string MakePrivateDirectory();
void RemovePrivateDirectory(const std::string& sDirectory);

// Reads sPath (the file or its last copy) in sDirectory with consumer as the
// model's consumer; the analyser's report itself goes nowhere.
void DescribeApplication(const std::string& sPath, const std::string& sDirectory,
                         ModelConsumer& consumer);
