// Readers of the three names records. Each builds its name table for the
// rest of the run; the tables are indexed by identifier, entry 0 unused.
#include "vedavad/names.h"

#include "readit/heading.h"
#include "readit/model_fill.h"
#include "readit/readers.h"
#include "vedavad/elements.h"
#include "vedavad/output.h"

namespace {

// Reads a count and that many names into a fresh table of count + 1 entries,
// printing each entry when bPrint is set.
void ReadNameTable(const char* szCountLabel, U2& u2Count, std::vector<std::string>& table,
                   bool bPrint) {
    u2Count = U2IN();
    if (bPrint) Print("ad", "    %s:  %u\n", szCountLabel, u2Count);
    table.assign(1, std::string());
    table.reserve(static_cast<std::size_t>(u2Count) + 1);
    for (unsigned i = 1; i <= u2Count; ++i) {
        table.push_back(SVIN(U2IN()));
        if (bPrint) Print("an", "        %u :%s:\n", i, table.back());
    }
    if (pModelRecordF) pModelRecordF->names.names.assign(table.begin() + 1, table.end());
}

}  // namespace

void ReadFormNames(FilePos, U4 u4RecordLength) {
    PrintRecordHeading("FORMNAMES record", u4RecordLength, "aphdnl");
    ReadNameTable("NumberOfForms", u2NumberOfFormsF, pFormNamesF, true);
}

void ReadFieldNames(FilePos, U4 u4RecordLength) {
    PrintRecordHeading("FIELDNAMES record", u4RecordLength, "aphdnl");
    ++uFieldNamesVersionF;
    ReadNameTable("NumberOfFields", u2NumberOfFieldsF, pFieldNamesF, true);
}

void RReadFieldNames(FilePos, U4) {
    ++uFieldNamesVersionF;
    ReadNameTable("NumberOfFields", u2NumberOfFieldsF, pFieldNamesF, false);
}

void ReadFontNames(FilePos, U4 u4RecordLength) {
    PrintRecordHeading("FONTNAMES record", u4RecordLength, "aphdnl");
    u2NumberOfFontsF = U2IN();
    Print("ad", "    NumberOfFonts:  %u\n", u2NumberOfFontsF);
    pFontNamesF.assign(1, FontPart{});
    pFontNamesF.reserve(static_cast<std::size_t>(u2NumberOfFontsF) + 1);
    for (unsigned i = 1; i <= u2NumberOfFontsF; ++i) {
        FontPart font;
        font.szFontName = SVIN(U2IN());
        font.u2Size = U2IN();
        font.u1Attrs = U1IN();
        Print("an", "        %u :%s: %u point", i, font.szFontName, font.u2Size);
        const FontStyles styles(font.u1Attrs);
        for (const auto& style : kFontStyleNames) {
            if (styles.bHas(style.eBit)) Print("an", " %s", style.szName);
        }
        Print("an", "\n");
        if (pModelRecordF) {
            ModelFont& kept = pModelRecordF->names.fonts.emplace_back();
            kept.sName = font.szFontName;
            kept.u2Size = font.u2Size;
            kept.u1Attrs = font.u1Attrs;
        }
        pFontNamesF.push_back(std::move(font));
    }
}
