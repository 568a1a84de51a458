// Gathers the view of an application from the model, and rebuilds the
// readable tree lines from a tree's stored nodes.
#include "zrn/html_model.h"

#include <algorithm>
#include <utility>

namespace {

// The record types that this code tells apart, equal to the u2Type of the records handed over.
// Link types other than kRecordLinkInformation are not listed here; bIsLink tests them by number.
enum : U2 {
    kRecordIgnoreRemote = 2,
    kRecordFormNames = 3,
    kRecordFieldNames = 4,
    kRecordFontNames = 5,
    kRecordFormSize = 6,
    kRecordFormField = 7,
    kRecordFormText = 8,
    kRecordFormPicture = 9,
    kRecordFormPattern = 10,
    kRecordFieldTree = 11,
    kRecordFieldHelp = 12,
    kRecordFieldValue = 13,
    kRecordFieldExpect = 18,
    kRecordFormOval = 23,
    kRecordFormLine = 24,
    kRecordFieldEventTree = 26,
    kRecordStackTree = 27,
    kRecordFormTree = 28,
    kRecordColorPalette = 29,
    kRecordItemTree = 30,
    kRecordFormTable = 31,
    kRecordLinkInformation = 35,
    kRecordColumnValue = 37,
};

// The plain links, which carry a ModelLink. Type 35 is left out because its content is a
// ModelLinkInformation, and Record tests for it separately.
bool bIsLink(U2 u2Type) {
    return (u2Type >= 14 && u2Type <= 16) || (u2Type >= 19 && u2Type <= 22) || u2Type == 25 ||
           u2Type == 38;
}

// Record asks this before anything else: these types go to the current form's items and never
// reach its switch.
bool bIsDrawnItem(U2 u2Type) {
    switch (u2Type) {
        case kRecordFormField:
        case kRecordFormText:
        case kRecordFormPicture:
        case kRecordFormPattern:
        case kRecordFormOval:
        case kRecordFormLine:
        case kRecordFormTable:
            return true;
        default:
            return false;
    }
}

// Lets sFieldName return a reference even when there is no name; it lives as long as the program,
// so the reference cannot dangle.
const std::string kNoName;

}  // namespace

const std::array<ModelColor, 16> kDefaultPalette = {{
    {0, 0, 0},
    {128, 0, 0},
    {0, 128, 0},
    {128, 128, 0},
    {0, 0, 128},
    {128, 0, 128},
    {0, 128, 128},
    {192, 192, 192},
    {128, 128, 128},
    {255, 0, 0},
    {0, 255, 0},
    {255, 255, 0},
    {0, 0, 255},
    {255, 0, 255},
    {0, 255, 255},
    {255, 255, 255},
}};

std::array<std::array<char, 8>, 16> ColorTexts(const std::array<ModelColor, 16>& palette) {
    static constexpr char kDigits[] = "0123456789abcdef";
    // Zero-filled, so the eighth char of each text stays NUL after the seven that are written.
    std::array<std::array<char, 8>, 16> texts{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        std::array<char, 8>& text = texts[i];
        text[0] = '#';
        std::size_t uAt = 1;
        for (U2 u2Channel : {palette[i].u2Red, palette[i].u2Green, palette[i].u2Blue}) {
            // Holds the channel to two hex digits: 128 gives "80", while 300 is cut to 255 and
            // gives "ff". Without the cut, uValue >> 4 could index past kDigits.
            unsigned uValue = std::min<unsigned>(u2Channel, 255U);
            text[uAt++] = kDigits[uValue >> 4];
            text[uAt++] = kDigits[uValue & 15U];
        }
    }
    return texts;
}

void ApplicationView::Header(const ModelHeader& newHeader) {
    // A new pass reads the application from its start again.
    *this = ApplicationView();
    // Set after the reset above, which would otherwise clear it. That reset also brings back the
    // default palette texts and empties the private maps and lists.
    bHeaderSeen = true;
    header = newHeader;
}

FieldView& ApplicationView::FieldAt(U2 u2FieldId) {
    // Grows the vector so that the id itself is the index; 1U keeps the sum unsigned, so id 65535
    // asks for 65536 entries. Growing can move the elements, so a reference from an earlier call
    // must not be used after another one.
    if (fields.size() <= u2FieldId) fields.resize(u2FieldId + 1U);
    return fields[u2FieldId];
}

