// Names that do not lead to a file that can hold an application: FIFOs,
// sockets, directories and character devices are refused at once, as files
// that do not open, by the scan and by the byte dump alike.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "tests/support/run_harness.h"

namespace zrn {
namespace {

class NonRegularFilesTest : public AnalyserTest {
  protected:
    void TearDown() override {
        if (socket_ >= 0) ::close(socket_);
        if (writer_ >= 0) ::close(writer_);
        AnalyserTest::TearDown();
    }

    void MakeFifo(const std::string& name) { ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0); }

    // A FIFO that a writer holds open: a read on it would wait for data.
    void MakeFifoWithWriter(const std::string& name) {
        MakeFifo(name);
        writer_ = ::open(name.c_str(), O_RDWR | O_NONBLOCK);
        ASSERT_GE(writer_, 0);
    }

    void MakeSocket(const std::string& name) {
        socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(socket_, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, name.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(socket_, 1), 0);
    }

    void MakeDirectory(const std::string& name) { ASSERT_EQ(::mkdir(name.c_str(), 0700), 0); }

    static std::string Refusal(const std::string& name) {
        return "Error in " + name + ".zrn:  Could not open application -- " + name + "\n";
    }

  private:
    int socket_ = -1;
    int writer_ = -1;
};

TEST_F(NonRegularFilesTest, FifoIsRefusedWithoutWaiting) {
    MakeFifo("app");
    for (const char* options : {"-a", "-b"}) {
        RunResult result = Run({options, "app"});
        EXPECT_EQ(result.status, 1) << options;
        EXPECT_EQ(result.output, Refusal("app")) << options;
    }
}

TEST_F(NonRegularFilesTest, FifoWithAWriterIsRefusedWithoutReading) {
    MakeFifoWithWriter("app");
    for (const char* options : {"-a", "-b"}) {
        RunResult result = Run({options, "app"});
        EXPECT_EQ(result.status, 1) << options;
        EXPECT_EQ(result.output, Refusal("app")) << options;
    }
}

TEST_F(NonRegularFilesTest, SocketIsRefused) {
    MakeSocket("app");
    for (const char* options : {"-a", "-b"}) {
        RunResult result = Run({options, "app"});
        EXPECT_EQ(result.status, 1) << options;
        EXPECT_EQ(result.output, Refusal("app")) << options;
    }
}

TEST_F(NonRegularFilesTest, DirectoryIsRefused) {
    MakeDirectory("app");
    for (const char* options : {"-a", "-b"}) {
        RunResult result = Run({options, "app"});
        EXPECT_EQ(result.status, 1) << options;
        EXPECT_EQ(result.output, Refusal("app")) << options;
    }
}

// A device that never ends (or a terminal that waits for its user) is no
// application either; the byte dump would list it for ever.
TEST_F(NonRegularFilesTest, CharacterDevicesAreRefused) {
    for (const char* device : {"/dev/null", "/dev/zero"}) {
        for (const char* options : {"-a", "-b"}) {
            RunResult result = Run({options, device});
            EXPECT_EQ(result.status, 1) << device << " " << options;
            EXPECT_EQ(result.output, Refusal(device)) << device << " " << options;
        }
    }
}

// A refused name is a name that does not open: the name with ".zrn" is
// tried next, and a regular file there is read.
TEST_F(NonRegularFilesTest, RefusedNameFallsBackOnTheZrnName) {
    MakeFifo("app");
    WriteFile("app.zrn", StandardFile().End().Build());
    RunResult result = Run({"-a", "app"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(Lines(result.output)[0], "Application:  app.zrn");

    MakeDirectory("dir.zrn");
    MakeSocket("dir");
    result = Run({"dir"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, Refusal("dir"));
}

// The file opened is read with the ordinary blocking reads.
TEST_F(NonRegularFilesTest, RegularFileReachedThroughALinkIsRead) {
    WriteFile("real.zrn", StandardFile().End().Build());
    ASSERT_EQ(::symlink("real.zrn", "app.zrn"), 0);
    RunResult result = Run({"app"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(Lines(result.output).back(), "VEDAvad complete - No errors found");
}

}  // namespace
}  // namespace zrn
