// Expression text: rebuilds the infix source text of an expression from its
// postfix object code.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "vedavad/format.h"
#include "vedavad/types.h"

// The text of one expression, its final NUL included, and the texts that
// can wait on the string stack at one operand.
inline constexpr U2 EXPRESSION_BUFFER_SIZE = 4096;
inline constexpr U2 STRING_STACK_SIZE = 256;

// Reads the object code at the current file position (a U2 byte count and
// that many bytes), keeps it as the current object code for WriteObjectCode,
// and returns its text, valid until the next rebuild. Does not return when
// the object code is bad.
std::string_view ReadObjectCode();

// The text of the object code of u2Length bytes at pCode. Checks field and
// function identifiers (repair and restart for an invalid one) and counts the
// function uses; stops the run on bad object code.
std::string ExpressionText(const U1* pCode, U2 u2Length);

// ExpressionText without a copy: the text in the rebuild's own buffer, valid
// until the next rebuild, for a caller that prints it and keeps nothing.
std::string_view RebuildExpressionText(const U1* pCode, U2 u2Length);

// The offsets of the line breaks that the last ExpressionText wrote between
// the lines of a multi-line expression; every other byte of its text comes
// from the file.
std::span<const std::size_t> LastTextLineBreaks();

// The text that the last ExpressionText returned, for a %s of the report:
// its own line breaks stay line breaks where the file's control characters
// are shown in caret form.
inline TextWithOwnBreaks Rebuilt(std::string_view sText) {
    return {sText, LastTextLineBreaks()};
}

// True when the object code passes every check of ExpressionText without its
// text being built: each operator finds its operands, every identifier is
// valid, and the text would fit and hold no NUL. Its function uses are then
// counted; otherwise nothing at all has happened.
bool bCheckedWithoutText(const U1* pCode, U2 u2Length);

// The checks of ExpressionText on the object code (identifiers, repairs,
// function uses, the ways the run stops), without the text: the text is
// rebuilt only for object code that bCheckedWithoutText does not pass.
void CheckExpression(const U1* pCode, U2 u2Length);

// Reads an object code whose text is not wanted, as ReadObjectCode does, and
// checks it with CheckExpression. No listing follows: nothing is kept.
void CheckObjectCode();

// An expression of a record: reads its object code, prints szLine (one %s,
// the text; category "ado") and the listing. With pKeptText the text is also
// kept there; without it, an expression whose line is not printed is only
// checked, and nothing is kept.
void ReadExpressionLine(TextFormat line, std::string* pKeptText = nullptr);

// Forgets what an abandoned reconstruction left behind; at the start of every
// run.
void ResetExpressionText();

// The part of ResetExpressionText that belongs to the text rebuild.
void ResetRebuild();
