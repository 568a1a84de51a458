// The repaired copy under faults: a write that fails at any point, a signal
// in the middle of a copy, a file size limit, a file system without unnamed
// files, and a file whose name changes hands during the run. A copy gets its
// name only when it is whole; whatever fails leaves no copy and no temporary
// file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "repair/copy.h"
#include "repair/zrnfix.h"
#include "tests/support/child_run.h"
#include "tests/support/copy_faults.h"
#include "tests/support/run_harness.h"
#include "vedavad/elements.h"
#include "vedavad/output.h"
#include "vedavad/run.h"

namespace zrn {
namespace {

constexpr unsigned kDbaseLink20 = 32;  // a record whose body is skipped
constexpr unsigned kDbaseLink20Other = 33;

// A small file with one bad record among records of every shape: short
// bodies, a body longer than the small blocks, an empty body.
struct BadRecordFile {
    // The input as a run reads it, with the record of type 99 still in place.
    ByteVector file;
    ByteVector copy;  // the file without the bad record
};

// Builds the input and the expected copy side by side. Both builders get the same calls in the
// same order except for type 99, so the expected bytes owe nothing to the repair code. A record
// added here must go to both builders unless the repair is meant to drop it.
BadRecordFile SmallBadFile() {
    ZrnBuilder file = StandardFile();
    ZrnBuilder copy = StandardFile();
    for (ZrnBuilder* b : {&file, &copy}) b->Record(kPassword, Bytes().U2(1));
    file.Record(99, Bytes().U4(7).U1(1));
    for (ZrnBuilder* b : {&file, &copy}) {
        // With blocks of 5 bytes this body of 40 needs at least eight writes, so a failure can
        // also fall in the middle of a body.
        b->Record(kDbaseLink20, Bytes().Raw(std::string(40, 'x')));
        b->Record(kPassword, Bytes().U2(2)).Record(kDbaseLink20Other, Bytes()).End();
    }
    return {file.Build(), copy.Build()};
}

// What the directory holds after a failed repair: neither fixed1.zrn nor a temporary file of
// another name.
const std::vector<std::string> kOnlyTheInput = {"app.zrn"};

class RepairFaultTest : public AnalyserTest {
  protected:
    // The report of a run of app.zrn up to the bad record's own message.
    std::string ReportBeforeTheRepair() {
        // This run does the whole repair, so its copy is removed at once; otherwise the later
        // checks against kOnlyTheInput would find it.
        RunResult result = Run({"app.zrn"});
        std::filesystem::remove("fixed1.zrn");
        const std::string message = "Invalid record type -- 99";
        std::size_t at = result.output.find(message);
        EXPECT_NE(at, std::string::npos) << result.output;
        // The prefix ends with the message itself, because the repair's own output follows
        // directly. Callers append "\nFixing Problems in file..." to it to get the full expected
        // report.
        return result.output.substr(0, at + message.size());
    }
};

// Makes the first write fail, then the second and so on, until a run ends with no failure. Each
// combination of block size, short write and kind of temporary file thus has every one of its
// writes fail once.
TEST_F(RepairFaultTest, EveryFailedWriteNamesItsElementAndLeavesNoCopy) {
    const BadRecordFile bad = SmallBadFile();
    WriteFile("app.zrn", bad.file);
    const std::string before = ReportBeforeTheRepair();
    // Picked by k % 3, so the errors take turns: write 1 fails with EFBIG, write 2 with EIO, write
    // 3 with ENOSPC. The number must come back in the report.
    const int kErrors[] = {ENOSPC, EFBIG, EIO};
    for (std::size_t block : {std::size_t{1}, std::size_t{5}, copy_seam::kDefaultBlockSize}) {
        for (bool bShortFirst : {false, true}) {
            for (bool bNamed : {false, true}) {
                SCOPED_TRACE("block " + std::to_string(block) + (bShortFirst ? " short" : "") +
                             (bNamed ? " named" : " unnamed"));
                std::set<std::string> messages;
                for (unsigned long k = 1;; ++k) {
                    // The loop has no end of its own; this stops the test if the fault goes on
                    // striking however large k grows.
                    ASSERT_LT(k, 10000U);
                    int iError = kErrors[k % 3];
                    // The last 0 stands where RunWithSignalAtWrite passes its signal: here the
                    // write fails by its error number alone.
                    CopyFault fault({k, bShortFirst, iError, 0}, block, bNamed);
                    RunResult result = Run({"app.zrn"});
                    // No failure means that the copy was done before write k came up, so k - 1 was
                    // the last write. The check that k is above 1 makes sure that at least one
                    // failure was really tried.
                    if (!fault.bFailed()) {
                        // Past the copy's last write: a whole copy.
                        EXPECT_GT(k, 1U);
                        EXPECT_EQ(result.status, 0);
                        EXPECT_EQ(ReadFile("fixed1.zrn"), bad.copy);
                        std::filesystem::remove("fixed1.zrn");
                        break;
                    }
                    // Which message is due depends on the element of the copy that holds the
                    // offset of the failed write, so it is looked up in the expected copy and not
                    // fixed per k.
                    std::string message = ElementMessageAt(bad.copy, fault.failedAt());
                    messages.insert(message);
                    EXPECT_EQ(result.status, 1) << k;
                    EXPECT_EQ(result.output,
                              before + "\nFixing Problems in file app.zrn \n" + message +
                                  "\nCould not create fixed1.zrn - Error " + std::to_string(iError))
                        << k;
                    EXPECT_EQ(DirectoryEntries(), kOnlyTheInput) << k;
                }
                // Only blocks of one byte are sure to put a failing write into each kind of
                // element. Larger blocks may pass over one, so the full set of messages is not
                // asked of them.
                if (block == 1) {
                    EXPECT_EQ(messages,
                              (std::set<std::string>{"\nerror4", "\nerror5", "\nerror6"}));
                }
            }
        }
    }
}

// Takes a run without any seam as the reference, then repeats it with small blocks and expects the
// same report and the same bytes.
TEST_F(RepairFaultTest, EveryBlockSizeMakesTheSameCopy) {
    struct Tail {
        Bytes bytes;
        std::string messages;
    };
    // Bytes put behind the end of the file, cut at different points. With a type of two bytes and
    // a length of four, U2(5).U4(0) is a whole empty record and gives no message, while U1(7) is
    // half a type. Where one byte of the length is left, its value matters: 3 brings error3 after
    // error2, 0 brings error2 alone.
    const Tail tails[] = {
        {Bytes(), ""},
        {Bytes().U2(5).U4(0), ""},
        {Bytes().U1(7), "\nerror1\nerror2"},
        {Bytes().U2(5).U1(3), "\nerror2\nerror3"},
        {Bytes().U2(5).U1(0), "\nerror2"},
        {Bytes().U2(5).U4(100).Raw("cut"), "\nerror3"},
    };
    const BadRecordFile bad = SmallBadFile();
    for (const Tail& tail : tails) {
        SCOPED_TRACE(tail.messages);
        ByteVector file = bad.file;
        file.insert(file.end(), tail.bytes.data().begin(), tail.bytes.data().end());
        // The tail is expected in the copy too, byte for byte, even where it is cut short and
        // draws messages.
        ByteVector copy = bad.copy;
        copy.insert(copy.end(), tail.bytes.data().begin(), tail.bytes.data().end());
        RunResult expected = RunFile(file);
        EXPECT_NE(expected.output.find("\nFixing Problems in file app.zrn \n" + tail.messages +
                                       "\nDone! New fixed file name = fixed1.zrn\n"),
                  std::string::npos)
            << expected.output;
        EXPECT_EQ(ReadFile("fixed1.zrn"), copy);
        // Covers blocks shorter than, equal to and longer than the six bytes of a record's type
        // and length, so block ends fall at many places within them.
        for (std::size_t block = 1; block <= 17; ++block) {
            CopyFault noFault({}, block);
            // Makes sure that the copy compared below comes from this run and not from the one
            // before.
            std::filesystem::remove("fixed1.zrn");
            RunResult result = RunFile(file);
            EXPECT_EQ(result.output, expected.output) << block;
            EXPECT_EQ(ReadFile("fixed1.zrn"), copy) << block;
            EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"app.zrn", "fixed1.zrn"}));
        }
    }
}

