// Test support: cuts the lines of one record's dump out of a report, so that
// a test compares whole lines without the progress characters around them.
#pragma once

#include <string>
#include <vector>

namespace zrn {

// The lines from the first one that ends in `title` (anything written in
// front of the title on that line, such as a progress character, is dropped)
// up to the next line that ends in `nextTitle`, or to the line in front of
// the completion line, or to the end of the report. Empty when no line
// ends in the title.
std::vector<std::string> RecordReport(const std::string& output, const std::string& title,
                                      const std::string& nextTitle = "");

}  // namespace zrn
