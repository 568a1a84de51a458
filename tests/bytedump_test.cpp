// The byte dump, and the progress indicator on a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/run_harness.h"
#include "vedavad/run.h"

namespace zrn {
namespace {

using ByteDumpTest = AnalyserTest;

// Zeros fill the file up to offset 1E so that 'A' lands at 1F, where the offset column must show
// hexadecimal.
TEST_F(ByteDumpTest, OneLinePerByteWithPrintableCharacters) {
    Bytes bytes;
    // The values sit on both sides of the printable range: 32 and 126 get a quoted character,
    // while 31, 127, 0x80 and 0xFF show only their hex value.
    bytes.U1(0x01).U1(' ').U1('\'').U1(126).U1(127).U1(0x80).U1(0xFF).U1(31);
    while (bytes.size() < 0x1F) bytes.U1(0);
    bytes.U1('A');
    RunResult result = RunFile(bytes.data(), "-b");
    EXPECT_EQ(result.status, 0);
    std::vector<std::string> lines = Lines(result.output);
    ASSERT_EQ(lines.size(), 32U);
    EXPECT_EQ(lines[0], "     0  01");
    EXPECT_EQ(lines[1], "     1  20  ' '");
    EXPECT_EQ(lines[2], "     2  27  '''");
    EXPECT_EQ(lines[3], "     3  7E  '~'");
    EXPECT_EQ(lines[4], "     4  7F");
    EXPECT_EQ(lines[5], "     5  80");
    EXPECT_EQ(lines[6], "     6  FF");
    EXPECT_EQ(lines[7], "     7  1F");
    EXPECT_EQ(lines[31], "    1F  41  'A'");
}

TEST_F(ByteDumpTest, AnyFileThatOpensIsDumpedWithoutAnyCheck) {
    // An empty file has no bytes to list, so it gives no lines and still succeeds.
    EXPECT_EQ(RunFile({}, "-b").output, "");
    EXPECT_EQ(RunFile({}, "-b").status, 0);
    // Not an application file at all, and the other letters change nothing.
    RunResult result = RunFile(Bytes().Raw("zz").data(), "-bs");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "     0  7A  'z'\n     1  7A  'z'\n");
}

TEST_F(ByteDumpTest, WideOffsetsWidenTheirColumn) {
    // 16 MiB and one byte: the dump of the executable, cut to its last lines.
    WriteFile("big.zrn", ByteVector(0x1000001, 'x'));
    // tail keeps the last 2 of 16777217 lines, so little text passes through the pipe.
    std::string command = std::string(VEDAVAD_BINARY) + " -b big.zrn | tail -n 2";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string tail;
    char buffer[256];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) tail.append(buffer, got);
    // The status is that of tail, the last command of the pipeline; the dump itself is judged by
    // the text below.
    EXPECT_EQ(::pclose(pipe), 0);
    // FFFFFF still fits the six-character column; 1000000 needs a seventh.
    EXPECT_EQ(tail, "FFFFFF  78  'x'\n1000000  78  'x'\n");
}

TEST_F(ByteDumpTest, ProgressOnATerminalBacksUpOverEachCharacter) {
    WriteFile("app.zrn", StandardFile().Record(kPassword, Bytes().U2(0)).End().Build());
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    // The slave side can be opened only after grantpt and unlockpt.
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    const char* argv[] = {"vedavad", "app.zrn", nullptr};
    // Nothing reads the master until the run returns, so its whole output must fit in the
    // terminal's buffer.
    EXPECT_EQ(RunVedavad(2, argv, slave), 0);
    ::close(slave);
    std::string seen;
    char buffer[256];
    // Signed, because once the slave is closed and the buffer drained, read may return -1, which
    // must end the loop as 0 does.
    ssize_t got;
    while ((got = ::read(master, buffer, sizeof buffer)) > 0) seen.append(buffer, got);
    ::close(master);
    // Five records: phases 1 2 3 4 0; the terminal turns "\n" into "\r\n".
    EXPECT_EQ(seen, "Working../\b\\\b\r\nVEDAvad complete - No errors found\r\n");
}

}  // namespace
}  // namespace zrn