// The mask drops the file type but keeps the setuid, setgid and sticky bits, so that a setuid bit
// carried into a copy would show. For a missing file st stays zeroed and the result is 0, a mode
// no case expects.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Sets the umask for one scope. It belongs to the whole process, so it must be put back before
// other files are written.
class Umask {
  public:
    explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
    // A copy would put the mask back a second time, at the wrong moment.
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;
    ~Umask() { ::umask(previous_); }

  private:
    mode_t previous_;
};

TEST_F(RepairFaultTest, TheCopyHasTheInputsPermissionsMaskedByTheUmask) {
    struct Case {
        mode_t input;
        mode_t mask;
        mode_t copy;
    };
    // The copy's mode is the input's lower nine bits without those of the mask: 0666 under 027
    // gives 0640. The setuid bit of 04755 is not passed on, even with an empty mask, and a
    // read-only input still has to yield a filled copy.
    const Case cases[] = {
        {0600, 022, 0600}, {0644, 022, 0644}, {0666, 027, 0640},
        {0444, 022, 0444}, {0755, 077, 0700}, {04755, 0, 0755},
    };
    ZrnBuilder file = StandardFile();
    // Two bad records make two repairs in one run, so that the mode is also checked when it passes
    // from copy to copy.
    file.Record(98, Bytes()).Record(kPassword, Bytes().U2(5)).Record(97, Bytes()).End();
    for (bool bNamed : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.input) + " " + std::to_string(c.mask) +
                         (bNamed ? " named" : ""));
            // Files of the case before may be read-only, and writing app.zrn over such a file
            // could fail, so the directory is emptied first.
            for (const auto& entry : std::filesystem::directory_iterator(directory())) {
                std::filesystem::remove_all(entry.path());
            }
            WriteFile("app.zrn", file.Build());
            ::chmod("app.zrn", c.input);
            CopyFault noFault({}, 0, bNamed);
            // Set only after app.zrn has been written and given its mode, and undone at the end of
            // each case, so it acts on the run alone.
            Umask mask(c.mask);
            EXPECT_EQ(Run({"app.zrn"}).status, 0);
            // The second copy is made from the first.
            EXPECT_EQ(ModeOf("fixed1.zrn"), c.copy);
            EXPECT_EQ(ModeOf("fixed2.zrn"), c.copy);
        }
    }
}

