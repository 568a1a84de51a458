// The node stack of the decision-tree reader and its counters.
#include "vedavad/nodestack.h"

std::int32_t lNodeTotalF = 0;
U2 uMaxStackUsageF = 0;

void ResetNodeCounters() {
    lNodeTotalF = 0;
    uMaxStackUsageF = 0;
}
