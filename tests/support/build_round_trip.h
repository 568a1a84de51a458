// Test support: an application described by zrn json and written back by
// zrn build, in-process.
#pragma once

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
BuiltApplication BuildFrom(const std::string& sDocument, const std::string& sEncoding = "");

// What the analyser's last pass reads of the file at sPath: its bytes, or
// those of its repaired copy; its verdict in *pVerdict when given.
std::string ApplicationAsRead(const std::string& sPath, Verdict* pVerdict = nullptr);

// The round trip of a file the analyser accepts: json, build, and json of
// what was built. Empty when the build gives the file as read back and the
// second document is the first but for the file's name; else what differs.
std::string RoundTripFault(const std::string& sPath);

}  // namespace zrn
