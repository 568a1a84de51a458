// The function table, the usage counts of function identifiers, the event
// names and the error constants. The counts describe the current pass only:
// a restart after a repair sets them back to 0.
#include "vedavad/functions.h"

#include <array>
#include <cstring>

#include "repair/zrnfix.h"
#include "vedavad/output.h"
#include "vedavad/scan.h"

// Turns numeric function, event and error identifiers into the texts to print, and tallies
// function use. Both function-name routines ask szCurrentFunctionName whether a stored keyword
// applies, and uFunctionNameLength has to take the same branches as szFunctionIdToName or the two
// disagree. CountFunctionId adds to the counts unless an UncountedFunctionUses object has switched
// counting off. CheckFunctionUsage reads those counts, so it has to run before ResetFunctionUsage
// clears them. In the tables an entry's position is its identifier, so inserting or dropping one
// renumbers all that follow.
const FunctionInfo pFunctionInfoF[NUMBER_OF_FUNCTIONS] = {
    {nullptr, 0},               // 0: never a valid identifier
    {"@INT(", 0},               // 1
    {"@DATE(", 0},              // 2
    {"@DATEVALUE(", 0},         // 3
    {"@DAY(", 0},               // 4
    {"@HOUR(", 0},              // 5
    {"@MINUTE(", 0},            // 6
    {"@MONTH(", 0},             // 7
    {"@NOW", 0},                // 8
    {"@SECOND(", 0},            // 9
    {"@TIME(", 0},              // 10
    {"@TIMEVALUE(", 0},         // 11
    {"@WEEKDAY(", 0},           // 12
    {"@YEAR(", 0},              // 13
    {"@ROUND(", 0},             // 14
    {"@TYPE(", 0},              // 15
    {"@SUM(", 0},               // 16
    {"@MAX(", 0},               // 17
    {"@MIN(", 0},               // 18
    {"@ASSIGN(", 0},            // 19
    {"@FUNCTION20(", 1},        // 20
    {"@DBOPEN(", 0},            // 21
    {"@FUNCTION22(", 1},        // 22
    {"@FUNCTION23(", 1},        // 23
    {"@FUNCTION24(", 1},        // 24
    {"@FUNCTION25(", 1},        // 25
    {"@FUNCTION26(", 1},        // 26
    {"@FUNCTION27(", 1},        // 27
    {"@FUNCTION28(", 1},        // 28
    {"@FUNCTION29(", 1},        // 29
    {"@FUNCTION30(", 1},        // 30
    {"@FUNCTION31(", 1},        // 31
    {"@FUNCTION32(", 1},        // 32
    {"@FUNCTION33(", 1},        // 33
    {"@CHAR(", 0},              // 34
    {"@CODE(", 0},              // 35
    {"@EXACT(", 0},             // 36
    {"@FIND(", 0},              // 37
    {"@LEFT(", 0},              // 38
    {"@LENGTH(", 0},            // 39
    {"@MID(", 0},               // 40
    {"@REPLACE(", 0},           // 41
    {"@REPEAT(", 0},            // 42
    {"@RIGHT(", 0},             // 43
    {"@ABS(", 0},               // 44
    {"@MOD(", 0},               // 45
    {"@AND(", 0},               // 46
    {"@IF(", 0},                // 47
    {"@NOT(", 0},               // 48
    {"@OR(", 0},                // 49
    {"@UPPER(", 0},             // 50
    {"@LOWER(", 0},             // 51
    {"@BLANK", 0},              // 52
    {"@MESSAGE(", 0},           // 53
    {"@ERR", 0},                // 54
    {"@NA", 0},                 // 55
    {"@TQOPEN(", 0},            // 56
    {"@CLOSE(", 0},             // 57
    {"@TOP(", 0},               // 58
    {"@BOTTOM(", 0},            // 59
    {"@PREVIOUS(", 0},          // 60
    {"@NEXT(", 0},              // 61
    {"@CLEAR(", 0},             // 62
    {"@DELETE(", 0},            // 63
    {"@UPDATE(", 0},            // 64
    {"@INSERT(", 0},            // 65
    {"@STORE(", 0},             // 66
    {"@ASCIIOPEN(", 0},         // 67
    {"@DDEOPEN(", 0},           // 68
    {"@BTRVOPEN(", 0},          // 69
    {"@LOCATE(", 0},            // 70
    {"@EXEC(", 0},              // 71
    {"@REGISTER(", 0},          // 72
    {"@DDEEXECUTE(", 0},        // 73
    {"@DDEPOKE(", 0},           // 74
    {"@EVENT(", 0},             // 75
    {"@PAGEUP(", 0},            // 76
    {"@PAGEDN(", 0},            // 77
    {"@LINKVALUE(", 0},         // 78
    {"@LINKSUM(", 0},           // 79
    {"@LINKCOUNT(", 0},         // 80
    {"@FORMSELECT(", 0},        // 81
    {"@RESUME", 0},             // 82
    {"@SAVE", 0},               // 83
    {"@SAVEAS(", 0},            // 84
    {"@PRINTFORM(", 0},         // 85
    {"@PRINTALL", 0},           // 86
    {"@CLEARALL", 0},           // 87
    {"@FORMCLEAR(", 0},         // 88
    {"@FIELDFIND(", 0},         // 89
    {"@FIELDCALCULATE(", 0},    // 90
    {"@APPOPEN(", 0},           // 91
    {"@APPNEW", 0},             // 92
    {"@APPEXIT", 0},            // 93
    {"@ISBLANK(", 0},           // 94
    {"@ISCOMPLETE(", 0},        // 95
    {"@SELECTEDFIELD", 0},      // 96
    {"@SELECTEDFORM", 0},       // 97
    {"@FORMCLOSE(", 0},         // 98
    {"@ADDMENU(", 0},           // 99
    {"@ADDMENUITEM(", 0},       // 100
    {"@DELETEMENU(", 0},        // 101
    {"@DELETEMENUITEM(", 0},    // 102
    {"@RESTOREMENU", 0},        // 103
    {"@CHECKMENUITEM(", 0},     // 104
    {"@UNCHECKMENUITEM(", 0},   // 105
    {"@FILTERACTIVATE(", 0},    // 106
    {"@FILTERDEACTIVATE(", 0},  // 107
    {"@CTERM(", 0},             // 108
    {"@DDB(", 0},               // 109
    {"@FV(", 0},                // 110
    {"@FVAL(", 0},              // 111
    {"@IPAYMT(", 0},            // 112
    {"@IRATE(", 0},             // 113
    {"@NPER(", 0},              // 114
    {"@PAYMT(", 0},             // 115
    {"@PMT(", 0},               // 116
    {"@PPAYMT(", 0},            // 117
    {"@PV(", 0},                // 118
    {"@PVAL(", 0},              // 119
    {"@RATE(", 0},              // 120
    {"@SLN(", 0},               // 121
    {"@SYD(", 0},               // 122
    {"@TERM(", 0},              // 123
    {"@COLUMNSUM(", 0},         // 124
    {"@COLUMNMAX(", 0},         // 125
    {"@COLUMNMIN(", 0},         // 126
    {"@COLUMNAVG(", 0},         // 127
    {"@COLUMNCOUNT(", 0},       // 128
    {"@ACOS(", 0},              // 129
    {"@ASIN(", 0},              // 130
    {"@ATAN(", 0},              // 131
    {"@ATAN2(", 0},             // 132
    {"@COS(", 0},               // 133
    {"@DEGREES(", 0},           // 134
    {"@EXP(", 0},               // 135
    {"@LN(", 0},                // 136
    {"@LOG(", 0},               // 137
    {"@PI", 0},                 // 138
    {"@RADIANS(", 0},           // 139
    {"@SIN(", 0},               // 140
    {"@SQRT(", 0},              // 141
    {"@TAN(", 0},               // 142
    {"@AVG(", 0},               // 143
    {"@PROPER(", 0},            // 144
    {"@TRIM(", 0},              // 145
    {"@CHOOSE(", 0},            // 146
    {"@VERSION", 0},            // 147
    {"@TODAY", 0},              // 148
    {"@NPV(", 0},               // 149
    {"@CURRENTFILE", 0},        // 150
    {"@CURRENTPATH", 0},        // 151
    {"@FIELDCLEAR(", 0},        // 152
    {"@FUNCTION153(", 1},       // 153
    {"@FORMAT(", 0},            // 154
    {"@IRR(", 0},               // 155
    {"@LINKAVG(", 0},           // 156
    {"@LINKMAX(", 0},           // 157
    {"@LINKMIN(", 0},           // 158
    {"@PRINTLINK(", 0},         // 159
    {"@SETTITLE(", 0},          // 160
};

