// What every fuzz target shares: a private working directory (repairs write
// their copies into the current directory, so every input runs in one of its
// own, made on first use and removed at exit), the writing of the input, and
// the sanitizer's quarantine.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzing {

// The path is never destroyed: the handler that removes the directory is
// registered before the path is complete, so it runs after the destructors
// of the program's static objects and must still find the path.
inline const std::filesystem::path& PrivateDirectory() {
    static const std::filesystem::path* const directory = [] {
        std::string templ = "/tmp/vedavad-fuzz-XXXXXX";
        if (::mkdtemp(templ.data()) == nullptr) std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(PrivateDirectory(), ignored);
        });
        return new std::filesystem::path(templ);
    }();
    return *directory;
}

// Runs in the private directory and comes back, so that libFuzzer's own
// relative paths (corpus, artifacts) keep working.
class InPrivateDirectory {
  public:
    InPrivateDirectory() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(PrivateDirectory());
    }
    ~InPrivateDirectory() { std::filesystem::current_path(previous_); }

  private:
    std::filesystem::path previous_;
};

// Writes the input as the application file input.zrn of the current
// directory.
inline void WriteInput(const std::uint8_t* data, std::size_t size) {
    FILE* file = std::fopen("input.zrn", "wb");
    if (file == nullptr) std::abort();
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
}

}  // namespace fuzzing

// A small quarantine of freed memory: the default quarter of a gigabyte
// would fill the memory limit of a fuzzing run by itself. Each fuzz target
// is a program of its own that includes this header once.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=32";
}
