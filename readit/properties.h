// The property list that ends every drawn item of a form: title and border
// behaviour, alignment, display format, colours, fonts and picture string.
#pragma once

#include <vector>

#include "readit/model.h"

// Reads one list from the current position up to and including its end tag,
// printing one line (or a few) per property.
// With pProperties, each property is also kept there.
void ReadItemProperties(std::vector<ModelProperty>* pProperties = nullptr);
