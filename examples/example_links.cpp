// Example application: links to tables, DDE conversations and ASCII files.
#include "examples/example_parts.h"

void AddLinkRecords(zrn::ZrnBuilder&) {}
