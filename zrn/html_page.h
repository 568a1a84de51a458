// The page of an application: one self-contained HTML document, written
// as the file is read, with nothing of the file kept but its names records
// and a few counts. The open file is read three times through its one
// descriptor: first for the contents and the names, then to draw the forms
// as their items come, then to write the rest of the records in file order,
// each field's places, help, values, trees and links marked with the field.
// Every form is drawn inline as SVG; every field has a panel, headed with
// its whole name; the page ends with the fonts, the functions used and the
// check's verdict. Without its script the page still reads: the fields link
// to their panels, and every record about a field to the field's panel;
// the script shows the selected field's panel beside its form, with all
// that is marked with the field gathered into it.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "zrn/check.h"
#include "zrn/html_model.h"
#include "zrn/html_output.h"

// A form of the file by the place of its FORMSIZE record: its id, its size,
// the count of the drawn items that follow it, and whether it is the first
// form of its id.
struct FormEntry {
    U2 u2FormId = 0;
    U2 u2Width = 0;
    U2 u2Height = 0;
    U4 u4Items = 0;
    bool bFirstOfId = false;
};

// The first read: what the page needs before the records come, and at its
// end.
class PageIndex : public ModelConsumer {
  public:
    PageIndex() { bTreeNodes = false; }
    void Header(const ModelHeader& header) override;
    void Record(const ModelRecord& record) override;
    void End(const std::vector<ModelFunctionUse>& functions) override;

    ApplicationLooks looks;
    bool bHeaderSeen = false;
    ModelHeader header;
    bool bHasIgnoreRemote = false;
    U1 u1IgnoreRemote = 0;
    std::vector<FormEntry> forms;
    long long llLoneItems = 0;  // drawn items before any FORMSIZE record
    long long llRecords = 0;
    long long llLinks = 0;
    std::vector<ModelFunctionUse> functions;

  private:
    std::unordered_set<U2> formIds_;
};

// The first read of file into index; the result of its check. With
// sIoError set nothing may be written.
CheckResult IndexPage(ApplicationFile& file, PageIndex& index);

// The page, from the index and the result of the first read, and the second
// and third reads of the file. Returns the result of the last read; its
// sIoError is set for zrn's own failure, "the file changed while it was
// read" when a read's verdict differs from the first.
CheckResult WritePage(PageOutput& out, ApplicationFile& file, const PageIndex& index,
                      const CheckResult& first, const std::string& sFile,
                      const std::string& sNonce);

// Whether two checks of the same open file found the same.
bool bSameVerdict(const CheckResult& first, const CheckResult& second);

// The name of a form's drawing file: the form's name with every character
// that is not a letter, a digit, '-', '_' or '.' as '_', never empty, never
// beginning with a dot; made unique in the set of names already used.
std::string SafeFileName(const std::string& sFormName, std::unordered_map<std::string, int>& used);
