// Drawing the items of a form. What the file says is drawn as it says:
// positions and sizes, texts, fonts, colours, border sides, patterns, line
// types and the field formats; only the font metrics are assumed (a point
// is 4/3 of a unit, and a character half a point size wide on average when a
// title needs its width).
#include "zrn/svg_form.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "vedavad/record_types.h"

namespace {

// Field draws a button, a check box and a radio button whole and returns; the other three share
// its path of title, box and content. An edit field is what remains when no format property names
// another control.
enum class Control { kEdit, kListBox, kComboBox, kCheckBox, kRadio, kButton };

// What an item's property list says about its look; -1 where it says
// nothing.
struct Look {
    bool bNoTitle = false;
    BorderSides borders{0};
    TextAlignment eAlignment = TextAlignment::kLeft;
    int iBorderColor = -1;
    int iBackgroundColor = -1;
    int iPromptColor = -1;
    int iEditColor = -1;
    // Font numbers count from 1, so 0 means that no font is given and FontOf answers with its
    // default.
    U2 u2Font = 0;
    U2 u2EditFont = 0;
    int iLineType = 0;
    Control eControl = Control::kEdit;
    bool bScrolling = false;
    // Points into the property list that LookOf read, so a Look must not outlive the item or
    // column it was made from.
    const std::string* pPicture = nullptr;
};

// Properties apply in their order: a later format or colour overrides an
// earlier one.
Look LookOf(const std::vector<ModelProperty>& properties) {
    Look look;
    // One pass with no look back: of two control formats the later one wins, and nothing sets the
    // control back to an edit field. Codes without a case leave the look as it is.
    for (const ModelProperty& property : properties) {
        switch (property.eCode) {
            case PropertyCode::kNoTitle:
                look.bNoTitle = true;
                break;
            case PropertyCode::kBorderMask:
                look.borders = property.sides();
                break;
            case PropertyCode::kAlignment:
                look.eAlignment = property.eAlignment();
                break;
            case PropertyCode::kFormatListbox:
                look.eControl = Control::kListBox;
                break;
            case PropertyCode::kFormatCheckbox:
            case PropertyCode::kFormatCheckif:
                look.eControl = Control::kCheckBox;
                break;
            case PropertyCode::kFormatButton:
                look.eControl = Control::kButton;
                break;
            case PropertyCode::kFormatCombobox:
                look.eControl = Control::kComboBox;
                break;
            case PropertyCode::kFormatRadio:
                look.eControl = Control::kRadio;
                break;
            case PropertyCode::kFormatScrolling:
                // A flag beside the control and not a control of its own, so it holds whatever
                // format comes before or after it.
                look.bScrolling = true;
                break;
            case PropertyCode::kFormatPicture:
                look.pPicture = &property.sPictureString;
                break;
            case PropertyCode::kFont:
                look.u2Font = property.font.u2Id;
                break;
            case PropertyCode::kEditFont:
                look.u2EditFont = property.font.u2Id;
                break;
            case PropertyCode::kLineType:
                look.iLineType = property.u1Value;
                break;
            case PropertyCode::kBorderColor:
                look.iBorderColor = property.u1Value;
                break;
            case PropertyCode::kBackgroundColor:
                look.iBackgroundColor = property.u1Value;
                break;
            case PropertyCode::kPromptColor:
                look.iPromptColor = property.u1Value;
                break;
            case PropertyCode::kEditColor:
                look.iEditColor = property.u1Value;
                break;
            default:
                break;
        }
    }
    return look;
}

// A font as drawn: family list, size in units, and the styles.
struct FontLook {
    std::string sFamily = "Arial, Helvetica, sans-serif";
    double dSize = 40.0 / 3.0;  // 10 points
    bool bBold = false;
    bool bItalic = false;
    bool bUnderline = false;
};

// The family of a font as a CSS list: the name, kept to the characters that
// font names have, then the generic family it most resembles.
std::string FamilyOf(const std::string& sName) {
    // Quotes, commas and semicolons are among what is dropped, so the name cannot end the quoted
    // CSS string it is put into below. Letters outside ASCII are dropped as well.
    std::string sKept;
    for (char c : sName) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == ' ' || c == '-' || c == '_') {
            sKept.push_back(c);
        }
    }
    std::string sLower;
    // Lowered by hand for ASCII alone, which is all that sKept can hold, so the locale has no say
    // in it.
    for (char c : sKept) sLower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
    const char* szGeneric = "sans-serif";
    // Tested before the serif names, so a name with both "mono" and "serif" in it counts as
    // monospace. "Courier New" becomes 'Courier New', monospace.
    if (sLower.find("courier") != std::string::npos || sLower.find("mono") != std::string::npos) {
        szGeneric = "monospace";
    } else if (sLower.find("times") != std::string::npos ||
               sLower.find("roman") != std::string::npos ||
               sLower.find("serif") != std::string::npos) {
        szGeneric = "serif";
    }
    // A name with nothing left gives the generic family alone, since an empty quoted name would
    // name no font.
    return sKept.empty() ? std::string(szGeneric) : "'" + sKept + "', " + szGeneric;
}

FontLook FontOf(const ApplicationLooks& looks, U2 u2FontId) {
    FontLook font;
    // Font 0 and a number past the end of the table both get the default look, so a damaged
    // reference still draws text.
    if (u2FontId == 0 || u2FontId > looks.fonts.size()) return font;
    // Numbers count from 1 and the table from 0: font 3 is fonts[2].
    const ModelFont& entry = looks.fonts[u2FontId - 1U];
    font.sFamily = FamilyOf(entry.sName);
    // Points to units: 12 points are 16 units. A size of 0 keeps the default 10 points, because
    // text of no height would not show and uFittingCharacters divides by the size.
    if (entry.u2Size != 0) font.dSize = entry.u2Size * 4.0 / 3.0;
    const FontStyles styles = entry.styles();
    font.bBold = styles.bHas(FontStyle::kBold);
    font.bItalic = styles.bHas(FontStyle::kItalic);
    font.bUnderline = styles.bHas(FontStyle::kUnderline);
    return font;
}

