// Readers of the five decision-tree records and the common tree reader. The
// nodes are dumped as they are read, their order is checked on the node
// stack, and under options a and t the tree is built and printed readably;
// a built tree keeps the object code of its expressions, and their texts
// within a bound of the record's length.
#include <iterator>
#include <string>
#include <vector>

#include "readit/datalines.h"
#include "readit/heading.h"
#include "readit/model_fill.h"
#include "readit/readers.h"
#include "rp2a/rp2a.h"
#include "vedavad/elements.h"
#include "vedavad/names.h"
#include "vedavad/nodestack.h"
#include "vedavad/objlist.h"
#include "vedavad/options.h"
#include "vedavad/output.h"

namespace {

// The kinds of node are those that the model names.
constexpr U1 LAST_NODE_KIND = EVENT_NODE;
static_assert(std::size(kNodeKindNames) == LAST_NODE_KIND + 1);

// The one node that serves for every node of every tree when no tree is
// kept: nothing is allocated per node.
NodeItem scratchNodeF;

// However the reading of a kept tree ends (its print, a fatal error, a
// repair), the kept tree is released. Without option a or t nothing is ever
// kept, and there is nothing to release.
class KeptTreeRelease {
  public:
    explicit KeptTreeRelease(bool bKeep) : bKeep_(bKeep) {}
    KeptTreeRelease(const KeptTreeRelease&) = delete;
    KeptTreeRelease& operator=(const KeptTreeRelease&) = delete;
    ~KeptTreeRelease() {
        if (bKeep_) ReleaseKeptTree();
    }

