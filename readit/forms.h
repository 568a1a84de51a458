// Shapes shared by the readers of a form's drawn items and its tables: the
// item rectangle, the checked field identifier, and the current form.
#pragma once

#include "vedavad/types.h"

// The form identifier of the FORMSIZE record read last.
extern U2 u2CurrentFormIdF;

// Reads a U2 and prints it under its label ("    label:  value"); returns it.
U2 ReadU2Line(const char* szLabel);

// Reads and prints x Loc, y Loc, x Size and y Size of an item, into the
// four entries at pRectangle when given.
void ReadItemRectangle(U2* pRectangle = nullptr);

void ResetFormRecords();
