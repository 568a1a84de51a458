// Element input: typed little-endian reads, strings, byte blocks and skips on
// the one application file of the run. Reads are buffered, yet the reported
// position is always the byte behind the last element consumed, exactly as if
// every element were one unbuffered read.
#pragma once

#include <string>
#include <vector>

#include "vedavad/types.h"

extern U2 u2LongestString;

// The application file (hReadFileF). Opened read-only.
bool OpenReadFile(const std::string& sName);
void CloseReadFile();
bool bReadFileOpen();
FilePos ReadFileTell();
// Moves to an absolute offset; returns the position reported afterwards.
FilePos ReadFileSeek(FilePos lOffset);
// Reads up to uMax bytes; returns the number delivered, 0 at the end of the
// file, or -1 on a read error. For the byte dump, which reads to the end.
long ReadFileSome(void* pTarget, unsigned uMax);

void ReadElement(void* sTarget, unsigned uCount);
U1 U1IN();
U2 U2IN();
U4 U4IN();
std::string SVIN(U2 u2Length);
std::vector<U1> BININ(U2 u2Length);
void SKIPIN(U4 u4Skip);

void ResetElements();
