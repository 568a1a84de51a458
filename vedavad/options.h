// The option flags of the command line and the personality presets, and the
// table of category letters that Print consults.
#pragma once

#include "vedavad/types.h"

// One flag per option letter; k (the links-only mode) also sets bOptSmallA.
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

// The bit of a category letter (a, b, d, h, l, n, o, p, s, t); any other
// character, k included, has none and enables nothing.
constexpr unsigned uCategoryBit(char cLetter) {
    constexpr char kLetters[] = "abdhlnopst";
    for (unsigned i = 0; kLetters[i] != '\0'; ++i) {
        if (kLetters[i] == cLetter) return 1U << i;
    }
    return 0;
}

// The bits of the category letters whose flag is on; a plain check has none.
// Rebuilt by SettleCategories once the flags are final.
extern unsigned uCategoriesOnF;
void SettleCategories();
void ResetOptions();
