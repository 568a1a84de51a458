// zrn html and zrn svg: the application's forms drawn again.
#pragma once

int HtmlCommand(int argc, char** argv);
int SvgCommand(int argc, char** argv);

extern const char* const kHtmlHelp;
extern const char* const kSvgHelp;
