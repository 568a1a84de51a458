// The element format of object code, the compiled postfix form in which the
// application stores every expression: one row per opcode, and the decoder
// through which the listing, the expression text and its check read every
// element.
#pragma once

#include <array>
#include <string_view>

#include "vedavad/types.h"

enum Opcode : U1 {
    OP_NEGATION = 1,
    OP_PERCENT = 2,
    OP_POWER = 3,
    OP_MULTIPLY = 4,
    OP_DIVIDE = 5,
    OP_ADD = 6,
    OP_SUBTRACT = 7,
    OP_CONCATENATE = 8,
    OP_EQUAL = 9,
    OP_LESS = 10,
    OP_GREATER = 11,
    OP_LESS_EQUAL = 12,
    OP_GREATER_EQUAL = 13,
    OP_NOT_EQUAL = 14,
    OP_POSITIVE = 15,
    CONTROL_EQUAL = 20,
    CONTROL_PARENS = 21,
    CONTROL_END_OF_LINE = 22,
    FUNCTION = 23,
    NAME = 24,
    REFERENCE = 25,
    NUMBER = 26,
    TEXT = 27,
    LOGICAL = 28,
    ERROR = 29,
    OTHERWISE = 37,
    ADDIN = 38,
    EVENT = 39,
    IFN_SKIP = 40,
    SKIP = 41,
};

// The highest valid opcode.
constexpr U1 LAST_OPCODE = SKIP;

// The two bytes at pSrc, low byte first, at any alignment.
inline U2 u2GetU2(const U1* pSrc) {
    return static_cast<U2>(pSrc[0] | (pSrc[1] << 8));
}

// How an element takes part in the postfix evaluation.
enum class ElementRole : U1 {
    kInvalid,   // not a valid opcode
    kOperator,  // consumes the operand count of its row
    kOperand,   // produces a value and consumes none
    kCall,      // FUNCTION, ADDIN: consumes its argument count; an operand when that is 0
};

// What the check of an expression without its text does with an element.
enum class ElementCheck : U1 {
    kFails,      // not valid: the check fails
    kTexts,      // an operator: adds the lengths of its texts
    kFunction,   // identifier not 0; adds the keyword; a use to count
    kAddin,      // name without NUL; adds it
    kFieldName,  // field named, its name without NUL; adds the name as written
    kNumber,     // characters without NUL; adds them
    kText,       // characters without NUL; adds them quoted as their line wants
    kLogical,    // adds "Yes" or "No"
    kError,      // adds the error constant's string
    kEvent,      // adds the event's name
    kOtherwise,  // adds "Otherwise"
};

// One row per opcode. The size counts the opcode byte; a counted element has
// a U2 count after its opcode and that many bytes after its fixed part's
// first three (the add-in's argument count follows its name). A call's
// operand count and opening text come from the element; its row gives the
// rest.
struct alignas(64) OpcodeRow {
    U1 u1Opcode = 0;
    U1 u1FixedSize = 0;  // without the counted bytes; 0: not valid
    bool bCounted = false;
    ElementRole eRole = ElementRole::kInvalid;
    U1 u1Nary = 0;  // operands of an operator
    ElementCheck eCheck = ElementCheck::kFails;
    // Found from the columns above: not counted and not a call, so that the
    // row alone gives its size and operand count; and the length of all the
    // texts of an operator, added up.
    bool bPlain = false;
    U1 u1TextsLength = 0;
    const char* szWord = "";        // what the listing calls it
    std::string_view sOpening{};    // written before its first operand
    std::string_view sSeparator{};  // before each later one
    std::string_view sClosing{};    // after the last

    constexpr OpcodeRow() = default;
    constexpr OpcodeRow(U1 u1OpcodeIn, U1 u1FixedSizeIn, bool bCountedIn, ElementRole eRoleIn,
                        U1 u1NaryIn, ElementCheck eCheckIn, const char* szWordIn,
                        std::string_view sOpeningIn, std::string_view sSeparatorIn,
                        std::string_view sClosingIn)
        : u1Opcode(u1OpcodeIn),
          u1FixedSize(u1FixedSizeIn),
          bCounted(bCountedIn),
          eRole(eRoleIn),
          u1Nary(u1NaryIn),
          eCheck(eCheckIn),
          bPlain(!bCountedIn && eRoleIn != ElementRole::kCall),
          u1TextsLength(eRoleIn == ElementRole::kOperator
                            ? static_cast<U1>(sOpeningIn.size() +
                                              (u1NaryIn - 1) * sSeparatorIn.size() +
                                              sClosingIn.size())
                            : 0),
          szWord(szWordIn),
          sOpening(sOpeningIn),
          sSeparator(sSeparatorIn),
          sClosing(sClosingIn) {}
};
static_assert(sizeof(OpcodeRow) == 64, "one row a cache line");