TEST_F(RepairFaultTest, ANamedTemporaryStandsInWhereUnnamedFilesAreRefused) {
    // An older file already has the copy's name. It must be replaced whole: any 0xEE byte left of
    // it would show in the comparison below.
    WriteFile("fixed1.zrn", ByteVector(10000, 0xEE));
    const BadRecordFile bad = SmallBadFile();
    CopyFault noFault({}, 0, true);
    RunResult result = RunFile(bad.file);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFile("fixed1.zrn"), bad.copy);
    EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"app.zrn", "fixed1.zrn"}));
}

// The repair called as the scan calls it, with app.zrn open and the scan at
// the bad record, after the name app.zrn has changed hands.
TEST_F(RepairFaultTest, TheCopyIsMadeFromTheFileTheScanHasOpen) {
    ZrnBuilder file = StandardFile();
    // Taken before the bad record is added, so it is the offset at which that record starts.
    const auto badRecord = static_cast<FilePos>(file.Offset());
    file.Record(99, Bytes().U2(1)).Record(kPassword, Bytes().U2(1)).End();
    ZrnBuilder copy = StandardFile();
    copy.Record(kPassword, Bytes().U2(1)).End();
    // Another file, whose record at the same offset is a good one.
    ZrnBuilder other = StandardFile();
    // If the repair opened app.zrn again by name, it would find this file and copy its values 9
    // and 8, which the expected copy does not hold.
    other.Record(kPassword, Bytes().U2(9)).Record(kPassword, Bytes().U2(8)).End();

    enum class Change { kReplaced, kRemoved };
    for (Change change : {Change::kReplaced, Change::kRemoved}) {
        std::filesystem::remove("fixed1.zrn");
        WriteFile("app.zrn", file.Build());
        ResetRunState();
        // The file must be open before its name changes hands: the open descriptor stays with the
        // old file through both the rename and the unlink.
        ASSERT_TRUE(OpenReadFile("app.zrn"));
        if (change == Change::kReplaced) {
            WriteFile("other.zrn", other.Build());
            ASSERT_EQ(::rename("other.zrn", "app.zrn"), 0);
        } else {
            ASSERT_EQ(::unlink("app.zrn"), 0);
        }
        std::string output;
        std::string name = "app.zrn";
        OutputToString(&output);
        zrnfix(badRecord, 99, name);
        // The output must leave the local string before that string goes out of scope at the end
        // of the round.
        OutputToDescriptor(1);
        ResetRunState();
        EXPECT_EQ(output,
                  "\nFixing Problems in file app.zrn \n\nDone! New fixed file name = fixed1.zrn\n"
                  "\nWorking...");
        EXPECT_EQ(ReadFile("fixed1.zrn"), copy.Build());
    }
}

