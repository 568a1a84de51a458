// Test support: the expression text rebuilt by the plain look-ahead from
// every operand, step by step, as the reconstruction was first written. It
// is the reference that the linear reconstruction must match on every object
// code, well formed or not: same text, failure, repairs and counts.
#pragma once

#include <cstdint>
#include <cstring>
#include <forward_list>
#include <iterator>
#include <string>

#include "vedavad/functions.h"
#include "vedavad/names.h"
#include "vedavad/objcode.h"
#include "vedavad/output.h"

namespace zrn {
namespace reference_detail {

// The token table and the limits are the reference's own, written as the
// format gives them; of the product it takes the element sizes only.
inline constexpr U2 EXPRESSION_BUFFER_SIZE = 4096;
inline constexpr U2 STRING_STACK_SIZE = 256;

// Per opcode: an operand or not, the operand count of an operator, and the
// texts before its first operand, before each later one and after the last
// (indexes into pOperatorStringsF). FUNCTION and ADDIN take the count and
// the opening text from the element.
struct TokenInfo {
    U1 bIsOperand;
    U1 u1Nary;
    U1 u1Prefix1;
    U1 u1Prefix2;
    U1 u1Suffix;
};

inline constexpr const char* pOperatorStringsF[] = {
    "",  "%",  "&",  "(", ")", "*",  "+", ",",  "-", "/",
    "<", "<=", "<>", "=", ">", ">=", "^", "\n", "'",
};

inline constexpr TokenInfo pTokenInfoF[LAST_OPCODE + 1] = {
    {0, 0, 0, 0, 0},   // 0: not valid
    {0, 1, 8, 0, 0},   // OP_NEGATION
    {0, 1, 0, 0, 1},   // OP_PERCENT
    {0, 2, 0, 16, 0},  // OP_POWER
    {0, 2, 0, 5, 0},   // OP_MULTIPLY
    {0, 2, 0, 9, 0},   // OP_DIVIDE
    {0, 2, 0, 6, 0},   // OP_ADD
    {0, 2, 0, 8, 0},   // OP_SUBTRACT
    {0, 2, 0, 2, 0},   // OP_CONCATENATE
    {0, 2, 0, 13, 0},  // OP_EQUAL
    {0, 2, 0, 10, 0},  // OP_LESS
    {0, 2, 0, 14, 0},  // OP_GREATER
    {0, 2, 0, 11, 0},  // OP_LESS_EQUAL
    {0, 2, 0, 15, 0},  // OP_GREATER_EQUAL
    {0, 2, 0, 12, 0},  // OP_NOT_EQUAL
    {0, 1, 6, 0, 0},   // OP_POSITIVE
    {0, 0, 0, 0, 0},   // 16: not valid
    {0, 0, 0, 0, 0},   // 17: not valid
    {0, 0, 0, 0, 0},   // 18: not valid
    {0, 0, 0, 0, 0},   // 19: not valid
    {0, 1, 6, 0, 0},   // CONTROL_EQUAL
    {0, 1, 3, 0, 4},   // CONTROL_PARENS
    {0, 1, 0, 0, 17},  // CONTROL_END_OF_LINE
    {0, 0, 0, 7, 4},   // FUNCTION
    {1, 0, 0, 0, 0},   // NAME
    {1, 0, 0, 0, 0},   // REFERENCE
    {1, 0, 0, 0, 0},   // NUMBER
    {1, 0, 0, 0, 0},   // TEXT
    {1, 0, 0, 0, 0},   // LOGICAL
    {1, 0, 0, 0, 0},   // ERROR
    {0, 0, 0, 0, 0},   // 30: not valid
    {0, 0, 0, 0, 0},   // 31: not valid
    {0, 0, 0, 0, 0},   // 32: not valid
    {0, 0, 0, 0, 0},   // 33: not valid
    {0, 0, 0, 0, 0},   // 34: not valid
    {0, 0, 0, 0, 0},   // 35: not valid
    {0, 0, 0, 0, 0},   // 36: not valid
    {1, 0, 0, 0, 0},   // OTHERWISE
    {0, 0, 0, 7, 4},   // ADDIN
    {1, 0, 0, 0, 0},   // EVENT
    {0, 1, 0, 0, 0},   // IFN_SKIP
    {0, 1, 0, 0, 0},   // SKIP
};

// The object code being rebuilt.
inline const U1* pCodeF = nullptr;
inline U2 u2LengthF = 0;

inline char sExpressionBufF[EXPRESSION_BUFFER_SIZE];
inline U2 u2NextCharF = 0;
inline const char* pStringStackF[STRING_STACK_SIZE];
inline U2 u2NextStringF = 0;
inline U1 u1QuoteFlagF = 0;
// Opening texts built for one reconstruction (add-in names, the names of
// functions that are not current), released at the end of the next complete
// reconstruction.
inline std::forward_list<std::string> pSavedPrefixesF;

inline const char* SaveForLaterRelease(std::string sString) {
    pSavedPrefixesF.push_front(std::move(sString));
    return pSavedPrefixesF.front().c_str();
}

inline void ReleaseWhatWasSaved() {
    pSavedPrefixesF.clear();
}

// The row of a valid, complete element.
inline const TokenInfo& RowOf(U2 u2Pointer) {
    u2CheckedElementSize(pCodeF, u2LengthF, u2Pointer);
    return pTokenInfoF[pCodeF[u2Pointer]];
}

inline U2 NextElement(U2 u2Pointer) {
    return static_cast<U2>(u2Pointer + u2CheckedElementSize(pCodeF, u2LengthF, u2Pointer));
}

inline U1 ElementNary(U2 u2Pointer) {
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

inline U1 ElementIsOperand(U2 u2Pointer) {
    const TokenInfo& row = RowOf(u2Pointer);
    U1 u1Opcode = pCodeF[u2Pointer];
    if (u1Opcode == FUNCTION || u1Opcode == ADDIN) return ElementNary(u2Pointer) == 0;
    return row.bIsOperand;
}

inline U1 ElementIsOperator(U2 u2Pointer) {
    return !ElementIsOperand(u2Pointer);
}

inline void PushString(const char* szString) {
    if (u2NextStringF >= STRING_STACK_SIZE) ErrExit("String stack overflow");
    pStringStackF[u2NextStringF++] = szString;
}

inline const char* PopString() {
    if (u2NextStringF == 0) ErrExit("String stack underflow");
    return pStringStackF[--u2NextStringF];
}

inline void AddExprChars(const char* szString, U2 u2Length) {
    for (U2 i = 0; i < u2Length; ++i) {
        if (u2NextCharF >= EXPRESSION_BUFFER_SIZE) ErrExit("Expression is too long");
        sExpressionBufF[u2NextCharF++] = szString[i];
    }
}

inline void AddExprString(const char* szString) {
    AddExprChars(szString, static_cast<U2>(std::strlen(szString)));
}

inline void AddExprChar(char c) {
    AddExprChars(&c, 1);
}

// The counted bytes of the element at u2Pointer (a constant or a name).
inline const char* szCountedBytes(U2 u2Pointer) {
    return reinterpret_cast<const char*>(pCodeF + u2Pointer + 3);
}

inline U2 u2CountOf(U2 u2Pointer) {
    return u2GetU2(pCodeF + u2Pointer + 1);
}

// The opening text of an operator, written before its first operand.
inline const char* ElementPrefix1(U2 u2Pointer) {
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
inline const char* ElementPrefix(int iLevel, U2 u2Pointer) {
    int k = 1 - iLevel;
    if (k <= 0 || k > ElementNary(u2Pointer)) return nullptr;
    if (k == 1) return ElementPrefix1(u2Pointer);
    return pOperatorStringsF[RowOf(u2Pointer).u1Prefix2];
}

// Pushes the texts of the operators that enclose the operand at
// u2RestartPointer, innermost first.
inline void ScanPrefixes(U2 u2RestartPointer) {
    int iLevel = 0;
    U2 u2ScanningPointer = u2RestartPointer;
    while (iLevel >= 0) {
        u2ScanningPointer = NextElement(u2ScanningPointer);
        if (u2ScanningPointer >= u2LengthF) return;
        if (ElementIsOperand(u2ScanningPointer)) {
            ++iLevel;
        } else {
            iLevel = iLevel - ElementNary(u2ScanningPointer) + 1;
            const char* szPrefix = ElementPrefix(iLevel, u2ScanningPointer);
            if (szPrefix != nullptr) PushString(szPrefix);
        }
    }
}

inline bool bLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

inline bool bDigit(char c) {
    return c >= '0' && c <= '9';
}

// Equal but for the case of the letters A to Z.
inline bool bSameWord(const std::string& sName, const char* szWord) {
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
inline BOOL bNonStandardName(const std::string& szNameToCheck) {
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

inline void AddFieldName(U2 u2FieldId) {
    CheckFieldId(u2FieldId);
    const std::string& sName = pFieldNamesF[u2FieldId];
    BOOL bQuoted = bNonStandardName(sName);
    if (bQuoted) AddExprChar('\'');
    for (char c : sName) {
        AddExprChar(c);
        if (c == '\'') AddExprChar(c);
    }
    if (bQuoted) AddExprChar('\'');
}

inline void AddTextConstant(U2 u2Pointer) {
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
inline void PrintOperandName(U2 u2Pointer) {
    u2CheckedElementSize(pCodeF, u2LengthF, u2Pointer);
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

// 1 when the line that starts at u2Pointer holds an operator: its text
// constants are then written in double quotes. Every element of the line is
// examined, so an invalid or cut-short one anywhere on it stops the run.
inline U1 u1DetermineQuoteFlag(U2 u2Pointer) {
    U1 u1QuoteFlag = 0;
    while (u2Pointer < u2LengthF && pCodeF[u2Pointer] != CONTROL_END_OF_LINE) {
        if (ElementIsOperator(u2Pointer)) u1QuoteFlag = 1;
        u2Pointer = NextElement(u2Pointer);
    }
    return u1QuoteFlag;
}

}  // namespace reference_detail

// The text of the object code of u2Length bytes at pCode, or the run stopped
// (ErrExit) or restarted (repair) exactly where the look-ahead meets it.
inline std::string ReferenceExpressionText(const U1* pCode, U2 u2Length) {
    using namespace reference_detail;
    pCodeF = pCode;
    u2LengthF = u2Length;
    u2NextCharF = 0;
    u2NextStringF = 0;
    u1QuoteFlagF = u1DetermineQuoteFlag(0);
    U2 u2Pointer = 0;
    while (u2Pointer < u2LengthF) {
        if (ElementIsOperator(u2Pointer)) {
            U1 u1Opcode = pCodeF[u2Pointer];
            AddExprString(pOperatorStringsF[pTokenInfoF[u1Opcode].u1Suffix]);
            u2Pointer = NextElement(u2Pointer);
            if (u1Opcode == CONTROL_END_OF_LINE) u1QuoteFlagF = u1DetermineQuoteFlag(u2Pointer);
            continue;
        }
        U2 u2RestartPointer = u2Pointer;
        ScanPrefixes(u2RestartPointer);
        while (u2NextStringF > 0) AddExprString(PopString());
        PrintOperandName(u2RestartPointer);
        u2Pointer = NextElement(u2RestartPointer);
    }
    AddExprChar('\0');
    if (std::strlen(sExpressionBufF) + 1 != u2NextCharF) {
        ErrExit("Problem building ASCII version of an expression");
    }
    std::string sText(sExpressionBufF, u2NextCharF - 1U);
    ReleaseWhatWasSaved();
    return sText;
}

// The listing of the object code of u2Length bytes at pCode, element by
// element as the listing table gives each row, written to the report as it
// goes; a function's identifier is checked before its line (a repair and
// restart for an invalid one), and an element that is not valid or cut short
// stops the run. The texts of error codes outside the error table are the
// product's choice and are taken from it, as are the names of functions and
// events.
inline void ReferenceListing(const U1* pCode, U2 u2Length) {
    const std::string kIndent(12, ' ');
    auto line = [&](const std::string& sText) { WriteText(kIndent + sText + "\n"); };
    auto counted = [&](U2 u2Pointer) {
        return std::string(reinterpret_cast<const char*>(pCode + u2Pointer + 3),
                           u2GetU2(pCode + u2Pointer + 1));
    };
    static constexpr const char* kOperatorLines[] = {
        nullptr, "OP_NEGATION", "%", "^", "*",  "/",  "+",  "-",
        "&",     "=",           "<", ">", "<=", ">=", "<>", "OP_POSITIVE",
    };
    for (U2 u2Pointer = 0; u2Pointer < u2Length;) {
        const U2 u2Size = u2CheckedElementSize(pCode, u2Length, u2Pointer);
        const U1* pElement = pCode + u2Pointer;
        switch (pElement[0]) {
            case CONTROL_EQUAL:
                line("CONTROL_EQUAL");
                break;
            case CONTROL_PARENS:
                line("CONTROL_PARENS");
                break;
            case CONTROL_END_OF_LINE:
                line("CONTROL_END_OF_LINE");
                break;
            case FUNCTION: {
                const U2 u2Id = u2GetU2(pElement + 1);
                const U1 u1Arguments = pElement[3];
                CheckFunctionId(u2Id);
                line("FUNCTION " + std::string(szFunctionIdToName(u2Id, u1Arguments != 0)) +
                     (u1Arguments != 0 ? ")" : "") +
                     ", argument count = " + std::to_string(u1Arguments));
                break;
            }
            case NAME:
                line("NAME :" + pFieldNamesF.at(u2GetU2(pElement + 1)) + ":");
                break;
            case REFERENCE:
                line("REFERENCE :" + pFieldNamesF.at(u2GetU2(pElement + 1)) + ":");
                break;
            case NUMBER:
                line("NUMBER " + counted(u2Pointer));
                break;
            case TEXT:
                line("TEXT :" + counted(u2Pointer) + ":");
                break;
            case LOGICAL:
                line(std::string("LOGICAL ") + (pElement[1] != 0 ? "Yes" : "No"));
                break;
            case ERROR:
                line(std::string("ERROR ") + szErrorString(pElement[1]) + " -- obsolete");
                break;
            case OTHERWISE:
                line("OTHERWISE");
                break;
            case ADDIN: {
                const U1 u1Arguments = pElement[u2Size - 1];
                line("ADDIN " + counted(u2Pointer) + (u1Arguments != 0 ? "()" : "") +
                     ", argument count = " + std::to_string(u1Arguments) + ":");
                break;
            }
            case EVENT:
                line(std::string("EVENT ") + szEventIdToString(u2GetU2(pElement + 1)));
                break;
            case IFN_SKIP:
                line("IFN_SKIP " +
                     std::to_string(static_cast<std::int16_t>(u2GetU2(pElement + 1))));
                break;
            case SKIP:
                line("SKIP " + std::to_string(static_cast<std::int16_t>(u2GetU2(pElement + 1))));
                break;
            default:
                if (pElement[0] < std::size(kOperatorLines) && kOperatorLines[pElement[0]]) {
                    line(kOperatorLines[pElement[0]]);
                    break;
                }
                ErrExit("Invalid object code");
        }
        u2Pointer = static_cast<U2>(u2Pointer + u2Size);
    }
}

}  // namespace zrn
