// The shapes of a file that make references outgrow it: a long name named
// by tens of thousands of entries of one record, a tree of a hundred
// thousand nodes, a deep chain, tables of many rows, links of many pairs.
// Each runs the real zrn json, html and svg under a limit of its address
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
#include "tests/support/form_builder.h"
#include "tests/support/link_builder.h"
#include "tests/support/objcode_builder.h"
#include "tests/support/run_harness.h"

namespace zrn {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
// What zrn takes of its address space for a trivial file: its code, its
// libraries, its stack and its output blocks (measured: under 8 MiB).
constexpr std::size_t kProgram = 8 * kMiB;
const std::string kLongName(32767, 'N');

struct HostileShape {
    const char* szWhat;
    ByteVector file;
    std::size_t uLargestRecord;
};

// Records and the length of the largest body among them.
class ShapeBuilder {
  public:
    explicit ShapeBuilder(const std::vector<std::string>& fields) : file_(StandardFile(fields)) {
        for (const std::string& name : fields) uNames_ += 2 + name.size();
        uLargest_ = uNames_;
    }
    ShapeBuilder& Record(unsigned type, const Bytes& body) {
        file_.Record(type, body);
        uLargest_ = std::max(uLargest_, body.size());
        return *this;
    }
    HostileShape Build(const char* szWhat) { return {szWhat, file_.End().Build(), uLargest_}; }

  private:
    ZrnBuilder file_;
    std::size_t uNames_ = 2;
    std::size_t uLargest_ = 0;
};

std::vector<std::string> ManyFields(int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) names.push_back("F" + std::to_string(i));
    return names;
}

std::vector<HostileShape> Shapes() {
    std::vector<HostileShape> shapes;
    {
        ExtendedLink link;
        link.linkName = "Orders";
        for (int i = 0; i < 65535; ++i) link.mappings.push_back({"T", 1, 1, 1});
        shapes.push_back(ShapeBuilder({kLongName, "Short"})
                             .Record(kLinkInformation, ExtendedLinkBody(link))
                             .Build("65535 mappings of one extended link naming a long field"));
    }
    {
        std::vector<TableColumn> columns(65000, {.fieldId = 1, .width = 1});
        shapes.push_back(
            ShapeBuilder({kLongName, "Short"})
                .Record(kFormSize, FormSize(1, 65535, 200))
                .Record(kFormField, FormField(1, {0, 0, 300, 40}, Properties()))
                .Record(kFormTable,
                        FormTable({.rect = {0, 50, 65000, 100}, .colLblDepth = 18, .cellDepth = 10},
                                  columns, Properties()))
                .Build("65000 columns of one table naming a long field"));
    }
    {
        Bytes nodes = BranchNode(0, Code({}), 1);
        for (int i = 1; i < 170000; ++i) nodes.Append(BranchNode(kHasSibling, Code({}), 1));
        shapes.push_back(ShapeBuilder({kLongName, "Short"})
                             .Record(kFieldTree, OwnedTree(1, nodes.U1(0)))
                             .Build("170000 tree nodes branching on a long field"));
    }
    {
        Bytes nodes = NullNode(0, Code({}));
        for (int i = 1; i < 10000; ++i) nodes.Append(NullNode(kHasChild, Code({})));
        shapes.push_back(ShapeBuilder({"Name", "Amount"})
                             .Record(kFieldTree, OwnedTree(1, nodes.U1(0)))
                             .Build("a chain of 10000 levels"));
    }
    {
        ShapeBuilder builder({"Name", "Amount"});
        builder.Record(kFormSize, FormSize(1, 65535, 65535));
        for (int i = 0; i < 200; ++i) {
            builder.Record(kFormTable,
                           FormTable({.rect = {0, 0, 65535, 65535}, .cellDepth = 1, .rows = 65535},
                                     {{.fieldId = 2, .width = 100}}, Properties()));
        }
        shapes.push_back(builder.Build("200 tables of 65535 rows"));
    }
    {
        std::vector<LinkPair> pairs;
        for (unsigned i = 1; i <= 65535; ++i) pairs.push_back({"T", i, i});
        ShapeBuilder builder(ManyFields(65535));
        for (int i = 0; i < 4; ++i) {
            builder.Record(kTbrxLink, TbrxLinkBody("L" + std::to_string(i), "T", 0, pairs, "I"));
        }
        shapes.push_back(builder.Build("four links of 65535 pairs"));
    }
    return shapes;
}

std::uintmax_t OutputSize(const std::string& sPath) {
    if (!std::filesystem::is_directory(sPath)) return std::filesystem::file_size(sPath);
    std::uintmax_t uSize = 0;
    for (const auto& entry : std::filesystem::directory_iterator(sPath)) uSize += entry.file_size();
    return uSize;
}

using ZrnHostileShapeTest = AnalyserTest;

TEST_F(ZrnHostileShapeTest, EachShapeIsWrittenInBoundedMemoryAndOutput) {
    for (const HostileShape& shape : Shapes()) {
        WriteFile("app.zrn", shape.file);
        const std::size_t uInput = shape.file.size();
        ChildOptions options;
        options.bErrorsApart = true;
#if defined(__SANITIZE_ADDRESS__)
        options.addressSpaceLimit = 0;
#else
        options.addressSpaceLimit = 32 * kMiB + 4 * shape.uLargestRecord + kProgram;
#endif
        const struct {
            const char* szCommand;
            std::vector<std::string> args;
            const char* szOutput;
            std::size_t uTimesInput;
        } commands[] = {
            {"json", {"json", "app.zrn"}, "out.json", 256},
            {"html", {"html", "-o", "page.html", "app.zrn"}, "page.html", 64},
            {"svg", {"svg", "-o", "drawings", "app.zrn"}, "drawings", 64},
        };
        for (const auto& command : commands) {
            SCOPED_TRACE(std::string(shape.szWhat) + ": zrn " + command.szCommand);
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
        }
    }
}

}  // namespace
}  // namespace zrn