TEST_F(RepairFaultTest, WithoutAnOpenFileThereIsNothingToCopy) {
    ZrnBuilder file = StandardFile();
    const auto badRecord = static_cast<FilePos>(file.Offset());
    WriteFile("app.zrn", file.Record(99, Bytes()).End().Build());
    ResetRunState();
    CloseReadFile();
    std::string output;
    std::string name = "app.zrn";
    OutputToString(&output);
    // Stays 0 if zrnfix returns without throwing, which the check for 1 below then reports.
    int iStatus = 0;
    // The failed repair ends the run by throwing ExitProgram. It is caught here so that the output
    // and the run state are still put back before the checks.
    try {
        zrnfix(badRecord, 99, name);
    } catch (const ExitProgram& exit) {
        iStatus = exit.iStatus;
    }
    OutputToDescriptor(1);
    ResetRunState();
    EXPECT_EQ(iStatus, 1);
    // EBADF although app.zrn exists: the error comes from the missing descriptor, as the repair
    // does not fall back on the name.
    EXPECT_EQ(output, "\nFixing Problems in file app.zrn \n\nCould not open app.zrn Error " +
                          std::to_string(EBADF));
    EXPECT_EQ(DirectoryEntries(), kOnlyTheInput);
}

// A run of the executable's own path (with its signal handlers) in a child
// of the tests, where a signal arrives at the given write of the copy.
ChildResult RunWithSignalAtWrite(int iSignal, unsigned long write, bool bNamed,
                                 int iIgnoredFirst = 0) {
    ChildOptions options;
    options.addressSpaceLimit = 0;
    // The signal may end the process, so the run happens in a child, and the fault is set up there
    // as well.
    return RunChild(
        [=] {
            // Must come before RunVedavad, which has to find the signal already ignored when it
            // sets up its handlers. With 0 no signal is ignored.
            if (iIgnoredFirst != 0) ::signal(iIgnoredFirst, SIG_IGN);
            CopyFault fault({write, false, 0, iSignal}, 4, bNamed);
            const char* argv[] = {"vedavad", "app.zrn", nullptr};
            return RunVedavad(2, argv, 1);
        },
        options);
}

// Expects the child to die by the signal itself, not to exit with a status. The report up to the
// start of the repair must still come out, and neither kind of temporary file may stay.
TEST_F(RepairFaultTest, ASignalDuringACopyRemovesItAndWritesOutTheReport) {
    const BadRecordFile bad = SmallBadFile();
    WriteFile("app.zrn", bad.file);
    const std::string before = ReportBeforeTheRepair();
    for (int iSignal : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) {
        for (bool bNamed : {false, true}) {
            SCOPED_TRACE(std::to_string(iSignal) + (bNamed ? " named" : " unnamed"));
            ChildResult result = RunWithSignalAtWrite(iSignal, 3, bNamed);
            EXPECT_EQ(result.signal, iSignal);
            EXPECT_EQ(result.status, -1);
            EXPECT_EQ(result.output, before + "\nFixing Problems in file app.zrn \n");
            EXPECT_EQ(DirectoryEntries(), kOnlyTheInput);
        }
    }
}

