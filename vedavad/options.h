// The option flags of the command line and the personality presets, and the
// table of category letters that Print consults.
#pragma once

#include "vedavad/types.h"

extern BOOL bOptSmallA;
extern BOOL bOptSmallB;
extern BOOL bOptSmallD;
extern BOOL bOptSmallH;
extern BOOL bOptSmallK;
extern BOOL bOptSmallL;
extern BOOL bOptSmallN;
extern BOOL bOptSmallO;
extern BOOL bOptSmallP;
extern BOOL bOptSmallS;
extern BOOL bOptSmallT;

// Per character: does this letter enable a category? Rebuilt by
// SettleCategories once the flags are final.
extern bool bLetterOnF[256];
// Whether any category letter is on at all: a plain check has none.
extern bool bAnyLetterOnF;
void SettleCategories();
void ResetOptions();
