// One run of the analyser on a file that its caller holds open, for a
// companion program: the report goes nowhere and no copy is written; a
// repair leaves its record out of a map of the file, which the next pass
// reads through. The run's outcome comes back as a value: the verdict, the
// records dropped and where, the fatal error and where, the warnings.
#pragma once

#include <string>
#include <vector>

#include "vedavad/readmap.h"
#include "vedavad/types.h"

class ModelConsumer;

enum class Verdict { kSound, kRepaired, kProtected, kDamaged };

// A record that a repair dropped: where it starts in the file as given, its
// type, the bytes left out (type, length and body, as far as the file holds
// them) and the message of the check that failed.
struct DroppedRecord {
    FilePos lOffset = 0;
    U2 u2Type = 0;
    FilePos lSize = 0;
    std::string sMessage;
};

// An obsolete function that the last pass met, with its count: the warning
// the analyser writes after a complete scan.
struct FunctionWarning {
    U2 u2Id = 0;
    std::string sName;  // its keyword alone: "@FUNCTION20"
    long long llCount = 0;
};

// What a run that reached a verdict tells of the file.
struct VerdictFacts {
    Verdict eVerdict = Verdict::kSound;
    std::vector<DroppedRecord> dropped;
    // Protected or damaged: the fatal error's message, and (damaged) the
    // record where the scan stopped, by its start in the file as given and
    // its type; bInHeader when it stopped in the file's header.
    std::string sMessage;
    FilePos lOffset = 0;
    U2 u2Type = 0;
    bool bInHeader = false;
    std::vector<FunctionWarning> warnings;
};

struct RunOutcome : VerdictFacts {
    // Set when the run failed for a reason of the machine's (memory, a read
    // that failed, the consumer's own failure): there is then no verdict.
    std::string sFailure;
    // The file as the last pass read it.
    ReadMap map;
};

// Runs the analyser once, repairs and restarts included, on the open file
// fd (a regular file or a block device; its position is not used), with
// pConsumer (may be null) told of the records of the pass that reached the
// end, each once and in file order: a pass abandoned for a repair reads the
// same records again in front of the dropped one, and those are not told
// twice. Offsets given to the consumer are in the file as given.
RunOutcome AnalyseHeldFile(int fd, ModelConsumer* pConsumer);

// Writes the file fd as the last pass of outcome read it to fdOut, which is
// exactly the last copy the analyser's repairs would have written. Returns 0
// or the error number of the read or write that failed.
int WriteMappedFile(int fd, const ReadMap& map, int fdOut);
