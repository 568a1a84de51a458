// Test support: picks the dump of one record out of a report, so that tests
// compare whole lines from a record's title to the end of the run.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/run_harness.h"

namespace zrn {

using LineList = std::vector<std::string>;

namespace report_detail {

// The analyser's progress indicator puts these in front of a title.
inline bool bOnlyProgress(const std::string& prefix) {
    std::string rest = prefix;
    for (const std::string& working : {std::string("Working..."), std::string("Working..")}) {
        if (rest.rfind(working, 0) == 0) {
            rest = rest.substr(working.size());
            break;
        }
    }
    return rest.find_first_not_of("\\/") == std::string::npos;
}

// Whether the line is the title after the progress indicator's characters.
inline bool bIsTitleLine(const std::string& line, const std::string& title) {
    return line.size() >= title.size() &&
           line.compare(line.size() - title.size(), title.size(), title) == 0 &&
           bOnlyProgress(line.substr(0, line.size() - title.size()));
}

}  // namespace report_detail

// The report's lines from the first line that is the given record title
// (after the progress indicator's characters) to the end; the title line
// comes back without them. Empty when the title does not occur.
inline LineList ReportFrom(const std::string& output, const std::string& title) {
    LineList lines = Lines(output);
    auto it = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return report_detail::bIsTitleLine(line, title);
    });
    if (it == lines.end()) return {};
    LineList result(it, lines.end());
    result.front() = title;
    return result;
}

// The last lines of a scan that reached the end record, with no option on
// that prints statistics.
inline LineList Completed(LineList lines) {
    lines.push_back("");
    lines.push_back("VEDAvad complete - No errors found");
    return lines;
}

// The lines, with the fatal message appended to the last one (a partial
// line stands before it) or as a line of its own.
inline LineList FailedWith(LineList lines, const std::string& message, bool bOnLastLine = false) {
    std::string error = "Error in app.zrn:  " + message;
    if (bOnLastLine && !lines.empty()) {
        lines.back() += error;
    } else {
        lines.push_back(error);
    }
    return lines;
}

// The line without the progress indicator's characters in front of it.
inline std::string WithoutProgress(const std::string& line) {
    std::size_t uStart = 0;
    for (const std::string& working : {std::string("Working..."), std::string("Working..")}) {
        if (line.rfind(working, 0) == 0) {
            uStart = working.size();
            break;
        }
    }
    uStart = line.find_first_not_of("\\/", uStart);
    return uStart == std::string::npos ? std::string() : line.substr(uStart);
}

// How many lines equal the given line.
inline int CountLines(const std::string& output, const std::string& line) {
    LineList lines = Lines(output);
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// How many times the record title occurs, progress characters aside.
inline int CountTitles(const std::string& output, const std::string& title) {
    LineList lines = Lines(output);
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return report_detail::bIsTitleLine(line, title);
    }));
}

}  // namespace zrn
