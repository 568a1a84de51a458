// The application file as a repair leaves it, without writing it: the file
// as given with the byte ranges of dropped records left out. Reading through
// the map gives exactly the bytes of the copy the repair would have made, at
// the offsets the copy would have them.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <limits>
#include <vector>

#include "vedavad/types.h"

class ReadMap {
  public:
    // Up to uSize bytes of the mapped file at lOffset into pTarget, read with
    // pread from fd (whose own position does not move); the count read, 0 at
    // the end, -1 with errno set on a read error.
    ssize_t Read(int fd, void* pTarget, std::size_t uSize, FilePos lOffset) const;

    // Leaves out the uCount bytes at lOffset of the mapped file.
    void Drop(FilePos lOffset, FilePos lCount);

    // The offset in the file as given of an offset in the mapped file.
    FilePos OriginalOffset(FilePos lOffset) const;

    // True when nothing is left out.
    bool bIdentity() const { return kept_.size() == 1 && kept_[0].lStart == 0; }

    void Clear() { kept_ = {{0, kOpenEnd}}; }

  private:
    static constexpr FilePos kOpenEnd = std::numeric_limits<FilePos>::max();
    // The kept ranges of the file as given, in order; the last one runs to
    // the file's end, whatever it is when read.
    struct Span {
        FilePos lStart;
        FilePos lEnd;
    };
    std::vector<Span> kept_ = {{0, kOpenEnd}};
};
