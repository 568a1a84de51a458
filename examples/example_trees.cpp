// Example application: decision trees and their expressions.
#include "examples/example_parts.h"

void AddTreeRecords(zrn::ZrnBuilder&) {}
