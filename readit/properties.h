// The property list that ends every drawn item of a form: title and border
// behaviour, alignment, display format, colours, fonts and picture string.
#pragma once

#include <vector>

#include "readit/model.h"
#include "vedavad/types.h"

// The shape of what follows a property code in the file: nothing, one byte,
// a U2 font identifier or a counted picture string. kNotInList for the end
// tag and for the codes that are no property.
enum class PropertyPayload : U1 { kNone, kByte, kFontId, kPictureString, kNotInList };
PropertyPayload ePropertyPayload(PropertyCode eCode);

// The names of a property as the report gives them, from its code and its
// payload: the code's name, the payload's label, the name of its value and
// the sides of a border mask. False for a code that is no property of a
// list, or a value outside its table (an alignment, a date format).
bool bNameProperty(ModelProperty& property);

// Reads one list from the current position up to and including its end tag,
// printing one line (or a few) per property.
// With pProperties, each property is also kept there.
void ReadItemProperties(std::vector<ModelProperty>* pProperties = nullptr);
