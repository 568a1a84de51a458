// Test support: runs the zrn executable in the current directory and hands
// back its exit status, standard output and standard error.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/zrn_builder.h"

namespace zrn {

struct ZrnRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string ReadText(const std::string& path) {
    ByteVector bytes = ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// With tmp, TMPDIR is set to it for the run.
inline ZrnRun RunZrn(const std::vector<std::string>& args, const std::string& tmp = "") {
    std::string command = tmp.empty() ? "" : "TMPDIR='" + tmp + "' ";
    command += "'" ZRN_BINARY "'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " >.zrn-out 2>.zrn-err </dev/null";
    int status = std::system(command.c_str());
    ZrnRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadText(".zrn-out");
    run.err = ReadText(".zrn-err");
    std::filesystem::remove(".zrn-out");
    std::filesystem::remove(".zrn-err");
    return run;
}

}  // namespace zrn
