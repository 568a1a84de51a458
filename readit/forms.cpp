// Readers of the records that describe a form and the items drawn on it,
// and of the application's colour palette and remote-request flag.
#include "readit/forms.h"

#include "readit/code_names.h"
#include "readit/datalines.h"
#include "readit/heading.h"
#include "readit/model_fill.h"
#include "readit/properties.h"
#include "readit/readers.h"
#include "vedavad/elements.h"
#include "vedavad/names.h"
#include "vedavad/output.h"

// Holds 0 until the first FORMSIZE record. ReadFormSize stores the id before checking it, so a
// rejected id has already replaced the previous one here.
U2 u2CurrentFormIdF = 0;

namespace {

// Fill patterns by value: hatch styles, then grey levels.
constexpr const char* kPatternNames[] = {
    "horizontal lines",
    "vertical lines",
    "diagonal lines, top-left to lower-right",
    "diagonal lines, lower-left to top-right",
    "horizontal and vertical lines (cross)",
    "diagonal lines in both directions (diagonal cross)",
    "0% black (white)",
    "6% black",
    "13% black",
    "19% black",
    "25% black",
    "50% black",
    "75% black",
    "100% black",
};

// OLE object kinds by the type byte of an OLE picture entry.
constexpr const char* kOleTypeNames[] = {"EMBEDDED", "LINKED", "STATIC"};

// The labels of the other U2 runs of the items, in the order of the file.
constexpr std::string_view kFormSizeLabels[] = {"x Size", "y Size"};
constexpr std::string_view kLineLabels[] = {"x BeginLoc", "y BeginLoc", "x EndLoc", "y EndLoc"};

// Format codes of a picture entry. 0 is not a format: it ends the list in ReadFormPicture.
constexpr U2 kBitmapFormat = 1;
constexpr U2 kMetafileFormat = 2;
constexpr U2 kOleFormat = 3;

// The item being filled, when a consumer wants the record.
ModelItem* pModelItem() {
    // The readers pass this null on to the shared helpers, so one sequence of reads serves both a
    // run that fills the model and one that only prints or checks.
    return pModelRecordF ? &pModelRecordF->item : nullptr;
}

// FORMSIZE and FORMFIELD spell their record-length line with a blank.
void PrintSpacedRecordLength(U4 u4RecordLength) {
    Print("al", "    Record Length:  %lu\n", static_cast<unsigned long>(u4RecordLength));
}

// The indent is the caller's because the bitmap line starts with nine blanks and the others with
// eight.
void PrintPictureLength(const char* szIndent, U4 u4Skip) {
    Print("ad", "%sLength:  %lu\n", szIndent, static_cast<unsigned long>(u4Skip));
}

// The u4Count bytes that a picture entry passes over, from the current
// position, into sData. Bytes that would run past the record's body, which
// ends at lBodyEnd, make the record unsound: none are kept.
void KeepPassedBytes(U4 u4Count, FilePos lBodyEnd, std::string& sData) {
    const FilePos lHere = ReadFileTell();
    if (lHere + static_cast<FilePos>(u4Count) > lBodyEnd ||
        !bReadFileBytesAt(lHere, u4Count, sData)) {
        sData.clear();
    }
}

// One picture entry after its format and length. The length moves the file
// only for OLE objects and unrecognized formats; the bytes it passes over
// are kept in the model.
void ReadPictureEntry(U2 u2PictureFormat, U4 u4Skip, ModelPicture* pPicture, FilePos lBodyEnd) {
    if (pPicture) {
        pPicture->u2Format = u2PictureFormat;
        pPicture->u4Length = u4Skip;
    }
    switch (u2PictureFormat) {
        case kBitmapFormat:
            Print("ad", "    PictureFormat:  MS Windows BitMap\n");
            PrintPictureLength("         ", u4Skip);
            ReadStringLine("        FileName:  :%s:\n", pPicture ? &pPicture->sFileName : nullptr);
            break;
        case kMetafileFormat: {
            Print("ad", "    PictureFormat:  MS Windows Metafile\n");
            PrintPictureLength("        ", u4Skip);
            ReadStringLine("        FileName:  :%s:\n", pPicture ? &pPicture->sFileName : nullptr);
            U2 u2MapMode = U2IN();
            Print("ad", "        MapMode:  %u\n", u2MapMode);
            if (pPicture) pPicture->u2MapMode = u2MapMode;
            break;
        }
        case kOleFormat: {
            Print("ad", "    PictureFormat:  Windows OLE Object\n");
            PrintPictureLength("        ", u4Skip);
            // The length counts the server data and the type byte. A length
            // of 0 leaves no room for the type byte: the skip then runs far
            // past the end of the file and the read of the type byte fails.
            U4 u4ServerBytes = u4Skip - 1;
            if (pPicture) KeepPassedBytes(u4ServerBytes, lBodyEnd, pPicture->sData);
            SKIPIN(u4ServerBytes);
            Print("ad", "        <skipped %lu OLE server bytes>\n",
                  static_cast<unsigned long>(u4ServerBytes));
            U1 u1Type = U1IN();
            const char* szType = szCodeName(kOleTypeNames, u1Type);
            Print("ad", "        u1Type:    %u -- %s\n", u1Type,
                  szType != nullptr ? szType : "Unrecognized Type");
            if (pPicture) pPicture->u1OleType = u1Type;
            break;
        }
        default:
            Print("ad", "    u2PictureFormat:  not recognized -- %u\n", u2PictureFormat);
            PrintPictureLength("        ", u4Skip);
            Print("ad", "        <skipped bytes>\n");
            if (pPicture) KeepPassedBytes(u4Skip, lBodyEnd, pPicture->sData);
            SKIPIN(u4Skip);
            break;
    }
    if (pPicture) NamePicture(*pPicture);
}

// FORMPATTERN and FORMOVAL share their body.
void ReadPatternBody(const char* szTitle, U4 u4RecordLength) {
    PrintRecordHeading(szTitle, u4RecordLength);
    ModelItem* pItem = pModelItem();
    ReadItemRectangle(pItem ? pItem->rectangle.data() : nullptr);
    U1 u1Pattern = U1IN();
    const char* szPattern = szPatternName(u1Pattern);
    if (szPattern == nullptr) ErrExit("Unknown pattern value -- %u", u1Pattern);
    Print("ad", "    Pattern:  %s\n", szPattern);
    if (pItem) {
        pItem->u1Pattern = u1Pattern;
        pItem->szPatternName = szPattern;
    }
    ReadItemProperties(pItem ? &pItem->properties : nullptr);
}

constexpr int kPaletteColors = 16;

void PrintColorLine(int iColor, const U2 (&u2Rgb)[3]) {
    Print("ad", "    Color %2d: Red = %3u; Green = %3u; Blue = %3u\n", iColor, u2Rgb[0], u2Rgb[1],
          u2Rgb[2]);
}

}  // namespace

