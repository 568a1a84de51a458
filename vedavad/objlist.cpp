// The object-code listing: one line per element under the text of every
// expression, for the o and a options. The listing runs on object code that
// the expression text has already accepted, yet checks every element again.
#include "vedavad/objlist.h"

#include <string_view>

#include "vedavad/names.h"
#include "vedavad/options.h"
#include "vedavad/output.h"

std::vector<U1> pCodeBeginF;
U2 u2CodeLengthF = 0;

namespace {

constexpr Category kListingCategory = "ao";

// The whole line of each element without operands; null for the others.
constexpr const char* kOperatorLines[LAST_OPCODE + 1] = {
    nullptr,
    "            OP_NEGATION\n",
    "            %\n",
    "            ^\n",
    "            *\n",
    "            /\n",
    "            +\n",
    "            -\n",
    "            &\n",
    "            =\n",
    "            <\n",
    "            >\n",
    "            <=\n",
    "            >=\n",
    "            <>\n",
    "            OP_POSITIVE\n",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "            CONTROL_EQUAL\n",
    "            CONTROL_PARENS\n",
    "            CONTROL_END_OF_LINE\n",
    nullptr,  // FUNCTION
    nullptr,  // NAME
    nullptr,  // REFERENCE
    nullptr,  // NUMBER
    nullptr,  // TEXT
    nullptr,  // LOGICAL
    nullptr,  // ERROR
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "            OTHERWISE\n",
    nullptr,  // ADDIN
    nullptr,  // EVENT
    nullptr,  // IFN_SKIP
    nullptr,  // SKIP
};

// The counted bytes of a constant or an add-in name, exactly as stored. The
// listing runs only when its category is on.
void ListBytes(const U1* pBytes, U2 u2Count) {
    Write("%s", std::string_view(reinterpret_cast<const char*>(pBytes), u2Count));
}

// The line of one element whose operands are printed.
void ListOperandElement(const U1* pElement) {
    switch (pElement[0]) {
        case FUNCTION: {
            U2 u2Id = u2GetU2(pElement + 1);
            U1 u1Arguments = pElement[3];
            CheckFunctionId(u2Id);
            Print(kListingCategory, "            FUNCTION %s%s, argument count = %u\n",
                  szFunctionIdToName(u2Id, u1Arguments != 0).c_str(), u1Arguments != 0 ? ")" : "",
                  u1Arguments);
            break;
        }
        case NAME:
            Print(kListingCategory, "            NAME :%s:\n", szFieldName(u2GetU2(pElement + 1)));
            break;
        case REFERENCE:
            Print(kListingCategory, "            REFERENCE :%s:\n",
                  szFieldName(u2GetU2(pElement + 1)));
            break;
        case NUMBER:
            Print(kListingCategory, "            NUMBER ");
            ListBytes(pElement + 3, u2GetU2(pElement + 1));
            Print(kListingCategory, "\n");
            break;
        case TEXT:
            Print(kListingCategory, "            TEXT :");
            ListBytes(pElement + 3, u2GetU2(pElement + 1));
            Print(kListingCategory, ":\n");
            break;
        case LOGICAL:
            Print(kListingCategory, "            LOGICAL %s\n", pElement[1] != 0 ? "Yes" : "No");
            break;
        case ERROR:
            Print(kListingCategory, "            ERROR %s -- obsolete\n",
                  szErrorString(pElement[1]));
            break;
        case ADDIN: {
            U2 u2NameLength = u2GetU2(pElement + 1);
            U1 u1Arguments = pElement[3 + u2NameLength];
            Print(kListingCategory, "            ADDIN ");
            ListBytes(pElement + 3, u2NameLength);
            Print(kListingCategory, "%s, argument count = %u", u1Arguments != 0 ? "()" : "",
                  u1Arguments);
            Print(kListingCategory, ":\n");
            break;
        }
        case EVENT:
            Print(kListingCategory, "            EVENT %s\n",
                  szEventIdToString(u2GetU2(pElement + 1)));
            break;
        case IFN_SKIP:
            Print(kListingCategory, "            IFN_SKIP %d\n",
                  static_cast<int>(static_cast<std::int16_t>(u2GetU2(pElement + 1))));
            break;
        case SKIP:
            Print(kListingCategory, "            SKIP %d\n",
                  static_cast<int>(static_cast<std::int16_t>(u2GetU2(pElement + 1))));
            break;
        default:
            ErrExit("Invalid object code");
    }
}

// Lists the elements of an object code, one line each.
void ListObjectCode(const U1* pCode, U2 u2Length) {
    for (U2 u2Pointer = 0; u2Pointer < u2Length;) {
        U2 u2Size = u2CheckedElementSize(pCode, u2Length, u2Pointer);
        const char* szLine = kOperatorLines[pCode[u2Pointer]];
        if (szLine != nullptr) {
            if (bCategoryOn(kListingCategory)) WriteText(szLine);
        } else {
            ListOperandElement(pCode + u2Pointer);
        }
        u2Pointer = static_cast<U2>(u2Pointer + u2Size);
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