// A length with at most two decimals, without trailing zeros.
std::string Units(double dValue) {
    // Works in whole hundredths from here on, so the digits do not depend on the locale's decimal
    // sign: 13.3333 becomes 1333 and then "13.33".
    long long llHundredths = std::llround(dValue * 100);
    bool bNegative = llHundredths < 0;
    if (bNegative) llHundredths = -llHundredths;
    char sDigits[32];
    char* pEnd = sDigits + sizeof sDigits;
    // The digits are written from the end of the buffer backwards, lowest first, and the result is
    // what lies between p and pEnd.
    char* p = pEnd;
    int iFraction = static_cast<int>(llHundredths % 100);
    if (iFraction != 0) {
        // A last digit of 0 is left out: 250 hundredths give "2.5", while 5 hundredths give
        // "0.05". A fraction of 0 is skipped along with its point.
        if (iFraction % 10 != 0) *--p = static_cast<char>('0' + iFraction % 10);
        *--p = static_cast<char>('0' + iFraction / 10);
        *--p = '.';
    }
    long long llWhole = llHundredths / 100;
    // Runs at least once, so that a value below one still gets its leading 0.
    do {
        *--p = static_cast<char>('0' + llWhole % 10);
        llWhole /= 10;
    } while (llWhole != 0);
    if (bNegative && llHundredths != 0) *--p = '-';
    return std::string(p, static_cast<std::size_t>(pEnd - p));
}

// The drawing of one form: the output, the view and the running state.
class FormDrawing {
  public:
    // The three arguments are kept as references and must outlive the drawing; FormDrawer::Drawing
    // holds its own copy of the options for this reason.
    FormDrawing(PageOutput& out, const ApplicationLooks& looks, const DrawingOptions& options)
        : out_(out), looks_(looks), options_(options) {}

    // Begin comes first, then Item for each item in the order they are to lie on one another, then
    // End, which closes the root element and writes the hatches that the items collected.
    void Begin(U2 u2FormId, U2 u2Width, U2 u2Height);
    void Item(U2 u2Type, FilePos lOffset, const ModelItem& item);
    void End();

  private:
    void Field(const ModelItem& item, const Look& look);
    void FormTextItem(const ModelItem& item, const Look& look);
    void Picture(const ModelItem& item, const Look& look);
    void PatternOrOval(U2 u2Type, const ModelItem& item, const Look& look);
    void Line(const ModelItem& item, const Look& look);
    void Table(const ModelItem& item, const Look& look);
    void Borders(double dWidth, double dHeight, const Look& look);
    void PatternDefinitions();
    // The fill of a pattern; a hatch is noted for the definitions at the
    // end of the drawing.
    std::string PatternFill(U1 u1Pattern, int iColor, double* pdOpacity);

    // <text> of one or more lines in a box of the local coordinates. With
    // bElide (a name shown whole in its field's panel) a line that cannot
    // fit the box's width is cut short with an ellipsis, and a box too
    // narrow for a character gets no text.
    void Text(std::string_view sText, bool bFromFile, double dX, double dY, double dWidth,
              double dHeight, const FontLook& font, const std::string& sColor,
              TextAlignment eAlignment, bool bMiddle, bool bElide = false);
    // uFitting must be at least 1 for a line that is longer than it; Text sees to that by
    // returning early on 0.
    void TextLine(std::string_view sLine, bool bFromFile, std::size_t uFitting);
    void FontAttributes(const FontLook& font);
    void Rect(double dX, double dY, double dWidth, double dHeight, const char* szFill,
              const char* szStroke, const char* szExtra = "");
    // With bTitle a title and a hidden group are opened inside the link. EndLink must close the
    // link before the next one begins, since one flag remembers which form was opened.
    void BeginLink(U2 u2FieldId, const char* szWhat, bool bTitle);
    // The longest start of a name that a link of the drawing gives.
    static constexpr std::size_t kDrawnName = 32;
    void EndLink();
    // The local box of an item (clips what is drawn in it).
    void BeginBox(const ModelItem& item);
    void EndBox() { out_.Markup("</svg>"); }

    PageOutput& out_;
    const ApplicationLooks& looks_;
    const DrawingOptions& options_;
    // Whether the link being drawn holds its picture in a hidden group.
    bool bHiddenContent_ = false;
    // Filled by PatternFill and read by PatternDefinitions. A set, so that many items with the
    // same hatch and colour share one definition.
    std::set<std::pair<unsigned, unsigned>> hatches_;  // pattern, colour
};

// Sizes below zero are drawn as 0, because SVG does not allow a negative width or height: a button
// 1 unit wide asks for 1 - 2 = -1. Fill, stroke and szExtra go out as markup, so callers pass
// finished attribute text, and szExtra starts with its own space.
void FormDrawing::Rect(double dX, double dY, double dWidth, double dHeight, const char* szFill,
                       const char* szStroke, const char* szExtra) {
    out_.Markup("<rect x=\"")
        .Markup(Units(dX))
        .Markup("\" y=\"")
        .Markup(Units(dY))
        .Markup("\" width=\"")
        .Markup(Units(std::max(0.0, dWidth)))
        .Markup("\" height=\"")
        .Markup(Units(std::max(0.0, dHeight)))
        .Markup("\" fill=\"")
        .Markup(szFill)
        .Markup("\" stroke=\"")
        .Markup(szStroke)
        .Markup("\"")
        .Markup(szExtra)
        .Markup("/>");
}

// Writes attributes into a tag that the caller has opened and will close. The family goes through
// Attribute because its name comes from the file and is quoted inside the value.
void FormDrawing::FontAttributes(const FontLook& font) {
    out_.Markup(" font-family=\"")
        .Attribute(font.sFamily)
        .Markup("\" font-size=\"")
        .Markup(Units(font.dSize))
        .Markup("\"");
    if (font.bBold) out_.Markup(" font-weight=\"bold\"");
    if (font.bItalic) out_.Markup(" font-style=\"italic\"");
    if (font.bUnderline) out_.Markup(" text-decoration=\"underline\"");
}

