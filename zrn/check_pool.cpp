// The pool of checking processes: the parent's hand-out of files and its
// reading of verdicts, the worker's loop, and the messages between them.
#include "zrn/check_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "zrn/interruptions.h"

namespace {

// No field of a verdict is longer than this.
constexpr std::size_t kEncodedLimit = std::size_t{1} << 30;
// The bytes of a message's length and of a file's index.
constexpr std::size_t kLengthBytes = sizeof(std::uint64_t);
// A worker is handed the next files before it has finished the one it
// checks, so that it goes on without waiting for the parent: at most
// kMostAhead of them, of at most kAheadBytes together, so that the files
// that wait behind a check are never more than a few milliseconds' work. A
// larger file is handed only to a worker that has nothing else.
constexpr std::size_t kMostAhead = 64;
constexpr std::uint64_t kAheadBytes = std::uint64_t{1} << 20;

std::uint64_t uReadLength(const char* p) {
    std::uint64_t uLength;
    std::memcpy(&uLength, p, sizeof uLength);
    return uLength;
}

bool bWriteWhole(int fd, const char* p, std::size_t uCount) {
    while (uCount > 0) {
        const ssize_t iWritten = ::write(fd, p, uCount);
        if (iWritten < 0 && errno == EINTR) continue;
        if (iWritten <= 0) return false;
        p += iWritten;
        uCount -= static_cast<std::size_t>(iWritten);
    }
    return true;
}

// The same on a socket, without the SIGPIPE of an end closed.
bool bSendWhole(int fd, const char* p, std::size_t uCount) {
    while (uCount > 0) {
        const ssize_t iSent = ::send(fd, p, uCount, MSG_NOSIGNAL);
        if (iSent < 0 && errno == EINTR) continue;
        if (iSent <= 0) return false;
        p += iSent;
        uCount -= static_cast<std::size_t>(iSent);
    }
    return true;
}

// Test seams, read only by the tests of the pool: when a worker is handed
// the file named (as it was given) by
//   ZRN_TEST_KILL_ON   it raises SIGKILL on itself, as the out-of-memory
//                      killer would end it;
//   ZRN_TEST_EXIT_ON   it sends the first half of that file's message and
//                      exits with status 0;
//   ZRN_TEST_STALL_ON  it stops itself (SIGSTOP), to be seen stopped and
//                      ended from outside, and waits for ever if continued.
struct WorkerSeams {
    const char* szKillOn = std::getenv("ZRN_TEST_KILL_ON");
    const char* szExitOn = std::getenv("ZRN_TEST_EXIT_ON");
    const char* szStallOn = std::getenv("ZRN_TEST_STALL_ON");
};

bool bSeamNames(const char* szSeam, const std::string& sFile) {
    return szSeam != nullptr && sFile == szSeam;
}

// A worker: checks each file whose index comes in on fdFiles, in turn, and
// writes its verdict to fdResults, until the parent closes its end of
// fdFiles. It ends with its parent.
[[noreturn]] void RunWorker(int fdFiles, int fdResults, pid_t parent,
                            const std::vector<std::string>& files,
                            const std::vector<std::string>& repairedCopies) {
    // SIGKILL, which even a stopped worker cannot outlive; its unfinished
    // outputs have no name (see OutputFile), so nothing of them is left.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ForgetAllChildProcesses();
    if (::getppid() != parent) ::_exit(1);
    ::signal(SIGPIPE, SIG_IGN);
    const WorkerSeams seams;
    char indices[kMostAhead * kLengthBytes];
    std::size_t uHeld = 0;
    for (;;) {
        const ssize_t iRead = ::read(fdFiles, indices + uHeld, sizeof indices - uHeld);
        if (iRead < 0 && errno == EINTR) continue;
        if (iRead == 0 && uHeld == 0) ::_exit(0);
        if (iRead <= 0) ::_exit(1);
        uHeld += static_cast<std::size_t>(iRead);
        std::size_t uAt = 0;
        for (; uHeld - uAt >= kLengthBytes; uAt += kLengthBytes) {
            const std::uint64_t uIndex = uReadLength(indices + uAt);
            if (uIndex >= files.size()) ::_exit(1);
            const std::string& sFile = files[uIndex];
            if (bSeamNames(seams.szKillOn, sFile)) ::raise(SIGKILL);
            if (bSeamNames(seams.szStallOn, sFile)) {
                ::raise(SIGSTOP);
                for (;;) ::pause();
            }
            ApplicationFile file(sFile);
            const std::string sMessage = FrameResult(
                file.Check(nullptr, uIndex < repairedCopies.size() ? repairedCopies[uIndex] : ""));
            if (bSeamNames(seams.szExitOn, sFile)) {
                bWriteWhole(fdResults, sMessage.data(), sMessage.size() / 2);
                ::_exit(0);
            }
            if (!bWriteWhole(fdResults, sMessage.data(), sMessage.size())) ::_exit(1);
        }
        uHeld -= uAt;
        std::memmove(indices, indices + uAt, uHeld);
    }
}

struct Worker {
    pid_t pid = -1;
    // The parent's ends: the socket the files go out on (-1 when the slot
    // is empty) and the pipe the verdicts come in on.
    int fdFiles = -1;
    int fdResults = -1;
    // The files handed to the worker, in order: the first is being checked,
    // the others, of uAheadBytes together, wait.
    std::deque<std::size_t> handed;
    std::uint64_t uAheadBytes = 0;
    std::string sInbox;    // what has come in of the next message
    bool bBroken = false;  // no more files for it: it is ending
};

class Pool {
  public:
    Pool(const std::vector<std::string>& files, const PoolSettings& settings)
        : files_(files),
          settings_(settings),
          workers_(std::min(std::max<std::size_t>(settings.uWorkers, 1), files.size())) {}

