// The edits people make to old applications, each made to the bundled
// example's document, built by zrn build, then read by the analyser: it
// finds no errors, and its report shows the edit.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/build_round_trip.h"
#include "tests/support/link_builder.h"
#include "tests/support/run_harness.h"

namespace zrn {
namespace {

using ZrnEditsTest = AnalyserTest;
using Document = rapidjson::Document;

// Returns a reference into d, so whatever an edit writes through it lands in the document itself.
// iNth picks among records of one kind, from 0. When none matches, the failure is noted without
// stopping the test and the first record is handed back, so a caller always has an object to write
// to; that needs a document with at least one record.
rapidjson::Value& Record(Document& d, const char* szKind, int iNth = 0) {
    for (auto& record : d["records"].GetArray()) {
        // The decrement stands behind &&, so it runs for records of the wanted kind only. With
        // iNth 1 the first match compares 1 and leaves 0, and the second match is returned.
        if (std::string(record["kind"].GetString()) == szKind && iNth-- == 0) return record;
    }
    ADD_FAILURE() << "no record of kind " << szKind;
    return d["records"][0];
}

// Replaces the value of a key that the object already has; operator[] of rapidjson adds no member.
// The object must belong to d, whose allocator takes the new text.
void Set(Document& d, rapidjson::Value& object, const char* szKey, const std::string& sValue) {
    // Passing the allocator makes rapidjson copy the characters. The form without it keeps just
    // the pointer, which would dangle once a temporary sValue is gone.
    object[szKey].SetString(sValue.c_str(), static_cast<rapidjson::SizeType>(sValue.size()),
                            d.GetAllocator());
}

// The entry of a names record for a name.
rapidjson::Value& NameEntry(Document& d, const char* szKind, const char* szList,
                            const std::string& sName) {
    for (auto& entry : Record(d, szKind)[szList].GetArray()) {
        // sName is a std::string, so == compares characters and not pointers.
        if (entry["name"].GetString() == sName) return entry;
    }
    ADD_FAILURE() << "no name " << sName;
    // As in Record, a valid entry is returned after the failure, so the edit can go on and the
    // test still fails.
    return Record(d, szKind)[szList][0];
}

// One edit and its traces. Both lists hold plain substrings sought in the whole report, so their
// leading blanks, colons and line breaks count.
struct EditCase {
    const char* szWhat;
    std::function<void(Document&)> edit;
    std::vector<std::string> shown;   // in the report of the built file
    std::vector<std::string> absent;  // no longer in it
};

TEST_F(ZrnEditsTest, EachEditBuildsASoundFileWhoseReportShowsIt) {
    // The text is fetched once and parsed anew for each case, so no edit is seen by the next one.
    const std::string sDocument = JsonDocumentOf(VEDAVAD_EXAMPLE);
    const std::vector<EditCase> cases = {
        {"a field renamed: its trees, links and drawings name it so",
         [](Document& d) {
             // Just the entry in the names record changes. The trees, links and drawings refer to
             // the field by its identifier, so the report has to show the new name there too.
             Set(d, NameEntry(d, "field_names", "fields", "Quantity"), "name", "Amount");
         },
         {"        2 :Amount:", "    FieldId:  2 :Amount:",
          "        Conclusion: :@ROUND(Amount*Unit Price,2):", "    Branch on Amount",
          "            NAME :Amount:"},
         {":Quantity:"}},
        {"a form renamed",
         [](Document& d) {
             Set(d, NameEntry(d, "form_names", "forms", "Customer"), "name", "Client");
         },
         {"        2 :Client:"},
         {"        2 :Customer:"}},
        {"a dBASE link's table moved",
         [](Document& d) {
             Set(d, Record(d, "dbase_link"), "dbase_name", "D:\\NEWDATA\\CUSTOMERS.DBF");
         },
         {"    DbaseName:  :D:\\NEWDATA\\CUSTOMERS.DBF:"},
         {":CUSTOMER.DBF:"}},
        {"an ASCII link's file moved",
         [](Document& d) {
             // The new path still ends in ORDERS.TXT, but a backslash stands before it where the
             // absent text has a colon, so ":ORDERS.TXT:" is not found in the new line.
             Set(d, Record(d, "ascii_link"), "file_name", "\\\\SERVER\\EXPORT\\ORDERS.TXT");
         },
         {"    FileName:  :\\\\SERVER\\EXPORT\\ORDERS.TXT:"},
         {":ORDERS.TXT:"}},
        {"an extended link's table moved",
         [](Document& d) {
             Set(d, Record(d, "link_information"), "table_name", "E:\\LINES2027.DBF");
         },
         {"    Table Name: :E:\\LINES2027.DBF:"},
         {":LINES.DBF:"}},
        {"a longer help text",
         [](Document& d) {
             // The new text has two line breaks; the sentence looked for lies between them, joined
             // here from two literals.
             Set(d, Record(d, "field_help"), "help_text",
                 "Enter the customer's full name,\nas it stands on the invoice and on every "
                 "letter we send.\nAt most 40 characters.");
         },
         {"as it stands on the invoice and on every letter we send."},
         {"Use the name on the invoice."}},
        {"a stored value changed",
         [](Document& d) {
             // The text sits one level deeper, in the record's value object, so that object is
             // passed to Set.
             Set(d, Record(d, "field_value")["value"], "text", "Acme Corporation Ltd.");
         },
         {"    Text:  :Acme Corporation Ltd.:"},
         {":Acme Corp.:"}},
        {"a link that names a server long gone removed",
         [](Document& d) {
             auto& records = d["records"];
             for (auto it = records.Begin(); it != records.End(); ++it) {
                 if (std::string((*it)["kind"].GetString()) == "dde_link") {
                     // Erase moves the later records down over the gap, so the loop is left at
                     // once and not advanced past a moved one. If no such record were found, the
                     // absent LinkName line would still be in the report and fail the case.
                     records.Erase(it);
                     return;
                 }
             }
         },
         {},
         {"    LinkName:  :Rates:"}},
        {"a form's drawn text moved and restyled",
         [](Document& d) {
             rapidjson::Value& text = Record(d, "form_text");
             text["x_loc"] = 200;
             text["y_loc"] = 14;
             // Properties are found by name and not by position, so their order in the document
             // does not matter.
             for (auto& property : text["properties"].GetArray()) {
                 if (std::string(property["name"].GetString()) == "FONT") property["font_id"] = 3;
                 if (std::string(property["name"].GetString()) == "ALIGNMENT") {
                     property["alignment"] = 0;
                 }
             }
         },
         {"    Text:  :Order Form:\n    x Loc:  200\n    y Loc:  14\n",
          "    Property:  17 -- FONT\n        FontId:  3\n    Property:  5 -- ALIGNMENT\n"
          "        Alignment:  0 -- Left\n"},
         {"    x Loc:  170\n"}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.szWhat);
        Document document;
        document.Parse(sDocument.c_str());
        // A failed ASSERT ends the whole test, so the cases after it do not run; the EXPECTs below
        // let them go on.
        ASSERT_FALSE(document.HasParseError());
        c.edit(document);
        BuiltApplication built = BuildFrom(DocumentText(document));
        ASSERT_EQ(built.outcome.eKind, BuildOutcome::Kind::kBuilt) << built.outcome.sError;
        WriteFile("edited.zrn", ByteVector(built.bytes.begin(), built.bytes.end()));
        RunResult report = Run({"-a", "edited.zrn"});
        EXPECT_EQ(report.status, 0);
        EXPECT_NE(report.output.find("VEDAvad complete - No errors found"), std::string::npos);
        // The document stays in memory and every case writes over the same name, so one entry is
        // right for each case. A repaired copy would be a second one.
        EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"edited.zrn"}) << "nothing repaired";
        for (const std::string& sShown : c.shown) {
            EXPECT_NE(report.output.find(sShown), std::string::npos) << sShown;
        }
        for (const std::string& sAbsent : c.absent) {
            EXPECT_EQ(report.output.find(sAbsent), std::string::npos) << sAbsent;
        }
    }
}