namespace objcode_detail {

using enum ElementRole;
using enum ElementCheck;

// clang-format off
inline constexpr OpcodeRow kValidRows[] = {
//   opcode              size  counted role    nary  check       word                   open  sep   close
    {OP_NEGATION,         1, false, kOperator, 1, kTexts,     "OP_NEGATION",         "-",  "",   ""},
    {OP_PERCENT,          1, false, kOperator, 1, kTexts,     "%",                   "",   "",   "%"},
    {OP_POWER,            1, false, kOperator, 2, kTexts,     "^",                   "",   "^",  ""},
    {OP_MULTIPLY,         1, false, kOperator, 2, kTexts,     "*",                   "",   "*",  ""},
    {OP_DIVIDE,           1, false, kOperator, 2, kTexts,     "/",                   "",   "/",  ""},
    {OP_ADD,              1, false, kOperator, 2, kTexts,     "+",                   "",   "+",  ""},
    {OP_SUBTRACT,         1, false, kOperator, 2, kTexts,     "-",                   "",   "-",  ""},
    {OP_CONCATENATE,      1, false, kOperator, 2, kTexts,     "&",                   "",   "&",  ""},
    {OP_EQUAL,            1, false, kOperator, 2, kTexts,     "=",                   "",   "=",  ""},
    {OP_LESS,             1, false, kOperator, 2, kTexts,     "<",                   "",   "<",  ""},
    {OP_GREATER,          1, false, kOperator, 2, kTexts,     ">",                   "",   ">",  ""},
    {OP_LESS_EQUAL,       1, false, kOperator, 2, kTexts,     "<=",                  "",   "<=", ""},
    {OP_GREATER_EQUAL,    1, false, kOperator, 2, kTexts,     ">=",                  "",   ">=", ""},
    {OP_NOT_EQUAL,        1, false, kOperator, 2, kTexts,     "<>",                  "",   "<>", ""},
    {OP_POSITIVE,         1, false, kOperator, 1, kTexts,     "OP_POSITIVE",         "+",  "",   ""},
    {CONTROL_EQUAL,       1, false, kOperator, 1, kTexts,     "CONTROL_EQUAL",       "+",  "",   ""},
    {CONTROL_PARENS,      1, false, kOperator, 1, kTexts,     "CONTROL_PARENS",      "(",  "",   ")"},
    {CONTROL_END_OF_LINE, 1, false, kOperator, 1, kTexts,     "CONTROL_END_OF_LINE", "",   "",   "\n"},
    // U2 function identifier, U1 argument count
    {FUNCTION,            4, false, kCall,     0, kFunction,  "FUNCTION",            "",   ",",  ")"},
    // U2 field identifier
    {NAME,                3, false, kOperand,  0, kFieldName, "NAME",                "",   "",   ""},
    {REFERENCE,           3, false, kOperand,  0, kFieldName, "REFERENCE",           "",   "",   ""},
    // U2 n, n characters
    {NUMBER,              3, true,  kOperand,  0, kNumber,    "NUMBER",              "",   "",   ""},
    {TEXT,                3, true,  kOperand,  0, kText,      "TEXT",                "",   "",   ""},
    // U1 value; U1 error code
    {LOGICAL,             2, false, kOperand,  0, kLogical,   "LOGICAL",             "",   "",   ""},
    {ERROR,               2, false, kOperand,  0, kError,     "ERROR",               "",   "",   ""},
    {OTHERWISE,           1, false, kOperand,  0, kOtherwise, "OTHERWISE",           "",   "",   ""},
    // U2 n, n name bytes, U1 argument count
    {ADDIN,               4, true,  kCall,     0, kAddin,     "ADDIN",               "",   ",",  ")"},
    // U2 event identifier
    {EVENT,               3, false, kOperand,  0, kEvent,     "EVENT",               "",   "",   ""},
    // U2 value, listed as a signed number and otherwise not interpreted
    {IFN_SKIP,            3, false, kOperator, 1, kTexts,     "IFN_SKIP",            "",   "",   ""},
    {SKIP,                3, false, kOperator, 1, kTexts,     "SKIP",                "",   "",   ""},
};
// clang-format on

}  // namespace objcode_detail

