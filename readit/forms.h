// Shapes shared by the readers of a form's drawn items and its tables: the
// item rectangle, the checked field identifier, and the current form.
#pragma once

#include <cstddef>
#include <string_view>

#include "vedavad/elements.h"
#include "vedavad/output.h"
#include "vedavad/types.h"

// The form identifier of the FORMSIZE record read last.
extern U2 u2CurrentFormIdF;

// Reads a U2 and prints it under its label ("    label:  value"); returns it.
// Inline where it is called, so that the label's length is known there.
template <std::size_t N>
[[gnu::always_inline]] inline U2 ReadU2Line(const char (&szLabel)[N]) {
    const U2 u2Value = U2IN();
    Print("ad", "    %s:  %u\n", std::string_view(szLabel, N - 1), u2Value);
    return u2Value;
}

// Reads and prints x Loc, y Loc, x Size and y Size of an item, into the
// four entries at pRectangle when given.
void ReadItemRectangle(U2* pRectangle = nullptr);

void ResetFormRecords();
