// Item property lists: a sequence of one-byte property codes, each followed
// by its payload, ended by the EOP code. Names of codes, alignments and date
// formats are tables indexed by their values.
#include "readit/properties.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

#include "readit/code_names.h"
#include "vedavad/elements.h"
#include "vedavad/names.h"
#include "vedavad/output.h"

namespace {

constexpr U1 EOP = 6;

// What follows a property code in the file.
enum class Payload {
    eNone,       // nothing
    eBorder,     // the border bits
    eAlignment,  // an alignment value
    ePlaces,     // a number of decimal places
    eDate,       // a date format value
    eFont,       // a font identifier
    ePicture,    // a picture string element
    eLineType,   // a line type
    eColor,      // a colour number
};

struct PropertyInfo {
    std::string_view name;
    Payload ePayload;
};

// The properties by code; code 0 is no property.
constexpr PropertyInfo kProperties[] = {
    {{}, Payload::eNone},
    {"NOTITLE", Payload::eNone},
    {"NOOVERRIDE", Payload::eNone},
    {"NOTREESHOW", Payload::eNone},
    {"BORDERMASK", Payload::eBorder},
    {"ALIGNMENT", Payload::eAlignment},
    {"EOP", Payload::eNone},
    {"FORMAT_GENERAL", Payload::eNone},
    {"FORMAT_FIXED", Payload::ePlaces},
    {"FORMAT_PERCENT", Payload::ePlaces},
    {"FORMAT_BUSINESS", Payload::ePlaces},
    {"FORMAT_CURRENCY", Payload::ePlaces},
    {"FORMAT_DATE", Payload::eDate},
    {"FORMAT_LISTBOX", Payload::eNone},
    {"FORMAT_CHECKBOX", Payload::eNone},
    {"FORMAT_CHECKIF", Payload::eNone},
    {"FORMAT_BUTTON", Payload::eNone},
    {"FONT", Payload::eFont},
    {"FORMAT_SCROLLING", Payload::eNone},
    {"FORMAT_PICTURE", Payload::ePicture},
    {"LINETYPE", Payload::eLineType},
    {"BORDERCOLOR", Payload::eColor},
    {"BACKGROUNDCOLOR", Payload::eColor},
    {"PROMPTCOLOR", Payload::eColor},
    {"EDITCOLOR", Payload::eColor},
    {"EDITFONT", Payload::eFont},
    {"FORMAT_COMBOBOX", Payload::eNone},
    {"FORMAT_RADIO", Payload::eNone},
    {"FORMAT_ALPHA", Payload::eNone},
};

// The property of a code from the file, or null for an invalid code.
constexpr const PropertyInfo* pPropertyOf(U1 u1Property) {
    return u1Property >= 1 && u1Property < std::size(kProperties) ? &kProperties[u1Property]
                                                                  : nullptr;
}

// Date format names by value.
constexpr const char* kDateFormats[] = {
    "mm/dd/yy",    "mmmm d, yyyy",   "d-mmm-yy", "d-mmm",    "mmm-yy",
    "hh:mm AM/PM", "hh:mm:ss AM/PM", "hh:mm",    "hh:mm:ss", "mm/dd/yy hh:mm",
};

// Border words in the order they are printed, with their bits.
constexpr struct {
    U1 u1Bit;
    const char* szWord;
} kBorderWords[] = {{4, " top"}, {8, " bottom"}, {1, " left"}, {2, " right"}};

void PrintPropertyLine(U1 u1Property, const PropertyInfo& property) {
    Print("ad", "    Property:  %u -- %s\n", u1Property, property.name);
}

U1 ReadBorderMask() {
    Print("ad", "        Show");
    U1 u1Mask = U1IN();
    for (const auto& word : kBorderWords) {
        if (u1Mask & word.u1Bit) Print("ad", "%s", word.szWord);
    }
    if (u1Mask == 0) Print("ad", " no border");
    Print("ad", "\n");
    return u1Mask;
}

// The alignment names without the end of their lines.
constexpr const char* kAlignmentNames[] = {"Left", "Right", "Center", "Justify"};

// The messages of a payload value outside its table.
constexpr Format<> kBadAlignment = "Bad alignment property";
constexpr Format<> kBadDateFormat = "Unrecognized date format";

U1 ReadAlignment() {
    U1 u1Alignment = U1IN();
    Print("ad", "        Alignment:  %u -- ", u1Alignment);
    const char* szWord = szCodeName(kAlignmentNames, u1Alignment);
    if (szWord == nullptr) ErrExit(kBadAlignment);
    Print("ad", "%s\n", szWord);
    return u1Alignment;
}

U1 ReadDateFormat() {
    U1 u1DateFormat = U1IN();
    const char* szFormat = szCodeName(kDateFormats, u1DateFormat);
    if (szFormat == nullptr) ErrExit(kBadDateFormat);
    Print("ad", "        DateFormat:  %u -- %s\n", u1DateFormat, szFormat);
    return u1DateFormat;
}

U2 ReadFontProperty() {
    U2 u2FontId = U2IN();
    CheckFontId(u2FontId);
    Print("ad", "        FontId:  %u\n", u2FontId);
    return u2FontId;
}

// A property whose payload is one byte printed as a number under its label.
U1 ReadByteDetail(const char* szLabel) {
    U1 u1Value = U1IN();
    Print("ad", "        %s:  %u\n", szLabel, u1Value);
    return u1Value;
}

// A one-byte payload's label, and the name of its value where it has one.
void NameValue(ModelProperty& property, const char* szLabel, const char* szValueName = nullptr) {
    property.bHasValue = true;
    property.szValueLabel = szLabel;
    property.szValueName = szValueName;
}

// Prints the line of one property and reads and prints its payload; with
// kFill keeps both in *pKept. Without, pKept is null for the compiler too.
template <bool kFill>
void ReadProperty(U1 u1Property, const PropertyInfo& property, ModelProperty* pKept) {
    if constexpr (!kFill) pKept = nullptr;
    if (property.ePayload == Payload::ePicture) {
        // The string comes first, so a string cut short by the end of the
        // file fails before anything of this property is printed.
        const std::string& szPictureString = SVINTemp(U2IN());
        PrintPropertyLine(u1Property, property);
        Print("ad", "        PictureString:  :%s:\n", szPictureString);
        if (pKept) pKept->sPictureString = szPictureString;
    } else {
        PrintPropertyLine(u1Property, property);
        U1 u1Value = 0;
        switch (property.ePayload) {
            case Payload::eNone:
            case Payload::ePicture:
                break;
            case Payload::eBorder:
                u1Value = ReadBorderMask();
                break;
            case Payload::eAlignment:
                u1Value = ReadAlignment();
                break;
            case Payload::ePlaces:
                u1Value = ReadByteDetail("Places");
                break;
            case Payload::eDate:
                u1Value = ReadDateFormat();
                break;
            case Payload::eFont: {
                U2 u2FontId = ReadFontProperty();
                if (pKept) pKept->font.u2Id = u2FontId;
                break;
            }
            case Payload::eLineType:
                u1Value = ReadByteDetail("LineType");
                break;
            case Payload::eColor:
                u1Value = ReadByteDetail("Color");
                break;
        }
        if (pKept) pKept->u1Value = u1Value;
    }
    if (pKept) {
        pKept->u1Code = u1Property;
        bNameProperty(*pKept);
    }
}

// What a property list that is only checked does with a code of the file:
// the payload to check behind it, the end of the list, or the invalid code.
enum class CodeCheck : U1 { kNone, kAnyByte, kAlignment, kDate, kFont, kPicture, kEnd, kInvalid };

constexpr CodeCheck eCheckOf(Payload ePayload) {
    switch (ePayload) {
        case Payload::eNone:
            return CodeCheck::kNone;
        case Payload::eBorder:
        case Payload::ePlaces:
        case Payload::eLineType:
        case Payload::eColor:
            return CodeCheck::kAnyByte;  // every value is valid
        case Payload::eAlignment:
            return CodeCheck::kAlignment;
        case Payload::eDate:
            return CodeCheck::kDate;
        case Payload::eFont:
            return CodeCheck::kFont;
        case Payload::ePicture:
            return CodeCheck::kPicture;
    }
    return CodeCheck::kInvalid;
}

// The check of every byte value, made from the table of properties.
constexpr auto kCodeChecks = [] {
    std::array<CodeCheck, 256> checks{};
    for (std::size_t i = 0; i < checks.size(); ++i) {
        const PropertyInfo* pProperty = pPropertyOf(static_cast<U1>(i));
        checks[i] = pProperty == nullptr ? CodeCheck::kInvalid
                    : i == EOP           ? CodeCheck::kEnd
                                         : eCheckOf(pProperty->ePayload);
    }
    return checks;
}();

// One code of a list that is only checked and its payload, read and
// checked by the element reads; false for the end of the list. Out of line,
// so that the codes taken in place need none of its registers.
[[gnu::noinline]] bool bCheckPropertyByElements() {
    switch (kCodeChecks[U1IN()]) {
        case CodeCheck::kNone:
            break;
        case CodeCheck::kAnyByte:
            U1IN();
            break;
        case CodeCheck::kAlignment:
            if (szCodeName(kAlignmentNames, U1IN()) == nullptr) ErrExit(kBadAlignment);
            break;
        case CodeCheck::kDate:
            if (szCodeName(kDateFormats, U1IN()) == nullptr) ErrExit(kBadDateFormat);
            break;
        case CodeCheck::kFont:
            CheckFontId(U2IN());
            break;
        case CodeCheck::kPicture:
            CountedSVINCheck();
            break;
        case CodeCheck::kEnd:
            return false;
        case CodeCheck::kInvalid:
            ErrExit("Unrecognized property");
    }
    return true;
}

// A list whose lines are off and which is not kept: every code and payload
// read and checked as ReadPropertyList and ReadProperty read and check them,
// with the same messages, and nothing looked up for a line. While the buffer
// holds a code and the two bytes behind it, a code whose payload has a fixed
// size is taken in place with that one test of its reach (the bytes behind a
// shorter payload may be the buffer's slack); a bad payload's message, and
// the repair of a bad font, come with the payload consumed. A picture
// string, the invalid code and a code at the end of the buffer go through
// the element reads. Out of line, so that it needs none of the registers of
// the printing path.
[[gnu::noinline]] void CheckPropertyList() {
    using element_buffer::pNextF;
    for (;;) {
        const unsigned char* p = pNextF;
        while (element_buffer::bHolds<3>(p)) {
            const CodeCheck eCheck = kCodeChecks[p[0]];
            // The commonest codes first, with no jump: a code with no payload
            // or with a byte of any value, which is all that it takes.
            static_assert(static_cast<U1>(CodeCheck::kNone) == 0 &&
                          static_cast<U1>(CodeCheck::kAnyByte) == 1);
            if (eCheck <= CodeCheck::kAnyByte) {
                p += 1 + static_cast<U1>(eCheck);
                continue;
            }
            if (eCheck == CodeCheck::kEnd) {
                pNextF = p + 1;
                return;
            }
            switch (eCheck) {
                case CodeCheck::kNone:
                case CodeCheck::kAnyByte:
                case CodeCheck::kEnd:
                    break;
                case CodeCheck::kAlignment:
                    p += 2;
                    if (szCodeName(kAlignmentNames, p[-1]) == nullptr) [[unlikely]] {
                        pNextF = p;
                        ErrExit(kBadAlignment);
                    }
                    continue;
                case CodeCheck::kDate:
                    p += 2;
                    if (szCodeName(kDateFormats, p[-1]) == nullptr) [[unlikely]] {
                        pNextF = p;
                        ErrExit(kBadDateFormat);
                    }
                    continue;
                case CodeCheck::kFont:
                    pNextF = p + 3;
                    CheckFontId(LittleEndianAt<U2>(p + 1));
                    p += 3;
                    continue;
                case CodeCheck::kPicture:
                case CodeCheck::kInvalid:
                    break;
            }
            break;
        }
        pNextF = p;
        if (!bCheckPropertyByElements()) return;
    }
}

template <bool kFill>
void ReadPropertyList(std::vector<ModelProperty>* pProperties) {
    for (;;) {
        U1 u1Property = U1IN();
        const PropertyInfo* pProperty = pPropertyOf(u1Property);
        if (pProperty == nullptr) ErrExit("Unrecognized property");
        if (u1Property == EOP) {
            PrintPropertyLine(u1Property, *pProperty);
            return;
        }
        ReadProperty<kFill>(u1Property, *pProperty, kFill ? &pProperties->emplace_back() : nullptr);
    }
}

}  // namespace

