// The fuzz targets' private working directory: repairs write their copies
// into the current directory, so every input runs in one of its own, made on
// first use and removed at exit.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzing {

inline const std::filesystem::path& PrivateDirectory() {
    static const std::filesystem::path directory = [] {
        std::string templ = "/tmp/vedavad-fuzz-XXXXXX";
        if (::mkdtemp(templ.data()) == nullptr) std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(PrivateDirectory(), ignored);
        });
        return std::filesystem::path(templ);
    }();
    return directory;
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

}  // namespace fuzzing
