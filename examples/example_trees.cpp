// Example application: decision trees and their expressions. A value tree of
// a field, and event trees of a field, the stack, a form and an item.
#include "examples/example_parts.h"
#include "tests/support/objcode_builder.h"

using namespace zrn;

namespace {

using namespace example;

// Function identifiers used below.
enum : unsigned {
    kAssign = 19,
    kObsolete20 = 20,
    kRound = 14,
    kIf = 47,
    kMessage = 53,
    kFormSelect = 81,
    kSave = 83,
    kPrintForm = 85,
    kIsBlank = 94,
    kToday = 148,
};

// Events.
enum : unsigned { kOpen = 0, kClose = 1, kClick = 4, kChange = 5, kCtrlP = 80, kCtrlS = 83 };

// Total: a discount on large quantities, an error for negative ones.
Bytes TotalValueTree() {
    Bytes amount = Elements({Name(kQuantity), Name(kUnitPrice), Op(Multiply)});
    return Tree({
        ConclusionNode(0, Code({Otherwise()}), Code({amount, Number("2"), Function(kRound, 2)})),
        NullNode(kHasSibling, Code({Name(kQuantity), Number("0"), Op(Less)})),
        ConclusionNode(kHasSibling, Code({Name(kQuantity), Number("100"), Op(Greater)}),
                       Code({amount, Op(Parens), Number("0.9"), Op(Multiply)})),
        BranchNode(kHasChild, Code({}), kQuantity),
    });
}

// Paid: a message of two lines (a text alone, then a call), an add-in and
// an obsolete function.
Bytes PaidEventTree() {
    return Tree({
        ConclusionNode(
            0, Code({Event(kChange)}),
            Code({Text("Payment received"), Op(EndOfLine), Text("Paid: "), Name(kCustomerName),
                  Op(Concatenate), Function(kMessage, 1), Op(EndOfLine), Name(kCustomerName),
                  Addin("LOGPAYMENT", 1), Name(kPaid), Function(kObsolete20, 1), Op(Add)})),
        EventNode(kHasChild, Code({})),
    });
}

// The stack: keys to save and print.
Bytes StackEventTree() {
    return Tree({
        ConclusionNode(0, Code({Event(kCtrlP)}), Code({Text("Order"), Function(kPrintForm, 1)})),
        ConclusionNode(kHasSibling, Code({Event(kCtrlS)}), Code({Function(kSave, 0)})),
        EventNode(kHasChild, Code({})),
    });
}

// The order form: on open a choice by quantity, on close a Yes/No branch.
Bytes OrderFormEventTree() {
    return Tree({
        // Close: a Yes/No branch on whether the name is blank.
        ConclusionNode(0, Code({Otherwise()}), Code({Function(kSave, 0)})),
        ConclusionNode(kHasSibling,
                       Code({Name(kCustomerName), Function(kIsBlank, 1), Logical(1), Op(Equal)}),
                       Code({Text("Customer's name is \"missing\""), Function(kMessage, 1)})),
        BranchNode(kHasChild, Code({Event(kClose)}), 0),
        // Open: the size of the order decides the message.
        ConclusionNode(kHasSibling, Code({Event(kOpen)}),
                       Code({Name(kQuantity), Number("5"), Op(Greater), IfnSkip(10), Text("big"),
                             Skip(6), Text("small"), Function(kIf, 3), Text("Customer"),
                             Function(kFormSelect, 1), Op(Concatenate)})),
        EventNode(kHasChild, Code({})),
    });
}

// An item: a click fills in the total and the ship date.
Bytes ItemEventTree() {
    return Tree({
        ConclusionNode(
            0, Code({Event(kClick)}),
            Code({Reference(kTotal), Name(kQuantity), Name(kUnitPrice), Op(Multiply),
                  Function(kAssign, 2), Op(EndOfLine), Reference(kShipDate), Function(kToday, 0),
                  Number("7"), Op(Add), Function(kAssign, 2), Op(EndOfLine), Reference(kOwnersNote),
                  Name(kCustomerName), Function(kAssign, 2)})),
        EventNode(kHasChild, Code({})),
    });
}

}  // namespace

void AddTreeRecords(ZrnBuilder& file) {
    file.Record(kFieldTree, OwnedTree(kTotal, TotalValueTree()))
        .Record(kFieldEventTree, OwnedTree(kPaid, PaidEventTree()))
        .Record(kStackTree, StackEventTree())
        .Record(kFormTree, OwnedTree(kOrderForm, OrderFormEventTree()))
        .Record(kItemTree, ItemEventTree());
}
