// What a page or a drawing shows of an application, gathered from the model
// as the scan hands the records over: the names, the palette, each form with
// its drawn items in file order, and by field everything that belongs to it.
// Only the model is read here. The model carries identifiers, not names:
// the names records are kept here once, and every name is looked up in them
// when it is written. Trees are kept as their nodes in the order they are
// printed, without their readable lines, which are made as they are written.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "readit/model.h"

// A drawn item with the type and offset of its record.
struct DrawnItem {
    U2 u2Type = 0;
    FilePos lOffset = 0;
    ModelItem item;
};

// One printed line of a tree: its depth (the analyser indents it by four
// blanks a level) and what it says.
enum class TreeLineKind : U1 {
    kIf,           // "If " and the condition
    kBranch,       // "Branch on " and the field's name
    kBranchYesNo,  // "Branch on Yes/No"
    kConclusion,   // "Then " (below the top) and the conclusion
    kNull,         // "Then " (below the top) and "ERR"
    kEvent,        // "Branch on Event"
};

struct TreeLine {
    U4 u4Depth = 0;
    TreeLineKind eKind = TreeLineKind::kIf;
    U2 u2Field = 0;  // kBranch
    // The condition or conclusion: a part of the tree's texts.
    U4 u4Text = 0;
    U4 u4Length = 0;
};

// A tree as the page shows it: the type of the record that held it, its
// owner (field or form), and its lines in the order printed, their texts in
// one string.
struct TreeView {
    U2 u2Type = 0;
    U2 u2Owner = 0;
    std::vector<TreeLine> lines;
    std::string sTexts;
    std::string_view Text(const TreeLine& line) const {
        return std::string_view(sTexts).substr(line.u4Text, line.u4Length);
    }
};

// The lines of a tree as the analyser prints them under -t, read from its
// stored nodes: each node once, whatever its links say.
TreeView PrintedTree(U2 u2Type, const ModelTree& tree);

class ApplicationLooks;

// The lines of the tree with their indentation and the names whole, as the
// analyser prints them.
std::vector<std::string> ReadableTreeLines(const ApplicationLooks& looks, const TreeView& tree);

// The title line of a tree ("Value Tree for Field "), to which the owner's
// name is added for field and form trees.
const char* szTreeTitle(U2 u2Type);
bool bTreeTitleNamesOwner(U2 u2Type);

struct FormView {
    U2 u2FormId = 0;
    U2 u2Width = 0;
    U2 u2Height = 0;
    // The first form of its id on the page (its heading gives the name whole).
    bool bFirstOfId = false;
    std::vector<DrawnItem> items;  // in file order
    std::vector<TreeView> formTrees;
    // The item trees read while this form was the current one.
    std::vector<TreeView> itemTrees;
};

// Where a field is drawn: a form field item, or a column of a form table
// (kNoColumn for a form field).
struct FieldOccurrence {
    static constexpr U4 kNoColumn = 0xFFFFFFFF;
    U4 u4Form = 0;
    U4 u4Item = 0;
    U4 u4Column = kNoColumn;
};

// What a link does with a field: an entry of the link (a pair, a listed
// field, a mapping or a virtual field) by its index, and the role.
enum class LinkRole : U1 { kReads, kLists, kWrites, kLocates, kVirtual };

struct FieldLinkRole {
    U4 u4Link = 0;   // index into the view's links
    U4 u4Entry = 0;  // index into the link's fields, mappings or virtual fields
    LinkRole eRole = LinkRole::kReads;
};

// What the records of the field's own say of it; most fields have none.
struct FieldDetails {
    std::string sHelpText;
    bool bHasHelp = false;
    std::vector<ModelValue> stored;    // FIELDVALUE
    std::vector<ModelValue> columns;   // COLUMNVALUE, with their indexes
    std::vector<ModelValue> expected;  // FIELDEXPECT
    std::vector<TreeView> trees;       // value and event trees
};

struct FieldView {
    // The places of the field on the forms, in file order.
    std::vector<FieldOccurrence> occurrences;
    std::unique_ptr<FieldDetails> pDetails;  // null when there are none
};

// A link record of any kind, with its type and title; its content is in
// the view's plain or extended links, at uIndex.
struct LinkView {
    U2 u2Type = 0;
    const char* szTitle = "";
    FilePos lOffset = 0;
    bool bExtended = false;
    std::size_t uIndex = 0;
};

