// The drawing of one form as SVG, to scale: the viewBox is the form's size
// in the file's own units, and every drawn item is one group at its
// rectangle (a line at its two points), in file order, so later items lie
// on top. The same drawing goes inline into the page and alone into a file;
// it is written item by item, as the items come, and holds none of them.
#pragma once

#include <memory>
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
    // The form's name whole in the drawing's title (the first drawing of
    // the form's id); otherwise cut short like every other reference.
    bool bWholeName = true;
};

// One drawing being written: begun with the form's size, then each drawn
// item in file order, then ended.
class FormDrawer {
  public:
    FormDrawer(PageOutput& out, const ApplicationLooks& looks, const DrawingOptions& options,
               U2 u2FormId, U2 u2Width, U2 u2Height);
    FormDrawer(const FormDrawer&) = delete;
    FormDrawer& operator=(const FormDrawer&) = delete;
    ~FormDrawer();
    void Item(U2 u2Type, FilePos lOffset, const ModelItem& item);
    void End();

  private:
    struct Drawing;
    std::unique_ptr<Drawing> pDrawing_;
};

// The colour of a palette entry as #rrggbb, from the file's palette or the
// default one.
std::string ColorOf(const ApplicationLooks& looks, unsigned uColor);

// The id of the panel of a field on the page ("field-3").
std::string FieldAnchor(U2 u2FieldId);
