// How field names are spelled in expression text: in apostrophes when they
// do not look like a name or read as a logical constant, every apostrophe in
// them written twice. Shared by the text rebuild and the check without text.
#pragma once

#include <cstdint>
#include <string>

#include "vedavad/types.h"

// Whether a field name must be written in apostrophes.
BOOL bNonStandardName(const std::string& szNameToCheck);

// Adds the length of a field's name as the text writes it; false for a field
// without a name and for a name that would put a NUL into the text.
bool bAddWrittenNameLength(U2 u2FieldId, std::uint64_t& uLength);

// Forgets the measured names; at the start of every run.
void ResetSpelling();
