// The writing of a record body from its model: the inverse of the readers.
// A body written from the model a reader filled is the body the reader read,
// byte for byte, for every record whose strings the model holds as the file
// does; a string element loses its carriage returns on reading, so the
// writer can put one back in front of every line feed (the file's DOS line
// ends) or none.
#pragma once

#include <string>
#include <string_view>

#include "readit/model.h"
#include "vedavad/types.h"

// The longest string element, and the longest object code: the element reads
// refuse a count of 32768 or more.
inline constexpr std::size_t kLongestElement = 32767;

// Appends text to out with a carriage return in front of each line feed:
// the DOS line ends that the element read took out.
void AppendWithCrLf(std::string_view text, std::string& out);

// The elements of a body, appended in file order.
class BodyWriter {
  public:
    explicit BodyWriter(std::string& body, bool bCrLf = false) : body_(body), bCrLf_(bCrLf) {}

    void U1(::U1 u1Value) { body_.push_back(static_cast<char>(u1Value)); }
    void U2(::U2 u2Value) {
        U1(static_cast<::U1>(u2Value));
        U1(static_cast<::U1>(u2Value >> 8));
    }
    void U4(::U4 u4Value) {
        U2(static_cast<::U2>(u4Value));
        U2(static_cast<::U2>(u4Value >> 16));
    }
    // Bytes as they stand (a byte block, object code).
    void Bytes(std::string_view bytes) { body_.append(bytes); }
    // A string element: its bytes, with a carriage return in front of each
    // line feed when the record's line ends are DOS ones. The U2 length in
    // front of it, where the format has one, is written by StringWithLength.
    void String(std::string_view text);
    // The U2 length of the string element as written, then the element;
    // false, with nothing written, when it would be longer than
    // kLongestElement.
    [[nodiscard]] bool bStringWithLength(std::string_view text);
    // The length in the file of a string element of text.
    std::size_t StringLength(std::string_view text) const;

    std::string& body() { return body_; }

  private:
    std::string& body_;
    bool bCrLf_;
};

// Appends the body of record, as its type's reader would read it, to body.
// False when the type has no writer (the body is then the record's bytes as
// given, kept raw) or when the model holds what the record cannot say: a
// string or a list too long for its length word.
bool bWriteRecordBody(const ModelRecord& record, std::string& body, bool bCrLf = false);

// The writers of the families, each for the record types of its readers.
bool bWriteNamesBody(const ModelRecord& record, BodyWriter& out);            // 3, 4, 5
bool bWriteCodeBody(const ModelRecord& record, BodyWriter& out);             // 2, 36
bool bWriteItemBody(const ModelRecord& record, BodyWriter& out);             // 6-10, 23, 24, 31
bool bWritePaletteBody(const ModelRecord& record, BodyWriter& out);          // 29
bool bWriteTreeBody(const ModelRecord& record, BodyWriter& out);             // 11, 26-28, 30
bool bWriteLinkInformationBody(const ModelRecord& record, BodyWriter& out);  // 35
bool bWriteFieldDataBody(const ModelRecord& record, BodyWriter& out);        // 12, 13, 18, 37
bool bWriteLinkBody(const ModelRecord& record, BodyWriter& out);             // 14-16, 19-22, 25, 38
// The object code of an expression from its elements.
bool bWriteExpressionCode(const ModelExpression& expression, BodyWriter& out);
