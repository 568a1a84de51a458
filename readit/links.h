// The table and file link records: the names of their mode bytes, for the
// writers of the model that name what the readers name.
#pragma once

#include "vedavad/types.h"

// The name of the mode byte u1Code of a link of record type u2Type (Exact,
// Closest, Append, ...); null for a code the type does not know, and for a
// type whose links have no mode byte.
const char* szLinkModeName(U2 u2Type, U1 u1Code);
