// Test support: runs a program (the real vedavad or zrn executable) or a
// piece of this test binary as a child process in the current directory, and
// reports its exit status, the signal that ended it, and its output. The
// child's standard input is /dev/null; its standard output goes to a file
// that is collected, to a descriptor of the test's (a pseudo-terminal, a
// full device) or nowhere; its standard error goes with standard output or to
// a collected file of its own. A run of vedavad is held to a limit of its
// address space: one that needs more memory than the limit ends in
// "Ran out of memory", so the limit bounds the memory of every such run.
//
// The peak resident set that wait4 or getrusage report for a child is no
// measure here: the kernel counts in it the resident set of this process at
// the fork, which the large files built by a test already exceed.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/zrn_builder.h"

namespace zrn {

struct ChildResult {
    int status = -1;     // exit status, or -1 when the child did not exit
    int signal = 0;      // the signal that ended it, if any
    std::string output;  // standard output, with standard error unless kept apart
    std::string errors;  // standard error, when kept apart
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

// Where the child's standard output goes, besides an open descriptor.
constexpr int kCollected = -1;  // into ChildResult::output
constexpr int kClosed = -2;     // nowhere: the child starts with it closed

struct ChildOptions {
    // kCollected, kClosed, or a descriptor of this process that the child
    // writes its standard output to.
    int output = kCollected;
    // Standard error into ChildResult::errors instead of along with
    // standard output.
    bool bErrorsApart = false;
    // The limit of the child's address space in bytes; 0 for none.
    unsigned long addressSpaceLimit = kAddressSpaceLimit;
    // Runs in the child just before it starts (limits, ignored signals).
    void (*prepare)() = nullptr;
    // Set in the child's environment, each as NAME=value.
    std::vector<std::string> environment;
    // Runs in this process while the child does, before it is waited for:
    // reads what the child writes to a descriptor that the test holds.
    std::function<void()> whileRunning;
    // With bInputThroughPipe, the child's standard input is a pipe that this
    // process writes input to and then closes; with inputPath (and no pipe),
    // that file; otherwise /dev/null.
    bool bInputThroughPipe = false;
    ByteVector input;
    std::string inputPath;
};

namespace child_detail {

constexpr const char* kOutputPath = ".child-output";
constexpr const char* kErrorsPath = ".child-errors";

// In the child: the descriptor fd becomes the standard stream target.
inline void Redirect(int fd, int target) {
    if (fd < 0 || ::dup2(fd, target) < 0) ::_exit(126);
    if (fd > 2) ::close(fd);
}

inline int Create(const char* path) {
    return ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
}

// In the child: the standard streams, the limits and the environment.
inline void PrepareChild(const ChildOptions& options, int fdInput) {
    // Standard error first, so that a standard output left closed is not
    // taken again by the file opened for it.
    if (fdInput >= 0) {
        Redirect(fdInput, 0);
    } else {
        Redirect(
            ::open(options.inputPath.empty() ? "/dev/null" : options.inputPath.c_str(), O_RDONLY),
            0);
    }
    if (options.bErrorsApart) Redirect(Create(kErrorsPath), 2);
    if (options.output == kClosed) {
        ::close(1);
        if (!options.bErrorsApart) ::close(2);
    } else {
        Redirect(options.output == kCollected ? Create(kOutputPath) : options.output, 1);
        if (!options.bErrorsApart) Redirect(1, 2);
    }
    struct rlimit noCore = {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (options.addressSpaceLimit != 0) {
        struct rlimit limit = {options.addressSpaceLimit, options.addressSpaceLimit};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(125);
    }
    for (const std::string& setting : options.environment) {
        std::size_t uEqual = setting.find('=');
        ::setenv(setting.substr(0, uEqual).c_str(), setting.substr(uEqual + 1).c_str(), 1);
    }
    if (options.prepare != nullptr) options.prepare();
}

// In the parent: what the child left in the file, which is then removed.
inline std::string Collect(const char* path) {
    ByteVector bytes = ReadFile(path);
    ::unlink(path);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace child_detail

// Runs body in a child of this process (the test binary, with whatever
// seams the test set); the child exits with body's result.
inline ChildResult RunChild(const std::function<int()>& body, const ChildOptions& options = {}) {
    ChildResult result;
    std::fflush(nullptr);
    int fdsInput[2] = {-1, -1};
    if (options.bInputThroughPipe && ::pipe(fdsInput) != 0) return result;
    pid_t pid = ::fork();
    if (pid == 0) {
        if (fdsInput[1] >= 0) ::close(fdsInput[1]);
        child_detail::PrepareChild(options, fdsInput[0]);
        ::_exit(body());
    }
    if (fdsInput[0] >= 0) ::close(fdsInput[0]);
    if (pid < 0) return result;
    if (fdsInput[1] >= 0) {
        // A child that reads no more of it ends the writing.
        struct sigaction ignore = {}, previous = {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGPIPE, &ignore, &previous);
        for (std::size_t uDone = 0; uDone < options.input.size();) {
            const ssize_t iWritten =
                ::write(fdsInput[1], options.input.data() + uDone, options.input.size() - uDone);
            if (iWritten < 0 && errno == EINTR) continue;
            if (iWritten <= 0) break;
            uDone += static_cast<std::size_t>(iWritten);
        }
        ::close(fdsInput[1]);
        ::sigaction(SIGPIPE, &previous, nullptr);
    }
    if (options.whileRunning) options.whileRunning();
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    if (options.output == kCollected)
        result.output = child_detail::Collect(child_detail::kOutputPath);
    if (options.bErrorsApart) result.errors = child_detail::Collect(child_detail::kErrorsPath);
    return result;
}

// Runs the program at path with the arguments argv (argv[0] first).
inline ChildResult RunProgram(const std::string& path, std::vector<std::string> argv,
                              const ChildOptions& options = {}) {
    std::vector<char*> pointers;
    for (std::string& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    return RunChild(
        [&] {
            ::execv(path.c_str(), pointers.data());
            return 127;
        },
        options);
}

// Runs "vedavad <args...>".
inline ChildResult RunExecutable(const std::vector<std::string>& args,
                                 const ChildOptions& options = {}) {
    std::vector<std::string> argv = {"vedavad"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(VEDAVAD_BINARY, argv, options);
}

}  // namespace zrn
