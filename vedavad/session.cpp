// The companion's run of the analyser: the held file, the map its repairs
// drop records from, the fatal message kept as a value, and a consumer that
// is told each record of the final pass once.
#include "vedavad/session.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <vector>

#include "readit/model.h"
#include "repair/copy.h"
#include "repair/zrnfix.h"
#include "vedavad/elements.h"
#include "vedavad/functions.h"
#include "vedavad/output.h"
#include "vedavad/run.h"
#include "vedavad/scan.h"

namespace {

// Every pass that a repair abandons has read the records in front of the
// dropped one, which the next pass reads again byte for byte at the same
// offsets: the consumer has them already. Each pass tells it only the
// records behind those.
class FinalPassConsumer : public ModelConsumer {
  public:
    explicit FinalPassConsumer(ModelConsumer& target) : target_(target) {
        bObjectCode = target.bObjectCode;
        bTreeNodes = target.bTreeNodes;
        bRecordBodies = target.bRecordBodies;
    }
    void Header(const ModelHeader& header) override {
        uThisPass_ = 0;
        if (bHeaderTold_) return;
        bHeaderTold_ = true;
        target_.Header(header);
    }
    void Record(const ModelRecord& record) override {
        if (uThisPass_++ < uTold_) return;
        ++uTold_;
        target_.Record(record);
    }
    void EndRecord(FilePos lOffset) override { target_.EndRecord(lOffset); }
    void End(const std::vector<ModelFunctionUse>& functions) override { target_.End(functions); }

  private:
    ModelConsumer& target_;
    bool bHeaderTold_ = false;
    std::size_t uTold_ = 0;
    std::size_t uThisPass_ = 0;
};

std::vector<DroppedRecord>* pDroppedF = nullptr;

void NoteDrop(const RepairNote& note) {
    pDroppedF->push_back({note.lOriginalOffset, note.u2Record, note.lSize, note.sMessage});
}

// The settings of a held run, put back however the run ends.
class HeldRun {
  public:
    HeldRun(int fd, RunOutcome& outcome, ModelConsumer* pConsumer, std::string& sMessage) {
        HoldReadFile(fd, &outcome.map);
        pRepairMapF = &outcome.map;
        pDroppedF = &outcome.dropped;
        pRepairObserverF = NoteDrop;
        pFatalMessageF = &sMessage;
        pConsumerF = pConsumer;
    }
    HeldRun(const HeldRun&) = delete;
    HeldRun& operator=(const HeldRun&) = delete;
    ~HeldRun() {
        pConsumerF = nullptr;
        pFatalMessageF = nullptr;
        pRepairObserverF = nullptr;
        pDroppedF = nullptr;
        pRepairMapF = nullptr;
        HoldReadFile(-1, nullptr);
        OutputToDescriptor(1);
    }
};

std::vector<FunctionWarning> ObsoleteFunctionsUsed() {
    std::vector<FunctionWarning> warnings;
    for (U2 u2Id = 1; u2Id < NUMBER_OF_FUNCTIONS; ++u2Id) {
        const long long llCount = iFunctionUsageCount(u2Id);
        if (llCount <= 0 || !pFunctionInfoF[u2Id].iObsoleteFlag) continue;
        std::string sName = pFunctionInfoF[u2Id].szFnName;
        if (sName.ends_with('(')) sName.pop_back();
        warnings.push_back({u2Id, std::move(sName), llCount});
    }
    return warnings;
}

}  // namespace

RunOutcome AnalyseHeldFile(int fd, ModelConsumer* pConsumer) {
    RunOutcome outcome;
    std::string sMessage;
    int iStatus = 1;
    {
        std::optional<FinalPassConsumer> finalPass;
        if (pConsumer != nullptr) finalPass.emplace(*pConsumer);
        HeldRun held(fd, outcome, finalPass ? &*finalPass : nullptr, sMessage);
        // The name stands only in the messages, which are not read.
        const char* argv[] = {"vedavad", "application.zrn", nullptr};
        try {
            iStatus = RunVedavadUnreported(2, argv);
        } catch (const std::bad_alloc&) {
            outcome.sFailure = "out of memory";
        } catch (const std::exception& failure) {
            outcome.sFailure = failure.what();
        }
    }
    if (!outcome.sFailure.empty()) return outcome;
    if (iStatus == 0) {
        outcome.eVerdict = outcome.dropped.empty() ? Verdict::kSound : Verdict::kRepaired;
        outcome.warnings = ObsoleteFunctionsUsed();
        return outcome;
    }
    switch (eFatalKindF) {
        case FatalKind::kProtected:
            outcome.eVerdict = Verdict::kProtected;
            outcome.sMessage = sMessage;
            return outcome;
        case FatalKind::kReadError:
            outcome.sFailure = std::string("cannot read: ") + std::strerror(iFatalErrnoF);
            return outcome;
        case FatalKind::kOutOfMemory:
            outcome.sFailure = "out of memory";
            return outcome;
        case FatalKind::kFile:
            break;
    }
    if (sMessage.empty()) {
        outcome.sFailure = "the analysis ended without a verdict";
        return outcome;
    }
    outcome.eVerdict = Verdict::kDamaged;
    outcome.sMessage = sMessage;
    outcome.u2Type = u2Record;
    // The header is the record at offset 0, whatever type its first bytes
    // give it; every other record comes behind it.
    outcome.bInHeader = lBeginningOfRecord == 0;
    outcome.lOffset = outcome.map.OriginalOffset(lBeginningOfRecord);
    return outcome;
}

int WriteMappedFile(int fd, const ReadMap& map, int fdOut) {
    std::vector<unsigned char> block(copy_seam::uBlockSizeF);
    for (FilePos lOffset = 0;;) {
        const ssize_t iRead = map.Read(fd, block.data(), block.size(), lOffset);
        if (iRead < 0) return errno;
        if (iRead == 0) return 0;
        for (ssize_t iDone = 0; iDone < iRead;) {
            const ssize_t iWritten = copy_seam::pWriteF(fdOut, block.data() + iDone,
                                                        static_cast<std::size_t>(iRead - iDone));
            if (iWritten < 0 && errno == EINTR) continue;
            if (iWritten < 0) return errno;
            if (iWritten == 0) return ENOSPC;
            iDone += iWritten;
        }
        lOffset += iRead;
    }
}
