// Test support: runs the zrn executable in the current directory and hands
// back its exit status, standard output and, apart, standard error.
#pragma once

#include <string>
#include <vector>

#include "tests/support/child_run.h"

namespace zrn {

// With tmp, TMPDIR is set to it for the run.
inline ChildResult RunZrn(const std::vector<std::string>& args, const std::string& tmp = "") {
    std::vector<std::string> argv = {ZRN_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildOptions options;
    options.bErrorsApart = true;
    options.addressSpaceLimit = 0;
    if (!tmp.empty()) options.environment = {"TMPDIR=" + tmp};
    return RunProgram(ZRN_BINARY, argv, options);
}

}  // namespace zrn
