// The name tables of forms, fields and fonts, and the identifier checks that
// hand a record with an identifier outside its table to the repair.
#include "vedavad/names.h"

#include "repair/zrnfix.h"
#include "vedavad/output.h"
#include "vedavad/scan.h"

U2 u2NumberOfFormsF = 0;
std::vector<std::string> pFormNamesF;
U2 u2NumberOfFieldsF = 0;
std::vector<std::string> pFieldNamesF;
unsigned uFieldNamesVersionF = 0;
U2 u2NumberOfFontsF = 0;
std::vector<FontPart> pFontNamesF;

namespace {

void CheckId(U2 u2Id, U2 u2Count, const char* szMessage) {
    if (u2Id >= 1 && u2Id <= u2Count) return;
    RepairRecord(szMessage, u2Id, lBeginningOfRecord, u2Record);
}

}  // namespace

void CheckFieldId(U2 u2FieldId) {
    CheckId(u2FieldId, u2NumberOfFieldsF, "Invalid FieldId -- ");
}
void CheckFormId(U2 u2FormId) {
    CheckId(u2FormId, u2NumberOfFormsF, "Invalid Form Id -- ");
}
void CheckFontId(U2 u2FontId) {
    CheckId(u2FontId, u2NumberOfFontsF, "Invalid Font Id -- ");
}

bool bFieldIdNamed(U2 u2FieldId) {
    return u2FieldId >= 1 && u2FieldId <= u2NumberOfFieldsF && u2FieldId < pFieldNamesF.size();
}

const std::string kNoFieldNameF;

const char* szFormName(U2 u2FormId) {
    return u2FormId < pFormNamesF.size() ? pFormNamesF[u2FormId].c_str() : "";
}

void ResetNames() {
    u2NumberOfFormsF = u2NumberOfFieldsF = u2NumberOfFontsF = 0;
    pFormNamesF.clear();
    pFieldNamesF.clear();
    ++uFieldNamesVersionF;
    pFontNamesF.clear();
}
