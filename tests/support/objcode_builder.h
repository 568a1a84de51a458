// Test support: object-code elements and decision-tree nodes, one function
// each, so that a test writes an expression or a tree the way it reads.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/zrn_builder.h"

namespace zrn {

// The operators without operands, by the symbol or word they stand for.
enum Operator : unsigned {
    Negation = 1,
    Percent = 2,
    Power = 3,
    Multiply = 4,
    Divide = 5,
    Add = 6,
    Subtract = 7,
    Concatenate = 8,
    Equal = 9,
    Less = 10,
    Greater = 11,
    LessEqual = 12,
    GreaterEqual = 13,
    NotEqual = 14,
    Positive = 15,
    ControlEqual = 20,
    Parens = 21,
    EndOfLine = 22,
};

// One element each.
Bytes Op(Operator op);
Bytes Function(unsigned id, unsigned arguments);
Bytes Name(unsigned fieldId);
Bytes Reference(unsigned fieldId);
Bytes Number(const std::string& digits);
Bytes Text(const std::string& text);
Bytes Logical(unsigned value);
Bytes Error(unsigned code);
Bytes Otherwise();
Bytes Addin(const std::string& name, unsigned arguments);
Bytes Event(unsigned id);
Bytes IfnSkip(unsigned value);
Bytes Skip(unsigned value);
// Any opcode byte alone (an invalid one, a truncated element).
Bytes Opcode(unsigned opcode);

// The elements one after the other, without a length.
Bytes Elements(std::initializer_list<Bytes> elements);
Bytes Elements(const std::vector<Bytes>& elements);
// Object code as stored: U2 length, then the elements.
Bytes Code(std::initializer_list<Bytes> elements);
Bytes Code(const Bytes& elements);

// NodeDef flags.
constexpr unsigned kHasChild = 0x40;
constexpr unsigned kHasSibling = 0x80;

// Tree nodes; flags are kHasChild and kHasSibling.
Bytes BranchNode(unsigned flags, const Bytes& condition, unsigned fieldId);
Bytes ConclusionNode(unsigned flags, const Bytes& condition, const Bytes& conclusion);
Bytes NullNode(unsigned flags, const Bytes& condition);
Bytes EventNode(unsigned flags, const Bytes& condition);
// A tree body: the nodes in stored order and the byte 0.
Bytes Tree(std::initializer_list<Bytes> nodes);

// Whole tree record bodies: the owner's identifier, if any, and the tree.
Bytes OwnedTree(unsigned ownerId, const Bytes& tree);

}  // namespace zrn