// The length parameter is unnamed because this record prints its title without a length line.
void ReadIgnoreRemote(FilePos, U4) {
    PrintRecordTitle("IGNORE_REMOTE record");
    U1 u1IgnoreRemote = U1IN();
    Print("ad", "    Ignore Remote Requests:  %s\n", u1IgnoreRemote != 0 ? "Yes" : "No");
    // The range test follows the printed line, so a byte of 2 is first shown as "Yes" and then
    // reported as invalid.
    if (u1IgnoreRemote > 1) ErrExit("invalid Ignore Remote Requests -- %u", u1IgnoreRemote);
    if (pModelRecordF) pModelRecordF->u1IgnoreRemote = u1IgnoreRemote;
}

void ReadFormSize(FilePos, U4 u4RecordLength) {
    PrintRecordTitle("FORMSIZE record");
    PrintSpacedRecordLength(u4RecordLength);
    u2CurrentFormIdF = U2IN();
    CheckFormId(u2CurrentFormIdF);
    Print("ad", "    FormId:  %u\n", u2CurrentFormIdF);
    U2 u2Size[2];
    ReadU2Lines(kFormSizeLabels, u2Size);
    if (ModelItem* pItem = pModelItem()) {
        pItem->form = {u2CurrentFormIdF};
        pItem->rectangle = {0, 0, u2Size[0], u2Size[1]};
    }
}

// Field id, rectangle and properties are read in the order of the file. Each read moves the
// position, so these calls cannot be swapped, even when nothing is printed or kept.
void ReadFormField(FilePos, U4 u4RecordLength) {
    PrintRecordTitle("FORMFIELD record");
    PrintSpacedRecordLength(u4RecordLength);
    U2 u2FieldId = ReadCheckedFieldId();
    ModelItem* pItem = pModelItem();
    if (pItem) pItem->field = ModelFieldId(u2FieldId);
    ReadItemRectangle(pItem ? pItem->rectangle.data() : nullptr);
    ReadItemProperties(pItem ? &pItem->properties : nullptr);
}

void ReadFormText(FilePos, U4 u4RecordLength) {
    PrintRecordHeading("FORMTEXT record", u4RecordLength);
    ModelItem* pItem = pModelItem();
    ReadStringLine("    Text:  :%s:\n", pItem ? &pItem->sText : nullptr);
    ReadItemRectangle(pItem ? pItem->rectangle.data() : nullptr);
    ReadItemProperties(pItem ? &pItem->properties : nullptr);
}