// Slots of obsolete functions are counted like the others, since CheckFunctionUsage reports from
// them. Identifiers of 161 and above have no slot and leave no trace here.
long long iUsageCountF[NUMBER_OF_FUNCTIONS] = {};

namespace {

// Off only while a text already counted is rebuilt.
bool bCountUsesF = true;

// The 59 null entries keep the letters in place: "Ctrl+A" must sit at index 65, the character code
// of 'A', and "Ctrl+Z" at 90. One null more or less would shift every shortcut to its neighbour's
// name.
constexpr const char* EventStringsF[NUMBER_OF_EVENTS] = {
    "Open",
    "Close",
    "Select",
    "Unselect",
    "Click",
    "Change",
    // 6 to 64 name no event.
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    // 65 to 90: Ctrl and the letter whose code is the identifier.
    "Ctrl+A",
    "Ctrl+B",
    "Ctrl+C",
    "Ctrl+D",
    "Ctrl+E",
    "Ctrl+F",
    "Ctrl+G",
    "Ctrl+H",
    "Ctrl+I",
    "Ctrl+J",
    "Ctrl+K",
    "Ctrl+L",
    "Ctrl+M",
    "Ctrl+N",
    "Ctrl+O",
    "Ctrl+P",
    "Ctrl+Q",
    "Ctrl+R",
    "Ctrl+S",
    "Ctrl+T",
    "Ctrl+U",
    "Ctrl+V",
    "Ctrl+W",
    "Ctrl+X",
    "Ctrl+Y",
    "Ctrl+Z",
};

constexpr const char* szUnrecognizedEvent = "<Unrecognized event>";
constexpr const char* szUnrecognizedError = "<Unrecognized error>";

constexpr U1 NUMBER_OF_ERRORS = 9;
// Code 0 is null on purpose, so that szErrorString treats it like a code beyond the table; codes 1
// to 8 have a text.
constexpr const char* pErrorStringsF[NUMBER_OF_ERRORS] = {
    nullptr, "#DIV/0!", "#REF!", "#VALUE!", "NA", "#NAME?", "#NUM!", "#NULL!", "ERR",
};

}  // namespace

