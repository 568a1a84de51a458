// The shapes of a file whose references outgrow it (hostile_shapes.h). Each
// runs the real zrn json, build (of that JSON), html and svg under a limit of its address
// space (32 MiB, four times the file's largest record, and what the program
// takes for a trivial file), and must succeed within it, its output bounded
// by the input: the JSON by 256 times the file and a MiB, the page and the
// drawings by 64 times the file and a MiB.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_run.h"
#include "tests/support/hostile_shapes.h"
#include "tests/support/run_harness.h"

namespace zrn {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
// What zrn takes of its address space for a trivial file: its code, its
// libraries, its stack and its output blocks (measured: under 8 MiB).
constexpr std::size_t kProgram = 8 * kMiB;

std::uintmax_t OutputSize(const std::string& sPath) {
    if (!std::filesystem::is_directory(sPath)) return std::filesystem::file_size(sPath);
    std::uintmax_t uSize = 0;
    for (const auto& entry : std::filesystem::directory_iterator(sPath)) uSize += entry.file_size();
    return uSize;
}

using ZrnHostileShapeTest = AnalyserTest;

TEST_F(ZrnHostileShapeTest, EachShapeIsWrittenInBoundedMemoryAndOutput) {
    for (const HostileShape& shape : HostileShapes()) {
        WriteFile("app.zrn", shape.file);
        const std::size_t uInput = shape.file.size();
        ChildOptions options;
        options.bErrorsApart = true;
#if defined(__SANITIZE_ADDRESS__)
        options.addressSpaceLimit = 0;
#else
        options.addressSpaceLimit = 32 * kMiB + 4 * shape.largestRecord + kProgram;
#endif
        const struct {
            const char* szCommand;
            std::vector<std::string> args;
            const char* szOutput;
            std::size_t uTimesInput;
        } commands[] = {
            {"json", {"json", "app.zrn"}, "out.json", 256},
            // The document written back, which must give the file again.
            {"build", {"build", "-o", "built.zrn", "out.json"}, "built.zrn", 1},
            {"html", {"html", "-o", "page.html", "app.zrn"}, "page.html", 64},
            {"svg", {"svg", "-o", "drawings", "app.zrn"}, "drawings", 64},
        };
        for (const auto& command : commands) {
            SCOPED_TRACE(shape.what + ": zrn " + command.szCommand);
            std::filesystem::remove_all(command.szOutput);
            std::vector<std::string> argv = {ZRN_BINARY};
            argv.insert(argv.end(), command.args.begin(), command.args.end());
            options.output = kClosed;
            int fdOut = -1;
            if (std::string(command.szCommand) == "json") {
                fdOut = ::open(command.szOutput, O_WRONLY | O_CREAT | O_TRUNC, 0644);
                ASSERT_GE(fdOut, 0);
                options.output = fdOut;
            }
            ChildResult result = RunProgram(ZRN_BINARY, argv, options);
            if (fdOut >= 0) ::close(fdOut);
            EXPECT_EQ(result.signal, 0);
            EXPECT_EQ(result.status, 0) << result.errors;
            EXPECT_LE(OutputSize(command.szOutput), command.uTimesInput * uInput + kMiB)
                << "input " << uInput << " bytes";
            if (std::string(command.szCommand) == "build") {
                EXPECT_EQ(ReadFile("built.zrn"), shape.file);
            }
        }
    }
}

// Memory that runs out is zrn's own failure, never a verdict on the
// document: the build of the largest tree under too small a limit ends with
// status 2 and the reason, and writes nothing.
TEST_F(ZrnHostileShapeTest, ABuildOutOfMemoryIsTroubleNotARefusal) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's own memory takes more than the limit";
#else
    for (const HostileShape& shape : HostileShapes()) {
        if (shape.what.find("tree nodes") == std::string::npos) continue;
        WriteFile("app.zrn", shape.file);
        ChildOptions options;
        options.bErrorsApart = true;
        options.addressSpaceLimit = 0;
        ASSERT_EQ(RunProgram(ZRN_BINARY, {ZRN_BINARY, "json", "-o", "app.json", "app.zrn"}, options)
                      .status,
                  0);
        options.addressSpaceLimit = 2 * kProgram + 8 * kMiB;
        ChildResult run =
            RunProgram(ZRN_BINARY, {ZRN_BINARY, "build", "-o", "built.zrn", "app.json"}, options);
        EXPECT_EQ(run.status, 2) << run.errors;
        EXPECT_EQ(run.errors, "zrn: app.json: out of memory\n");
        EXPECT_FALSE(std::filesystem::exists("built.zrn"));
    }
#endif
}

}  // namespace
}  // namespace zrn
