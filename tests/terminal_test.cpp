// A report to a terminal: the control characters that come from the file or
// the command line are shown in caret form, so that a name cannot clear the
// screen or start a line of its own; the report's own newlines and progress
// characters stay what they are. Redirected, the report keeps every byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/child_run.h"
#include "tests/support/objcode_builder.h"
#include "tests/support/report_lines.h"
#include "tests/support/run_harness.h"

namespace zrn {
namespace {

// Runs the executable with standard output and standard error on a
// pseudo-terminal; the output is what the terminal received, byte for byte.
// Output processing is off, so that a newline reaches the other end as the
// one byte it was written as.
ChildResult RunOnTerminal(const std::vector<std::string>& args) {
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
        ::fcntl(master, F_SETFD, FD_CLOEXEC) != 0)
        return {};
    const char* szSlave = ::ptsname(master);
    int slave = szSlave == nullptr ? -1 : ::open(szSlave, O_RDWR | O_NOCTTY);
    if (slave < 0) {
        ::close(master);
        return {};
    }
    termios settings;
    ::tcgetattr(slave, &settings);
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    ::tcsetattr(slave, TCSANOW, &settings);

    std::string received;
    ChildOptions options;
    options.output = slave;
    // The terminal's other end reports an error once the child has closed it.
    options.whileRunning = [&] {
        ::close(slave);
        char sBlock[4096];
        for (;;) {
            ssize_t iRead = ::read(master, sBlock, sizeof sBlock);
            if (iRead < 0 && errno == EINTR) continue;
            if (iRead <= 0) break;
            received.append(sBlock, static_cast<std::size_t>(iRead));
        }
    };
    ChildResult result = RunExecutable(args, options);
    ::close(master);
    result.output = received;
    return result;
}

using TerminalTest = AnalyserTest;

const std::vector<std::string> kHostileFields = {"Plain", "\x1b[2J", "two\nlines",
                                                 "bell\x07 del\x7f"};

TEST_F(TerminalTest, NamesFromTheFileShowTheirControlCharactersInCaretForm) {
    WriteFile("app.zrn", StandardFile(kHostileFields).End().Build());
    ChildResult result = RunOnTerminal({"-n", "app.zrn"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReportFrom(result.output, "FIELDNAMES record", kCompletion),
              (std::vector<std::string>{
                  "FIELDNAMES record",
                  "        1 :Plain:",
                  "        2 :^[[2J:",
                  "        3 :two^Jlines:",
                  "        4 :bell^G del^?:",
                  "FONTNAMES record",
                  "        1 :Arial: 10 point",
              }));
    // The report's own control characters: the spinner's character and the
    // backspace that has the next character overwrite it.
    EXPECT_NE(result.output.find("/\b"), std::string::npos);
    EXPECT_EQ(result.output.find('\x1b'), std::string::npos);
}

TEST_F(TerminalTest, RedirectedReportKeepsEveryByte) {
    WriteFile("app.zrn", StandardFile(kHostileFields).End().Build());
    ChildResult result = RunExecutable({"-n", "app.zrn"});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.output.find("FIELDNAMES record\n"
                                 "        1 :Plain:\n"
                                 "        2 :\x1b[2J:\n"
                                 "        3 :two\nlines:\n"
                                 "        4 :bell\x07 del\x7f:\n"
                                 "FONTNAMES record\n"),
              std::string::npos)
        << result.output;
}

// Every way a byte of the file or of the command line reaches the report:
// a string conversion, a character conversion, the bytes of a constant that
// the object-code listing copies as they are stored, the readable tree, and
// the file name in the lines that carry it.
TEST_F(TerminalTest, EveryPathFromTheFileOrTheCommandLine) {
    const std::string kTitle = "\x1b]0;owned\x07";
    Bytes tree = Tree({ConclusionNode(0, Code({}), Code({Text(kTitle), Op(Parens)}))});
    WriteFile("a\x1b[1mb.zrn",
              StandardFile(kHostileFields).Record(kFieldTree, OwnedTree(3, tree)).End().Build());
    struct Case {
        std::vector<std::string> args;
        std::string onTerminal;  // whole lines, each with its newline
        std::string redirected;
    };
    const std::vector<Case> cases = {
        {{"-o", "a\x1b[1mb"},
         // The listing's line of the parentheses is the program's own text.
         "        Conclusion: :(\"^[]0;owned^G\"):\n            TEXT :^[]0;owned^G:\n"
         "            CONTROL_PARENS\n",
         "        Conclusion: :(\"" + kTitle + "\"):\n            TEXT :" + kTitle +
             ":\n            CONTROL_PARENS\n"},
        {{"-t", "a\x1b[1mb"},
         "Value Tree for Field two^Jlines\n    (\"^[]0;owned^G\")\n",
         "Value Tree for Field two\nlines\n    (\"" + kTitle + "\")\n"},
        {{"-as", "a\x1b[1mb"}, "Application:  a^[[1mb.zrn\n", "Application:  a\x1b[1mb.zrn\n"},
        {{"-s", "a\x1b[1mb"}, "Statistics for a^[[1mb.zrn:\n", "Statistics for a\x1b[1mb.zrn:\n"},
        {{"no\x1b[2Jsuch"},
         "Error in no^[[2Jsuch.zrn:  Could not open application -- no^[[2Jsuch\n",
         "Error in no\x1b[2Jsuch.zrn:  Could not open application -- no\x1b[2Jsuch\n"},
        {{"-a\x1bx", "app"},
         "Improper option -- ^[\n\nImproper option -- x\n\n",
         "Improper option -- \x1b\n\nImproper option -- x\n\n"},
    };
    for (const Case& c : cases) {
        ChildResult terminal = RunOnTerminal(c.args);
        EXPECT_NE(terminal.output.find(c.onTerminal), std::string::npos) << c.args[0] << "\n"
                                                                         << terminal.output;
        EXPECT_EQ(terminal.output.find('\x1b'), std::string::npos) << c.args[0];
        ChildResult redirected = RunExecutable(c.args);
        EXPECT_NE(redirected.output.find(c.redirected), std::string::npos) << c.args[0] << "\n"
                                                                           << redirected.output;
        EXPECT_EQ(terminal.status, redirected.status) << c.args[0];
    }
}

// A multi-line expression: the line breaks between its lines are the
// rebuild's own and stay line breaks; a line break inside one of its text
// constants comes from the file and is shown in caret form.
TEST_F(TerminalTest, ExpressionLinesKeepTheirOwnBreaks) {
    Bytes code =
        Code({Text("one\ntwo"), Op(EndOfLine), Name(1), Number("2"), Op(Add), Op(EndOfLine)});
    Bytes tree = Tree({ConclusionNode(0, Code({}), code)});
    WriteFile("app.zrn",
              StandardFile(kHostileFields).Record(kFieldTree, OwnedTree(1, tree)).End().Build());
    struct Case {
        std::vector<std::string> args;
        std::string onTerminal;
        std::string redirected;
    };
    const std::vector<Case> cases = {
        {{"-d", "app.zrn"},
         "        Conclusion: :'one^Jtwo\nPlain+2\n:\n",
         "        Conclusion: :'one\ntwo\nPlain+2\n:\n"},
        {{"-t", "app.zrn"}, "    'one^Jtwo\nPlain+2\n\n", "    'one\ntwo\nPlain+2\n\n"},
    };
    for (const Case& c : cases) {
        ChildResult terminal = RunOnTerminal(c.args);
        EXPECT_EQ(terminal.status, 0) << c.args[0];
        EXPECT_NE(terminal.output.find(c.onTerminal), std::string::npos) << c.args[0] << "\n"
                                                                         << terminal.output;
        ChildResult redirected = RunExecutable(c.args);
        EXPECT_NE(redirected.output.find(c.redirected), std::string::npos) << c.args[0] << "\n"
                                                                           << redirected.output;
    }
}

}  // namespace
}  // namespace zrn
