// The files zrn writes: a new temporary beside the name, never through a
// link, no wider than the application, named only when whole, never the
// application itself, and nothing left when anything fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/child_run.h"
#include "tests/support/run_harness.h"
#include "zrn/interruptions.h"
#include "zrn/output_file.h"

namespace zrn {
namespace {

// What is not a regular file at the name (a device, a FIFO, a folder) is
// never replaced by the output: it is refused and left where it is.
TEST(OutputFileNameTest, OnlyARegularFileIsReplaced) {
    char templ[] = "/tmp/vedavad-output-XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    const std::string sDirectory = templ;
    const std::string sFifo = sDirectory + "/fifo";
    ASSERT_EQ(::mkfifo(sFifo.c_str(), 0644), 0);
    for (const std::string& sName : {std::string("/dev/null"), sFifo, sDirectory}) {
        OutputFile output;
        EXPECT_FALSE(output.Create(sName, nullptr)) << sName;
        EXPECT_EQ(output.sError(), "is not a regular file; zrn writes only regular files");
    }
    struct stat st {};
    EXPECT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(::lstat(sFifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    std::filesystem::remove_all(sDirectory);
}

// Each test runs with unnamed files and with named temporaries, as where
// the file system has no unnamed files.
class OutputFileTest : public AnalyserTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        AnalyserTest::SetUp();
        output_file_seam::bRefuseUnnamedF = GetParam();
    }
    void TearDown() override {
        output_file_seam::bRefuseUnnamedF = false;
        ::umask(previousMask_);
        AnalyserTest::TearDown();
    }
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(".")) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
    static bool Write(OutputFile& file, const std::string& sText) {
        return ::write(file.fd(), sText.data(), sText.size()) == static_cast<ssize_t>(sText.size());
    }
    static std::string Text(const std::string& sPath) {
        ByteVector bytes = ReadFile(sPath);
        return std::string(bytes.begin(), bytes.end());
    }
    static struct stat StatusOf(const std::string& sPath) {
        struct stat st = {};
        EXPECT_EQ(::stat(sPath.c_str(), &st), 0) << sPath;
        return st;
    }
    mode_t previousMask_ = ::umask(022);
};

// The application's permission bits, masked by the umask, whatever the
// bits of a file the name had before.
TEST_P(OutputFileTest, NoWiderThanTheApplication) {
    WriteFile("app.zrn", {1, 2, 3});
    struct Case {
        mode_t uInput;
        mode_t uMask;
        mode_t uOutput;
    };
    for (const Case& c : {Case{0600, 022, 0600}, Case{0644, 022, 0644}, Case{0644, 077, 0600},
                          Case{0664, 002, 0664}, Case{0755, 022, 0755}, Case{04755, 022, 0755}}) {
        ::umask(c.uMask);
        ::chmod("app.zrn", c.uInput);
        WriteFile("page.html", {});
        ::chmod("page.html", 0666);
        const struct stat input = StatusOf("app.zrn");
        OutputFile page;
        ASSERT_TRUE(page.Create("page.html", &input)) << page.sError();
        ASSERT_TRUE(Write(page, "<p>"));
        ASSERT_TRUE(page.Commit(OutputFile::Naming::kReplace)) << page.sError();
        EXPECT_EQ(StatusOf("page.html").st_mode & 07777, c.uOutput) << std::oct << c.uInput;
    }
    // Without an application file (standard input): a new file's usual bits.
    ::umask(022);
    OutputFile page;
    ASSERT_TRUE(page.Create("fresh.html", nullptr));
    ASSERT_TRUE(page.Commit(OutputFile::Naming::kReplace));
    EXPECT_EQ(StatusOf("fresh.html").st_mode & 0777, 0644U);
}

// A link planted at the name is replaced by the new file; what it points to
// is never written.
TEST_P(OutputFileTest, ALinkAtTheNameIsReplacedNotFollowed) {
    WriteFile("victim", {'s', 'e', 'c', 'r', 'e', 't'});
    ::chmod("victim", 0600);
    std::filesystem::create_symlink("victim", "Order.svg");
    OutputFile drawing;
    ASSERT_TRUE(drawing.Create("Order.svg", nullptr));
    ASSERT_TRUE(Write(drawing, "<svg/>"));
    ASSERT_TRUE(drawing.Commit(OutputFile::Naming::kReplace));
    EXPECT_FALSE(std::filesystem::is_symlink("Order.svg"));
    EXPECT_EQ(Text("Order.svg"), "<svg/>");
    EXPECT_EQ(Text("victim"), "secret");
    EXPECT_EQ(StatusOf("victim").st_mode & 0777, 0600U);
}

// Until it is committed, the name shows the old file; a file dropped or
// failed leaves no temporary.
TEST_P(OutputFileTest, TheOldFileStaysUntilTheNewOneIsWhole) {
    WriteFile("page.html", {'o', 'l', 'd'});
    {
        OutputFile page;
        ASSERT_TRUE(page.Create("page.html", nullptr));
        ASSERT_TRUE(Write(page, "new"));
        EXPECT_EQ(Text("page.html"), "old");
        // A named temporary beside the name, or nothing at all to see.
        EXPECT_EQ(Entries().size(), GetParam() ? 2U : 1U);
    }
    EXPECT_EQ(Text("page.html"), "old");
    EXPECT_EQ(Entries(), std::set<std::string>{"page.html"});
    // A folder that is not there.
    OutputFile nowhere;
    EXPECT_FALSE(nowhere.Create("missing/page.html", nullptr));
    EXPECT_EQ(nowhere.sError(), "cannot create: No such file or directory");
    EXPECT_EQ(Entries(), std::set<std::string>{"page.html"});
}

// The application itself, by any of its names, is never an output.
TEST_P(OutputFileTest, TheApplicationItselfIsRefused) {
    WriteFile("a.zrn", {1, 2, 3});
    std::filesystem::create_hard_link("a.zrn", "other-name.html");
    std::filesystem::create_symlink("a.zrn", "link.html");
    const struct stat input = StatusOf("a.zrn");
    for (const char* szName : {"a.zrn", "other-name.html", "link.html", "./a.zrn"}) {
        OutputFile page;
        EXPECT_FALSE(page.Create(szName, &input)) << szName;
        EXPECT_EQ(page.sError(), "is the application file itself");
    }
    EXPECT_EQ(ReadFile("a.zrn"), (ByteVector{1, 2, 3}));
}

// A name that must never be replaced: the same bytes there already are
// done, other bytes are left alone and said to be there.
TEST_P(OutputFileTest, NeverReplaceAcceptsOnlyTheSameBytes) {
    for (const char* szThere : {"", "same", "other"}) {
        std::filesystem::remove("copy.zrn");
        if (*szThere != '\0') {
            WriteFile("copy.zrn", ByteVector(szThere, szThere + std::strlen(szThere)));
        }
        OutputFile copy;
        ASSERT_TRUE(copy.Create("copy.zrn", nullptr));
        ASSERT_TRUE(Write(copy, "same"));
        const bool bCommitted = copy.Commit(OutputFile::Naming::kNeverReplace);
        EXPECT_EQ(bCommitted, std::string(szThere) != "other") << szThere;
        EXPECT_EQ(Text("copy.zrn"), *szThere == '\0' ? "same" : szThere);
        EXPECT_EQ(Entries(), std::set<std::string>{"copy.zrn"});
    }
}

// An interruption while an output is written removes its temporary and
// ends the process by the same signal; the name keeps its old file.
TEST_P(OutputFileTest, AnInterruptionLeavesNoTemporary) {
    std::vector<int> signals = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
    // An unnamed file has nothing to remove: not even a kill leaves it.
    if (!GetParam()) signals.push_back(SIGKILL);
    for (const int iSignal : signals) {
        WriteFile("page.html", {'o', 'l', 'd'});
        static int iSignalF;
        iSignalF = iSignal;
        ChildOptions options;
        options.addressSpaceLimit = 0;
        const ChildResult run = RunChild(
            [] {
                HandleInterruptions();
                OutputFile page;
                if (!page.Create("page.html", nullptr)) return 1;
                if (::write(page.fd(), "new", 3) != 3) return 1;
                ::raise(iSignalF);
                return 0;
            },
            options);
        EXPECT_EQ(run.signal, iSignal);
        EXPECT_EQ(Entries(), std::set<std::string>{"page.html"}) << iSignal;
        EXPECT_EQ(Text("page.html"), "old");
    }
}

INSTANTIATE_TEST_SUITE_P(UnnamedOrNamed, OutputFileTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "NamedTemporary" : "UnnamedFile";
                         });

}  // namespace
}  // namespace zrn
