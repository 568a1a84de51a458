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

#include "fuzz/private_directory.h"
#include "rp2a/rp2a.h"
#include "tests/support/expression_outcome.h"
#include "tests/support/reference_expression.h"

namespace {}  // namespace

// A small quarantine of freed memory: the default quarter of a gigabyte
// would fill the memory limit of a fuzzing run by itself.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=32";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0xFFFF) return -1;
    fuzzing::InPrivateDirectory here;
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
