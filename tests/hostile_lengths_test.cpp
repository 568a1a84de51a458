// Hostile lengths: the largest counts and lengths a file can state. Each case
// runs the real executable and finishes with its proper result within a
// fixed bound of memory, however large the length stated.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/child_run.h"
#include "tests/support/form_builder.h"
#include "tests/support/objcode_builder.h"
#include "tests/support/report_lines.h"
#include "tests/support/run_harness.h"

namespace zrn {
namespace {

constexpr std::uint32_t k4GiB = 0xFFFFFFFF;

std::string InApp(const std::string& message) {
    return "Error in app.zrn:  " + message;
}

ByteVector WithTree(const Bytes& tree) {
    return StandardFile().Record(kFieldTree, OwnedTree(1, tree)).End().Build();
}

// 1000 leaves fill the node stack; 999 nodes then each take two of them as
// child and sibling and put one back.
Bytes FullStackTree() {
    Bytes nodes;
    for (int i = 0; i < 1000; ++i) nodes.Append(NullNode(0, Code({})));
    for (int i = 0; i < 999; ++i) nodes.Append(NullNode(kHasChild | kHasSibling, Code({})));
    return nodes.U1(0);
}

// A leaf under the given number of nodes, each the only child of the next.
Bytes Chain(int parents) {
    Bytes nodes = NullNode(0, Code({}));
    for (int i = 0; i < parents; ++i) nodes.Append(NullNode(kHasChild, Code({})));
    return nodes.U1(0);
}

// 32767 bytes of object code: 10922 number constants without digits, each
// of which looks ahead to the end of the code, then Otherwise.
Bytes LongestExpression() {
    Bytes elements;
    for (int i = 0; i < 10922; ++i) elements.Append(Number(""));
    return Code(elements.Append(Otherwise()));
}

// About a megabyte of nodes whose conditions each name a field of 4095
// characters: a leaf with a conclusion that names it too, under a node that
// has it as child, then the rest of the nodes as siblings at the top level.
// Kept as texts, the nodes would take 4 KB each; only the leaf's texts are
// printed, the top-level nodes showing without their conditions.
ByteVector ManyNodesNamingALongField() {
    Bytes nodes = ConclusionNode(0, Code({Name(1)}), Code({Name(1)}));
    nodes.Append(NullNode(kHasChild, Code({Name(1)})));
    while (nodes.size() < (1U << 20)) nodes.Append(NullNode(kHasSibling, Code({Name(1)})));
    return StandardFile({std::string(4095, 'F')})
        .Record(kFieldTree, OwnedTree(1, nodes.U1(0)))
        .End()
        .Build();
}

std::vector<std::string> Numbered(const std::string& prefix, int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) names.push_back(prefix + std::to_string(i));
    return names;
}

std::vector<Font> ManyFonts(int count) {
    std::vector<Font> fonts;
    for (int i = 1; i <= count; ++i) fonts.push_back({"F" + std::to_string(i), 10, 0});
    return fonts;
}

struct HostileCase {
    std::string what;
    ByteVector file;
    std::string options;
    int status;
    std::string lastLine;               // after the progress indicator's characters
    std::vector<std::string> keyLines;  // whole lines that must be in the report
};

std::vector<HostileCase> HostileCases() {
    return {
        {"a skipped record of 4 GiB",
         StandardFile().RecordWithLength(32, k4GiB, Bytes().Raw("abc")).End().Build(),
         "-l",
         1,
         InApp("Premature end of file"),
         {"    RecordLength:  4294967295"}},
        {"a record of 4 GiB in front of the FIELDNAMES record",
         ZrnBuilder().RecordWithLength(33, k4GiB, Bytes()).FieldNames({"A"}).End().Build(),
         "",
         1,
         InApp("Premature end of file"),
         {}},
        {"a read record that states 4 GiB",
         StandardFile().RecordWithLength(kFormSize, k4GiB, FormSize(1, 2, 3)).End().Build(),
         "",
         1,
         InApp("Incorrect record length"),
         {}},
        {"a record of 4 GiB in links-only mode",
         StandardFile().RecordWithLength(99, k4GiB, Bytes().U2(1)).End().Build(),
         "-k",
         1,
         InApp("Premature end of file"),
         {}},
        {"a text of 32767 bytes",
         StandardFile()
             .Record(kFormText, FormText(std::string(32767, 'x'), {}, Properties()))
             .End()
             .Build(),
         "-ds",
         0,
         "    File format version:  12",
         {"    Text:  :" + std::string(32767, 'x') + ":", "    Longest string:  32767"}},
        {"65535 fields, forms and fonts",
         StandardFile(Numbered("Field", 65535), Numbered("Form", 65535), ManyFonts(65535))
             .End()
             .Build(),
         "-s",
         0,
         "    File format version:  12",
         {"    Number of forms:  65535", "    Number of fields:  65535",
          "    Number of fonts:  65535"}},
        {"a tree that fills the node stack, kept",
         WithTree(FullStackTree()),
         "-ts",
         0,
         "    File format version:  12",
         {"    Number of tree nodes:  1999", "    Node stack usage:  1000 out of 1000"}},
        {"a chain of 1000 kept nodes",
         WithTree(Chain(999)),
         "-t",
         0,
         kCompletion,
         {std::string(4 * 1998, ' ') + "If ", std::string(4 * 1999, ' ') + "Then ERR"}},
        {"a kept tree of small nodes that name a field of 4095 characters",
         ManyNodesNamingALongField(),
         "-ts",
         0,
         "    File format version:  12",
         {"        If " + std::string(4095, 'F'), "            Then " + std::string(4095, 'F'),
          "    Number of tree nodes:  174762"}},
        {"a chain of a million nodes, checked only",
         WithTree(Chain(999999)),
         "-s",
         0,
         "    File format version:  12",
         {"    Number of tree nodes:  1000000", "    Node stack usage:  1 out of 1000"}},
        {"an expression of 32767 bytes",
         WithTree(Tree({NullNode(0, LongestExpression())})),
         "-d",
         0,
         kCompletion,
         {"        Condition:  :Otherwise:"}},
        {"a text constant that fills 32767 bytes",
         WithTree(Tree({NullNode(0, Code({Text(std::string(32764, 't'))}))})),
         "",
         1,
         InApp("Expression is too long"),
         {}},
        {"object code of 32768 bytes",
         WithTree(Tree({NullNode(0, Code({Text(std::string(32765, 't'))}))})),
         "",
         1,
         InApp("Read count too big"),
         {}},
    };
}

using HostileLengthsTest = AnalyserTest;

TEST_F(HostileLengthsTest, EachCaseFinishesWithItsResultInBoundedMemory) {
    for (const HostileCase& row : HostileCases()) {
        SCOPED_TRACE(row.what);
        std::filesystem::remove("fixed1.zrn");
        WriteFile("app.zrn", row.file);
        std::vector<std::string> args;
        if (!row.options.empty()) args.push_back(row.options);
        args.push_back("app.zrn");
        ChildResult result = RunExecutable(args);
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.status, row.status);
        std::vector<std::string> lines = Lines(result.output);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(WithoutProgress(lines.back()), row.lastLine);
        for (const std::string& key : row.keyLines) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), key), lines.end()) << key.substr(0, 80);
        }
    }
}

