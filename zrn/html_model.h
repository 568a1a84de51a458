// What a page or a drawing shows of an application, gathered from the model
// as the scan hands the records over: the names, the palette, each form with
// its drawn items in file order, and by field everything that belongs to it.
// Only the model is read here; the page is then written from this view in
// one pass.
#pragma once

#include <array>
#include <optional>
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

// A tree as the page shows it: the type of the record that held it and its
// readable lines (ReadableTreeLines), joined by line feeds. The lines are
// made as the tree is read, so that its nodes are not kept.
struct TreeView {
    U2 u2Type = 0;
    std::string sText;
};

struct FormView {
    U2 u2FormId = 0;
    std::string sName;  // from the form names; empty when the id names nothing
    U2 u2Width = 0;
    U2 u2Height = 0;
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

struct FieldView {
    std::string sHelpText;
    bool bHasHelp = false;
    std::vector<ModelValue> stored;    // FIELDVALUE
    std::vector<ModelValue> columns;   // COLUMNVALUE, with their indexes
    std::vector<ModelValue> expected;  // FIELDEXPECT
    std::vector<TreeView> trees;       // value and event trees
    // The places of the field on the forms, in file order, and the links
    // that name it (indexes into the view's links, each once).
    std::vector<FieldOccurrence> occurrences;
    std::vector<U4> links;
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

class ApplicationView : public ModelConsumer {
  public:
    void Header(const ModelHeader& header) override;
    void Record(const ModelRecord& record) override;
    void End(const std::vector<ModelFunctionUse>& functions) override;

    bool bHeaderSeen = false;
    bool bEndSeen = false;
    ModelHeader header;
    std::vector<std::string> formNames;   // by id from 1
    std::vector<std::string> fieldNames;  // by id from 1
    std::vector<ModelFont> fonts;         // by id from 1
    bool bHasPalette = false;
    std::array<ModelColor, 16> palette{};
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
    // The field's name, or empty.
    const std::string& sFieldName(U2 u2FieldId) const;
    // The colour of a palette entry as #rrggbb, from the file's palette or
    // the default one.
    std::string_view ColorText(unsigned uColor) const {
        return std::string_view(colorTexts_[uColor % 16U].data(), 7);
    }
    const ModelLink& Link(const LinkView& link) const { return plainLinks[link.uIndex]; }
    const ModelLinkInformation& Information(const LinkView& link) const {
        return extendedLinks[link.uIndex];
    }

  private:
    FieldView& FieldAt(U2 u2FieldId);
    // Notes that the link last read names the field.
    void NoteLinkField(U2 u2FieldId);
    std::vector<TreeView> pendingFormTrees_;
    // The palette in use as text, made once.
    std::array<std::array<char, 8>, 16> colorTexts_ = ColorTexts(kDefaultPalette);
    // The index in forms of the last form of each id.
    std::unordered_map<U2, std::size_t> lastFormOfId_;
};

// The readable form of a tree as the analyser prints it under -t: the title
// line ("Value Tree for Field Total") and then one line per printed line,
// indentation included, in the file's code page. u2Type is the type of the
// record that held the tree.
std::vector<std::string> ReadableTreeLines(U2 u2Type, const ModelTree& tree);
