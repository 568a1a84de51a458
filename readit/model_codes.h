// What the codes and bits of the application file mean, as the model hands
// them over: an enum per code, a set of named bits per flag byte, and the
// names of each in one table beside it. The readers print these names and
// the consumers switch on the enums; nothing outside decodes a byte again.
#pragma once

#include <cstddef>

#include "vedavad/types.h"

// The name of eCode in table (indexed by the code), or null when the table
// has no such entry. The one accessor of the tables below.
template <typename Code, std::size_t N>
constexpr const char* szModelCodeName(const char* const (&table)[N], Code eCode) {
    const auto uCode = static_cast<std::size_t>(eCode);
    return uCode < N ? table[uCode] : nullptr;
}

// One named bit of a flag byte, in the order the report tells the bits.
template <typename Bit>
struct ModelBitName {
    Bit eBit;
    const char* szName;
};

// The named bits of a stored flag byte. The byte itself stays with the
// model, whole: its bits that have no name mean nothing, and are written
// back as they were read.
template <typename Bit>
class ModelBits {
  public:
    constexpr explicit ModelBits(U1 u1Stored) : u1Stored_(u1Stored) {}
    constexpr bool bHas(Bit eBit) const { return (u1Stored_ & static_cast<U1>(eBit)) != 0; }
    // Whether one of the named bits is set.
    template <std::size_t N>
    constexpr bool bAny(const ModelBitName<Bit> (&names)[N]) const {
        for (const ModelBitName<Bit>& name : names) {
            if (bHas(name.eBit)) return true;
        }
        return false;
    }
    // Whether the byte is 0: no bit at all, named or not.
    constexpr bool bNone() const { return u1Stored_ == 0; }

  private:
    U1 u1Stored_;
};

// Where a stored value came from: the two low bits of its ValueSource byte.
enum class ValueSource : U1 { kUser, kCircular, kLink, kTree };
constexpr const char* kValueSourceNames[] = {"User", "Circular", "Link", "Tree"};
constexpr const char* szValueSourceName(ValueSource eSource) {
    return szModelCodeName(kValueSourceNames, eSource);
}
// The bits of the ValueSource byte: the source, and whether the value is
// clearable. The bits between them have no meaning.
constexpr U1 kValueSourceMask = 0x03;
constexpr U1 kValueClearable = 0x80;
constexpr ValueSource eValueSourceOf(U1 u1ValueSource) {
    return static_cast<ValueSource>(u1ValueSource & kValueSourceMask);
}
constexpr bool bValueClearable(U1 u1ValueSource) {
    return (u1ValueSource & kValueClearable) != 0;
}

// The data type of a typed value. Its codes are those of the constant
// elements of object code; a DataType may hold any byte, and a code that
// is none of these names no data type.
enum class DataType : U1 {
    kNumber = 26,
    kText = 27,
    kLogical = 28,
    kError = 29,
    kOtherwise = 37,
    kEvent = 39,
};
constexpr const char* kDataTypeNames[] = {
    nullptr, nullptr, nullptr,  nullptr, nullptr,   nullptr,     nullptr, nullptr,  // 0-7
    nullptr, nullptr, nullptr,  nullptr, nullptr,   nullptr,     nullptr, nullptr,  // 8-15
    nullptr, nullptr, nullptr,  nullptr, nullptr,   nullptr,     nullptr, nullptr,  // 16-23
    nullptr, nullptr, "Number", "Text",  "Logical", "Error",     nullptr, nullptr,  // 24-31
    nullptr, nullptr, nullptr,  nullptr, nullptr,   "Otherwise", nullptr, "Event",  // 32-39
};
// The name of a data type; null for a code that is no data type.
constexpr const char* szDataTypeName(DataType eType) {
    return szModelCodeName(kDataTypeNames, eType);
}

// The kind of a decision-tree node: the low four bits of its NodeDef byte.
// A TreeNodeKind may hold any of the sixteen; those without a name are no kind.
enum class TreeNodeKind : U1 { kBranch = 1, kConclusion = 2, kNull = 3, kEvent = 4 };
constexpr const char* kNodeKindNames[] = {
    nullptr, "Branch node", "Conclusion node", "Null node", "Event node",
};
constexpr const char* szNodeKindName(TreeNodeKind eKind) {
    return szModelCodeName(kNodeKindNames, eKind);
}
// The bits of the NodeDef byte: the kind, and whether a first child and a
// next sibling follow the node in the file's order.
constexpr U1 kNodeKindMask = 0x0F;
constexpr U1 kNodeHasChild = 0x40;
constexpr U1 kNodeHasSibling = 0x80;
constexpr TreeNodeKind eNodeKindOf(U1 u1NodeDef) {
    return static_cast<TreeNodeKind>(u1NodeDef & kNodeKindMask);
}