    void Run() {
        while (uDone_ < files_.size()) {
            int iStartError = 0;
            for (Worker& worker : workers_) {
                if (worker.fdFiles < 0 && bMoreToHand() && !bStart(worker)) iStartError = errno;
            }
            HandOut();
            if (uLive() == 0) {
                // Not one worker could be started: the next file fails, and
                // the start is tried again for the one after it.
                if (bMoreToHand()) {
                    Deliver(NextFile(), FailedCheck(std::string("cannot start a check: ") +
                                                    std::strerror(iStartError)));
                }
                if (settings_.afterBatch) settings_.afterBatch();
                continue;
            }
            Wait();
            if (settings_.afterBatch) settings_.afterBatch();
        }
        for (Worker& worker : workers_) Retire(worker);
        for (pid_t pid : ended_) Reap(pid);
    }

  private:
    bool bMoreToHand() const { return uLeft() > 0; }
    // The files not yet handed to a worker.
    std::size_t uLeft() const { return returned_.size() + (files_.size() - uNext_); }

    // The file that NextFile gives.
    std::size_t PeekFile() const { return returned_.empty() ? uNext_ : returned_.front(); }
    std::uint64_t uSize(std::size_t uIndex) const {
        return uIndex < settings_.sizes.size() ? settings_.sizes[uIndex] : kAheadBytes;
    }

    std::size_t NextFile() {
        if (!returned_.empty()) {
            const std::size_t uIndex = returned_.front();
            returned_.pop_front();
            return uIndex;
        }
        return uNext_++;
    }

    std::size_t uLive() const {
        return static_cast<std::size_t>(std::count_if(
            workers_.begin(), workers_.end(), [](const Worker& w) { return w.fdFiles >= 0; }));
    }