// SIGKILL cannot be caught, so no clean-up code runs. An unnamed file has no directory entry and
// goes when its last descriptor is closed, which is why this is asked of the unnamed copy alone.
TEST_F(RepairFaultTest, AKillDuringAnUnnamedCopyLeavesNothing) {
    const BadRecordFile bad = SmallBadFile();
    WriteFile("app.zrn", bad.file);
    ChildResult result = RunWithSignalAtWrite(SIGKILL, 3, false);
    EXPECT_EQ(result.signal, SIGKILL);
    EXPECT_EQ(DirectoryEntries(), kOnlyTheInput);
}

TEST_F(RepairFaultTest, ASignalIgnoredAtTheStartStaysIgnored) {
    const BadRecordFile bad = SmallBadFile();
    WriteFile("app.zrn", bad.file);
    RunResult expected = Run({"app.zrn"});
    std::filesystem::remove("fixed1.zrn");
    // SIGINT is passed twice: it arrives at the third write and is ignored from the start. The run
    // must then finish as the undisturbed one above did.
    ChildResult result = RunWithSignalAtWrite(SIGINT, 3, false, SIGINT);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, expected.output);
    EXPECT_EQ(ReadFile("fixed1.zrn"), bad.copy);
}

// A file size limit below the copy's size: the executable's own writes run
// into it, with no seam.
constexpr rlim_t kFileSizeLimit = 8192;

// Runs as the prepare step of the child, so the limit does not touch the test process.
void LimitFileSize() {
    struct rlimit limit = {kFileSizeLimit, kFileSizeLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// An ignored signal stays ignored across exec, so in the executable a write beyond the limit fails
// with EFBIG instead of raising a deadly SIGXFSZ.
void LimitFileSizeWithTheSignalIgnored() {
    LimitFileSize();
    ::signal(SIGXFSZ, SIG_IGN);
}

class FileSizeLimitTest : public RepairFaultTest {
  protected:
    void SetUp() override {
        RepairFaultTest::SetUp();
        // The limit falls inside the long body behind the bad record.
        ZrnBuilder file = StandardFile();
        // The body of 20000 bytes reaches far beyond the limit of 8192, so the failing write
        // belongs to a body, hence the error6 expected below.
        file.Record(99, Bytes().U4(1)).Record(kDbaseLink20, Bytes().Raw(std::string(20000, 'x')));
        WriteFile("app.zrn", file.End().Build());
        // This run has no limit on it, so the repair succeeds and gives the report to compare
        // with.
        before_ = ReportBeforeTheRepair();
    }
    std::string before_;
};

TEST_F(FileSizeLimitTest, IsAShortWriteWhenItsSignalIsIgnored) {
    ChildOptions options;
    options.prepare = LimitFileSizeWithTheSignalIgnored;
    ChildResult result = RunExecutable({"app.zrn"}, options);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, before_ +
                                 "\nFixing Problems in file app.zrn \n\nerror6"
                                 "\nCould not create fixed1.zrn - Error " +
                                 std::to_string(EFBIG));
    EXPECT_EQ(DirectoryEntries(), kOnlyTheInput);
}

// Same limit, but SIGXFSZ is not ignored: the process ends by it, with the report written out and
// the unfinished copy gone, and no error message is printed.
TEST_F(FileSizeLimitTest, EndsTheProcessByItsSignalOtherwise) {
    ChildOptions options;
    options.prepare = LimitFileSize;
    ChildResult result = RunExecutable({"app.zrn"}, options);
    EXPECT_EQ(result.signal, SIGXFSZ);
    EXPECT_EQ(result.output, before_ + "\nFixing Problems in file app.zrn \n");
    EXPECT_EQ(DirectoryEntries(), kOnlyTheInput);
}

}  // namespace
}  // namespace zrn