  private:
    bool bKeep_;
};

// An expression of a kept node: read, checked, printed and listed like any
// other, and its object code kept for the printer, with the text when there
// is room for it. When its line is not printed, its text is not built now
// either, and the printer rebuilds it.
void ReadKeptExpression(TextFormat line) {
    if (bCategoryOn("ado")) {
        const std::string_view sText = ReadObjectCode();
        Print("ado", line, Rebuilt(sText));
        KeepObjectCode(pCodeBeginF.data(), u2CodeLengthF);
        KeepRebuiltText(sText);
        WriteObjectCode();
        return;
    }
    U2 u2Length = U2IN();
    const U1* pCode = BINView(u2Length, pCodeBeginF);
    CheckExpression(pCode, u2Length);
    KeepObjectCode(pCode, u2Length);
    ResetObjectCode();
}

void ReadNodeExpression(TextFormat line, bool bKeep, ModelExpression* pModelExpression) {
    if (pModelExpression != nullptr) {
        ReadExpressionInto(line, pModelExpression, bKeep);
    } else if (bKeep) {
        ReadKeptExpression(line);
    } else {
        ReadExpressionLine(line);
    }
}

void ReadBranchField(NodeItem& node) {
    node.u2FieldId = U2IN();
    if (node.u2FieldId == 0) {
        Print("ad", "        FieldId:  0 (Yes/No Branch Node)\n");
        return;
    }
    CheckFieldId(node.u2FieldId);
    if (bCategoryOn("ad")) [[unlikely]] {
        Print("ad", "        FieldId:  %u :%s:\n", node.u2FieldId, szFieldName(node.u2FieldId));
    }
}

// The stored positions of the model's nodes that still wait for their
// parent or elder sibling, kept like the node stack.
std::vector<long> modelNodeStackF;

// Reads one node after its NodeDef byte into node; with kFill into
// *pModelNode as well. The analyser reads without filling, at no cost.
// Inline in the loop over the nodes.
template <bool kFill>
[[gnu::always_inline]] inline void ReadNode(NodeItem& node, U1 u1NodeDef, bool bKeep,
                                            ModelNode* pModelNode) {
    if constexpr (!kFill) pModelNode = nullptr;
    node.uType = u1NodeDef & kNodeKindMask;
    ++lNodeTotalF;
    if (node.uType == 0 || node.uType > LAST_NODE_KIND) ErrExit("Bad NodeDef -- %u", u1NodeDef);
    if (bCategoryOn("ad")) [[unlikely]] {  // the words of the line only for a line printed
        Print("ad", "    NodeDef:  0x%x -- %s%s%s\n", u1NodeDef, kNodeKindNames[node.uType],
              (u1NodeDef & kNodeHasChild) ? ", has child" : "",
              (u1NodeDef & kNodeHasSibling) ? ", has sibling" : "");
    }
    ReadNodeExpression("        Condition:  :%s:\n", bKeep,
                       pModelMember(pModelNode, &ModelNode::condition));
    switch (node.uType) {
        case BRANCH_NODE:
            ReadBranchField(node);
            if constexpr (kFill) pModelNode->field = ModelFieldId(node.u2FieldId);
            break;
        case CONCLUSION_NODE:
            ReadNodeExpression("        Conclusion: :%s:\n", bKeep,
                               pModelMember(pModelNode, &ModelNode::conclusion));
            break;
        default:
            break;
    }
}

// The links of a node that is kept: its sibling is on top of the stack, its
// first child below it.
void LinkNode(NodeItem& node, U1 u1NodeDef) {
    if (u1NodeDef & kNodeHasSibling) node.pNextSibling = PopNode();
    if (u1NodeDef & kNodeHasChild) node.pFirstChild = PopNode();
}

// The relatives of the model's last node, found as the node stack finds
// them: its sibling on top, its first child below.
void LinkModelNode(ModelTree& tree, U1 u1NodeDef) {
    long lNode = static_cast<long>(tree.nodes.size()) - 1;
    ModelNode& node = tree.nodes.back();
    if ((u1NodeDef & kNodeHasSibling) && !modelNodeStackF.empty()) {
        node.lNextSibling = modelNodeStackF.back();
        modelNodeStackF.pop_back();
    }
    if ((u1NodeDef & kNodeHasChild) && !modelNodeStackF.empty()) {
        node.lFirstChild = modelNodeStackF.back();
        modelNodeStackF.pop_back();
    }
    modelNodeStackF.push_back(lNode);
}

// A node that is not kept only checks the order: the scratch node is popped
// and pushed like any other.
void CheckNodeLinks(U1 u1NodeDef) {
    if (u1NodeDef & kNodeHasSibling) PopNode();
    if (u1NodeDef & kNodeHasChild) PopNode();
}

// The nodes of a tree up to its byte 0; with kFill each also into the
// model's tree.
template <bool kFill>
void ReadTreeNodes(bool bKeep, ModelTree* pModelTree) {
    if constexpr (kFill) modelNodeStackF.clear();
    for (U1 u1NodeDef = U1IN(); u1NodeDef != 0; u1NodeDef = U1IN()) {
        ModelNode* pModelNode = nullptr;
        if constexpr (kFill) {
            pModelNode = &pModelTree->nodes.emplace_back();
            pModelNode->u1NodeDef = u1NodeDef;
        }
        if (bKeep) {
            NodeItem* pNode = NewKeptNode();
            ReadNode<kFill>(*pNode, u1NodeDef, bKeep, pModelNode);
            LinkNode(*pNode, u1NodeDef);
            PushNode(pNode);
        } else {
            scratchNodeF.uType = 0;
            scratchNodeF.u2FieldId = 0;
            ReadNode<kFill>(scratchNodeF, u1NodeDef, bKeep, pModelNode);
            CheckNodeLinks(u1NodeDef);
            PushNode(&scratchNodeF);
        }
        if constexpr (kFill) {
            LinkModelNode(*pModelTree, u1NodeDef);
        }
    }
    if constexpr (kFill) {
        if (!modelNodeStackF.empty()) pModelTree->lRoot = modelNodeStackF.back();
    }
}

void ReadTree(const char* szDescription1, const char* szDescription2, U4 u4RecordLength) {
    bool bKeep = bOptSmallA || bOptSmallT;
    ClearNodeStack();
    if (bKeep) ReleaseKeptTree(u4RecordLength);
    KeptTreeRelease release(bKeep);
    if (pModelRecordF && pConsumerF->bTreeNodes) {
        ReadTreeNodes<true>(bKeep, &pModelRecordF->tree);
    } else {
        ReadTreeNodes<false>(bKeep, nullptr);
    }
    Print("ad", "    NodeDef:  0x%x -- End of tree\n", 0U);
    if (uNextNodeF != 1) ErrExit("Tree is unbalanced");
    if (!bKeep) return;
    NodeItem* pRoot = PopNode();
    Print("at", "%s%s\n", szDescription1, szDescription2);
    PrintTree(pRoot, 1);
}

// What stands in front of the tree of a record.
enum class TreeOwner { kField, kForm, kNone };

// Title, length, the identifier of the owner (checked) and the tree.
void ReadTreeRecord(const char* szTitle, U4 u4RecordLength, TreeOwner eOwner,
                    const char* szDescription1) {
    PrintRecordHeading(szTitle, u4RecordLength);
    const char* szDescription2 = "";
    if (eOwner == TreeOwner::kField) {
        U2 u2FieldId = ReadCheckedFieldId();
        szDescription2 = szFieldName(u2FieldId);
        if (pModelRecordF) pModelRecordF->tree.owner = ModelFieldId(u2FieldId);
    } else if (eOwner == TreeOwner::kForm) {
        U2 u2FormId = U2IN();
        CheckFormId(u2FormId);
        szDescription2 = szFormName(u2FormId);
        Print("ad", "    FormId:  %u :%s:\n", u2FormId, szDescription2);
        if (pModelRecordF) pModelRecordF->tree.owner = {u2FormId};
    }
    ReadTree(szDescription1, szDescription2, u4RecordLength);
}

}  // namespace

void ReadFieldTree(FilePos, U4 u4RecordLength) {
    ReadTreeRecord("FIELDTREE record", u4RecordLength, TreeOwner::kField, "Value Tree for Field ");
}

void ReadFieldEventTree(FilePos, U4 u4RecordLength) {
    ReadTreeRecord("FIELDEVENTTREE record", u4RecordLength, TreeOwner::kField,
                   "Event Tree for Field ");
}

void ReadStackTree(FilePos, U4 u4RecordLength) {
    ReadTreeRecord("STACKTREE record", u4RecordLength, TreeOwner::kNone, "Event Tree for Stack");
}

void ReadFormTree(FilePos, U4 u4RecordLength) {
    ReadTreeRecord("FORMTREE record", u4RecordLength, TreeOwner::kForm, "Event Tree for Form ");
}

void ReadItemTree(FilePos, U4 u4RecordLength) {
    ReadTreeRecord("ITEMTREE record", u4RecordLength, TreeOwner::kNone, "Event Tree for Item");
}
