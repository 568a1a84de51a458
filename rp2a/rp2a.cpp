// Expression text reconstruction. The object code is walked once; for every
// operand the operators that enclose it give the texts written in front of
// it, found through an index of the elements built first, in linear time. No
// grammar and no precedence: parentheses appear where the object code holds
// CONTROL_PARENS.
#include "rp2a/rp2a.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <forward_list>
#include <iterator>
#include <string>
#include <vector>

#include "rp2a/tokens.h"
#include "vedavad/elements.h"
#include "vedavad/names.h"
#include "vedavad/objlist.h"
#include "vedavad/output.h"

namespace {

// The object code being rebuilt.
const U1* pCodeF = nullptr;
U2 u2LengthF = 0;

char sExpressionBufF[EXPRESSION_BUFFER_SIZE];
U2 u2NextCharF = 0;
// A text waiting on the string stack, with its length.
struct Piece {
    const char* szText;
    U2 u2Length;
};
Piece pStringStackF[STRING_STACK_SIZE];
U2 u2NextStringF = 0;
U1 u1QuoteFlagF = 0;
// Opening texts built for one reconstruction (add-in names, the names of
// functions that are not current), released at the end of the next complete
// reconstruction.
std::forward_list<std::string> pSavedPrefixesF;

// A saved text goes onto the stack as C text: up to its first NUL.
Piece SaveForLaterRelease(std::string sString) {
    pSavedPrefixesF.push_front(std::move(sString));
    const char* szText = pSavedPrefixesF.front().c_str();
    return {szText, static_cast<U2>(std::strlen(szText))};
}

void ReleaseWhatWasSaved() {
    pSavedPrefixesF.clear();
}

// The row of an element. Only elements of the index come here, and the
// index holds valid, complete elements only.
const TokenInfo& RowOf(U2 u2Pointer) {
    return pTokenInfoF[pCodeF[u2Pointer]];
}

U1 ElementNary(U2 u2Pointer) {
    const TokenInfo& row = RowOf(u2Pointer);
    switch (pCodeF[u2Pointer]) {
        case FUNCTION:
            return pCodeF[u2Pointer + 3];
        case ADDIN:
            return pCodeF[u2Pointer + 3 + u2GetU2(pCodeF + u2Pointer + 1)];
        default:
            return row.u1Nary;
    }
}

void PushString(Piece piece) {
    if (u2NextStringF >= STRING_STACK_SIZE) ErrExit("String stack overflow");
    pStringStackF[u2NextStringF++] = piece;
}

Piece PopString() {
    if (u2NextStringF == 0) ErrExit("String stack underflow");
    return pStringStackF[--u2NextStringF];
}

// Appends u2Length characters; the one that finds the buffer full stops the
// run. Nothing else happens while characters are appended, so the characters
// that fit are copied in one go.
void AddExprChars(const char* szString, U2 u2Length) {
    unsigned uRoom = EXPRESSION_BUFFER_SIZE - u2NextCharF;
    if (u2Length > uRoom) {
        std::memcpy(sExpressionBufF + u2NextCharF, szString, uRoom);
        u2NextCharF = EXPRESSION_BUFFER_SIZE;
        ErrExit("Expression is too long");
    }
    std::memcpy(sExpressionBufF + u2NextCharF, szString, u2Length);
    u2NextCharF = static_cast<U2>(u2NextCharF + u2Length);
}

void AddExprString(const char* szString) {
    AddExprChars(szString, static_cast<U2>(std::strlen(szString)));
}

void AddExprChar(char c) {
    if (u2NextCharF >= EXPRESSION_BUFFER_SIZE) ErrExit("Expression is too long");
    sExpressionBufF[u2NextCharF++] = c;
}

Piece OperatorPiece(U1 u1Index) {
    return {pOperatorStringsF[u1Index], kOperatorStringLengths[u1Index]};
}

void AddOperatorString(U1 u1Index) {
    AddExprChars(pOperatorStringsF[u1Index], kOperatorStringLengths[u1Index]);
}

// The counted bytes of the element at u2Pointer (a constant or a name).
const char* szCountedBytes(U2 u2Pointer) {
    return reinterpret_cast<const char*>(pCodeF + u2Pointer + 3);
}

U2 u2CountOf(U2 u2Pointer) {
    return u2GetU2(pCodeF + u2Pointer + 1);
}

// The opening text of an operator, written before its first operand.
Piece ElementPrefix1(U2 u2Pointer) {
    const TokenInfo& row = RowOf(u2Pointer);
    switch (pCodeF[u2Pointer]) {
        case FUNCTION: {
            U2 u2Id = u2GetU2(pCodeF + u2Pointer + 1);
            CheckFunctionId(u2Id);
            CountFunctionId(u2Id);
            if (const char* szName = szCurrentFunctionName(u2Id)) {
                return {szName, static_cast<U2>(uFunctionNameLength(u2Id, 1))};
            }
            return SaveForLaterRelease(szFunctionIdToName(u2Id, 1));
        }
        case ADDIN:
            return SaveForLaterRelease(
                std::string(szCountedBytes(u2Pointer), u2CountOf(u2Pointer)) + "(");
        default:
            return OperatorPiece(row.u1Prefix1);
    }
}

// Pushes what the operator at u2Pointer writes in front of the operand being
// placed, which is its operand number 1 - iLevel, if it writes anything.
void PushElementPrefix(int iLevel, U2 u2Pointer) {
    int k = 1 - iLevel;
    if (k <= 0 || k > ElementNary(u2Pointer)) return;
    PushString(k == 1 ? ElementPrefix1(u2Pointer) : OperatorPiece(RowOf(u2Pointer).u1Prefix2));
}

// The look-ahead from an operand r walks on with a level: +1 at an operand,
// 1 - (its operand count) at an operator, and stops at the first negative
// level. With iSum, the running total of those steps from the start of the
// object code, the level at a later element q is iSum(q) - iSum(r). So the
// look-ahead stops at the first element whose iSum is below iSum(r), writes
// an opening text at every operator on the way whose iSum equals iSum(r)
// (level 0), and writes nothing anywhere else: between two such elements every
// iSum is higher (level 1 or more), where an operator reaches no further down
// than the values above the operand's and an operand only raises the level.
// Following uNextLower from r visits exactly the elements at level 0 and then
// the one where the walk stops, in the order the look-ahead meets them.
//
// An element is at level 0 for one operand at most (an operand in between
// would have a higher iSum), and each look-ahead stops once, so all the
// look-aheads of one object code together visit no more elements than it has
// elements and operands: the walk is linear.
struct ElementIndex {
    U2 u2Offset;
    U1 u1Opcode;
    U1 bIsOperand;
    U1 u1Nary;
    int iSum;             // the running total of the steps, this element's included
    unsigned uNextLower;  // the first later element with an iSum not above this one's
};

// The valid elements of the object code being rebuilt, in order, and whether
// an invalid or cut-short element follows the last of them. Kept between
// calls so that a reconstruction allocates nothing per element.
std::vector<ElementIndex> pElementsF;
bool bCutShortF = false;

void IndexElements() {
    pElementsF.clear();
    bCutShortF = false;
    int iSum = 0;
    U2 u2Pointer = 0;
    while (u2Pointer < u2LengthF) {
        U2 u2Size = u2ElementSize(pCodeF, u2LengthF, u2Pointer);
        if (u2Size == 0) {
            bCutShortF = true;
            break;
        }
        ElementIndex element{};
        element.u2Offset = u2Pointer;
        element.u1Opcode = pCodeF[u2Pointer];
        element.u1Nary = ElementNary(u2Pointer);
        bool bCall = element.u1Opcode == FUNCTION || element.u1Opcode == ADDIN;
        element.bIsOperand = bCall ? element.u1Nary == 0 : pTokenInfoF[element.u1Opcode].bIsOperand;
        iSum += element.bIsOperand ? 1 : 1 - element.u1Nary;
        element.iSum = iSum;
        pElementsF.push_back(element);
        u2Pointer = static_cast<U2>(u2Pointer + u2Size);
    }
    // Right to left: from the next element, jump over every run that lies
    // above this element's iSum (each run ends at its own uNextLower).
    const unsigned uCount = static_cast<unsigned>(pElementsF.size());
    for (unsigned i = uCount; i-- > 0;) {
        unsigned j = i + 1;
        while (j < uCount && pElementsF[j].iSum > pElementsF[i].iSum) j = pElementsF[j].uNextLower;
        pElementsF[i].uNextLower = j;
    }
}

// Pushes the texts of the operators that enclose the operand at index
// uRestart, innermost first: the opening texts of the operators that take its
// value as their first operand, then the separator of the one that takes it
// as a later operand. A look-ahead that runs into the invalid element stops
// the run there, after the texts met before it.
void ScanPrefixes(unsigned uRestart) {
    const int iBase = pElementsF[uRestart].iSum;
    unsigned q = pElementsF[uRestart].uNextLower;
    while (q < pElementsF.size()) {
        const ElementIndex& element = pElementsF[q];
        int iLevel = element.iSum - iBase;
        PushElementPrefix(iLevel, element.u2Offset);
        if (iLevel < 0) return;
        q = element.uNextLower;
    }
    if (bCutShortF) ErrExit("Invalid object code");
}

// The characters of field names, by class.
constexpr U1 kLetter = 1;      // A to Z, a to z
constexpr U1 kNameChar = 2;    // may follow the first letter of a plain name
constexpr U1 kApostrophe = 4;  // written twice
constexpr U1 kNul = 8;
constexpr auto kNameCharClass = [] {
    std::array<U1, 256> classes{};
    for (int c = 'A'; c <= 'Z'; ++c) classes[c] = kLetter | kNameChar;
    for (int c = 'a'; c <= 'z'; ++c) classes[c] = kLetter | kNameChar;
    for (int c = '0'; c <= '9'; ++c) classes[c] = kNameChar;
    for (unsigned char c : {'_', ' ', '.'}) classes[c] = kNameChar;
    classes['\''] = kApostrophe;
    classes['\0'] = kNul;
    return classes;
}();

U1 u1ClassOf(char c) {
    return kNameCharClass[static_cast<unsigned char>(c)];
}

// Equal but for the case of the letters A to Z.
bool bSameWord(const std::string& sName, const char* szWord) {
    std::size_t i = 0;
    for (; i < sName.size() && szWord[i] != '\0'; ++i) {
        char a = sName[i];
        char b = szWord[i];
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
        if (a != b) return false;
    }
    return i == sName.size() && szWord[i] == '\0';
}

// Whether a field name must be written in apostrophes: it does not look
// like a name, or it reads as a logical constant.
BOOL bNonStandardName(const std::string& szNameToCheck) {
    static constexpr const char* kReservedWords[] = {"Yes", "No", "FALSE", "TRUE"};
    if (szNameToCheck.empty() || !(u1ClassOf(szNameToCheck[0]) & kLetter)) return 1;
    for (std::size_t i = 1; i < szNameToCheck.size(); ++i) {
        if (!(u1ClassOf(szNameToCheck[i]) & kNameChar)) return 1;
    }
    if (szNameToCheck.back() == ' ') return 1;
    if (szNameToCheck.size() > 5) return 0;  // longer than every reserved word
    for (const char* szWord : kReservedWords) {
        if (bSameWord(szNameToCheck, szWord)) return 1;
    }
    return 0;
}

void AddFieldName(U2 u2FieldId) {
    CheckFieldId(u2FieldId);
    const std::string& sName = sFieldName(u2FieldId);
    BOOL bQuoted = bNonStandardName(sName);
    if (bQuoted) AddExprChar('\'');
    // Every apostrophe of the name is written twice: the runs between them
    // go in one piece each.
    std::size_t uRun = 0;
    for (std::size_t i = 0; i < sName.size(); ++i) {
        if (sName[i] != '\'') continue;
        AddExprChars(sName.data() + uRun, static_cast<U2>(i + 1 - uRun));
        AddExprChar('\'');
        uRun = i + 1;
    }
    AddExprChars(sName.data() + uRun, static_cast<U2>(sName.size() - uRun));
    if (bQuoted) AddExprChar('\'');
}

void AddTextConstant(U2 u2Pointer) {
    const char* pText = szCountedBytes(u2Pointer);
    U2 u2Length = u2CountOf(u2Pointer);
    if (!u1QuoteFlagF) {
        AddExprChar('\'');
        AddExprChars(pText, u2Length);
        return;
    }
    AddExprChar('"');
    for (U2 i = 0; i < u2Length; ++i) {
        AddExprChar(pText[i]);
        if (pText[i] == '"') AddExprChar('"');
    }
    AddExprChar('"');
}

// Appends the text of the operand at u2Pointer.
void PrintOperandName(U2 u2Pointer) {
    const U1* pElement = pCodeF + u2Pointer;
    switch (pElement[0]) {
        case FUNCTION: {
            U2 u2Id = u2GetU2(pElement + 1);
            CheckFunctionId(u2Id);
            CountFunctionId(u2Id);
            if (pElement[3] != 0) ErrExit("Only zero argument functions are operands");
            if (const char* szName = szCurrentFunctionName(u2Id)) {
                AddExprChars(szName, static_cast<U2>(uFunctionNameLength(u2Id, 0)));
            } else {
                AddExprString(szFunctionIdToName(u2Id, 0).c_str());
            }
            break;
        }
        case NAME:
        case REFERENCE:
            AddFieldName(u2GetU2(pElement + 1));
            break;
        case NUMBER:
            AddExprChars(szCountedBytes(u2Pointer), u2CountOf(u2Pointer));
            break;
        case TEXT:
            AddTextConstant(u2Pointer);
            break;
        case LOGICAL:
            AddExprString(pElement[1] != 0 ? "Yes" : "No");
            break;
        case ERROR:
            AddExprString(szErrorString(pElement[1]));
            break;
        case OTHERWISE:
            AddExprString("Otherwise");
            break;
        case ADDIN:
            AddExprChars(szCountedBytes(u2Pointer), u2CountOf(u2Pointer));
            if (ElementNary(u2Pointer) != 0) ErrExit("Only zero argument functions are operands");
            break;
        case EVENT:
            AddExprString(szEventIdToString(u2GetU2(pElement + 1)));
            break;
        default:
            ErrExit("Bad object code");
    }
}

// 1 when the line that starts at the element uIndex holds an operator: its
// text constants are then written in double quotes. The walk examines every
// element of the line, up to its CONTROL_END_OF_LINE or the end of the object
// code, so an invalid or cut-short element anywhere on the line stops the run
// before any operand of the line is placed (and so before any of its field
// or function identifiers is checked). The lines do not overlap: all the
// walks of one object code together meet each element once.
U1 u1DetermineQuoteFlag(unsigned uIndex) {
    U1 u1QuoteFlag = 0;
    for (; uIndex < pElementsF.size(); ++uIndex) {
        if (pElementsF[uIndex].u1Opcode == CONTROL_END_OF_LINE) return u1QuoteFlag;
        if (!pElementsF[uIndex].bIsOperand) u1QuoteFlag = 1;
    }
    // The line runs on into the invalid element that ends the index.
    if (bCutShortF) ErrExit("Invalid object code");
    return u1QuoteFlag;
}

// The check without the text. In object code where every operator finds its
// operands on the value stack, each operator writes its opening text once
// (in front of the operand its first operand starts with), a separator in
// front of each later operand and its closing text once; each operand
// writes its own text. The texts pending at an operand are the opening texts of the
// operators whose first operand starts with it, and the separator of the
// operator that takes its value as a later operand. So one pass over the
// value stack finds the length of the text, whether a NUL would enter it and
// the most texts pending at one operand, with nothing written. Object code
// that passes leaves only its function uses behind; anything else (an
// invalid element, an operator short of operands, an invalid identifier, a
// text too long, a NUL) is left to the reconstruction, which stops exactly
// where it must. An invalid or cut-short element fails the pass wherever it
// stands; the reconstruction then stops on it in the quote-flag walk of its
// line, unless an identifier or a limit of an earlier line stops it first.

// An object code has at most one element per byte: per value on the stack,
// the texts pending at the operand it starts with; and the function elements
// met, counted once the object code has passed.
constexpr std::size_t kMostElements = 0x10000;
std::array<U2, kMostElements> pPendingTextsF;
std::array<U2, kMostElements> pFunctionIdsF;

// The length of each field name as the expression writes it, found when the
// name is first met and kept while the field-name table stays the same.
constexpr std::uint32_t kNotMeasured = 0xFFFFFFFF;
constexpr std::uint32_t kHoldsNul = 0xFFFFFFFE;
std::vector<std::uint32_t> pWrittenNameLengthsF;
unsigned uWrittenNamesVersionF = 0;

std::uint32_t uMeasureWrittenName(const std::string& sName) {
    U1 u1Seen = 0;
    std::uint32_t uApostrophes = 0;
    for (char c : sName) {
        U1 u1Class = u1ClassOf(c);
        u1Seen |= u1Class;
        uApostrophes += (u1Class & kApostrophe) != 0;
    }
    if (u1Seen & kNul) return kHoldsNul;
    return static_cast<std::uint32_t>(sName.size()) + uApostrophes +
           (bNonStandardName(sName) ? 2 : 0);
}

// Adds the written length of a field's name; false for an invalid field and
// for a name that would put a NUL into the text.
bool bAddFieldName(U2 u2FieldId, std::uint64_t& uLength) {
    if (!bFieldIdNamed(u2FieldId)) return false;
    if (uWrittenNamesVersionF != uFieldNamesVersionF ||
        pWrittenNameLengthsF.size() != pFieldNamesF.size()) {
        pWrittenNameLengthsF.assign(pFieldNamesF.size(), kNotMeasured);
        uWrittenNamesVersionF = uFieldNamesVersionF;
    }
    std::uint32_t& uWritten = pWrittenNameLengthsF[u2FieldId];
    if (uWritten == kNotMeasured) uWritten = uMeasureWrittenName(sFieldName(u2FieldId));
    if (uWritten == kHoldsNul) return false;
    uLength += uWritten;
    return true;
}

// The text constants of a line, written in double quotes when the line holds
// an operator and after one apostrophe otherwise; which is known at the first
// operator of the line (0 for a line with none but its end).
struct LineTexts {
    int iQuoteFlag = -1;  // -1: no operator met on this line yet
    std::uint64_t uApostropheForm = 0;
    std::uint64_t uQuotedForm = 0;
};

bool bAddTextConstant(const U1* pElement, LineTexts& line, std::uint64_t& uLength) {
    U2 u2Count = u2GetU2(pElement + 1);
    const U1* pText = pElement + 3;
    if (bHoldsNul(pText, u2Count)) return false;
    if (line.iQuoteFlag == 0) {
        uLength += 1U + u2Count;
        return true;
    }
    unsigned uQuoted = 2U + u2Count;  // each double quote is written twice
    for (U2 i = 0; i < u2Count; ++i) uQuoted += pText[i] == '"';
    if (line.iQuoteFlag == 1) {
        uLength += uQuoted;
    } else {
        line.uApostropheForm += 1U + u2Count;
        line.uQuotedForm += uQuoted;
    }
    return true;
}

void SettleLineTexts(LineTexts& line, int iQuoteFlag, std::uint64_t& uLength) {
    if (line.iQuoteFlag >= 0) return;
    line.iQuoteFlag = iQuoteFlag;
    uLength += iQuoteFlag ? line.uQuotedForm : line.uApostropheForm;
}

// What the check needs of each opcode: how to measure the element, and for
// an operator its operand count and the length of the texts it writes
// (opening, separators, closing). A call (FUNCTION, ADDIN) takes its operand
// count from the element, and is an operand when it takes none.
enum class CheckKind : U1 {
    kInvalid,
    kOperator,
    kCall,
    kName,
    kCounted,  // NUMBER: its characters as they are
    kText,
    kLogical,
    kError,
    kEvent,
    kOtherwise,
};

struct CheckRow {
    CheckKind eKind = CheckKind::kInvalid;
    U1 u1FixedSize = 0;  // bytes of the element without its counted ones; 0: invalid
    bool bCounted = false;
    U1 u1Nary = 0;
    U1 u1Texts = 0;
};

constexpr auto kCheckRows = [] {
    std::array<CheckRow, 256> rows{};
    for (unsigned u = 0; u <= LAST_OPCODE; ++u) {
        const objcode_detail::ElementFormat& format = objcode_detail::kElementFormats[u];
        const TokenInfo& token = pTokenInfoF[u];
        CheckRow& row = rows[u];
        row.u1FixedSize = format.u1FixedSize;
        row.bCounted = format.bCounted;
        row.u1Nary = token.u1Nary;
        if (!token.bIsOperand && token.u1Nary > 0) {
            row.eKind = CheckKind::kOperator;
            row.u1Texts =
                static_cast<U1>(kOperatorStringLengths[token.u1Prefix1] +
                                (token.u1Nary - 1) * kOperatorStringLengths[token.u1Prefix2] +
                                kOperatorStringLengths[token.u1Suffix]);
        }
    }
    rows[FUNCTION].eKind = CheckKind::kCall;
    rows[ADDIN].eKind = CheckKind::kCall;
    rows[NAME].eKind = CheckKind::kName;
    rows[REFERENCE].eKind = CheckKind::kName;
    rows[NUMBER].eKind = CheckKind::kCounted;
    rows[TEXT].eKind = CheckKind::kText;
    rows[LOGICAL].eKind = CheckKind::kLogical;
    rows[ERROR].eKind = CheckKind::kError;
    rows[EVENT].eKind = CheckKind::kEvent;
    rows[OTHERWISE].eKind = CheckKind::kOtherwise;
    return rows;
}();

// Adds the text of an operand that is not a call; false when it is left to
// the reconstruction.
bool bAddOperand(CheckKind eKind, const U1* pElement, LineTexts& line, std::uint64_t& uLength) {
    switch (eKind) {
        case CheckKind::kName:
            return bAddFieldName(u2GetU2(pElement + 1), uLength);
        case CheckKind::kCounted: {
            U2 u2Count = u2GetU2(pElement + 1);
            uLength += u2Count;
            return !bHoldsNul(pElement + 3, u2Count);
        }
        case CheckKind::kText:
            return bAddTextConstant(pElement, line, uLength);
        case CheckKind::kLogical:
            uLength += pElement[1] != 0 ? 3 : 2;
            return true;
        case CheckKind::kError:
            uLength += std::strlen(szErrorString(pElement[1]));
            return true;
        case CheckKind::kEvent:
            uLength += std::strlen(szEventIdToString(u2GetU2(pElement + 1)));
            return true;
        case CheckKind::kOtherwise:
            uLength += std::strlen("Otherwise");
            return true;
        default:
            return false;
    }
}

// Adds the name of a call with u1Nary operands; with operands, the opening
// text is the name and "(", then come the separators and ")". False for a
// function identifier of 0 and an add-in name with a NUL in it.
bool bAddCall(const U1* pElement, U1 u1Nary, std::size_t& uFunctions, std::uint64_t& uLength) {
    U2 u2Word = u2GetU2(pElement + 1);  // the function identifier, or the add-in name's length
    if (pElement[0] == FUNCTION) {
        if (u2Word == 0) return false;
        pFunctionIdsF[uFunctions++] = u2Word;
        uLength += uFunctionNameLength(u2Word, u1Nary != 0);
    } else {
        if (bHoldsNul(pElement + 3, u2Word)) return false;
        uLength += u2Word + (u1Nary != 0 ? 1U : 0U);
    }
    if (u1Nary != 0) uLength += u1Nary;  // (n - 1) separators and ")"
    return true;
}

}  // namespace

