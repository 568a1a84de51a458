// Test support: slices of a report.
#include "tests/support/report_lines.h"

#include <algorithm>

#include "tests/support/run_harness.h"

namespace zrn {

namespace {

// The analyser's progress indicator puts these in front of a title.
bool bOnlyProgress(const std::string& prefix) {
    // At most one progress word is taken off, and what is left may hold nothing but slashes and
    // backslashes; an empty prefix passes too.
    std::string rest = prefix;
    // The longer word has to come first: "Working..." also begins with "Working..", and taking off
    // the shorter one would leave a "." that fails the final check.
    for (const std::string& working : {std::string("Working..."), std::string("Working..")}) {
        if (rest.rfind(working, 0) == 0) {
            rest = rest.substr(working.size());
            break;
        }
    }
    return rest.find_first_not_of("\\/") == std::string::npos;
}

// Whether the line is the title after the progress indicator's characters.
bool bIsTitleLine(const std::string& line, const std::string& title) {
    // The length test comes first because the sizes are unsigned: for a line shorter than the
    // title the subtractions below would wrap around.
    return line.size() >= title.size() &&
           line.compare(line.size() - title.size(), title.size(), title) == 0 &&
           bOnlyProgress(line.substr(0, line.size() - title.size()));
}

}  // namespace

LineList ReportFrom(const std::string& output, const std::string& title) {
    LineList lines = Lines(output);
    auto it = std::find_if(lines.begin(), lines.end(),
                           [&](const std::string& line) { return bIsTitleLine(line, title); });
    if (it == lines.end()) return {};
    LineList result(it, lines.end());
    // The bare title replaces the matched line, so that a comparison does not depend on how far
    // the indicator had got.
    result.front() = title;
    return result;
}

LineList Completed(LineList lines) {
    lines.push_back("");
    lines.push_back("VEDAvad complete - No errors found");
    return lines;
}

LineList FailedWith(LineList lines, const std::string& message, bool bOnLastLine) {
    std::string error = "Error in app.zrn:  " + message;
    // An empty list has no last line to extend, so the message then becomes a line of its own
    // whatever the flag says.
    if (bOnLastLine && !lines.empty()) {
        lines.back() += error;
    } else {
        lines.push_back(error);
    }
    return lines;
}

int CountLines(const std::string& output, const std::string& line) {
    LineList lines = Lines(output);
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

int CountTitles(const std::string& output, const std::string& title) {
    LineList lines = Lines(output);
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return bIsTitleLine(line, title);
    }));
}

}  // namespace zrn
