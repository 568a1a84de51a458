// The token table of the expression text: per opcode, whether the element
// is an operand, how many operands an operator takes, and the texts it
// writes around them; with the limits of the text and of the pending texts.
#pragma once

#include <array>
#include <iterator>
#include <string>

#include "vedavad/objcode.h"
#include "vedavad/types.h"

// One row per opcode: its operand count and the texts written before its
// first operand, before each later one, and after the last (indexes into
// pOperatorStringsF). FUNCTION and ADDIN take the count and the opening text
// from the element.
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

// The lengths of pOperatorStringsF, index by index.
inline constexpr auto kOperatorStringLengths = [] {
    std::array<U1, std::size(pOperatorStringsF)> lengths{};
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        lengths[i] = static_cast<U1>(std::char_traits<char>::length(pOperatorStringsF[i]));
    }
    return lengths;
}();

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

inline constexpr U2 EXPRESSION_BUFFER_SIZE = 4096;
inline constexpr U2 STRING_STACK_SIZE = 256;
