// Test support: files of the form's size and its drawn items, every record
// of the family with every property and shape of payload, every kind of
// picture entry and a form table with its columns.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/form_builder.h"

namespace zrn {

inline const Rect kRect = {10, 20, 300, 40};

// Every property, each payload with a value that could be taken for
// something else: a colour of 6 (the end tag's code), a mask with bits that
// name no side, a picture string with a line feed.
inline Bytes EveryProperty() {
    return Properties({NoTitle(),
                       NoOverride(),
                       NoTreeShow(),
                       BorderMask(0x35),
                       BorderMask(0),
                       Alignment(3),
                       FormatGeneral(),
                       FormatFixed(2),
                       FormatPercent(0),
                       FormatBusiness(255),
                       FormatCurrency(4),
                       FormatDate(9),
                       FormatListbox(),
                       FormatCheckbox(),
                       FormatCheckif(),
                       FormatButton(),
                       FontProperty(2),
                       FormatScrolling(),
                       FormatPicture("##0.00\nX"),
                       FormatPicture(""),
                       LineType(6),
                       BorderColor(6),
                       BackgroundColor(15),
                       PromptColor(0),
                       EditColor(200),
                       EditFont(1),
                       FormatCombobox(),
                       FormatRadio(),
                       FormatAlpha(),
                       NoTitle()});
}

struct ItemCase {
    const char* szName;
    unsigned uType;
    Bytes body;
};

inline void PrintTo(const ItemCase& item, std::ostream* pOut) {
    *pOut << item.szName;
}

// Each record of the family in the variants its readers tell apart.
inline std::vector<ItemCase> ItemCases() {
    return {
        {"FormSize", kFormSize, FormSize(2, 640, 480)},
        {"FieldWithEveryProperty", kFormField, FormField(2, kRect, EveryProperty())},
        {"FieldWithNoProperty", kFormField, FormField(1, {}, Properties())},
        {"TextWithLineEnds", kFormText, FormText("Two\nlines", kRect, Properties({NoTitle()}))},
        {"TextWithDosLineEnds", kFormText,
         FormText("Two\r\nlines\r\n", kRect, Properties({Alignment(2)}))},
        {"EmptyText", kFormText, FormText("", kRect, EveryProperty())},
        {"PictureWithoutEntries", kFormPicture, FormPicture(kRect, {}, Properties())},
        {"PictureOfEveryFormat", kFormPicture,
         FormPicture(kRect,
                     {BitmapEntry("logo.bmp"), MetafileEntry("chart.wmf", 8),
                      OleEntry(Bytes{0x06, 0x00, 0x0D, 0x0A, 0xFF}, 0), OleEntry(Bytes(), 1),
                      OleEntry(Bytes{1, 2, 3}, 7),
                      PictureEntry(7, 10, Bytes{0, 1, 2, 3, 4, 5, 6, 13, 10, 0}),
                      PictureEntry(0xFFFF, 0, Bytes())},
                     Properties({BorderMask(15), BackgroundColor(3)}))},
        {"PictureWhoseLengthsAreOnlyTold", kFormPicture,
         FormPicture(kRect,
                     {PictureEntry(1, 999, Bytes().Str("a.bmp")),
                      PictureEntry(2, 0, Bytes().Str("b\nc.wmf").U2(0xFFFF)),
                      PictureEntry(1, 0xFFFFFFFF, Bytes().Str(""))},
                     Properties())},
        {"Pattern", kFormPattern, FormPattern(kRect, 13, Properties({BorderColor(6), NoTitle()}))},
        {"Oval", kFormOval, FormOval(kRect, 0, EveryProperty())},
        {"Line", kFormLine, FormLine(1, 2, 65535, 4, Properties({LineType(3)}))},
        {"TableWithColumns", kFormTable,
         FormTable({"Orders\nthis year", kRect, 12, 14, 16, 20, 2, 1},
                   {{1, 80, 6, EveryProperty()},
                    {2, 0, 0, Properties()},
                    {1, 65535, 255, Properties({FormatPicture("999"), EditFont(2)})}},
                   Properties({NoTitle(), FontProperty(1)}))},
        {"TableWithoutColumns", kFormTable,
         FormTable({"", {}, 0, 0, 0, 0, 7, 255}, {}, EveryProperty())},
    };
}

// The file of one case: the names (two fonts), the password, the record and
// the end record.
inline ZrnBuilder ItemFile(const ItemCase& item) {
    ZrnBuilder file =
        StandardFile({"Name", "Amount"}, {"Main", "Order"}, {{"Arial", 10, 0}, {"Courier", 12, 1}});
    file.Record(item.uType, item.body).End();
    return file;
}

}  // namespace zrn
