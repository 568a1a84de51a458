// The parts of the example application, one per record family.
#pragma once

#include "tests/support/zrn_builder.h"

void AddNameRecords(zrn::ZrnBuilder& file);
void AddFormRecords(zrn::ZrnBuilder& file);
void AddTreeRecords(zrn::ZrnBuilder& file);
void AddFieldDataRecords(zrn::ZrnBuilder& file);
void AddLinkRecords(zrn::ZrnBuilder& file);
