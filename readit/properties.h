// The property list that ends every drawn item of a form: title and border
// behaviour, alignment, display format, colours, fonts and picture string.
#pragma once

#include <vector>

#include "readit/model.h"
#include "vedavad/types.h"

// The codes of the properties of an item's list, as the file stores them.
namespace property_code {
enum PropertyCode : U1 {
    kNoTitle = 1,
    kNoOverride = 2,
    kNoTreeShow = 3,
    kBorderMask = 4,
    kAlignment = 5,
    kEop = 6,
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
}  // namespace property_code

// The shape of what follows a property code in the file: nothing, one byte,
// a U2 font identifier or a counted picture string. kNotInList for the end
// tag and for the codes that are no property.
enum class PropertyPayload : U1 { kNone, kByte, kFontId, kPictureString, kNotInList };
PropertyPayload ePropertyPayload(U1 u1Code);

// The names of a property as the report gives them, from its code and its
// payload: the code's name, the payload's label, the name of its value and
// the sides of a border mask. False for a code that is no property of a
// list, or a value outside its table (an alignment, a date format).
bool bNameProperty(ModelProperty& property);

// Reads one list from the current position up to and including its end tag,
// printing one line (or a few) per property.
// With pProperties, each property is also kept there.
void ReadItemProperties(std::vector<ModelProperty>* pProperties = nullptr);