    bool bStart(Worker& worker) {
        int files[2];
        int results[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, files) != 0) return false;
        if (::pipe2(results, O_CLOEXEC) != 0) {
            const int iError = errno;
            ::close(files[0]);
            ::close(files[1]);
            errno = iError;
            return false;
        }
        if (settings_.beforeStart) settings_.beforeStart();
        const pid_t parent = ::getpid();
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The other workers' ends stay with the parent alone, so that
            // each worker sees the end of its own when the parent closes it,
            // and the parent sees a worker's end when it ends.
            for (const Worker& other : workers_) {
                if (other.fdFiles < 0) continue;
                ::close(other.fdFiles);
                ::close(other.fdResults);
            }
            ::close(files[0]);
            ::close(results[0]);
            RunWorker(files[1], results[1], parent, files_, settings_.repairedCopies);
        }
        const int iError = errno;
        ::close(files[1]);
        ::close(results[1]);
        if (pid < 0) {
            ::close(files[0]);
            ::close(results[0]);
            errno = iError;
            return false;
        }
        NoteChildProcess(pid);
        worker = Worker{};
        worker.pid = pid;
        worker.fdFiles = files[0];
        worker.fdResults = results[0];
        return true;
    }

    // Every idle worker gets a file; then, while more files are left than
    // there are workers, one whose files ahead are down to half of either
    // limit gets the next ones, up to the limits. Near the end each worker
    // holds one file, so that none waits behind a long check while another
    // is idle. A worker with nothing to do while nothing is left to hand out
    // is let go.
    void HandOut() {
        const std::size_t uWorking = uLive();
        std::vector<std::uint64_t> outgoing;
        for (Worker& worker : workers_) {
            if (worker.fdFiles < 0 || worker.bBroken) continue;
            outgoing.clear();
            std::uint64_t uBytes = worker.uAheadBytes;
            std::size_t uAhead = worker.handed.empty() ? 0 : worker.handed.size() - 1;
            if (worker.handed.empty() && bMoreToHand()) outgoing.push_back(NextFile());
            if (uAhead <= kMostAhead / 2 && uBytes <= kAheadBytes / 2) {
                while (uAhead < kMostAhead && uLeft() > uWorking &&
                       uBytes + uSize(PeekFile()) <= kAheadBytes) {
                    uBytes += uSize(PeekFile());
                    ++uAhead;
                    outgoing.push_back(NextFile());
                }
            }
            if (!outgoing.empty()) Hand(worker, outgoing);
        }
        if (bMoreToHand()) return;
        for (Worker& worker : workers_) {
            if (worker.fdFiles >= 0 && worker.handed.empty()) Retire(worker);
        }
    }

    void Hand(Worker& worker, const std::vector<std::uint64_t>& indices) {
        if (!bSendWhole(worker.fdFiles, reinterpret_cast<const char*>(indices.data()),
                        indices.size() * sizeof indices[0])) {
            // The worker is gone (its end is seen when it is next waited
            // for) or out of step: the files were not handed, and it gets no
            // more.
            returned_.insert(returned_.begin(), indices.begin(), indices.end());
            worker.bBroken = true;
            ::kill(worker.pid, SIGKILL);
            return;
        }
        for (std::uint64_t uIndex : indices) {
            if (!worker.handed.empty()) worker.uAheadBytes += uSize(uIndex);
            worker.handed.push_back(uIndex);
        }
    }

    // Waits for the workers to send or end, and takes what they sent.
    void Wait() {
        std::vector<pollfd> ready;
        std::vector<Worker*> from;
        for (Worker& worker : workers_) {
            if (worker.fdFiles < 0) continue;
            ready.push_back({worker.fdResults, POLLIN, 0});
            from.push_back(&worker);
        }
        if (::poll(ready.data(), ready.size(), -1) < 0) return;
        for (std::size_t i = 0; i < ready.size(); ++i) {
            if (ready[i].revents != 0) Receive(*from[i]);
        }
    }

    void Receive(Worker& worker) {
        char block[1 << 16];
        const ssize_t iRead = ::read(worker.fdResults, block, sizeof block);
        if (iRead < 0 && (errno == EINTR || errno == EAGAIN)) return;
        if (iRead <= 0) {
            Ended(worker);
            return;
        }
        worker.sInbox.append(block, static_cast<std::size_t>(iRead));
        std::size_t uAt = 0;
        for (;;) {
            std::size_t uUsed = 0;
            std::optional<CheckResult> result =
                UnframeResult(std::string_view(worker.sInbox).substr(uAt), &uUsed);
            if (uUsed == 0) break;
            uAt += uUsed;
            if (worker.handed.empty()) {
                // A verdict for no file: the worker is out of step.
                worker.bBroken = true;
                ::kill(worker.pid, SIGKILL);
                break;
            }
            const std::size_t uIndex = worker.handed.front();
            worker.handed.pop_front();
            if (!worker.handed.empty()) worker.uAheadBytes -= uSize(worker.handed.front());
            Deliver(uIndex,
                    result ? std::move(*result) : FailedCheck("the check ended without a verdict"));
        }
        worker.sInbox.erase(0, uAt);
    }

    // The worker's end of the pipe is closed: it has ended. The file it was
    // checking fails; the ones handed behind it go to another worker.
    void Ended(Worker& worker) {
        ::close(worker.fdFiles);
        ::close(worker.fdResults);
        const int iWaitStatus = Reap(worker.pid);
        if (!worker.handed.empty()) {
            const std::size_t uIndex = worker.handed.front();
            worker.handed.pop_front();
            returned_.insert(returned_.begin(), worker.handed.begin(), worker.handed.end());
            if (WIFSIGNALED(iWaitStatus)) {
                const int iSignal = WTERMSIG(iWaitStatus);
                Deliver(uIndex,
                        FailedCheck("the check was ended by signal " + std::to_string(iSignal) +
                                    " (" + ::strsignal(iSignal) + ")"));
            } else {
                Deliver(uIndex, FailedCheck("the check ended without a verdict"));
            }
        }
        worker = Worker{};
    }

    // Closes the ends of a worker, which then ends; it is reaped at the end.
    void Retire(Worker& worker) {
        if (worker.fdFiles < 0) return;
        ::close(worker.fdFiles);
        ::close(worker.fdResults);
        ended_.push_back(worker.pid);
        worker = Worker{};
    }

    static int Reap(pid_t pid) {
        int iWaitStatus = 0;
        while (::waitpid(pid, &iWaitStatus, 0) < 0 && errno == EINTR) {
        }
        ForgetChildProcess(pid);
        return iWaitStatus;
    }

    void Deliver(std::size_t uIndex, CheckResult result) {
        ++uDone_;
        settings_.onResult(uIndex, std::move(result));
    }

    const std::vector<std::string>& files_;
    const PoolSettings& settings_;
    std::vector<Worker> workers_;
    std::size_t uNext_ = 0;
    std::deque<std::size_t> returned_;  // files handed to a worker that ended
    std::size_t uDone_ = 0;
    std::vector<pid_t> ended_;  // workers let go, to be reaped
};

}  // namespace

