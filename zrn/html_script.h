// The page's stylesheet and script, kept here as text of the program.
#pragma once

extern const char* const kPageStyle;
extern const char* const kPageScript;