// The characters that fit a width: half the font's size each, on average.
std::size_t uFittingCharacters(double dWidth, const FontLook& font) {
    // Written as a negation so that zero, negative and unordered widths all give 0; a negative
    // value must not reach the cast to an unsigned type. At 10 points a character takes 6.67
    // units, so a width of 50 fits 7.
    if (!(dWidth > 0)) return 0;
    return static_cast<std::size_t>(dWidth / (font.dSize * 0.5));
}

void FormDrawing::TextLine(std::string_view sLine, bool bFromFile, std::size_t uFitting) {
    // Without eliding, uFitting is the largest possible value and every line passes here whole.
    if (sLine.size() <= uFitting) {
        bFromFile ? out_.Text(sLine) : out_.Utf8(sLine);
        return;
    }
    // The ellipsis takes the last place: where 7 characters fit, a line of 10 shows its first 6
    // and the ellipsis.
    sLine = sLine.substr(0, uFitting - 1);
    bFromFile ? out_.Text(sLine) : out_.Utf8(sLine);
    out_.Markup(PageOutput::kEllipsis);
}

void FormDrawing::Text(std::string_view sText, bool bFromFile, double dX, double dY, double dWidth,
                       double dHeight, const FontLook& font, const std::string& sColor,
                       TextAlignment eAlignment, bool bMiddle, bool bElide) {
    // The limit is per line and not for the whole text, as every line has the full width of the
    // box.
    std::size_t uFitting = bElide ? uFittingCharacters(dWidth, font) : std::string_view::npos;
    if (uFitting == 0) return;
    std::vector<std::string_view> lines;
    // Splits at each newline and always yields at least one line, even for an empty text, so
    // lines.size() - 1 below cannot wrap around.
    for (std::size_t uStart = 0;;) {
        std::size_t uEnd = sText.find('\n', uStart);
        lines.push_back(
            sText.substr(uStart, uEnd == std::string_view::npos ? uEnd : uEnd - uStart));
        if (uEnd == std::string_view::npos) break;
        uStart = uEnd + 1;
    }
    double dLine = font.dSize * 1.2;
    const char* szAnchor = "start";
    // Left and right text stands 2 units off the edge of its box; centred text needs no such
    // margin.
    double dAnchorX = dX + 2;
    switch (eAlignment) {
        case TextAlignment::kRight:
            szAnchor = "end";
            dAnchorX = dX + dWidth - 2;
            break;
        case TextAlignment::kCenter:
            szAnchor = "middle";
            dAnchorX = dX + dWidth / 2;
            break;
        default:  // left, and justified text drawn as left
            break;
    }
    // Text in SVG is placed by its baseline, so the first line goes down by most of a font size:
    // 12.67 units for 10 points.
    double dBaseline = dY + font.dSize * 0.95;
    if (bMiddle) {
        // The block counts the line steps plus 0.7 of a font size for the height of the capitals.
        // One line of 10 points in a box 20 high: the block is 9.33, the space above it 5.33, the
        // baseline at 14.67.
        double dBlock = dLine * static_cast<double>(lines.size() - 1) + font.dSize * 0.7;
        dBaseline = dY + (dHeight - dBlock) / 2 + font.dSize * 0.7;
    }
    out_.Markup("<text x=\"")
        .Markup(Units(dAnchorX))
        .Markup("\" y=\"")
        .Markup(Units(dBaseline))
        .Markup("\" text-anchor=\"")
        .Markup(szAnchor)
        .Markup("\" fill=\"")
        .Markup(sColor)
        .Markup("\"");
    FontAttributes(font);
    out_.Markup(">");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A single line, the usual case, needs no tspan, since the text element already places it.
        if (lines.size() == 1) {
            TextLine(lines[i], bFromFile, uFitting);
            break;
        }
        // Each line states x again, or it would go on where the line before it ended. Only the
        // later lines have dy, because the first stands at the y of the text element.
        out_.Markup("<tspan x=\"").Markup(Units(dAnchorX)).Markup("\"");
        if (i > 0) out_.Markup(" dy=\"").Markup(Units(dLine)).Markup("\"");
        out_.Markup(">");
        TextLine(lines[i], bFromFile, uFitting);
        out_.Markup("</tspan>");
    }
    out_.Markup("</text>");
}

void FormDrawing::BeginLink(U2 u2FieldId, const char* szWhat, bool bTitle) {
    // Without field links neither BeginLink nor EndLink writes anything, so the two must test the
    // same option.
    if (!options_.bFieldLinks) return;
    const std::string& sName = looks_.sFieldName(u2FieldId);
    out_.Markup("<a class=\"field\" href=\"#")
        .Markup(FieldAnchor(u2FieldId))
        .Markup("\" data-field=\"")
        .Number(u2FieldId)
        .Markup("\">");
    // Set before the early return, so that a column's link is closed without the group that only a
    // field item opens.
    bHiddenContent_ = bTitle;
    if (!bTitle) return;
    // A field item is named by its title, which it shows on hover too; what
    // is drawn inside it (the name as far as it fits, a format's sample) is
    // the picture of the field, not its name, and is left out of what a
    // screen reader says. A table's column, of which a record holds
    // thousands, is named by its label alone.
    out_.Markup("<title>").Utf8(szWhat).Markup(" ");
    if (sName.empty()) {
        out_.Markup("without a name");
    } else {
        out_.ShortText(sName, kDrawnName);
    }
    out_.Markup("</title><g aria-hidden=\"true\">");
}

void FormDrawing::EndLink() {
    if (!options_.bFieldLinks) return;
    // Closes in the reverse order of opening; the flag still holds what the last BeginLink chose.
    out_.Markup(bHiddenContent_ ? "</g></a>" : "</a>");
}

// Opens a nested svg whose origin is the item's corner. What is drawn until EndBox therefore
// counts from 0, 0 and is cut off at the item's width and height.
void FormDrawing::BeginBox(const ModelItem& item) {
    out_.Markup("<svg x=\"")
        .Number(item.rectangle[0])
        .Markup("\" y=\"")
        .Number(item.rectangle[1])
        .Markup("\" width=\"")
        .Number(item.rectangle[2])
        .Markup("\" height=\"")
        .Number(item.rectangle[3])
        .Markup("\" overflow=\"hidden\">");
}

