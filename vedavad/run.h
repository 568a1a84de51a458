// One whole run of the analyser, callable in-process: arguments in, exit
// status out. Every module's state is reset at its start.
#pragma once

#include <string>
#include <vector>

// Puts the state of every module back to how a fresh process finds it; each
// run starts with it, and a test that drives a module directly calls it first.
void ResetRunState();

// Writes the report to standard output, or to the descriptor fd.
int RunVedavad(int argc, const char* const* argv, int fd = 1);

// Writes the report nowhere: for a caller that learns the outcome otherwise
// (vedavad/session.h).
int RunVedavadUnreported(int argc, const char* const* argv);

// Captures the report into *pOutput instead. args[0] is the program's name.
int RunVedavadCaptured(const std::vector<std::string>& args, std::string* pOutput);
