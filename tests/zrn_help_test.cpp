// zrn's help and version texts: written whole, or the failure said with its
// reason and a status that a script sees.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/child_run.h"
#include "tests/support/run_harness.h"

namespace zrn {
namespace {

class ZrnHelpTest : public AnalyserTest {};

TEST_F(ZrnHelpTest, HelpToAFullDeviceFails) {
    const int fdFull = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fdFull, 0);
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--help"},
                                               {"-h"},
                                               {"--version"},
                                               {"-V"},
                                               {"help"},
                                               {"help", "json"},
                                               {"json", "--help"},
                                               {"build", "--help"}}) {
        ChildOptions options;
        options.output = fdFull;
        options.bErrorsApart = true;
        options.addressSpaceLimit = 0;
        std::vector<std::string> argv = {ZRN_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        const ChildResult run = RunProgram(ZRN_BINARY, argv, options);
        // zrn build keeps its own statuses: 2 for a file it cannot write.
        EXPECT_EQ(run.status, args[0] == "build" ? 2 : 8) << args[0];
        EXPECT_EQ(run.errors, "zrn: cannot write the help: No space left on device\n") << args[0];
    }
    ::close(fdFull);
}

}  // namespace
}  // namespace zrn
