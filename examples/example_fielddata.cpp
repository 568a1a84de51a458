// Example application: stored values, help texts and expected values.
#include "examples/example_parts.h"

void AddFieldDataRecords(zrn::ZrnBuilder&) {}
