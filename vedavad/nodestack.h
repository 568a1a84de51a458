// The node stack that checks the stored order of a decision tree, and the
// node counters reported in the statistics.
#pragma once

#include <cstdint>

#include "vedavad/types.h"

constexpr unsigned NODE_STACK_SIZE = 1000;

// Nodes read in all trees of the current pass (a 32-bit count).
extern std::int32_t lNodeTotalF;
// The largest stack depth seen at the moment of a push.
extern U2 uMaxStackUsageF;

void ResetNodeCounters();
