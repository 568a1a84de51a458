// Example application: links to tables, DDE conversations and ASCII files,
// and the extended link records with their filters and virtual fields.
#include "examples/example_parts.h"
#include "tests/support/link_builder.h"
#include "tests/support/objcode_builder.h"

namespace {

using namespace example;

// Quantity > 10
zrn::Bytes LargeOrders() {
    using namespace zrn;
    // Operands come before their operator, and their order counts: the field first, then the
    // number. A quantity of 40 meets the condition, one of 10 does not.
    return Elements({Name(kQuantity), Number("10"), Op(Greater)});
}

// Paid = "Y"
zrn::Bytes PaidOrders() {
    using namespace zrn;
    return Elements({Name(kPaid), Text("Y"), Op(Equal)});
}

// Quantity * Unit Price
zrn::Bytes LineTotal() {
    using namespace zrn;
    // The virtual field of each extended link below is computed with this: a quantity of 3 at a
    // unit price of 20 gives 60.
    return Elements({Name(kQuantity), Name(kUnitPrice), Op(Multiply)});
}

// Field numbers start at 1, so a 0 in a mapping names no field. The older dBASE record takes one
// number for each column, the other three take two.
void AddTableLinks(zrn::ZrnBuilder& file) {
    using namespace zrn;
    file.Record(kDbaseLink,
                DbaseLinkBody("Customers", "CUSTOMER.DBF", kInexactMode,
                              {{"CUSTNAME", kCustomerName, kCustomerName}, {"BALANCE", kTotal, 0}},
                              "CUSTNAME.NDX"))
        .Record(kTbrxLink,
                TbrxLinkBody("Prices", "PRICES.TBX", kClosestMode,
                             {{"PRICE", kUnitPrice, 0}, {"QTY", 0, kQuantity}}, "BYITEM"))
        .Record(kBtrieveLink, BtrieveLinkBody("Orders", "C:\\DDF", "ORDERS", kNotClosest,
                                              {{"SHIPPED", kShipDate, kShipDate}}, "ORDERNO"))
        .Record(kOldDbaseLink,
                OldDbaseLinkBody("Archive", "ARCHIVE.DBF", kWriteAccess,
                                 {{"TOTAL", kTotal}, {"NOTE", 0}}, "ARCHIVE.NDX", "TOTAL"));
}

void AddDdeAndAsciiLinks(zrn::ZrnBuilder& file) {
    using namespace zrn;
    // The ASCII records list fields without column names, so only the position tells them apart.
    // The 0 in the middle of the "Import" list names no field but keeps kPaid in third place.
    file.Record(kDdeLink,
                DdeLinkBody("Rates", "EXCEL", "RATES.XLS", {{"R1C1", kUnitPrice}, {"R1C2", 0}}))
        .Record(kOldDdeLink, OldDdeLinkBody("EXCEL", "STOCK.XLS", {{"R2C1", kQuantity}}))
        .Record(kAsciiLink, AsciiLinkBody("Export", "ORDERS.TXT", kAppendAccess,
                                          {kCustomerName, kQuantity, kTotal}))
        .Record(kAsciiLink20,
                AsciiLink20Body("Import", "NEW.TXT", "", kReadAccess, {kCustomerName, 0, kPaid}))
        .Record(kOldAsciiLink, OldAsciiLinkBody("OLD.TXT", kWriteAccess, {kShipDate}));
}

// Every link is built in a struct of its own, so a member that one link leaves unset can't keep a
// value from the link before it.
void AddExtendedLinks(zrn::ZrnBuilder& file) {
    using namespace zrn;
    ExtendedLink dbase;
    dbase.type = kDbaseLinkType;
    dbase.linkName = "Order lines";
    dbase.tableName = "LINES.DBF";
    dbase.index = "LINENO.NDX";
    dbase.primaryTable = "ORDERS.DBF";
    // One bit for each option named: 0x0010 + 0x0008 + 0x0001. The three links share no bit, and
    // together they set all of the low seven.
    dbase.flags = 0x0019;  // inexact, autocommit, autoinsert
    dbase.mappings = {{"QTY", kQuantity, kQuantity, 0}, {"PRICE", kUnitPrice, 0, kUnitPrice}};
    dbase.filters = {{"Large", 0x0005, 0, LargeOrders()}, {"Paid", 0x0002, 1, PaidOrders()}};
    dbase.haveActiveFilter = 1;
    // The active filter is chosen by name, so this text has to stay equal to the name of an entry
    // in the filters list.
    dbase.activeFilter = "Large";
    dbase.virtualFields = {{"LINETOTAL", 0, LineTotal(), kTotal}};
    file.Record(kLinkInformation, ExtendedLinkBody(dbase));

    ExtendedLink tabrix;
    tabrix.type = kTabrixLinkType;
    tabrix.linkName = "Stock";
    tabrix.tableName = "STOCK.TBX";
    tabrix.index = "BYITEM";
    tabrix.flags = 0x0042;  // locate, restricted
    tabrix.mappings = {{"ONHAND", kQuantity, 0, 0}};
    tabrix.filters = {{"Low", 0x0001, 0, LargeOrders()}};
    tabrix.haveActiveFilter = 1;
    tabrix.activeFilter = "Low";
    tabrix.virtualFields = {{"VALUE", 1, LineTotal(), 0}};
    file.Record(kLinkInformation, ExtendedLinkBody(tabrix));

    ExtendedLink btrieve;
    btrieve.type = kBtrieveLinkType;
    btrieve.linkName = "Customers";
    btrieve.tableName = "CUSTOMER";
    btrieve.index = "BYNAME";
    btrieve.primaryTable = "ORDERS";
    // Of the three links, only this one sets a dictionary path and a data path.
    btrieve.dictionaryPath = "C:\\DDF";
    btrieve.dataPath = "C:\\DATA";
    btrieve.flags = 0x0024;  // lock, uselocates
    btrieve.mappings = {{"NAME", kCustomerName, kCustomerName, kCustomerName}};
    btrieve.filters = {{"Settled", 0x0007, 0, PaidOrders()}};
    btrieve.haveActiveFilter = 1;
    btrieve.activeFilter = "Settled";
    btrieve.virtualFields = {{"DUE", 0, LineTotal(), kTotal}};
    file.Record(kLinkInformation, ExtendedLinkBody(btrieve));
}

}  // namespace

// Adds thirteen records and no end record: make_large writes that itself, after the last repeated
// copy of the block.
void AddLinkRecords(zrn::ZrnBuilder& file) {
    AddTableLinks(file);
    AddDdeAndAsciiLinks(file);
    AddExtendedLinks(file);
    // A dBASE link of the newer kind, which the analyser skips by its length.
    file.Record(32, zrn::Bytes().Str("ORDERS.DBF").U2(3));
}
