// Object-code listing, the function and event tables, and the count of
// function usage that warns about obsolete functions after the scan.
#pragma once

// Lists the current object code (under o or a) and releases it. Called once
// after every ReadObjectCode, after the caller printed the text.
void WriteObjectCode();

// Warns about every obsolete function used in the current pass.
void CheckFunctionUsage();
void ResetFunctionUsage();