void FormDrawing::Borders(double dWidth, double dHeight, const Look& look) {
    if (!look.borders.bAny(kBorderSideNames)) return;
    // Colour 0 stands in where the property list names none, here and for the other line and text
    // colours.
    std::string sColor = ColorOf(looks_, look.iBorderColor < 0 ? 0U : unsigned(look.iBorderColor));
    struct Side {
        BorderSide eSide;
        double x1, y1, x2, y2;
    };
    // Each line runs half a unit inside its edge, so that a stroke one unit wide lies wholly in
    // the box: at width 100 the right side is drawn at 99.5 and covers 99 to 100. On the edge
    // itself, half of it would be clipped.
    const Side sides[] = {
        {BorderSide::kTop, 0, 0.5, dWidth, 0.5},
        {BorderSide::kBottom, 0, dHeight - 0.5, dWidth, dHeight - 0.5},
        {BorderSide::kLeft, 0.5, 0, 0.5, dHeight},
        {BorderSide::kRight, dWidth - 0.5, 0, dWidth - 0.5, dHeight},
    };
    for (const Side& side : sides) {
        if (!look.borders.bHas(side.eSide)) continue;
        out_.Markup("<line class=\"border\" x1=\"")
            .Markup(Units(side.x1))
            .Markup("\" y1=\"")
            .Markup(Units(side.y1))
            .Markup("\" x2=\"")
            .Markup(Units(side.x2))
            .Markup("\" y2=\"")
            .Markup(Units(side.y2))
            .Markup("\" stroke=\"")
            .Markup(sColor)
            .Markup("\"/>");
    }
}

// The frame of an item: its rectangle, filled with its background colour
// (or left clear, still catching the pointer).
void FrameRect(PageOutput& out, const ModelItem& item, const std::string& sFill) {
    // Drawn before BeginBox, so it uses the form's coordinates, unlike the content that follows
    // it.
    out.Markup("<rect class=\"frame\" x=\"")
        .Number(item.rectangle[0])
        .Markup("\" y=\"")
        .Number(item.rectangle[1])
        .Markup("\" width=\"")
        .Number(item.rectangle[2])
        .Markup("\" height=\"")
        .Number(item.rectangle[3])
        .Markup("\" fill=\"")
        .Markup(sFill)
        .Markup("\"/>");
}

// Draws inside the box that Item opened, in local coordinates, and leaves the border sides to
// Item. The name comes from the table of fields, not from the item.
void FormDrawing::Field(const ModelItem& item, const Look& look) {
    double dWidth = item.rectangle[2];
    double dHeight = item.rectangle[3];
    const std::string& sName = looks_.sFieldName(item.field.u2Id);
    FontLook prompt = FontOf(looks_, look.u2Font);
    // A field with one font uses it for its title and for its content.
    FontLook edit = FontOf(looks_, look.u2EditFont != 0 ? look.u2EditFont : look.u2Font);
    std::string sPromptColor =
        ColorOf(looks_, look.iPromptColor < 0 ? 0U : unsigned(look.iPromptColor));
    std::string sEditColor = ColorOf(looks_, look.iEditColor < 0 ? 0U : unsigned(look.iEditColor));
    // The box is white when no background is given; the fallback to colour 0 applies to text and
    // lines only.
    std::string sBox = look.iBackgroundColor < 0 ? std::string("#ffffff")
                                                 : ColorOf(looks_, unsigned(look.iBackgroundColor));
    switch (look.eControl) {
        case Control::kButton:
            // A dark outline with a white one just inside it gives the button its raised edge; the
            // name, centred over both, is its caption.
            Rect(1, 1, dWidth - 2, dHeight - 2, "#e4e4e4", "#505050", " rx=\"3\"");
            Rect(2, 2, dWidth - 4, dHeight - 4, "none", "#ffffff", " rx=\"2\"");
            Text(sName, true, 0, 0, dWidth, dHeight, prompt, sPromptColor, TextAlignment::kCenter,
                 true, true);
            return;
        case Control::kCheckBox:
        case Control::kRadio: {
            // The mark is between 6 and 13 units and otherwise leaves 2 units above and below: a
            // field 20 high gets 13, one 12 high gets 8 with its top at 2.
            double dMark = std::min(13.0, std::max(6.0, dHeight - 4));
            double dTop = (dHeight - dMark) / 2;
            if (look.eControl == Control::kCheckBox) {
                Rect(2.5, dTop, dMark, dMark, sBox.c_str(), "#404040");
            } else {
                out_.Markup("<circle cx=\"")
                    .Markup(Units(2.5 + dMark / 2))
                    .Markup("\" cy=\"")
                    .Markup(Units(dTop + dMark / 2))
                    .Markup("\" r=\"")
                    .Markup(Units(dMark / 2))
                    .Markup("\" fill=\"")
                    .Markup(sBox)
                    .Markup("\" stroke=\"#404040\"/>");
            }
            if (!look.bNoTitle) {
                // The title starts clear of the mark: a mark of 13 spans 2.5 to 15.5 and the
                // title's box begins at 19.
                Text(sName, true, dMark + 6, 0, dWidth - dMark - 6, dHeight, prompt, sPromptColor,
                     TextAlignment::kLeft, true, true);
            }
            return;
        }
        default:
            break;
    }
    // A title above the control when two lines fit, else to its left.
    double dBoxX = 0;
    double dBoxY = 0;
    double dLine = prompt.dSize * 1.25;
    if (!look.bNoTitle) {
        // One line for the title, one for the content and 4 units of spare. At 10 points a line is
        // 16.67, so a field needs a height of 37.33 to have its title above; at 40 the box then
        // starts at 18.67.
        if (dHeight >= 2 * dLine + 4) {
            Text(sName, true, 0, 0, dWidth, dLine, prompt, sPromptColor, TextAlignment::kLeft,
                 false, true);
            dBoxY = dLine + 2;
        } else {
            // The estimated width of the name plus a margin, but at most 45 per cent of the field,
            // so that the box keeps the larger part. Ten characters at 10 points ask for 74.67
            // units; a field 200 wide allows 90, one 100 wide only 45.
            double dTitle =
                std::min(dWidth * 0.45, static_cast<double>(sName.size()) * prompt.dSize * 0.5 + 8);
            Text(sName, true, 0, 0, dTitle, dHeight, prompt, sPromptColor, TextAlignment::kLeft,
                 true, true);
            dBoxX = dTitle;
        }
    }
    double dBoxWidth = dWidth - dBoxX;
    double dBoxHeight = dHeight - dBoxY;
    // The half unit keeps the one-unit outline inside the field's box. With no title both offsets
    // are 0 and the box fills the item.
    Rect(dBoxX + 0.5, dBoxY + 0.5, dBoxWidth - 1, dBoxHeight - 1, sBox.c_str(), "#808080");
    double dTextWidth = dBoxWidth;
    // At most a third of the box, so that a narrow one keeps room for its text: a box 30 wide gets
    // a bar of 10.
    double dBar = std::min(14.0, dBoxWidth / 3);
    if (look.eControl == Control::kComboBox || look.eControl == Control::kListBox ||
        look.bScrolling) {
        // The text width shrinks with the bar, so that the content is cut short before the bar and
        // does not run beneath it.
        dTextWidth -= dBar;
        double dBarX = dBoxX + dBoxWidth - dBar;
        double dBarHeight = look.eControl == Control::kComboBox ? dBoxHeight : dBoxHeight;
        Rect(dBarX, dBoxY + 1, dBar - 1, dBarHeight - 2, "#e8e8e8", "#a0a0a0");
        double dMid = dBarX + dBar / 2;
        if (look.eControl == Control::kComboBox) {
            double dCenter = dBoxY + dBoxHeight / 2;
            // A triangle 7 units wide, centred on the bar and pointing down, the sign of a list
            // that drops open.
            out_.Markup("<path d=\"M")
                .Markup(Units(dMid - 3.5))
                .Markup(" ")
                .Markup(Units(dCenter - 2))
                .Markup("h7l-3.5 4z\" fill=\"#303030\"/>");
        } else {
            // Two triangles in one path, one near the top pointing up and one near the bottom
            // pointing down, as on a scroll bar.
            out_.Markup("<path d=\"M")
                .Markup(Units(dMid - 3.5))
                .Markup(" ")
                .Markup(Units(dBoxY + 9))
                .Markup("h7l-3.5-5zM")
                .Markup(Units(dMid - 3.5))
                .Markup(" ")
                .Markup(Units(dBoxY + dBoxHeight - 9))
                .Markup("h7l-3.5 5z\" fill=\"#303030\"/>");
        }
    }
    // A list and a scrolling field hold several lines, so their content starts at the top; the
    // rest have one line in the middle.
    bool bMiddle = look.eControl != Control::kListBox && !look.bScrolling;
    if (look.eControl == Control::kListBox) {
        // The first line of the list, selected.
        Rect(dBoxX + 2, dBoxY + 2, dTextWidth - 4, edit.dSize * 1.3, "#c8d8f0", "none");
    }
    std::string_view sShown = sName;
    bool bPlaceholder = look.pPicture != nullptr;
    // A format's picture string is shown in the box instead of the name; the title still gives the
    // name unless the item turns it off.
    if (bPlaceholder) sShown = *look.pPicture;
    Text(sShown, true, dBoxX + 2, dBoxY + 2, dTextWidth - 4, dBoxHeight - 4, edit, sEditColor,
         look.eAlignment, bMiddle, true);
}

