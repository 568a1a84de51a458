// Test support: one record's lines of a report.
#include "tests/support/record_report.h"

#include "tests/support/run_harness.h"

namespace zrn {

namespace {

bool EndsWith(const std::string& line, const std::string& tail) {
    return line.size() >= tail.size() &&
           line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::vector<std::string> RecordReport(const std::string& output, const std::string& title,
                                      const std::string& nextTitle) {
    std::vector<std::string> lines = Lines(output);
    std::vector<std::string> report;
    std::size_t i = 0;
    while (i < lines.size() && !EndsWith(lines[i], title)) ++i;
    if (i == lines.size()) return report;
    report.push_back(title);
    for (++i; i < lines.size(); ++i) {
        if (!nextTitle.empty() && EndsWith(lines[i], nextTitle)) break;
        // The completion line's blank line in front, which may hold the
        // progress characters of records skipped behind this one.
        if (i + 1 < lines.size() && lines[i + 1] == "VEDAvad complete - No errors found") break;
        report.push_back(lines[i]);
    }
    return report;
}

}  // namespace zrn
