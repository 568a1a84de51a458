// A report that cannot be written: standard output full, closed, or a pipe
// whose reader has left. The run ends with exit status 1 whatever the scan
// found, and says why in one line on standard error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/child_run.h"
#include "tests/support/run_harness.h"
#include "vedavad/run.h"

namespace zrn {
namespace {

// Runs the executable with standard output on the file outputPath, or
// closed when outputPath is empty; standard error is kept apart.
ChildResult RunWithOutputOn(const std::string& outputPath, const std::vector<std::string>& args) {
    int output = outputPath.empty() ? kClosed : ::open(outputPath.c_str(), O_WRONLY);
    if (output == -1) return {};
    ChildOptions options;
    options.output = output;
    options.bErrorsApart = true;
    ChildResult result = RunExecutable(args, options);
    if (output >= 0) ::close(output);
    return result;
}

// A file whose report under -n outgrows the sink's buffer long before its
// last record, which is one the repair would copy the file without.
ByteVector FileWithLongReportAndBadRecord() {
    std::vector<std::string> fields;
    for (int i = 0; i < 6000; ++i) fields.push_back("Field" + std::to_string(i));
    return StandardFile(fields).Record(0, Bytes{}).End().Build();
}

using ReportFailureTest = AnalyserTest;

TEST_F(ReportFailureTest, FullOutputEndsTheRunWithStatusOne) {
    WriteFile("app.zrn", StandardFile().End().Build());
    // The same file, clean, with and without a report of its records.
    for (const char* options : {"-a", "-n", "-b"}) {
        ChildResult result = RunWithOutputOn("/dev/full", {options, "app.zrn"});
        EXPECT_EQ(result.status, 1) << options;
        EXPECT_EQ(result.errors, "vedavad: cannot write the report: No space left on device\n")
            << options;
    }
    // Even the analyser's few unconditional lines are a report.
    ChildResult result = RunWithOutputOn("/dev/full", {"app.zrn"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, "vedavad: cannot write the report: No space left on device\n");
}

TEST_F(ReportFailureTest, ClosedOutputEndsTheRunBeforeItStarts) {
    WriteFile("app.zrn", FileWithLongReportAndBadRecord());
    ChildResult result = RunWithOutputOn("", {"-n", "app.zrn"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, "vedavad: cannot write the report: Bad file descriptor\n");
    // Nothing was repaired: the run never got to the bad record.
    EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"app.zrn"}));
}

// Ignores SIGPIPE for the life of the object, so that a write to a pipe
// without a reader fails with EPIPE instead of ending the process.
class IgnoredBrokenPipe {
  public:
    IgnoredBrokenPipe() { previous_ = std::signal(SIGPIPE, SIG_IGN); }
    ~IgnoredBrokenPipe() { std::signal(SIGPIPE, previous_); }

  private:
    void (*previous_)(int);
};

// Sends standard error of this process to a file for the life of the
// object; Text() is what was written there.
class CapturedErrors {
  public:
    CapturedErrors() {
        std::fflush(stderr);
        saved_ = ::dup(2);
        int fd = ::open(path_, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~CapturedErrors() { Restore(); }
    std::string Text() {
        Restore();
        ByteVector bytes = ReadFile(path_);
        return std::string(bytes.begin(), bytes.end());
    }

  private:
    void Restore() {
        if (saved_ < 0) return;
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    const char* path_ = ".captured-errors";
    int saved_ = -1;
};

int RunInProcessOn(int fd, std::vector<const char*> argv) {
    argv.push_back(nullptr);
    return RunVedavad(static_cast<int>(argv.size() - 1), argv.data(), fd);
}

// The first write that fails ends the run where it stands: the bad record
// behind the long report is never reached, so no repaired copy, and no
// temporary of one, is left behind.
TEST_F(ReportFailureTest, PipeWithoutReaderStopsTheRunAtTheFirstFailedWrite) {
    WriteFile("app.zrn", FileWithLongReportAndBadRecord());
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    ::close(pipeEnds[0]);
    int status;
    std::string errors;
    {
        IgnoredBrokenPipe ignored;
        CapturedErrors captured;
        status = RunInProcessOn(pipeEnds[1], {"vedavad", "-n", "app.zrn"});
        errors = captured.Text();
    }
    ::close(pipeEnds[1]);
    ::unlink(".captured-errors");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(errors, "vedavad: cannot write the report: Broken pipe\n");
    EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"app.zrn"}));
}

// The failure of one run does not carry into the next: a report that gets
// through adds nothing to standard error and leaves the exit status to the
// scan.
TEST_F(ReportFailureTest, FailureDoesNotCarryIntoTheNextRun) {
    WriteFile("app.zrn", StandardFile().End().Build());
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    int status;
    std::string errors;
    {
        IgnoredBrokenPipe ignored;
        CapturedErrors captured;
        int full = ::open("/dev/full", O_WRONLY);
        ASSERT_GE(full, 0);
        EXPECT_EQ(RunInProcessOn(full, {"vedavad", "app.zrn"}), 1);
        ::close(full);
        status = RunInProcessOn(pipeEnds[1], {"vedavad", "app.zrn"});
        errors = captured.Text();
    }
    ::close(pipeEnds[1]);
    char sReport[256] = {};
    ssize_t iRead = ::read(pipeEnds[0], sReport, sizeof sReport - 1);
    ::close(pipeEnds[0]);
    ::unlink(".captured-errors");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(errors, "vedavad: cannot write the report: No space left on device\n");
    ASSERT_GT(iRead, 0);
    EXPECT_EQ(std::string(sReport), "Working../\nVEDAvad complete - No errors found\n");
}

}  // namespace
}  // namespace zrn
