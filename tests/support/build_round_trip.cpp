// Test support: the round trip, in-process.
#include "tests/support/build_round_trip.h"

#include <fcntl.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "vedavad/session.h"
#include "zrn/encoding.h"
#include "zrn/json_writer.h"

namespace zrn {

namespace {

// Turns files into documents, builds documents back into bytes in memory, and compares the
// results. Each comparison rests on one helper that runs a single build into a string, and on one
// that compares two such builds. The functions that look for faults return an empty string when
// they find none and otherwise a description, which their callers hand on at once. BuildFrom
// reports through a handler shared by the whole process instead. Temporary files are used where a
// repaired copy or built bytes have to stand in a real file.
class StringSink : public ApplicationSink {
  public:
    explicit StringSink(std::string& bytes) : bytes_(bytes) {}
    bool bWrite(const char* pBytes, std::size_t uCount) override {
        bytes_.append(pBytes, uCount);
        return true;
    }
    bool bRewrite(std::uint64_t ullOffset, const char* pBytes, std::size_t uCount) override {
        // The range has to lie within the bytes already appended: then as many bytes go in as come
        // out and the length stays the same. An offset beyond the end throws std::out_of_range.
        bytes_.replace(ullOffset, uCount, pBytes, uCount);
        return true;
    }

  private:
    std::string& bytes_;
};

std::string FileBytes(const std::string& sPath) {
    std::ifstream in(sPath, std::ios::binary);
    // A file that cannot be opened gives an empty string, the same as an empty file.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The document with its file name left out, for comparing two of them.
std::string WithoutFileName(const std::string& sDocument) {
    std::string sOut = sDocument;
    for (const char* szKey : {"\"file\":\""}) {
        std::size_t uFrom = 0;
        while ((uFrom = sOut.find(szKey, uFrom)) != std::string::npos) {
            std::size_t uStart = uFrom + std::string(szKey).size();
            // The value ends at the first quote that is not escaped, as a backslash steps over two
            // characters: a\"b is removed as one value, leaving "file":"". In a text that ends in
            // a backslash uEnd may pass the end by one, which erase limits to what is there.
            std::size_t uEnd = uStart;
            while (uEnd < sOut.size() && sOut[uEnd] != '"') uEnd += sOut[uEnd] == '\\' ? 2 : 1;
            sOut.erase(uStart, uEnd - uStart);
            uFrom = uStart;
        }
    }
    return sOut;
}

}  // namespace

std::string JsonDocumentOf(const std::string& sPath, const std::string& sEncoding) {
    std::string sDocument;
    TextDecoder decoder;
    if (!sEncoding.empty()) decoder.Select(sEncoding);
    {
        // The block destroys output before sDocument is returned, so the string is handed over
        // only when its writer is gone.
        JsonOutput output(&sDocument);
        WriteJsonDocument(sPath, output, decoder, false);
    }
    return sDocument;
}

std::string JsonLinesOf(const std::string& sPath) {
    std::string sLines;
    TextDecoder decoder;
    {
        JsonOutput output(&sLines);
        WriteJsonDocument(sPath, output, decoder, false, JsonLayout::kLines);
    }
    return sLines;
}

namespace {

BuiltApplication BuildOnce(const std::string& sDocument, const std::string& sEncoding,
                           const DocumentReading& reading = {}) {
    BuiltApplication built;
    TextEncoder encoder;
    if (!sEncoding.empty()) encoder.Select(sEncoding);
    // The sink refers to built.bytes, so the build writes straight into the result, and built has
    // to outlive the sink.
    StringSink sink(built.bytes);
    built.outcome = BuildApplication(sDocument, encoder, sink, reading);
    return built;
}

// Declared ahead because BuildFrom calls it before its definition. The reopened unnamed namespaces
// of one source file are the same namespace, so both name one function.
std::string OutcomeDifference(const BuiltApplication& streamed, const BuiltApplication& built);

}  // namespace

namespace {

// A difference is a fault of the build's: by default the process stops,
// which a fuzzer reports; the tests fail the test instead.
void (*pOnReadingDifference)(const std::string&) = [](const std::string& sWhat) {
    std::fprintf(stderr, "%s\n", sWhat.c_str());
    std::abort();
};

}  // namespace

void OnReadingDifference(void (*pHandler)(const std::string&)) {
    // The handler stays in place until another is set. It is called without a test for null, so
    // pHandler has to point to a function.
    pOnReadingDifference = pHandler;
}

BuiltApplication BuildFrom(const std::string& sDocument, const std::string& sEncoding,
                           const DocumentReading& reading) {
    BuiltApplication built = BuildOnce(sDocument, sEncoding, reading);
    // A caller that turns bWholeRecords off gets a single build, with nothing to compare it to.
    // Otherwise a second build differs in that option alone, and the first one is returned even
    // when the handler comes back after a difference.
    if (reading.bWholeRecords) {
        DocumentReading streamOnly = reading;
        streamOnly.bWholeRecords = false;
        const std::string sDifference =
            OutcomeDifference(BuildOnce(sDocument, sEncoding, streamOnly), built);
        if (!sDifference.empty()) {
            pOnReadingDifference("records read whole gave " + sDifference +
                                 " of reading the stream alone");
        }
    }
    return built;
}

std::string DocumentText(const rapidjson::Document& document) {
    auto compact = [](const rapidjson::Value& value) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        value.Accept(writer);
        return std::string(buffer.GetString(), buffer.GetSize());
    };
    // A document that is not an object has no members to lay out and is returned compact, without
    // the line feed that ends an object.
    if (!document.IsObject()) return compact(document);
    std::string sText = "{";
    for (auto it = document.MemberBegin(); it != document.MemberEnd(); ++it) {
        if (it != document.MemberBegin()) sText += ",";
        sText += compact(it->name) + ":";
        // Only a member of the top level named "records" that holds an array is split into lines;
        // a value of another type under that name stays compact.
        if (std::string_view(it->name.GetString()) != "records" || !it->value.IsArray()) {
            sText += compact(it->value);
            continue;
        }
        sText += "[";
        for (rapidjson::SizeType i = 0; i < it->value.Size(); ++i) {
            // The separator goes in front of each element: two records give "[\n{..},\n{..}\n]",
            // and an empty array gives "[\n]".
            sText += (i > 0 ? ",\n" : "\n") + compact(it->value[i]);
        }
        sText += "\n]";
    }
    return sText + "}\n";
}

namespace {

std::string ReplaceAll(std::string sText, const std::string& sFrom, const std::string& sTo) {
    // The search goes on behind the inserted text, so a replacement that contains sFrom is not
    // replaced again. sFrom must not be empty: it would be found at every position and the loop
    // would not end.
    for (std::size_t uAt = 0; (uAt = sText.find(sFrom, uAt)) != std::string::npos;
         uAt += sTo.size()) {
        sText.replace(uAt, sFrom.size(), sTo);
    }
    return sText;
}

std::string OutcomeDifference(const BuiltApplication& streamed, const BuiltApplication& built) {
    if (built.outcome.eKind != streamed.outcome.eKind) return "another status";
    if (built.outcome.sError != streamed.outcome.sError) {
        return "\"" + built.outcome.sError + "\" for \"" + streamed.outcome.sError + "\"";
    }
    // The texts are compared, not just their number, so the message can read "2 warnings for 2";
    // the first warning of the stream's reading is added as a lead.
    if (built.outcome.warnings != streamed.outcome.warnings) {
        return std::to_string(built.outcome.warnings.size()) + " warnings for " +
               std::to_string(streamed.outcome.warnings.size()) +
               (streamed.outcome.warnings.empty() ? "" : ", " + streamed.outcome.warnings[0]);
    }
    if (built.bytes != streamed.bytes) return "other bytes";
    return "";
}

}  // namespace

std::string ReadingFault(const std::string& sDocument, const std::string& sEncoding,
                         bool bOtherLayouts) {
    DocumentReading streamOnly;
    streamOnly.bWholeRecords = false;
    DocumentReading smallBlocks;
    smallBlocks.uBlock = 7;
    smallBlocks.uLongestLine = 200;
    const struct {
        const char* szWhat;
        std::string sText;
    } texts[] = {
        {"as written", sDocument},
        {"on one line", ReplaceAll(ReplaceAll(sDocument, "\n{", "{"), "\n]", "]")},
        {"with broken lines", ReplaceAll(sDocument, ",\"type\":", ",\n  \"type\":")},
    };
    for (const auto& text : texts) {
        // The first text is the document itself and always runs. A replacement that found nothing
        // leaves an equal text, which is run again under the same checks as the first.
        if (text.sText != sDocument && !bOtherLayouts) break;
        const BuiltApplication streamed = BuildOnce(text.sText, sEncoding, streamOnly);
        // The stream's reading is the measure for the others, so it must not have taken the path
        // it is compared with.
        if (streamed.outcome.uRecordsReadWhole != 0) return "a record read whole from the stream";
        const BuiltApplication built = BuildOnce(text.sText, sEncoding);
        std::string sDifference = OutcomeDifference(streamed, built);
        // The small blocks are tried only on the unchanged document, and only when the default
        // reading already agreed, so that an earlier difference is not overwritten.
        if (sDifference.empty() && text.sText == sDocument) {
            sDifference = OutcomeDifference(streamed, BuildOnce(text.sText, sEncoding, smallBlocks));
        }
        if (!sDifference.empty()) {
            return std::string("the document ") + text.szWhat + " read whole gave " + sDifference;
        }
        // Equal results are not enough here: in a changed layout no record may be taken as
        // standing on a line of its own, so each has to come from the stream.
        if (text.sText != sDocument && built.outcome.uRecordsReadWhole != 0) {
            return std::string("the document ") + text.szWhat + " had a record read whole";
        }
    }
    return "";
}

std::string ApplicationAsRead(const std::string& sPath, Verdict* pVerdict) {
    int fd = ::open(sPath.c_str(), O_RDONLY | O_CLOEXEC);
    // *pVerdict is left untouched here, so a caller that reads it afterwards has to give it a
    // value first.
    if (fd < 0) return "";
    RunOutcome outcome = AnalyseHeldFile(fd, nullptr);
    if (pVerdict != nullptr) *pVerdict = outcome.eVerdict;
    std::string sBytes;
    // With an identity map the file's own bytes are the answer; otherwise the map is applied to a
    // temporary copy, which is read back before it is unlinked. If the copy cannot be made or
    // written, the result is empty.
    if (outcome.map.bIdentity()) {
        sBytes = FileBytes(sPath);
    } else {
        // mkstemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char sName[] = "/tmp/vedavad-copy-XXXXXX";
        int fdCopy = ::mkstemp(sName);
        if (fdCopy >= 0) {
            if (WriteMappedFile(fd, outcome.map, fdCopy) == 0) sBytes = FileBytes(sName);
            ::close(fdCopy);
            ::unlink(sName);
        }
    }
    ::close(fd);
    return sBytes;
}

namespace {

// Whether every record of a document zrn json wrote, on a line of its own
// no longer than the longest line read whole, was read whole.
std::string WholeReadingFault(const std::string& sDocument) {
    const BuiltApplication built = BuildOnce(sDocument, "");
    // Counting means something only for a build that went through without warnings. RoundTripFault
    // reports a refusal or a warning of its document itself, later on.
    if (built.outcome.eKind != BuildOutcome::Kind::kBuilt || !built.outcome.warnings.empty()) {
        return "";
    }
    // In JSON Lines other objects stand on lines of their own as well, so only lines that begin
    // with kRecordLine count as records there; in the other layout each line that begins with a
    // brace counts.
    const bool bLines = sDocument.starts_with("{\"line\":");
    std::size_t uRecords = 0;
    for (std::size_t uAt = 0; (uAt = sDocument.find("\n{", uAt)) != std::string::npos; ++uAt) {
        const std::size_t uEnd = sDocument.find('\n', uAt + 1);
        constexpr std::string_view kRecordLine = "{\"line\":\"record\"";
        const bool bRecord =
            !bLines || sDocument.compare(uAt + 1, kRecordLine.size(), kRecordLine) == 0;
        // The distance runs from one line feed to the next, so it is the line's length plus one:
        // "\n{}\n" gives 3. Without a closing line feed uEnd is npos and the line is not counted.
        if (bRecord && uEnd - uAt <= DocumentReading().uLongestLine) ++uRecords;
    }
    if (built.outcome.uRecordsReadWhole == uRecords) return "";
    return std::to_string(built.outcome.uRecordsReadWhole) + " of " + std::to_string(uRecords) +
           " records read whole";
}

}  // namespace

std::string RoundTripFault(const std::string& sPath) {
    // Only an application that the analyser reads to its end is described
    // whole; options such as -k accept files that the whole scan does not.
    Verdict eVerdict = Verdict::kDamaged;
    // If the file cannot be opened, eVerdict keeps kDamaged and the function returns below without
    // a fault.
    const std::string sExpected = ApplicationAsRead(sPath, &eVerdict);
    if (eVerdict != Verdict::kSound && eVerdict != Verdict::kRepaired) return "";
    const std::string sDocument = JsonDocumentOf(sPath);
    // Both layouts are checked for how they are read before the bytes are compared, so a fault in
    // the reading is named as such and not as differing bytes.
    for (const std::string& sText : {sDocument, JsonLinesOf(sPath)}) {
        std::string sFault = ReadingFault(sText, "", false);
        if (sFault.empty()) sFault = WholeReadingFault(sText);
        if (!sFault.empty()) return sFault;
    }
    BuiltApplication built = BuildOnce(sDocument, "");
    if (built.outcome.eKind != BuildOutcome::Kind::kBuilt) {
        return "the build refused the document: " + built.outcome.sError;
    }
    if (!built.outcome.warnings.empty()) {
        return "the build warned of its own document: " + built.outcome.warnings.front();
    }
    if (built.bytes != sExpected) {
        std::size_t uAt = 0;
        while (uAt < built.bytes.size() && uAt < sExpected.size() &&
               built.bytes[uAt] == sExpected[uAt]) {
            ++uAt;
        }
        return "the build gave " + std::to_string(built.bytes.size()) + " bytes for " +
               std::to_string(sExpected.size()) + ", the first difference at " +
               std::to_string(uAt);
    }
    // A repaired file's document describes its repaired copy, which the
    // bytes are: its second document is the copy's.
    if (eVerdict == Verdict::kRepaired) return "";
    // JsonDocumentOf takes a path, so the built bytes have to go into a file before they can be
    // described again.
    char sName[] = "/tmp/vedavad-built-XXXXXX";
    int fdBuilt = ::mkstemp(sName);
    if (fdBuilt < 0) return "cannot write the built file";
    // write may store fewer bytes than it was given; only the full count is accepted, and
    // otherwise sAgain stays empty.
    bool bWritten = ::write(fdBuilt, built.bytes.data(), built.bytes.size()) ==
                    static_cast<ssize_t>(built.bytes.size());
    ::close(fdBuilt);
    std::string sAgain = bWritten ? JsonDocumentOf(sName) : "";
    ::unlink(sName);
    // The two documents were made from different paths, so the file names are emptied in both
    // before they are compared.
    if (WithoutFileName(sAgain) != WithoutFileName(sDocument)) {
        return "the document of the built file is not the first one";
    }
    return "";
}

}  // namespace zrn
