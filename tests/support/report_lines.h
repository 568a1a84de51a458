// Test support: picks the dump of one record out of a report, so that tests
// compare whole lines from a record's title to the end of the run.
#pragma once

#include <algorithm>
#include <initializer_list>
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

// The line that ends a scan that reached the end record.
inline const std::string kCompletion = "VEDAvad complete - No errors found";

// The report's lines from the first line that is the given record title
// (after the progress indicator's characters) on; the title line comes back
// without them. Without until, the slice runs to the end of the report. With
// it, the slice stops in front of the first line behind the title that is
// the record title until, or in front of the completion's lines (the blank
// line, which may hold the progress characters of records behind, and
// kCompletion), whichever comes first; until = kCompletion stops only there.
// Empty when the title does not occur.
inline LineList ReportFrom(const std::string& output, const std::string& title,
                           const std::string& until = "") {
    LineList lines = Lines(output);
    auto first = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return report_detail::bIsTitleLine(line, title);
    });
    if (first == lines.end()) return {};
    auto last = first + 1;
    if (until.empty()) {
        last = lines.end();
    } else {
        for (; last != lines.end(); ++last) {
            if (report_detail::bIsTitleLine(*last, until)) break;
            if (last + 1 != lines.end() && *(last + 1) == kCompletion &&
                report_detail::bOnlyProgress(*last))
                break;
        }
    }
    LineList result(first, last);
    result.front() = title;
    return result;
}

// The parts one after the other.
inline LineList Join(std::initializer_list<LineList> parts) {
    LineList all;
    for (const LineList& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The last lines of a scan that reached the end record, with no option on
// that prints statistics.
inline LineList Completed(LineList lines) {
    lines.push_back("");
    lines.push_back(kCompletion);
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