// A rename leaves the old name beside every identifier of the field and in
// every text that names it: one line says so for the identifier, one for
// the texts, however many there are.
TEST_F(ZrnEditsTest, ARenameIsWarnedOfOnce) {
    Document document;
    document.Parse(JsonDocumentOf(VEDAVAD_EXAMPLE).c_str());
    Set(document, NameEntry(document, "field_names", "fields", "Quantity"), "name", "Amount");
    BuiltApplication built = BuildFrom(DocumentText(document));
    ASSERT_EQ(built.outcome.eKind, BuildOutcome::Kind::kBuilt) << built.outcome.sError;
    // The whole list is compared, so a third warning or another order fails too. "Here and 22
    // times more" makes 23 places in one line. The counts and the path belong to the bundled
    // example and move when it does.
    EXPECT_EQ(built.outcome.warnings,
              (std::vector<std::string>{
                  "/records/12/columns/1/field_name: field 2 is \"Amount\"; the document names it "
                  "\"Quantity\" beside its identifier here and 22 times more, which is shown, not "
                  "read",
                  "11 expression texts name a renamed identifier by its old name: expressions are "
                  "written from their elements; the text is shown, not read"}));
}

// Warnings are kept up to a hundred, the rest counted: a document of many
// edited shown values takes no memory for them.
TEST_F(ZrnEditsTest, WarningsBeyondAHundredAreCounted) {
    ZrnBuilder file = StandardFile();
    // All 150 records are alike and valid for field 1; the warnings come from the edit below, not
    // from the file.
    for (int i = 0; i < 150; ++i) file.Record(kFieldHelp, FieldHelpBody(1, "help"));
    WriteFile("helps.zrn", file.End().Build());
    Document document;
    document.Parse(JsonDocumentOf("helps.zrn").c_str());
    int iEdited = 0;
    for (auto& record : document["records"].GetArray()) {
        if (std::string(record["kind"].GetString()) != "field_help") continue;
        // A literal is assigned without an allocator: rapidjson keeps its pointer, and the literal
        // outlives the document.
        record["title"] = "HELP record";
        ++iEdited;
    }
    // Guards the sums below: had StandardFile a field_help of its own, the count would be above
    // 150.
    ASSERT_EQ(iEdited, 150);
    BuiltApplication built = BuildFrom(DocumentText(document));
    ASSERT_EQ(built.outcome.eKind, BuildOutcome::Kind::kBuilt) << built.outcome.sError;
    // 150 edits give 100 warnings kept and one line for the other 50, hence 101. It is an ASSERT
    // because front() and back() need a list that is not empty.
    ASSERT_EQ(built.outcome.warnings.size(), 101U);
    EXPECT_EQ(built.outcome.warnings.front(),
              "/records/4/title: \"HELP record\" is shown, not read: the build writes \"FIELDHELP "
              "record\"");
    EXPECT_EQ(built.outcome.warnings.back(), "50 more warnings like these");
}

}  // namespace
}  // namespace zrn
