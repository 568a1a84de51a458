// Writing the page: its head from the index, the forms as the second read
// draws them, the records in file order as the third read tells them, and
// its end from the index.
#include "zrn/html_page.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <utility>

#include "vedavad/record_types.h"
#include "zrn/html_script.h"
#include "zrn/svg_form.h"

namespace {

// Writes an application as one HTML page, streamed while the file is read again, so that the page
// is never gathered in memory. IndexPage makes the first read and fills the PageIndex, which the
// head, the contents and the headings need before their records come round. WritePage then makes
// two more reads: FormsRead passes form sizes and drawn items to the PageWriter, and RecordsRead
// passes it the records in file order. The writer's methods open and close each other's markup, so
// WritePage's order of calls matters. SafeFileName stands apart and makes unique file names from
// form names.
bool bIsDrawnItem(U2 u2Type) {
    return bIsDrawnItemRecord(u2Type);
}

// Two shapes of link share this test. The extended one fills record.linkInformation and the others
// record.link, so code that handles a link must look at the type again before it reads either.
bool bIsLink(U2 u2Type) {
    return bIsTableLinkRecord(u2Type) || u2Type == kLinkInformationRecord;
}

// The start of a name in a heading of a record about its field or form: the
// whole name heads the panel or the form.
constexpr std::size_t kHeadingName = 32;

const char* szVerdictSentence(Verdict eVerdict) {
    switch (eVerdict) {
        case Verdict::kSound:
            return "Sound: the whole file reads without a repair.";
        case Verdict::kRepaired:
            return "Repaired: bad records were dropped; the page shows the repaired application.";
        case Verdict::kProtected:
            return "Protected: the file has a password, and nothing in it can be read.";
        case Verdict::kDamaged:
            return "Damaged: the file stops being readable; the page shows what could be read.";
    }
    // Reached when the value is none of the enumerators above; the caller then writes an empty
    // sentence.
    return "";
}

// Puts the type's name first and the value after it; a type without a case below gives its name
// alone. The result is not escaped, which is left to the caller.
std::string ValueText(const ModelValue& value) {
    const char* szTypeName = szDataTypeName(value.eDataType);
    // A std::string must not be made from a null pointer, so a type without a name starts from an
    // empty string.
    std::string s = szTypeName != nullptr ? szTypeName : "";
    switch (value.eDataType) {
        case DataType::kNumber:
            s += " " + value.sText;
            break;
        case DataType::kText:
            s += " \"" + value.sText + "\"";
            break;
        case DataType::kLogical:
            // Whatever is not 0 counts as yes, so a stored 5 reads Yes as a stored 1 does.
            s += value.u1Value != 0 ? " Yes" : " No";
            break;
        case DataType::kError:
            s += std::string(" ") + value.szErrorText;
            break;
        case DataType::kEvent:
            s += std::string(" ") + value.szEventName;
            break;
        default:
            break;
    }
    return s;
}

// Holds what has to last from one record to the next during the second and third reads. It keeps
// references to the output and the index, so both must outlive it, and the index must be filled
// before Head is called.
class PageWriter {
  public:
    PageWriter(PageOutput& out, const PageIndex& index)
        : out_(out), index_(index), looks_(index.looks) {}

    void Head(const std::string& sFile, const CheckResult& result, const std::string& sNonce);
    // The second read.
    void FormSize(const ModelRecord& record);
    void Item(const ModelRecord& record);
    void EndForm();
    void Panels();
    // The third read.
    void BeginRecords();
    void Record(const ModelRecord& record);
    void EndRecords();
    void Tail(const CheckResult& result, const std::string& sNonce);

  private:
    void Verdict(const CheckResult& result);
    void Contents();
    void Tree(const TreeView& tree);
    void Properties(const std::vector<ModelProperty>& properties);
    void Values(const std::vector<ModelValue>& values, bool bIndexed);
    void FieldReference(const ModelId& field);
    void Expression(const ModelExpression& expression);
    void ExtendedLink(const ModelLinkInformation& link);
    void Link(const ModelRecord& record);
    void Fonts();
    void Functions();
    void Check(const CheckResult& result);
    // A record about a field: opened with its heading (szWhat, then the
    // field's name as a link to its panel), closed by EndPart.
    void BeginPart(U2 u2FieldId, const char* szWhat);
    // Closes the div alone. The heading must be closed by then, and the same call ends form parts
    // and the stack tree's part.
    void EndPart() { out_.Markup("</div>\n"); }
    // A record about a form (number u4Form from 1; 0 for none), which the
    // script shows beside the form.
    void BeginFormPart(U4 u4Form) {
        // Without a form the attribute is left out instead of written as 0, as forms are numbered
        // from 1.
        out_.Markup("<div class=\"part\"");
        if (u4Form != 0) out_.Markup(" data-form=\"").Number(u4Form).Markup("\"");
        out_.Markup(">");
    }
    void FormLink(U4 u4Form, U2 u2FormId);
    void Place(const ModelRecord& record);
    void Columns(const ModelRecord& record);
    void LinkRoles(const ModelRecord& record, std::size_t uLink);