namespace {

// The encoding: numbers in decimal, each text as its length, a space, its
// bytes and a newline; see EncodeResult for the order.
class Encoder {
  public:
    template <typename T>
    Encoder& Number(T value) {
        char digits[24];
        const auto [pEnd, error] = std::to_chars(digits, digits + sizeof digits, value);
        sOut_.append(digits, pEnd);
        return *this;
    }
    Encoder& Char(char c) {
        sOut_ += c;
        return *this;
    }
    Encoder& Text(const std::string& s) {
        Number(s.size()).Char(' ');
        sOut_ += s;
        return Char('\n');
    }
    std::string Take() { return std::move(sOut_); }

  private:
    std::string sOut_;
};

// Reads the encoding back exactly: each number and separator where the
// encoder put it.
class Decoder {
  public:
    explicit Decoder(std::string_view sIn) : sIn_(sIn) {}
    template <typename T>
    bool Number(T& value) {
        const char* pEnd = sIn_.data() + sIn_.size();
        const auto [pNext, error] = std::from_chars(sIn_.data() + uAt_, pEnd, value);
        if (error != std::errc()) return false;
        uAt_ = static_cast<std::size_t>(pNext - sIn_.data());
        return true;
    }
    bool Flag(bool& bValue) {
        unsigned uValue = 0;
        if (!Number(uValue) || uValue > 1) return false;
        bValue = uValue == 1;
        return true;
    }
    bool Char(char c) {
        if (uAt_ >= sIn_.size() || sIn_[uAt_] != c) return false;
        ++uAt_;
        return true;
    }
    bool Text(std::string& s) {
        std::size_t uLength = 0;
        if (!Number(uLength) || !Char(' ') || uLength > kEncodedLimit ||
            uLength > sIn_.size() - uAt_) {
            return false;
        }
        s.assign(sIn_.substr(uAt_, uLength));
        uAt_ += uLength;
        return Char('\n');
    }
    bool End() {
        if (sIn_.substr(uAt_) != "end\n") return false;
        uAt_ = sIn_.size();
        return true;
    }