void ReadFormPicture(FilePos lBeginningOfRecord, U4 u4RecordLength) {
    PrintRecordHeading("FORMPICTURE record", u4RecordLength);
    ModelItem* pItem = pModelItem();
    ReadItemRectangle(pItem ? pItem->rectangle.data() : nullptr);
    for (U2 u2PictureFormat = U2IN(); u2PictureFormat != 0; u2PictureFormat = U2IN()) {
        U4 u4Skip = U4IN();
        ReadPictureEntry(u2PictureFormat, u4Skip, pItem ? &pItem->pictures.emplace_back() : nullptr,
                         lBeginningOfRecord + 6 + static_cast<FilePos>(u4RecordLength));
    }
    Print("ad", "    PictureFormat:  end of picture formats\n");
    ReadItemProperties(pItem ? &pItem->properties : nullptr);
}

void ReadFormPattern(FilePos, U4 u4RecordLength) {
    ReadPatternBody("FORMPATTERN record", u4RecordLength);
}

void ReadFormOval(FilePos, U4 u4RecordLength) {
    ReadPatternBody("FORMOVAL record", u4RecordLength);
}

void ReadFormLine(FilePos, U4 u4RecordLength) {
    PrintRecordHeading("FORMLINE record", u4RecordLength);
    U2 u2Line[4];
    ReadU2Lines(kLineLabels, u2Line);
    ModelItem* pItem = pModelItem();
    // For a line the last two entries are the end point, not a size: a line from (10, 20) to (110,
    // 20) is kept as {10, 20, 110, 20}.
    if (pItem) pItem->rectangle = {u2Line[0], u2Line[1], u2Line[2], u2Line[3]};
    ReadItemProperties(pItem ? &pItem->properties : nullptr);
}

void ReadColorPalette(FilePos, U4 u4RecordLength) {
    PrintRecordHeading("COLORPALETTE record", u4RecordLength);
    // The palette belongs to the record itself, not to its item, and must have room for all 16
    // colours written below.
    ModelColor* pPalette = pModelRecordF ? pModelRecordF->palette.data() : nullptr;
    // Red, green and blue of every colour; with one test of the buffer's
    // reach when it holds all of them.
    U2 u2Colors[kPaletteColors][3];
    if (const unsigned char* p = pTakeRun<sizeof u2Colors>()) [[likely]] {
        for (int iLoop = 0; iLoop < kPaletteColors; ++iLoop) {
            for (int iPart = 0; iPart < 3; ++iPart) {
                // Each colour takes six bytes, two for each part: green of colour 2 lies at 12 + 2
                // = 14, and the whole run is 96 bytes.
                u2Colors[iLoop][iPart] = LittleEndianAt<U2>(p + 6 * iLoop + 2 * iPart);
            }
        }
        if (bCategoryOn("ad")) [[unlikely]] {
            for (int iLoop = 0; iLoop < kPaletteColors; ++iLoop) {
                PrintColorLine(iLoop, u2Colors[iLoop]);
            }
        }
    } else {
        // The slow path prints each colour as soon as its three parts are read, so input that ends
        // inside colour 5 has already shown colours 0 to 4.
        for (int iLoop = 0; iLoop < kPaletteColors; ++iLoop) {
            for (U2& u2Part : u2Colors[iLoop]) u2Part = U2IN();
            PrintColorLine(iLoop, u2Colors[iLoop]);
        }
    }
    // Copied only after all 48 values have been read, so both paths above share this step.
    if (pPalette) {
        for (int iLoop = 0; iLoop < kPaletteColors; ++iLoop) {
            pPalette[iLoop] = {u2Colors[iLoop][0], u2Colors[iLoop][1], u2Colors[iLoop][2]};
        }
    }
}

const char* szPatternName(U1 u1Pattern) {
    return szCodeName(kPatternNames, u1Pattern);
}

void NamePicture(ModelPicture& picture) {
    switch (picture.u2Format) {
        case kBitmapFormat:
            picture.szFormatName = "MS Windows BitMap";
            break;
        case kMetafileFormat:
            picture.szFormatName = "MS Windows Metafile";
            break;
        case kOleFormat: {
            picture.szFormatName = "Windows OLE Object";
            const char* szType = szCodeName(kOleTypeNames, picture.u1OleType);
            picture.szOleTypeName = szType != nullptr ? szType : "Unrecognized Type";
            return;
        }
        default:
            picture.szFormatName = "";
            break;
    }
    picture.szOleTypeName = "";
}

void ResetFormRecords() {
    // Without this, the form id of an earlier run would stay current until the next FORMSIZE
    // record.
    u2CurrentFormIdF = 0;
}

void PrintU2Line(std::string_view sLabel, unsigned uValue) {
    Write("    %s:  %u\n", sLabel, uValue);
}
