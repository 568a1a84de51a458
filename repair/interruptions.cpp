// Interruptions of the executable. The handler does only what is safe in a
// signal handler: unlink the noted temporary copy, write out the report held
// in the sink, restore the default disposition and raise the signal again.
#include "repair/interruptions.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "vedavad/output.h"

namespace {

constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};
constexpr int kSignalCount = sizeof kHandledSignals / sizeof kHandledSignals[0];

struct sigaction previousActionsF[kSignalCount];
bool bInstalledF[kSignalCount] = {};

char szTemporaryCopyF[kTemporaryCopyNameSize];
volatile sig_atomic_t bTemporaryCopyNamedF = 0;

sigset_t HandledSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int iSignal : kHandledSignals) sigaddset(&set, iSignal);
    return set;
}

extern "C" void OnInterruption(int iSignal) {
    int iSavedErrno = errno;
    if (bTemporaryCopyNamedF) ::unlink(szTemporaryCopyF);
    FlushOutputFromSignal();
    EndBySignal(iSignal);
    errno = iSavedErrno;
}

}  // namespace

void EndBySignal(int iSignal) {
    struct sigaction defaultAction = {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    ::sigaction(iSignal, &defaultAction, nullptr);
    ::raise(iSignal);
    // The signal is held back while its handler runs; let it through now.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, iSignal);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

InterruptionHandlers::InterruptionHandlers() {
    struct sigaction action = {};
    action.sa_handler = OnInterruption;
    action.sa_mask = HandledSignals();
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < kSignalCount; ++i) {
        bInstalledF[i] = false;
        if (::sigaction(kHandledSignals[i], nullptr, &previousActionsF[i]) != 0) continue;
        if (previousActionsF[i].sa_handler == SIG_IGN) continue;
        bInstalledF[i] = ::sigaction(kHandledSignals[i], &action, nullptr) == 0;
    }
}

InterruptionHandlers::~InterruptionHandlers() {
    for (int i = 0; i < kSignalCount; ++i) {
        if (bInstalledF[i]) ::sigaction(kHandledSignals[i], &previousActionsF[i], nullptr);
        bInstalledF[i] = false;
    }
}

DeferredInterruptions::DeferredInterruptions() {
    sigset_t set = HandledSignals();
    ::sigprocmask(SIG_BLOCK, &set, &previous_);
}

DeferredInterruptions::~DeferredInterruptions() {
    ::sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

char* TemporaryCopyName() {
    return szTemporaryCopyF;
}

void NoteTemporaryCopy() {
    bTemporaryCopyNamedF = 1;
}

void ForgetTemporaryCopy() {
    bTemporaryCopyNamedF = 0;
}
