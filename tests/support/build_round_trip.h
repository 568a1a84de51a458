// Test support: an application described by zrn json and written back by
// zrn build, in-process.
#pragma once

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "vedavad/session.h"
#include "zrn/build.h"

namespace zrn {

// The document zrn json writes for the file at sPath (its verdict's exit
// bits in *pStatus when given).
std::string JsonDocumentOf(const std::string& sPath, const std::string& sEncoding = "");
// The same as JSON Lines (zrn json --lines).
std::string JsonLinesOf(const std::string& sPath);

// The bytes zrn build writes from sDocument, and how it ended.
struct BuiltApplication {
    BuildOutcome outcome;
    std::string bytes;
};
// Read as zrn build reads, the build is also made from the stream alone,
// and where the two differ the handler set with OnReadingDifference is
// told (by default the process stops).
void OnReadingDifference(void (*pHandler)(const std::string&));
BuiltApplication BuildFrom(const std::string& sDocument, const std::string& sEncoding = "",
                           const DocumentReading& reading = {});

// A parsed document written as zrn json lays it out: compact, each record on
// a line of its own.
std::string DocumentText(const rapidjson::Document& document);

// The build of sDocument read each way: its records whole or from the
// stream, in blocks that cut its lines anywhere, with a longest line that
// some records pass; with bOtherLayouts, the same document on one line, and
// with the lines of its records broken, too. Empty when each way ends as the
// stream's reading of the same text does (status, message, warnings,
// bytes); else what differs.
std::string ReadingFault(const std::string& sDocument, const std::string& sEncoding = "",
                         bool bOtherLayouts = true);

// What the analyser's last pass reads of the file at sPath: its bytes, or
// those of its repaired copy; its verdict in *pVerdict when given.
std::string ApplicationAsRead(const std::string& sPath, Verdict* pVerdict = nullptr);

// The round trip of a file the analyser accepts: json, build, and json of
// what was built. Empty when the build gives the file as read back, its
// document and its JSON Lines read the same way each way (every record that
// stands on a line of its own read whole), and the second document is the
// first but for the file's name; else what differs.
std::string RoundTripFault(const std::string& sPath);

}  // namespace zrn
