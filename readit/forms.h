// Shapes shared by the readers of a form's drawn items and its tables: the
// item rectangle, the checked field identifier, and the current form.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>

#include "readit/model.h"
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

// One "    LABEL:  VALUE" line of category "ad", its format written in place
// in one body of its own, whatever the optimiser makes of the bodies that
// Print shares among lines.
void PrintU2Line(std::string_view sLabel, unsigned uValue);

// Reads N U2 values in a row into u2Values, each printed under its label as
// ReadU2Line prints it. When the read buffer holds them all they are taken
// with one test of its reach, and the lines are tested once.
template <std::size_t N>
[[gnu::always_inline]] inline void ReadU2Lines(const std::string_view (&labels)[N],
                                               U2 (&u2Values)[N]) {
    if (const unsigned char* p = pTakeRun<2 * N>()) [[likely]] {
        for (std::size_t i = 0; i < N; ++i) u2Values[i] = LittleEndianAt<U2>(p + 2 * i);
        if (bCategoryOn("ad")) [[unlikely]] {
            for (std::size_t i = 0; i < N; ++i) PrintU2Line(labels[i], u2Values[i]);
        }
        return;
    }
    for (std::size_t i = 0; i < N; ++i) {
        u2Values[i] = U2IN();
        if (bCategoryOn("ad")) PrintU2Line(labels[i], u2Values[i]);
    }
}

// The labels of an item's rectangle, in the order of the file.
inline constexpr std::string_view kRectangleLabels[] = {"x Loc", "y Loc", "x Size", "y Size"};

// Reads and prints x Loc, y Loc, x Size and y Size of an item, into the
// four entries at pRectangle when given. Inline, so that values that are
// neither printed nor kept are not even loaded.
[[gnu::always_inline]] inline void ReadItemRectangle(U2* pRectangle = nullptr) {
    U2 u2Rectangle[std::size(kRectangleLabels)];
    ReadU2Lines(kRectangleLabels, u2Rectangle);
    if (pRectangle) std::copy(std::begin(u2Rectangle), std::end(u2Rectangle), pRectangle);
}

// The names that the model of an item gives to its codes, as the readers
// name them, for a model made otherwise than by reading a file: a pattern's
// (null for a value that is no pattern), a paste state's (empty for a state
// without a name), and a picture entry's format and OLE type.
const char* szPatternName(U1 u1Pattern);
const char* szPasteName(U2 u2PasteFlg);
void NamePicture(ModelPicture& picture);

void ResetFormRecords();
