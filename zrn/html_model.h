// What a page or a drawing needs of an application besides the record it is
// writing: the names records and the palette, kept once as the scan tells
// them (the model carries identifiers, and every name is looked up here
// when it is written), and a tree's nodes in the order they are printed,
// from which its readable lines are made as they are written.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "readit/model.h"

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
