// Test support: the bodies written again.
#include "tests/support/body_round_trip.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "readit/model.h"
#include "readit/record_writer.h"
#include "vedavad/session.h"

namespace zrn {

namespace {

// Runs the analyser over one file with a consumer that writes every record again from its model
// and compares the result with the record's body. The consumer owns none of the findings: it adds
// counts, types and difference lines through a reference to the result that the entry function
// returns. A file that cannot be opened and a run that fails become lines in the same mismatch
// list, so a caller has to look there for them too.
std::string Hex(unsigned uValue) {
    static const char kDigits[] = "0123456789abcdef";
    std::string s;
    // The loop body runs before the test so that 0 still gives a digit. The lowest digit comes
    // first and goes in at the front: 31 gives "f", then "1f".
    do {
        s.insert(s.begin(), kDigits[uValue % 16]);
        uValue /= 16;
    } while (uValue != 0);
    return "0x" + s;
}

class BodyCompare : public ModelConsumer {
  public:
    explicit BodyCompare(BodyRoundTrip& result) : result_(result) {
        bObjectCode = true;
        bRecordBodies = true;
    }
    void Header(const ModelHeader&) override {}
    void Record(const ModelRecord& record) override {
        ++result_.records;
        // Either writing may match the body; the one with bCrLf set is tried only when the plain
        // one differs.
        for (bool bCrLf : {false, true}) {
            written_.clear();
            if (!bWriteRecordBody(record, written_, bCrLf)) {
                if (std::find(result_.unwritten.begin(), result_.unwritten.end(), record.u2Type) ==
                    result_.unwritten.end()) {
                    result_.unwritten.push_back(record.u2Type);
                }
                return;
            }
            if (written_ == record.sBody) return;
            // Carriage returns elsewhere than in front of every line feed
            // are not in the model: the record is kept raw.
            if (bCrLf && record.bStringsLostReturns) {
                ++result_.rawForReturns;
                return;
            }
            if (bCrLf) break;
            // The second pass overwrites written_, so the plain writing is kept here: a mismatch
            // is described by it.
            first_ = written_;
        }
        const std::string& written = first_;
        std::size_t uAt = 0;
        while (uAt < written.size() && uAt < record.sBody.size() &&
               written[uAt] == record.sBody[uAt]) {
            ++uAt;
        }
        std::string sLine = "type " + std::to_string(record.u2Type) + " at " +
                            std::to_string(record.lOffset) + ": " + std::to_string(written.size()) +
                            " bytes written for " + std::to_string(record.sBody.size()) +
                            ", first difference at " + std::to_string(uAt);
        // When one text is the beginning of the other, uAt stops at the shorter length and there
        // is no pair of bytes to show.
        if (uAt < written.size() && uAt < record.sBody.size()) {
            // A plain char may be signed, and 0xff would otherwise widen to 0xffffffff.
            sLine += " (" + Hex(static_cast<unsigned char>(written[uAt])) + " written, " +
                     Hex(static_cast<unsigned char>(record.sBody[uAt])) + " in the file)";
        }
        result_.mismatches.push_back(sLine);
    }
    void End(const std::vector<ModelFunctionUse>&) override {}

  private:
    BodyRoundTrip& result_;
    std::string written_;
    std::string first_;
};

}  // namespace

BodyRoundTrip WriteBodiesAgain(const std::string& sPath) {
    BodyRoundTrip result;
    int fd = ::open(sPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.mismatches.push_back("cannot open " + sPath);
        return result;
    }
    BodyCompare compare(result);
    RunOutcome outcome = AnalyseHeldFile(fd, &compare);
    ::close(fd);
    if (!outcome.sFailure.empty()) result.mismatches.push_back("failure: " + outcome.sFailure);
    return result;
}

}  // namespace zrn
