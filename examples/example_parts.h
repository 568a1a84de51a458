// The parts of the example application, one per record family.
#pragma once

#include "tests/support/zrn_builder.h"

// Identifiers of the example's names records, shared by every part.
namespace example {
enum FieldId : unsigned {
    kCustomerName = 1,
    kQuantity,
    kUnitPrice,
    kTotal,
    kShipDate,
    kPaid,
    kOwnersNote,
    kItem,
};
enum FormId : unsigned { kOrderForm = 1, kCustomerForm = 2 };
enum FontId : unsigned { kArial = 1, kTimesNewRoman = 2, kCourier = 3 };
}  // namespace example

// The password record (for the password given, empty by default) and the
// form, field and font names.
void AddNameRecords(zrn::ZrnBuilder& file, const std::string& password = "");
void AddFormRecords(zrn::ZrnBuilder& file);
void AddTreeRecords(zrn::ZrnBuilder& file);
void AddFieldDataRecords(zrn::ZrnBuilder& file);
void AddLinkRecords(zrn::ZrnBuilder& file);

// The whole example application but its end record: the names records and
// every part, in this order.
zrn::ZrnBuilder ExampleApplication(const std::string& password = "");
