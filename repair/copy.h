// The repair's copy: the records of one open file streamed to another file
// in large blocks, leaving out the record that starts at a given offset.
// The first write that fails stops the copy and names the element it was
// writing.
#pragma once

#include <sys/types.h>

#include <cstddef>

#include "vedavad/types.h"

// The element of a record that a byte of the copy belongs to.
enum class CopyElement { kType, kLength, kBody };

struct CopyOutcome {
    bool bWritten = true;                            // every byte of the copy was written
    int iError = 0;                                  // the failed write's error number
    CopyElement failedElement = CopyElement::kBody;  // what that write was writing
};

// Copies hInput from offset 0 to its end into hOutput, without the record
// whose type word lies at RecordPos. Records the end of the input cuts short
// are copied as far as they go, with "\nerror1".."\nerror3". hInput's own
// file position is not used or moved.
CopyOutcome CopyWithoutRecord(int hInput, int hOutput, FilePos RecordPos);

// The message of a failed write of the element: "\nerror4" for a type,
// "\nerror5" for a length, "\nerror6" for a body.
const char* WriteErrorMessage(CopyElement element);

// Seams for the tests of faults: the copy's write, the size of its blocks,
// and a file system that refuses unnamed files. The run leaves them alone.
namespace copy_seam {
using WriteFunction = ssize_t (*)(int, const void*, std::size_t);
constexpr std::size_t kDefaultBlockSize = 64 * 1024;
extern WriteFunction pWriteF;
extern std::size_t uBlockSizeF;
extern bool bRefuseUnnamedF;
}  // namespace copy_seam