void FormDrawing::FormTextItem(const ModelItem& item, const Look& look) {
    FontLook font = FontOf(looks_, look.u2Font);
    std::string sColor = ColorOf(looks_, look.iPromptColor < 0 ? 0U : unsigned(look.iPromptColor));
    // Not elided: a long line keeps its whole text in the drawing and the item's box clips what
    // reaches past it.
    Text(item.sText, true, 0, 0, item.rectangle[2], item.rectangle[3], font, sColor,
         look.eAlignment, false);
}

void FormDrawing::Picture(const ModelItem& item, const Look& /*look*/) {
    double dWidth = item.rectangle[2];
    double dHeight = item.rectangle[3];
    Rect(0.5, 0.5, dWidth - 1, dHeight - 1, "#f3f3f3", "#909090", " stroke-dasharray=\"4 2\"");
    // A small landscape as the sign of a picture.
    double dIcon = std::min(24.0, std::min(dWidth, dHeight) / 2);
    double dX = (dWidth - dIcon) / 2;
    // The icon sits above the middle to leave room for the caption, but no higher than 2 units
    // from the top.
    double dY = std::max(2.0, dHeight / 2 - dIcon);
    // The steps are shares of the icon's size. Across they add up to 1 and up and down to 0, so
    // the outline ends level with its start and closing it draws the ground line.
    out_.Markup("<path d=\"M")
        .Markup(Units(dX))
        .Markup(" ")
        .Markup(Units(dY + dIcon))
        .Markup("l")
        .Markup(Units(dIcon * 0.35))
        .Markup(" -")
        .Markup(Units(dIcon * 0.6))
        .Markup("l")
        .Markup(Units(dIcon * 0.25))
        .Markup(" ")
        .Markup(Units(dIcon * 0.35))
        .Markup("l")
        .Markup(Units(dIcon * 0.15))
        .Markup(" -")
        .Markup(Units(dIcon * 0.2))
        .Markup("l")
        .Markup(Units(dIcon * 0.25))
        .Markup(" ")
        .Markup(Units(dIcon * 0.45))
        .Markup("z\" fill=\"#a8b8a0\"/><circle cx=\"")
        .Markup(Units(dX + dIcon * 0.8))
        .Markup("\" cy=\"")
        .Markup(Units(dY + dIcon * 0.2))
        .Markup("\" r=\"")
        .Markup(Units(dIcon * 0.12))
        .Markup("\" fill=\"#d0b060\"/>");
    // The first picture with a file name gives the caption; those without one are passed over.
    const ModelPicture* pNamed = nullptr;
    for (const ModelPicture& picture : item.pictures) {
        if (!picture.sFileName.empty()) {
            pNamed = &picture;
            break;
        }
    }
    FontLook font;
    // The caption shrinks with the item but not below 6 units: a height of 50 gives 10, a height
    // of 20 gives 6.
    font.dSize = std::min(font.dSize, std::max(6.0, dHeight / 5));
    // Below the icon, or higher up when the caption would otherwise leave the bottom of the box.
    // At a height of 50 and an icon of 24 the icon starts at 2 and the caption at 29, well above
    // the limit of 37.
    double dTextTop = std::min(dHeight - font.dSize * 1.3, dY + dIcon + 3);
    if (pNamed != nullptr) {
        Text(pNamed->sFileName, true, 0, dTextTop, dWidth, font.dSize * 1.3, font, "#404040",
             TextAlignment::kCenter, false);
    } else {
        // A fixed word of zrn's own, hence false for bFromFile: one for an item with no pictures,
        // the other for pictures that carry no file name.
        Text(item.pictures.empty() ? "picture" : "OLE object", false, 0, dTextTop, dWidth,
             font.dSize * 1.3, font, "#404040", TextAlignment::kCenter, false);
    }
}

