// Test support: every record of a file, as the analyser's last pass reads
// it, written again from its model and compared with its body in the file.
#pragma once

#include <string>
#include <vector>

namespace zrn {

struct BodyRoundTrip {
    // One line for each record whose writer gave other bytes than the file
    // holds: its type, offset and the first byte that differs.
    std::vector<std::string> mismatches;
    // The types of the records that had no writer or that their writer
    // refused, each once, in order of first appearance.
    std::vector<unsigned> unwritten;
    int records = 0;
    // Records whose strings held carriage returns that the model cannot give
    // back where they stood.
    int rawForReturns = 0;
};

// Reads the file at sPath with the analyser and writes each record again.
BodyRoundTrip WriteBodiesAgain(const std::string& sPath);

}  // namespace zrn
