// How field names are spelled in expression text: in apostrophes when they
// do not look like a name or read as a logical constant, every apostrophe in
// them written twice. Shared by the text rebuild and the check without text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vedavad/names.h"
#include "vedavad/types.h"

// Whether a field name must be written in apostrophes.
BOOL bNonStandardName(const std::string& szNameToCheck);

namespace spelling_detail {

// The length of each field name as the expression writes it, found when the
// name is first met and kept while the field-name table stays the same:
// kNotMeasured before, kRefused for a field without a name or a name with a
// NUL in it.
inline constexpr std::uint32_t kNotMeasured = 0xFFFFFFFF;
inline constexpr std::uint32_t kRefused = 0xFFFFFFFE;
extern std::vector<std::uint32_t> writtenNameLengthsF;
// Its entries and their count, for the lookup of a measured name.
extern const std::uint32_t* pWrittenNameLengthsF;
extern std::size_t uWrittenNameLengthsF;
extern unsigned uWrittenNamesVersionF;

// Measures the name (and renews the lengths for a new table).
std::uint32_t uMeasuredNameLength(U2 u2FieldId);

}  // namespace spelling_detail

// The length of a field's name as the text writes it, as far as it is known
// without measuring: kNotMeasured for a name not measured yet (and for a
// field without a name that nothing has refused yet), kRefused as above.
inline std::uint32_t uMeasuredWrittenLength(U2 u2FieldId) {
    using namespace spelling_detail;
    // A named field: 1 to the count, and in the table.
    if (uWrittenNamesVersionF == uFieldNamesVersionF && u2FieldId - 1U < u2NumberOfFieldsF &&
        u2FieldId < uWrittenNameLengthsF) {
        return pWrittenNameLengthsF[u2FieldId];
    }
    return kNotMeasured;
}

// Adds the length of a field's name as the text writes it; false for a field
// without a name and for a name that would put a NUL into the text.
inline bool bAddWrittenNameLength(U2 u2FieldId, std::uint64_t& uLength) {
    using namespace spelling_detail;
    std::uint32_t uWritten = uMeasuredWrittenLength(u2FieldId);
    if (uWritten == kNotMeasured) uWritten = uMeasuredNameLength(u2FieldId);
    if (uWritten == kRefused) return false;
    uLength += uWritten;
    return true;
}

// Forgets the measured names; at the start of every run.
void ResetSpelling();
