// The node stack of the decision-tree reader, its counters, and the release
// of a tree. A tree is stored in post-order, so each node pops its sibling
// and its child and pushes itself; a sound tree leaves one node.
#include "vedavad/nodestack.h"

#include "vedavad/output.h"

std::int64_t lNodeTotalF = 0;
std::uint64_t uMaxStackUsageF = 0;
U2 uNextNodeF = 0;

namespace {

NodeItem* NodeStackF[NODE_STACK_SIZE];

}  // namespace

NodeItem::~NodeItem() {
    ReleaseTree(std::move(pFirstChild));
    ReleaseTree(std::move(pNextSibling));
}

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

void ReleaseTree(std::unique_ptr<NodeItem> pNode) {
    // Each node is released once it has no links left; a child is first
    // rotated up, so no release ever recurses.
    while (pNode) {
        if (pNode->pFirstChild) {
            std::unique_ptr<NodeItem> pChild = std::move(pNode->pFirstChild);
            pNode->pFirstChild = std::move(pChild->pNextSibling);
            pChild->pNextSibling = std::move(pNode);
            pNode = std::move(pChild);
        } else {
            std::unique_ptr<NodeItem> pNext = std::move(pNode->pNextSibling);
            pNode = std::move(pNext);
        }
    }
}

void ResetNodeCounters() {
    lNodeTotalF = 0;
    uMaxStackUsageF = 0;
}