// The hatch patterns are drawn in a tile of 8 units; the grey levels are the
// border colour at that share over the background.
constexpr double kGreyShares[] = {0.0, 0.06, 0.13, 0.19, 0.25, 0.50, 0.75, 1.0};

// Gives the fill and sets *pdOpacity on each path. A hatch is a reference at full opacity, a grey
// is the plain colour with its share as opacity, and anything else is no fill at all.
std::string FormDrawing::PatternFill(U1 u1Pattern, int iColor, double* pdOpacity) {
    *pdOpacity = 1;
    // Resolved before the hatch is noted, so that an item without a colour and one with colour 0
    // share a definition.
    unsigned uColor = iColor < 0 ? 0U : unsigned(iColor);
    if (bHatchPattern(u1Pattern)) {
        hatches_.insert({u1Pattern, uColor});
        // This name must match the id written by PatternDefinitions, or the fill finds nothing.
        // With the prefix "f", pattern 2 in colour 4 is f-hatch-2-4; the prefix keeps the ids of
        // several drawings on one page apart.
        return "url(#" + options_.sIdPrefix + "-hatch-" + std::to_string(u1Pattern) + "-" +
               std::to_string(uColor) + ")";
    }
    if (bGreyPattern(u1Pattern)) {
        *pdOpacity = kGreyShares[uGreyLevel(u1Pattern)];
        return ColorOf(looks_, uColor);
    }
    *pdOpacity = 0;
    return "none";
}

// The hatches that the items used, defined after them: a reference to a
// pattern finds it wherever it stands in the drawing.
void FormDrawing::PatternDefinitions() {
    if (hatches_.empty()) return;
    // Indexed by the pattern number itself, so bHatchPattern may accept only 0 to 5 and a new
    // hatch needs its path here. The short extra strokes of the single diagonals fill the tile's
    // corners, where the line of the neighbouring tile would otherwise show a notch.
    static constexpr const char* kHatchPaths[] = {
        "M0 4h8",                        // horizontal
        "M4 0v8",                        // vertical
        "M0 0l8 8M-1 7l2 2M7 -1l2 2",    // top-left to lower-right
        "M0 8l8 -8M-1 1l2 -2M7 9l2 -2",  // lower-left to top-right
        "M0 4h8M4 0v8",                  // cross
        "M0 0l8 8M0 8l8 -8",             // diagonal cross
    };
    out_.Markup("<defs>");
    // The set is ordered by pattern and then colour, so the same items give the same bytes in
    // whatever order they use their hatches.
    for (const auto& [uPattern, uColor] : hatches_) {
        out_.Markup("<pattern id=\"")
            .Markup(options_.sIdPrefix)
            .Markup("-hatch-")
            .Number(uPattern)
            .Markup("-")
            .Number(uColor)
            .Markup("\" patternUnits=\"userSpaceOnUse\" width=\"8\" height=\"8\"><path d=\"")
            .Markup(kHatchPaths[uPattern])
            .Markup("\" stroke=\"")
            .Markup(ColorOf(looks_, uColor))
            .Markup("\" stroke-width=\"1\"/></pattern>");
    }
    out_.Markup("</defs>");
}

void FormDrawing::PatternOrOval(U2 u2Type, const ModelItem& item, const Look& look) {
    double dWidth = item.rectangle[2];
    double dHeight = item.rectangle[3];
    double dOpacity = 1;
    // The pattern is drawn in the border colour; the background colour only lies beneath it.
    std::string sFill = PatternFill(item.u1Pattern, look.iBorderColor, &dOpacity);
    // Left out at full opacity, which is what SVG assumes. A share of 0.25 gives fill-opacity 0.25
    // and lets the background show through.
    std::string sOpacity = dOpacity < 1 ? " fill-opacity=\"" + Units(dOpacity) + "\"" : "";
    if (u2Type == kFormOvalRecord) {
        // The start of the ellipse, shared by both layers so that they match. The radii are half a
        // unit short to keep the outline inside the box: a width of 40 gives 19.5.
        std::string sCenter = "<ellipse cx=\"" + Units(dWidth / 2) + "\" cy=\"" +
                              Units(dHeight / 2) + "\" rx=\"" +
                              Units(std::max(0.0, dWidth / 2 - 0.5)) + "\" ry=\"" +
                              Units(std::max(0.0, dHeight / 2 - 0.5)) + "\"";
        // A layer of its own, because the opacity of the pattern above must not thin the
        // background.
        if (look.iBackgroundColor >= 0) {
            out_.Markup(sCenter)
                .Markup(" fill=\"")
                .Markup(ColorOf(looks_, unsigned(look.iBackgroundColor)))
                .Markup("\"/>");
        }
        out_.Markup(sCenter)
            .Markup(" fill=\"")
            .Markup(sFill)
            .Markup("\"")
            .Markup(sOpacity)
            .Markup(" stroke=\"")
            .Markup(ColorOf(looks_, look.iBorderColor < 0 ? 0U : unsigned(look.iBorderColor)))
            .Markup("\"/>");
        // An oval has its outline already, so the straight border sides below are not for it.
        return;
    }
    if (look.iBackgroundColor >= 0) {
        Rect(0, 0, dWidth, dHeight, ColorOf(looks_, unsigned(look.iBackgroundColor)).c_str(),
             "none");
    }
    Rect(0, 0, dWidth, dHeight, sFill.c_str(), "none", sOpacity.c_str());
    Borders(dWidth, dHeight, look);
}

