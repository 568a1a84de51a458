// Example application: forms, drawn items, palette, remote flag, form table.
#include "examples/example_parts.h"

void AddFormRecords(zrn::ZrnBuilder&) {}
