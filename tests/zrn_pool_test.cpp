// The pool of checking processes of zrn check, run as the real executable:
// the verdicts do not depend on the number of workers, a worker that is
// killed or ends without a verdict costs only the file it was checking, the
// workers end with their parent and are all reaped, and the messages between
// a worker and the parent are whole or no verdict at all.
//
// Every run here is made with this process as the subreaper of its
// descendants: a worker that zrn left behind, running or not reaped, becomes
// a child of this process when zrn ends, and is found.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_run.h"
#include "tests/support/link_builder.h"
#include "tests/support/run_harness.h"
#include "tests/support/verdict_files.h"
#include "tests/support/zrn_builder.h"
#include "zrn/check.h"
#include "zrn/check_pool.h"

namespace zrn {
namespace {

// A file with uBad help texts for fields that do not exist, each dropped.
ByteVector RepairedFile(unsigned uBad) {
    ZrnBuilder file = StandardFile();
    for (unsigned u = 0; u < uBad; ++u) {
        file.Record(kFieldHelp, FieldHelpBody(1, "kept"));
        file.Record(kFieldHelp, FieldHelpBody(40 + u, "dropped"));
    }
    return file.End().Build();
}

// The processes whose parent is pid, with their states ('T' stopped, 'Z' a
// zombie, ...), from /proc.
std::vector<std::pair<pid_t, char>> ChildrenOf(pid_t parent) {
    std::vector<std::pair<pid_t, char>> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        std::getline(in, stat);
        // "pid (name) S ppid ...": the name may hold anything, up to the last ')'.
        const std::size_t uEnd = stat.rfind(')');
        if (uEnd == std::string::npos) continue;
        char state = 0;
        long ppid = 0;
        if (std::sscanf(stat.c_str() + uEnd + 1, " %c %ld", &state, &ppid) != 2) continue;
        if (ppid == parent) children.emplace_back(static_cast<pid_t>(std::stol(name)), state);
    }
    return children;
}

using Clock = std::chrono::steady_clock;
// A bound on a wait for another process, far above what it takes: the
// tests do not measure time, they only do not wait for ever.
constexpr std::chrono::seconds kPatience{30};

class ZrnPoolTest : public AnalyserTest {
  protected:
    void SetUp() override {
        AnalyserTest::SetUp();
        ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        WriteFile("sound.zrn", SoundFile());
        WriteFile("victim.zrn", SoundFile());
        WriteFile("bad.zrn", RepairedFile(2));
        WriteFile("locked.zrn", LockedFile());
        WriteFile("cut.zrn", CutFile());
        ASSERT_EQ(::mkfifo("fifo.zrn", 0600), 0);
        std::filesystem::create_directory("folder");
    }
    void TearDown() override {
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
        AnalyserTest::TearDown();
    }

