// The readable form of a decision tree, printed under options a and t after
// the tree's dump: top-level nodes without their conditions, every deeper
// node as an "If" line with its content one level further in. The texts are
// rebuilt from the kept object code as they are printed.
#include <cstring>
#include <string>
#include <vector>

#include "rp2a/rp2a.h"
#include "vedavad/names.h"
#include "vedavad/nodestack.h"
#include "vedavad/output.h"

namespace {

constexpr Category kTreeCategory = "at";
// The spaces of one indentation level.
constexpr std::size_t kIndentStep = 4;

// The content line of a node, after its indentation. bThen: the node stands
// under an "If" line.
void PrintNodeContent(const NodeItem& node, bool bThen) {
    const char* szThen = bThen ? "Then " : "";
    switch (node.uType) {
        case BRANCH_NODE:
            if (node.u2FieldId == 0) {
                Print(kTreeCategory, "Branch on Yes/No\n");
            } else {
                Print(kTreeCategory, "Branch on %s\n", szFieldName(node.u2FieldId));
            }
            break;
        case CONCLUSION_NODE: {
            Print(kTreeCategory, "%s%s\n", szThen, ConclusionText(node));
            break;
        }
        case NULL_NODE:
            Print(kTreeCategory, "%sERR\n", szThen);
            break;
        case EVENT_NODE:
            Print(kTreeCategory, "Branch on Event\n");
            break;
        default:
            break;
    }
}

// A sibling chain still to print and its level; the innermost chain is on
// top. Explicit, so that no depth of tree exhausts the call stack; kept from
// tree to tree, so that a tree allocates only where it is deeper than every
// tree before it.
struct PendingChain {
    const NodeItem* pNode;
    int iIndent;
};
std::vector<PendingChain> pendingChainsF;

}  // namespace

void PrintIndent(int iIndent) {
    // All the steps of a line in one piece: a deep tree's lines are mostly
    // indentation.
    if (iIndent <= 0 || !bCategoryOn(kTreeCategory)) return;
    std::size_t uWidth = static_cast<std::size_t>(iIndent) * kIndentStep;
    std::memset(OutputRoom(uWidth), ' ', uWidth);
    OutputCommit(uWidth);
}

void PrintTree(const NodeItem* pNode, int iIndent) {
    std::vector<PendingChain>& pending = pendingChainsF;
    pending.clear();
    pending.push_back({pNode, iIndent});
    while (!pending.empty()) {
        PendingChain& top = pending.back();
        if (top.pNode == nullptr) {
            pending.pop_back();
            continue;
        }
        const NodeItem& node = *top.pNode;
        int iLevel = top.iIndent;
        top.pNode = node.pNextSibling;
        int iContent = iLevel;
        if (iLevel > 1) {
            PrintIndent(iLevel);
            Print(kTreeCategory, "If %s\n", ConditionText(node));
            iContent = iLevel + 1;
        }
        PrintIndent(iContent);
        PrintNodeContent(node, iContent > 1);
        if (node.pFirstChild != nullptr) pending.push_back({node.pFirstChild, iContent + 1});
    }
}
