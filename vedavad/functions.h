// The function table with the use of every function identifier in the
// current pass, the event names and the error constants of expressions.
#pragma once

#include <string>

#include "vedavad/types.h"

constexpr U2 NUMBER_OF_FUNCTIONS = 161;
constexpr U2 NUMBER_OF_EVENTS = 91;

struct FunctionInfo {
    const char* szFnName;  // the keyword; ends with "(" when written with arguments
    int iObsoleteFlag;     // no current function has this identifier
};

// The function table, indexed by function identifier.
extern const FunctionInfo pFunctionInfoF[NUMBER_OF_FUNCTIONS];
// Uses of each identifier in this pass: 64 bits, so that no file can wrap a
// count; the usage report prints them in full.
extern long long iUsageCountF[NUMBER_OF_FUNCTIONS];

// The keyword of a function identifier: the stored one for a current
// function, otherwise "@FUNCTION" and the identifier, with "(" when asked.
std::string szFunctionIdToName(U2 u2Id, BOOL bAddLeftParen);
// The stored keyword of a current function; null for any other identifier
// (whose keyword szFunctionIdToName makes up).
const char* szCurrentFunctionName(U2 u2Id);
// The length of szFunctionIdToName(u2Id, bAddLeftParen), without building it.
unsigned uFunctionNameLength(U2 u2Id, BOOL bAddLeftParen);

// Returns only for a valid identifier (any but 0); for 0 it writes its
// message, repairs the current record and restarts the scan.
void CheckFunctionId(U2 u2FunctionId);
// One more use of the identifier in this pass.
void CountFunctionId(U2 u2FunctionId);
// While one lives, CountFunctionId counts nothing: for a text rebuilt from
// object code whose uses were counted when it was read.
class UncountedFunctionUses {
  public:
    UncountedFunctionUses();
    UncountedFunctionUses(const UncountedFunctionUses&) = delete;
    UncountedFunctionUses& operator=(const UncountedFunctionUses&) = delete;
    ~UncountedFunctionUses();

  private:
    bool bCountedBefore_;
};
// The uses of an identifier counted in this pass (0 above the table).
long long iFunctionUsageCount(U2 u2FunctionId);
// Warns about every obsolete function used in the current pass.
void CheckFunctionUsage();
// Every usage count back to 0, at the start of each pass.
void ResetFunctionUsage();

// The name of an event identifier, or "<Unrecognized event>".
const char* szEventIdToString(U2 u2Id);
// The text of an error constant, or "<Unrecognized error>" for a code that
// names none.
const char* szErrorString(U1 u1Code);
