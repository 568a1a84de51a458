// zrn build: an application file written from the document that zrn json
// gives of it. The document is read as a stream, one record at a time, and
// each record is written as it is read: memory holds one record, never the
// document. A value that the application could not hold, or that names
// what is not there, stops the build at its JSON Pointer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TextEncoder;

// Where the bytes of the application go, in order.
class ApplicationSink {
  public:
    virtual ~ApplicationSink() = default;
    // False when the write failed; the build then stops.
    virtual bool bWrite(const char* pBytes, std::size_t uCount) = 0;
    // Writes again uCount bytes written before at ullOffset.
    virtual bool bRewrite(std::uint64_t ullOffset, const char* pBytes, std::size_t uCount) = 0;
};

// How a build ended.
struct BuildOutcome {
    enum class Kind {
        kBuilt,         // every record written
        kRefused,       // the document does not describe a sound application
        kInputFailed,   // the document could not be read (sError has why)
        kOutputFailed,  // the sink refused a write
        kFailed         // zrn's own failure: memory, a check it could not make
    };
    Kind eKind = Kind::kBuilt;
    // kRefused: "POINTER: RULE" (the pointer may be empty for the document
    // as a whole); otherwise the reason.
    std::string sError;
    // Warnings of values shown but not read, "POINTER: WHAT".
    std::vector<std::string> warnings;
    // The records read whole from their lines (the others were read from
    // the stream).
    std::size_t uRecordsReadWhole = 0;
};

// How a document is read. A record that stands on a line of its own, as zrn
// json writes each, is read whole from its text by simdjson, when its line
// is at most uLongestLine bytes long; rapidjson's reader streams everything
// else: the document's own members, longer records, and a record whose
// reading would give a warning or a refusal, which it gives. The outcome is
// the same either way; the tests read documents both ways, with small
// blocks that cut lines anywhere.
struct DocumentReading {
    bool bWholeRecords = true;
    std::size_t uBlock = 65536;              // bytes read at a time
    std::size_t uLongestLine = 256 * 1024;  // of a record read whole
};

// Reads the document from the descriptor fd (a file, a pipe) and writes the
// application's bytes to sink.
BuildOutcome BuildApplication(int fd, TextEncoder& encoder, ApplicationSink& sink,
                              const DocumentReading& reading = {});
// The same from a document in memory, for the tests and the fuzzer.
BuildOutcome BuildApplication(const std::string& sDocument, TextEncoder& encoder,
                              ApplicationSink& sink, const DocumentReading& reading = {});