bool bNameProperty(ModelProperty& property) {
    const PropertyInfo* pProperty = pPropertyOf(property.u1Code);
    if (pProperty == nullptr || property.u1Code == EOP) return false;
    property.szName = pProperty->name.data();
    property.bHasValue = false;
    property.szValueLabel = "";
    property.szValueName = nullptr;
    property.sides.clear();
    property.bHasFont = pProperty->ePayload == Payload::eFont;
    property.bHasPicture = pProperty->ePayload == Payload::ePicture;
    const U1 u1Value = property.u1Value;
    switch (pProperty->ePayload) {
        case Payload::eNone:
        case Payload::eFont:
        case Payload::ePicture:
            break;
        case Payload::eBorder:
            NameValue(property, "BorderMask");
            for (const auto& word : kBorderWords) {
                if (u1Value & word.u1Bit) property.sides.push_back(word.szWord + 1);
            }
            break;
        case Payload::eAlignment: {
            const char* szWord = szCodeName(kAlignmentNames, u1Value);
            if (szWord == nullptr) return false;
            NameValue(property, "Alignment", szWord);
            break;
        }
        case Payload::ePlaces:
            NameValue(property, "Places");
            break;
        case Payload::eDate: {
            const char* szFormat = szCodeName(kDateFormats, u1Value);
            if (szFormat == nullptr) return false;
            NameValue(property, "DateFormat", szFormat);
            break;
        }
        case Payload::eLineType:
            NameValue(property, "LineType");
            break;
        case Payload::eColor:
            NameValue(property, "Color");
            break;
    }
    return true;
}

PropertyPayload ePropertyPayload(U1 u1Code) {
    switch (kCodeChecks[u1Code]) {
        case CodeCheck::kNone:
            return PropertyPayload::kNone;
        case CodeCheck::kAnyByte:
        case CodeCheck::kAlignment:
        case CodeCheck::kDate:
            return PropertyPayload::kByte;
        case CodeCheck::kFont:
            return PropertyPayload::kFontId;
        case CodeCheck::kPicture:
            return PropertyPayload::kPictureString;
        case CodeCheck::kEnd:
        case CodeCheck::kInvalid:
            break;
    }
    return PropertyPayload::kNotInList;
}

void ReadItemProperties(std::vector<ModelProperty>* pProperties) {
    if (pProperties != nullptr) [[unlikely]] {
        ReadPropertyList<true>(pProperties);
    } else if (!bCategoryOn("ad")) [[likely]] {
        CheckPropertyList();
    } else {
        ReadPropertyList<false>(nullptr);
    }
}
