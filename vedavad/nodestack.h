// The node stack that checks the stored order of a decision tree, the tree
// kept in memory for printing with the rebuild of its texts, and the node
// counters reported in the statistics.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "vedavad/format.h"
#include "vedavad/types.h"

constexpr unsigned NODE_STACK_SIZE = 1000;

// Node kinds, the low four bits of a NodeDef byte.
enum NodeKind : U1 {
    BRANCH_NODE = 1,
    CONCLUSION_NODE = 2,
    NULL_NODE = 3,
    EVENT_NODE = 4,
};

// A decision-tree node. A kept node (options a and t) holds what rebuilds its
// texts: a condition or conclusion naming long field names can take
// thousands of times the bytes of its object code, so the texts already
// built are kept beside it only within a bound. The nodes, their object code
// and the texts kept belong to the kept tree below.
struct NodeItem {
    NodeItem* pFirstChild = nullptr;
    NodeItem* pNextSibling = nullptr;
    // Where the node's object code starts in the kept tree's code: the
    // condition as stored (U2 length, elements), then, for a conclusion
    // node, the conclusion the same way.
    std::size_t uCode = 0;
    U2 u2FieldId = 0;  // branch nodes only; 0 for a Yes/No branch
    U1 uType = 0;
};

// Nodes read in all trees of the current pass. 64 bits: no file is large
// enough to wrap it.
extern std::int64_t lNodeTotalF;
// The largest stack depth seen at the moment of a push; as wide as the node
// total, like every counter of the statistics.
extern std::uint64_t uMaxStackUsageF;
// Nodes on the stack.
extern U2 uNextNodeF;

// The stack holds plain pointers: nodes of the kept tree, or the tree
// reader's one scratch node when no tree is kept.
void PushNode(NodeItem* pNode);
NodeItem* PopNode();
// Empties the stack at the start of a tree.
void ClearNodeStack();

// The tree being kept: a new node, whose code starts where the kept code
// ends now; the object code of its condition and then of its conclusion,
// appended as each is read.
NodeItem* NewKeptNode();
void KeepObjectCode(const U1* pCode, U2 u2Length);
// The text just rebuilt from the object code last kept, with its line breaks
// (LastTextLineBreaks), kept beside it while all that the tree's texts take
// stays within uKeptTextsPerRecordByte times the record's length; a text not
// kept is rebuilt when printed.
inline constexpr std::size_t uKeptTextsPerRecordByte = 4;
void KeepRebuiltText(std::string_view sText);
// Releases every kept node, the kept code and texts; a tree kept next in a
// record of u4RecordLength bytes may keep texts within the bound above.
void ReleaseKeptTree(U4 u4RecordLength = 0);

// The texts of a kept node, as kept or rebuilt from its object code, valid
// until the next call. Every check and every function use was made when the
// node was read: the rebuild counts nothing again.
TextWithOwnBreaks ConditionText(const NodeItem& node);
TextWithOwnBreaks ConclusionText(const NodeItem& node);  // conclusion nodes only

// The readable form of a tree, category "at".
void PrintIndent(int iIndent);
void PrintTree(const NodeItem* pNode, int iIndent);

void ResetNodeCounters();
