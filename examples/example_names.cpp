// Example application: the password and the three names records.
#include "examples/example_parts.h"

void AddNameRecords(zrn::ZrnBuilder& file, const std::string& password) {
    file.PasswordFor(password)
        .FormNames({"Order", "Customer"})
        .FieldNames({"Customer Name", "Quantity", "Unit Price", "Total", "Ship Date", "Paid",
                     "Owner's Note", "Item"})
        .FontNames({{"Arial", 10, 0}, {"Times New Roman", 12, 1}, {"Courier", 9, 6}});
}
