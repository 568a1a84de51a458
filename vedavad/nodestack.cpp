// The node stack of the decision-tree reader, its counters, and the tree
// kept for printing. A tree is stored in post-order, so each node pops its
// sibling and its child and pushes itself; a sound tree leaves one node.
#include "vedavad/nodestack.h"

#include <algorithm>
#include <cstring>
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

// The kept tree. Its nodes lie in blocks that never move, so the links and
// the stack point into them; the code is the object code of every expression
// of the tree as stored, in reading order. A released tree leaves its blocks
// and the capacity of its code and texts to the next tree, which then
// allocates only where it outgrows every tree before it; releasing never
// allocates, not even when memory has run out.
constexpr std::size_t kNodesPerBlock = 256;
std::vector<std::unique_ptr<NodeItem[]>> KeptNodeBlocksF;
std::size_t uKeptNodesF = 0;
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

// The texts kept beside the code, in reading order: where each one's code
// starts, where the text starts among the kept characters and its breaks
// among the kept breaks; each ends where the next begins.
struct KeptText {
    std::size_t uCode;
    std::size_t uText;
    std::size_t uBreaks;
};
std::vector<KeptText> KeptTextsF;
std::string KeptCharsF;
std::vector<std::size_t> KeptBreaksF;
// The bytes the kept texts may take, and where the last kept code starts.
std::size_t uKeptTextRoomF = 0;
std::size_t uLastKeptCodeF = 0;

std::size_t uKeptTextBytes() {
    return KeptCharsF.size() + KeptBreaksF.size() * sizeof(std::size_t) +
           KeptTextsF.size() * sizeof(KeptText);
}

TextWithOwnBreaks TextOfCodeAt(std::size_t uOffset) {
    auto it = std::lower_bound(
        KeptTextsF.begin(), KeptTextsF.end(), uOffset,
        [](const KeptText& kept, std::size_t uCode) { return kept.uCode < uCode; });
    if (it != KeptTextsF.end() && it->uCode == uOffset) {
        const bool bLast = it + 1 == KeptTextsF.end();
        const std::size_t uTextEnd = bLast ? KeptCharsF.size() : it[1].uText;
        const std::size_t uBreaksEnd = bLast ? KeptBreaksF.size() : it[1].uBreaks;
        return {std::string_view(KeptCharsF).substr(it->uText, uTextEnd - it->uText),
                std::span<const std::size_t>(KeptBreaksF)
                    .subspan(it->uBreaks, uBreaksEnd - it->uBreaks)};
    }
    UncountedFunctionUses uncounted;
    return Rebuilt(RebuildExpressionText(KeptCodeF.data() + uOffset + kCodeLengthBytes,
                                         u2KeptLength(uOffset)));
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
    const std::size_t uBlock = uKeptNodesF / kNodesPerBlock;
    if (uBlock == KeptNodeBlocksF.size()) {
        KeptNodeBlocksF.push_back(std::make_unique<NodeItem[]>(kNodesPerBlock));
    }
    NodeItem& node = KeptNodeBlocksF[uBlock][uKeptNodesF % kNodesPerBlock];
    ++uKeptNodesF;
    node = NodeItem{};
    node.uCode = KeptCodeF.size();
    return &node;
}

void KeepObjectCode(const U1* pCode, U2 u2Length) {
    uLastKeptCodeF = KeptCodeF.size();
    KeptCodeF.resize(uLastKeptCodeF + kCodeLengthBytes + u2Length);
    U1* pKept = KeptCodeF.data() + uLastKeptCodeF;
    pKept[0] = static_cast<U1>(u2Length & 0xFF);
    pKept[1] = static_cast<U1>(u2Length >> 8);
    if (u2Length != 0) std::memcpy(pKept + kCodeLengthBytes, pCode, u2Length);
}

void KeepRebuiltText(std::string_view sText) {
    const std::span<const std::size_t> breaks = LastTextLineBreaks();
    const std::size_t uBytes =
        sText.size() + breaks.size() * sizeof(std::size_t) + sizeof(KeptText);
    if (uBytes > uKeptTextRoomF - uKeptTextBytes()) return;
    KeptTextsF.push_back({uLastKeptCodeF, KeptCharsF.size(), KeptBreaksF.size()});
    KeptCharsF += sText;
    KeptBreaksF.insert(KeptBreaksF.end(), breaks.begin(), breaks.end());
}

void ReleaseKeptTree(U4 u4RecordLength) {
    uKeptTextRoomF = uKeptTextsPerRecordByte * u4RecordLength;
    uLastKeptCodeF = 0;
    uKeptNodesF = 0;
    KeptCodeF.clear();
    KeptTextsF.clear();
    KeptCharsF.clear();
    KeptBreaksF.clear();
}

TextWithOwnBreaks ConditionText(const NodeItem& node) {
    return TextOfCodeAt(node.uCode);
}

TextWithOwnBreaks ConclusionText(const NodeItem& node) {
    if (node.uType != CONCLUSION_NODE) return {};
    return TextOfCodeAt(uBehind(node.uCode));
}

void ResetNodeCounters() {
    lNodeTotalF = 0;
    uMaxStackUsageF = 0;
}
