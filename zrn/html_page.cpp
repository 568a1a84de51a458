// Writing the page from the view, section by section.
#include "zrn/html_page.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "zrn/html_script.h"
#include "zrn/svg_form.h"

namespace {

enum : U2 { kFormFieldRecord = 7, kFormTableRecord = 31 };

class PageWriter {
  public:
    PageWriter(PageOutput& out, const ApplicationView& view) : out_(out), view_(view) {}

    void Page(const std::string& sFile, const CheckResult& result, const std::string& sNonce);

  private:
    void Verdict(const CheckResult& result);
    void Contents();
    void Form(const FormView& form, std::size_t uIndex);
    void Trees(const std::vector<TreeView>& trees);
    void Tree(const TreeView& tree);
    void FieldPanel(U2 u2FieldId);
    void Occurrences(U2 u2FieldId);
    void Properties(const std::vector<ModelProperty>& properties);
    void Values(const char* szHeading, const std::vector<ModelValue>& values, bool bIndexed);
    void FieldLinks(U2 u2FieldId);
    void Links();
    void Link(const LinkView& link, std::size_t uIndex);
    void ExtendedLink(const ModelLinkInformation& link);
    void Fonts();
    void Functions();
    void Check(const CheckResult& result);
    void FieldReference(const ModelId& field);
    void LinkRole(const LinkView& link, const FieldLinkRole& role);
    void Expression(const ModelExpression& expression);

    PageOutput& out_;
    const ApplicationView& view_;
};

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
    return "";
}

std::string ValueText(const ModelValue& value) {
    std::string s = value.szTypeName;
    switch (value.u1DataType) {
        case 26:  // Number
            s += " " + value.sText;
            break;
        case 27:  // Text
            s += " \"" + value.sText + "\"";
            break;
        case 28:  // Logical
            s += value.u1Value != 0 ? " Yes" : " No";
            break;
        case 29:  // Error
            s += std::string(" ") + value.szErrorText;
            break;
        case 39:  // Event
            s += std::string(" ") + value.szEventName;
            break;
        default:
            break;
    }
    return s;
}

void PageWriter::Verdict(const CheckResult& result) {
    const char* szWord = szVerdictWord(result.eVerdict);
    out_.Markup("<p><span class=\"verdict verdict-")
        .Markup(szWord)
        .Markup("\">")
        .Markup(szWord)
        .Markup("</span> ")
        .Utf8(szVerdictSentence(result.eVerdict));
    if (!result.dropped.empty()) {
        out_.Markup(" ")
            .Number(static_cast<long long>(result.dropped.size()))
            .Markup(result.dropped.size() == 1 ? " record dropped" : " records dropped")
            .Markup(" (<a href=\"#check\">see why</a>).");
    }
    if (!result.sError.empty()) {
        out_.Markup(" The analyser stopped with: <q>").Utf8(result.sError).Markup("</q>.");
    }
    out_.Markup("</p>\n");
}

void PageWriter::Contents() {
    out_.Markup("<nav class=\"contents\" aria-label=\"Contents\">");
    std::size_t uIndex = 0;
    for (const FormView& form : view_.forms) {
        ++uIndex;
        out_.Markup("<a href=\"#form-")
            .Number(static_cast<long long>(uIndex))
            .Markup("\">Form ")
            .ShortText(view_.sFormName(form.u2FormId))
            .Markup("</a>");
    }
    out_.Markup(
        "<a href=\"#fields\">Fields</a><a href=\"#stack\">Stack tree</a>"
        "<a href=\"#links\">Links</a><a href=\"#fonts\">Fonts</a>"
        "<a href=\"#functions\">Functions</a><a href=\"#check\">Check</a></nav>\n");
}

void PageWriter::Trees(const std::vector<TreeView>& trees) {
    for (const TreeView& tree : trees) Tree(tree);
}