void FormDrawing::Line(const ModelItem& item, const Look& look) {
    // The line types as drawn: solid, dashed, dotted, dash-dot, dash-dot-dot,
    // and then the line that is not drawn.
    static constexpr const char* kDashes[] = {
        "", " stroke-dasharray=\"6 3\"", " stroke-dasharray=\"1 2\"",
        " stroke-dasharray=\"6 3 1 3\"", " stroke-dasharray=\"6 3 1 3 1 3\""};
    // The type just past the table is the undrawn line, so adding a dash pattern moves it. With
    // five entries it is type 5.
    constexpr int kInvisibleLineType = static_cast<int>(std::size(kDashes));
    // A type outside the table is drawn solid, so an unknown value still shows a line.
    const char* szDashes =
        look.iLineType >= 0 && look.iLineType < kInvisibleLineType ? kDashes[look.iLineType] : "";
    bool bInvisible = look.iLineType == kInvisibleLineType;
    // The third and fourth numbers of a line's rectangle are its end point, not a width and a
    // height, which is why Item draws it in the form's coordinates without a box.
    out_.Markup("<line class=\"frame\" x1=\"")
        .Number(item.rectangle[0])
        .Markup("\" y1=\"")
        .Number(item.rectangle[1])
        .Markup("\" x2=\"")
        .Number(item.rectangle[2])
        .Markup("\" y2=\"")
        .Number(item.rectangle[3])
        .Markup("\" stroke=\"")
        .Markup(bInvisible
                    ? std::string("none")
                    : ColorOf(looks_, look.iBorderColor < 0 ? 0U : unsigned(look.iBorderColor)))
        .Markup("\" stroke-width=\"1.5\"")
        .Markup(szDashes)
        .Markup("/>");
}

void FormDrawing::Table(const ModelItem& item, const Look& look) {
    double dWidth = item.rectangle[2];
    double dHeight = item.rectangle[3];
    FontLook font = FontOf(looks_, look.u2Font);
    std::string sPrompt = ColorOf(looks_, look.iPromptColor < 0 ? 0U : unsigned(look.iPromptColor));
    // Drawn first, so that the labels, columns, row lines and bar lie on top of it.
    Rect(0.5, 0.5, dWidth - 1, dHeight - 1,
         look.iBackgroundColor < 0 ? "#ffffff"
                                   : ColorOf(looks_, unsigned(look.iBackgroundColor)).c_str(),
         "#606060");
    double dLabel = item.u2TabLblDepth;
    if (dLabel > 0) {
        Rect(0.5, 0.5, dWidth - 1, dLabel, "#dde4ee", "#606060");
        if (!look.bNoTitle) {
            FontLook bold = font;
            bold.bBold = true;
            Text(item.sText, true, 4, 0, dWidth - 8, dLabel, bold, sPrompt, TextAlignment::kLeft,
                 true);
        }
    }
    double dHeader = item.u2ColLblDepth;
    // The cells start below the table's label and the column headers; either depth may be 0, and
    // then that strip is not drawn.
    double dCells = dLabel + dHeader;
    double dBar = item.u1ScrollBar != 0 ? 14 : 0;
    double dX = 0;
    for (const ModelColumn& column : item.columns) {
        // Columns past the usable width are not drawn, and so get no link either.
        if (dX >= dWidth - dBar) break;
        // The last visible column is cut at the scroll bar: in a table 250 wide with a bar, 236
        // units remain, and three columns of 100 are drawn 100, 100 and 36 wide.
        double dColumn = std::min<double>(column.u2ColWidth, dWidth - dBar - dX);
        Look columnLook = LookOf(column.properties);
        // A column without a font of its own takes the table's.
        FontLook columnFont =
            FontOf(looks_, columnLook.u2Font != 0 ? columnLook.u2Font : look.u2Font);
        // Each column links to its own field. The table itself has no link around it, so links are
        // not nested, which HTML forbids.
        BeginLink(column.field.u2Id, "Column", false);
        out_.Markup("<g class=\"column\">");
        Rect(dX + 0.5, dCells, dColumn, dHeight - dCells - 0.5,
             ColorOf(looks_, column.u1ColBGColor).c_str(), "#909090");
        if (dHeader > 0) {
            Rect(dX + 0.5, dLabel + 0.5, dColumn, dHeader, "#eeeeee", "#606060");
            if (!columnLook.bNoTitle) {
                Text(looks_.sFieldName(column.field.u2Id), true, dX + 2, dLabel, dColumn - 4,
                     dHeader, columnFont, sPrompt, columnLook.eAlignment, true, true);
            }
        }
        out_.Markup("</g>");
        EndLink();
        dX += dColumn;
    }
    // The row lines, one unit high at every cell depth below the labels
    // while they stay above the bottom edge, are the dashes of one vertical
    // stroke as wide as the rows: the same few bytes however many rows.
    if (item.u2CellDepth > 0) {
        const double dDepth = item.u2CellDepth;
        const double dFirst = dCells + dDepth;
        // A first line at or below the last unit of the table draws nothing, and it keeps the
        // count below from going under 1.
        if (dFirst < dHeight - 1) {
            const double dLines = std::floor((dHeight - 1 - dFirst - 1e-9) / dDepth) + 1;
            const double dRows = dWidth - dBar;
            // The stroke starts at the first line in the middle of the rows and ends one unit past
            // the top of the last. In the example it is 41 long with dashes of 1 and gaps of 19,
            // so each dash falls on a line.
            out_.Markup("<path class=\"rows\" d=\"M")
                .Markup(Units(dRows / 2))
                .Markup(" ")
                .Markup(Units(dFirst))
                .Markup("v")
                .Markup(Units((dLines - 1) * dDepth + 1))
                .Markup("\" stroke=\"#c0c0c0\" stroke-width=\"")
                .Markup(Units(std::max(0.0, dRows)))
                .Markup("\" stroke-dasharray=\"1 ")
                .Markup(Units(dDepth - 1))
                .Markup("\"/>");
        }
    }
    if (dBar > 0) {
        // Drawn after the cells and only beside them; the label and the header strip lie above it.
        Rect(dWidth - dBar, dCells, dBar - 0.5, dHeight - dCells - 0.5, "#e8e8e8", "#a0a0a0");
    }
    // Last, so that the border sides are not covered by the columns or the bar.
    Borders(dWidth, dHeight, look);
}

