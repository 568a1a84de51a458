// Example application: stored values, help texts and expected values.
#include "examples/example_parts.h"
#include "tests/support/link_builder.h"

namespace {

using namespace example;

}  // namespace

// Each value goes to a field by its number, and the FieldId constants count from 1 in the order of
// the names that AddNameRecords passes to FieldNames. Reordering either list alone would move
// these values to other fields: kQuantity is 2 because "Quantity" is the second name.
void AddFieldDataRecords(zrn::ZrnBuilder& file) {
    using namespace zrn;
    // One stored value of every data type.
    file.Record(kFieldValue,
                FieldValueBody(kCustomerName, TypedValue(kUserSource, TextData("Acme Corp."))))
        .Record(kFieldValue,
                FieldValueBody(kQuantity, TypedValue(kTreeSource | kClearable, NumberData("12"))))
        .Record(kFieldValue, FieldValueBody(kPaid, TypedValue(kCircularSource, LogicalData(1))))
        .Record(kFieldValue, FieldValueBody(kTotal, TypedValue(kTreeSource, ErrorData(4))))
        .Record(kFieldValue,
                FieldValueBody(kShipDate, TypedValue(kUserSource | kClearable, OtherwiseData())))
        .Record(kFieldValue, FieldValueBody(kUnitPrice, TypedValue(kLinkSource, EventData(5))));
    // The quantities of three order lines.
    file.Record(kColumnValue,
                ColumnValueBody(kQuantity, {{1, TypedValue(kUserSource, NumberData("3"))},
                                            {2, TypedValue(kUserSource, NumberData("40"))},
                                            {5, TypedValue(kLinkSource, NumberData("7"))}}));
    // The item texts use the same row numbers as the quantities above, so row 2 pairs "Desk lamp"
    // with 40. Rows 3 and 4 are left out of both lists.
    file.Record(kColumnValue,
                ColumnValueBody(kItem, {{1, TypedValue(kUserSource, TextData("Oak desk"))},
                                        {2, TypedValue(kUserSource, TextData("Desk lamp"))},
                                        {5, TypedValue(kLinkSource, TextData("Filing cabinet"))}}));
    // The three literals join into one string, with a line break after the first two lines and
    // none after the last.
    file.Record(kFieldHelp, FieldHelpBody(kCustomerName,
                                          "Enter the customer's full name.\r\n"
                                          "Use the name on the invoice.\r\n"
                                          "At most 40 characters."));
    // Between them the two lists use the same six kinds of data as the stored values above.
    file.Record(kFieldExpect,
                FieldExpectBody(kQuantity, {NumberData("1"), NumberData("100"), TextData("many"),
                                            ErrorData(8), EventData(65)}))
        .Record(kFieldExpect,
                FieldExpectBody(kPaid, {LogicalData(1), LogicalData(0), OtherwiseData()}));
}