bool bCheckedWithoutText(const U1* pCode, U2 u2Length) {
    constexpr std::uint64_t kLongestText = EXPRESSION_BUFFER_SIZE - 1;  // and its NUL
    std::size_t uValues = 0;
    std::size_t uFunctions = 0;
    std::uint64_t uLength = 0;
    LineTexts line;
    for (unsigned uPointer = 0; uPointer < u2Length;) {
        const U1* pElement = pCode + uPointer;
        const CheckRow& row = kCheckRows[pElement[0]];
        unsigned uLeft = u2Length - uPointer;
        unsigned uSize = row.u1FixedSize;
        if (uSize == 0 || uSize > uLeft) return false;
        if (row.bCounted) {
            uSize += u2GetU2(pElement + 1);
            if (uSize > uLeft) return false;
        }
        uPointer += uSize;
        U1 u1Nary = row.u1Nary;
        if (row.eKind == CheckKind::kCall) {
            u1Nary = pElement[uSize - 1];  // the argument count ends the element
            if (!bAddCall(pElement, u1Nary, uFunctions, uLength)) return false;
        } else if (row.eKind != CheckKind::kOperator) {
            if (!bAddOperand(row.eKind, pElement, line, uLength)) return false;
        } else {
            uLength += row.u1Texts;
        }
        if (u1Nary == 0) {
            pPendingTextsF[uValues++] = 0;
        } else {
            if (uValues < u1Nary) return false;
            bool bEndOfLine = pElement[0] == CONTROL_END_OF_LINE;
            SettleLineTexts(line, !bEndOfLine, uLength);
            // The later operands each wait for a separator, and are done;
            // the first waits for the opening text too, and goes on.
            std::size_t uFirst = uValues - u1Nary;
            for (std::size_t i = uFirst; i < uValues; ++i) {
                if (pPendingTextsF[i] >= STRING_STACK_SIZE) return false;
            }
            ++pPendingTextsF[uFirst];
            uValues = uFirst + 1;
            if (bEndOfLine) line = LineTexts{};
        }
        if (uLength > kLongestText) return false;
    }
    SettleLineTexts(line, 0, uLength);
    if (uLength > kLongestText) return false;
    for (std::size_t i = 0; i < uFunctions; ++i) CountFunctionId(pFunctionIdsF[i]);
    return true;
}

