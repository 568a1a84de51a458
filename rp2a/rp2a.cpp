// Expression text reconstruction. The object code is walked once; for every
// operand the operators that enclose it give the texts written in front of
// it, found through an index of the elements built first, in linear time. No
// grammar and no precedence: parentheses appear where the object code holds
// CONTROL_PARENS.
#include "rp2a/rp2a.h"

#include <array>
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
const char* pStringStackF[STRING_STACK_SIZE];
U2 u2NextStringF = 0;
U1 u1QuoteFlagF = 0;
// Opening texts built for one reconstruction (add-in names, the names of
// functions that are not current), released at the end of the next complete
// reconstruction.
std::forward_list<std::string> pSavedPrefixesF;

const char* SaveForLaterRelease(std::string sString) {
    pSavedPrefixesF.push_front(std::move(sString));
    return pSavedPrefixesF.front().c_str();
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

void PushString(const char* szString) {
    if (u2NextStringF >= STRING_STACK_SIZE) ErrExit("String stack overflow");
    pStringStackF[u2NextStringF++] = szString;
}

const char* PopString() {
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

// The operator strings with their lengths, for the texts appended most.
void AddOperatorString(U1 u1Index) {
    static constexpr auto kLengths = [] {
        std::array<U1, std::size(pOperatorStringsF)> lengths{};
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            lengths[i] = static_cast<U1>(std::char_traits<char>::length(pOperatorStringsF[i]));
        }
        return lengths;
    }();
    AddExprChars(pOperatorStringsF[u1Index], kLengths[u1Index]);
}

// The counted bytes of the element at u2Pointer (a constant or a name).
const char* szCountedBytes(U2 u2Pointer) {
    return reinterpret_cast<const char*>(pCodeF + u2Pointer + 3);
}

U2 u2CountOf(U2 u2Pointer) {
    return u2GetU2(pCodeF + u2Pointer + 1);
}

// The opening text of an operator, written before its first operand.
const char* ElementPrefix1(U2 u2Pointer) {
    const TokenInfo& row = RowOf(u2Pointer);
    switch (pCodeF[u2Pointer]) {
        case FUNCTION: {
            U2 u2Id = u2GetU2(pCodeF + u2Pointer + 1);
            CheckFunctionId(u2Id);
            CountFunctionId(u2Id);
            return SaveForLaterRelease(szFunctionIdToName(u2Id, 1));
        }
        case ADDIN:
            return SaveForLaterRelease(
                std::string(szCountedBytes(u2Pointer), u2CountOf(u2Pointer)) + "(");
        default:
            return pOperatorStringsF[row.u1Prefix1];
    }
}

// What the operator at u2Pointer writes in front of the operand being placed,
// which is its operand number 1 - iLevel; null when it writes nothing.
const char* ElementPrefix(int iLevel, U2 u2Pointer) {
    int k = 1 - iLevel;
    if (k <= 0 || k > ElementNary(u2Pointer)) return nullptr;
    if (k == 1) return ElementPrefix1(u2Pointer);
    return pOperatorStringsF[RowOf(u2Pointer).u1Prefix2];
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
        const char* szPrefix = ElementPrefix(iLevel, element.u2Offset);
        if (szPrefix != nullptr) PushString(szPrefix);
        if (iLevel < 0) return;
        q = element.uNextLower;
    }
    if (bCutShortF) ErrExit("Invalid object code");
}

bool bLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool bDigit(char c) {
    return c >= '0' && c <= '9';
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
    if (szNameToCheck.empty() || !bLetter(szNameToCheck[0])) return 1;
    for (std::size_t i = 1; i < szNameToCheck.size(); ++i) {
        char c = szNameToCheck[i];
        if (!bLetter(c) && !bDigit(c) && c != '_' && c != ' ' && c != '.') return 1;
    }
    if (szNameToCheck.back() == ' ') return 1;
    for (const char* szWord : kReservedWords) {
        if (bSameWord(szNameToCheck, szWord)) return 1;
    }
    return 0;
}

void AddFieldName(U2 u2FieldId) {
    CheckFieldId(u2FieldId);
    const std::string& sName = pFieldNamesF[u2FieldId];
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
            AddExprString(szFunctionIdToName(u2Id, 0).c_str());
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
// text constants are then written in double quotes. The walk stops at the
// first operator or end of line; an invalid element before it stops the run.
U1 u1DetermineQuoteFlag(unsigned uIndex) {
    for (; uIndex < pElementsF.size(); ++uIndex) {
        if (pElementsF[uIndex].u1Opcode == CONTROL_END_OF_LINE) return 0;
        if (!pElementsF[uIndex].bIsOperand) return 1;
    }
    if (bCutShortF) ErrExit("Invalid object code");
    return 0;
}

}  // namespace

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
        while (u2NextStringF > 0) AddExprString(PopString());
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

void ResetExpressionText() {
    ResetObjectCode();
    ReleaseWhatWasSaved();
    pElementsF.clear();
    bCutShortF = false;
    pCodeF = nullptr;
    u2LengthF = 0;
    u2NextCharF = 0;
    u2NextStringF = 0;
    u1QuoteFlagF = 0;
}
