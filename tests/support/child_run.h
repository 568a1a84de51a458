// Test support: runs the real vedavad executable as a child process in the
// current directory under a limit of its address space, and reports its exit
// status, the signal that ended it, and its output. A child of this test
// process can also run the analyser in-process, with the test's own seams
// set. A run that needs more memory than the limit ends in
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
#include <functional>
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

namespace child_detail {

constexpr const char* kOutputPath = ".child-output";

// In the child: standard output and standard error into the output file, no
// core file in the test's directory.
inline void PrepareChild() {
    int fd = ::open(kOutputPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) ::_exit(126);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    ::close(fd);
    struct rlimit noCore = {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
}

// In the parent: waits for the child and collects what it left.
inline ChildResult CollectChild(pid_t pid) {
    ChildResult result;
    if (pid < 0) return result;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    ByteVector bytes = ReadFile(kOutputPath);
    result.output.assign(bytes.begin(), bytes.end());
    ::unlink(kOutputPath);
    return result;
}

}  // namespace child_detail

// The address-space limit of the child in bytes; 0 for none. prepare, when
// given, runs in the child just before the executable starts (limits,
// ignored signals).
inline ChildResult RunExecutable(const std::vector<std::string>& args,
                                 unsigned long addressSpaceLimit = kAddressSpaceLimit,
                                 void (*prepare)() = nullptr) {
    std::vector<std::string> argvStrings = {"vedavad"};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argvStrings) argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        child_detail::PrepareChild();
        if (addressSpaceLimit != 0) {
            struct rlimit limit = {addressSpaceLimit, addressSpaceLimit};
            if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(125);
        }
        if (prepare != nullptr) prepare();
        ::execv(VEDAVAD_BINARY, argv.data());
        ::_exit(127);
    }
    return child_detail::CollectChild(pid);
}

// Runs body in a child of this process (the test binary, with whatever
// seams the test set) and exits with its result.
inline ChildResult RunInChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        child_detail::PrepareChild();
        ::_exit(body());
    }
    return child_detail::CollectChild(pid);
}

}  // namespace zrn
