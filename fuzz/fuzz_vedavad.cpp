// libFuzzer target: the whole analysis, in-process, on the input as an
// application file, under several option sets. Runs in a private working
// directory, since repairs write their copies into the current one.
#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/private_directory.h"
#include "vedavad/run.h"

namespace {

// A repair drops one record per pass over the file, so n bad records cost n
// passes: 8 KiB keeps the worst input (a file of nothing but bad records,
// about 1360 passes under every option set) well under the time limit of a
// run. Long lengths are the business of the ordinary tests.
constexpr std::size_t kMaxInput = 8 * 1024;

void RemoveCopies() {
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        if (entry.path().filename() != "input.zrn") std::filesystem::remove_all(entry.path());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) return -1;
    fuzzing::InPrivateDirectory here;
    fuzzing::WriteInput(data, size);
    static const std::vector<std::vector<std::string>> kOptionSets = {
        {"vedavad", "input.zrn"},
        {"vedavad", "-a", "input.zrn"},
        {"vedavad", "-k", "input.zrn"},
        {"vedavad", "-b", "input.zrn"},
    };
    std::string output;
    for (const auto& args : kOptionSets) {
        int iStatus = RunVedavadCaptured(args, &output);
        if (iStatus != 0 && iStatus != 1) std::abort();
        RemoveCopies();
    }
    return 0;
}
