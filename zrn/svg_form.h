// The drawing of one form as SVG, to scale: the viewBox is the form's size
// in the file's own units, and every drawn item is one group at its
// rectangle (a line at its two points), in file order, so later items lie
// on top. The same drawing goes inline into the page and alone into a file.
#pragma once

#include <string>
#include <string_view>

#include "zrn/html_model.h"
#include "zrn/html_output.h"

struct DrawingOptions {
    // Ids made inside the drawing begin with this, unique on the page.
    std::string sIdPrefix = "f1";
    // Fields and table columns are links to the panels of their fields.
    bool bFieldLinks = false;
    // A file of its own: the XML declaration and the SVG namespace.
    bool bStandalone = false;
};

void DrawForm(PageOutput& out, const ApplicationView& view, const FormView& form,
              const DrawingOptions& options);

// The colour of a palette entry as #rrggbb, from the file's palette or the
// default one.
std::string ColorOf(const ApplicationView& view, unsigned uColor);

// The id of the panel of a field on the page ("field-3").
std::string FieldAnchor(U2 u2FieldId);
