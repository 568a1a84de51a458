// Reader of the form table record: a named grid drawn as one item, its
// column descriptions with their property lists, and the table's own list.
#include "readit/code_names.h"
#include "readit/datalines.h"
#include "readit/forms.h"
#include "readit/properties.h"
#include "readit/readers.h"
#include "vedavad/elements.h"
#include "vedavad/output.h"
#include "vedavad/scan.h"

namespace {

// Paste states by value; other values print no word.
constexpr const char* kPasteWords[] = {" -- Initialized", " -- Table cut", " -- Table copied"};

const char* szPasteWord(U2 u2PasteFlg) {
    const char* szWord = szCodeName(kPasteWords, u2PasteFlg);
    return szWord != nullptr ? szWord : "";
}

void ReadColumn(unsigned uColumn) {
    Print("ad", "    ----------  Column %u  ----------\n", uColumn);
    ReadCheckedFieldId();
    ReadU2Line("ColWidth");
    U1 u1ColBGColor = U1IN();
    Print("ad", "    ColBGColor:  %u\n", u1ColBGColor);
    ReadItemProperties();
}

}  // namespace

void ReadFormTable(FilePos, U4 u4RecordLength) {
    PrintRecordHeading("FORMTABLE record", u4RecordLength);
    ReadStringLine("    TableName:  :%s:\n");
    ReadItemRectangle();
    ReadU2Line("TabLblDepth");
    ReadU2Line("ColLblDepth");
    ReadU2Line("CellDepth");
    ReadU2Line("NumOfRows");
    U2 u2NumberOfCols = ReadU2Line("NumOfCols");
    U2 u2PasteFlg = U2IN();
    Print("ad", "    PasteFlg:  %u%s\n", u2PasteFlg, szPasteWord(u2PasteFlg));
    U1 u1ScrollBar = U1IN();
    Print("ad", "    ScrollBar:  %u\n", u1ScrollBar);
    for (unsigned i = 0; i < u2NumberOfCols; ++i) ReadColumn(i + 1);
    Print("ad", "    ----------  Table Properties  ----------\n");
    ReadItemProperties();
}
