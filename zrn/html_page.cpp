// Writing the page from the view, section by section.
#include "zrn/html_page.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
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
        out_.Markup(" The analyser stopped");
        if (result.eVerdict == Verdict::kDamaged) out_.Markup(" ").Utf8(ErrorPlace(result));
        out_.Markup(" with: <q>").Utf8(result.sError).Markup("</q>.");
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
            .Text(form.sName)
            .Markup("</a>");
    }
    out_.Markup(
        "<a href=\"#fields\">Fields</a><a href=\"#stack\">Stack tree</a>"
        "<a href=\"#links\">Links</a><a href=\"#fonts\">Fonts</a>"
        "<a href=\"#functions\">Functions</a><a href=\"#check\">Check</a></nav>\n");
}

void PageWriter::Trees(const std::vector<TreeView>& trees) {
    for (const TreeView& tree : trees) {
        out_.Markup("<pre class=\"tree\">").Text(tree.sText).Markup("</pre>\n");
    }
}

void PageWriter::Form(const FormView& form, std::size_t uIndex) {
    std::string sPrefix = "f" + std::to_string(uIndex);
    out_.Markup("<section class=\"form\" id=\"form-")
        .Number(static_cast<long long>(uIndex))
        .Markup("\"><h2>Form ")
        .Text(form.sName)
        .Markup(" <span class=\"id\">form ")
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
    out_.Markup("<ul class=\"props\">");
    for (const ModelProperty& property : properties) {
        if (property.u1Code == 6) continue;  // the end tag
        out_.Markup("<li><code>").Utf8(property.szName).Markup("</code>");
        if (property.bHasFont) {
            out_.Markup(" ")
                .Text(property.font.sName)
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
                .Text(form.sName)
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
                .Text(item.sText)
                .Markup("</q> on form <a href=\"#form-")
                .Number(llForm)
                .Markup("\">")
                .Text(form.sName)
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

void PageWriter::FieldLinks(U2 u2FieldId) {
    const FieldView* pField = view_.pField(u2FieldId);
    if (pField == nullptr) return;
    bool bAny = false;
    std::vector<std::string> roles;
    for (U4 u4Link : pField->links) {
        const LinkView& link = view_.links[u4Link];
        std::size_t uIndex = std::size_t{u4Link} + 1;
        roles.clear();
        if (link.bExtended) {
            const ModelLinkInformation& information = view_.Information(link);
            for (const ModelMapping& mapping : information.mappings) {
                if (mapping.readField.u2Id == u2FieldId)
                    roles.push_back("reads it from " + mapping.sTableFieldName);
                if (mapping.writeField.u2Id == u2FieldId)
                    roles.push_back("writes it to " + mapping.sTableFieldName);
                if (mapping.locateField.u2Id == u2FieldId)
                    roles.push_back("locates by it in " + mapping.sTableFieldName);
            }
            for (const ModelVirtualField& field : information.virtualFields) {
                if (field.field.u2Id == u2FieldId) roles.push_back("virtual field " + field.sName);
            }
        } else {
            for (const ModelLinkField& field : view_.Link(link).fields) {
                bool bPair = field.writeField.u2Id != 0 || !field.sName.empty();
                std::string sWhere = field.sName.empty() ? std::string() : " " + field.sName;
                if (field.readField.u2Id == u2FieldId) {
                    roles.push_back(bPair ? "reads it from" + sWhere : "lists it");
                }
                if (field.writeField.u2Id == u2FieldId) roles.push_back("writes it to" + sWhere);
            }
        }
        if (roles.empty()) continue;
        if (!bAny) out_.Markup("<h4>Links</h4><ul class=\"props\">");
        bAny = true;
        out_.Markup("<li><a href=\"#link-")
            .Number(static_cast<long long>(uIndex))
            .Markup("\">")
            .Text(link.bExtended ? view_.Information(link).sLinkName : view_.Link(link).sLinkName)
            .Markup("</a> <span class=\"id\">(")
            .Utf8(link.szTitle)
            .Markup(")</span>: ");
        for (std::size_t i = 0; i < roles.size(); ++i) {
            if (i > 0) out_.Markup("; ");
            out_.Text(roles[i]);
        }
        out_.Markup("</li>");
    }
    if (bAny) out_.Markup("</ul>");
}

void PageWriter::FieldPanel(U2 u2FieldId) {
    const std::string& sName = view_.sFieldName(u2FieldId);
    out_.Markup("<section class=\"panel\" id=\"")
        .Markup(FieldAnchor(u2FieldId))
        .Markup("\" tabindex=\"-1\" aria-label=\"Field ")
        .Attribute(sName)
        .Markup("\"><h3>")
        .Text(sName)
        .Markup(" <span class=\"id\">field ")
        .Number(u2FieldId)
        .Markup("</span></h3>");
    Occurrences(u2FieldId);
    if (const FieldView* pField = view_.pField(u2FieldId)) {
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
        .Text(field.sName)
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
    // A name that a command line would take for an option, or that Windows
    // takes for a device (CON, NUL, COM1, LPT1, ... with any extension), gets
    // a prefix, as a leading dot does.
    auto upper = [](std::string s) {
        for (char& c : s) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        return s;
    };
    const std::string sStem = upper(sBase.substr(0, sBase.find('.')));
    static constexpr const char* kDevices[] = {"CON", "PRN", "AUX", "NUL"};
    bool bDevice = std::find(std::begin(kDevices), std::end(kDevices), sStem) != std::end(kDevices);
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
    int& iNext = used[std::string(1, '\0') + lower(sBase)];
    if (iNext < 2) iNext = 2;
    while (used.count(lower(sName)) != 0) sName = sBase + "-" + std::to_string(iNext++);
    used[lower(sName)] = 0;
    return sName;
}
