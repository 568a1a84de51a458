// Gathers the view of an application from the model, and puts a tree's
// stored nodes in the order the analyser prints them.
#include "zrn/html_model.h"

#include <algorithm>
#include <utility>

namespace {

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

bool bIsLink(U2 u2Type) {
    return (u2Type >= 14 && u2Type <= 16) || (u2Type >= 19 && u2Type <= 22) || u2Type == 25 ||
           u2Type == 38;
}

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
    std::array<std::array<char, 8>, 16> texts{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        std::array<char, 8>& text = texts[i];
        text[0] = '#';
        std::size_t uAt = 1;
        for (U2 u2Channel : {palette[i].u2Red, palette[i].u2Green, palette[i].u2Blue}) {
            unsigned uValue = std::min<unsigned>(u2Channel, 255U);
            text[uAt++] = kDigits[uValue >> 4];
            text[uAt++] = kDigits[uValue & 15U];
        }
    }
    return texts;
}

bool ApplicationLooks::Keep(const ModelRecord& record) {
    switch (record.u2Type) {
        case kRecordFormNames:
            formNames = record.names.names;
            return true;
        case kRecordFieldNames:
            fieldNames = record.names.names;
            return true;
        case kRecordFontNames:
            fonts = record.names.fonts;
            return true;
        case kRecordColorPalette:
            bHasPalette = true;
            palette = record.palette;
            colorTexts_ = ColorTexts(palette);
            return true;
        default:
            return false;
    }
}

const std::string& ApplicationLooks::sFieldName(U2 u2FieldId) const {
    return u2FieldId != 0 && u2FieldId <= fieldNames.size() ? fieldNames[u2FieldId - 1U] : kNoName;
}

const std::string& ApplicationLooks::sFormName(U2 u2FormId) const {
    return u2FormId != 0 && u2FormId <= formNames.size() ? formNames[u2FormId - 1U] : kNoName;
}

const std::string& ApplicationLooks::sFontName(U2 u2FontId) const {
    return u2FontId != 0 && u2FontId <= fonts.size() ? fonts[u2FontId - 1U].sName : kNoName;
}

void ApplicationView::Header(const ModelHeader& newHeader) {
    // A new pass reads the application from its start again.
    *this = ApplicationView();
    bHeaderSeen = true;
    header = newHeader;
}

FieldView& ApplicationView::FieldAt(U2 u2FieldId) {
    if (fields.size() <= u2FieldId) fields.resize(u2FieldId + 1U);
    return fields[u2FieldId];
}

const FieldView* ApplicationView::pField(U2 u2FieldId) const {
    return u2FieldId != 0 && u2FieldId < fields.size() ? &fields[u2FieldId] : nullptr;
}

const FieldDetails* ApplicationView::pDetails(U2 u2FieldId) const {
    const FieldView* pView = pField(u2FieldId);
    return pView != nullptr ? pView->pDetails.get() : nullptr;
}

FieldDetails& ApplicationView::DetailsAt(U2 u2FieldId) {
    FieldView& field = FieldAt(u2FieldId);
    if (!field.pDetails) field.pDetails = std::make_unique<FieldDetails>();
    return *field.pDetails;
}

namespace {

// Calls note(field, entry, role) for what each entry of the link does.
template <typename Note>
void EachLinkRole(const ModelLink& link, Note&& note) {
    for (std::size_t i = 0; i < link.fields.size(); ++i) {
        const ModelLinkField& field = link.fields[i];
        bool bPair = field.writeField.u2Id != 0 || !field.sName.empty();
        note(field.readField.u2Id, i, bPair ? LinkRole::kReads : LinkRole::kLists);
        note(field.writeField.u2Id, i, LinkRole::kWrites);
    }
}

template <typename Note>
void EachLinkRole(const ModelLinkInformation& link, Note&& note) {
    for (std::size_t i = 0; i < link.mappings.size(); ++i) {
        const ModelMapping& mapping = link.mappings[i];
        note(mapping.readField.u2Id, i, LinkRole::kReads);
        note(mapping.writeField.u2Id, i, LinkRole::kWrites);
        note(mapping.locateField.u2Id, i, LinkRole::kLocates);
    }
    for (std::size_t i = 0; i < link.virtualFields.size(); ++i) {
        note(link.virtualFields[i].field.u2Id, i, LinkRole::kVirtual);
    }
}

}  // namespace

