// Test support: everything one expression reconstruction can be seen to do
// (its text or the way it stopped, the report it wrote, the repaired copy it
// left, the function uses it counted), so that two reconstructions of the
// same object code can be compared as a whole.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "repair/zrnfix.h"
#include "tests/support/zrn_builder.h"
#include "vedavad/elements.h"
#include "vedavad/functions.h"
#include "vedavad/names.h"
#include "vedavad/output.h"
#include "vedavad/scan.h"
#include "vedavad/startup.h"

namespace zrn {

enum class Ending { kText, kExit, kRestart };

struct ExpressionOutcome {
    Ending ending = Ending::kText;
    int iStatus = 0;
    std::string text;
    std::string output;
    std::vector<long long> usage;  // per function identifier
    std::string applicationName;
    bool bCopyWritten = false;
    ByteVector repairedCopy;

    bool operator==(const ExpressionOutcome&) const = default;
};

// Newlines shown as \n, so that a description stays on one line.
inline std::string OneLine(const std::string& text) {
    std::string line;
    for (char c : text) line += c == '\n' ? std::string("\\n") : std::string(1, c);
    return line;
}

inline std::string Describe(const ExpressionOutcome& outcome) {
    std::ostringstream out;
    static constexpr const char* kEndings[] = {"text", "exit", "restart"};
    out << kEndings[static_cast<int>(outcome.ending)] << " status " << outcome.iStatus << " text ["
        << outcome.text << "] output [" << outcome.output << "] file " << outcome.applicationName
        << (outcome.bCopyWritten ? " copy written" : "") << " uses";
    for (std::size_t id = 0; id < outcome.usage.size(); ++id) {
        if (outcome.usage[id] != 0) out << ' ' << id << 'x' << outcome.usage[id];
    }
    return out.str();
}

// The field names the object code can name: plain ones, ones written in
// apostrophes, and characters above 127.
inline const std::vector<std::string>& ExpressionFieldNames() {
    static const std::vector<std::string> names = {
        "",    "Amount", "Tax Rate",     "A.B_C 1", "2nd",    "Total ",
        "Yes", "true",   "Owner's Name", "",        "Caf\xE9"};
    return names;
}

// The scene of a reconstruction: the current record is the PASSWORD record of
// an application file "app.zrn" in the current directory, open as the scan
// has it, which a repair copies without that record. Every run starts from the same state.
class ExpressionScene {
  public:
    ExpressionScene() {
        ZrnBuilder file = StandardFile();
        recordStart_ = static_cast<FilePos>(file.Offset());
        file.Record(kPassword, Bytes().U2(0)).End();
        WriteFile("app.zrn", file.Build());
    }

    template <typename Rebuild>
    ExpressionOutcome Run(Rebuild rebuild, const ByteVector& code) {
        ResetRepair();
        ResetFunctionUsage();
        pFieldNamesF = fieldNames_;
        u2NumberOfFieldsF = static_cast<U2>(pFieldNamesF.size() - 1);
        ++uFieldNamesVersionF;
        sApplicationNameF = "app.zrn";
        lBeginningOfRecord = recordStart_;
        u2Record = kPassword;
        std::filesystem::remove("fixed1.zrn");
        OpenReadFile("app.zrn");

        ExpressionOutcome outcome;
        OutputToString(&outcome.output);
        try {
            outcome.text = rebuild(code.data(), static_cast<U2>(code.size()));
        } catch (const ExitProgram& exit) {
            outcome.ending = Ending::kExit;
            outcome.iStatus = exit.iStatus;
        } catch (const RestartScan&) {
            outcome.ending = Ending::kRestart;
        }
        OutputToDescriptor(1);
        CloseReadFile();
        for (U2 id = 0; id < NUMBER_OF_FUNCTIONS; ++id) {
            outcome.usage.push_back(iFunctionUsageCount(id));
        }
        outcome.applicationName = sApplicationNameF;
        outcome.bCopyWritten = std::filesystem::exists("fixed1.zrn");
        if (outcome.bCopyWritten) outcome.repairedCopy = ReadFile("fixed1.zrn");
        std::filesystem::remove("fixed1.zrn");
        sApplicationNameF.clear();
        ResetNames();
        ResetFunctionUsage();
        ResetRepair();
        return outcome;
    }

    // The field-name table of the runs that follow.
    void set_field_names(std::vector<std::string> names) { fieldNames_ = std::move(names); }

  private:
    FilePos recordStart_ = 0;
    std::vector<std::string> fieldNames_ = ExpressionFieldNames();
};

}  // namespace zrn