// Indexed by any opcode byte; the rows of the opcodes that are not valid are
// all kInvalid with size 0.
inline constexpr std::array<OpcodeRow, 256> kOpcodeRows = [] {
    std::array<OpcodeRow, 256> rows{};
    for (const OpcodeRow& row : objcode_detail::kValidRows) rows[row.u1Opcode] = row;
    return rows;
}();

static_assert(std::size(objcode_detail::kValidRows) == 30, "one row for each valid opcode");
static_assert(kOpcodeRows[LAST_OPCODE].u1FixedSize != 0 &&
              kOpcodeRows[LAST_OPCODE + 1].u1FixedSize == 0);

enum class ElementStatus : U1 {
    kValid,
    kInvalid,   // the opcode is not valid
    kCutShort,  // the element runs past the end of its object code
};

// One element as the decoder found it. Fields that the opcode does not have
// are 0 (and sBytes empty).
struct Element {
    ElementStatus eStatus = ElementStatus::kInvalid;
    U1 u1Opcode = 0;
    U2 u2Size = 0;  // the bytes of the element, opcode included
    // The U2 operand of FUNCTION, NAME, REFERENCE, EVENT, IFN_SKIP and SKIP:
    // a function, field or event identifier, or the skip value.
    U2 u2Id = 0;
    U1 u1Value = 0;      // LOGICAL's value, ERROR's code
    U1 u1Arguments = 0;  // the argument count of FUNCTION and ADDIN
    U1 u1Nary = 0;       // the operands it consumes: its row's, or a call's arguments
    bool bIsOperand = false;
    std::string_view sBytes{};  // NUMBER's and TEXT's characters, ADDIN's name

    const OpcodeRow& Row() const { return kOpcodeRows[u1Opcode]; }
};

// The element at uPointer of the object code of u2Length bytes at pCode.
// Reads no byte outside the object code, whatever it holds.
[[gnu::always_inline]] inline Element DecodeElement(const U1* pCode, U2 u2Length,
                                                    unsigned uPointer) {
    Element element;
    if (uPointer >= u2Length) {
        element.eStatus = ElementStatus::kCutShort;
        return element;
    }
    const U1* pElement = pCode + uPointer;
    const OpcodeRow& row = kOpcodeRows[pElement[0]];
    const unsigned uLeft = u2Length - uPointer;
    unsigned uSize = row.u1FixedSize;
    // Size 0, an opcode that is not valid, wraps round to the largest.
    if (uSize - 1 >= uLeft) [[unlikely]] {
        if (uSize != 0) element.eStatus = ElementStatus::kCutShort;
        return element;
    }
    element.u1Opcode = pElement[0];
    if (uSize == 2) element.u1Value = pElement[1];
    if (uSize >= 3) element.u2Id = u2GetU2(pElement + 1);
    element.u1Nary = row.u1Nary;
    element.bIsOperand = row.eRole == ElementRole::kOperand;
    if (!row.bPlain) {
        if (row.bCounted) {
            const U2 u2Count = element.u2Id;
            element.u2Id = 0;
            uSize += u2Count;
            if (uSize > uLeft) [[unlikely]] {
                element.eStatus = ElementStatus::kCutShort;
                return element;
            }
            element.sBytes = {reinterpret_cast<const char*>(pElement + 3), u2Count};
        }
        if (row.eRole == ElementRole::kCall) {
            // The argument count ends the element.
            element.u1Arguments = pElement[uSize - 1];
            element.u1Nary = element.u1Arguments;
            element.bIsOperand = element.u1Arguments == 0;
        }
    }
    element.eStatus = ElementStatus::kValid;
    element.u2Size = static_cast<U2>(uSize);
    return element;
}

// The size of a valid and complete element; otherwise stops the run with
// "Invalid object code".
U2 u2CheckedElementSize(const U1* pCode, U2 u2Length, U2 u2Pointer);