    PageOutput& out_;
    const PageIndex& index_;
    const ApplicationLooks& looks_;
    // The form being drawn by the second read, and its number from 1.
    std::unique_ptr<FormDrawer> pDrawer_;
    // Raised before it is used, so the first form becomes form-1, the anchor that Contents has
    // already linked to.
    std::size_t uForm_ = 0;
    // The third read: the form last sized, the last form of each id, the
    // links met.
    U4 u4Form_ = 0;
    // Several forms may share an id, and a form tree names its owner by id alone; the map leads
    // from the id to the latest such form.
    std::unordered_map<U2, U4> lastFormOfId_;
    // Numbers the link anchors, and still being 0 at the end tells EndRecords that no link was
    // met.
    std::size_t uLinks_ = 0;
};

// Written twice on a page: in the header from the first read's result, and in the Check section
// from the third's.
void PageWriter::Verdict(const CheckResult& result) {
    const char* szWord = szVerdictWord(result.eVerdict);
    // The word goes out unescaped and also ends a class name, so the verdict words must be free of
    // blanks and markup characters.
    out_.Markup("<p><span class=\"verdict verdict-")
        .Markup(szWord)
        .Markup("\">")
        .Markup(szWord)
        .Markup("</span> ")
        .Utf8(szVerdictSentence(result.eVerdict));
    // The link leads to the table that Check writes under the same condition, so the reasons are
    // there whenever this count is.
    if (!result.dropped.empty()) {
        out_.Markup(" ")
            .Number(static_cast<long long>(result.dropped.size()))
            .Markup(result.dropped.size() == 1 ? " record dropped" : " records dropped")
            .Markup(" (<a href=\"#check\">see why</a>).");
    }
    if (!result.sMessage.empty()) {
        out_.Markup(" The analyser stopped");
        // The place is added for a damaged file alone; with another verdict the message stands
        // without one.
        if (result.eVerdict == Verdict::kDamaged) out_.Markup(" ").Utf8(ErrorPlace(result));
        out_.Markup(" with: <q>").Utf8(result.sMessage).Markup("</q>.");
    }
    out_.Markup("</p>\n");
}

// Links go by a form's position in the file and not by its id, because ids can repeat: two forms
// with id 3 at the start of a file are still form-1 and form-2. FormSize counts the same way in
// the second read.
void PageWriter::Contents() {
    out_.Markup("<nav class=\"contents\" aria-label=\"Contents\">");
    std::size_t uIndex = 0;
    for (const FormEntry& form : index_.forms) {
        ++uIndex;
        out_.Markup("<a href=\"#form-")
            .Number(static_cast<long long>(uIndex))
            .Markup("\">Form ")
            .ShortText(looks_.sFormName(form.u2FormId))
            .Markup("</a>");
    }
    // These targets are the section ids that Panels, BeginRecords, Fonts, Functions and Check
    // write, and have to change together with them.
    out_.Markup(
        "<a href=\"#fields\">Fields</a><a href=\"#records\">Records</a>"
        "<a href=\"#fonts\">Fonts</a><a href=\"#functions\">Functions</a>"
        "<a href=\"#check\">Check</a></nav>\n");
}

// The page's counterpart of ReadableTreeLines, with the same words. It differs in escaping the
// file's text, in shortening names, and in leaving the indentation to the style sheet, so a change
// of wording belongs in both.
void PageWriter::Tree(const TreeView& tree) {
    out_.Markup("<pre class=\"tree\"><span>").Utf8(szTreeTitle(tree.u2Type));
    if (bTreeTitleNamesOwner(tree.u2Type)) {
        out_.ShortText(tree.u2Type == kFormTreeRecord ? looks_.sFormName(tree.u2Owner)
                                                      : looks_.sFieldName(tree.u2Owner));
    }
    out_.Markup("</span>");
    for (const TreeLine& line : tree.lines) {
        // The line break comes before each line and not after it, so the pre block does not end in
        // an empty line. The depth is handed over in --d and no blanks are written.
        out_.Markup("\n<span style=\"--d:").Number(line.u4Depth).Markup("\">");
        const char* szThen = line.u4Depth > 1 ? "Then " : "";
        switch (line.eKind) {
            case TreeLineKind::kIf:
                // Conditions and conclusions are written whole, since the tree is where they are
                // shown; the names of fields and forms are cut, because their panels and headings
                // carry them in full.
                out_.Markup("If ").Text(tree.Text(line));
                break;
            case TreeLineKind::kBranch:
                out_.Markup("Branch on ").ShortText(looks_.sFieldName(line.u2Field));
                break;
            case TreeLineKind::kBranchYesNo:
                out_.Markup("Branch on Yes/No");
                break;
            case TreeLineKind::kConclusion:
                out_.Markup(szThen).Text(tree.Text(line));
                break;
            case TreeLineKind::kNull:
                out_.Markup(szThen).Markup("ERR");
                break;
            case TreeLineKind::kEvent:
                out_.Markup("Branch on Event");
                break;
        }
        out_.Markup("</span>");
    }
    out_.Markup("</pre>\n");
}

// Writes one list entry per property. An empty list passes the test below as a list of end tags
// does, so neither leaves an empty ul behind.
void PageWriter::Properties(const std::vector<ModelProperty>& properties) {
    // The end tag alone shows nothing.
    if (std::all_of(properties.begin(), properties.end(), [](const ModelProperty& property) {
            return property.eCode == PropertyCode::kEop;
        })) {
        return;
    }
    out_.Markup("<ul class=\"props\">");
    for (const ModelProperty& property : properties) {
        if (property.eCode == PropertyCode::kEop) continue;  // the end tag
        const char* szName = szPropertyName(property.eCode);
        // A code without a name still gets its entry, with an empty code element; the null must
        // not reach Utf8, which takes a string_view.
        out_.Markup("<li><code>").Utf8(szName != nullptr ? szName : "").Markup("</code>");
        if (property.bHasFont) {
            out_.Markup(" ")
                .ShortText(looks_.sFontName(property.font.u2Id))
                .Markup(" (font ")
                .Number(property.font.u2Id)
                .Markup(")");
        } else if (property.bHasPicture) {
            out_.Markup(" <code>").Text(property.sPictureString).Markup("</code>");
        } else if (property.eCode == PropertyCode::kBorderMask) {
            // The mask is tested before the general value, so it is told as the names of its sides
            // and not as a bare number.
            out_.Markup(":");
            const BorderSides sides = property.sides();
            for (const auto& side : kBorderSideNames) {
                if (sides.bHas(side.eBit)) out_.Markup(" ").Utf8(side.szName);
            }
            // With none of the named sides set, bNone decides between the two wordings.
            if (!sides.bAny(kBorderSideNames))
                out_.Markup(sides.bNone() ? " no border" : " no side");
        } else if (property.bHasValue) {
            out_.Markup(" ").Utf8(property.szValueLabel).Markup(" ").Number(property.u1Value);
            // The number is written in each case, and the name follows in brackets where there is
            // one.
            if (property.szValueName != nullptr)
                out_.Markup(" (").Utf8(property.szValueName).Markup(")");
        }
        out_.Markup("</li>");
    }
    out_.Markup("</ul>");
}

void PageWriter::Values(const std::vector<ModelValue>& values, bool bIndexed) {
    out_.Markup("<ul class=\"props\">");
    for (const ModelValue& value : values) {
        out_.Markup("<li>");
        // Column values carry the row they belong to; for stored and expected values the caller
        // passes false and the index is left out.
        if (bIndexed) out_.Markup("row ").Number(value.u2Index).Markup(": ");
        // The string mixes the program's words with text from the file, so the whole of it goes
        // through Text, which decodes and escapes it.
        out_.Text(ValueText(value));
        // The source and the clearable mark are read together, and a value without a source shows
        // neither.
        if (value.bHasSource) {
            out_.Markup(" <span class=\"id\">(").Utf8(szValueSourceName(value.eSource()));
            if (value.bClearable()) out_.Markup(", clearable");
            out_.Markup(")</span>");
        }
        out_.Markup("</li>");
    }
    out_.Markup("</ul>");
}

// Field id 0 stands for no field and is written as none, without a link. Other ids link to the
// field's panel through FieldAnchor, the same function that gives the panel its id.
void PageWriter::FieldReference(const ModelId& field) {
    if (field.u2Id == 0) {
        out_.Markup("<span class=\"none\">none</span>");
        return;
    }
    out_.Markup("<a href=\"#")
        .Markup(FieldAnchor(field.u2Id))
        .Markup("\">")
        .ShortText(looks_.sFieldName(field.u2Id))
        .Markup("</a>");
}

void PageWriter::Expression(const ModelExpression& expression) {
    out_.Markup("<code>").Text(expression.sText).Markup("</code>");
}

// Writes the inside of a link's panel; Link opens the section before the call and closes it after.
// Parts that the record leaves empty are passed over, so a short link stays short.
void PageWriter::ExtendedLink(const ModelLinkInformation& link) {
    out_.Markup("<p>Link type: ")
        .Utf8(link.szTypeName)
        .Markup("; table <code>")
        .Text(link.sTableName)
        .Markup("</code>");
    if (!link.sIndex.empty()) out_.Markup("; index <code>").Text(link.sIndex).Markup("</code>");
    if (!link.sPrimaryTableName.empty())
        out_.Markup("; primary table <code>").Text(link.sPrimaryTableName).Markup("</code>");
    if (link.bHasPaths) {
        out_.Markup("; dictionary <code>")
            .Text(link.sDictionaryPath)
            .Markup("</code>; data <code>")
            .Text(link.sDataPath)
            .Markup("</code>");
    }
    out_.Markup("</p><p>Flags:");
    // Set by flags that are on and not by the list having entries, so a list whose flags are off
    // still reads none.
    bool bAnyFlag = false;
    for (const ModelFlag& flag : link.flags) {
        if (!flag.bOn) continue;
        bAnyFlag = true;
        out_.Markup(" <code>").Utf8(flag.szName).Markup("</code>");
    }
    if (!bAnyFlag) out_.Markup(" <span class=\"none\">none</span>");
    out_.Markup("</p>");
    if (!link.mappings.empty()) {
        out_.Markup(
            "<table><tr><th>Table field</th><th>Read field</th><th>Write field</th><th>Locate "
            "field</th></tr>");
        // One row may name up to three fields, or the same field more than once; an id of 0 shows
        // as none, which keeps the columns lined up.
        for (const ModelMapping& mapping : link.mappings) {
            out_.Markup("<tr><td><code>").Text(mapping.sTableFieldName).Markup("</code></td><td>");
            FieldReference(mapping.readField);
            out_.Markup("</td><td>");
            FieldReference(mapping.writeField);
            out_.Markup("</td><td>");
            FieldReference(mapping.locateField);
            out_.Markup("</td></tr>");
        }
        out_.Markup("</table>");
    }
    if (!link.filters.empty()) {
        out_.Markup("<table><tr><th>Filter</th><th>Flags</th><th>Expression</th></tr>");
        for (const ModelFilter& filter : link.filters) {
            out_.Markup("<tr><td>").Text(filter.sName);
            // The flag is tested first, so that in a link without an active filter an unnamed
            // filter is not marked for matching an empty name.
            if (link.bHasActiveFilter && filter.sName == link.sActiveFilter)
                out_.Markup(" <span class=\"id\">(active)</span>");
            out_.Markup("</td><td>");
            for (const ModelFlag& flag : filter.flags) {
                if (flag.bOn) out_.Markup("<code>").Utf8(flag.szName).Markup("</code> ");
            }
            out_.Markup("</td><td>");
            Expression(filter.filter);
            out_.Markup("</td></tr>");
        }
        out_.Markup("</table>");
    }
    // Told here as well as in the table, so the name is shown even when none of the listed filters
    // bears it.
    if (link.bHasActiveFilter)
        out_.Markup("<p>Active filter: ").Text(link.sActiveFilter).Markup("</p>");
    if (!link.virtualFields.empty()) {
        out_.Markup("<table><tr><th>Virtual field</th><th>Expression</th><th>Field</th></tr>");
        for (const ModelVirtualField& field : link.virtualFields) {
            out_.Markup("<tr><td><code>").Text(field.sName).Markup("</code></td><td>");
            Expression(field.expression);
            out_.Markup("</td><td>");
            FieldReference(field.field);
            out_.Markup("</td></tr>");
        }
        out_.Markup("</table>");
    }
}

// Writes a link's panel and then, through LinkRoles, a part for each field it names. Extended
// links leave early, as their details are laid out by ExtendedLink; the rest of the method serves
// the others.
void PageWriter::Link(const ModelRecord& record) {
    const bool bExtended = record.u2Type == kLinkInformationRecord;
    const std::string& sName = bExtended ? record.linkInformation.sLinkName : record.link.sLinkName;
    // Both kinds of link share this count, in file order. The number makes the panel's anchor and
    // is handed to LinkRoles, whose parts link back to it.
    const std::size_t uIndex = ++uLinks_;
    out_.Markup("<section class=\"panel link\" id=\"link-")
        .Number(static_cast<long long>(uIndex))
        .Markup("\"><h3>");
    if (sName.empty()) {
        out_.Markup("<span class=\"none\">unnamed</span>");
    } else {
        out_.Text(sName);
    }
    out_.Markup(" <span class=\"id\">")
        .Utf8(record.szTitle)
        .Markup(" at offset ")
        .Number(record.lOffset)
        .Markup("</span></h3>");
    if (bExtended) {
        ExtendedLink(record.linkInformation);
        out_.Markup("</section>\n");
        // Comes after the section's end tag, so the parts stand beside the panel and not inside
        // it.
        LinkRoles(record, uIndex);
        return;
    }
    const ModelLink& link = record.link;
    out_.Markup("<p>");
    bool bFirst = true;
    // Writes a label and its value, with the separator before each item but the first. A link with
    // just a table and an index gives "table" and "index" with one semicolon between them, and
    // empty values leave no stray separators.
    auto item = [&](const char* szLabel, const std::string& sValue) {
        if (sValue.empty()) return;
        if (!bFirst) out_.Markup("; ");
        bFirst = false;
        out_.Utf8(szLabel).Markup(" <code>").Text(sValue).Markup("</code>");
    };
    item("table", link.sTableName);
    item("dictionary", link.sDictionary);
    item("primary table", link.sPrimaryTableName);
    item("server", link.sServerApp);
    item("topic", link.sLinkTopic);
    item("index", link.sIndex);
    item("index field", link.sIndexField);
    // Kept out of the lambda because the mode is a C string that may be null, and because it is a
    // word of the program, written without the code element. Being last, it need not clear bFirst.
    if (link.szModeName != nullptr && link.szModeName[0] != '\0') {
        if (!bFirst) out_.Markup("; ");
        out_.Markup("mode ").Utf8(link.szModeName);
    }
    out_.Markup("</p>");
    if (!link.fields.empty()) {
        out_.Markup(
            "<table><tr><th>Outside field</th><th>Read field</th><th>Write field</th></tr>");
        for (const ModelLinkField& field : link.fields) {
            out_.Markup("<tr><td><code>").Text(field.sName).Markup("</code></td><td>");
            FieldReference(field.readField);
            out_.Markup("</td><td>");
            FieldReference(field.writeField);
            out_.Markup("</td></tr>");
        }
        out_.Markup("</table>");
    }
    out_.Markup("</section>\n");
    LinkRoles(record, uIndex);
}

// Leaves the h3 open so that the caller can add to the heading. The caller must close it before
// writing the content, and close the part with EndPart. The data-field attribute ties the part to
// its field by id, whatever the name looks like.
void PageWriter::BeginPart(U2 u2FieldId, const char* szWhat) {
    out_.Markup("<div class=\"part\" data-field=\"")
        .Number(u2FieldId)
        .Markup("\"><h3>")
        .Utf8(szWhat)
        .Markup(" <a href=\"#")
        .Markup(FieldAnchor(u2FieldId))
        .Markup("\">")
        .ShortText(looks_.sFieldName(u2FieldId), kHeadingName)
        .Markup("</a>");
}

// The number picks the anchor and the id gives the name, so both must belong to the same form.
// Number 0 means there is no section to point at, and the name is written as plain text.
void PageWriter::FormLink(U4 u4Form, U2 u2FormId) {
    if (u4Form == 0) {
        out_.Markup("form ").ShortText(looks_.sFormName(u2FormId), kHeadingName);
        return;
    }
    out_.Markup("form <a href=\"#form-")
        .Number(u4Form)
        .Markup("\">")
        .ShortText(looks_.sFormName(u2FormId), kHeadingName)
        .Markup("</a>");
}

// A form field: where it stands and its formats.
void PageWriter::Place(const ModelRecord& record) {
    const ModelItem& item = record.item;
    BeginPart(item.field.u2Id, "Place of");
    out_.Markup("</h3><p>");
    // Still 0 when the third read has met no form size record yet, so the field has no form to be
    // placed on.
    if (u4Form_ == 0) {
        out_.Markup("Before any form");
    } else {
        out_.Markup("On ");
        // Forms are numbered from 1 and the index from 0: on form 2 the id comes from forms[1].
        // The two agree because the first read added one entry for each form size record.
        FormLink(u4Form_, index_.forms[u4Form_ - 1].u2FormId);
    }
    // The first two numbers give the position and the last two the size, so {10, 20, 300, 40} is
    // written as at 10, 20, 300 × 40.
    out_.Markup(" at ")
        .Number(item.rectangle[0])
        .Markup(", ")
        .Number(item.rectangle[1])
        .Markup(", ")
        .Number(item.rectangle[2])
        .Markup(" × ")
        .Number(item.rectangle[3])
        .Markup("</p>");
    Properties(item.properties);
    EndPart();
}

// The columns of a table, by field: one part for each field, in the order
// of its first column, listing its columns.
void PageWriter::Columns(const ModelRecord& record) {
    const ModelItem& item = record.item;
    // Pairs each column's field with the column's position in the table; columns without a field
    // are left out, and the position keeps the numbering right in spite of that.
    std::vector<std::pair<U2, U4>> byField;
    for (std::size_t i = 0; i < item.columns.size(); ++i) {
        if (item.columns[i].field.u2Id != 0)
            byField.push_back({item.columns[i].field.u2Id, static_cast<U4>(i)});
    }
    // The parts come out in the order of field ids, and the stable sort keeps a field's columns in
    // table order. Columns for fields 7, 3, 7 give a part for field 3 with column 2, then one for
    // field 7 with columns 1 and 3.
    std::stable_sort(byField.begin(), byField.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // This loop has no step of its own: the inner loop moves i past the field's columns. It takes
    // at least one each time, since the id was read from that very entry.
    for (std::size_t i = 0; i < byField.size();) {
        const U2 u2FieldId = byField[i].first;
        BeginPart(u2FieldId, "Columns of");
        out_.Markup(" in table <q>").ShortText(item.sText, kHeadingName).Markup("</q> on ");
        if (u4Form_ == 0) {
            out_.Markup("no form");
        } else {
            FormLink(u4Form_, index_.forms[u4Form_ - 1].u2FormId);
        }
        out_.Markup("</h3><ul class=\"props\">");
        for (; i < byField.size() && byField[i].first == u2FieldId; ++i) {
            const ModelColumn& column = item.columns[byField[i].second];
            out_.Markup("<li>column ")
                .Number(static_cast<long long>(byField[i].second) + 1)
                .Markup(": ")
                .Number(column.u2ColWidth)
                .Markup(" wide, background colour ")
                .Number(column.u1ColBGColor);
            Properties(column.properties);
            out_.Markup("</li>");
        }
        out_.Markup("</ul>");
        EndPart();
    }
}

// What a link does with each field it names: one part for each field, in
// the order of its first entry, each role in the order of the entries.
void PageWriter::LinkRoles(const ModelRecord& record, std::size_t uLink) {
    // The pointer leads into the record's own strings, or is null, so a Role must not outlive the
    // record passed in.
    struct Role {
        U2 u2Field;
        U4 u4Entry;
        const char* szRole;
        const std::string* pWhere;  // the outside field, or null
    };
    std::vector<Role> roles;
    // Drops id 0 in one place, so the loops below can note each field of an entry without testing
    // it.
    auto note = [&roles](U2 u2Field, std::size_t uEntry, const char* szRole,
                         const std::string* pWhere) {
        if (u2Field != 0) roles.push_back({u2Field, static_cast<U4>(uEntry), szRole, pWhere});
    };
    if (record.u2Type == kLinkInformationRecord) {
        const ModelLinkInformation& link = record.linkInformation;
        for (std::size_t i = 0; i < link.mappings.size(); ++i) {
            const ModelMapping& mapping = link.mappings[i];
            // The calls run in the order in which the roles are to be read: a field that is both
            // read and written by one mapping gets "reads it from" before "writes it to".
            note(mapping.readField.u2Id, i, "reads it from ", &mapping.sTableFieldName);
            note(mapping.writeField.u2Id, i, "writes it to ", &mapping.sTableFieldName);
            note(mapping.locateField.u2Id, i, "locates by it in ", &mapping.sTableFieldName);
        }
        for (std::size_t i = 0; i < link.virtualFields.size(); ++i) {
            note(link.virtualFields[i].field.u2Id, i, "virtual field ",
                 &link.virtualFields[i].sName);
        }
    } else {
        for (std::size_t i = 0; i < record.link.fields.size(); ++i) {
            const ModelLinkField& field = record.link.fields[i];
            // An entry with neither a write field nor an outside name pairs its read field with
            // nothing, so it is told as "lists it". One with either of them is told as "reads it
            // from".
            const bool bPair = field.writeField.u2Id != 0 || !field.sName.empty();
            const std::string* pWhere = field.sName.empty() ? nullptr : &field.sName;
            note(field.readField.u2Id, i, bPair ? "reads it from" : "lists it", pWhere);
            note(field.writeField.u2Id, i, "writes it to", pWhere);
        }
    }
    // Brings the roles of one field together for the loop below; being stable, the sort leaves
    // them in the order noted.
    std::stable_sort(roles.begin(), roles.end(),
                     [](const Role& a, const Role& b) { return a.u2Field < b.u2Field; });
    const std::string& sName = record.u2Type == kLinkInformationRecord
                                   ? record.linkInformation.sLinkName
                                   : record.link.sLinkName;
    for (std::size_t i = 0; i < roles.size();) {
        const U2 u2FieldId = roles[i].u2Field;
        BeginPart(u2FieldId, "Link of");
        // Points at the panel that Link has just written under the same number.
        out_.Markup(": <a href=\"#link-").Number(static_cast<long long>(uLink)).Markup("\">");
        // A link without a name is named for what it is.
        if (sName.empty()) {
            out_.Markup("the link without a name");
        } else {
            out_.ShortText(sName, kHeadingName);
        }
        out_.Markup("</a> <span class=\"id\">(").Utf8(record.szTitle).Markup(")</span></h3><p>");
        // bFirst starts afresh for each field while i runs on, so the semicolons separate roles
        // within one part and the outer loop goes on at the next field.
        for (bool bFirst = true; i < roles.size() && roles[i].u2Field == u2FieldId; ++i) {
            if (!bFirst) out_.Markup("; ");
            bFirst = false;
            const Role& role = roles[i];
            out_.Markup(role.szRole);
            // The old links name the outside field after a blank; the
            // extended link's roles end in one.
            if (role.pWhere != nullptr) {
                if (record.u2Type != kLinkInformationRecord) out_.Markup(" ");
                out_.Text(*role.pWhere);
            }
        }
        out_.Markup("</p>");
        EndPart();
    }
}

// Opens a form's section and its drawing, and leaves both open for the items that follow. The tags
// are closed by EndForm.
void PageWriter::FormSize(const ModelRecord& record) {
    // No record marks the end of a form, so the next form size does; for the first form this call
    // does nothing.
    EndForm();
    ++uForm_;
    FormEntry form;
    // The entry comes from the first read. Should this read meet more forms than that one did, the
    // default entry is used instead of reading past the end.
    if (uForm_ <= index_.forms.size()) form = index_.forms[uForm_ - 1];
    out_.Markup("<section class=\"form\" id=\"form-")
        .Number(static_cast<long long>(uForm_))
        .Markup("\"><h2>Form ");
    // The name whole once, at the first form of its id.
    const std::string& sName = looks_.sFormName(record.item.form.u2Id);
    if (form.bFirstOfId) {
        out_.Text(sName);
    } else {
        out_.ShortText(sName);
    }
    out_.Markup(" <span class=\"id\">form ")
        .Number(record.item.form.u2Id)
        .Markup(", ")
        .Number(record.item.rectangle[2])
        .Markup(" × ")
        .Number(record.item.rectangle[3])
        .Markup(", ")
        .Number(form.u4Items)
        .Markup(form.u4Items == 1 ? " item" : " items")
        .Markup("</span></h2>\n<div class=\"form-row\"><div class=\"drawing\">");
    DrawingOptions options;
    // The prefix holds the form's number, f1 and then f2, so ids made with it differ from drawing
    // to drawing on the one page.
    options.sIdPrefix = "f" + std::to_string(uForm_);
    options.bFieldLinks = true;
    options.bWholeName = false;  // the heading has it
    // The drawer writes to the same output, so from here until EndForm other markup would land
    // inside the drawing.
    pDrawer_ = std::make_unique<FormDrawer>(out_, looks_, options, record.item.form.u2Id,
                                            record.item.rectangle[2], record.item.rectangle[3]);
}

void PageWriter::Item(const ModelRecord& record) {
    // An item before the first form size finds no drawer and is passed over; PageIndex has counted
    // it, and Panels gives the number.
    if (pDrawer_) pDrawer_->Item(record.u2Type, record.lOffset, record.item);
}

// May be called when no form is open, as FormSize does at the first form and Panels does in a file
// without forms.
void PageWriter::EndForm() {
    if (!pDrawer_) return;
    // Comes before the closing tags, so what the drawer has left to write stays inside the
    // drawing's div. The reset then makes a second call do nothing.
    pDrawer_->End();
    pDrawer_.reset();
    // Closes, in this order, the drawing, the side column, the form's row and the section that
    // FormSize opened.
    out_.Markup(
        "</div>\n<aside class=\"side\"><div class=\"selection\" aria-live=\"polite\">"
        "<p class=\"hint\">Select a field (click it, or Tab to it and press Enter) to see its "
        "logic.</p></div></aside></div></section>\n");
}

void PageWriter::Panels() {
    // The last form has no form size after it to close it, so it is closed here, before the page
    // goes on.
    EndForm();
    if (index_.llLoneItems > 0) {
        out_.Markup("<p>")
            .Number(index_.llLoneItems)
            .Markup(" drawn items come before any form size and belong to no form.</p>\n");
    }
    out_.Markup("<section id=\"fields\"><h2>Fields</h2>\n");
    // Ids are U2, so names past 65535 could not be referred to, and the cast below would wrap. The
    // loop counts in std::size_t, because a U2 could not pass 65535 to end it.
    const std::size_t uCount = std::min<std::size_t>(looks_.fieldNames.size(), 65535);
    if (uCount == 0) {
        out_.Markup("<p class=\"none\">no fields</p>");
    } else {
        out_.Markup(
            "<p class=\"hint\">What the records say of a field (its places, help, values, "
            "trees and links) is marked with its name under <a href=\"#records\">Records</a>, "
            "and gathered into its panel when it is selected.</p>\n");
    }
    // The field's name whole, once: the panel's heading, which names the
    // panel too.
    for (std::size_t u = 1; u <= uCount; ++u) {
        const U2 u2FieldId = static_cast<U2>(u);
        // The tabindex of -1 lets the panel take the focus without making it a stop for the Tab
        // key. The label points at the heading's id, which is built from the same anchor.
        out_.Markup("<section class=\"panel\" id=\"")
            .Markup(FieldAnchor(u2FieldId))
            .Markup("\" tabindex=\"-1\" aria-labelledby=\"name-")
            .Markup(FieldAnchor(u2FieldId))
            .Markup("\"><h3 id=\"name-")
            .Markup(FieldAnchor(u2FieldId))
            .Markup("\">")
            .Text(looks_.sFieldName(u2FieldId))
            .Markup(" <span class=\"id\">field ")
            .Number(u2FieldId)
            .Markup(
                "</span></h3><div class=\"parts\"></div></section><span class=\"place\" "
                "id=\"place-")
            .Markup(FieldAnchor(u2FieldId))
            .Markup("\"></span>\n");
    }
    out_.Markup("</section>\n");
}

void PageWriter::BeginRecords() {
    out_.Markup("<section id=\"records\"><h2>Records</h2>\n");
}

// Sends each record of the third read to the method that writes it. What it writes for a form
// rests on the form sizes met so far, so records must come in file order.
void PageWriter::Record(const ModelRecord& record) {
    const U2 u2Type = record.u2Type;
    // Tested ahead of the switch, because bIsTableLinkRecord decides for the table links and the
    // switch would have to name their types.
    if (bIsLink(u2Type)) {
        Link(record);
        return;
    }
    switch (u2Type) {
        case kFormSizeRecord:
            // The count moves before the form's own records arrive, so fields, tables and item
            // trees that follow are placed on this form.
            ++u4Form_;
            // Overwrites an earlier form of the same id: after forms with ids 4, 7, 4 the map
            // holds 3 for id 4 and 2 for id 7.
            lastFormOfId_[record.item.form.u2Id] = u4Form_;
            break;
        case kFormFieldRecord:
            if (record.item.field.u2Id != 0) Place(record);
            break;
        case kFormTableRecord:
            Columns(record);
            break;
        case kFieldHelpRecord:
            BeginPart(record.fieldData.field.u2Id, "Help of");
            out_.Markup("</h3><pre class=\"help\">")
                .Text(record.fieldData.sHelpText)
                .Markup("</pre>");
            EndPart();
            break;
        case kFieldValueRecord:
        case kColumnValueRecord:
        case kFieldExpectRecord:
            BeginPart(record.fieldData.field.u2Id, u2Type == kFieldValueRecord ? "Stored value of"
                                                   : u2Type == kColumnValueRecord
                                                       ? "Stored column values of"
                                                       : "Expected values of");
            out_.Markup("</h3>");
            // Column values are the one kind here whose values are told with their rows.
            Values(record.fieldData.values, u2Type == kColumnValueRecord);
            EndPart();
            break;
        case kFieldTreeRecord:
        case kFieldEventTreeRecord:
            BeginPart(record.tree.owner.u2Id,
                      u2Type == kFieldTreeRecord ? "Value tree of" : "Event tree of");
            out_.Markup("</h3>");
            Tree(PrintedTree(u2Type, record.tree));
            EndPart();
            break;
        case kFormTreeRecord: {
            // A form tree is linked to the latest form of its owner's id so far. When none has
            // been met, the number is 0 and the part goes out with the name alone. The find avoids
            // adding an entry for an unknown id, as operator[] would.
            auto found = lastFormOfId_.find(record.tree.owner.u2Id);
            const U4 u4Form = found == lastFormOfId_.end() ? 0 : found->second;
            BeginFormPart(u4Form);
            out_.Markup("<h3>Form tree of ");
            FormLink(u4Form, record.tree.owner.u2Id);
            out_.Markup("</h3>");
            Tree(PrintedTree(u2Type, record.tree));
            EndPart();
            break;
        }
        case kItemTreeRecord:
            // An item tree is placed by where it stands in the file: it goes with the form last
            // sized, not with one looked up by id.
            BeginFormPart(u4Form_);
            out_.Markup("<h3>Item tree");
            if (u4Form_ == 0) {
                out_.Markup(" before any form");
            } else {
                out_.Markup(" of ");
                FormLink(u4Form_, index_.forms[u4Form_ - 1].u2FormId);
            }
            out_.Markup("</h3>");
            Tree(PrintedTree(u2Type, record.tree));
            EndPart();
            break;
        case kStackTreeRecord:
            // A stack tree belongs to no field and no form, so its part carries neither attribute.
            out_.Markup("<div class=\"part\"><h3>Stack tree</h3>");
            Tree(PrintedTree(u2Type, record.tree));
            EndPart();
            break;
        // Other records leave nothing here; names, palette and drawn items reach the page by way
        // of the index and the second read.
        default:
            break;
    }
}

void PageWriter::EndRecords() {
    // Speaks of links alone; the section may well hold parts about fields and forms when this is
    // written.
    if (uLinks_ == 0) out_.Markup("<p class=\"none\">no links</p>");
    out_.Markup("</section>\n");
}

void PageWriter::Fonts() {
    out_.Markup("<section id=\"fonts\"><h2>Fonts</h2>\n");
    if (looks_.fonts.empty()) {
        out_.Markup("<p class=\"none\">no fonts; texts are drawn in 10 point Arial</p>");
    } else {
        out_.Markup("<table><tr><th>Font</th><th>Name</th><th>Size</th><th>Attributes</th></tr>");
        // A font's id is its position counted from 1, as sFontName looks it up, so the number
        // shown here is the one that properties quote.
        U2 u2Id = 0;
        for (const ModelFont& font : looks_.fonts) {
            out_.Markup("<tr><td>")
                .Number(++u2Id)
                .Markup("</td><td>")
                .Text(font.sName)
                .Markup("</td><td>")
                .Number(font.u2Size)
                .Markup(" point</td><td>");
            const FontStyles styles = font.styles();
            // A font may have several styles at once, each written from its own bit; with none
            // set, the cell stays empty.
            for (const auto& style : kFontStyleNames) {
                if (styles.bHas(style.eBit))
                    out_.Markup("<code>").Utf8(style.szName).Markup("</code> ");
            }
            out_.Markup("</td></tr>");
        }
        out_.Markup("</table>");
    }
    out_.Markup("</section>\n");
}

void PageWriter::Functions() {
    out_.Markup("<section id=\"functions\"><h2>Functions used</h2>\n");
    // The list was handed over by the first read's End, so it is complete before the page is
    // begun.
    if (index_.functions.empty()) {
        out_.Markup("<p class=\"none\">none</p>");
    } else {
        out_.Markup("<table><tr><th>Function</th><th>Uses</th><th>Known</th></tr>");
        for (const ModelFunctionUse& function : index_.functions) {
            out_.Markup("<tr><td><code>")
                .Text(function.sName)
                .Markup("</code></td><td>")
                .Number(function.llCount)
                .Markup("</td><td>");
            if (function.bObsolete)
                out_.Markup(
                    "<span class=\"obsolete\">obsolete: no longer known to the forms "
                    "product</span>");
            out_.Markup("</td></tr>");
        }
        out_.Markup("</table>");
    }
    out_.Markup("</section>\n");
}

// Ends the page's content with the verdict, the dropped records and some facts about the file. The
// verdict comes from the result passed in, the counts and the version from the index.
void PageWriter::Check(const CheckResult& result) {
    out_.Markup("<section id=\"check\"><h2>Check</h2>\n");
    Verdict(result);
    if (!result.dropped.empty()) {
        out_.Markup(
            "<table><tr><th>Offset</th><th>Record type</th><th>Bytes</th><th>Why</th></tr>");
        for (const DroppedRecord& record : result.dropped) {
            out_.Markup("<tr><td>")
                .Number(record.lOffset)
                .Markup("</td><td>")
                .Number(record.u2Type);
            const char* szKind = szModelRecordKind(record.u2Type);
            // A type without a known kind is shown by its number alone, without empty brackets.
            if (szKind[0] != '\0') out_.Markup(" (").Utf8(szKind).Markup(")");
            out_.Markup("</td><td>")
                .Number(record.lSize)
                .Markup("</td><td>")
                .Utf8(record.sMessage)
                .Markup("</td></tr>");
        }
        out_.Markup("</table>");
    }
    // Counts each record of the first read, those with names or colours and those that leave no
    // trace on the page included.
    out_.Markup("<p>Records read: ").Number(index_.llRecords);
    // Without a header the version would be whatever the index started with, so it is left out;
    // the remote setting below is guarded in the same way.
    if (index_.bHeaderSeen) out_.Markup("; file format version ").Number(index_.header.u2Version);
    if (index_.bHasIgnoreRemote)
        out_.Markup(index_.u1IgnoreRemote != 0 ? "; remote requests are ignored"
                                               : "; remote requests are answered");
    out_.Markup(looks_.bHasPalette ? "; colours from the file's palette"
                                   : "; colours from the default palette");
    out_.Markup(".</p></section>\n");
}

// Writes everything up to the open main element, which Tail closes. It runs before the second
// read, so it can use nothing but the index and the first result.
void PageWriter::Head(const std::string& sFile, const CheckResult& result,
                      const std::string& sNonce) {
    out_.Markup(
            "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
            "style-src 'unsafe-inline'; img-src data:; base-uri 'none'; form-action 'none'; "
            "script-src 'nonce-")
        .Markup(sNonce)
        .Markup("'\">\n<title>")
        .Utf8(sFile)
        .Markup(" — zrn</title>\n<style>")
        .Markup(kPageStyle)
        .Markup("</style></head>\n<body>\n<header class=\"page\"><h1>")
        .Utf8(sFile)
        .Markup("</h1>\n");
    Verdict(result);
    out_.Markup("</header>\n");
    Contents();
    out_.Markup("<main>\n");
    if (index_.forms.empty()) out_.Markup("<p class=\"none\">No form could be read.</p>\n");
}

// Closes the main element and puts the script last, when the elements it works on are already in
// the document.
void PageWriter::Tail(const CheckResult& result, const std::string& sNonce) {
    Fonts();
    Functions();
    Check(result);
    out_.Markup("</main>\n<script nonce=\"")
        .Markup(sNonce)
        .Markup("\">")
        .Markup(kPageScript)
        .Markup("</script>\n</body></html>\n");
}

// The consumers of the second and third reads.
class FormsRead : public ModelConsumer {
  public:
    // The drawings use no trees, so this read does without their nodes. RecordsRead leaves the
    // setting alone, because PrintedTree needs them.
    explicit FormsRead(PageWriter& writer) : writer_(writer) { bTreeNodes = false; }
    void Header(const ModelHeader&) override {}
    void Record(const ModelRecord& record) override {
        if (record.u2Type == kFormSizeRecord) {
            writer_.FormSize(record);
        } else if (bIsDrawnItem(record.u2Type)) {
            writer_.Item(record);
        }
    }
    void End(const std::vector<ModelFunctionUse>&) override {}

  private:
    PageWriter& writer_;
};

class RecordsRead : public ModelConsumer {
  public:
    explicit RecordsRead(PageWriter& writer) : writer_(writer) {}
    void Header(const ModelHeader&) override {}
    void Record(const ModelRecord& record) override { writer_.Record(record); }
    void End(const std::vector<ModelFunctionUse>&) override {}

  private:
    PageWriter& writer_;
};

}  // namespace

void PageIndex::Header(const ModelHeader& newHeader) {
    bHeaderSeen = true;
    header = newHeader;
}

void PageIndex::Record(const ModelRecord& record) {
    // Counted before the early return below, so names records and the palette are in the total
    // too.
    ++llRecords;
    if (looks.Keep(record)) return;
    const U2 u2Type = record.u2Type;
    if (u2Type == kFormSizeRecord) {
        // Exactly one entry for each form size record, in file order; the later reads find a form
        // by this position.
        FormEntry& form = forms.emplace_back();
        form.u2FormId = record.item.form.u2Id;
        form.u2Width = record.item.rectangle[2];
        form.u2Height = record.item.rectangle[3];
        // The insert succeeds for a new id alone: ids 4, 7, 4 give true, true, false, and FormSize
        // writes the name whole where it is true.
        form.bFirstOfId = formIds_.insert(form.u2FormId).second;
    } else if (bIsDrawnItem(u2Type)) {
        // Items belong to the form size before them, so those that come earlier are counted apart.
        if (forms.empty()) {
            ++llLoneItems;
        } else {
            ++forms.back().u4Items;
        }
    } else if (u2Type == kIgnoreRemoteRecord) {
        bHasIgnoreRemote = true;
        u1IgnoreRemote = record.u1IgnoreRemote;
    } else if (bIsLink(u2Type)) {
        ++llLinks;
    }
}

void PageIndex::End(const std::vector<ModelFunctionUse>& used) {
    functions = used;
}

// Makes the first read. The index should be fresh, as its counts and its list of forms are added
// to and not cleared.
CheckResult IndexPage(ApplicationFile& file, PageIndex& index) {
    return file.Check(&index);
}

// Compares how two reads ended: the verdict, the message, the place and the dropped records in
// order. The sizes are compared first, so the loop can use one index for both lists.
bool bSameVerdict(const CheckResult& first, const CheckResult& second) {
    if (first.eVerdict != second.eVerdict || first.sMessage != second.sMessage ||
        first.lOffset != second.lOffset || first.u2Type != second.u2Type ||
        first.bInHeader != second.bInHeader || first.dropped.size() != second.dropped.size()) {
        return false;
    }
    for (std::size_t i = 0; i < first.dropped.size(); ++i) {
        const DroppedRecord& a = first.dropped[i];
        const DroppedRecord& b = second.dropped[i];
        if (a.lOffset != b.lOffset || a.u2Type != b.u2Type || a.lSize != b.lSize ||
            a.sMessage != b.sMessage) {
            return false;
        }
    }
    return true;
}

// Writes the page and returns the third read's result, or the second's when that read fails. The
// caller learns of trouble from sIoError.
CheckResult WritePage(PageOutput& out, ApplicationFile& file, const PageIndex& index,
                      const CheckResult& first, const std::string& sFile,
                      const std::string& sNonce) {
    PageWriter writer(out, index);
    writer.Head(sFile, first, sNonce);
    FormsRead forms(writer);
    CheckResult second = file.Check(&forms);
    // Called before the error is looked at, so that a form left open by a failed read is still
    // closed. EndRecords below stands ahead of its test for the same reason.
    writer.Panels();
    if (!second.sIoError.empty()) return second;
    writer.BeginRecords();
    RecordsRead records(writer);
    CheckResult third = file.Check(&records);
    writer.EndRecords();
    if (!third.sIoError.empty()) return third;
    writer.Tail(third, sNonce);
    // The head was written from the first read and the sections from the others, so differing
    // verdicts mean that the page mixes two states of the file. The page is complete by now, but
    // the result reports an error.
    if (!bSameVerdict(first, second) || !bSameVerdict(first, third)) {
        third.sIoError = "the file changed while it was read";
    }
    return third;
}

// Turns a form's name into a file name that has not been given yet, and notes it in used. The same
// map must be passed for the whole set of files, or names may repeat.
std::string SafeFileName(const std::string& sFormName, std::unordered_map<std::string, int>& used) {
    std::string sBase;
    for (char c : sFormName) {
        // Works byte by byte, so a character of two bytes becomes two underscores. A dot is kept
        // after the first place: "a/b.c" gives "a_b.c" and ".x" gives "_x".
        bool bKept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '_' || (c == '.' && !sBase.empty());
        sBase.push_back(bKept ? c : '_');
        // Holds the base to 100 characters; the prefix and the number added below come on top of
        // that.
        if (sBase.size() >= 100) break;
    }
    if (sBase.empty()) sBase = "form";
    // A name that a command line would take for an option, or that Windows
    // takes for a device (CON, NUL, COM1, LPT1, ... with any extension), gets
    // a prefix, as a leading dot does.
    auto upper = [](std::string s) {
        for (char& c : s) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        return s;
    };
    // The part before the first dot decides, so "con.txt" has the stem CON and becomes "_con.txt".
    // Without a dot, find gives npos and substr takes the whole name.
    const std::string sStem = upper(sBase.substr(0, sBase.find('.')));
    static constexpr const char* kDevices[] = {"CON", "PRN", "AUX", "NUL"};
    bool bDevice = std::find(std::begin(kDevices), std::end(kDevices), sStem) != std::end(kDevices);
    // Takes COM or LPT with one digit, so COM1 is a device here and COM10 is not.
    if (sStem.size() == 4 && (sStem.starts_with("COM") || sStem.starts_with("LPT")) &&
        sStem[3] >= '0' && sStem[3] <= '9') {
        bDevice = true;
    }
    if (bDevice || sBase[0] == '-') sBase.insert(0, "_");
    // Unique without regard to case, for file systems that ignore it. The
    // map holds the names given, in lower case, and under a key that begins
    // with a NUL (which no name has) the next number to try for each base.
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        return s;
    };
    std::string sName = sBase;
    // The reference stays good while names are added, because an unordered_map does not move its
    // elements when it grows. Keeping the next number here saves trying the earlier ones again.
    int& iNext = used[std::string(1, '\0') + lower(sBase)];
    // A new entry starts at 0 and is raised to 2, the first suffix. Forms named Order, order and
    // ORDER thus become Order, order-2 and ORDER-3.
    if (iNext < 2) iNext = 2;
    while (used.count(lower(sName)) != 0) sName = sBase + "-" + std::to_string(iNext++);
    // The key alone matters here, since the loop above asks just whether it is present. It is the
    // final name, so a later form really called order-2 also sees it as taken.
    used[lower(sName)] = 0;
    return sName;
}