const FieldView* ApplicationView::pField(U2 u2FieldId) const {
    // The bound is the size of fields, which FieldAt may have grown past the names. An id can thus
    // have a view here while sFieldName gives the empty name. The pointer holds only until fields
    // grows again.
    return u2FieldId != 0 && u2FieldId < fields.size() ? &fields[u2FieldId] : nullptr;
}

const std::string& ApplicationView::sFieldName(U2 u2FieldId) const {
    // Ids count from 1 and the vector from 0: with three names, id 3 is fieldNames[2] and id 4
    // gives the empty name.
    return u2FieldId != 0 && u2FieldId <= fieldNames.size() ? fieldNames[u2FieldId - 1U] : kNoName;
}

// The link must already be in links, since its index is taken as size() - 1; Record therefore adds
// the LinkView before it walks the fields.
void ApplicationView::NoteLinkField(U2 u2FieldId) {
    if (u2FieldId == 0) return;
    U4 u4Link = static_cast<U4>(links.size() - 1);
    std::vector<U4>& named = FieldAt(u2FieldId).links;
    // Comparing with the last entry is enough, because links are noted in rising order. When link
    // 3 both reads and writes field 7, the list of field 7 gets a single 3, even if other fields
    // were noted in between.
    if (named.empty() || named.back() != u4Link) named.push_back(u4Link);
}

namespace {

TreeView ReadableTree(U2 u2Type, const ModelTree& tree) {
    TreeView view{u2Type, {}};
    bool bFirst = true;
    // Puts line feeds between the lines only, so the text does not end with one. The text stays in
    // the file's code page.
    for (const std::string& sLine : ReadableTreeLines(u2Type, tree)) {
        if (!bFirst) view.sText.push_back('\n');
        bFirst = false;
        view.sText += sLine;
    }
    return view;
}

}  // namespace

