// The option flags and the letters that enable output categories.
#include "vedavad/options.h"

BOOL bOptSmallA = 0;
BOOL bOptSmallB = 0;
BOOL bOptSmallD = 0;
BOOL bOptSmallH = 0;
BOOL bOptSmallK = 0;
BOOL bOptSmallL = 0;
BOOL bOptSmallN = 0;
BOOL bOptSmallO = 0;
BOOL bOptSmallP = 0;
BOOL bOptSmallS = 0;
BOOL bOptSmallT = 0;

unsigned uCategoriesOnF = 0;

namespace {

// The letters a category may hold, each with its flag. k has a flag but
// enables no category.
struct CategoryLetter {
    char cLetter;
    const BOOL* pbFlag;
};

constexpr CategoryLetter kCategoryLetters[] = {
    {'a', &bOptSmallA}, {'b', &bOptSmallB}, {'d', &bOptSmallD}, {'h', &bOptSmallH},
    {'l', &bOptSmallL}, {'n', &bOptSmallN}, {'o', &bOptSmallO}, {'p', &bOptSmallP},
    {'s', &bOptSmallS}, {'t', &bOptSmallT},
};

}  // namespace

void SettleCategories() {
    uCategoriesOnF = 0;
    for (const CategoryLetter& letter : kCategoryLetters) {
        if (*letter.pbFlag != 0) uCategoriesOnF |= uCategoryBit(letter.cLetter);
    }
}

void ResetOptions() {
    bOptSmallA = bOptSmallB = bOptSmallD = bOptSmallH = bOptSmallK = bOptSmallL = 0;
    bOptSmallN = bOptSmallO = bOptSmallP = bOptSmallS = bOptSmallT = 0;
    SettleCategories();
}
