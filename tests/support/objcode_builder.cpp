// Test support: the object-code and tree-node builder.
#include "tests/support/objcode_builder.h"

namespace zrn {

namespace {

// An element with a counted run of bytes after its opcode.
Bytes Counted(unsigned opcode, const std::string& bytes) {
    // Str supplies the two-byte count, so the bytes themselves start 3 bytes into the element.
    return Bytes().U1(opcode).Str(bytes);
}

Bytes WithId(unsigned opcode, unsigned id) {
    return Bytes().U1(opcode).U2(id);
}

}  // namespace

Bytes Op(Operator op) {
    return Bytes().U1(op);
}
// The argument count sits at offset 3, behind the opcode and the id. A count of 0 makes the
// element an operand rather than an operator.
Bytes Function(unsigned id, unsigned arguments) {
    return WithId(23, id).U1(arguments);
}
Bytes Name(unsigned fieldId) {
    return WithId(24, fieldId);
}
Bytes Reference(unsigned fieldId) {
    return WithId(25, fieldId);
}
Bytes Number(const std::string& digits) {
    return Counted(26, digits);
}
Bytes Text(const std::string& text) {
    return Counted(27, text);
}
Bytes Logical(unsigned value) {
    return Bytes().U1(28).U1(value);
}
Bytes Error(unsigned code) {
    return Bytes().U1(29).U1(code);
}
Bytes Otherwise() {
    return Bytes().U1(37);
}
// The argument count follows the name, so its offset is 3 plus the name's length.
Bytes Addin(const std::string& name, unsigned arguments) {
    return Counted(38, name).U1(arguments);
}
Bytes Event(unsigned id) {
    return WithId(39, id);
}
Bytes IfnSkip(unsigned value) {
    return WithId(40, value);
}
Bytes Skip(unsigned value) {
    return WithId(41, value);
}
Bytes Opcode(unsigned opcode) {
    return Bytes().U1(opcode);
}

Bytes Elements(const std::vector<Bytes>& elements) {
    Bytes all;
    for (const Bytes& element : elements) all.Append(element);
    return all;
}

Bytes Elements(std::initializer_list<Bytes> elements) {
    // The explicit vector selects the other overload; passing the list on directly would call this
    // function again without end.
    return Elements(std::vector<Bytes>(elements));
}

Bytes Code(std::initializer_list<Bytes> elements) {
    return Code(Elements(elements));
}

Bytes Code(const Bytes& elements) {
    // The length covers the elements only, not its own two bytes: Code({Name(5)}) stores 3 and
    // then 3 bytes.
    return Bytes().U2(static_cast<unsigned>(elements.size())).Append(elements);
}

// The low bits hold the node kind, 1 to 4, so flags must leave them clear: kHasChild gives 0x41
// here. The condition is appended as it is and must already carry its length if it needs one.
Bytes BranchNode(unsigned flags, const Bytes& condition, unsigned fieldId) {
    return Bytes().U1(flags | 1).Append(condition).U2(fieldId);
}

Bytes ConclusionNode(unsigned flags, const Bytes& condition, const Bytes& conclusion) {
    return Bytes().U1(flags | 2).Append(condition).Append(conclusion);
}

Bytes NullNode(unsigned flags, const Bytes& condition) {
    return Bytes().U1(flags | 3).Append(condition);
}

Bytes EventNode(unsigned flags, const Bytes& condition) {
    return Bytes().U1(flags | 4).Append(condition);
}

Bytes Tree(std::initializer_list<Bytes> nodes) {
    // The closing 0 cannot be mistaken for a node, since the node builders above set a nonzero
    // kind in the first byte.
    return Elements(nodes).U1(0);
}

Bytes OwnedTree(unsigned ownerId, const Bytes& tree) {
    return Bytes().U2(ownerId).Append(tree);
}

}  // namespace zrn