    // Runs zrn with the arguments and the environment (NAME=value each),
    // and checks that no process of it is left.
    ChildResult Zrn(const std::vector<std::string>& args,
                    const std::vector<std::string>& environment = {}) {
        std::vector<std::string> argv = {ZRN_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        ChildOptions options;
        options.bErrorsApart = true;
        options.addressSpaceLimit = 0;
        options.environment = environment;
        ChildResult run = RunProgram(ZRN_BINARY, argv, options);
        ExpectNoProcessLeft();
        return run;
    }

    // Every process that zrn started has been reaped by it: none has come
    // to this process.
    void ExpectNoProcessLeft() {
        int status = 0;
        for (pid_t pid; (pid = ::waitpid(-1, &status, WNOHANG)) != -1;) {
            if (pid == 0) {
                ADD_FAILURE() << "a process of zrn is still running";
                break;
            }
            ADD_FAILURE() << "process " << pid << " of zrn was left behind";
        }
        EXPECT_EQ(errno, ECHILD);
    }

    // Starts zrn with the arguments and environment without waiting for it.
    pid_t StartZrn(const std::vector<std::string>& args, const std::vector<std::string>& env) {
        std::vector<std::string> argv = {ZRN_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            for (const std::string& setting : env) ::putenv(::strdup(setting.c_str()));
            std::vector<char*> pointers;
            for (std::string& arg : argv) pointers.push_back(arg.data());
            pointers.push_back(nullptr);
            ::execv(ZRN_BINARY, pointers.data());
            ::_exit(127);
        }
        return pid;
    }

    // Waits until uCount children of parent are stopped (by the stall
    // seam), and returns them.
    std::vector<pid_t> StoppedChildren(pid_t parent, std::size_t uCount) {
        const Clock::time_point deadline = Clock::now() + kPatience;
        for (;;) {
            std::vector<pid_t> stopped;
            for (const auto& [pid, state] : ChildrenOf(parent)) {
                if (state == 'T') stopped.push_back(pid);
            }
            if (stopped.size() >= uCount || Clock::now() > deadline) return stopped;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

// The lines that each file gives, on standard output and standard error,
// when it is checked on its own.
struct Expected {
    std::string output;
    std::string errors;
    int status;
};

const std::vector<std::string> kMixed = {
    "cut.zrn",   "sound.zrn", "bad.zrn",    "fifo.zrn",   "locked.zrn", "sound.zrn",
    "/dev/null", "bad.zrn",   "cut.zrn",    "locked.zrn", "sound.zrn",  "fifo.zrn",
    "cut.zrn",   "bad.zrn",   "locked.zrn", "sound.zrn",  "sound.zrn",  "cut.zrn"};

// The verdict of every file is the one it has when it is checked alone, in a
// process that checks nothing else, however many workers share the files and
// whatever each worker checked before it.
TEST_F(ZrnPoolTest, VerdictsAreTheSameWithAnyNumberOfWorkers) {
    std::map<std::string, Expected> alone = {
        {"sound.zrn", {"sound.zrn: sound\n", "", 0}},
        {"bad.zrn", {"bad.zrn: repaired, 2 bad records dropped\n", "", 1}},
        {"locked.zrn", {"locked.zrn: protected by a password\n", "", 2}},
        {"cut.zrn",
         {"cut.zrn: damaged at offset 72 (FIELDHELP record): Premature end of file\n", "", 4}},
        {"fifo.zrn", {"", "zrn: fifo.zrn: not a regular file\n", 8}},
        {"/dev/null", {"", "zrn: /dev/null: not a regular file\n", 8}},
    };
    std::map<std::string, Expected> json;
    for (const auto& [name, expected] : alone) {
        ChildResult run = Zrn({"check", "--jobs", "1", name});
        EXPECT_EQ(run.output, expected.output) << name;
        EXPECT_EQ(run.errors, expected.errors) << name;
        EXPECT_EQ(run.status, expected.status) << name;
        ChildResult jsonRun = Zrn({"check", "--json", name});
        json[name] = {jsonRun.output, jsonRun.errors, jsonRun.status};
    }
    // A directory given without -r is refused before any file is checked.
    const std::string folderError =
        "zrn: folder: Is a directory (use -r to check the files below it)\n";
    for (const bool bJson : {false, true}) {
        std::string output;
        std::string errors = folderError;
        for (const std::string& name : kMixed) {
            const Expected& one = bJson ? json.at(name) : alone.at(name);
            output += one.output;
            errors += one.errors;
        }
        for (const char* jobs : {"1", "2", "7"}) {
            std::vector<std::string> args = {"check", "--jobs", jobs};
            if (bJson) args.push_back("--json");
            args.push_back("folder");
            args.insert(args.end(), kMixed.begin(), kMixed.end());
            ChildResult run = Zrn(args);
            EXPECT_EQ(run.output, output) << "--jobs " << jobs << (bJson ? " --json" : "");
            EXPECT_EQ(run.errors, errors) << "--jobs " << jobs;
            // The bits of every verdict and of zrn's own failures.
            EXPECT_EQ(run.status, 1 | 2 | 4 | 8) << "--jobs " << jobs;
        }
    }
    // Without the files that zrn cannot check, the status is the verdicts'.
    for (const char* jobs : {"1", "2", "7"}) {
        EXPECT_EQ(Zrn({"check", "-j", jobs, "sound.zrn", "bad.zrn", "sound.zrn"}).status, 1);
        EXPECT_EQ(Zrn({"check", "-j", jobs, "sound.zrn", "sound.zrn", "sound.zrn"}).status, 0);
    }
}

// A worker that dies while it checks a file (here by the test seams in the
// worker, as a crash or the out-of-memory killer would end it) costs that
// file its verdict and nothing else: zrn's own failure for it, status bit 8,
// and the right verdict for every other file, those after it included, which
// a new worker checks.
TEST_F(ZrnPoolTest, AWorkerThatDiesCostsOnlyTheFileItWasChecking) {
    const struct {
        const char* seam;
        const char* failure;
    } faults[] = {
        {"ZRN_TEST_KILL_ON", "the check was ended by signal 9 (Killed)"},
        {"ZRN_TEST_EXIT_ON", "the check ended without a verdict"},
    };
    const std::vector<std::vector<std::string>> lists = {
        {"victim.zrn", "sound.zrn", "bad.zrn", "locked.zrn", "cut.zrn", "sound.zrn"},
        {"sound.zrn", "bad.zrn", "victim.zrn", "locked.zrn", "victim.zrn", "cut.zrn", "bad.zrn",
         "sound.zrn", "locked.zrn", "cut.zrn", "sound.zrn", "bad.zrn", "victim.zrn"},
        {"victim.zrn", "victim.zrn", "victim.zrn", "victim.zrn", "sound.zrn"},
    };
    const std::map<std::string, std::string> verdicts = {
        {"sound.zrn", "sound"},
        {"bad.zrn", "repaired, 2 bad records dropped"},
        {"locked.zrn", "protected by a password"},
        {"cut.zrn", "damaged at offset 72 (FIELDHELP record): Premature end of file"},
    };
    const std::map<std::string, int> bits = {
        {"sound.zrn", 0}, {"bad.zrn", 1}, {"locked.zrn", 2}, {"cut.zrn", 4}, {"victim.zrn", 8}};
    for (const auto& fault : faults) {
        for (const auto& files : lists) {
            std::string output;
            std::string errors;
            int iStatus = 0;
            for (const std::string& name : files) {
                iStatus |= bits.at(name);
                if (name == "victim.zrn") {
                    errors += "zrn: victim.zrn: " + std::string(fault.failure) + "\n";
                } else {
                    output += name + ": " + verdicts.at(name) + "\n";
                }
            }
            for (const char* jobs : {"1", "2", "7"}) {
                std::vector<std::string> args = {"check", "--jobs", jobs};
                args.insert(args.end(), files.begin(), files.end());
                ChildResult run = Zrn(args, {std::string(fault.seam) + "=victim.zrn"});
                EXPECT_EQ(run.output, output) << fault.seam << " --jobs " << jobs;
                EXPECT_EQ(run.errors, errors) << fault.seam << " --jobs " << jobs;
                EXPECT_EQ(run.status, iStatus) << fault.seam << " --jobs " << jobs;
            }
        }
    }
    // The same file under another name, and the same name with no seam,
    // are checked as ever.
    ChildResult run = Zrn({"check", "victim.zrn", "sound.zrn"}, {"ZRN_TEST_KILL_ON=sound"});
    EXPECT_EQ(run.output, "victim.zrn: sound\nsound.zrn: sound\n");
    EXPECT_EQ(run.status, 0);
}

// A signal from outside to a worker while it checks a file (held stopped
// by the stall seam until then) ends only that check; the files handed to
// the worker behind it are checked by another.
TEST_F(ZrnPoolTest, ASignalFromOutsideEndsOnlyTheCheckOfItsWorker) {
    const struct {
        int signal;
        const char* failure;
    } cases[] = {
        {SIGKILL, "the check was ended by signal 9 (Killed)"},
// The address sanitizer takes SIGSEGV for its own report and exits.
#if !defined(__SANITIZE_ADDRESS__)
        {SIGSEGV, "the check was ended by signal 11 (Segmentation fault)"},
#endif
        {SIGTERM, "the check was ended by signal 15 (Terminated)"},
    };
    WriteFile("stall.zrn", SoundFile());
    std::vector<std::string> args = {"check", "--jobs", "2", "stall.zrn"};
    std::string expected;
    for (int i = 0; i < 12; ++i) {
        const char* name = i % 3 == 0 ? "bad.zrn" : "sound.zrn";
        args.push_back(name);
        expected +=
            std::string(name) + (i % 3 == 0 ? ": repaired, 2 bad records dropped\n" : ": sound\n");
    }
    for (const auto& c : cases) {
        std::string output;
        ChildOptions options;
        options.bErrorsApart = true;
        options.addressSpaceLimit = 0;
        options.environment = {"ZRN_TEST_STALL_ON=stall.zrn"};
        std::vector<std::string> argv = {ZRN_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        // The zrn started is the only child of this process; should its
        // worker not be found stopped, zrn is ended, not waited for.
        options.whileRunning = [&] {
            std::vector<std::pair<pid_t, char>> mine = ChildrenOf(::getpid());
            ASSERT_EQ(mine.size(), 1U);
            std::vector<pid_t> stopped = StoppedChildren(mine[0].first, 1);
            if (stopped.size() != 1) {
                ADD_FAILURE() << "no worker was stopped by the seam";
                ::kill(mine[0].first, SIGKILL);
                return;
            }
            ::kill(stopped[0], c.signal);
            ::kill(stopped[0], SIGCONT);
        };
        ChildResult run = RunProgram(ZRN_BINARY, argv, options);
        ExpectNoProcessLeft();
        EXPECT_EQ(run.output, expected) << c.signal;
        EXPECT_EQ(run.errors, "zrn: stall.zrn: " + std::string(c.failure) + "\n");
        EXPECT_EQ(run.status, 1 | 8);
    }
}

// An interruption of zrn itself (SIGINT, SIGTERM, SIGHUP, SIGPIPE) stops
// and reaps its workers, stopped ones too, and then ends zrn by the same
// signal; nothing is left in the folder of repaired copies.
TEST_F(ZrnPoolTest, AnInterruptionStopsAndReapsTheWorkersAndEndsBySignal) {
    WriteFile("stall.zrn", SoundFile());
    for (const int iSignal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        std::filesystem::create_directory("fixes");
        const pid_t zrn = StartZrn({"check", "--jobs", "3", "--repair-dir", "fixes", "stall.zrn",
                                    "stall.zrn", "stall.zrn", "bad.zrn"},
                                   {"ZRN_TEST_STALL_ON=stall.zrn"});
        ASSERT_GT(zrn, 0);
        EXPECT_EQ(StoppedChildren(zrn, 3).size(), 3U) << iSignal;
        ::kill(zrn, iSignal);
        int status = 0;
        ASSERT_EQ(::waitpid(zrn, &status, 0), zrn);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == iSignal) << status;
        ExpectNoProcessLeft();
        for (const auto& entry : std::filesystem::directory_iterator("fixes")) {
            EXPECT_EQ(entry.path().filename().string(), "bad.repaired.zrn") << iSignal;
        }
        std::filesystem::remove_all("fixes");
    }
}

// The workers end with their parent, however it ends, each of them in the
// middle of a check here; and there are never more workers than files.
TEST_F(ZrnPoolTest, TheWorkersEndWithTheirParent) {
    WriteFile("stall.zrn", SoundFile());
    const pid_t zrn = StartZrn({"check", "--jobs", "8", "stall.zrn", "stall.zrn", "stall.zrn"},
                               {"ZRN_TEST_STALL_ON=stall.zrn"});
    ASSERT_GT(zrn, 0);
    std::vector<pid_t> stopped = StoppedChildren(zrn, 3);
    EXPECT_EQ(stopped.size(), 3U);
    EXPECT_EQ(ChildrenOf(zrn).size(), 3U);
    ::kill(zrn, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(zrn, &status, 0), zrn);
    // The workers come to this process as orphans, ended by the signal that
    // their parent's end sends them.
    std::set<pid_t> left(stopped.begin(), stopped.end());
    const Clock::time_point deadline = Clock::now() + kPatience;
    while (!left.empty() && Clock::now() < deadline) {
        const pid_t pid = ::waitpid(-1, &status, WNOHANG);
        if (pid <= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        EXPECT_EQ(left.erase(pid), 1U) << pid;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    }
    for (pid_t pid : left) {
        ADD_FAILURE() << "worker " << pid << " outlived its parent";
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    ExpectNoProcessLeft();
}

// Each worker writes the repaired copies of the files it checks, exactly as
// a check in this process writes them, with any number of workers; a file
// whose worker dies leaves nothing in the directory.
TEST_F(ZrnPoolTest, WorkersWriteTheRepairedCopies) {
    std::vector<std::string> files;
    std::string expected;
    for (unsigned u = 1; u <= 9; ++u) {
        const std::string name = "repair" + std::to_string(u) + ".zrn";
        WriteFile(name, RepairedFile(u));
        files.push_back(name);
        files.push_back("sound.zrn");
        expected += name + ": repaired, " + std::to_string(u) +
                    (u == 1 ? " bad record dropped\n" : " bad records dropped\n") +
                    "sound.zrn: sound\n";
    }
    std::filesystem::create_directory("alone");
    for (const std::string& name : files) {
        CheckResult result = CheckFile(name, nullptr, "alone");
        ASSERT_EQ(result.sIoError, "") << name;
    }
    for (const char* jobs : {"1", "3", "7"}) {
        const std::string directory = std::string("fixes") + jobs;
        std::filesystem::create_directory(directory);
        std::vector<std::string> args = {"check", "--jobs", jobs, "--repair-dir", directory};
        args.insert(args.end(), files.begin(), files.end());
        args.push_back("victim.zrn");
        args.push_back("bad.zrn");
        ChildResult run = Zrn(args, {"ZRN_TEST_KILL_ON=bad.zrn"});
        EXPECT_EQ(run.output, expected + "victim.zrn: sound\n") << jobs;
        EXPECT_EQ(run.errors, "zrn: bad.zrn: the check was ended by signal 9 (Killed)\n");
        EXPECT_EQ(run.status, 1 | 8);
        std::set<std::string> placed;
        for (const auto& entry : std::filesystem::directory_iterator(directory)) {
            const std::string name = entry.path().filename().string();
            placed.insert(name);
            EXPECT_EQ(ReadFile(entry.path().string()), ReadFile("alone/" + name)) << name;
        }
        std::set<std::string> wanted;
        for (const auto& entry : std::filesystem::directory_iterator("alone")) {
            wanted.insert(entry.path().filename().string());
        }
        EXPECT_EQ(placed, wanted) << jobs;
        EXPECT_EQ(placed.size(), 9U);
    }
}

// A verdict with every field, each text holding what the encoding uses
// itself: spaces, newlines, digits, the word that ends it.
CheckResult FullResult() {
    CheckResult result;
    result.eVerdict = Verdict::kDamaged;
    result.sMessage = "Premature end\nof file 12 end\n";
    result.lOffset = 0x123456789AB;
    result.u2Type = 65535;
    result.bInHeader = true;
    static constexpr char kWithNul[] = "fixes/a b.repaired.zrn: File exists\0 after";
    result.sIoError = std::string(kWithNul, sizeof kWithNul - 1);
    result.dropped = {{72, 12, 17, "Invalid FieldId -- 9"},
                      {0x7FFFFFFFFFFF, 99, 0, ""},
                      {5, 0, 6, "end\n3 4 5\n"}};
    result.warnings = {{20, "@FUNCTION20", 3}, {61, "@A B", 1LL << 40}};
    return result;
}

void ExpectSame(const CheckResult& a, const CheckResult& b) {
    EXPECT_EQ(a.eVerdict, b.eVerdict);
    EXPECT_EQ(a.sMessage, b.sMessage);
    EXPECT_EQ(a.lOffset, b.lOffset);
    EXPECT_EQ(a.u2Type, b.u2Type);
    EXPECT_EQ(a.bInHeader, b.bInHeader);
    EXPECT_EQ(a.sIoError, b.sIoError);
    ASSERT_EQ(a.dropped.size(), b.dropped.size());
    for (std::size_t i = 0; i < a.dropped.size(); ++i) {
        EXPECT_EQ(a.dropped[i].lOffset, b.dropped[i].lOffset);
        EXPECT_EQ(a.dropped[i].u2Type, b.dropped[i].u2Type);
        EXPECT_EQ(a.dropped[i].lSize, b.dropped[i].lSize);
        EXPECT_EQ(a.dropped[i].sMessage, b.dropped[i].sMessage);
    }
    ASSERT_EQ(a.warnings.size(), b.warnings.size());
    for (std::size_t i = 0; i < a.warnings.size(); ++i) {
        EXPECT_EQ(a.warnings[i].u2Id, b.warnings[i].u2Id);
        EXPECT_EQ(a.warnings[i].sName, b.warnings[i].sName);
        EXPECT_EQ(a.warnings[i].llCount, b.warnings[i].llCount);
    }
}

TEST(ZrnPoolMessages, AVerdictComesBackWhole) {
    for (const CheckResult& result :
         {FullResult(), CheckResult(), FailedCheck("the check ended without a verdict")}) {
        std::optional<CheckResult> decoded = DecodeResult(EncodeResult(result));
        ASSERT_TRUE(decoded);
        ExpectSame(*decoded, result);
    }
}

// A message that is not all there is no verdict, cut anywhere; the next
// message starts where a whole one ends.
TEST(ZrnPoolMessages, AMessageCutShortIsNoVerdict) {
    const std::string message = FrameResult(FullResult());
    for (std::size_t u = 0; u < message.size(); ++u) {
        std::size_t uUsed = 99;
        EXPECT_FALSE(UnframeResult(std::string_view(message).substr(0, u), &uUsed)) << u;
        EXPECT_EQ(uUsed, 0U) << u;
    }
    const std::string second = FrameResult(CheckResult());
    const std::string both = message + second;
    std::size_t uUsed = 0;
    std::optional<CheckResult> first = UnframeResult(both, &uUsed);
    ASSERT_TRUE(first);
    ExpectSame(*first, FullResult());
    ASSERT_EQ(uUsed, message.size());
    std::optional<CheckResult> next = UnframeResult(std::string_view(both).substr(uUsed), &uUsed);
    ASSERT_TRUE(next);
    ExpectSame(*next, CheckResult());
    EXPECT_EQ(uUsed, second.size());
}

// The encoded verdict cut short, or changed in its structure, decodes to
// nothing; a whole
// message that holds it is taken off as a whole, with no verdict.
TEST(ZrnPoolMessages, AnEncodingThatIsNotWholeDecodesToNothing) {
    const std::string encoded = EncodeResult(FullResult());
    for (std::size_t u = 0; u < encoded.size(); ++u) {
        EXPECT_FALSE(DecodeResult(encoded.substr(0, u))) << encoded.substr(0, u);
    }
    const std::string empty = EncodeResult(CheckResult());
    ASSERT_EQ(empty, "0\n0 \n0 0 0\n0 \n0\n0\nend\n");
    const char* changed[] = {
        "4\n0 \n0 0 0\n0 \n0\n0\nend\n",       // no such verdict
        "-1\n0 \n0 0 0\n0 \n0\n0\nend\n",      // nor this
        "0\n5 \n0 0 0\n0 \n0\n0\nend\n",       // a text longer than what follows
        "0\n0 \n0 0 0\n0 \n1\n0\nend\n",       // a dropped record that is not there
        "0\n0 \n0 0 0\n0 \n0\n2\nend\n",       // nor a warning
        "0\n0 \n0 0 0\n0 \n0\n0\nend\nx",      // something after the end
        "0\n0 \n0 0 0\n0 \n0\n0\nEND\n",       // not the end
        "0\n0 \n0 0 2\n0 \n0\n0\nend\n",       // a flag that is neither 0 nor 1
        "0\n0 \n0 70000 0\n0 \n0\n0\nend\n",   // a record type of more than 16 bits
        "0\n0 \n0  0 0\n0 \n0\n0\nend\n",      // a space too many
        "0\n0 \n0 0 0\n0 \n0\n0\nend\nend\n",  // the end twice
    };
    for (const char* text : changed) {
        EXPECT_FALSE(DecodeResult(text)) << text;
        std::string message(8, '\0');
        const std::uint64_t uLength = std::strlen(text);
        std::memcpy(message.data(), &uLength, 8);
        message += text;
        std::size_t uUsed = 0;
        EXPECT_FALSE(UnframeResult(message, &uUsed)) << text;
        EXPECT_EQ(uUsed, message.size()) << text;
    }
}

}  // namespace
}  // namespace zrn
