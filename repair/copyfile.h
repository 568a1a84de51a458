// The file a repaired copy is written to. On Linux it has no name until it
// is whole and on disk, so that no end of the process, not even a kill or a
// power cut, leaves a partial copy; where the file system refuses unnamed
// files it is a named temporary beside the copy's name instead.
#pragma once

#include <sys/types.h>

#include <string>

class NewCopyFile {
  public:
    NewCopyFile() = default;
    NewCopyFile(const NewCopyFile&) = delete;
    NewCopyFile& operator=(const NewCopyFile&) = delete;
    // An uncommitted file is removed.
    ~NewCopyFile() { Discard(); }

    // Creates the file in the directory of sName (the current one) with the
    // permission bits uMode. False, with errno set, when it cannot be created.
    bool Create(const std::string& sName, mode_t uMode);
    int fd() const { return fd_; }
    // Flushes the file to disk, then gives it its name, replacing an older
    // file of that name. False, with errno set, when any step fails.
    bool Commit();
    // Removes the file unless it was committed.
    void Discard();

  private:
    bool CommitUnnamed();
    bool CommitNamed();

    std::string sName_;
    int fd_ = -1;
    bool bUnnamed_ = false;
    bool bNamedTemporary_ = false;
};
