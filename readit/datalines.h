// Report lines of the element shapes that the field-data, link and tree
// records share: a string element with its line, and a field id printed with
// or without the name of the field it refers to.
#pragma once

#include <cstddef>
#include <string>

#include "vedavad/elements.h"
#include "vedavad/format.h"
#include "vedavad/names.h"
#include "vedavad/output.h"
#include "vedavad/types.h"

struct ModelLineEnds;

// The string line of ReadStringLine when its category is on.
void WriteStringLine(TextFormat format);

// Reads a string element and prints it with format (one %s), category "ad".
// A string that is not printed is only checked, in place, where the line is
// read: inline, with no call.
[[gnu::always_inline]] inline void ReadStringLine(TextFormat format) {
    if (!bCategoryOn("ad")) [[likely]] {
        CountedSVINCheck();
        return;
    }
    WriteStringLine(format);
}
// The same, keeping the string in sKept.
void ReadStringLineInto(TextFormat format, std::string& sKept);
// Either, by whether a string is wanted.
[[gnu::always_inline]] inline void ReadStringLine(TextFormat format, std::string* pKept) {
    if (pKept != nullptr) {
        ReadStringLineInto(format, *pKept);
    } else {
        ReadStringLine(format);
    }
}
// The same, keeping in ends how the file held the string's line ends when
// it held carriage returns: the element is then read again as its bytes.
void ReadStringLineInto(TextFormat format, std::string& sKept, ModelLineEnds& ends);
[[gnu::always_inline]] inline void ReadStringLine(TextFormat format, std::string* pKept,
                                                  ModelLineEnds* pEnds) {
    if (pKept != nullptr) {
        ReadStringLineInto(format, *pKept, *pEnds);
    } else {
        ReadStringLine(format);
    }
}

// A field id's line in its two forms: szNamed when the id names a field of the
// current table, szBare (one %u, the id) for 0 and for any id with no name.
struct FieldIdLine {
    Format<ArgumentKind::kInt, ArgumentKind::kText> named;
    NumberFormat bare;
};
// The same for the lines whose szNamed takes the name alone.
struct FieldNameLine {
    TextFormat named;
    NumberFormat bare;
};

// The lines of the two readers below, when their category is on.
void PrintFieldIdLine(const FieldIdLine& line, U2 u2FieldId);
void PrintFieldNameLine(const FieldNameLine& line, U2 u2FieldId);

// Reads a U2 field id and prints its line; szNamed takes the id and the name.
// Inline: where the line is off, the id is read and nothing is looked up.
[[gnu::always_inline]] inline U2 ReadFieldIdLine(const FieldIdLine& line) {
    U2 u2FieldId = U2IN();
    if (bCategoryOn("ad")) [[unlikely]] {
        PrintFieldIdLine(line, u2FieldId);
    }
    return u2FieldId;
}
// Reads a U2 field id and prints its line; szNamed takes the name alone.
[[gnu::always_inline]] inline U2 ReadFieldNameLine(const FieldNameLine& line) {
    U2 u2FieldId = U2IN();
    if (bCategoryOn("ad")) [[unlikely]] {
        PrintFieldNameLine(line, u2FieldId);
    }
    return u2FieldId;
}

// Either reader and either line by the kind of the line, for the runs below.
[[gnu::always_inline]] inline U2 ReadFieldLine(const FieldIdLine& line) {
    return ReadFieldIdLine(line);
}
[[gnu::always_inline]] inline U2 ReadFieldLine(const FieldNameLine& line) {
    return ReadFieldNameLine(line);
}
inline void PrintFieldLine(const FieldIdLine& line, U2 u2FieldId) {
    PrintFieldIdLine(line, u2FieldId);
}
inline void PrintFieldLine(const FieldNameLine& line, U2 u2FieldId) {
    PrintFieldNameLine(line, u2FieldId);
}

// Reads N field ids in a row into u2FieldIds, each printed with its line as
// ReadFieldIdLine or ReadFieldNameLine prints it. When the read buffer holds
// them all they are taken with one test of its reach, and the lines are
// tested once.
template <typename Line, std::size_t N>
[[gnu::always_inline]] inline void ReadFieldLines(const Line* const (&lines)[N],
                                                  U2 (&u2FieldIds)[N]) {
    if (const unsigned char* p = pTakeRun<2 * N>()) [[likely]] {
        for (std::size_t i = 0; i < N; ++i) u2FieldIds[i] = LittleEndianAt<U2>(p + 2 * i);
        if (bCategoryOn("ad")) [[unlikely]] {
            for (std::size_t i = 0; i < N; ++i) PrintFieldLine(*lines[i], u2FieldIds[i]);
        }
        return;
    }
    for (std::size_t i = 0; i < N; ++i) u2FieldIds[i] = ReadFieldLine(*lines[i]);
}

// The line of ReadCheckedFieldId when its category is on.
void PrintCheckedFieldId(U2 u2FieldId);

// Reads the field id that owns a record and checks it (an invalid one repairs
// the record), then prints "    FieldId:  %u :%s:\n" with its name. Returns it.
// Inline: where the line is off, the name is not looked up.
[[gnu::always_inline]] inline U2 ReadCheckedFieldId() {
    U2 u2FieldId = U2IN();
    CheckFieldId(u2FieldId);
    if (bCategoryOn("ad")) [[unlikely]] {
        PrintCheckedFieldId(u2FieldId);
    }
    return u2FieldId;
}
