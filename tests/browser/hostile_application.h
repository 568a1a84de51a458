// An application whose every name and text tries to become markup: quotes
// that end attributes, script and style elements, the end of a CDATA
// section, comment marks, references, control characters and bytes that are
// controls or no characters at all in UTF-8. A page made of it must show
// these as text and run nothing of them.
#pragma once

#include <string>
#include <vector>

#include "tests/support/form_builder.h"
#include "tests/support/link_builder.h"
#include "tests/support/objcode_builder.h"
#include "tests/support/zrn_builder.h"

namespace zrn {

// The hostile strings; each is at most 80 bytes and holds no NUL.
inline std::vector<std::string> HostileTexts() {
    return {
        "\"><script>window.__zrnInjected=1</script>",
        "'><img src=x onerror=window.__zrnInjected=2>",
        "]]><svg onload=window.__zrnInjected=3>",
        "</title></style></svg><b>bold?</b>",
        "<!-- --> &amp; &lt; &#60; \x01\x02\x1b\x7f end",
        "\x85\x9b\x81 c1 and \xff\xfe bytes",
        "javascript:window.__zrnInjected=4",
        "a\" onmouseover=\"window.__zrnInjected=5",
    };
}

// Header, names, one form of every drawn-item kind, help, a value, a tree
// and a link, all named with the hostile texts; not yet ended.
inline ZrnBuilder HostileApplication() {
    std::vector<std::string> texts = HostileTexts();
    ZrnBuilder file(20);
    file.EmptyPassword()
        .FormNames({texts[0], texts[3]})
        .FieldNames({texts[1], texts[2], texts[7]})
        .FontNames({{"Arial'; } body { display: none } .x {", 10, 1}, {texts[4], 12, 6}});
    file.Record(kFormSize, FormSize(1, 400, 300))
        .Record(kFormText, FormText(texts[4], {10, 10, 380, 40},
                                    Properties({FontProperty(1), PromptColor(200)})))
        .Record(kFormField,
                FormField(1, {10, 60, 200, 40}, Properties({FormatPicture(texts[5]), EditFont(2)})))
        .Record(kFormField, FormField(2, {220, 60, 170, 24}, Properties({FormatButton()})))
        .Record(kFormPicture,
                FormPicture({10, 110, 100, 60}, {BitmapEntry(texts[6])}, Properties()))
        .Record(kFormPattern, FormPattern({120, 110, 60, 60}, 3, Properties({BorderColor(99)})))
        .Record(kFormOval, FormOval({190, 110, 60, 60}, 9, Properties()))
        .Record(kFormLine, FormLine(10, 180, 390, 180, Properties({LineType(7)})))
        .Record(kFormTable, FormTable({.name = texts[0],
                                       .rect = {10, 190, 380, 100},
                                       .tabLblDepth = 20,
                                       .colLblDepth = 18,
                                       .cellDepth = 18,
                                       .rows = 3},
                                      {{.fieldId = 3, .width = 200, .bgColor = 3}}, Properties()));
    file.Record(kFormSize, FormSize(2, 100, 50))
        .Record(kFormField, FormField(3, {0, 0, 100, 50}, Properties({FormatCheckbox()})));
    file.Record(kFieldHelp, FieldHelpBody(1, texts[3] + "\r\n" + texts[0]))
        .Record(kFieldValue, FieldValueBody(1, TypedValue(0, TextData(texts[2]))))
        .Record(
            kFieldTree,
            OwnedTree(1, Tree({ConclusionNode(0, Code({Otherwise()}), Code({Text(texts[0])}))})))
        .Record(kDbaseLink, DbaseLinkBody(texts[1], texts[2], 0, {{texts[3], 1, 3}}, texts[7]));
    return file;
}

// A name longer than any that is written whole beside its identifier: 300
// bytes, quotes, backslashes and control characters among them (which JSON
// escapes), and bytes that become two or three of UTF-8.
inline std::string LongHostileName(char cKind) {
    std::string sName(1, cKind);
    const std::string kPiece = "\"\\\x01\t\xe9\x80<&>ab";
    while (sName.size() < 300) sName += kPiece;
    return sName.substr(0, 300);
}

// An application whose form, field and font have long names, each named by
// its identifier wherever a record can: a form size, a form field with a
// font, a table column, the owner and a branch of a tree, an expression,
// help, a value, a link's pair and an extended link's mapping. Its picture
// holds the entries whose data is given as raw bytes: an OLE object and a
// format that has no name.
inline ZrnBuilder LongNamesApplication() {
    ZrnBuilder file(20);
    file.EmptyPassword()
        .FormNames({LongHostileName('F')})
        .FieldNames({LongHostileName('A'), "Short"})
        .FontNames({{LongHostileName('T'), 10, 0}});
    file.Record(kFormSize, FormSize(1, 400, 300))
        .Record(kFormField, FormField(1, {10, 10, 100, 20}, Properties({FontProperty(1)})))
        .Record(kFormPicture,
                FormPicture({10, 30, 20, 10},
                            {OleEntry(Bytes{0, 1, 2}, 0), PictureEntry(7, 2, Bytes{13, 10})},
                            Properties()))
        .Record(kFormTable,
                FormTable({.rect = {10, 40, 300, 100}, .colLblDepth = 18, .cellDepth = 10},
                          {{.fieldId = 1, .width = 100}}, Properties()));
    file.Record(kFieldTree,
                OwnedTree(1, Tree({ConclusionNode(0, Code({Otherwise()}), Code({Name(1)})),
                                   BranchNode(kHasChild, Code({Otherwise()}), 1)})))
        .Record(kFormTree, OwnedTree(1, Tree({NullNode(0, Code({Otherwise()}))})))
        .Record(kFieldHelp, FieldHelpBody(1, "help"))
        .Record(kFieldValue, FieldValueBody(1, TypedValue(0, NumberData("1"))))
        .Record(kDbaseLink, DbaseLinkBody("L", "D", 0, {{"T", 1, 1}}, "I"));
    ExtendedLink link;
    link.linkName = "X";
    link.mappings.push_back({"T", 1, 1, 1});
    file.Record(kLinkInformation, ExtendedLinkBody(link));
    return file;
}

}  // namespace zrn
