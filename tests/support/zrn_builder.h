// Test support: builds application files record by record, so that a test
// reads like the records it feeds the analyser.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace zrn {

using ByteVector = std::vector<std::uint8_t>;

// A little-endian byte sequence: a record body, an object code or a file.
class Bytes {
  public:
    Bytes() = default;
    Bytes(std::initializer_list<std::uint8_t> bytes) : data_(bytes) {}

    Bytes& U1(unsigned value);
    Bytes& U2(unsigned value);
    Bytes& U4(std::uint32_t value);
    // A string element: U2 length, then the bytes.
    Bytes& Str(const std::string& text);
    // Bytes with no length in front.
    Bytes& Raw(const std::string& text);
    Bytes& Append(const Bytes& other);
    Bytes& Append(const ByteVector& other);

    const ByteVector& data() const { return data_; }
    std::size_t size() const { return data_.size(); }

  private:
    ByteVector data_;
};

struct Font {
    std::string name;
    unsigned size;
    unsigned attributes;
};

// Record types by name.
enum RecordType : unsigned {
    kHeader = 1,
    kIgnoreRemote = 2,
    kFormNames = 3,
    kFieldNames = 4,
    kFontNames = 5,
    kFormSize = 6,
    kFormField = 7,
    kFormText = 8,
    kFormPicture = 9,
    kFormPattern = 10,
    kFieldTree = 11,
    kFieldHelp = 12,
    kFieldValue = 13,
    kOldDbaseLink = 14,
    kOldDdeLink = 15,
    kOldAsciiLink = 16,
    kEnd = 17,
    kFieldExpect = 18,
    kDbaseLink = 19,
    kTbrxLink = 20,
    kAsciiLink = 21,
    kDdeLink = 22,
    kFormOval = 23,
    kFormLine = 24,
    kBtrieveLink = 25,
    kFieldEventTree = 26,
    kStackTree = 27,
    kFormTree = 28,
    kColorPalette = 29,
    kItemTree = 30,
    kFormTable = 31,
    kLinkInformation = 35,
    kPassword = 36,
    kColumnValue = 37,
    kAsciiLink20 = 38,
};

// An application file: the header, then records in the order they are added.
class ZrnBuilder {
  public:
    explicit ZrnBuilder(unsigned version = 12);

    // Any record: U2 type, U4 length of the body, the body.
    ZrnBuilder& Record(unsigned type, const Bytes& body);
    // A record whose stated length differs from its body.
    ZrnBuilder& RecordWithLength(unsigned type, std::uint32_t length, const Bytes& body);
    ZrnBuilder& FormNames(const std::vector<std::string>& names);
    ZrnBuilder& FieldNames(const std::vector<std::string>& names);
    ZrnBuilder& FontNames(const std::vector<Font>& fonts);
    // A PASSWORD record with the code of the empty password, worked out when
    // the file is built from where the first FIELDNAMES record ends.
    ZrnBuilder& EmptyPassword();
    // The same for a password of the user's.
    ZrnBuilder& PasswordFor(const std::string& password);
    ZrnBuilder& Password(unsigned code);
    ZrnBuilder& End();
    // Raw bytes with no framing (a truncated record, trailing bytes).
    ZrnBuilder& Raw(const Bytes& bytes);

    ByteVector Build() const;
    // Offset of the next record to be added.
    std::size_t Offset() const { return file_.size(); }

  private:
    ByteVector file_;
    // Where a PASSWORD record's code goes, and the password it stands for.
    std::vector<std::pair<std::size_t, std::string>> passwordCodes_;
};

// The usual start of a test file: header, names records and the password.
ZrnBuilder StandardFile(const std::vector<std::string>& fields = {"Name", "Amount"},
                        const std::vector<std::string>& forms = {"Main"},
                        const std::vector<Font>& fonts = {{"Arial", 10, 0}});

void WriteFile(const std::string& path, const ByteVector& bytes);
ByteVector ReadFile(const std::string& path);

}  // namespace zrn
