// Test support: runs the real vedavad executable as a child process in the
// current directory under a limit of its address space, and reports its exit
// status and its output. A run that needs more memory than the limit ends in
// "Ran out of memory", so the limit bounds the memory of every such run.
//
// The peak resident set that wait4 or getrusage report for a child is no
// measure here: the kernel counts in it the resident set of this process at
// the fork, which the large files built by a test already exceed.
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
    int status = -1;     // exit status, or -1 when the child did not exit
    int signal = 0;      // the signal that ended it, if any
    std::string output;  // standard output and standard error together
};

// The address space a run of the executable may take: generous, as the
// executable itself with its libraries takes less than a tenth of it, yet far
// below what memory that grew with a hostile length would need. The address
// sanitizer's shadow memory alone is larger than any such limit, so the
// sanitizer build runs without one.
#if defined(__SANITIZE_ADDRESS__)
constexpr unsigned long kAddressSpaceLimit = 0;
#else
constexpr unsigned long kAddressSpaceLimit = 64UL << 20;
#endif

// The address-space limit of the child in bytes; 0 for none.
inline ChildResult RunExecutable(const std::vector<std::string>& args,
                                 unsigned long addressSpaceLimit = kAddressSpaceLimit) {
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
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    ByteVector bytes = ReadFile(outputPath);
    result.output.assign(bytes.begin(), bytes.end());
    ::unlink(outputPath.c_str());
    return result;
}

}  // namespace zrn
