// Every fatal exit of the analyser, each driven by a small crafted file: the
// exact message line and exit status 1. The progress indicator may stand in
// front of the message on its line; nothing else may.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/child_run.h"
#include "tests/support/form_builder.h"
#include "tests/support/link_builder.h"
#include "tests/support/objcode_builder.h"
#include "tests/support/report_lines.h"
#include "tests/support/run_harness.h"
#include "vedavad/password.h"

namespace zrn {
namespace {

std::string InApp(const std::string& message) {
    return "Error in app.zrn:  " + message;
}

// The standard names (fields Name and Amount, form Main, font Arial), one
// record and the end record.
ByteVector With(unsigned type, const Bytes& body) {
    return StandardFile().Record(type, body).End().Build();
}

ByteVector WithTree(const Bytes& tree) {
    return With(kFieldTree, OwnedTree(1, tree));
}

// A field tree of one null node whose condition is the given object code.
ByteVector WithCondition(const Bytes& code) {
    return WithTree(Tree({NullNode(0, code)}));
}

Bytes NullNodes(unsigned count) {
    Bytes nodes;
    for (unsigned i = 0; i < count; ++i) nodes.Append(NullNode(0, Code({})));
    return nodes.U1(0);
}

// A number under that many negations: one pending prefix for each.
Bytes Negated(unsigned count) {
    Bytes elements = Number("1");
    for (unsigned i = 0; i < count; ++i) elements.Append(Op(Negation));
    return elements;
}

// A version-12 file whose PASSWORD record holds the code of another password.
ByteVector WrongPassword() {
    return ZrnBuilder().PasswordFor("secret").FieldNames({"Name"}).End().Build();
}

// What the working directory holds before the run.
enum class Setup {
    kAppFile,           // the row's file as app.zrn
    kNothing,           // an empty directory
    kUnreadable,        // unreadable.zrn, a regular file whose first read fails
    kCopyIsAFolder,     // app.zrn and a directory named fixed1.zrn
    kNoSpareDescriptor  // app.zrn; the run may open no file beside it
};

struct FatalCase {
    std::string what;
    ByteVector file;
    std::string options;
    std::string line;  // the exact message line
    Setup setup = Setup::kAppFile;
    std::string name = "app.zrn";
};

// The descriptor limit of this process lowered so that the next open gets a
// descriptor and the one after it fails; restored when it goes out of scope.
class OneSpareDescriptor {
  public:
    OneSpareDescriptor() {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        int first = ::open("/dev/null", O_RDONLY);
        int second = ::open("/dev/null", O_RDONLY);
        ::close(second);
        ::close(first);
        struct rlimit lowered = saved_;
        lowered.rlim_cur = static_cast<rlim_t>(second);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    OneSpareDescriptor(const OneSpareDescriptor&) = delete;
    OneSpareDescriptor& operator=(const OneSpareDescriptor&) = delete;
    ~OneSpareDescriptor() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

  private:
    struct rlimit saved_ {};
};

std::vector<FatalCase> FatalCases() {
    const ByteVector kBadRecord = StandardFile().Record(99, Bytes()).End().Build();
    return {
        // Start-up and the scan.
        {"a name of 81 characters",
         {},
         "",
         "Error:  Application name is too long",
         Setup::kNothing,
         std::string(81, 'n')},
        {"a file that opens under neither name",
         {},
         "",
         "Error in missing.zrn:  Could not open application -- missing",
         Setup::kNothing,
         "missing"},
        {"a file shorter than its header", Bytes().U2(kHeader).data(), "",
         InApp("Premature end of file")},
        {"a header of length 6", Bytes().U2(kHeader).U4(6).U2(0xA419).U2(12).U2(0).data(), "",
         InApp("Not a valid application file")},
        {"a header without the magic word", Bytes().U2(kHeader).U4(4).U2(0xA418).U2(12).data(), "",
         InApp("Not a valid application file")},
        {"version 21", ZrnBuilder(21).End().Build(), "",
         InApp("To examine a version 21 file, use a newer VEDAVAD.EXE.")},
        {"a reader that stops short of the stated length",
         StandardFile().RecordWithLength(kFormSize, 7, FormSize(1, 10, 10).U1(0)).End().Build(), "",
         InApp("Incorrect record length")},
        {"the file ends before the end record", StandardFile().Build(), "",
         InApp("Premature end of file")},
        // The password pre-scan.
        {"the end record before any FIELDNAMES record", ZrnBuilder().End().Build(), "",
         InApp("Premature end of file")},
        {"version 13 without a PASSWORD record",
         ZrnBuilder(13).FormNames({}).FieldNames({"Name"}).FontNames({}).End().Build(), "",
         InApp("File is password protected")},
        {"the code of another password", WrongPassword(), "", InApp("File is password protected")},
        {"a PASSWORD record of length 3 in the pre-scan",
         ZrnBuilder().RecordWithLength(kPassword, 3, Bytes().U2(0).U1(0)).End().Build(), "",
         InApp("Incorrect record length")},
        // Element reads.
        {"a string length of 32768", With(kFormText, Bytes().U2(32768)), "",
         InApp("Read count too big")},
        {"a NUL inside a name", StandardFile({std::string("A\0B", 3)}).End().Build(), "",
         InApp("NULL in string")},
        {"a NUL inside a help text that is not printed",
         With(kFieldHelp, FieldHelpBody(1, std::string("Help\0me", 7))), "",
         InApp("NULL in string")},
        {"a NUL inside a help text that is printed",
         With(kFieldHelp, FieldHelpBody(1, std::string("Help\0me", 7))), "-d",
         InApp("NULL in string")},
        {"a file that cannot be read",
         {},
         "",
         "Error in unreadable.zrn:  File read error",
         Setup::kUnreadable,
         "unreadable.zrn"},
        {"a byte dump of a file that cannot be read",
         {},
         "-b",
         "Error in unreadable.zrn:  File read error",
         Setup::kUnreadable,
         "unreadable.zrn"},
        // Form records and property lists.
        {"IGNORE_REMOTE of 2", With(kIgnoreRemote, IgnoreRemote(2)), "",
         InApp("invalid Ignore Remote Requests -- 2")},
        {"pattern 14", With(kFormPattern, FormPattern({}, 14, Properties())), "",
         InApp("Unknown pattern value -- 14")},
        {"property code 0", With(kFormLine, FormLine(1, 2, 3, 4, Bytes().U1(0))), "",
         InApp("Unrecognized property")},
        {"property code 29", With(kFormOval, FormOval({}, 0, Bytes().U1(29))), "",
         InApp("Unrecognized property")},
        {"alignment 4", With(kFormText, FormText("T", {}, Properties({Alignment(4)}))), "",
         InApp("Bad alignment property")},
        {"date format 10", With(kFormField, FormField(1, {}, Properties({FormatDate(10)}))), "",
         InApp("Unrecognized date format")},
        // Trees and the node stack.
        {"NodeDef kind 5", WithTree(Bytes().U1(5)), "", InApp("Bad NodeDef -- 5")},
        {"NodeDef kind 0 with flags", WithTree(Bytes().U1(kHasChild | kHasSibling)), "-t",
         InApp("Bad NodeDef -- 192")},
        {"a first node that claims a child", WithTree(Tree({NullNode(kHasChild, Code({}))})), "",
         InApp("Corrupted tree node arrangement")},
        {"two roots", WithTree(Tree({NullNode(0, Code({})), NullNode(0, Code({}))})), "-t",
         InApp("Tree is unbalanced")},
        {"a tree without nodes", With(kStackTree, Tree({})), "", InApp("Tree is unbalanced")},
        {"1001 nodes on the stack", WithTree(NullNodes(1001)), "",
         InApp("Internal node stack overflow")},
        {"1001 kept nodes on the stack", WithTree(NullNodes(1001)), "-t",
         InApp("Internal node stack overflow")},
        // Object code and its text.
        {"opcode 0", WithCondition(Code({Opcode(0)})), "", InApp("Invalid object code")},
        {"a NAME cut short", WithCondition(Code({Opcode(24), Opcode(1)})), "",
         InApp("Invalid object code")},
        {"a TEXT whose count runs past the end",
         WithCondition(Bytes().U2(4).Append(Opcode(27)).U2(2).Raw("a")), "",
         InApp("Invalid object code")},
        {"257 pending prefixes", WithCondition(Code(Negated(257))), "",
         InApp("String stack overflow")},
        {"a text of 4096 characters", WithCondition(Code({Number(std::string(4096, '9'))})), "",
         InApp("Expression is too long")},
        {"a NUL inside a text constant", WithCondition(Code({Text(std::string("a\0b", 3))})), "",
         InApp("Problem building ASCII version of an expression")},
        // Values.
        {"DataType 30",
         With(kFieldValue, FieldValueBody(1, TypedValue(kUserSource, Bytes().U1(30)))), "",
         InApp("Unknown DataType -- 30")},
        {"DataType 255 of an expected value",
         With(kFieldExpect, FieldExpectBody(1, {NumberData("1"), Bytes().U1(255)})), "",
         InApp("Unknown DataType -- 255")},
        {"error value 9", With(kFieldValue, FieldValueBody(1, TypedValue(0, ErrorData(9)))), "-d",
         InApp("Unrecognized ErrorValue")},
        {"error value 0 in a column",
         With(kColumnValue, ColumnValueBody(2, {{1, TypedValue(0, ErrorData(0))}})), "",
         InApp("Unrecognized ErrorValue")},
        // Link mode bytes.
        {"Inexact 2", With(kDbaseLink, DbaseLinkBody("L", "D", 2, {}, "I")), "-d",
         InApp("Unrecognized Inexact")},
        {"Closest 2", With(kTbrxLink, TbrxLinkBody("L", "T", 2, {}, "I")), "",
         InApp("Unrecognized Closest")},
        {"Btrieve Closest 255", With(kBtrieveLink, BtrieveLinkBody("L", "D", "T", 255, {}, "I")),
         "", InApp("Unrecognized Closest")},
        {"ASCII access 3", With(kAsciiLink, AsciiLinkBody("L", "F", 3, {})), "",
         InApp("Unrecognized AccessType")},
        {"obsolete dBASE access 2",
         With(kOldDbaseLink, OldDbaseLinkBody("L", "D", 2, {}, "I", "F")), "-d",
         InApp("Unrecognized AccessType")},
        // The repair.
        {"a copy that cannot be created", kBadRecord, "", "Could not create fixed1.zrn - Error 21",
         Setup::kCopyIsAFolder},
        {"a copy that gets no descriptor", kBadRecord, "", "Could not create fixed1.zrn - Error 24",
         Setup::kNoSpareDescriptor},
    };
}

using FatalMessagesTest = AnalyserTest;

TEST_F(FatalMessagesTest, EveryFatalExitPrintsItsMessageAndEndsWithStatusOne) {
    for (const FatalCase& row : FatalCases()) {
        SCOPED_TRACE(row.what);
        std::filesystem::remove_all("fixed1.zrn");
        switch (row.setup) {
            case Setup::kAppFile:
            case Setup::kNoSpareDescriptor:
                WriteFile("app.zrn", row.file);
                break;
            case Setup::kNothing:
                std::filesystem::remove("app.zrn");
                break;
            case Setup::kUnreadable:
                // The memory file of a process: nothing is mapped at its
                // first bytes.
                std::filesystem::remove("unreadable.zrn");
                std::filesystem::create_symlink("/proc/self/mem", "unreadable.zrn");
                break;
            case Setup::kCopyIsAFolder:
                WriteFile("app.zrn", row.file);
                std::filesystem::create_directory("fixed1.zrn");
                break;
        }
        std::vector<std::string> args;
        if (!row.options.empty()) args.push_back(row.options);
        args.push_back(row.name);
        RunResult result;
        if (row.setup == Setup::kNoSpareDescriptor) {
            OneSpareDescriptor limit;
            result = Run(args);
        } else {
            result = Run(args);
        }
        EXPECT_EQ(result.status, 1);
        std::vector<std::string> lines = Lines(result.output);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(WithoutProgress(lines.back()), row.line) << result.output;
        // The fatal errors end their line; the repair's own two messages
        // start one and leave it open.
        bool bErrExit = row.line.rfind("Error", 0) == 0;
        EXPECT_EQ(result.output.back() == '\n', bErrExit);
    }
}

// A heap that cannot satisfy a request ends the run with the message too.
// The address-space limit cannot be combined with the sanitizers, whose
// shadow memory alone is larger.
TEST_F(FatalMessagesTest, ExhaustedMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address-space limit does not work with the address sanitizer";
#else
    // Four million kept nodes, each holding the one before as its sibling:
    // some thirty bytes of memory for every three bytes of the file, far
    // more than the limit of the run allows. Printed, the tree would take a
    // line per node.
    Bytes nodes;
    nodes.Append(NullNode(0, Code({})));
    for (int i = 0; i < 4000000; ++i) nodes.Append(NullNode(kHasSibling, Code({})));
    WriteFile("app.zrn", WithTree(nodes.U1(0)));
    ChildResult result = RunExecutable({"-t", "app.zrn"});
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, 1);
    std::vector<std::string> lines = Lines(result.output);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(WithoutProgress(lines.back()), InApp("Ran out of memory"));
#endif
}

}  // namespace
}  // namespace zrn