// Null has three causes: an identifier of 161 or more, an obsolete entry, and entry 0, which is
// not flagged but stores a null name. The pointer refers to a string literal, so it stays valid
// and the caller must not free it.
const char* szCurrentFunctionName(U2 u2Id) {
    // The range test has to come first, because it guards the table access to its right.
    if (u2Id < NUMBER_OF_FUNCTIONS && !pFunctionInfoF[u2Id].iObsoleteFlag) {
        return pFunctionInfoF[u2Id].szFnName;
    }
    return nullptr;
}

std::string szFunctionIdToName(U2 u2Id, BOOL bAddLeftParen) {
    // A stored keyword is returned as it stands, whatever bAddLeftParen says: 16 gives "@SUM("
    // even when no parenthesis was asked for, and 8 gives "@NOW" even when one was.
    if (const char* szName = szCurrentFunctionName(u2Id)) return szName;
    // Obsolete identifiers come here too, although the table holds a name for them: 20 without the
    // parenthesis gives "@FUNCTION20", where the stored name ends with "(". Identifier 200 with it
    // gives "@FUNCTION200(".
    std::string sName = "@FUNCTION" + std::to_string(u2Id);
    if (bAddLeftParen) sName += '(';
    return sName;
}

unsigned uFunctionNameLength(U2 u2Id, BOOL bAddLeftParen) {
    // Built once, on the first call, so that later calls for a current function cost one lookup
    // instead of a strlen.
    static const auto kLengths = [] {
        std::array<U1, NUMBER_OF_FUNCTIONS> lengths{};
        for (U2 u2Entry = 0; u2Entry < NUMBER_OF_FUNCTIONS; ++u2Entry) {
            const char* szName = pFunctionInfoF[u2Entry].szFnName;
            // Entry 0 has no name to measure, hence the null test. The narrow type suffices
            // because the longest keyword, "@FILTERDEACTIVATE(", has 18 characters; a keyword over
            // 255 would be cut here without notice.
            lengths[u2Entry] = static_cast<U1>(szName != nullptr ? std::strlen(szName) : 0);
        }
        return lengths;
    }();
    // The length of an obsolete entry in kLengths is never used: such an identifier falls through
    // to the made-up name, whose parenthesis depends on the caller.
    if (szCurrentFunctionName(u2Id) != nullptr) return kLengths[u2Id];
    unsigned uDigits = 1;
    // Counts decimal digits by dividing until one is left: 200 goes to 20 and then 2, which makes
    // three digits. Starting from 1 gives identifier 0 its single digit.
    for (unsigned uRest = u2Id; uRest >= 10; uRest /= 10) ++uDigits;
    // For 200 with the parenthesis this is 9 + 3 + 1 = 13, the length of "@FUNCTION200(".
    return static_cast<unsigned>(std::strlen("@FUNCTION")) + uDigits + (bAddLeftParen ? 1 : 0);
}

