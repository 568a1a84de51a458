// Test support: decision trees described by their shape (nodes of each
// kind with their children) and stored as the records hold them, in post
// order, each node with the flags of the relatives it has.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "tests/support/code_generator.h"
#include "tests/support/objcode_builder.h"
#include "tests/support/zrn_builder.h"

namespace zrn {

inline constexpr unsigned kTreeTypes[] = {kFieldTree, kFieldEventTree, kStackTree, kFormTree,
                                          kItemTree};

inline bool bHasOwner(unsigned type) {
    return type == kFieldTree || type == kFieldEventTree || type == kFormTree;
}

// A node of a tree to be stored: its NodeDef without the relatives' flags,
// the fields of its kind, and its relatives.
struct TreeNode {
    unsigned nodeDef = 3;  // kind and bits 4 and 5
    Bytes condition = Code({});
    unsigned field = 0;
    Bytes conclusion = Code({});
    std::vector<TreeNode> children;
};

// A node of each kind; nodeDef may carry bits 4 and 5 beside the kind.
inline TreeNode Branch(unsigned nodeDef, const Bytes& condition, unsigned field,
                       std::vector<TreeNode> children = {}) {
    TreeNode node;
    node.nodeDef = nodeDef;
    node.condition = condition;
    node.field = field;
    node.children = std::move(children);
    return node;
}

inline TreeNode Conclusion(unsigned nodeDef, const Bytes& condition, const Bytes& conclusion) {
    TreeNode node;
    node.nodeDef = nodeDef;
    node.condition = condition;
    node.conclusion = conclusion;
    return node;
}

inline TreeNode Leaf(unsigned nodeDef, const Bytes& condition) {
    TreeNode node;
    node.nodeDef = nodeDef;
    node.condition = condition;
    return node;
}

// The stored order: for each node, its first child's sequence, then its
// next sibling's, then the node itself.
inline void Store(const std::vector<TreeNode>& siblings, std::size_t i, Bytes& out) {
    const TreeNode& node = siblings[i];
    unsigned flags = 0;
    if (!node.children.empty()) {
        Store(node.children, 0, out);
        flags |= kHasChild;
    }
    if (i + 1 < siblings.size()) {
        Store(siblings, i + 1, out);
        flags |= kHasSibling;
    }
    out.U1(node.nodeDef | flags).Append(node.condition);
    switch (node.nodeDef & 0x0F) {
        case 1:
            out.U2(node.field);
            break;
        case 2:
            out.Append(node.conclusion);
            break;
        default:
            break;
    }
}

inline Bytes TreeBody(unsigned type, const std::vector<TreeNode>& top, unsigned owner = 1) {
    Bytes tree;
    Store(top, 0, tree);
    tree.U1(0);
    return bHasOwner(type) ? OwnedTree(owner, tree) : tree;
}

// The object code of a generated expression.
inline Bytes GeneratedCode(CodeGenerator& generator) {
    return Code(Elements(generator.Expression()));
}

// A generated tree to depth: nodes of any kind, each with generated code
// and, now and then, children; with bUnusedBits, bits 4 and 5 of NodeDef
// set now and then, where the reader ignores them.
inline TreeNode GeneratedTree(CodeGenerator& generator, int depth, bool bUnusedBits) {
    TreeNode made;
    made.nodeDef = 1 + generator.Pick(4) + (bUnusedBits && generator.Chance(20) ? 0x30 : 0);
    made.condition = GeneratedCode(generator);
    made.field = generator.Pick(11);
    made.conclusion = GeneratedCode(generator);
    // Any kind of node may have children.
    if (depth > 0 && generator.Chance(60)) {
        unsigned width = generator.Pick(4);
        for (unsigned i = 0; i < width; ++i) {
            made.children.push_back(GeneratedTree(generator, depth - 1, bUnusedBits));
        }
    }
    return made;
}

// A chain of iLength branch nodes on fields 1 to 10 down to a generated
// leaf: a deep tree.
inline TreeNode BranchChain(CodeGenerator& generator, int iLength) {
    TreeNode deep = Leaf(3, GeneratedCode(generator));
    for (int i = 0; i < iLength; ++i) deep = Branch(1, Code({Name(1 + i % 10)}), 4, {deep});
    return deep;
}

}  // namespace zrn
