// The object-code listing: one line per element under the text of every
// expression, for the o and a options. The listing runs on object code that
// the expression text has already accepted, yet checks every element again.
#include "vedavad/objlist.h"

#include <cstdint>
#include <string_view>

#include "vedavad/names.h"
#include "vedavad/options.h"
#include "vedavad/output.h"

std::vector<U1> pCodeBeginF;
U2 u2CodeLengthF = 0;

namespace {

constexpr const char* kListingCategory = "ao";

// The counted bytes of a constant or an add-in name, exactly as stored. The
// listing runs only when its category is on.
void ListBytes(std::string_view sBytes) {
    WriteText(sBytes);
}

// The line of one element: the operators without an operand of their own
// are their word alone; the others show what the element holds.
void ListElement(const Element& element) {
    const char* szWord = element.row().szWord;
    switch (element.u1Opcode) {
        case FUNCTION: {
            CheckFunctionId(element.u2Id);
            const bool bArguments = element.u1Arguments != 0;
            Print(kListingCategory, "            %s %s%s, argument count = %u\n", szWord,
                  szFunctionIdToName(element.u2Id, bArguments).c_str(), bArguments ? ")" : "",
                  element.u1Arguments);
            break;
        }
        case NAME:
        case REFERENCE:
            Print(kListingCategory, "            %s :%s:\n", szWord, szFieldName(element.u2Id));
            break;
        case NUMBER:
            Print(kListingCategory, "            %s ", szWord);
            ListBytes(element.sBytes);
            Print(kListingCategory, "\n");
            break;
        case TEXT:
            Print(kListingCategory, "            %s :", szWord);
            ListBytes(element.sBytes);
            Print(kListingCategory, ":\n");
            break;
        case LOGICAL:
            Print(kListingCategory, "            %s %s\n", szWord,
                  element.u1Value != 0 ? "Yes" : "No");
            break;
        case ERROR:
            Print(kListingCategory, "            %s %s -- obsolete\n", szWord,
                  szErrorString(element.u1Value));
            break;
        case ADDIN:
            Print(kListingCategory, "            %s ", szWord);
            ListBytes(element.sBytes);
            Print(kListingCategory, "%s, argument count = %u", element.u1Arguments != 0 ? "()" : "",
                  element.u1Arguments);
            Print(kListingCategory, ":\n");
            break;
        case EVENT:
            Print(kListingCategory, "            %s %s\n", szWord, szEventIdToString(element.u2Id));
            break;
        case IFN_SKIP:
        case SKIP:
            Print(kListingCategory, "            %s %d\n", szWord,
                  static_cast<int>(static_cast<std::int16_t>(element.u2Id)));
            break;
        default:
            Print(kListingCategory, "            %s\n", szWord);
    }
}

// Lists the elements of an object code, one line each.
void ListObjectCode(const U1* pCode, U2 u2Length) {
    for (unsigned uPointer = 0; uPointer < u2Length;) {
        Element element = DecodeElement(pCode, u2Length, uPointer);
        if (element.eStatus != ElementStatus::kValid) ErrExit("Invalid object code");
        ListElement(element);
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
