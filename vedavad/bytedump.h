// The byte dump: the whole file, one line per byte, instead of the scan.
#pragma once

void PrintBinary();
