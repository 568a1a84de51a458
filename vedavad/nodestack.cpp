// The node stack of the decision-tree reader, its counters, and the tree
// kept for printing. A tree is stored in post-order, so each node pops its
// sibling and its child and pushes itself; a sound tree leaves one node.
#include "vedavad/nodestack.h"

#include <deque>
#include <memory>
#include <vector>

#include "rp2a/rp2a.h"
#include "vedavad/functions.h"
#include "vedavad/objcode.h"
#include "vedavad/output.h"

std::int64_t lNodeTotalF = 0;
std::uint64_t uMaxStackUsageF = 0;
U2 uNextNodeF = 0;

namespace {

NodeItem* NodeStackF[NODE_STACK_SIZE];

// The kept tree. A deque never moves its nodes, so the links and the stack
// point into it; the code is the object code of every expression of the
// tree as stored, in reading order. The deque is made for the first node and
// dropped as a whole: releasing it never allocates, not even when memory
// has run out.
std::unique_ptr<std::deque<NodeItem>> pKeptNodesF;
std::vector<U1> KeptCodeF;

constexpr std::size_t kCodeLengthBytes = 2;

// The stored object code that starts at uOffset of the kept code: its
// length, and the offset behind it.
U2 u2KeptLength(std::size_t uOffset) {
    return u2GetU2(KeptCodeF.data() + uOffset);
}

std::size_t uBehind(std::size_t uOffset) {
    return uOffset + kCodeLengthBytes + u2KeptLength(uOffset);
}

std::string RebuiltText(std::size_t uOffset) {
    UncountedFunctionUses uncounted;
    return ExpressionText(KeptCodeF.data() + uOffset + kCodeLengthBytes, u2KeptLength(uOffset));
}

}  // namespace

void PushNode(NodeItem* pNode) {
    if (uNextNodeF >= NODE_STACK_SIZE) ErrExit("Internal node stack overflow");
    if (uNextNodeF > uMaxStackUsageF) uMaxStackUsageF = uNextNodeF;
    NodeStackF[uNextNodeF++] = pNode;
}

NodeItem* PopNode() {
    if (uNextNodeF == 0) ErrExit("Corrupted tree node arrangement");
    return NodeStackF[--uNextNodeF];
}

void ClearNodeStack() {
    uNextNodeF = 0;
}

NodeItem* NewKeptNode() {
    if (!pKeptNodesF) pKeptNodesF = std::make_unique<std::deque<NodeItem>>();
    NodeItem& node = pKeptNodesF->emplace_back();
    node.uCode = KeptCodeF.size();
    return &node;
}

void KeepObjectCode(const U1* pCode, U2 u2Length) {
    KeptCodeF.push_back(static_cast<U1>(u2Length & 0xFF));
    KeptCodeF.push_back(static_cast<U1>(u2Length >> 8));
    KeptCodeF.insert(KeptCodeF.end(), pCode, pCode + u2Length);
}

void ReleaseKeptTree() {
    pKeptNodesF.reset();
    std::vector<U1>().swap(KeptCodeF);
}

std::string sConditionText(const NodeItem& node) {
    return RebuiltText(node.uCode);
}

std::string sExpressionText(const NodeItem& node) {
    if (node.uType != CONCLUSION_NODE) return {};
    return RebuiltText(uBehind(node.uCode));
}

void ResetNodeCounters() {
    lNodeTotalF = 0;
    uMaxStackUsageF = 0;
}
