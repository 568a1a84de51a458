// Object-code listing and function usage.
#include "vedavad/objlist.h"

void CheckFunctionUsage() {}
void ResetFunctionUsage() {}
