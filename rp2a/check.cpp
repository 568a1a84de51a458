// The check of an expression without its text. In object code where every
// operator finds its operands on the value stack, each operator writes its
// opening text once (in front of the operand its first operand starts
// with), a separator in front of each later operand and its closing text
// once; each operand writes its own text. The texts pending at an operand are
// the opening texts of the operators whose first operand starts with it, and
// the separator of the operator that takes its value as a later operand. So
// one pass over the value stack finds the length of the text, whether a NUL
// would enter it and the most texts pending at one operand, with nothing
// written. Object code that passes leaves only its function uses behind;
// anything else (an invalid element, an operator short of operands, an
// invalid identifier, a text too long, a NUL) is left to the reconstruction,
// which stops exactly where it must. An invalid or cut-short element fails
// the pass wherever it stands; the reconstruction then stops on it in the
// quote-flag walk of its line, unless an identifier or a limit of an earlier
// line stops it first.
#include <array>
#include <cstdint>
#include <cstring>

#include "rp2a/rp2a.h"
#include "rp2a/spelling.h"
#include "vedavad/functions.h"
#include "vedavad/objcode.h"

namespace {

// An object code has at most one element per byte: per value on the stack,
// the texts pending at the operand it starts with; and the function elements
// met, counted once the object code has passed.
constexpr std::size_t kMostElements = 0x10000;
std::array<U2, kMostElements> pendingTextsF;
std::array<U2, kMostElements> functionIdsF;

// Whether a NUL is among the bytes: a short run byte by byte, a longer one
// by the C library's search.
bool bNulAmong(std::string_view sBytes) {
    if (sBytes.size() >= 8) return std::memchr(sBytes.data(), 0, sBytes.size()) != nullptr;
    for (char c : sBytes) {
        if (c == '\0') return true;
    }
    return false;
}

// The length of each event's name; the entry past the named ones is the
// name of an unrecognized event, which every identifier past them has.
const std::array<U1, NUMBER_OF_EVENTS + 1> kEventNameLengths = [] {
    std::array<U1, NUMBER_OF_EVENTS + 1> lengths{};
    for (U2 u2Event = 0; u2Event <= NUMBER_OF_EVENTS; ++u2Event) {
        lengths[u2Event] = static_cast<U1>(std::strlen(szEventIdToString(u2Event)));
    }
    return lengths;
}();

std::size_t uEventNameLength(U2 u2Id) {
    return kEventNameLengths[u2Id < NUMBER_OF_EVENTS ? u2Id : NUMBER_OF_EVENTS];
}

// The text constants of a line, written in double quotes when the line holds
// an operator and after one apostrophe otherwise; which is known at the first
// operator of the line (0 for a line with none but its end).
struct LineTexts {
    int iQuoteFlag = -1;  // -1: no operator met on this line yet
    std::uint64_t uApostropheForm = 0;
    std::uint64_t uQuotedForm = 0;
};

// The double quotes among the characters; most texts hold none.
std::size_t uDoubleQuotes(std::string_view sText) {
    std::size_t uCount = 0;
    for (std::size_t i = sText.find('"'); i != std::string_view::npos; i = sText.find('"', i + 1)) {
        ++uCount;
    }
    return uCount;
}

[[gnu::always_inline]] inline bool bAddTextConstant(std::string_view sText, LineTexts& line,
                                                    std::uint64_t& uLength) {
    if (bNulAmong(sText)) return false;
    if (line.iQuoteFlag == 0) {
        uLength += 1U + sText.size();
        return true;
    }
    // Each double quote is written twice.
    const std::uint64_t uQuoted = 2U + sText.size() + uDoubleQuotes(sText);
    if (line.iQuoteFlag == 1) {
        uLength += uQuoted;
    } else {
        line.uApostropheForm += 1U + sText.size();
        line.uQuotedForm += uQuoted;
    }
    return true;
}

void SettleLineTexts(LineTexts& line, int iQuoteFlag, std::uint64_t& uLength) {
    if (line.iQuoteFlag >= 0) return;
    line.iQuoteFlag = iQuoteFlag;
    uLength += iQuoteFlag ? line.uQuotedForm : line.uApostropheForm;
}

// Adds the text of an element that is not an operator of a fixed operand
// count; false when it is left to the reconstruction. A call with operands
// writes its name and "(", then the separators and ")".
[[gnu::always_inline]] inline bool bAddElement(const Element& element, LineTexts& line,
                                               std::size_t& uFunctions, std::uint64_t& uLength) {
    switch (element.Row().eCheck) {
        case ElementCheck::kFunction:
            if (element.u2Id == 0) return false;
            functionIdsF[uFunctions++] = element.u2Id;
            uLength += uFunctionNameLength(element.u2Id, element.u1Arguments != 0);
            uLength += element.u1Arguments;  // (n - 1) separators and ")"
            return true;
        case ElementCheck::kAddin:
            if (bNulAmong(element.sBytes)) return false;
            uLength += element.sBytes.size() + (element.u1Arguments != 0 ? 1U : 0U);
            uLength += element.u1Arguments;
            return true;
        case ElementCheck::kFieldName:
            return bAddWrittenNameLength(element.u2Id, uLength);
        case ElementCheck::kNumber:
            uLength += element.sBytes.size();
            return !bNulAmong(element.sBytes);
        case ElementCheck::kText:
            return bAddTextConstant(element.sBytes, line, uLength);
        case ElementCheck::kLogical:
            uLength += element.u1Value != 0 ? 3 : 2;
            return true;
        case ElementCheck::kError:
            uLength += std::strlen(szErrorString(element.u1Value));
            return true;
        case ElementCheck::kEvent:
            uLength += uEventNameLength(element.u2Id);
            return true;
        case ElementCheck::kOtherwise:
            uLength += std::strlen("Otherwise");
            return true;
        case ElementCheck::kTexts:
            uLength += element.Row().u1TextsLength;
            return true;
        case ElementCheck::kFails:
            break;
    }
    return false;
}

// The pass itself. Each operator adds at most one text to the texts pending
// at one operand, so an object code of no more bytes than the string stack
// holds texts cannot overflow it: there the pending texts are not counted.
template <bool bCountPending>
bool bPassed(const U1* pCode, U2 u2Length) {
    constexpr std::uint64_t kLongestText = EXPRESSION_BUFFER_SIZE - 1;  // and its NUL
    std::size_t uValues = 0;
    std::size_t uFunctions = 0;
    std::uint64_t uLength = 0;
    LineTexts line;
    for (unsigned uPointer = 0; uPointer < u2Length;) {
        const OpcodeRow& row = kOpcodeRows[pCode[uPointer]];
        U1 u1Nary;
        bool bEndOfLine = false;
        if (row.eCheck == ElementCheck::kTexts) {
            // An operator of a fixed operand count: its row tells all the
            // check needs, its size, operand count and texts.
            if (row.u1FixedSize > u2Length - uPointer) return false;
            uPointer += row.u1FixedSize;
            uLength += row.u1TextsLength;
            u1Nary = row.u1Nary;
            bEndOfLine = row.u1Opcode == CONTROL_END_OF_LINE;
        } else if (row.eCheck == ElementCheck::kFieldName) {
            // A field's name, the commonest operand: its identifier follows
            // the opcode.
            if (row.u1FixedSize > u2Length - uPointer) return false;
            if (!bAddWrittenNameLength(u2GetU2(pCode + uPointer + 1), uLength)) return false;
            uPointer += row.u1FixedSize;
            if constexpr (bCountPending) pendingTextsF[uValues] = 0;
            ++uValues;
            continue;
        } else {
            const Element element = DecodeElement(pCode, u2Length, uPointer);
            if (element.eStatus != ElementStatus::kValid) return false;
            uPointer += element.u2Size;
            if (!bAddElement(element, line, uFunctions, uLength)) return false;
            u1Nary = element.u1Nary;
            if (u1Nary == 0) {
                if constexpr (bCountPending) pendingTextsF[uValues] = 0;
                ++uValues;
                continue;
            }
        }
        if (uValues < u1Nary) return false;
        SettleLineTexts(line, !bEndOfLine, uLength);
        // The later operands each wait for a separator, and are done; the
        // first waits for the opening text too, and goes on.
        const std::size_t uFirst = uValues - u1Nary;
        if constexpr (bCountPending) {
            U2* pPending = &pendingTextsF[uFirst];
            if (++pPending[0] > STRING_STACK_SIZE) return false;
            for (unsigned i = 1; i < u1Nary; ++i) {
                if (pPending[i] >= STRING_STACK_SIZE) return false;
            }
        }
        uValues = uFirst + 1;
        if (bEndOfLine) [[unlikely]]
            line = LineTexts{};
    }
    // The length only grows, and no sum of 64 bits overflows here: it is
    // compared once, at the end.
    SettleLineTexts(line, 0, uLength);
    if (uLength > kLongestText) return false;
    for (std::size_t i = 0; i < uFunctions; ++i) CountFunctionId(functionIdsF[i]);
    return true;
}

}  // namespace

bool bCheckedWithoutText(const U1* pCode, U2 u2Length) {
    if (u2Length <= STRING_STACK_SIZE) return bPassed<false>(pCode, u2Length);
    return bPassed<true>(pCode, u2Length);
}
