// Test support: bodies of the form records and the properties of their
// property lists, one builder per record kind and per property, so that a
// test lists the items of a form as the analyser reads them.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/zrn_builder.h"

namespace zrn {

// ---- Properties: each returns the code and its payload. ----
Bytes NoTitle();
Bytes NoOverride();
Bytes NoTreeShow();
Bytes BorderMask(unsigned mask);
Bytes Alignment(unsigned alignment);
Bytes Eop();
Bytes FormatGeneral();
Bytes FormatFixed(unsigned places);
Bytes FormatPercent(unsigned places);
Bytes FormatBusiness(unsigned places);
Bytes FormatCurrency(unsigned places);
Bytes FormatDate(unsigned dateFormat);
Bytes FormatListbox();
Bytes FormatCheckbox();
Bytes FormatCheckif();
Bytes FormatButton();
Bytes FontProperty(unsigned fontId);
Bytes FormatScrolling();
Bytes FormatPicture(const std::string& pictureString);
Bytes LineType(unsigned lineType);
Bytes BorderColor(unsigned color);
Bytes BackgroundColor(unsigned color);
Bytes PromptColor(unsigned color);
Bytes EditColor(unsigned color);
Bytes EditFont(unsigned fontId);
Bytes FormatCombobox();
Bytes FormatRadio();
Bytes FormatAlpha();

// A property list: the properties in order, then the end tag.
Bytes Properties(std::initializer_list<Bytes> properties = {});

// ---- Record bodies. ----
struct Rect {
    unsigned x = 0, y = 0, width = 0, height = 0;
};

Bytes IgnoreRemote(unsigned flag);
Bytes FormSize(unsigned formId, unsigned width, unsigned height);
Bytes FormField(unsigned fieldId, Rect rect, const Bytes& properties);
Bytes FormText(const std::string& text, Rect rect, const Bytes& properties);
// The entries in order, then the end mark, then the properties.
Bytes FormPicture(Rect rect, const std::vector<Bytes>& entries, const Bytes& properties);
Bytes FormPattern(Rect rect, unsigned pattern, const Bytes& properties);
// FORMOVAL has the body of FORMPATTERN.
Bytes FormOval(Rect rect, unsigned pattern, const Bytes& properties);
Bytes FormLine(unsigned xBegin, unsigned yBegin, unsigned xEnd, unsigned yEnd,
               const Bytes& properties);
struct Rgb {
    unsigned red = 0, green = 0, blue = 0;
};
// Sixteen colours; missing ones are black.
Bytes ColorPalette(const std::vector<Rgb>& colors);

// ---- Picture entries, each with the length its data really has. ----
Bytes BitmapEntry(const std::string& fileName);
Bytes MetafileEntry(const std::string& fileName, unsigned mapMode);
Bytes OleEntry(const Bytes& serverData, unsigned type);
// Any format with any stated length and data, for lengths that lie.
Bytes PictureEntry(unsigned format, std::uint32_t length, const Bytes& data);

// ---- The form table. ----
struct TableColumn {
    unsigned fieldId = 1;
    unsigned width = 0;
    unsigned bgColor = 0;
    Bytes properties = Properties();
};

struct FormTableLayout {
    std::string name = "Table";
    Rect rect;
    unsigned tabLblDepth = 0, colLblDepth = 0, cellDepth = 0, rows = 0;
    unsigned pasteFlg = 0;
    unsigned scrollBar = 0;
};

// NumOfCols is the number of columns given.
Bytes FormTable(const FormTableLayout& layout, const std::vector<TableColumn>& columns,
                const Bytes& tableProperties);

}  // namespace zrn
