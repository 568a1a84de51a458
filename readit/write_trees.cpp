// Writers of the five decision-tree records and of the object code of every
// expression: the nodes in stored order, each with its NodeDef byte as read,
// and each expression from its elements.
#include <cstdint>

#include "readit/record_writer.h"
#include "vedavad/objcode.h"
#include "vedavad/record_types.h"

namespace {

// The operand bytes of one element after its opcode; false for an element
// whose opcode is not valid or whose operands do not fit their words.
bool bWriteElement(const ModelElement& element, BodyWriter& out) {
    if (kOpcodeRows[element.u1Opcode].u1FixedSize == 0) return false;
    out.U1(element.u1Opcode);
    switch (element.u1Opcode) {
        case FUNCTION:
            out.U2(element.u2Id);
            out.U1(element.u1ArgumentCount);
            break;
        case NAME:
        case REFERENCE:
        case EVENT:
            out.U2(element.u2Id);
            break;
        case NUMBER:
        case TEXT:
        case ADDIN:
            // Object code is stored as it stands: no line end of it is
            // translated.
            if (element.sText.size() > kLongestElement) return false;
            out.U2(static_cast<U2>(element.sText.size()));
            out.Bytes(element.sText);
            if (element.u1Opcode == ADDIN) out.U1(element.u1ArgumentCount);
            break;
        case LOGICAL:
        case ERROR:
            out.U1(element.u1Value);
            break;
        case IFN_SKIP:
        case SKIP:
            if (element.iSkip < INT16_MIN || element.iSkip > INT16_MAX) return false;
            out.U2(static_cast<U2>(static_cast<std::int16_t>(element.iSkip)));
            break;
        default:
            break;
    }
    return true;
}

bool bHasOwner(U2 u2Type) {
    return u2Type == kFieldTreeRecord || u2Type == kFieldEventTreeRecord ||
           u2Type == kFormTreeRecord;
}

}  // namespace

bool bWriteExpressionCode(const ModelExpression& expression, BodyWriter& out) {
    // Without its elements only an expression of no text may be the empty
    // one, and even that one is not known to be.
    if (!expression.bElements) return false;
    std::string& body = out.body();
    const std::size_t uLengthAt = body.size();
    out.U2(0);
    for (const ModelElement& element : expression.elements) {
        if (!bWriteElement(element, out)) return false;
        if (body.size() - uLengthAt - 2 > kLongestElement) return false;
    }
    const std::size_t uLength = body.size() - uLengthAt - 2;
    body[uLengthAt] = static_cast<char>(uLength & 0xFF);
    body[uLengthAt + 1] = static_cast<char>(uLength >> 8);
    return true;
}

bool bWriteTreeBody(const ModelRecord& record, BodyWriter& out) {
    const ModelTree& tree = record.tree;
    // A tree holds one node at least; none means the nodes were not read
    // into the model.
    if (tree.nodes.empty()) return false;
    if (bHasOwner(record.u2Type)) out.U2(tree.owner.u2Id);
    for (const ModelNode& node : tree.nodes) {
        const TreeNodeKind eKind = node.eKind();
        if (szNodeKindName(eKind) == nullptr) return false;
        out.U1(node.u1NodeDef);
        if (!bWriteExpressionCode(node.condition, out)) return false;
        if (eKind == TreeNodeKind::kBranch) out.U2(node.field.u2Id);
        if (eKind == TreeNodeKind::kConclusion && !bWriteExpressionCode(node.conclusion, out)) {
            return false;
        }
    }
    out.U1(0);
    return true;
}
