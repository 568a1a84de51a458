// The checks of many files by a pool of long-lived worker processes, each
// checking one file after another: the analyser's state is per process and
// is reset at the start of every run, so that a worker may run it many times,
// while a crash of the analyser (or a signal from outside, as the kernel's
// out-of-memory killer sends) ends only the worker that met it and costs
// only the file it was checking.
//
// The parent hands each worker the indices of its next files over a socket,
// the first to an idle worker and a few small ones ahead to a busy one; the
// worker checks them in turn and writes back each verdict to a pipe as one
// message with its length in front. A message that is cut short is no
// verdict. The files are handed out as workers become free, and the file
// that a worker was checking when it ended is the first of those it held:
// the verdicts never depend on how many workers there are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zrn/check.h"

// The verdict as a worker sends it: counted fields, which DecodeResult reads
// back exactly; anything else, a part of it included, decodes to nothing.
std::string EncodeResult(const CheckResult& result);
std::optional<CheckResult> DecodeResult(std::string_view sEncoded);

// The message of a verdict: its length as 8 bytes, then the encoded result.
std::string FrameResult(const CheckResult& result);
// The result in a message that begins sBuffer, and the message's length in
// *puUsed; nothing while the message is still incomplete (*puUsed is then
// 0), or when it is whole but does not decode (*puUsed is its length).
std::optional<CheckResult> UnframeResult(std::string_view sBuffer, std::size_t* puUsed);

// zrn's own failure in place of a verdict.
CheckResult FailedCheck(std::string sWhy);

struct PoolSettings {
    // At most this many workers, never more than there are files.
    std::size_t uWorkers = 1;
    // Where the repaired copy of each file (by its index in files) goes;
    // empty for none.
    std::vector<std::string> repairedCopies;
    // The size of each file in bytes, as it was when the file was found:
    // only small files are handed to a worker that is still busy. A file
    // without one is taken as large.
    std::vector<std::uint64_t> sizes;
    // Called before each worker is started, to flush what the parent's
    // buffers hold, which the worker would otherwise inherit.
    std::function<void()> beforeStart;
    // Called with each file's result (by its index in files), in the order
    // the results come in, then once after every batch of results.
    std::function<void(std::size_t uIndex, CheckResult result)> onResult;
    std::function<void()> afterBatch;
};

// Checks every one of files in the pool; returns when each has its result
// and every worker has been reaped.
void CheckInPool(const std::vector<std::string>& files, const PoolSettings& settings);
