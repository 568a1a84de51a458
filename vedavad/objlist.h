// Object-code listing, the function and event tables, and the count of
// function usage that warns about obsolete functions after the scan.
#pragma once

// Warns about every obsolete function used in the current pass.
void CheckFunctionUsage();
void ResetFunctionUsage();
