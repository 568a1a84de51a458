// Test support: cuts the lines of one record's dump out of a report, so that
// a test compares whole lines without the progress characters around them.
#pragma once

#include <string>
#include <vector>

#include "tests/support/run_harness.h"

namespace zrn {

inline bool EndsWithText(const std::string& line, const std::string& tail) {
    return line.size() >= tail.size() &&
           line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
}

// The lines from the first one that ends in `title` (anything written in
// front of the title on that line, such as a progress character, is dropped)
// up to the next line that ends in `nextTitle`, or to the line in front of
// the completion line, or to the end of the report. Empty when no line
// ends in the title.
inline std::vector<std::string> RecordReport(const std::string& output, const std::string& title,
                                             const std::string& nextTitle = "") {
    std::vector<std::string> lines = Lines(output);
    std::vector<std::string> report;
    std::size_t i = 0;
    while (i < lines.size() && !EndsWithText(lines[i], title)) ++i;
    if (i == lines.size()) return report;
    report.push_back(title);
    for (++i; i < lines.size(); ++i) {
        if (!nextTitle.empty() && EndsWithText(lines[i], nextTitle)) break;
        // The completion line's blank line in front, which may hold the
        // progress characters of records skipped behind this one.
        if (i + 1 < lines.size() && lines[i + 1] == "VEDAvad complete - No errors found") break;
        report.push_back(lines[i]);
    }
    return report;
}

}  // namespace zrn
