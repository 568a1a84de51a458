// Test support: picks the dump of one record out of a report, so that tests
// compare whole lines from a record's title to the end of the run.
#pragma once

#include <string>
#include <vector>

namespace zrn {

using LineList = std::vector<std::string>;

// The report's lines from the first line that is the given record title
// (after the progress indicator's characters) to the end; the title line
// comes back without them. Empty when the title does not occur.
LineList ReportFrom(const std::string& output, const std::string& title);

// The last lines of a scan that reached the end record, with no option on
// that prints statistics.
LineList Completed(LineList lines);
// The lines, with the fatal message appended to the last one (a partial
// line stands before it) or as a line of its own.
LineList FailedWith(LineList lines, const std::string& message, bool bOnLastLine = false);

// How many lines equal the given line.
int CountLines(const std::string& output, const std::string& line);

// How many times the record title occurs, progress characters aside.
int CountTitles(const std::string& output, const std::string& title);

}  // namespace zrn
