// Expression text reconstruction. The object code is walked once; for every
// operand the operators that enclose it give the texts written in front of
// it, found through an index of the elements built first, in linear time. No
// grammar and no precedence: parentheses appear where the object code holds
// CONTROL_PARENS.
#include <cstring>
#include <forward_list>
#include <string>
#include <string_view>
#include <vector>

#include "rp2a/rp2a.h"
#include "rp2a/spelling.h"
#include "vedavad/functions.h"
#include "vedavad/names.h"
#include "vedavad/objcode.h"
#include "vedavad/output.h"

namespace {

// The object code being rebuilt.
const U1* pCodeF = nullptr;
U2 u2LengthF = 0;

char sExpressionBufF[EXPRESSION_BUFFER_SIZE];
U2 u2NextCharF = 0;
// The texts waiting on the string stack.
std::string_view pStringStackF[STRING_STACK_SIZE];
U2 u2NextStringF = 0;
U1 u1QuoteFlagF = 0;
// Opening texts built for one reconstruction (add-in names, the names of
// functions that are not current), released at the end of the next complete
// reconstruction.
std::forward_list<std::string> pSavedPrefixesF;

// A saved text goes onto the stack as C text: up to its first NUL.
std::string_view SaveForLaterRelease(std::string sString) {
    pSavedPrefixesF.push_front(std::move(sString));
    return pSavedPrefixesF.front().c_str();
}

// Where the last text has line breaks of its own, between its lines.
std::vector<std::size_t> lineBreaksF;

void ReleaseWhatWasSaved() {
    pSavedPrefixesF.clear();
}

void PushString(std::string_view sText) {
    if (u2NextStringF >= STRING_STACK_SIZE) ErrExit("String stack overflow");
    pStringStackF[u2NextStringF++] = sText;
}

std::string_view PopString() {
    if (u2NextStringF == 0) ErrExit("String stack underflow");
    return pStringStackF[--u2NextStringF];
}

// Appends the characters; the one that finds the buffer full stops the run.
// Nothing else happens while characters are appended, so the characters
// that fit are copied in one go.
[[gnu::always_inline]] inline void AddExprChars(std::string_view sText) {
    unsigned uRoom = EXPRESSION_BUFFER_SIZE - u2NextCharF;
    if (sText.size() > uRoom) {
        std::memcpy(sExpressionBufF + u2NextCharF, sText.data(), uRoom);
        u2NextCharF = EXPRESSION_BUFFER_SIZE;
        ErrExit("Expression is too long");
    }
    CopyBytes(sExpressionBufF + u2NextCharF, sText.data(), sText.size());
    u2NextCharF = static_cast<U2>(u2NextCharF + sText.size());
}

void AddExprChar(char c) {
    if (u2NextCharF >= EXPRESSION_BUFFER_SIZE) ErrExit("Expression is too long");
    sExpressionBufF[u2NextCharF++] = c;
}

// The opening text of an operator, written before its first operand.
std::string_view ElementPrefix1(const Element& element) {
    switch (element.u1Opcode) {
        case FUNCTION: {
            CheckFunctionId(element.u2Id);
            CountFunctionId(element.u2Id);
            if (const char* szName = szCurrentFunctionName(element.u2Id)) {
                return {szName, uFunctionNameLength(element.u2Id, 1)};
            }
            return SaveForLaterRelease(szFunctionIdToName(element.u2Id, 1));
        }
        case ADDIN:
            return SaveForLaterRelease(std::string(element.sBytes) + "(");
        default:
            return element.Row().sOpening;
    }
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

// The uElementCountF valid elements of the object code being rebuilt, in
// order, each also as decoded, and whether an invalid or cut-short element
// follows the last of them. The tables have room for an element in every
// byte of the longest object code so far: a reconstruction allocates
// nothing per element.
std::vector<ElementIndex> elementsF;
std::vector<Element> decodedF;
unsigned uElementCountF = 0;
bool bCutShortF = false;

// Pushes what the operator at index uIndex writes in front of the operand
// being placed, which is its operand number 1 - iLevel, if it writes
// anything. Only a call's opening text needs more of the element than its
// row.
void PushElementPrefix(int iLevel, unsigned uIndex) {
    const ElementIndex& element = elementsF[uIndex];
    int k = 1 - iLevel;
    if (k <= 0 || k > element.u1Nary) return;
    const OpcodeRow& row = kOpcodeRows[element.u1Opcode];
    if (k > 1) {
        PushString(row.sSeparator);
    } else if (row.eRole == ElementRole::kCall) {
        PushString(ElementPrefix1(decodedF[uIndex]));
    } else {
        PushString(row.sOpening);
    }
}

void IndexElements() {
    if (elementsF.size() < u2LengthF) {
        elementsF.resize(u2LengthF);
        decodedF.resize(u2LengthF);
    }
    bCutShortF = false;
    int iSum = 0;
    unsigned uCount = 0;
    for (unsigned uPointer = 0; uPointer < u2LengthF;) {
        const Element element = DecodeElement(pCodeF, u2LengthF, uPointer);
        if (element.eStatus != ElementStatus::kValid) {
            bCutShortF = true;
            break;
        }
        iSum += element.bIsOperand ? 1 : 1 - element.u1Nary;
        // Every element takes a byte at least: the tables have room.
        elementsF[uCount] = {static_cast<U2>(uPointer),
                             element.u1Opcode,
                             element.bIsOperand,
                             element.u1Nary,
                             iSum,
                             0};
        decodedF[uCount] = element;
        ++uCount;
        uPointer += element.u2Size;
    }
    uElementCountF = uCount;
    // Right to left: from the next element, jump over every run that lies
    // above this element's iSum (each run ends at its own uNextLower).
    for (unsigned i = uCount; i-- > 0;) {
        unsigned j = i + 1;
        while (j < uCount && elementsF[j].iSum > elementsF[i].iSum) j = elementsF[j].uNextLower;
        elementsF[i].uNextLower = j;
    }
}

// Pushes the texts of the operators that enclose the operand at index
// uRestart, innermost first: the opening texts of the operators that take its
// value as their first operand, then the separator of the one that takes it
// as a later operand. A look-ahead that runs into the invalid element stops
// the run there, after the texts met before it.
void ScanPrefixes(unsigned uRestart) {
    const int iBase = elementsF[uRestart].iSum;
    unsigned q = elementsF[uRestart].uNextLower;
    while (q < uElementCountF) {
        const ElementIndex& element = elementsF[q];
        int iLevel = element.iSum - iBase;
        PushElementPrefix(iLevel, q);
        if (iLevel < 0) return;
        q = element.uNextLower;
    }
    if (bCutShortF) ErrExit("Invalid object code");
}

// A field name as the text writes it: in apostrophes when bNonStandardName
// says so, every apostrophe of it twice. Never empty: an empty name is
// written as two apostrophes.
std::string WrittenName(const std::string& sName) {
    const bool bQuoted = bNonStandardName(sName) != 0;
    std::string sWritten;
    if (bQuoted) sWritten += '\'';
    for (char c : sName) {
        sWritten += c;
        if (c == '\'') sWritten += '\'';
    }
    if (bQuoted) sWritten += '\'';
    return sWritten;
}

// The written names of the field-name table, each made when the name is
// first met (empty before) and kept while the table stays the same.
std::vector<std::string> writtenNamesF;
unsigned uWrittenNamesVersionF = 0;

void AddFieldName(U2 u2FieldId) {
    CheckFieldId(u2FieldId);
    if (u2FieldId >= pFieldNamesF.size()) {
        AddExprChars(WrittenName(sFieldName(u2FieldId)));
        return;
    }
    if (uWrittenNamesVersionF != uFieldNamesVersionF ||
        writtenNamesF.size() != pFieldNamesF.size()) {
        writtenNamesF.assign(pFieldNamesF.size(), std::string());
        uWrittenNamesVersionF = uFieldNamesVersionF;
    }
    std::string& sWritten = writtenNamesF[u2FieldId];
    if (sWritten.empty()) sWritten = WrittenName(sFieldName(u2FieldId));
    AddExprChars(sWritten);
}

void AddTextConstant(std::string_view sText) {
    if (!u1QuoteFlagF) {
        AddExprChar('\'');
        AddExprChars(sText);
        return;
    }
    AddExprChar('"');
    for (char c : sText) {
        AddExprChar(c);
        if (c == '"') AddExprChar('"');
    }
    AddExprChar('"');
}

// Appends the text of an operand.
void PrintOperandName(const Element& element) {
    switch (element.u1Opcode) {
        case FUNCTION:
            CheckFunctionId(element.u2Id);
            CountFunctionId(element.u2Id);
            if (element.u1Arguments != 0) ErrExit("Only zero argument functions are operands");
            if (const char* szName = szCurrentFunctionName(element.u2Id)) {
                AddExprChars({szName, uFunctionNameLength(element.u2Id, 0)});
            } else {
                AddExprChars(szFunctionIdToName(element.u2Id, 0).c_str());
            }
            break;
        case NAME:
        case REFERENCE:
            AddFieldName(element.u2Id);
            break;
        case NUMBER:
            AddExprChars(element.sBytes);
            break;
        case TEXT:
            AddTextConstant(element.sBytes);
            break;
        case LOGICAL:
            AddExprChars(element.u1Value != 0 ? "Yes" : "No");
            break;
        case ERROR:
            AddExprChars(szErrorString(element.u1Value));
            break;
        case OTHERWISE:
            AddExprChars("Otherwise");
            break;
        case ADDIN:
            AddExprChars(element.sBytes);
            if (element.u1Arguments != 0) ErrExit("Only zero argument functions are operands");
            break;
        case EVENT:
            AddExprChars(szEventIdToString(element.u2Id));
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
    for (; uIndex < uElementCountF; ++uIndex) {
        if (elementsF[uIndex].u1Opcode == CONTROL_END_OF_LINE) return u1QuoteFlag;
        if (!elementsF[uIndex].bIsOperand) u1QuoteFlag = 1;
    }
    // The line runs on into the invalid element that ends the index.
    if (bCutShortF) ErrExit("Invalid object code");
    return u1QuoteFlag;
}

}  // namespace

std::string_view RebuildExpressionText(const U1* pCode, U2 u2Length) {
    pCodeF = pCode;
    u2LengthF = u2Length;
    u2NextCharF = 0;
    u2NextStringF = 0;
    lineBreaksF.clear();
    IndexElements();
    u1QuoteFlagF = u1DetermineQuoteFlag(0);
    for (unsigned i = 0; i < uElementCountF; ++i) {
        const ElementIndex& element = elementsF[i];
        if (!element.bIsOperand) {
            if (element.u1Opcode == CONTROL_END_OF_LINE) lineBreaksF.push_back(u2NextCharF);
            AddExprChars(kOpcodeRows[element.u1Opcode].sClosing);
            if (element.u1Opcode == CONTROL_END_OF_LINE) u1QuoteFlagF = u1DetermineQuoteFlag(i + 1);
            continue;
        }
        ScanPrefixes(i);
        while (u2NextStringF > 0) AddExprChars(PopString());
        PrintOperandName(decodedF[i]);
    }
    // The walk has met every element before the invalid one.
    if (bCutShortF) ErrExit("Invalid object code");
    AddExprChar('\0');
    if (std::strlen(sExpressionBufF) + 1 != u2NextCharF) {
        ErrExit("Problem building ASCII version of an expression");
    }
    ReleaseWhatWasSaved();
    return {sExpressionBufF, u2NextCharF - 1U};
}

std::string ExpressionText(const U1* pCode, U2 u2Length) {
    return std::string(RebuildExpressionText(pCode, u2Length));
}

std::span<const std::size_t> LastTextLineBreaks() {
    return lineBreaksF;
}

void ResetRebuild() {
    ReleaseWhatWasSaved();
    lineBreaksF.clear();
    elementsF.clear();
    decodedF.clear();
    uElementCountF = 0;
    writtenNamesF.clear();
    bCutShortF = false;
    pCodeF = nullptr;
    u2LengthF = 0;
    u2NextCharF = 0;
    u2NextStringF = 0;
    u1QuoteFlagF = 0;
}