std::string ExpressionText(const U1* pCode, U2 u2Length) {
    pCodeF = pCode;
    u2LengthF = u2Length;
    u2NextCharF = 0;
    u2NextStringF = 0;
    IndexElements();
    u1QuoteFlagF = u1DetermineQuoteFlag(0);
    for (unsigned i = 0; i < pElementsF.size(); ++i) {
        const ElementIndex& element = pElementsF[i];
        if (!element.bIsOperand) {
            AddOperatorString(pTokenInfoF[element.u1Opcode].u1Suffix);
            if (element.u1Opcode == CONTROL_END_OF_LINE) u1QuoteFlagF = u1DetermineQuoteFlag(i + 1);
            continue;
        }
        ScanPrefixes(i);
        while (u2NextStringF > 0) {
            Piece piece = PopString();
            AddExprChars(piece.szText, piece.u2Length);
        }
        PrintOperandName(element.u2Offset);
    }
    // The walk has met every element before the invalid one.
    if (bCutShortF) ErrExit("Invalid object code");
    AddExprChar('\0');
    if (std::strlen(sExpressionBufF) + 1 != u2NextCharF) {
        ErrExit("Problem building ASCII version of an expression");
    }
    std::string sText(sExpressionBufF, u2NextCharF - 1U);
    ReleaseWhatWasSaved();
    return sText;
}

