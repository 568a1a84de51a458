// The page of an application: one self-contained HTML document, written in
// one pass over the view. Every form is drawn inline as SVG; every field
// has a panel with its formats, help, values, trees and links; the page
// ends with the stack tree, the links, the fonts, the functions used and
// the check's verdict. Without its script the page still reads: the panels
// are sections of the page that the fields link to; the script shows the
// selected field's panel beside its form.
#pragma once

#include <string>
#include <unordered_map>

#include "zrn/check.h"
#include "zrn/html_model.h"
#include "zrn/html_output.h"

// sFile is the file's name as given; sNonce the value that lets the page's
// own script run under its content security policy, and no other.
void WritePage(PageOutput& out, const ApplicationView& view, const std::string& sFile,
               const CheckResult& result, const std::string& sNonce);

// The name of a form's drawing file: the form's name with every character
// that is not a letter, a digit, '-', '_' or '.' as '_', never empty, never
// beginning with a dot; made unique in the set of names already used.
std::string SafeFileName(const std::string& sFormName, std::unordered_map<std::string, int>& used);
