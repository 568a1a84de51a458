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
//
// Most object code is short: up to 256 bytes, no operand can have more texts
// pending than the string stack holds. A short pass takes it first, with the
// most text each element can write instead of the text's length; the exact
// pass decides only where that most is over the limit or a field's name is
// not measured yet.
#include <algorithm>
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

// Whether one of the bytes of the word is 0. Taking 1 from each byte sets
// the high bit of the lowest 0 byte, since nothing borrows into it; without
// a 0 byte nothing borrows at all, and a byte has its high bit after the
// subtraction only if it had it before, which ~word drops.
template <typename Word>
bool bZeroByteIn(Word word) {
    constexpr Word kOnes = static_cast<Word>(0x0101010101010101);
    constexpr Word kHighBits = static_cast<Word>(0x8080808080808080);
    return ((word - kOnes) & ~word & kHighBits) != 0;
}

template <typename Word>
Word WordAt(const U1* pBytes) {
    Word word;
    std::memcpy(&word, pBytes, sizeof word);
    return word;
}

// Whether a NUL is among more than eight bytes: eight at a time, the last
// eight overlapping the ones before.
bool bNulAmongMany(const U1* pBytes, std::size_t uCount) {
    for (; uCount > 8; pBytes += 8, uCount -= 8) {
        if (bZeroByteIn(WordAt<std::uint64_t>(pBytes))) return true;
    }
    return bZeroByteIn(WordAt<std::uint64_t>(pBytes + uCount - 8));
}

// Whether a NUL is among the uCount bytes at pBytes: one at a time for
// fewer than four, four at a time (the two overlapping) for up to eight;
// nothing outside them is read. Most counted elements are short, and their
// test inline.
[[gnu::always_inline]] inline bool bNulAmong(const U1* pBytes, std::size_t uCount) {
    if (uCount < 4) {
        return uCount != 0 &&
               (pBytes[0] == 0 || pBytes[uCount / 2] == 0 || pBytes[uCount - 1] == 0);
    }
    if (uCount <= 8) {
        return bZeroByteIn(WordAt<std::uint32_t>(pBytes)) ||
               bZeroByteIn(WordAt<std::uint32_t>(pBytes + uCount - 4));
    }
    return bNulAmongMany(pBytes, uCount);
}

