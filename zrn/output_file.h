// A file that zrn writes (a page, a drawing, a repaired copy): made as a new
// file in its name's folder, unnamed where the file system allows (else a
// temporary beside the name, never through a link), never readable by more
// people than the application it comes from, flushed to disk, and only then
// given its name. Until then the name shows the old file, if any; a failure
// or an interruption leaves nothing behind.
#pragma once

#include <sys/stat.h>

#include <string>

class OutputFile {
  public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // An uncommitted temporary is removed.
    ~OutputFile();

    // Makes the temporary for sPath. pInput is the status of the application
    // that the output comes from (null for none, such as standard input):
    // its permission bits, masked by the umask, are the output's, and an
    // output that is that very file is refused. False with sError() set.
    bool Create(const std::string& sPath, const struct stat* pInput);
    int fd() const { return fd_; }

    // How the name is given: over whatever has it (a link at the name is
    // replaced, its target left alone), or only where no file has it, a
    // file with the same bytes counting as done.
    enum class Naming { kReplace, kNeverReplace };
    // Flushes the temporary to disk, closes it and gives it its name. False
    // with sError() set; the temporary is then removed.
    bool Commit(Naming eNaming);
    // Removes the temporary, if it is still there.
    void Discard();

    // What failed, as "what: reason".
    const std::string& sError() const { return sError_; }

  private:
    bool Fail(const std::string& sWhat, int iError);
    bool CommitUnnamed(Naming eNaming);
    bool LinkUnnamed(const std::string& sName);
    bool bSameBytesAsName() const;

    std::string sPath_;
    std::string sTemporary_;
    int fd_ = -1;
    std::string sError_;
};

// Whether the file at sPath is the application file with the status
// pInput: the same device and inode.
bool bIsTheInput(const std::string& sPath, const struct stat* pInput);

// A seam for the tests: a file system that refuses unnamed files.
namespace output_file_seam {
extern bool bRefuseUnnamedF;
}  // namespace output_file_seam
