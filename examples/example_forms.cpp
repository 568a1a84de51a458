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

// An order form as its users saw it: a grey band with the logo and the
// title, the customer and the date side by side, the line items in a
// table, the total and the paid box below, and a note in bold under a
// dashed rule beside a stamp.
void AddOrderForm(ZrnBuilder& file) {
    file.Record(kFormSize, FormSize(kOrderForm, 640, 480))
        .Record(kFormPattern,
                FormPattern({0, 0, 640, 48}, 11, Properties({BorderColor(7), BackgroundColor(15)})))
        .Record(kFormPicture,
                FormPicture({16, 4, 120, 40},
                            {BitmapEntry("LOGO.BMP"), MetafileEntry("LOGO.WMF", 8),
                             OleEntry(Bytes().Raw("PBrush").U1(0).Raw("logo image"), 0)},
                            Properties({BorderMask(0)})))
        .Record(kFormText,
                FormText("Order Form", {170, 10, 300, 30},
                         Properties({FontProperty(kTimesNewRoman), Alignment(2), PromptColor(4)})))
        .Record(kFormField,
                FormField(kCustomerName, {20, 64, 300, 40},
                          Properties({FormatAlpha(), FormatPicture("!XXXXXXXXXXXXXXXXXXXXXXXX"),
                                      FormatScrolling(), EditFont(kCourier), EditColor(0),
                                      BorderMask(8), Alignment(0)})))
        .Record(kFormField,
                FormField(kShipDate, {340, 64, 140, 40}, Properties({FormatDate(1), Alignment(1)})))
        .Record(kFormTable, FormTable({.name = "Order Lines",
                                       .rect = {20, 116, 600, 220},
                                       .tabLblDepth = 20,
                                       .colLblDepth = 18,
                                       .cellDepth = 18,
                                       .rows = 12,
                                       .pasteFlg = 0,
                                       .scrollBar = 1},
                                      {{.fieldId = kItem,
                                        .width = 326,
                                        .bgColor = 15,
                                        .properties = Properties({FormatAlpha()})},
                                       {.fieldId = kQuantity,
                                        .width = 100,
                                        .bgColor = 15,
                                        .properties = Properties({FormatFixed(0), Alignment(1)})},
                                       {.fieldId = kUnitPrice,
                                        .width = 160,
                                        .bgColor = 7,
                                        .properties = Properties({FormatCurrency(2)})}},
                                      Properties({BorderMask(15), FontProperty(kArial)})))
        .Record(kFormField,
                FormField(kPaid, {20, 352, 24, 24}, Properties({FormatCheckbox(), NoTitle()})))
        .Record(kFormText, FormText("Paid in full", {48, 356, 120, 20}, Properties()))
        .Record(
            kFormField,
            FormField(kTotal, {400, 348, 220, 28},
                      Properties({FormatBusiness(2), NoOverride(), NoTreeShow(), Alignment(3)})))
        .Record(kFormLine, FormLine(20, 392, 620, 392, Properties({LineType(1), BorderColor(8)})))
        .Record(kFormText,
                FormText("Thank you for your order.\r\nGoods remain ours until paid in full.",
                         {20, 404, 440, 48}, Properties({FontProperty(kTimesNewRoman)})))
        .Record(kFormOval, FormOval({500, 400, 120, 60}, 4, Properties({BorderColor(12)})))
        .Record(
            kFormText,
            FormText("PAID", {500, 418, 120, 24},
                     Properties({FontProperty(kTimesNewRoman), Alignment(2), PromptColor(12)})));
}

// The Customer form: the field formats the Order form has no use for.
void AddCustomerForm(ZrnBuilder& file) {
    file.Record(kFormSize, FormSize(kCustomerForm, 480, 320))
        .Record(kFormText, FormText("Customer", {20, 10, 300, 28},
                                    Properties({FontProperty(kTimesNewRoman), PromptColor(4)})))
        .Record(kFormField, FormField(kCustomerName, {20, 48, 300, 40},
                                      Properties({FormatCombobox(), FormatGeneral()})))
        .Record(kFormField,
                FormField(kQuantity, {20, 100, 140, 100}, Properties({FormatListbox()})))
        .Record(kFormField, FormField(kTotal, {180, 100, 140, 40}, Properties({FormatPercent(1)})))
        .Record(kFormField,
                FormField(kPaid, {20, 216, 160, 28}, Properties({FormatCheckif(), FormatRadio()})))
        .Record(kFormField,
                FormField(kShipDate, {340, 264, 120, 32}, Properties({FormatButton()})));
}

}  // namespace

void AddFormRecords(ZrnBuilder& file) {
    file.Record(kIgnoreRemote, IgnoreRemote(0)).Record(kColorPalette, ColorPalette(kPalette));
    AddOrderForm(file);
    AddCustomerForm(file);
}