// The codes of an item's property list. A PropertyCode may hold any byte;
// a code without a name is no property.
enum class PropertyCode : U1 {
    kNoTitle = 1,
    kNoOverride = 2,
    kNoTreeShow = 3,
    kBorderMask = 4,
    kAlignment = 5,
    kEop = 6,  // the end of the list
    kFormatGeneral = 7,
    kFormatFixed = 8,
    kFormatPercent = 9,
    kFormatBusiness = 10,
    kFormatCurrency = 11,
    kFormatDate = 12,
    kFormatListbox = 13,
    kFormatCheckbox = 14,
    kFormatCheckif = 15,
    kFormatButton = 16,
    kFont = 17,
    kFormatScrolling = 18,
    kFormatPicture = 19,
    kLineType = 20,
    kBorderColor = 21,
    kBackgroundColor = 22,
    kPromptColor = 23,
    kEditColor = 24,
    kEditFont = 25,
    kFormatCombobox = 26,
    kFormatRadio = 27,
    kFormatAlpha = 28,
};
constexpr const char* kPropertyNames[] = {
    nullptr,
    "NOTITLE",
    "NOOVERRIDE",
    "NOTREESHOW",
    "BORDERMASK",
    "ALIGNMENT",
    "EOP",
    "FORMAT_GENERAL",
    "FORMAT_FIXED",
    "FORMAT_PERCENT",
    "FORMAT_BUSINESS",
    "FORMAT_CURRENCY",
    "FORMAT_DATE",
    "FORMAT_LISTBOX",
    "FORMAT_CHECKBOX",
    "FORMAT_CHECKIF",
    "FORMAT_BUTTON",
    "FONT",
    "FORMAT_SCROLLING",
    "FORMAT_PICTURE",
    "LINETYPE",
    "BORDERCOLOR",
    "BACKGROUNDCOLOR",
    "PROMPTCOLOR",
    "EDITCOLOR",
    "EDITFONT",
    "FORMAT_COMBOBOX",
    "FORMAT_RADIO",
    "FORMAT_ALPHA",
};
// The name of a property code; null for a code that is no property.
constexpr const char* szPropertyName(PropertyCode eCode) {
    return szModelCodeName(kPropertyNames, eCode);
}

// The sides of a BORDERMASK property's byte, in the order they are told.
enum class BorderSide : U1 { kLeft = 0x01, kRight = 0x02, kTop = 0x04, kBottom = 0x08 };
constexpr ModelBitName<BorderSide> kBorderSideNames[] = {
    {BorderSide::kTop, "top"},
    {BorderSide::kBottom, "bottom"},
    {BorderSide::kLeft, "left"},
    {BorderSide::kRight, "right"},
};
using BorderSides = ModelBits<BorderSide>;

// The value of an ALIGNMENT property; the values past Justify are none.
enum class TextAlignment : U1 { kLeft, kRight, kCenter, kJustify };
constexpr const char* kAlignmentNames[] = {"Left", "Right", "Center", "Justify"};
constexpr const char* szAlignmentName(TextAlignment eAlignment) {
    return szModelCodeName(kAlignmentNames, eAlignment);
}

// The style bits of a font's attribute byte, in the order they are told.
enum class FontStyle : U1 { kBold = 0x01, kItalic = 0x02, kUnderline = 0x04 };
constexpr ModelBitName<FontStyle> kFontStyleNames[] = {
    {FontStyle::kUnderline, "FONT_UNDERLINE"},
    {FontStyle::kItalic, "FONT_ITALIC"},
    {FontStyle::kBold, "FONT_BOLD"},
};
using FontStyles = ModelBits<FontStyle>;

// The format of a picture entry; 0 ends the entries. A PictureFormat may
// hold any U2: the others are unrecognized formats, kept with their data.
enum class PictureFormat : U2 { kEnd = 0, kBitmap = 1, kMetafile = 2, kOle = 3 };
constexpr const char* kPictureFormatNames[] = {
    nullptr,
    "MS Windows BitMap",
    "MS Windows Metafile",
    "Windows OLE Object",
};
// The name of a format; null for the end and an unrecognized format.
constexpr const char* szPictureFormatName(PictureFormat eFormat) {
    return szModelCodeName(kPictureFormatNames, eFormat);
}

// The link type of the extended link record whose body holds a dictionary
// path and a data path beside its table: Btrieve.
constexpr U2 kBtrieveLinkType = 0x126;

// The fill patterns of a pattern box or an oval, by value: six hatch
// styles, then eight grey levels from white to black; any other value
// fills nothing.
constexpr U1 kLastHatchPattern = 5;
constexpr U1 kLastGreyPattern = 13;
constexpr bool bHatchPattern(U1 u1Pattern) {
    return u1Pattern <= kLastHatchPattern;
}
constexpr bool bGreyPattern(U1 u1Pattern) {
    return u1Pattern > kLastHatchPattern && u1Pattern <= kLastGreyPattern;
}
// The grey level of a grey pattern, 0 (white) to 7 (black).
constexpr unsigned uGreyLevel(U1 u1Pattern) {
    return static_cast<unsigned>(u1Pattern - kLastHatchPattern - 1);
}