std::string ReadObjectCode() {
    u2CodeLengthF = U2IN();
    BININTo(pCodeBeginF, u2CodeLengthF);
    return ExpressionText(pCodeBeginF.data(), u2CodeLengthF);
}

void CheckExpression(const U1* pCode, U2 u2Length) {
    if (!bCheckedWithoutText(pCode, u2Length)) ExpressionText(pCode, u2Length);
}

void CheckObjectCode() {
    U2 u2Length = U2IN();
    CheckExpression(BINView(u2Length, pCodeBeginF), u2Length);
    ResetObjectCode();
}

void ReadExpressionLine(TextFormat line, std::string* pKeptText) {
    if (pKeptText == nullptr && !bCategoryOn("ado")) {
        CheckObjectCode();
        return;
    }
    std::string sText = ReadObjectCode();
    Print("ado", line, sText);
    WriteObjectCode();
    if (pKeptText != nullptr) *pKeptText = std::move(sText);
}

void ResetExpressionText() {
    ResetObjectCode();
    ReleaseWhatWasSaved();
    pElementsF.clear();
    bCutShortF = false;
    pWrittenNameLengthsF.clear();
    pCodeF = nullptr;
    u2LengthF = 0;
    u2NextCharF = 0;
    u2NextStringF = 0;
    u1QuoteFlagF = 0;
}
