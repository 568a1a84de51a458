// Test support: the application-file builder.
#include "tests/support/zrn_builder.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "vedavad/password.h"
#include "vedavad/types.h"

namespace zrn {

Bytes& Bytes::U1(unsigned value) {
    data_.push_back(static_cast<std::uint8_t>(value));
    return *this;
}

Bytes& Bytes::U2(unsigned value) {
    // The low byte goes first, so 0x1234 is stored as 0x34, 0x12; bits above the sixteenth are
    // dropped.
    U1(value & 0xFF);
    return U1((value >> 8) & 0xFF);
}

Bytes& Bytes::U4(std::uint32_t value) {
    U2(value & 0xFFFF);
    return U2(value >> 16);
}

Bytes& Bytes::Str(const std::string& text) {
    U2(static_cast<unsigned>(text.size()));
    return Raw(text);
}

Bytes& Bytes::Raw(const std::string& text) {
    data_.insert(data_.end(), text.begin(), text.end());
    return *this;
}

Bytes& Bytes::Append(const Bytes& other) {
    return Append(other.data());
}

Bytes& Bytes::Append(const ByteVector& other) {
    data_.insert(data_.end(), other.begin(), other.end());
    return *this;
}

ZrnBuilder::ZrnBuilder(unsigned version) {
    // The frame's 6 bytes and this 4-byte body make the header 10 bytes long, which is the offset
    // where Build starts its walk; a change of the header's size has to be made there too.
    Record(kHeader, Bytes().U2(0xA419).U2(version));
}

ZrnBuilder& ZrnBuilder::RecordWithLength(unsigned type, std::uint32_t length, const Bytes& body) {
    Bytes frame;
    frame.U2(type).U4(length).Append(body);
    file_.insert(file_.end(), frame.data().begin(), frame.data().end());
    return *this;
}

ZrnBuilder& ZrnBuilder::Record(unsigned type, const Bytes& body) {
    return RecordWithLength(type, static_cast<std::uint32_t>(body.size()), body);
}

namespace {

Bytes NameList(const std::vector<std::string>& names) {
    Bytes body;
    body.U2(static_cast<unsigned>(names.size()));
    for (const std::string& name : names) body.Str(name);
    return body;
}

}  // namespace

ZrnBuilder& ZrnBuilder::FormNames(const std::vector<std::string>& names) {
    return Record(kFormNames, NameList(names));
}

ZrnBuilder& ZrnBuilder::FieldNames(const std::vector<std::string>& names) {
    return Record(kFieldNames, NameList(names));
}

ZrnBuilder& ZrnBuilder::FontNames(const std::vector<Font>& fonts) {
    Bytes body;
    body.U2(static_cast<unsigned>(fonts.size()));
    for (const Font& font : fonts) body.Str(font.name).U2(font.size).U1(font.attributes);
    return Record(kFontNames, body);
}

ZrnBuilder& ZrnBuilder::EmptyPassword() {
    return PasswordFor("");
}

ZrnBuilder& ZrnBuilder::PasswordFor(const std::string& password) {
    // The code's place is the record's start plus 6, behind the U2 type and the U4 length. It has
    // to be noted before Password appends the record and moves the end of the file; the 0 written
    // now is a placeholder for Build.
    passwordCodes_.emplace_back(file_.size() + 6, password);
    return Password(0);
}

ZrnBuilder& ZrnBuilder::Password(unsigned code) {
    return Record(kPassword, Bytes().U2(code));
}

ZrnBuilder& ZrnBuilder::End() {
    return Raw(Bytes().U2(kEnd).U4(0));
}

ZrnBuilder& ZrnBuilder::Raw(const Bytes& bytes) {
    file_.insert(file_.end(), bytes.data().begin(), bytes.data().end());
    return *this;
}

// Fills the password codes into a copy, so the builder can be extended and built again. With
// StandardFile's defaults the header ends at 10, PASSWORD at 18, FORMNAMES at 32 and FIELDNAMES at
// 54: the code is worked out from 54 and stored at offsets 16 and 17. Without a FIELDNAMES record
// before the end record, the placeholders stay 0.
ByteVector ZrnBuilder::Build() const {
    ByteVector file = file_;
    if (passwordCodes_.empty()) return file;
    // Find where the first FIELDNAMES record ends.
    std::size_t pos = 10;
    // Six bytes must be left for a type and a length to be read; trailing bytes that are fewer end
    // the walk.
    while (pos + 6 <= file.size()) {
        unsigned type = file[pos] | (file[pos + 1] << 8);
        // The top byte is widened to unsigned before its shift, since a value of 0x80 or more
        // shifted by 24 would not fit a signed int.
        std::uint32_t length = file[pos + 2] | (file[pos + 3] << 8) | (file[pos + 4] << 16) |
                               (static_cast<std::uint32_t>(file[pos + 5]) << 24);
        if (type == kEnd) break;
        // The step comes before the type test, so that pos is already the end of the FIELDNAMES
        // record when the codes are computed from it.
        pos += 6 + length;
        if (type == kFieldNames) {
            for (const auto& [at, password] : passwordCodes_) {
                std::uint16_t code = PasswordCode(password.c_str(), static_cast<FilePos>(pos));
                file[at] = code & 0xFF;
                file[at + 1] = code >> 8;
            }
            break;
        }
    }
    return file;
}

ZrnBuilder StandardFile(const std::vector<std::string>& fields,
                        const std::vector<std::string>& forms, const std::vector<Font>& fonts) {
    ZrnBuilder file;
    file.EmptyPassword().FormNames(forms).FieldNames(fields).FontNames(fonts);
    return file;
}

void WriteFile(const std::string& path, const ByteVector& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // One test after the write covers a failed open as well, because the stream keeps its failed
    // state.
    if (!out) throw std::runtime_error("cannot write " + path);
}

ByteVector ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty vector; nothing is thrown for it.
    return ByteVector(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace zrn