void ApplicationView::Record(const ModelRecord& record) {
    ++llRecords;
    U2 u2Type = record.u2Type;
    if (bIsDrawnItem(u2Type)) {
        if (forms.empty()) {
            // Without a form there is no index to point at, so these items get no FieldOccurrence
            // either.
            loneItems.push_back({u2Type, record.lOffset, record.item});
            return;
        }
        FieldOccurrence occurrence;
        occurrence.u4Form = static_cast<U4>(forms.size() - 1);
        // Taken before the item is pushed at the end of the branch, so the size is the index it is
        // about to get.
        occurrence.u4Item = static_cast<U4>(forms.back().items.size());
        if (u2Type == kRecordFormField && record.item.field.u2Id != 0) {
            FieldAt(record.item.field.u2Id).occurrences.push_back(occurrence);
        } else if (u2Type == kRecordFormTable) {
            occurrence.u4Column = 0;
            for (const ModelColumn& column : record.item.columns) {
                if (column.field.u2Id != 0)
                    FieldAt(column.field.u2Id).occurrences.push_back(occurrence);
                // Counted for columns without a field too, so that u4Column stays the position in
                // item.columns. With field ids 5, 0, 9 the occurrences get columns 0 and 2.
                ++occurrence.u4Column;
            }
        }
        forms.back().items.push_back({u2Type, record.lOffset, record.item});
        return;
    }
    if (bIsLink(u2Type) || u2Type == kRecordLinkInformation) {
        LinkView& view = links.emplace_back();
        view.u2Type = u2Type;
        // Only the pointer is kept, so the title's characters must outlive the view.
        view.szTitle = record.szTitle;
        view.lOffset = record.lOffset;
        view.bExtended = u2Type == kRecordLinkInformation;
        if (view.bExtended) {
            // The index is taken before the content is appended. bExtended says which of the two
            // vectors uIndex belongs to, so Link and Information must be called according to it.
            view.uIndex = extendedLinks.size();
            const ModelLinkInformation& information =
                extendedLinks.emplace_back(record.linkInformation);
            for (const ModelMapping& mapping : information.mappings) {
                NoteLinkField(mapping.readField.u2Id);
                NoteLinkField(mapping.writeField.u2Id);
                NoteLinkField(mapping.locateField.u2Id);
            }
            for (const ModelVirtualField& field : information.virtualFields) {
                NoteLinkField(field.field.u2Id);
            }
        } else {
            view.uIndex = plainLinks.size();
            const ModelLink& link = plainLinks.emplace_back(record.link);
            for (const ModelLinkField& field : link.fields) {
                NoteLinkField(field.readField.u2Id);
                NoteLinkField(field.writeField.u2Id);
            }
        }
        return;
    }
    switch (u2Type) {
        case kRecordIgnoreRemote:
            // The flag tells a stored 0 from a file that has no such record.
            bHasIgnoreRemote = true;
            u1IgnoreRemote = record.u1IgnoreRemote;
            break;
        case kRecordFormNames:
            formNames = record.names.names;
            break;
        case kRecordFieldNames:
            fieldNames = record.names.names;
            // Only ever grows, because a record read earlier may have made fields longer through
            // FieldAt. The extra entry is index 0: three names need four entries.
            if (fields.size() < fieldNames.size() + 1) fields.resize(fieldNames.size() + 1);
            break;
        case kRecordFontNames:
            fonts = record.names.fonts;
            break;
        case kRecordColorPalette:
            bHasPalette = true;
            palette = record.palette;
            // Made again here because ColorText reads only these texts; changing palette alone
            // would leave the drawings in the old colours.
            colorTexts_ = ColorTexts(palette);
            break;
        case kRecordFormSize: {
            // Stored before the form is added, so the size is its index. A second form of the same
            // id takes over the entry. An index is kept, not a pointer, because forms may move as
            // it grows.
            lastFormOfId_[record.item.form.u2Id] = forms.size();
            FormView& form = forms.emplace_back();
            form.u2FormId = record.item.form.u2Id;
            form.sName = record.item.form.sName;
            form.u2Width = record.item.rectangle[2];
            form.u2Height = record.item.rectangle[3];
            break;
        }
        case kRecordFieldTree:
        case kRecordFieldEventTree:
            FieldAt(record.tree.owner.u2Id).trees.push_back(ReadableTree(u2Type, record.tree));
            break;
        case kRecordStackTree:
            stackTrees.push_back(ReadableTree(u2Type, record.tree));
            break;
        case kRecordFormTree: {
            // Beside the last form of that id, or the first one drawn later.
            auto found = lastFormOfId_.find(record.tree.owner.u2Id);
            if (found != lastFormOfId_.end()) {
                forms[found->second].formTrees.push_back(ReadableTree(u2Type, record.tree));
            } else {
                pendingFormTrees_.push_back(ReadableTree(u2Type, record.tree));
            }
            break;
        }
        case kRecordItemTree:
            if (forms.empty()) {
                itemTreesWithoutForm.push_back(ReadableTree(u2Type, record.tree));
            } else {
                forms.back().itemTrees.push_back(ReadableTree(u2Type, record.tree));
            }
            break;
        case kRecordFieldHelp: {
            FieldView& field = FieldAt(record.fieldData.field.u2Id);
            // Needed beside the text, which may be empty even when the record exists.
            field.bHasHelp = true;
            field.sHelpText = record.fieldData.sHelpText;
            break;
        }
        case kRecordFieldValue:
        case kRecordColumnValue:
        case kRecordFieldExpect: {
            FieldView& field = FieldAt(record.fieldData.field.u2Id);
            std::vector<ModelValue>& values = u2Type == kRecordFieldValue    ? field.stored
                                              : u2Type == kRecordColumnValue ? field.columns
                                                                             : field.expected;
            // Appends, so several records for one field add up in file order.
            values.insert(values.end(), record.fieldData.values.begin(),
                          record.fieldData.values.end());
            break;
        }
        default:
            break;
    }
}

void ApplicationView::End(const std::vector<ModelFunctionUse>& used) {
    bEndSeen = true;
    functions = used;
    // Form trees of forms that were never drawn stay on the page, with the
    // stack tree.
    for (TreeView& tree : pendingFormTrees_) stackTrees.push_back(std::move(tree));
    pendingFormTrees_.clear();
}

