// The node stack that checks the stored order of a decision tree, the node
// of a tree in memory, and the node counters reported in the statistics.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vedavad/types.h"

constexpr unsigned NODE_STACK_SIZE = 1000;

// Node kinds, the low four bits of a NodeDef byte.
enum NodeKind : U1 {
    BRANCH_NODE = 1,
    CONCLUSION_NODE = 2,
    NULL_NODE = 3,
    EVENT_NODE = 4,
};

// A decision-tree node. It owns its texts and, through its two links,
// everything below and after it.
struct NodeItem {
    U1 uType = 0;
    std::unique_ptr<NodeItem> pFirstChild;
    std::unique_ptr<NodeItem> pNextSibling;
    std::string szCondition;
    std::string szExpression;  // conclusion nodes only
    U2 u2FieldId = 0;          // branch nodes only; 0 for a Yes/No branch

    NodeItem() = default;
    NodeItem(const NodeItem&) = delete;
    NodeItem& operator=(const NodeItem&) = delete;
    // Releases the subtree without recursion, however deep or long it is.
    ~NodeItem();
};

// Nodes read in all trees of the current pass. 64 bits: no file is large
// enough to wrap it.
extern std::int64_t lNodeTotalF;
// The largest stack depth seen at the moment of a push; as wide as the node
// total, like every counter of the statistics.
extern std::uint64_t uMaxStackUsageF;
// Nodes on the stack.
extern U2 uNextNodeF;

// The stack holds plain pointers: nodes the tree reader owns while it reads
// a tree, or its one scratch node when no tree is kept.
void PushNode(NodeItem* pNode);
NodeItem* PopNode();
// Empties the stack at the start of a tree.
void ClearNodeStack();

// Releases a node and everything below and after it; null does nothing.
void ReleaseTree(std::unique_ptr<NodeItem> pNode);

// The readable form of a tree, category "at".
void PrintIndent(int iIndent);
void PrintTree(const NodeItem* pNode, int iIndent);

void ResetNodeCounters();
