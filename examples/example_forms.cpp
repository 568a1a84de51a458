// Example application: forms, drawn items, palette, remote flag, form table.
// The Order form holds one item of every kind; between them the two forms
// use every item property.
#include "examples/example_parts.h"
#include "tests/support/form_builder.h"

namespace {

using namespace zrn;

using namespace example;

// The sixteen colours of the standard palette.
const std::vector<Rgb> kPalette = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

void AddOrderForm(ZrnBuilder& file) {
    file.Record(kFormSize, FormSize(kOrderForm, 640, 480))
        .Record(kFormText,
                FormText("Order Form", {220, 10, 200, 30},
                         Properties({FontProperty(kTimesNewRoman), Alignment(2), PromptColor(4)})))
        .Record(kFormField,
                FormField(kCustomerName, {20, 60, 300, 24},
                          Properties({FormatAlpha(), FormatPicture("!XXXXXXXXXXXXXXXXXXXXXXXX"),
                                      FormatScrolling(), EditFont(kCourier), EditColor(0),
                                      BorderMask(8), Alignment(0)})))
        .Record(kFormField,
                FormField(kShipDate, {340, 60, 140, 24}, Properties({FormatDate(1), Alignment(1)})))
        .Record(
            kFormField,
            FormField(kTotal, {340, 380, 140, 24},
                      Properties({FormatBusiness(2), NoOverride(), NoTreeShow(), Alignment(3)})))
        .Record(kFormField,
                FormField(kPaid, {20, 380, 100, 24}, Properties({FormatCheckbox(), NoTitle()})))
        .Record(kFormTable, FormTable({.name = "Order Lines",
                                       .rect = {20, 100, 460, 260},
                                       .tabLblDepth = 20,
                                       .colLblDepth = 18,
                                       .cellDepth = 18,
                                       .rows = 12,
                                       .pasteFlg = 0,
                                       .scrollBar = 1},
                                      {{.fieldId = kQuantity,
                                        .width = 80,
                                        .bgColor = 15,
                                        .properties = Properties({FormatFixed(0), Alignment(1)})},
                                       {.fieldId = kUnitPrice,
                                        .width = 120,
                                        .bgColor = 7,
                                        .properties = Properties({FormatCurrency(2)})}},
                                      Properties({BorderMask(15), FontProperty(kArial)})))
        .Record(kFormPicture,
                FormPicture({500, 10, 120, 80},
                            {BitmapEntry("LOGO.BMP"), MetafileEntry("LOGO.WMF", 8),
                             OleEntry(Bytes().Raw("PBrush").U1(0).Raw("logo image"), 0)},
                            Properties({BorderMask(0)})))
        .Record(kFormPattern, FormPattern({10, 50, 620, 330}, 11,
                                          Properties({BorderColor(0), BackgroundColor(7)})))
        .Record(kFormOval, FormOval({500, 400, 120, 60}, 4, Properties({BorderColor(12)})))
        .Record(kFormLine, FormLine(10, 420, 480, 420, Properties({LineType(1), BorderColor(8)})));
}

// The Customer form: the field formats the Order form has no use for.
void AddCustomerForm(ZrnBuilder& file) {
    file.Record(kFormSize, FormSize(kCustomerForm, 480, 320))
        .Record(kFormField, FormField(kCustomerName, {20, 20, 300, 24},
                                      Properties({FormatCombobox(), FormatGeneral()})))
        .Record(kFormField, FormField(kQuantity, {20, 60, 100, 80}, Properties({FormatListbox()})))
        .Record(kFormField, FormField(kTotal, {140, 60, 100, 24}, Properties({FormatPercent(1)})))
        .Record(kFormField,
                FormField(kPaid, {20, 160, 100, 48}, Properties({FormatRadio(), FormatCheckif()})))
        .Record(kFormField,
                FormField(kShipDate, {340, 260, 120, 32}, Properties({FormatButton()})));
}

}  // namespace

void AddFormRecords(ZrnBuilder& file) {
    file.Record(kIgnoreRemote, IgnoreRemote(0)).Record(kColorPalette, ColorPalette(kPalette));
    AddOrderForm(file);
    AddCustomerForm(file);
}
