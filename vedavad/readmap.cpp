// The map of a file without its dropped records: a short list of the kept
// ranges of the file as given, walked for every read (one range per drop).
#include "vedavad/readmap.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

ssize_t ReadMap::Read(int fd, void* pTarget, std::size_t uSize, FilePos lOffset) const {
    auto* pOut = static_cast<unsigned char*>(pTarget);
    std::size_t uDone = 0;
    FilePos lMapped = 0;  // where the current kept range starts in the mapped file
    for (const Span& span : kept_) {
        if (uDone == uSize) break;
        const FilePos lLength = span.lEnd - span.lStart;
        const FilePos lWanted = lOffset + static_cast<FilePos>(uDone);
        if (lWanted >= lMapped + lLength) {
            lMapped += lLength;
            continue;
        }
        const FilePos lFrom = span.lStart + (lWanted - lMapped);
        const std::size_t uTake = static_cast<std::size_t>(
            std::min<FilePos>(static_cast<FilePos>(uSize - uDone), span.lEnd - lFrom));
        ssize_t iRead;
        do {
            iRead = ::pread(fd, pOut + uDone, uTake, static_cast<off_t>(lFrom));
        } while (iRead < 0 && errno == EINTR);
        if (iRead < 0) return uDone > 0 ? static_cast<ssize_t>(uDone) : -1;
        uDone += static_cast<std::size_t>(iRead);
        // The file ends inside this range: nothing behind it.
        if (static_cast<std::size_t>(iRead) < uTake) break;
        lMapped += lLength;
    }
    return static_cast<ssize_t>(uDone);
}

void ReadMap::Drop(FilePos lOffset, FilePos lCount) {
    std::vector<Span> kept;
    kept.reserve(kept_.size() + 1);
    FilePos lMapped = 0;
    const FilePos lDropEnd = lOffset + lCount;
    for (const Span& span : kept_) {
        const FilePos lLength =
            span.lEnd == kOpenEnd ? kOpenEnd - lMapped : span.lEnd - span.lStart;
        const FilePos lMappedEnd = lMapped + lLength;
        // The part of this range in front of the drop and the part behind it.
        if (lOffset > lMapped) {
            kept.push_back({span.lStart, span.lStart + (std::min(lOffset, lMappedEnd) - lMapped)});
        }
        if (lDropEnd < lMappedEnd) {
            const FilePos lFrom = span.lStart + (std::max(lDropEnd, lMapped) - lMapped);
            kept.push_back({lFrom, span.lEnd});
        }
        lMapped = lMappedEnd;
    }
    // A drop has an end: the last range still runs to the file's end.
    kept_ = std::move(kept);
}

FilePos ReadMap::OriginalOffset(FilePos lOffset) const {
    FilePos lMapped = 0;
    for (const Span& span : kept_) {
        const FilePos lLength = span.lEnd - span.lStart;
        if (span.lEnd == kOpenEnd || lOffset < lMapped + lLength) {
            return span.lStart + (lOffset - lMapped);
        }
        lMapped += lLength;
    }
    return lOffset;
}
