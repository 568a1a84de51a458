// The names records and the palette as the scan tells them, and a tree's
// stored nodes in the order the analyser prints them.
#include "zrn/html_model.h"

#include <algorithm>
#include <utility>

#include "vedavad/record_types.h"

namespace {

// Keeps the names and colours that an application's records carry, and turns a tree's linked nodes
// into the flat list of lines that gets printed. Keep takes records as they arrive and fills the
// lists that the name lookups read by id; a lookup that finds nothing hands back kNoName, so its
// caller still gets a reference that stays valid. PrintedTree walks the links and yields a
// TreeView, which ReadableTreeLines then puts into words with names from the looks.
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
            // The cap has to come before the digits are picked: 300 becomes 255 and gives ff,
            // while 300 >> 4 would be 18, past the sixteen digits. A value of 128 gives 8 and 0,
            // so 80.
            unsigned uValue = std::min<unsigned>(u2Channel, 255U);
            text[uAt++] = kDigits[uValue >> 4];
            text[uAt++] = kDigits[uValue & 15U];
        }
    }
    return texts;
}

bool ApplicationLooks::Keep(const ModelRecord& record) {
    switch (record.u2Type) {
        // A later record of the same type replaces the list whole; nothing is merged.
        case kFormNamesRecord:
            formNames = record.names.names;
            return true;
        case kFieldNamesRecord:
            fieldNames = record.names.names;
            return true;
        case kFontNamesRecord:
            fonts = record.names.fonts;
            return true;
        case kColorPaletteRecord:
            bHasPalette = true;
            palette = record.palette;
            // ColorText reads these texts and not palette, so they must be made anew whenever
            // palette changes.
            colorTexts_ = ColorTexts(palette);
            return true;
        default:
            return false;
    }
}

const std::string& ApplicationLooks::sFieldName(U2 u2FieldId) const {
    // Ids count from 1, so id 3 reads entry 2. Id 0 is ruled out first, as 0 - 1U would wrap to a
    // huge index.
    return u2FieldId != 0 && u2FieldId <= fieldNames.size() ? fieldNames[u2FieldId - 1U] : kNoName;
}

const std::string& ApplicationLooks::sFormName(U2 u2FormId) const {
    return u2FormId != 0 && u2FormId <= formNames.size() ? formNames[u2FormId - 1U] : kNoName;
}

const std::string& ApplicationLooks::sFontName(U2 u2FontId) const {
    return u2FontId != 0 && u2FontId <= fonts.size() ? fonts[u2FontId - 1U].sName : kNoName;
}

const char* szTreeTitle(U2 u2Type) {
    switch (u2Type) {
        case kFieldTreeRecord:
            return "Value Tree for Field ";
        case kFieldEventTreeRecord:
            return "Event Tree for Field ";
        case kStackTreeRecord:
            return "Event Tree for Stack";
        case kFormTreeRecord:
            return "Event Tree for Form ";
        default:
            return "Event Tree for Item";
    }
}

// Must agree with szTreeTitle: the titles of these three types end in a blank, ready for the name,
// and the others do not.
bool bTreeTitleNamesOwner(U2 u2Type) {
    return u2Type == kFieldTreeRecord || u2Type == kFieldEventTreeRecord ||
           u2Type == kFormTreeRecord;
}

namespace {

// Appends sText to the tree's texts and points the line at it.
void KeepText(TreeView& view, TreeLine& line, const std::string& sText) {
    // The offset is taken before the text is appended. Offsets, unlike views, stay right when
    // sTexts grows and moves.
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
        // A chain ends at a link out of range or at a node already printed, so links that form a
        // loop cannot keep the walk going.
        if (!bValid(top.lNode) || printed[static_cast<std::size_t>(top.lNode)]) {
            pending.pop_back();
            continue;
        }
        const ModelNode& node = tree.nodes[static_cast<std::size_t>(top.lNode)];
        printed[static_cast<std::size_t>(top.lNode)] = true;
        U4 u4Level = top.u4Level;
        // The chain moves on to the sibling before the child is pushed, since the push may move
        // the vector's storage and leave top dangling. The children still print before that
        // sibling, being on top.
        top.lNode = node.lNextSibling;
        U4 u4Content = u4Level;
        // A node below the top has its condition on one line and its content a level deeper: the
        // root prints at depth 1, its child has its If at 2 and its Then at 3, and that child's
        // own children start at 4.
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
        switch (node.eKind()) {
            case TreeNodeKind::kBranch:
                line.eKind =
                    node.field.u2Id == 0 ? TreeLineKind::kBranchYesNo : TreeLineKind::kBranch;
                line.u2Field = node.field.u2Id;
                break;
            case TreeNodeKind::kConclusion:
                line.eKind = TreeLineKind::kConclusion;
                KeepText(view, line, node.conclusion.sText);
                break;
            case TreeNodeKind::kNull:
                line.eKind = TreeLineKind::kNull;
                break;
            case TreeNodeKind::kEvent:
                line.eKind = TreeLineKind::kEvent;
                break;
            default:
                // A node of another kind writes no content line, but its condition stays and its
                // children are still walked.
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
        sTitle += tree.u2Type == kFormTreeRecord ? looks.sFormName(tree.u2Owner)
                                                 : looks.sFieldName(tree.u2Owner);
    }
    lines.push_back(std::move(sTitle));
    for (const TreeLine& line : tree.lines) {
        // Depth 1 gives four blanks and depth 3 twelve; the title alone stands at the margin.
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
