// What every run guarantees, whatever the file: the file named on the
// command line is never changed, each repaired copy is its input minus
// exactly one record, and nothing but the copies is left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "examples/example_parts.h"
#include "tests/support/copy_faults.h"
#include "tests/support/form_builder.h"
#include "tests/support/run_harness.h"

namespace zrn {
namespace {

// Record starts of a file's framing, from the header to the last record.
std::vector<std::size_t> RecordStarts(const ByteVector& file) {
    std::vector<std::size_t> starts;
    std::size_t pos = 0;
    while (pos < file.size()) {
        starts.push_back(pos);
        if (pos + 6 > file.size()) break;
        std::uint64_t length = file[pos + 2] | (file[pos + 3] << 8) | (file[pos + 4] << 16) |
                               (static_cast<std::uint64_t>(file[pos + 5]) << 24);
        pos += 6 + length;
    }
    return starts;
}

// True when copy is input with exactly one whole record left out.
bool IsMinusOneRecord(const ByteVector& input, const ByteVector& copy) {
    std::vector<std::size_t> starts = RecordStarts(input);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        std::size_t end = i + 1 < starts.size() ? starts[i + 1] : input.size();
        ByteVector without(input.begin(), input.begin() + starts[i]);
        without.insert(without.end(), input.begin() + end, input.end());
        if (without == copy) return true;
    }
    return false;
}

struct GuaranteeCase {
    const char* what;
    ByteVector file;
    int status;
    int copies;
};

std::vector<GuaranteeCase> Cases() {
    std::vector<GuaranteeCase> cases;
    cases.push_back({"sound example", ExampleApplication().End().Build(), 0, 0});
    ZrnBuilder bad = ExampleApplication();
    bad.Record(99, Bytes().U4(1)).Record(kFormField, FormField(77, {1, 2, 3, 4}, Properties()));
    bad.Record(kFormText, FormText("x", {1, 1, 1, 1}, Properties({FontProperty(9)})));
    bad.Record(0, Bytes()).End();
    cases.push_back({"four bad records", bad.Build(), 0, 4});
    ZrnBuilder fatal = StandardFile();
    fatal.Record(98, Bytes()).RecordWithLength(kFormNames, 5, Bytes().U2(0)).End();
    cases.push_back({"repair, then a fatal error", fatal.Build(), 1, 1});
    cases.push_back({"truncated", Bytes().U2(1).U4(4).U1(0x19).data(), 1, 0});
    ZrnBuilder badNames = StandardFile();
    badNames.Record(kFormNames, Bytes().U2(1).U2(3).Raw("A\0B"));
    cases.push_back({"NUL in a name", badNames.End().Build(), 1, 0});
    return cases;
}

class GuaranteesTest : public AnalyserTest {};

TEST_F(GuaranteesTest, TheUsersFileIsOnlyEverRead) {
    for (const GuaranteeCase& c : Cases()) {
        for (const char* options : {"", "-a", "-k", "-b", "-t", "-o"}) {
            for (const auto& entry : std::filesystem::directory_iterator(directory())) {
                std::filesystem::remove_all(entry.path());
            }
            WriteFile("app.zrn", c.file);
            ::chmod("app.zrn", 0444);  // read-only, as a user's archive may be
            struct stat before {};
            ::stat("app.zrn", &before);

            RunResult result = *options == '\0' ? Run({"app.zrn"}) : Run({options, "app.zrn"});

            bool bRepairs = *options == '\0' || (options[1] != 'b' && options[1] != 'k');
            if (bRepairs) {
                EXPECT_EQ(result.status, c.status) << c.what << " " << options;
            }
            EXPECT_TRUE(result.status == 0 || result.status == 1) << c.what << " " << options;
            struct stat after {};
            ::stat("app.zrn", &after);
            EXPECT_EQ(ReadFile("app.zrn"), c.file) << c.what << " " << options;
            EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
            EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

            // Only the copies are left, each its input minus one record.
            std::vector<std::string> expected = {"app.zrn"};
            int copies = bRepairs ? c.copies : 0;
            for (int n = 1; n <= copies; ++n)
                expected.push_back("fixed" + std::to_string(n) + ".zrn");
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(DirectoryEntries(), expected) << c.what << " " << options;
            ByteVector input = c.file;
            for (int n = 1; n <= copies; ++n) {
                ByteVector copy = ReadFile("fixed" + std::to_string(n) + ".zrn");
                EXPECT_TRUE(IsMinusOneRecord(input, copy)) << c.what << " copy " << n;
                input = copy;
            }
        }
    }
}

// Whatever write of whichever copy fails, and on every kind of file system:
// the copies made before it are whole, the failed one has no name, and no
// temporary file is left.
TEST_F(GuaranteesTest, AfterAFailedWriteOnlyWholeCopiesRemain) {
    for (const GuaranteeCase& c : Cases()) {
        if (c.copies == 0) continue;
        // Some twenty writes per copy.
        std::size_t block = std::max<std::size_t>(16, c.file.size() / 20);
        for (bool bNamed : {false, true}) {
            bool bPastTheLastWrite = false;
            for (unsigned long k = 1; !bPastTheLastWrite; ++k) {
                ASSERT_LT(k, 1000U) << c.what;
                for (const auto& entry : std::filesystem::directory_iterator(directory())) {
                    std::filesystem::remove_all(entry.path());
                }
                CopyFault fault({k, k % 2 == 0, ENOSPC, 0}, block, bNamed);
                RunResult result = RunFile(c.file);
                bPastTheLastWrite = !fault.bFailed();
                EXPECT_EQ(result.status, bPastTheLastWrite ? c.status : 1) << c.what << " " << k;

                std::vector<std::string> entries = DirectoryEntries();
                ASSERT_FALSE(entries.empty());
                EXPECT_EQ(entries.front(), "app.zrn");
                EXPECT_EQ(ReadFile("app.zrn"), c.file);
                ByteVector input = c.file;
                for (std::size_t n = 1; n < entries.size(); ++n) {
                    std::string name = "fixed" + std::to_string(n) + ".zrn";
                    ASSERT_EQ(entries[n], name) << c.what << " " << k;
                    ByteVector copy = ReadFile(name);
                    EXPECT_TRUE(IsMinusOneRecord(input, copy)) << c.what << " " << k;
                    input = copy;
                }
                EXPECT_LE(entries.size() - 1, static_cast<std::size_t>(c.copies));
                if (bPastTheLastWrite) {
                    EXPECT_EQ(entries.size() - 1, static_cast<std::size_t>(c.copies));
                }
            }
        }
    }
}

}  // namespace
}  // namespace zrn
