// Interruptions of the executable: a signal that ends the process first
// removes a repair's unfinished named copy and writes out the report so far,
// then ends the process by the same signal.
#pragma once

#include <signal.h>

// Handles SIGINT, SIGTERM, SIGHUP and SIGXFSZ for its lifetime; a signal
// that was ignored when it was installed stays ignored. The previous
// dispositions come back when it goes.
class InterruptionHandlers {
  public:
    InterruptionHandlers();
    InterruptionHandlers(const InterruptionHandlers&) = delete;
    InterruptionHandlers& operator=(const InterruptionHandlers&) = delete;
    ~InterruptionHandlers();
};

// In a signal handler, the last step: the default disposition back, and the
// signal raised again and let through, so that the process ends by it.
// Safe in a signal handler.
void EndBySignal(int iSignal);

// Holds the handled signals back for its lifetime, so that a temporary
// copy's name and the note of it change together.
class DeferredInterruptions {
  public:
    DeferredInterruptions();
    DeferredInterruptions(const DeferredInterruptions&) = delete;
    DeferredInterruptions& operator=(const DeferredInterruptions&) = delete;
    ~DeferredInterruptions();

  private:
    sigset_t previous_;
};

// The named temporary copy that an interruption removes. The buffer is
// filled in place (by mkstemp) while interruptions are deferred; then the
// name is noted as existing, or forgotten once it is gone or renamed.
char* TemporaryCopyName();
constexpr unsigned kTemporaryCopyNameSize = 4096;
void NoteTemporaryCopy();
void ForgetTemporaryCopy();