// The readable lines of a tree, made as they are written: each line with
// its depth as a number, which the style sheet indents by, and a name as a
// reference (the whole name heads the field's panel).
void PageWriter::Tree(const TreeView& tree) {
    out_.Markup("<pre class=\"tree\"><span>").Utf8(szTreeTitle(tree.u2Type));
    if (bTreeTitleNamesOwner(tree.u2Type)) {
        out_.ShortText(tree.u2Type == 28 ? view_.sFormName(tree.u2Owner)
                                         : view_.sFieldName(tree.u2Owner));
    }
    out_.Markup("</span>");
    for (const TreeLine& line : tree.lines) {
        out_.Markup("\n<span style=\"--d:").Number(line.u4Depth).Markup("\">");
        const char* szThen = line.u4Depth > 1 ? "Then " : "";
        switch (line.eKind) {
            case TreeLineKind::kIf:
                out_.Markup("If ").Text(tree.Text(line));
                break;
            case TreeLineKind::kBranch:
                out_.Markup("Branch on ").ShortText(view_.sFieldName(line.u2Field));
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

void PageWriter::Form(const FormView& form, std::size_t uIndex) {
    std::string sPrefix = "f" + std::to_string(uIndex);
    out_.Markup("<section class=\"form\" id=\"form-")
        .Number(static_cast<long long>(uIndex))
        .Markup("\"><h2>Form ");
    // The name whole once, at the first form of its id.
    if (form.bFirstOfId) {
        out_.Text(view_.sFormName(form.u2FormId));
    } else {
        out_.ShortText(view_.sFormName(form.u2FormId));
    }
    out_.Markup(" <span class=\"id\">form ")
        .Number(form.u2FormId)
        .Markup(", ")
        .Number(form.u2Width)
        .Markup(" × ")
        .Number(form.u2Height)
        .Markup(", ")
        .Number(static_cast<long long>(form.items.size()))
        .Markup(form.items.size() == 1 ? " item" : " items")
        .Markup("</span></h2>\n<div class=\"form-row\"><div class=\"drawing\">");
    DrawingOptions options;
    options.sIdPrefix = sPrefix;
    options.bFieldLinks = true;
    options.bWholeName = false;  // the heading has it
    DrawForm(out_, view_, form, options);
    out_.Markup(
        "</div>\n<aside class=\"side\"><div class=\"selection\" aria-live=\"polite\">"
        "<p class=\"hint\">Select a field (click it, or Tab to it and press Enter) to see its "
        "logic.</p></div>\n");
    if (!form.formTrees.empty()) {
        out_.Markup("<h3>Form tree</h3>\n");
        Trees(form.formTrees);
    }
    if (!form.itemTrees.empty()) {
        out_.Markup("<h3>Item trees</h3>\n");
        Trees(form.itemTrees);
    }
    out_.Markup("</aside></div></section>\n");
}

void PageWriter::Properties(const std::vector<ModelProperty>& properties) {
    // The end tag alone shows nothing.
    if (std::all_of(properties.begin(), properties.end(),
                    [](const ModelProperty& property) { return property.u1Code == 6; })) {
        return;
    }
    out_.Markup("<ul class=\"props\">");
    for (const ModelProperty& property : properties) {
        if (property.u1Code == 6) continue;  // the end tag
        out_.Markup("<li><code>").Utf8(property.szName).Markup("</code>");
        if (property.bHasFont) {
            out_.Markup(" ")
                .ShortText(view_.sFontName(property.font.u2Id))
                .Markup(" (font ")
                .Number(property.font.u2Id)
                .Markup(")");
        } else if (property.bHasPicture) {
            out_.Markup(" <code>").Text(property.sPictureString).Markup("</code>");
        } else if (!property.sides.empty() || property.u1Code == 4) {
            out_.Markup(":");
            for (const char* szSide : property.sides) out_.Markup(" ").Utf8(szSide);
            if (property.sides.empty())
                out_.Markup(property.u1Value == 0 ? " no border" : " no side");
        } else if (property.bHasValue) {
            out_.Markup(" ").Utf8(property.szValueLabel).Markup(" ").Number(property.u1Value);
            if (property.szValueName != nullptr)
                out_.Markup(" (").Utf8(property.szValueName).Markup(")");
        }
        out_.Markup("</li>");
    }
    out_.Markup("</ul>");
}

void PageWriter::Occurrences(U2 u2FieldId) {
    const FieldView* pField = view_.pField(u2FieldId);
    if (pField == nullptr || pField->occurrences.empty()) {
        out_.Markup("<h4>On the forms</h4><p class=\"none\">on no form</p>");
        return;
    }
    out_.Markup("<h4>On the forms</h4>");
    for (const FieldOccurrence& occurrence : pField->occurrences) {
        const FormView& form = view_.forms[occurrence.u4Form];
        const ModelItem& item = form.items[occurrence.u4Item].item;
        long long llForm = static_cast<long long>(occurrence.u4Form) + 1;
        if (occurrence.u4Column == FieldOccurrence::kNoColumn) {
            out_.Markup("<p>Form <a href=\"#form-")
                .Number(llForm)
                .Markup("\">")
                .ShortText(view_.sFormName(form.u2FormId))
                .Markup("</a> at ")
                .Number(item.rectangle[0])
                .Markup(", ")
                .Number(item.rectangle[1])
                .Markup(", ")
                .Number(item.rectangle[2])
                .Markup(" × ")
                .Number(item.rectangle[3])
                .Markup("</p>");
            Properties(item.properties);
        } else {
            const ModelColumn& column = item.columns[occurrence.u4Column];
            out_.Markup("<p>Column of table <q>")
                .ShortText(item.sText)
                .Markup("</q> on form <a href=\"#form-")
                .Number(llForm)
                .Markup("\">")
                .ShortText(view_.sFormName(form.u2FormId))
                .Markup("</a>, ")
                .Number(column.u2ColWidth)
                .Markup(" wide, background colour ")
                .Number(column.u1ColBGColor)
                .Markup("</p>");
            Properties(column.properties);
        }
    }
}

void PageWriter::Values(const char* szHeading, const std::vector<ModelValue>& values,
                        bool bIndexed) {
    if (values.empty()) return;
    out_.Markup("<h4>").Utf8(szHeading).Markup("</h4><ul class=\"props\">");
    for (const ModelValue& value : values) {
        out_.Markup("<li>");
        if (bIndexed) out_.Markup("row ").Number(value.u2Index).Markup(": ");
        out_.Text(ValueText(value));
        if (value.bHasSource) {
            out_.Markup(" <span class=\"id\">(").Utf8(value.szSourceName);
            if ((value.u1ValueSource & 0x80) != 0) out_.Markup(", clearable");
            out_.Markup(")</span>");
        }
        out_.Markup("</li>");
    }
    out_.Markup("</ul>");
}

void PageWriter::LinkRole(const LinkView& link, const FieldLinkRole& role) {
    if (link.bExtended) {
        const ModelLinkInformation& information = view_.Information(link);
        switch (role.eRole) {
            case LinkRole::kReads:
                out_.Markup("reads it from ")
                    .Text(information.mappings[role.u4Entry].sTableFieldName);
                break;
            case LinkRole::kWrites:
                out_.Markup("writes it to ")
                    .Text(information.mappings[role.u4Entry].sTableFieldName);
                break;
            case LinkRole::kLocates:
                out_.Markup("locates by it in ")
                    .Text(information.mappings[role.u4Entry].sTableFieldName);
                break;
            default:
                out_.Markup("virtual field ").Text(information.virtualFields[role.u4Entry].sName);
                break;
        }
        return;
    }
    const ModelLinkField& field = view_.Link(link).fields[role.u4Entry];
    switch (role.eRole) {
        case LinkRole::kLists:
            out_.Markup("lists it");
            return;
        case LinkRole::kReads:
            out_.Markup("reads it from");
            break;
        default:
            out_.Markup("writes it to");
            break;
    }
    if (!field.sName.empty()) out_.Markup(" ").Text(field.sName);
}

void PageWriter::FieldLinks(U2 u2FieldId) {
    const std::span<const FieldLinkRole> roles = view_.LinkRoles(u2FieldId);
    if (roles.empty()) return;
    out_.Markup("<h4>Links</h4><ul class=\"props\">");
    for (std::size_t i = 0; i < roles.size();) {
        const U4 u4Link = roles[i].u4Link;
        const LinkView& link = view_.links[u4Link];
        out_.Markup("<li><a href=\"#link-")
            .Number(static_cast<long long>(u4Link) + 1)
            .Markup("\">")
            .ShortText(link.bExtended ? view_.Information(link).sLinkName
                                      : view_.Link(link).sLinkName)
            .Markup("</a> <span class=\"id\">(")
            .Utf8(link.szTitle)
            .Markup(")</span>: ");
        // The roles of one link stand together: each link is read once, in
        // file order.
        for (bool bFirst = true; i < roles.size() && roles[i].u4Link == u4Link; ++i) {
            if (!bFirst) out_.Markup("; ");
            bFirst = false;
            LinkRole(link, roles[i]);
        }
        out_.Markup("</li>");
    }
    out_.Markup("</ul>");
}

void PageWriter::FieldPanel(U2 u2FieldId) {
    const std::string& sName = view_.sFieldName(u2FieldId);
    // The field's name whole, once: the panel's heading, which names the
    // panel too.
    out_.Markup("<section class=\"panel\" id=\"")
        .Markup(FieldAnchor(u2FieldId))
        .Markup("\" tabindex=\"-1\" aria-labelledby=\"name-")
        .Markup(FieldAnchor(u2FieldId))
        .Markup("\"><h3 id=\"name-")
        .Markup(FieldAnchor(u2FieldId))
        .Markup("\">")
        .Text(sName)
        .Markup(" <span class=\"id\">field ")
        .Number(u2FieldId)
        .Markup("</span></h3>");
    Occurrences(u2FieldId);
    if (const FieldDetails* pField = view_.pDetails(u2FieldId)) {
        if (pField->bHasHelp) {
            out_.Markup("<h4>Help</h4><pre class=\"help\">")
                .Text(pField->sHelpText)
                .Markup("</pre>");
        }
        Values("Expected values", pField->expected, false);
        Values("Stored value", pField->stored, false);
        Values("Stored column values", pField->columns, true);
        if (!pField->trees.empty()) {
            out_.Markup("<h4>Trees</h4>");
            Trees(pField->trees);
        }
    }
    FieldLinks(u2FieldId);
    out_.Markup("</section><span class=\"place\" id=\"place-")
        .Markup(FieldAnchor(u2FieldId))
        .Markup("\"></span>\n");
}

void PageWriter::FieldReference(const ModelId& field) {
    if (field.u2Id == 0) {
        out_.Markup("<span class=\"none\">none</span>");
        return;
    }
    out_.Markup("<a href=\"#")
        .Markup(FieldAnchor(field.u2Id))
        .Markup("\">")
        .ShortText(view_.sFieldName(field.u2Id))
        .Markup("</a>");
}

void PageWriter::Expression(const ModelExpression& expression) {
    out_.Markup("<code>").Text(expression.sText).Markup("</code>");
}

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

void PageWriter::Link(const LinkView& view, std::size_t uIndex) {
    const std::string& sName =
        view.bExtended ? view_.Information(view).sLinkName : view_.Link(view).sLinkName;
    out_.Markup("<section class=\"panel link\" id=\"link-")
        .Number(static_cast<long long>(uIndex))
        .Markup("\"><h3>");
    if (sName.empty()) {
        out_.Markup("<span class=\"none\">unnamed</span>");
    } else {
        out_.Text(sName);
    }
    out_.Markup(" <span class=\"id\">")
        .Utf8(view.szTitle)
        .Markup(" at offset ")
        .Number(view.lOffset)
        .Markup("</span></h3>");
    if (view.bExtended) {
        ExtendedLink(view_.Information(view));
        out_.Markup("</section>\n");
        return;
    }
    const ModelLink& link = view_.Link(view);
    out_.Markup("<p>");
    bool bFirst = true;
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
}

void PageWriter::Links() {
    out_.Markup("<section id=\"links\"><h2>Links</h2>\n");
    if (view_.links.empty()) out_.Markup("<p class=\"none\">no links</p>");
    std::size_t uIndex = 0;
    for (const LinkView& link : view_.links) Link(link, ++uIndex);
    out_.Markup("</section>\n");
}

void PageWriter::Fonts() {
    out_.Markup("<section id=\"fonts\"><h2>Fonts</h2>\n");
    if (view_.fonts.empty()) {
        out_.Markup("<p class=\"none\">no fonts; texts are drawn in 10 point Arial</p>");
    } else {
        out_.Markup("<table><tr><th>Font</th><th>Name</th><th>Size</th><th>Attributes</th></tr>");
        U2 u2Id = 0;
        for (const ModelFont& font : view_.fonts) {
            out_.Markup("<tr><td>")
                .Number(++u2Id)
                .Markup("</td><td>")
                .Text(font.sName)
                .Markup("</td><td>")
                .Number(font.u2Size)
                .Markup(" point</td><td>");
            for (const char* szAttribute : font.attributes)
                out_.Markup("<code>").Utf8(szAttribute).Markup("</code> ");
            out_.Markup("</td></tr>");
        }
        out_.Markup("</table>");
    }
    out_.Markup("</section>\n");
}

void PageWriter::Functions() {
    out_.Markup("<section id=\"functions\"><h2>Functions used</h2>\n");
    if (view_.functions.empty()) {
        out_.Markup("<p class=\"none\">none</p>");
    } else {
        out_.Markup("<table><tr><th>Function</th><th>Uses</th><th></th></tr>");
        for (const ModelFunctionUse& function : view_.functions) {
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
            if (szKind[0] != '\0') out_.Markup(" (").Utf8(szKind).Markup(")");
            out_.Markup("</td><td>")
                .Number(record.lSize)
                .Markup("</td><td>")
                .Utf8(record.sMessage)
                .Markup("</td></tr>");
        }
        out_.Markup("</table>");
    }
    out_.Markup("<p>Records read: ").Number(view_.llRecords);
    if (view_.bHeaderSeen) out_.Markup("; file format version ").Number(view_.header.u2Version);
    if (view_.bHasIgnoreRemote)
        out_.Markup(view_.u1IgnoreRemote != 0 ? "; remote requests are ignored"
                                              : "; remote requests are answered");
    out_.Markup(view_.bHasPalette ? "; colours from the file's palette"
                                  : "; colours from the default palette");
    out_.Markup(".</p></section>\n");
}

void PageWriter::Page(const std::string& sFile, const CheckResult& result,
                      const std::string& sNonce) {
    out_.Markup(
            "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
            "style-src 'unsafe-inline'; img-src data:; script-src 'nonce-")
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
    if (view_.forms.empty()) out_.Markup("<p class=\"none\">No form could be read.</p>\n");
    std::size_t uIndex = 0;
    for (const FormView& form : view_.forms) Form(form, ++uIndex);
    if (!view_.loneItems.empty()) {
        out_.Markup("<p>")
            .Number(static_cast<long long>(view_.loneItems.size()))
            .Markup(" drawn items come before any form size and belong to no form.</p>\n");
    }
    out_.Markup("<section id=\"fields\"><h2>Fields</h2>\n");
    U2 u2Count = static_cast<U2>(std::min<std::size_t>(view_.fieldNames.size(), 65535));
    if (u2Count == 0) out_.Markup("<p class=\"none\">no fields</p>");
    for (U2 u2Id = 1; u2Id != 0 && u2Id <= u2Count; ++u2Id) FieldPanel(u2Id);
    out_.Markup("</section>\n<section id=\"stack\"><h2>Stack tree</h2>\n");
    if (view_.stackTrees.empty()) out_.Markup("<p class=\"none\">no stack tree</p>");
    Trees(view_.stackTrees);
    if (!view_.itemTreesWithoutForm.empty()) {
        out_.Markup("<h3>Item trees before any form</h3>");
        Trees(view_.itemTreesWithoutForm);
    }
    out_.Markup("</section>\n");
    Links();
    Fonts();
    Functions();
    Check(result);
    out_.Markup("</main>\n<script nonce=\"")
        .Markup(sNonce)
        .Markup("\">")
        .Markup(kPageScript)
        .Markup("</script>\n</body></html>\n");
}

}  // namespace

void WritePage(PageOutput& out, const ApplicationView& view, const std::string& sFile,
               const CheckResult& result, const std::string& sNonce) {
    PageWriter writer(out, view);
    writer.Page(sFile, result, sNonce);
}

std::string SafeFileName(const std::string& sFormName, std::unordered_map<std::string, int>& used) {
    std::string sBase;
    for (char c : sFormName) {
        bool bKept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '_' || (c == '.' && !sBase.empty());
        sBase.push_back(bKept ? c : '_');
        if (sBase.size() >= 100) break;
    }
    if (sBase.empty()) sBase = "form";
    // Unique without regard to case, for file systems that ignore it. The
    // map holds the names given, in lower case, and under a key that begins
    // with a NUL (which no name has) the next number to try for each base.
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        return s;
    };
    std::string sName = sBase;
    int& iNext = used[std::string(1, '\0') + lower(sBase)];
    if (iNext < 2) iNext = 2;
    while (used.count(lower(sName)) != 0) sName = sBase + "-" + std::to_string(iNext++);
    used[lower(sName)] = 0;
    return sName;
}
