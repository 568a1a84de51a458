// Test support: the round trip, in-process.
#include "tests/support/build_round_trip.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "vedavad/session.h"
#include "zrn/encoding.h"
#include "zrn/json_writer.h"

namespace zrn {

namespace {

class StringSink : public ApplicationSink {
  public:
    explicit StringSink(std::string& bytes) : bytes_(bytes) {}
    bool bWrite(const char* pBytes, std::size_t uCount) override {
        bytes_.append(pBytes, uCount);
        return true;
    }
    bool bRewrite(std::uint64_t ullOffset, const char* pBytes, std::size_t uCount) override {
        bytes_.replace(ullOffset, uCount, pBytes, uCount);
        return true;
    }

  private:
    std::string& bytes_;
};

std::string FileBytes(const std::string& sPath) {
    std::ifstream in(sPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The document with its file name left out, for comparing two of them.
std::string WithoutFileName(const std::string& sDocument) {
    std::string sOut = sDocument;
    for (const char* szKey : {"\"file\":\""}) {
        std::size_t uFrom = 0;
        while ((uFrom = sOut.find(szKey, uFrom)) != std::string::npos) {
            std::size_t uStart = uFrom + std::string(szKey).size();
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

BuiltApplication BuildFrom(const std::string& sDocument, const std::string& sEncoding) {
    BuiltApplication built;
    TextEncoder encoder;
    if (!sEncoding.empty()) encoder.Select(sEncoding);
    StringSink sink(built.bytes);
    built.outcome = BuildApplication(sDocument, encoder, sink);
    return built;
}

std::string ApplicationAsRead(const std::string& sPath, Verdict* pVerdict) {
    int fd = ::open(sPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "";
    RunOutcome outcome = AnalyseHeldFile(fd, nullptr);
    if (pVerdict != nullptr) *pVerdict = outcome.eVerdict;
    std::string sBytes;
    if (outcome.map.bIdentity()) {
        sBytes = FileBytes(sPath);
    } else {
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

std::string RoundTripFault(const std::string& sPath) {
    // Only an application that the analyser reads to its end is described
    // whole; options such as -k accept files that the whole scan does not.
    Verdict eVerdict = Verdict::kDamaged;
    const std::string sExpected = ApplicationAsRead(sPath, &eVerdict);
    if (eVerdict != Verdict::kSound && eVerdict != Verdict::kRepaired) return "";
    const std::string sDocument = JsonDocumentOf(sPath);
    BuiltApplication built = BuildFrom(sDocument);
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
    char sName[] = "/tmp/vedavad-built-XXXXXX";
    int fdBuilt = ::mkstemp(sName);
    if (fdBuilt < 0) return "cannot write the built file";
    bool bWritten = ::write(fdBuilt, built.bytes.data(), built.bytes.size()) ==
                    static_cast<ssize_t>(built.bytes.size());
    ::close(fdBuilt);
    std::string sAgain = bWritten ? JsonDocumentOf(sName) : "";
    ::unlink(sName);
    if (WithoutFileName(sAgain) != WithoutFileName(sDocument)) {
        return "the document of the built file is not the first one";
    }
    return "";
}

}  // namespace zrn
