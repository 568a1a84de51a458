// Object-code listing and function usage.
#include "vedavad/objlist.h"

void WriteObjectCode() {}
void CheckFunctionUsage() {}
void ResetFunctionUsage() {}