// Writes one item whole: link, group, frame, box and content open in this order and close in
// reverse. A record type without a case still leaves its frame and an empty box.
void FormDrawing::Item(U2 u2Type, FilePos lOffset, const ModelItem& item) {
    Look look = LookOf(item.properties);
    bool bField = u2Type == kFormFieldRecord;
    if (bField) BeginLink(item.field.u2Id, "Field", true);
    out_.Markup("<g class=\"item\" data-kind=\"")
        .Markup(szModelRecordKind(u2Type))
        .Markup("\" data-offset=\"")
        .Number(lOffset)
        .Markup("\"");
    if (bField) out_.Markup(" data-field=\"").Number(item.field.u2Id).Markup("\"");
    out_.Markup(">");
    if (u2Type == kFormLineRecord) {
        Line(item, look);
    } else {
        std::string sFill = "none";
        // A transparent fill counts as painted, so the whole rectangle of a field takes the
        // pointer; with "none" only the parts drawn on top would.
        if (bField) sFill = "transparent";
        FrameRect(out_, item, sFill);
        BeginBox(item);
        switch (u2Type) {
            case kFormFieldRecord:
                Field(item, look);
                // After the content, so that the sides lie over it. Patterns and tables call
                // Borders themselves, and an oval has none.
                Borders(item.rectangle[2], item.rectangle[3], look);
                break;
            case kFormTextRecord:
                if (look.iBackgroundColor >= 0) {
                    Rect(0, 0, item.rectangle[2], item.rectangle[3],
                         ColorOf(looks_, unsigned(look.iBackgroundColor)).c_str(), "none");
                }
                FormTextItem(item, look);
                Borders(item.rectangle[2], item.rectangle[3], look);
                break;
            case kFormPictureRecord:
                Picture(item, look);
                Borders(item.rectangle[2], item.rectangle[3], look);
                break;
            case kFormPatternRecord:
            case kFormOvalRecord:
                PatternOrOval(u2Type, item, look);
                break;
            case kFormTableRecord:
                Table(item, look);
                break;
            default:
                break;
        }
        EndBox();
    }
    out_.Markup("</g>");
    if (bField) EndLink();
    out_.Markup("\n");
}

void FormDrawing::Begin(U2 u2FormId, U2 u2Width, U2 u2Height) {
    const std::string& sName = looks_.sFormName(u2FormId);
    if (options_.bStandalone) {
        // An XML declaration may stand only at the very start of a file, so a standalone drawing
        // must be the first thing its output receives.
        out_.Markup("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    }
    out_.Markup("<svg");
    // A file of its own needs the namespace to be read as SVG; inside an HTML page the parser
    // supplies it.
    if (options_.bStandalone) out_.Markup(" xmlns=\"http://www.w3.org/2000/svg\"");
    // The view and the size are the same numbers, so one unit of the form is one CSS pixel until a
    // style scales the drawing.
    out_.Markup(" class=\"form-drawing\" viewBox=\"0 0 ")
        .Number(u2Width)
        .Markup(" ")
        .Number(u2Height)
        .Markup("\" width=\"")
        .Number(u2Width)
        .Markup("\" height=\"")
        .Number(u2Height)
        .Markup("\" role=\"group\" aria-label=\"Form ")
        .ShortAttribute(sName)
        .Markup("\" data-form=\"")
        .Number(u2FormId)
        .Markup("\"><title>");
    // The label above is always the shortened name; the title holds the full one when the options
    // ask for it.
    if (options_.bWholeName) {
        out_.Text(sName);
    } else {
        out_.ShortText(sName);
    }
    out_.Markup("</title><rect class=\"form-background\" width=\"")
        .Number(u2Width)
        .Markup("\" height=\"")
        .Number(u2Height)
        .Markup("\" fill=\"#ffffff\"/>\n");
}

void FormDrawing::End() {
    // Must come after the last item, when the set of hatches is complete, and before the root
    // element closes, since the ids have to lie inside the drawing.
    PatternDefinitions();
    out_.Markup("</svg>");
    if (options_.bStandalone) out_.Markup("\n");
}

}  // namespace

std::string ColorOf(const ApplicationLooks& looks, unsigned uColor) {
    return std::string(looks.ColorText(uColor));
}

std::string FieldAnchor(U2 u2FieldId) {
    // BeginLink points at this text, so the element that a link should reach must carry exactly
    // this id, such as field-12 for field 12.
    return "field-" + std::to_string(u2FieldId);
}

// Holds the options and the drawing behind the pointer of FormDrawer, so that the header need not
// show FormDrawing.
struct FormDrawer::Drawing {
    Drawing(PageOutput& out, const ApplicationLooks& looks, const DrawingOptions& options)
        : options(options), drawing(out, looks, this->options) {}
    // Must stay declared before the drawing, which keeps a reference to this copy: members are
    // built in the order of declaration. The copy lets a caller pass options that end with the
    // call.
    DrawingOptions options;
    FormDrawing drawing;
};

FormDrawer::FormDrawer(PageOutput& out, const ApplicationLooks& looks,
                       const DrawingOptions& options, U2 u2FormId, U2 u2Width, U2 u2Height)
    : pDrawing_(std::make_unique<Drawing>(out, looks, options)) {
    // The head of the drawing is written on construction, so nothing else may go to the same
    // output until End unless it belongs inside the drawing.
    pDrawing_->drawing.Begin(u2FormId, u2Width, u2Height);
}

// Defined here, where Drawing is complete, because unique_ptr needs the full type to delete it. It
// writes nothing: a drawing that never had End called stays open in the output.
FormDrawer::~FormDrawer() = default;

void FormDrawer::Item(U2 u2Type, FilePos lOffset, const ModelItem& item) {
    pDrawing_->drawing.Item(u2Type, lOffset, item);
}

// To be called once, after the last Item; a second call would write the closing tag again.
void FormDrawer::End() {
    pDrawing_->drawing.End();
}
