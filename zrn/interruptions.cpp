// The handler does only what is safe in a signal handler: unlink, kill,
// waitpid, sigaction and raise, over fixed tables that are changed with the
// handled signals held back.
#include "zrn/interruptions.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "repair/interruptions.h"

namespace {

// Cleans up when a signal ends the program. HandleInterruptions installs OnInterruption, which
// reads two tables that the rest of the program fills: paths of unfinished files and ids of child
// processes. Each Note and Forget function changes its table inside a HeldSignals scope, so the
// handler does not meet a half-written entry. The handler ends the children first, then unlinks
// the files, then calls EndBySignal.
constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

constexpr int kTemporarySlots = 64;
constexpr std::size_t kPathSize = 4096;
char temporariesF[kTemporarySlots][kPathSize];
volatile sig_atomic_t bTemporaryUsedF[kTemporarySlots] = {};

constexpr int kChildSlots = 1024;
volatile pid_t childrenF[kChildSlots] = {};

sigset_t HandledSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int iSignal : kHandledSignals) sigaddset(&set, iSignal);
    return set;
}

// Holds the handled signals back while a table changes.
class HeldSignals {
  public:
    HeldSignals() {
        const sigset_t set = HandledSignals();
        ::sigprocmask(SIG_BLOCK, &set, &previous_);
    }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;
    // Puts back the mask found at construction instead of unblocking the signals, so a scope
    // inside another leaves them held.
    ~HeldSignals() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

  private:
    sigset_t previous_;
};

void OnInterruption(int iSignal) {
    const int iSavedErrno = errno;
    // A stopped child takes the signal once it goes on.
    for (int i = 0; i < kChildSlots; ++i) {
        if (childrenF[i] <= 0) continue;
        ::kill(childrenF[i], SIGTERM);
        ::kill(childrenF[i], SIGCONT);
    }
    // The waiting is a loop of its own: with the children signalled first, they end side by side
    // and not one after another.
    for (int i = 0; i < kChildSlots; ++i) {
        if (childrenF[i] <= 0) continue;
        while (::waitpid(childrenF[i], nullptr, 0) < 0 && errno == EINTR) {
        }
        childrenF[i] = 0;
    }
    for (int i = 0; i < kTemporarySlots; ++i) {
        if (bTemporaryUsedF[i]) ::unlink(temporariesF[i]);
    }
    EndBySignal(iSignal);
    errno = iSavedErrno;
}

}  // namespace

void HandleInterruptions() {
    struct sigaction action = {};
    action.sa_handler = OnInterruption;
    // The other handled signals are blocked while the handler runs, so a second one cannot start
    // the clean-up again halfway.
    action.sa_mask = HandledSignals();
    action.sa_flags = SA_RESTART;
    for (int iSignal : kHandledSignals) {
        struct sigaction previous = {};
        if (::sigaction(iSignal, nullptr, &previous) != 0) continue;
        if (previous.sa_handler == SIG_IGN) continue;
        ::sigaction(iSignal, &action, nullptr);
    }
}

bool NoteTemporaryFile(const char* szPath) {
    // The slot also holds the terminator: a path of 4095 bytes fits, one of 4096 is refused.
    if (std::strlen(szPath) >= kPathSize) return false;
    HeldSignals held;
    for (int i = 0; i < kTemporarySlots; ++i) {
        if (bTemporaryUsedF[i]) continue;
        std::strcpy(temporariesF[i], szPath);
        // The flag follows the copied path, as the handler unlinks whatever a flagged slot names.
        bTemporaryUsedF[i] = 1;
        return true;
    }
    return false;
}

void ForgetTemporaryFile(const char* szPath) {
    HeldSignals held;
    for (int i = 0; i < kTemporarySlots; ++i) {
        if (bTemporaryUsedF[i] && std::strcmp(temporariesF[i], szPath) == 0) {
            bTemporaryUsedF[i] = 0;
            return;
        }
    }
}

void NoteChildProcess(pid_t pid) {
    HeldSignals held;
    for (int i = 0; i < kChildSlots; ++i) {
        if (childrenF[i] == 0) {
            childrenF[i] = pid;
            return;
        }
    }
}

void ForgetChildProcess(pid_t pid) {
    HeldSignals held;
    for (int i = 0; i < kChildSlots; ++i) {
        if (childrenF[i] == pid) childrenF[i] = 0;
    }
}

void ForgetAllChildProcesses() {
    HeldSignals held;
    for (int i = 0; i < kChildSlots; ++i) childrenF[i] = 0;
}