// Twice over the entries of all links: the count of each field's roles,
// then the roles into their places, so that each field's stand together in
// the order of the links.
void ApplicationView::GatherLinkRoles() const {
    bRolesGathered_ = true;
    roleStarts_.assign(std::size_t{65536} + 1, 0);
    auto eachRole = [this](auto&& note) {
        for (std::size_t uLink = 0; uLink < links.size(); ++uLink) {
            const LinkView& view = links[uLink];
            auto noteOfLink = [&](U2 u2FieldId, std::size_t uEntry, LinkRole eRole) {
                if (u2FieldId != 0) note(u2FieldId, uLink, uEntry, eRole);
            };
            if (view.bExtended) {
                EachLinkRole(Information(view), noteOfLink);
            } else {
                EachLinkRole(Link(view), noteOfLink);
            }
        }
    };
    eachRole([this](U2 u2FieldId, std::size_t, std::size_t, LinkRole) {
        ++roleStarts_[std::size_t{u2FieldId} + 1];
    });
    for (std::size_t i = 1; i < roleStarts_.size(); ++i) roleStarts_[i] += roleStarts_[i - 1];
    roles_.resize(roleStarts_.back());
    std::vector<U4> next(roleStarts_.begin(), roleStarts_.end() - 1);
    eachRole([this, &next](U2 u2FieldId, std::size_t uLink, std::size_t uEntry, LinkRole eRole) {
        roles_[next[u2FieldId]++] = {static_cast<U4>(uLink), static_cast<U4>(uEntry), eRole};
    });
}

std::span<const FieldLinkRole> ApplicationView::LinkRoles(U2 u2FieldId) const {
    if (!bRolesGathered_) GatherLinkRoles();
    return std::span<const FieldLinkRole>(roles_).subspan(
        roleStarts_[u2FieldId], roleStarts_[std::size_t{u2FieldId} + 1] - roleStarts_[u2FieldId]);
}