void CheckFunctionId(U2 u2FunctionId) {
    // Identifiers above the table pass as well; they get a made-up name and are not counted.
    if (u2FunctionId != 0) return;
    RepairRecord("Invalid Function Id -- ", u2FunctionId, lBeginningOfRecord, u2Record);
}

void CountFunctionId(U2 u2FunctionId) {
    // The range test keeps an identifier above the table, which CheckFunctionId lets through, from
    // writing past the end of the array.
    if (bCountUsesF && u2FunctionId < NUMBER_OF_FUNCTIONS) ++iUsageCountF[u2FunctionId];
}

// Remembers the state it finds instead of assuming that counting was on, so that these objects can
// be nested: an inner one restores "off", and only the outermost one turns counting on again.
UncountedFunctionUses::UncountedFunctionUses() : bCountedBefore_(bCountUsesF) {
    bCountUsesF = false;
}

// Being a destructor, this also runs when the scope is left by an early return or an exception, so
// counting can't stay off by accident. Nested objects must end in reverse order of creation, as
// local variables do.
UncountedFunctionUses::~UncountedFunctionUses() {
    bCountUsesF = bCountedBefore_;
}

long long iFunctionUsageCount(U2 u2FunctionId) {
    return u2FunctionId < NUMBER_OF_FUNCTIONS ? iUsageCountF[u2FunctionId] : 0;
}

void CheckFunctionUsage() {
    // Starts at 1 because entry 0 has no name to print.
    for (U2 u2Id = 1; u2Id < NUMBER_OF_FUNCTIONS; ++u2Id) {
        const FunctionInfo& info = pFunctionInfoF[u2Id];
        long long iCount = iUsageCountF[u2Id];
        if (iCount <= 0 || !info.iObsoleteFlag) continue;
        // Closes the parenthesis that the stored name leaves open: three uses of identifier 20 are
        // reported as "@FUNCTION20()" used 3 times, a single use as 1 time.
        WarningPrint("Unrecognized function %s%s used %lld time%s", info.szFnName,
                     std::strchr(info.szFnName, '(') != nullptr ? ")" : "", iCount,
                     iCount > 1 ? "s" : "");
    }
}

void ResetFunctionUsage() {
    for (long long& iCount : iUsageCountF) iCount = 0;
    // Counting is switched on again as well, so a new pass does not depend on the state in which
    // the previous one ended.
    bCountUsesF = true;
}

const char* szEventIdToString(U2 u2Id) {
    // Both tests are needed: 91 and above lie outside the table, while 6 to 64 lie inside it but
    // hold null. The result is therefore never null and can be printed directly.
    if (u2Id < NUMBER_OF_EVENTS && EventStringsF[u2Id] != nullptr) return EventStringsF[u2Id];
    return szUnrecognizedEvent;
}

const char* szErrorString(U1 u1Code) {
    // Code 0 fails the null test and 9 or more the range test, so both get the fallback text; 4
    // gives "NA" and 8 gives "ERR".
    if (u1Code < NUMBER_OF_ERRORS && pErrorStringsF[u1Code] != nullptr) {
        return pErrorStringsF[u1Code];
    }
    return szUnrecognizedError;
}
