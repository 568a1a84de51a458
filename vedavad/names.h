// The form, field and font name tables and the identifier checks against
// them. Entry 0 of every table exists but is never a valid identifier.
#pragma once

#include <string>
#include <vector>

#include "vedavad/types.h"

struct FontPart {
    std::string szFontName;  // the face name, carriage returns removed
    U2 u2Size = 0;
    U1 u1Attrs = 0;
};

constexpr U1 FONT_BOLD = 1;
constexpr U1 FONT_ITALIC = 2;
constexpr U1 FONT_UNDERLINE = 4;

// The name tables with their counts, each table indexed by identifier.
extern U2 u2NumberOfFormsF;
extern std::vector<std::string> pFormNamesF;
extern U2 u2NumberOfFieldsF;
extern std::vector<std::string> pFieldNamesF;
// Moves on whenever the field-name table is changed, so that what is derived
// from the names can be kept until then. Whoever changes the table moves it.
extern unsigned uFieldNamesVersionF;
extern U2 u2NumberOfFontsF;
extern std::vector<FontPart> pFontNamesF;

// Each returns only when the identifier is valid; otherwise it writes its
// message, repairs the current record and restarts the scan.
void CheckFieldId(U2 u2FieldId);
void CheckFormId(U2 u2FormId);
void CheckFontId(U2 u2FontId);

// True when the id names a field of the field-name table now in force.
bool bFieldIdNamed(U2 u2FieldId);

// The name of a checked identifier (1 to the count); empty for any
// identifier outside its table.
// Inline, so that a name that a line which is off would print is never
// looked up.
extern const std::string kNoFieldNameF;
[[gnu::always_inline]] inline const std::string& sFieldName(U2 u2FieldId) {
    return u2FieldId < pFieldNamesF.size() ? pFieldNamesF[u2FieldId] : kNoFieldNameF;
}
[[gnu::always_inline]] inline const char* szFieldName(U2 u2FieldId) {
    return sFieldName(u2FieldId).c_str();
}
const char* szFormName(U2 u2FormId);

void ResetNames();
