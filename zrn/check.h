// The check of one application file: opened once, without waiting, refused
// at once unless it can hold an application, and analysed from that one
// descriptor, its description (when a consumer is given) in the same scan.
// A check writes nothing; only a repaired copy that the user asks for is
// written, streamed from the same descriptor.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "vedavad/session.h"
#include "vedavad/types.h"

class ModelConsumer;

// The verdict's word in JSON ("sound", "repaired", "protected", "damaged").
const char* szVerdictWord(Verdict eVerdict);

// What a check comes to: the verdict and its facts (see VerdictFacts), or
// zrn's own failure (the file does not open or is not a file, memory, a
// read, the repaired copy asked for): the message for standard error in
// sIoError. There is then no verdict.
struct CheckResult : VerdictFacts {
    std::string sIoError;
};

// An application file, opened for its check: once, without blocking, so
// that a FIFO or a device is refused at once, never waited on; only a
// regular file or a block device (an image) is kept open. "-" is standard
// input, which may be a pipe.
class ApplicationFile {
  public:
    explicit ApplicationFile(std::string sPath);
    ApplicationFile(const ApplicationFile&) = delete;
    ApplicationFile& operator=(const ApplicationFile&) = delete;
    ~ApplicationFile();

    // Why the file is not open ("not a regular file", or the open's error);
    // empty when it is.
    const std::string& sError() const { return sError_; }
    // The open file's status, for the outputs made from it.
    const struct stat& status() const { return status_; }
    // The open file; -1 when it is not open.
    int fd() const { return fd_; }

    // One scan of the open file, telling pConsumer (may be null) of its
    // records. With sRepairedCopy, the repaired copy of a repaired file is
    // written under that name, never over another file.
    CheckResult Check(ModelConsumer* pConsumer = nullptr, const std::string& sRepairedCopy = "");

  private:
    void OpenStandardInput();
    std::string PlaceRepairedCopy(const ReadMap& map, const std::string& sTarget) const;

    std::string sPath_;
    int fd_ = -1;
    struct stat status_ = {};
    std::string sError_;
};

// Opens and checks the file at sPath (see ApplicationFile).
CheckResult CheckFile(const std::string& sPath, ModelConsumer* pConsumer = nullptr,
                      const std::string& sRepairDirectory = "");

// The name of the repaired copy of sPath in sDirectory: NAME.repaired.zrn,
// NAME being the file's name without its directory and its .zrn ending.
std::string RepairedCopyName(const std::string& sPath, const std::string& sDirectory);

// The names of the repaired copies of files in sDirectory, one each: files
// of the same name from different folders get NAME-2.repaired.zrn,
// NAME-3.repaired.zrn, ... in the order given (names that differ only in
// case count as the same, for file systems that ignore it).
std::vector<std::string> RepairedCopyNames(const std::vector<std::string>& files,
                                           const std::string& sDirectory);

// The line of zrn check for the file: "NAME: sound", "NAME: sound, 1
// warning" and so on; bOnTerminal shows the control characters of the name
// and the message in caret form, as the analyser does on a terminal.
std::string VerdictLine(const std::string& sFile, const CheckResult& result,
                        bool bOnTerminal = false);

// sName with its control characters in caret form when bOnTerminal.
std::string ShownName(const std::string& sName, bool bOnTerminal);

// Where a damaged file's scan stopped, as the verdict line gives it: "at
// offset 600 (FORMFIELD record)" or "in the header".
std::string ErrorPlace(const CheckResult& result);

// The exit status of a command that describes one file (json, html, svg):
// its verdict's bit (see zrn/commands.h); the verdict line of a protected or
// damaged file then goes to standard error, since the document alone would
// not say it.
int StatusOfDocument(const std::string& sFile, const CheckResult& result);