// The sixteen colours of the palette used when a file has none: the
// standard colours of the forms product's displays, in their usual order.
extern const std::array<ModelColor, 16> kDefaultPalette;

// A palette's colours as #rrggbb (each channel held to 255).
std::array<std::array<char, 8>, 16> ColorTexts(const std::array<ModelColor, 16>& palette);

// The names records and the palette of an application, each kept once as
// the scan tells it: what a drawing needs besides its items.
class ApplicationLooks {
  public:
    // Keeps the record if it is a names record or the palette; false for
    // any other.
    bool Keep(const ModelRecord& record);

    std::vector<std::string> formNames;   // by id from 1
    std::vector<std::string> fieldNames;  // by id from 1
    std::vector<ModelFont> fonts;         // by id from 1
    bool bHasPalette = false;
    std::array<ModelColor, 16> palette{};

    // The field's or form's name, or empty.
    const std::string& sFieldName(U2 u2FieldId) const;
    const std::string& sFormName(U2 u2FormId) const;
    // The font's name, or empty.
    const std::string& sFontName(U2 u2FontId) const;
    // The colour of a palette entry as #rrggbb, from the file's palette or
    // the default one.
    std::string_view ColorText(unsigned uColor) const {
        return std::string_view(colorTexts_[uColor % 16U].data(), 7);
    }

  private:
    // The palette in use as text, made once.
    std::array<std::array<char, 8>, 16> colorTexts_ = ColorTexts(kDefaultPalette);
};

// The names records and the palette alone, for a writer that reads the file
// twice: once for these, once to write as the records come.
class LooksReader : public ModelConsumer {
  public:
    LooksReader() { bTreeNodes = false; }
    void Header(const ModelHeader&) override { looks = ApplicationLooks(); }
    void Record(const ModelRecord& record) override { looks.Keep(record); }
    void End(const std::vector<ModelFunctionUse>&) override {}
    ApplicationLooks looks;
};

class ApplicationView : public ModelConsumer, public ApplicationLooks {
  public:
    void Header(const ModelHeader& header) override;
    void Record(const ModelRecord& record) override;
    void End(const std::vector<ModelFunctionUse>& functions) override;

    bool bHeaderSeen = false;
    bool bEndSeen = false;
    ModelHeader header;
    bool bHasIgnoreRemote = false;
    U1 u1IgnoreRemote = 0;
    std::vector<FormView> forms;
    // Drawn items met before any FORMSIZE record: shown, but on no form.
    std::vector<DrawnItem> loneItems;
    std::vector<FieldView> fields;  // by id from 1 (index 0 unused)
    std::vector<TreeView> stackTrees;
    std::vector<TreeView> itemTreesWithoutForm;
    std::vector<LinkView> links;
    std::vector<ModelLink> plainLinks;
    std::vector<ModelLinkInformation> extendedLinks;
    std::vector<ModelFunctionUse> functions;
    long long llRecords = 0;

    // The field's view; null for an id outside the names.
    const FieldView* pField(U2 u2FieldId) const;
    // The field's details; null when it has none.
    const FieldDetails* pDetails(U2 u2FieldId) const;
    // What the links do with the field, in the order of the links and of
    // their entries. All fields' roles are gathered together when first
    // asked for, in one pass over the entries of all links.
    std::span<const FieldLinkRole> LinkRoles(U2 u2FieldId) const;
    const ModelLink& Link(const LinkView& link) const { return plainLinks[link.uIndex]; }
    const ModelLinkInformation& Information(const LinkView& link) const {
        return extendedLinks[link.uIndex];
    }

  private:
    FieldView& FieldAt(U2 u2FieldId);
    FieldDetails& DetailsAt(U2 u2FieldId);
    void GatherLinkRoles() const;
    std::vector<TreeView> pendingFormTrees_;
    // The link roles of field u2Id from roleStarts_[u2Id] up to the next.
    mutable bool bRolesGathered_ = false;
    mutable std::vector<U4> roleStarts_;
    mutable std::vector<FieldLinkRole> roles_;
    // The index in forms of the last form of each id.
    std::unordered_map<U2, std::size_t> lastFormOfId_;
};
