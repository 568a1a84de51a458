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

#include "vedavad/run.h"

namespace {

constexpr std::size_t kMaxInput = 64 * 1024;

void EnterPrivateDirectory() {
    static bool bEntered = false;
    if (bEntered) return;
    char templ[] = "/tmp/vedavad-fuzz-XXXXXX";
    if (::mkdtemp(templ) == nullptr || ::chdir(templ) != 0) std::abort();
    bEntered = true;
}

void RemoveCopies() {
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        if (entry.path().filename() != "input.zrn") std::filesystem::remove(entry.path());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) return -1;
    EnterPrivateDirectory();
    {
        FILE* file = std::fopen("input.zrn", "wb");
        if (file == nullptr) std::abort();
        if (size > 0) std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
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
