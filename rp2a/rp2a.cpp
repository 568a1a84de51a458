// The expression entry points of the record readers: an expression read
// from the file, its text rebuilt and printed with its listing, or only
// checked where nothing of it is printed or kept.
#include "rp2a/rp2a.h"

#include <string>
#include <vector>

#include "rp2a/spelling.h"
#include "vedavad/elements.h"
#include "vedavad/objlist.h"
#include "vedavad/output.h"

std::string_view ReadObjectCode() {
    u2CodeLengthF = U2IN();
    BININTo(pCodeBeginF, u2CodeLengthF);
    return RebuildExpressionText(pCodeBeginF.data(), u2CodeLengthF);
}

void CheckExpression(const U1* pCode, U2 u2Length) {
    if (!bCheckedWithoutText(pCode, u2Length)) RebuildExpressionText(pCode, u2Length);
}

void CheckObjectCode() {
    // Object code that the short pass can take, in place with its length and
    // one test of the buffer's reach; any other as two elements.
    U2 u2Length;
    const U1* pCode = pTakeCountedRun<STRING_STACK_SIZE>(u2Length);
    if (pCode == nullptr) [[unlikely]] {
        u2Length = U2IN();
        pCode = BINView(u2Length, pCodeBeginF);
    }
    CheckExpression(pCode, u2Length);
    ResetObjectCode();
}

namespace {

// An expression line that is printed or kept: its text rebuilt, printed,
// kept and the object code listed. Out of line, so that the check of an
// expression that is neither needs no frame for it.
[[gnu::noinline]] void ReadRebuiltExpressionLine(TextFormat line, std::string* pKeptText) {
    const std::string_view sText = ReadObjectCode();
    Print("ado", line, Rebuilt(sText));
    if (pKeptText != nullptr) pKeptText->assign(sText);
    WriteObjectCode();
}

}  // namespace

void ReadExpressionLine(TextFormat line, std::string* pKeptText) {
    if (pKeptText == nullptr && !bCategoryOn("ado")) [[likely]] {
        CheckObjectCode();
        return;
    }
    ReadRebuiltExpressionLine(line, pKeptText);
}

void ResetExpressionText() {
    ResetObjectCode();
    ResetRebuild();
    ResetSpelling();
}