// The records in front of a bad record of 4 GiB make the copy; behind it,
// the end of the file cuts the stated body short.
TEST_F(HostileLengthsTest, BadRecordOf4GiBLeavesTheRecordsInFrontOfIt) {
    WriteFile("app.zrn",
              StandardFile().RecordWithLength(99, k4GiB, Bytes().Raw("xyz")).End().Build());
    ChildResult result = RunExecutable({"app.zrn"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(CountLines(result.output, "error3"), 1);
    EXPECT_EQ(WithoutProgress(Lines(result.output).back()),
              "Error in fixed1.zrn:  Premature end of file");
    EXPECT_EQ(ReadFile("fixed1.zrn"), StandardFile().Build());
}

// A record of 4 GiB behind a bad one is copied as far as the file goes.
TEST_F(HostileLengthsTest, RecordOf4GiBBehindABadOneIsCopiedAsFarAsTheFileGoes) {
    ZrnBuilder file = StandardFile();
    file.Record(99, Bytes()).RecordWithLength(32, k4GiB, Bytes().Raw("abc")).End();
    ZrnBuilder copy = StandardFile();
    copy.RecordWithLength(32, k4GiB, Bytes().Raw("abc")).End();
    WriteFile("app.zrn", file.Build());
    ChildResult result = RunExecutable({"app.zrn"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(WithoutProgress(Lines(result.output).back()),
              "Error in fixed1.zrn:  Premature end of file");
    EXPECT_EQ(ReadFile("fixed1.zrn"), copy.Build());
}

// Three hundred bad records in a row: one pass drops each, every pass reads
// the copy of the pass before, and the last copy is the sound file.
TEST_F(HostileLengthsTest, HundredsOfBadRecordsInARow) {
    constexpr int kBadRecords = 300;
    ZrnBuilder file = StandardFile();
    for (int i = 0; i < kBadRecords; ++i) file.Record(99 + i, Bytes().U2(i));
    file.Record(kPassword, Bytes().U2(7)).End();
    ZrnBuilder sound = StandardFile();
    sound.Record(kPassword, Bytes().U2(7)).End();
    WriteFile("app.zrn", file.Build());

    ChildResult result = RunExecutable({"app.zrn"});
    EXPECT_EQ(result.status, 0);
    std::vector<std::string> lines = Lines(result.output);
    EXPECT_EQ(lines.back(), "VEDAvad complete - No errors found");
    EXPECT_EQ(CountLines(result.output, "Done! New fixed file name = fixed300.zrn"), 1);
    std::vector<std::string> expected = {"app.zrn"};
    for (int i = 1; i <= kBadRecords; ++i) expected.push_back("fixed" + std::to_string(i) + ".zrn");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(DirectoryEntries(), expected);
    EXPECT_EQ(ReadFile("fixed300.zrn"), sound.Build());
}

}  // namespace
}  // namespace zrn