namespace {

// Titles that end in a space are completed with the owner's name by ReadableTreeLines, so its list
// of types must agree with this one. Any type not named here gets the item title.
const char* szTreeTitle(U2 u2Type) {
    switch (u2Type) {
        case kRecordFieldTree:
            return "Value Tree for Field ";
        case kRecordFieldEventTree:
            return "Event Tree for Field ";
        case kRecordStackTree:
            return "Event Tree for Stack";
        case kRecordFormTree:
            return "Event Tree for Form ";
        default:
            return "Event Tree for Item";
    }
}

// The values of u1Kind. A node of another kind prints no line for its content, but its children
// are still visited.
constexpr U1 kBranchNode = 1;
constexpr U1 kConclusionNode = 2;
constexpr U1 kNullNode = 3;
constexpr U1 kEventNode = 4;

}  // namespace

std::vector<std::string> ReadableTreeLines(U2 u2Type, const ModelTree& tree) {
    std::vector<std::string> lines;
    std::string sTitle = szTreeTitle(u2Type);
    if (u2Type == kRecordFieldTree || u2Type == kRecordFieldEventTree ||
        u2Type == kRecordFormTree) {
        sTitle += tree.owner.sName;
    }
    lines.push_back(std::move(sTitle));
    long lCount = static_cast<long>(tree.nodes.size());
    // Covers both ends: a negative link means none, and one past the last node is treated alike.
    auto bValid = [lCount](long lNode) { return lNode >= 0 && lNode < lCount; };
    // Sibling chains still to print, the innermost on top; each node is
    // printed at most once, whatever the links say.
    struct Pending {
        long lNode;
        int iLevel;
    };
    std::vector<Pending> pending;
    if (bValid(tree.lRoot)) pending.push_back({tree.lRoot, 1});
    std::vector<bool> printed(tree.nodes.size(), false);
    while (!pending.empty()) {
        // One entry stands for the rest of a sibling chain. Each pass either drops an entry or
        // marks a new node and adds at most one entry, so the loop ends even when the links form a
        // circle.
        Pending& top = pending.back();
        if (!bValid(top.lNode) || printed[static_cast<std::size_t>(top.lNode)]) {
            pending.pop_back();
            continue;
        }
        const ModelNode& node = tree.nodes[static_cast<std::size_t>(top.lNode)];
        printed[static_cast<std::size_t>(top.lNode)] = true;
        // Copied, and the chain moved on to the next sibling, before the push_back at the end of
        // the loop, which may move the vector and leave top dangling.
        int iLevel = top.iLevel;
        top.lNode = node.lNextSibling;
        int iContent = iLevel;
        // Nodes below the root chain answer a condition, which takes a line of its own and puts
        // the content one step deeper. The root at level 1 is indented by 4, its child's "If" by 8
        // and that child's "Then" by 12; a grandchild's "If" comes at 16.
        if (iLevel > 1) {
            lines.push_back(std::string(4U * static_cast<unsigned>(iLevel), ' ') + "If " +
                            node.condition.sText);
            iContent = iLevel + 1;
        }
        std::string sLine(4U * static_cast<unsigned>(iContent), ' ');
        const char* szThen = iContent > 1 ? "Then " : "";
        switch (node.u1Kind) {
            case kBranchNode:
                // A branch without a field asks a yes/no question. Branch lines carry no "Then",
                // even below a condition.
                sLine += node.field.u2Id == 0 ? std::string("Branch on Yes/No")
                                              : "Branch on " + node.field.sName;
                break;
            case kConclusionNode:
                sLine += szThen + node.conclusion.sText;
                break;
            case kNullNode:
                sLine += std::string(szThen) + "ERR";
                break;
            case kEventNode:
                sLine += "Branch on Event";
                break;
            default:
                sLine.clear();
                break;
        }
        if (!sLine.empty()) lines.push_back(std::move(sLine));
        // The child chain goes on top of the stack, so a node's whole subtree is printed before
        // its next sibling.
        if (node.lFirstChild >= 0) pending.push_back({node.lFirstChild, iContent + 1});
    }
    return lines;
}