bool bNulAmong(std::string_view sBytes) {
    return bNulAmong(reinterpret_cast<const U1*>(sBytes.data()), sBytes.size());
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

// What the short pass does with an element.
enum class ShortStep : U1 {
    kFails,       // not valid: the pass fails
    kFixed,       // the row gives its size, operand count and longest text
    kFieldName,   // field named, its name without NUL; adds the name as written
    kFunction,    // identifier not 0; a use to count; the argument count ends it
    kCharacters,  // counted characters without NUL
    kAddin,       // counted characters without NUL; the argument count ends it
};

// One row per opcode, found from its row of the element format: all that the
// short pass needs of an element, in eight bytes.
struct alignas(8) ShortRow {
    U1 u1Size = 0;  // without the counted bytes; 0: not valid
    ShortStep eStep = ShortStep::kFails;
    // The values it leaves on the stack less those it takes: 1 for an
    // operand, 1 less the operand count for an operator; a call's come from
    // the element.
    std::int8_t i1Step = 0;
    U1 u1PerCharacter = 0;       // the most text one counted character makes
    std::uint32_t uLongest = 0;  // the most text it makes, its characters and arguments aside
};
static_assert(sizeof(ShortRow) == 8);

// The longest text of each table of names, found once.
std::size_t uLongestFunctionName() {
    // Made-up names are longest with the most digits.
    std::size_t uLongest = uFunctionNameLength(0xFFFF, 1);
    for (U2 u2Id = 0; u2Id < NUMBER_OF_FUNCTIONS; ++u2Id) {
        uLongest = std::max<std::size_t>(uLongest, uFunctionNameLength(u2Id, 1));
    }
    return uLongest;
}

std::size_t uLongestErrorString() {
    std::size_t uLongest = 0;
    for (unsigned uCode = 0; uCode <= 0xFF; ++uCode) {
        uLongest = std::max(uLongest, std::strlen(szErrorString(static_cast<U1>(uCode))));
    }
    return uLongest;
}

const std::array<ShortRow, 256> kShortRows = [] {
    std::array<ShortRow, 256> rows{};
    const std::size_t uLongestEvent =
        *std::max_element(kEventNameLengths.begin(), kEventNameLengths.end());
    for (unsigned uOpcode = 0; uOpcode < rows.size(); ++uOpcode) {
        const OpcodeRow& row = kOpcodeRows[uOpcode];
        ShortRow& shortRow = rows[uOpcode];
        shortRow.u1Size = row.u1FixedSize;
        shortRow.i1Step = static_cast<std::int8_t>(1 - row.u1Nary);
        switch (row.eCheck) {
            case ElementCheck::kFails:
                shortRow = ShortRow{};
                break;
            case ElementCheck::kTexts:
                shortRow.eStep = ShortStep::kFixed;
                shortRow.uLongest = row.u1TextsLength;
                break;
            case ElementCheck::kFunction:
                shortRow.eStep = ShortStep::kFunction;
                shortRow.uLongest = static_cast<std::uint32_t>(uLongestFunctionName());
                break;
            case ElementCheck::kAddin:
                // The name and "(".
                shortRow.eStep = ShortStep::kAddin;
                shortRow.u1PerCharacter = 1;
                shortRow.uLongest = 1;
                break;
            case ElementCheck::kFieldName:
                shortRow.eStep = ShortStep::kFieldName;
                break;
            case ElementCheck::kNumber:
                shortRow.eStep = ShortStep::kCharacters;
                shortRow.u1PerCharacter = 1;
                break;
            case ElementCheck::kText:
                // In double quotes, every character one of them.
                shortRow.eStep = ShortStep::kCharacters;
                shortRow.u1PerCharacter = 2;
                shortRow.uLongest = 2;
                break;
            case ElementCheck::kLogical:
                shortRow.eStep = ShortStep::kFixed;
                shortRow.uLongest =
                    static_cast<std::uint32_t>(std::max(std::strlen("Yes"), std::strlen("No")));
                break;
            case ElementCheck::kError:
                shortRow.eStep = ShortStep::kFixed;
                shortRow.uLongest = static_cast<std::uint32_t>(uLongestErrorString());
                break;
            case ElementCheck::kEvent:
                shortRow.eStep = ShortStep::kFixed;
                shortRow.uLongest = static_cast<std::uint32_t>(uLongestEvent);
                break;
            case ElementCheck::kOtherwise:
                shortRow.eStep = ShortStep::kFixed;
                shortRow.uLongest = static_cast<std::uint32_t>(std::strlen("Otherwise"));
                break;
        }
    }
    return rows;
}();

// What the short pass found: the object code passes or fails the exact
// pass, or the exact pass must tell.
enum class Verdict : U1 { kPasses, kFails, kUndecided };

// The pass for object code of no more bytes than the string stack holds
// texts, where the pending texts need no count. Instead of the length of
// the text it adds up the most that each element can write, which needs no
// quote flag: a text constant counts as quoted with every character a
// double quote. Where that is within the limit, so is the text; where it is
// not, the exact pass decides, as it does for a field whose written name is
// not measured yet or not valid. Every other check is the exact pass's own.
// It calls nothing, and counts the function uses only when it passes.
Verdict ShortVerdict(const U1* pCode, U2 u2Length) {
    // Each element adds less than 2^18 (a name longer than the text leaves
    // the pass undecided), and there are at most 256 of them.
    constexpr std::uint32_t kLongestText = EXPRESSION_BUFFER_SIZE - 1;  // and its NUL
    std::size_t uFunctions = 0;
    std::uint32_t uMost = 0;
    // The values on the stack: an operator finds its operands when at least
    // one is left after it.
    std::ptrdiff_t iValues = 0;
    const U1* pElement = pCode;
    std::ptrdiff_t iLeft = u2Length;  // the bytes from pElement on
    while (iLeft > 0) {
        const ShortRow& row = kShortRows[pElement[0]];
        if (row.eStep == ShortStep::kFixed) {
            uMost += row.uLongest;
            iValues += row.i1Step;
            if (iValues <= 0) return Verdict::kFails;
            iLeft -= row.u1Size;
            // Nothing of it is read past its opcode: whether it is complete
            // is seen here, once it is done.
            if (iLeft < 0) return Verdict::kFails;
            pElement += row.u1Size;
            continue;
        }
        if (row.eStep == ShortStep::kFieldName) {
            if (iLeft < 3) return Verdict::kFails;
            const std::uint32_t uWritten = uMeasuredWrittenLength(u2GetU2(pElement + 1));
            if (uWritten > kLongestText) return Verdict::kUndecided;
            uMost += uWritten;
            ++iValues;
            pElement += 3;
            iLeft -= 3;
            continue;
        }
        if (row.eStep == ShortStep::kFunction) {
            // (n - 1) separators and ")".
            if (iLeft < 4) return Verdict::kFails;
            const U2 u2Id = u2GetU2(pElement + 1);
            if (u2Id == 0) return Verdict::kFails;
            functionIdsF[uFunctions++] = u2Id;
            const U1 u1Arguments = pElement[3];
            uMost += row.uLongest + u1Arguments;
            iValues += 1 - std::ptrdiff_t{u1Arguments};
            if (iValues <= 0) return Verdict::kFails;
            pElement += 4;
            iLeft -= 4;
            continue;
        }
        if (row.eStep != ShortStep::kCharacters && row.eStep != ShortStep::kAddin) {
            return Verdict::kFails;
        }
        if (iLeft < row.u1Size) return Verdict::kFails;
        const U2 u2Count = u2GetU2(pElement + 1);
        const std::ptrdiff_t iSize = row.u1Size + std::ptrdiff_t{u2Count};
        if (iSize > iLeft) return Verdict::kFails;
        uMost += row.uLongest + u2Count * std::uint32_t{row.u1PerCharacter};
        const U1* const pCharacters = pElement + 3;
        if (row.eStep == ShortStep::kCharacters) {
            ++iValues;
        } else {
            const U1 u1Arguments = pElement[iSize - 1];
            uMost += u1Arguments;
            iValues += 1 - std::ptrdiff_t{u1Arguments};
            if (iValues <= 0) return Verdict::kFails;
        }
        pElement += iSize;
        iLeft -= iSize;
        // Last, when nothing of the element is needed any more.
        if (bNulAmong(pCharacters, u2Count)) return Verdict::kFails;
    }
    if (uMost > kLongestText) return Verdict::kUndecided;
    for (std::size_t i = 0; i < uFunctions; ++i) CountFunctionId(functionIdsF[i]);
    return Verdict::kPasses;
}

}  // namespace

bool bCheckedWithoutText(const U1* pCode, U2 u2Length) {
    if (u2Length > STRING_STACK_SIZE) return bPassed<true>(pCode, u2Length);
    const Verdict verdict = ShortVerdict(pCode, u2Length);
    if (verdict == Verdict::kPasses) [[likely]]
        return true;
    return verdict == Verdict::kUndecided && bPassed<false>(pCode, u2Length);
}
