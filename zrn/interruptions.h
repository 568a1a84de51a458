// Interruptions of zrn: SIGINT, SIGTERM, SIGHUP and SIGPIPE end zrn only
// after its unfinished outputs are removed and its checking processes are
// stopped and reaped; then zrn ends by the same signal. A signal that was
// ignored when zrn started stays ignored.
#pragma once

#include <sys/types.h>

// Installs the handlers for the life of the process.
void HandleInterruptions();

// The temporaries of unfinished outputs, removed by an interruption. Note
// returns false when too many are open at once (the output is then written
// all the same, without that guarantee).
bool NoteTemporaryFile(const char* szPath);
void ForgetTemporaryFile(const char* szPath);

// The processes that check files for this one: stopped (SIGTERM) and reaped
// by an interruption.
void NoteChildProcess(pid_t pid);
void ForgetChildProcess(pid_t pid);
// In a new child process: the processes of its parent are none of its own.
void ForgetAllChildProcesses();
