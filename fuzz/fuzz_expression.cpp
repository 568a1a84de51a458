// libFuzzer target: the input bytes as object code, rebuilt into expression
// text by the linear reconstruction and by the plain look-ahead from every
// operand, and checked without the text; any difference in text, failure,
// report, repaired copy or function uses aborts. Runs in a private working directory, since repairs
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

namespace {

void Expect(const zrn::ExpressionOutcome& outcome, const zrn::ExpressionOutcome& expected,
            const char* szWhat) {
    if (outcome == expected) return;
    std::fprintf(stderr, "%-10s %s\nexpected:  %s\n", szWhat, zrn::Describe(outcome).c_str(),
                 zrn::Describe(expected).c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0xFFFF) return -1;
    fuzzing::InPrivateDirectory here;
    static zrn::ExpressionScene scene;
    zrn::ByteVector code(data, data + size);
    zrn::ExpressionOutcome reference = scene.Run(zrn::ReferenceExpressionText, code);
    zrn::ExpressionOutcome linear = scene.Run(ExpressionText, code);
    Expect(linear, reference, "linear");
    // Checked without the text: the same ending, the text aside.
    reference.text.clear();
    zrn::ExpressionOutcome checked = scene.Run(
        [](const U1* pCode, U2 u2Length) {
            CheckExpression(pCode, u2Length);
            return std::string();
        },
        code);
    Expect(checked, reference, "checked");
    // The quick pass decides alone only what the reference accepts, and
    // otherwise leaves no trace.
    bool bPassed = false;
    zrn::ExpressionOutcome quick = scene.Run(
        [&](const U1* pCode, U2 u2Length) {
            bPassed = bCheckedWithoutText(pCode, u2Length);
            return std::string();
        },
        code);
    const zrn::ExpressionOutcome untouched =
        scene.Run([](const U1*, U2) { return std::string(); }, code);
    if (bPassed) {
        Expect(quick, reference, "quick");
    } else {
        Expect(quick, untouched, "untouched");
    }
    // Again once the names of the fields are measured: the same verdict.
    bool bWarmPassed = false;
    zrn::ExpressionOutcome warm = scene.Run(
        [&](const U1* pCode, U2 u2Length) {
            {
                UncountedFunctionUses uncounted;
                bCheckedWithoutText(pCode, u2Length);
            }
            bWarmPassed = bCheckedWithoutText(pCode, u2Length);
            return std::string();
        },
        code);
    if (bWarmPassed != bPassed) {
        std::fprintf(stderr, "warm check %d, cold check %d\n", bWarmPassed, bPassed);
        std::abort();
    }
    Expect(warm, bPassed ? reference : untouched, "warm");
    return 0;
}
