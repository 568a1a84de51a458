// The parts of the example application, one per record family.
#pragma once

#include "tests/support/zrn_builder.h"

// The password record (for the password given, empty by default) and the
// form, field and font names.
void AddNameRecords(zrn::ZrnBuilder& file, const std::string& password = "");
void AddFormRecords(zrn::ZrnBuilder& file);
void AddTreeRecords(zrn::ZrnBuilder& file);
void AddFieldDataRecords(zrn::ZrnBuilder& file);
void AddLinkRecords(zrn::ZrnBuilder& file);