  private:
    std::string_view sIn_;
    std::size_t uAt_ = 0;
};

}  // namespace

std::string EncodeResult(const CheckResult& result) {
    Encoder out;
    out.Number(static_cast<int>(result.eVerdict)).Char('\n');
    out.Text(result.sMessage);
    out.Number(result.lOffset).Char(' ').Number(result.u2Type).Char(' ');
    out.Number(result.bInHeader ? 1 : 0).Char('\n');
    out.Text(result.sIoError);
    out.Number(result.dropped.size()).Char('\n');
    for (const DroppedRecord& record : result.dropped) {
        out.Number(record.lOffset).Char(' ').Number(record.u2Type).Char(' ');
        out.Number(record.lSize).Char('\n').Text(record.sMessage);
    }
    out.Number(result.warnings.size()).Char('\n');
    for (const FunctionWarning& warning : result.warnings) {
        out.Number(warning.u2Id).Char(' ').Number(warning.llCount).Char('\n');
        out.Text(warning.sName);
    }
    return out.Take() + "end\n";
}

std::optional<CheckResult> DecodeResult(std::string_view sEncoded) {
    Decoder in(sEncoded);
    CheckResult result;
    int iVerdict = 0;
    std::size_t uCount = 0;
    if (!in.Number(iVerdict) || iVerdict < 0 || iVerdict > 3 || !in.Char('\n')) {
        return std::nullopt;
    }
    result.eVerdict = static_cast<Verdict>(iVerdict);
    if (!in.Text(result.sMessage) || !in.Number(result.lOffset) || !in.Char(' ') ||
        !in.Number(result.u2Type) || !in.Char(' ') || !in.Flag(result.bInHeader) ||
        !in.Char('\n') || !in.Text(result.sIoError) || !in.Number(uCount) || !in.Char('\n')) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < uCount; ++i) {
        DroppedRecord record;
        if (!in.Number(record.lOffset) || !in.Char(' ') || !in.Number(record.u2Type) ||
            !in.Char(' ') || !in.Number(record.lSize) || !in.Char('\n') ||
            !in.Text(record.sMessage)) {
            return std::nullopt;
        }
        result.dropped.push_back(std::move(record));
    }
    if (!in.Number(uCount) || !in.Char('\n')) return std::nullopt;
    for (std::size_t i = 0; i < uCount; ++i) {
        FunctionWarning warning;
        if (!in.Number(warning.u2Id) || !in.Char(' ') || !in.Number(warning.llCount) ||
            !in.Char('\n') || !in.Text(warning.sName)) {
            return std::nullopt;
        }
        result.warnings.push_back(std::move(warning));
    }
    if (!in.End()) return std::nullopt;
    return result;
}

std::string FrameResult(const CheckResult& result) {
    const std::string sEncoded = EncodeResult(result);
    const std::uint64_t uLength = sEncoded.size();
    std::string sMessage(kLengthBytes, '\0');
    std::memcpy(sMessage.data(), &uLength, kLengthBytes);
    return sMessage + sEncoded;
}

std::optional<CheckResult> UnframeResult(std::string_view sBuffer, std::size_t* puUsed) {
    *puUsed = 0;
    if (sBuffer.size() < kLengthBytes) return std::nullopt;
    const std::uint64_t uLength = uReadLength(sBuffer.data());
    if (uLength > sBuffer.size() - kLengthBytes) return std::nullopt;
    *puUsed = kLengthBytes + static_cast<std::size_t>(uLength);
    return DecodeResult(sBuffer.substr(kLengthBytes, static_cast<std::size_t>(uLength)));
}

CheckResult FailedCheck(std::string sWhy) {
    CheckResult failed;
    failed.sIoError = std::move(sWhy);
    return failed;
}

void CheckInPool(const std::vector<std::string>& files, const PoolSettings& settings) {
    Pool(files, settings).Run();
}