void ApplicationView::Record(const ModelRecord& record) {
    ++llRecords;
    U2 u2Type = record.u2Type;
    if (bIsDrawnItem(u2Type)) {
        if (forms.empty()) {
            loneItems.push_back({u2Type, record.lOffset, record.item});
            return;
        }
        FieldOccurrence occurrence;
        occurrence.u4Form = static_cast<U4>(forms.size() - 1);
        occurrence.u4Item = static_cast<U4>(forms.back().items.size());
        if (u2Type == kRecordFormField && record.item.field.u2Id != 0) {
            FieldAt(record.item.field.u2Id).occurrences.push_back(occurrence);
        } else if (u2Type == kRecordFormTable) {
            occurrence.u4Column = 0;
            for (const ModelColumn& column : record.item.columns) {
                if (column.field.u2Id != 0)
                    FieldAt(column.field.u2Id).occurrences.push_back(occurrence);
                ++occurrence.u4Column;
            }
        }
        forms.back().items.push_back({u2Type, record.lOffset, record.item});
        return;
    }
    if (bIsLink(u2Type) || u2Type == kRecordLinkInformation) {
        LinkView& view = links.emplace_back();
        view.u2Type = u2Type;
        view.szTitle = record.szTitle;
        view.lOffset = record.lOffset;
        view.bExtended = u2Type == kRecordLinkInformation;
        if (view.bExtended) {
            view.uIndex = extendedLinks.size();
            extendedLinks.push_back(record.linkInformation);
        } else {
            view.uIndex = plainLinks.size();
            plainLinks.push_back(record.link);
        }
        bRolesGathered_ = false;
        return;
    }
    if (Keep(record)) {
        if (u2Type == kRecordFieldNames && fields.size() < fieldNames.size() + 1)
            fields.resize(fieldNames.size() + 1);
        return;
    }
    switch (u2Type) {
        case kRecordIgnoreRemote:
            bHasIgnoreRemote = true;
            u1IgnoreRemote = record.u1IgnoreRemote;
            break;
        case kRecordFormSize: {
            const U2 u2FormId = record.item.form.u2Id;
            FormView& form = forms.emplace_back();
            form.u2FormId = u2FormId;
            form.bFirstOfId = lastFormOfId_.find(u2FormId) == lastFormOfId_.end();
            form.u2Width = record.item.rectangle[2];
            form.u2Height = record.item.rectangle[3];
            lastFormOfId_[u2FormId] = forms.size() - 1;
            break;
        }
        case kRecordFieldTree:
        case kRecordFieldEventTree:
            DetailsAt(record.tree.owner.u2Id).trees.push_back(PrintedTree(u2Type, record.tree));
            break;
        case kRecordStackTree:
            stackTrees.push_back(PrintedTree(u2Type, record.tree));
            break;
        case kRecordFormTree: {
            // Beside the last form of that id, or the first one drawn later.
            auto found = lastFormOfId_.find(record.tree.owner.u2Id);
            if (found != lastFormOfId_.end()) {
                forms[found->second].formTrees.push_back(PrintedTree(u2Type, record.tree));
            } else {
                pendingFormTrees_.push_back(PrintedTree(u2Type, record.tree));
            }
            break;
        }
        case kRecordItemTree:
            if (forms.empty()) {
                itemTreesWithoutForm.push_back(PrintedTree(u2Type, record.tree));
            } else {
                forms.back().itemTrees.push_back(PrintedTree(u2Type, record.tree));
            }
            break;
        case kRecordFieldHelp: {
            FieldDetails& field = DetailsAt(record.fieldData.field.u2Id);
            field.bHasHelp = true;
            field.sHelpText = record.fieldData.sHelpText;
            break;
        }
        case kRecordFieldValue:
        case kRecordColumnValue:
        case kRecordFieldExpect: {
            FieldDetails& field = DetailsAt(record.fieldData.field.u2Id);
            std::vector<ModelValue>& values = u2Type == kRecordFieldValue    ? field.stored
                                              : u2Type == kRecordColumnValue ? field.columns
                                                                             : field.expected;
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

bool bTreeTitleNamesOwner(U2 u2Type) {
    return u2Type == kRecordFieldTree || u2Type == kRecordFieldEventTree ||
           u2Type == kRecordFormTree;
}

namespace {

constexpr U1 kBranchNode = 1;
constexpr U1 kConclusionNode = 2;
constexpr U1 kNullNode = 3;
constexpr U1 kEventNode = 4;

// Appends sText to the tree's texts and points the line at it.
void KeepText(TreeView& view, TreeLine& line, const std::string& sText) {
    line.u4Text = static_cast<U4>(view.sTexts.size());
    line.u4Length = static_cast<U4>(sText.size());
    view.sTexts += sText;
}

}  // namespace

TreeView PrintedTree(U2 u2Type, const ModelTree& tree) {
    TreeView view;
    view.u2Type = u2Type;
    view.u2Owner = tree.owner.u2Id;
    long lCount = static_cast<long>(tree.nodes.size());
    auto bValid = [lCount](long lNode) { return lNode >= 0 && lNode < lCount; };
    // Sibling chains still to print, the innermost on top; each node is
    // printed at most once, whatever the links say.
    struct Pending {
        long lNode;
        U4 u4Level;
    };
    std::vector<Pending> pending;
    if (bValid(tree.lRoot)) pending.push_back({tree.lRoot, 1});
    std::vector<bool> printed(tree.nodes.size(), false);
    while (!pending.empty()) {
        Pending& top = pending.back();
        if (!bValid(top.lNode) || printed[static_cast<std::size_t>(top.lNode)]) {
            pending.pop_back();
            continue;
        }
        const ModelNode& node = tree.nodes[static_cast<std::size_t>(top.lNode)];
        printed[static_cast<std::size_t>(top.lNode)] = true;
        U4 u4Level = top.u4Level;
        top.lNode = node.lNextSibling;
        U4 u4Content = u4Level;
        if (u4Level > 1) {
            TreeLine& line = view.lines.emplace_back();
            line.u4Depth = u4Level;
            line.eKind = TreeLineKind::kIf;
            KeepText(view, line, node.condition.sText);
            u4Content = u4Level + 1;
        }
        TreeLine line;
        line.u4Depth = u4Content;
        bool bPrinted = true;
        switch (node.u1Kind) {
            case kBranchNode:
                line.eKind =
                    node.field.u2Id == 0 ? TreeLineKind::kBranchYesNo : TreeLineKind::kBranch;
                line.u2Field = node.field.u2Id;
                break;
            case kConclusionNode:
                line.eKind = TreeLineKind::kConclusion;
                KeepText(view, line, node.conclusion.sText);
                break;
            case kNullNode:
                line.eKind = TreeLineKind::kNull;
                break;
            case kEventNode:
                line.eKind = TreeLineKind::kEvent;
                break;
            default:
                bPrinted = false;
                break;
        }
        if (bPrinted) view.lines.push_back(line);
        if (node.lFirstChild >= 0) pending.push_back({node.lFirstChild, u4Content + 1});
    }
    return view;
}

std::vector<std::string> ReadableTreeLines(const ApplicationLooks& looks, const TreeView& tree) {
    std::vector<std::string> lines;
    std::string sTitle = szTreeTitle(tree.u2Type);
    if (bTreeTitleNamesOwner(tree.u2Type)) {
        sTitle += tree.u2Type == kRecordFormTree ? looks.sFormName(tree.u2Owner)
                                                 : looks.sFieldName(tree.u2Owner);
    }
    lines.push_back(std::move(sTitle));
    for (const TreeLine& line : tree.lines) {
        std::string sLine(4U * line.u4Depth, ' ');
        const char* szThen = line.u4Depth > 1 ? "Then " : "";
        switch (line.eKind) {
            case TreeLineKind::kIf:
                sLine.append("If ").append(tree.Text(line));
                break;
            case TreeLineKind::kBranch:
                sLine.append("Branch on ").append(looks.sFieldName(line.u2Field));
                break;
            case TreeLineKind::kBranchYesNo:
                sLine.append("Branch on Yes/No");
                break;
            case TreeLineKind::kConclusion:
                sLine.append(szThen).append(tree.Text(line));
                break;
            case TreeLineKind::kNull:
                sLine.append(szThen).append("ERR");
                break;
            case TreeLineKind::kEvent:
                sLine.append("Branch on Event");
                break;
        }
        lines.push_back(std::move(sLine));
    }
    return lines;
}
