// Test support: the form-record and property builders.
#include "tests/support/form_builder.h"

#include "readit/model_codes.h"

namespace zrn {

namespace {

using enum PropertyCode;

Bytes Code(PropertyCode code) {
    return Bytes().U1(static_cast<U1>(code));
}

Bytes CodeU1(PropertyCode code, unsigned value) {
    return Code(code).U1(value);
}

Bytes CodeU2(PropertyCode code, unsigned value) {
    return Code(code).U2(value);
}

// Returns the same body it was given, so a caller can go on chaining. It takes a non-const
// reference, which is why the callers keep a named local instead of starting from a temporary.
Bytes& AppendRect(Bytes& body, Rect rect) {
    return body.U2(rect.x).U2(rect.y).U2(rect.width).U2(rect.height);
}

}  // namespace

Bytes NoTitle() {
    return Code(kNoTitle);
}
Bytes NoOverride() {
    return Code(kNoOverride);
}
Bytes NoTreeShow() {
    return Code(kNoTreeShow);
}
Bytes BorderMask(unsigned mask) {
    return CodeU1(kBorderMask, mask);
}
Bytes Alignment(unsigned alignment) {
    return CodeU1(kAlignment, alignment);
}
Bytes Eop() {
    return Code(kEop);
}
Bytes FormatGeneral() {
    return Code(kFormatGeneral);
}
Bytes FormatFixed(unsigned places) {
    return CodeU1(kFormatFixed, places);
}
Bytes FormatPercent(unsigned places) {
    return CodeU1(kFormatPercent, places);
}
Bytes FormatBusiness(unsigned places) {
    return CodeU1(kFormatBusiness, places);
}
Bytes FormatCurrency(unsigned places) {
    return CodeU1(kFormatCurrency, places);
}
Bytes FormatDate(unsigned dateFormat) {
    return CodeU1(kFormatDate, dateFormat);
}
Bytes FormatListbox() {
    return Code(kFormatListbox);
}
Bytes FormatCheckbox() {
    return Code(kFormatCheckbox);
}
Bytes FormatCheckif() {
    return Code(kFormatCheckif);
}
Bytes FormatButton() {
    return Code(kFormatButton);
}
// Font identifiers are written with U2, unlike the colours and decimal places, which use U1.
Bytes FontProperty(unsigned fontId) {
    return CodeU2(kFont, fontId);
}
Bytes FormatScrolling() {
    return Code(kFormatScrolling);
}
Bytes FormatPicture(const std::string& pictureString) {
    return Code(kFormatPicture).Str(pictureString);
}
Bytes LineType(unsigned lineType) {
    return CodeU1(kLineType, lineType);
}
Bytes BorderColor(unsigned color) {
    return CodeU1(kBorderColor, color);
}
Bytes BackgroundColor(unsigned color) {
    return CodeU1(kBackgroundColor, color);
}
Bytes PromptColor(unsigned color) {
    return CodeU1(kPromptColor, color);
}
Bytes EditColor(unsigned color) {
    return CodeU1(kEditColor, color);
}
Bytes EditFont(unsigned fontId) {
    return CodeU2(kEditFont, fontId);
}
Bytes FormatCombobox() {
    return Code(kFormatCombobox);
}
Bytes FormatRadio() {
    return Code(kFormatRadio);
}
Bytes FormatAlpha() {
    return Code(kFormatAlpha);
}

// The end code is added here, so callers leave Eop out; one passed in the middle would put the
// remaining properties behind the end of the list. Properties({NoTitle(), BorderMask(3)}) gives
// kNoTitle, kBorderMask, 3, kEop, and an empty list gives kEop alone.
Bytes Properties(std::initializer_list<Bytes> properties) {
    Bytes list;
    for (const Bytes& property : properties) list.Append(property);
    return list.Append(Eop());
}

Bytes IgnoreRemote(unsigned flag) {
    return Bytes().U1(flag);
}

Bytes FormSize(unsigned formId, unsigned width, unsigned height) {
    return Bytes().U2(formId).U2(width).U2(height);
}

Bytes FormField(unsigned fieldId, Rect rect, const Bytes& properties) {
    Bytes body;
    body.U2(fieldId);
    return AppendRect(body, rect).Append(properties);
}

// The text comes before the rectangle, so the rectangle's offset in the body depends on the length
// of the text.
Bytes FormText(const std::string& text, Rect rect, const Bytes& properties) {
    Bytes body;
    body.Str(text);
    return AppendRect(body, rect).Append(properties);
}

Bytes FormPicture(Rect rect, const std::vector<Bytes>& entries, const Bytes& properties) {
    Bytes body;
    AppendRect(body, rect);
    for (const Bytes& entry : entries) body.Append(entry);
    // The zero stands where the next entry would have its format, which is how it ends the
    // entries. With no entries it follows the rectangle directly.
    return body.U2(0).Append(properties);
}

Bytes FormPattern(Rect rect, unsigned pattern, const Bytes& properties) {
    Bytes body;
    return AppendRect(body, rect).U1(pattern).Append(properties);
}

Bytes FormOval(Rect rect, unsigned pattern, const Bytes& properties) {
    return FormPattern(rect, pattern, properties);
}

// Takes two end points, not a position and a size: a level line from (10, 20) to (110, 20) is
// written as 10, 20, 110, 20, where a rectangle would hold 100 and 0 last.
Bytes FormLine(unsigned xBegin, unsigned yBegin, unsigned xEnd, unsigned yEnd,
               const Bytes& properties) {
    return Bytes().U2(xBegin).U2(yBegin).U2(xEnd).U2(yEnd).Append(properties);
}

Bytes ColorPalette(const std::vector<Rgb>& colors) {
    Bytes body;
    // The body has 48 values whatever the caller passes: with two colours, entries 2 to 15 are
    // zeros, and colours beyond the sixteenth are dropped.
    for (std::size_t i = 0; i < 16; ++i) {
        Rgb color = i < colors.size() ? colors[i] : Rgb{};
        body.U2(color.red).U2(color.green).U2(color.blue);
    }
    return body;
}

// The length is written as given and never compared with data.size(), so a test can state a false
// one. In the builders below it counts the data alone, without the format and the length field
// itself.
Bytes PictureEntry(unsigned format, std::uint32_t length, const Bytes& data) {
    return Bytes().U2(format).U4(length).Append(data);
}

Bytes BitmapEntry(const std::string& fileName) {
    Bytes data;
    data.Str(fileName);
    return PictureEntry(1, static_cast<std::uint32_t>(data.size()), data);
}

Bytes MetafileEntry(const std::string& fileName, unsigned mapMode) {
    Bytes data;
    data.Str(fileName).U2(mapMode);
    // Measured after both items are in, so the length covers the map mode as well as the name.
    return PictureEntry(2, static_cast<std::uint32_t>(data.size()), data);
}

Bytes OleEntry(const Bytes& serverData, unsigned type) {
    // Works on a copy because the type is added behind the server data and counts towards the
    // length.
    Bytes data = serverData;
    data.U1(type);
    return PictureEntry(3, static_cast<std::uint32_t>(data.size()), data);
}

Bytes FormTable(const FormTableLayout& layout, const std::vector<TableColumn>& columns,
                const Bytes& tableProperties) {
    Bytes body;
    body.Str(layout.name);
    AppendRect(body, layout.rect)
        .U2(layout.tabLblDepth)
        .U2(layout.colLblDepth)
        .U2(layout.cellDepth)
        .U2(layout.rows)
        .U2(static_cast<unsigned>(columns.size()))
        .U2(layout.pasteFlg)
        .U1(layout.scrollBar);
    // Nothing but the end code of its property list separates a column from the next, so each list
    // must be closed; the default one is. With no columns the count is 0 and the table's own
    // properties follow the scroll bar value.
    for (const TableColumn& column : columns) {
        body.U2(column.fieldId).U2(column.width).U1(column.bgColor).Append(column.properties);
    }
    return body.Append(tableProperties);
}

}  // namespace zrn
