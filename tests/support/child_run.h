// Test support: runs the real vedavad executable as a child process in the
// current directory, optionally under a memory limit, and reports its exit
// status, its output and the peak resident memory of that one child.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/zrn_builder.h"

namespace zrn {

struct ChildResult {
    int status = -1;         // exit status, or -1 when the child did not exit
    int signal = 0;          // the signal that ended it, if any
    std::string output;      // standard output and standard error together
    long peakKilobytes = 0;  // the child's peak resident set
};

// The address-space limit of the child in bytes; 0 for none.
inline ChildResult RunExecutable(const std::vector<std::string>& args,
                                 unsigned long addressSpaceLimit = 0) {
    const std::string outputPath = ".child-output";
    std::vector<std::string> argvStrings = {"vedavad"};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argvStrings) argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        int fd = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) ::_exit(126);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::close(fd);
        if (addressSpaceLimit != 0) {
            struct rlimit limit = {addressSpaceLimit, addressSpaceLimit};
            if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(125);
        }
        ::execv(VEDAVAD_BINARY, argv.data());
        ::_exit(127);
    }
    ChildResult result;
    if (pid < 0) return result;
    int status = 0;
    struct rusage usage {};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    result.peakKilobytes = usage.ru_maxrss;
    ByteVector bytes = ReadFile(outputPath);
    result.output.assign(bytes.begin(), bytes.end());
    ::unlink(outputPath.c_str());
    return result;
}

// The memory a run of the executable may take at most: generous, so that
// only memory that grows with the hostile length itself goes past it. The
// sanitizers' shadow memory and quarantine come on top.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kPeakKilobytesLimit = 512 * 1024;
#else
constexpr long kPeakKilobytesLimit = 64 * 1024;
#endif

}  // namespace zrn
