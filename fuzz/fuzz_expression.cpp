// libFuzzer target: the input bytes as object code, rebuilt into expression
// text by the linear reconstruction and by the plain look-ahead from every
// operand; any difference in text, failure, report, repaired copy or
// function uses aborts. Runs in a private working directory, since repairs
// write their copies into the current one.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "rp2a/rp2a.h"
#include "tests/support/expression_outcome.h"
#include "tests/support/reference_expression.h"

namespace {

// The private working directory, made on first use and removed at exit.
const std::filesystem::path& PrivateDirectory() {
    static const std::filesystem::path directory = [] {
        char templ[] = "/tmp/vedavad-fuzz-expression-XXXXXX";
        if (::mkdtemp(templ) == nullptr) std::abort();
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0xFFFF) return -1;
    InPrivateDirectory here;
    static zrn::ExpressionScene scene;
    zrn::ByteVector code(data, data + size);
    zrn::ExpressionOutcome reference = scene.Run(zrn::ReferenceExpressionText, code);
    zrn::ExpressionOutcome linear = scene.Run(ExpressionText, code);
    if (!(linear == reference)) {
        std::fprintf(stderr, "linear:    %s\nreference: %s\n", zrn::Describe(linear).c_str(),
                     zrn::Describe(reference).c_str());
        std::abort();
    }
    return 0;
}
