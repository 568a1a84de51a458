// What a page or a drawing shows of an application, gathered from the model
// as the scan hands the records over: the names, the palette, each form with
// its drawn items in file order, and by field everything that belongs to it.
// Only the model is read here; the page is then written from this view in
// one pass.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "readit/model.h"

// A drawn item with the type and offset of its record.
struct DrawnItem {
    U2 u2Type = 0;
    FilePos lOffset = 0;
    ModelItem item;
};

struct FormView {
    U2 u2FormId = 0;
    std::string sName;  // from the form names; empty when the id names nothing
    U2 u2Width = 0;
    U2 u2Height = 0;
    std::vector<DrawnItem> items;  // in file order
    std::vector<ModelTree> formTrees;
    // The item trees read while this form was the current one.
    std::vector<ModelTree> itemTrees;
};

// A tree with the type of the record that held it.
struct TreeView {
    U2 u2Type = 0;
    ModelTree tree;
};

struct FieldView {
    std::string sHelpText;
    bool bHasHelp = false;
    std::vector<ModelValue> stored;    // FIELDVALUE
    std::vector<ModelValue> columns;   // COLUMNVALUE, with their indexes
    std::vector<ModelValue> expected;  // FIELDEXPECT
    std::vector<TreeView> trees;       // value and event trees
};

// A link record of any kind, with its type and title.
struct LinkView {
    U2 u2Type = 0;
    std::string sTitle;
    FilePos lOffset = 0;
    ModelLink link;
    bool bExtended = false;
    ModelLinkInformation information;
};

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
    std::vector<ModelFunctionUse> functions;
    long long llRecords = 0;

    // The field's view; null for an id outside the names.
    const FieldView* pField(U2 u2FieldId) const;
    // The field's name, or empty.
    const std::string& sFieldName(U2 u2FieldId) const;

  private:
    FieldView& FieldAt(U2 u2FieldId);
    std::vector<ModelTree> pendingFormTrees_;
};

// The readable form of a tree as the analyser prints it under -t: the title
// line ("Value Tree for Field Total") and then one line per printed line,
// indentation included, in the file's code page.
std::vector<std::string> ReadableTreeLines(const TreeView& tree);

// The sixteen colours of the palette used when a file has none: the
// standard colours of the forms product's displays, in their usual order.
extern const std::array<ModelColor, 16> kDefaultPalette;
