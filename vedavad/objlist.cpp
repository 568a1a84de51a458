// The object-code listing: one line per element under the text of every
// expression, for the o and a options. The listing runs on object code that
// the expression text has already accepted, yet checks every element again.
#include "vedavad/objlist.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "vedavad/names.h"
#include "vedavad/options.h"
#include "vedavad/output.h"

std::vector<U1> pCodeBeginF;
U2 u2CodeLengthF = 0;

namespace {

constexpr Category kListingCategory = "ao";

// The start of each element's line, made from its word when the program is
// compiled: twelve spaces and the word, then the end of the line for an
// element that is its opcode alone, or a space before what the element
// holds.
struct LineStart {
    char sText[40] = {};
    U1 u1Length = 0;
    bool bWholeLine = false;
};

constexpr auto kLineStarts = [] {
    std::array<LineStart, 256> starts{};
    for (const OpcodeRow& row : kOpcodeRows) {
        if (row.u1FixedSize == 0) continue;
        LineStart& start = starts[row.u1Opcode];
        std::string_view sWord = row.szWord;
        start.bWholeLine = row.u1FixedSize == 1;
        std::size_t n = 0;
        for (int i = 0; i < 12; ++i) start.sText[n++] = ' ';
        for (char c : sWord) start.sText[n++] = c;
        start.sText[n++] = start.bWholeLine ? '\n' : ' ';
        start.u1Length = static_cast<U1>(n);
    }
    return starts;
}();

// The rest of the line of an element that holds more than its opcode, once
// its start is written: nothing here can fail. The listing runs only when
// its category is on, so its lines go straight to the output; what comes
// from the file is written as a text argument, which a terminal shows in
// caret form.
void ListOperands(const Element& element) {
    switch (element.u1Opcode) {
        case FUNCTION: {
            const bool bArguments = element.u1Arguments != 0;
            // A current function's stored keyword as it stands; only another
            // identifier's keyword is made up.
            std::string sMadeUp;
            std::string_view sName;
            if (const char* szName = szCurrentFunctionName(element.u2Id)) {
                sName = {szName, uFunctionNameLength(element.u2Id, bArguments)};
            } else {
                sMadeUp = szFunctionIdToName(element.u2Id, bArguments);
                sName = sMadeUp;
            }
            Print(kListingCategory, "%s%s, argument count = %u\n", sName, bArguments ? ")" : "",
                  element.u1Arguments);
            break;
        }
        case NAME:
        case REFERENCE:
            Write(":%s:\n", szFieldName(element.u2Id));
            break;
        case NUMBER:
            Write("%s\n", element.sBytes);
            break;
        case TEXT:
            Write(":%s:\n", element.sBytes);
            break;
        case LOGICAL:
            WriteText(element.u1Value != 0 ? "Yes\n" : "No\n");
            break;
        case ERROR:
            WriteText(szErrorString(element.u1Value));
            WriteText(" -- obsolete\n");
            break;
        case ADDIN:
            Write("%s", element.sBytes);
            WriteText(element.u1Arguments != 0 ? "()" : "");
            Print(kListingCategory, ", argument count = %u:\n", element.u1Arguments);
            break;
        case EVENT:
            WriteText(szEventIdToString(element.u2Id));
            WriteText("\n");
            break;
        case IFN_SKIP:
        case SKIP:
            Print(kListingCategory, "%d\n",
                  static_cast<int>(static_cast<std::int16_t>(element.u2Id)));
            break;
        default:
            break;
    }
}

// Lists the elements of an object code, one line each.
void ListObjectCode(const U1* pCode, U2 u2Length) {
    for (unsigned uPointer = 0; uPointer < u2Length;) {
        Element element = DecodeElement(pCode, u2Length, uPointer);
        if (element.eStatus != ElementStatus::kValid) ErrExit("Invalid object code");
        // A function's identifier is checked before any byte of its line:
        // the repair's message stands at the start of a line of its own.
        // The identifiers of the other elements cannot fail here (the text
        // has checked every field it names).
        if (element.u1Opcode == FUNCTION) CheckFunctionId(element.u2Id);
        const LineStart& start = kLineStarts[element.u1Opcode];
        WriteTextOfBlock(start.sText, start.u1Length);
        if (!start.bWholeLine) ListOperands(element);
        uPointer += element.u2Size;
    }
}

}  // namespace

void WriteObjectCode() {
    if (bOptSmallO || bOptSmallA) ListObjectCode(pCodeBeginF.data(), u2CodeLengthF);
    ResetObjectCode();
}

void ResetObjectCode() {
    // The block keeps its capacity for the next object code.
    pCodeBeginF.clear();
    u2CodeLengthF = 0;
}
