// Reader of the form table record: a named grid drawn as one item, its
// column descriptions with their property lists, and the table's own list.
#include <iterator>
#include <string_view>

#include "readit/code_names.h"
#include "readit/datalines.h"
#include "readit/forms.h"
#include "readit/heading.h"
#include "readit/model_fill.h"
#include "readit/properties.h"
#include "readit/readers.h"
#include "vedavad/elements.h"
#include "vedavad/output.h"

namespace {

// Paste states by value; other values print no word.
constexpr const char* kPasteWords[] = {" -- Initialized", " -- Table cut", " -- Table copied"};

// The table's depths and its numbers of rows and columns, in the order of the file.
constexpr std::string_view kGridLabels[] = {"TabLblDepth", "ColLblDepth", "CellDepth", "NumOfRows",
                                            "NumOfCols"};

const char* szPasteWord(U2 u2PasteFlg) {
    const char* szWord = szCodeName(kPasteWords, u2PasteFlg);
    return szWord != nullptr ? szWord : "";
}

// The word of the state without the dashes in front of it.
constexpr std::size_t kPasteWordStart = 4;

void ReadColumn(unsigned uColumn, ModelColumn* pColumn) {
    Print("ad", "    ----------  Column %u  ----------\n", uColumn);
    U2 u2FieldId = ReadCheckedFieldId();
    U2 u2ColWidth = ReadU2Line("ColWidth");
    U1 u1ColBGColor = U1IN();
    Print("ad", "    ColBGColor:  %u\n", u1ColBGColor);
    if (pColumn) {
        pColumn->field = ModelFieldId(u2FieldId);
        pColumn->u2ColWidth = u2ColWidth;
        pColumn->u1ColBGColor = u1ColBGColor;
    }
    ReadItemProperties(pColumn ? &pColumn->properties : nullptr);
}

}  // namespace

const char* szPasteName(U2 u2PasteFlg) {
    const char* szWord = szPasteWord(u2PasteFlg);
    return *szWord != '\0' ? szWord + kPasteWordStart : "";
}

void ReadFormTable(FilePos, U4 u4RecordLength) {
    PrintRecordHeading("FORMTABLE record", u4RecordLength);
    ModelItem* pItem = pModelRecordF ? &pModelRecordF->item : nullptr;
    ReadStringLine("    TableName:  :%s:\n", pItem ? &pItem->sText : nullptr);
    ReadItemRectangle(pItem ? pItem->rectangle.data() : nullptr);
    U2 u2Grid[std::size(kGridLabels)];
    ReadU2Lines(kGridLabels, u2Grid);
    const U2 u2NumberOfCols = u2Grid[4];
    U2 u2PasteFlg = U2IN();
    Print("ad", "    PasteFlg:  %u%s\n", u2PasteFlg, szPasteWord(u2PasteFlg));
    U1 u1ScrollBar = U1IN();
    Print("ad", "    ScrollBar:  %u\n", u1ScrollBar);
    if (pItem) {
        pItem->u2TabLblDepth = u2Grid[0];
        pItem->u2ColLblDepth = u2Grid[1];
        pItem->u2CellDepth = u2Grid[2];
        pItem->u2NumOfRows = u2Grid[3];
        pItem->u2NumOfCols = u2NumberOfCols;
        pItem->u2PasteFlg = u2PasteFlg;
        pItem->szPasteName = szPasteName(u2PasteFlg);
        pItem->u1ScrollBar = u1ScrollBar;
    }
    for (unsigned i = 0; i < u2NumberOfCols; ++i) {
        ReadColumn(i + 1, pItem ? &pItem->columns.emplace_back() : nullptr);
    }
    Print("ad", "    ----------  Table Properties  ----------\n");
    ReadItemProperties(pItem ? &pItem->properties : nullptr);
}
