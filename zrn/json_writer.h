// The application as JSON: a model consumer that writes each record as it is
// handed over, through rapidjson's streaming writer into a bounded buffer
// that is written out to a descriptor, so that memory does not grow with the
// file. The writer only reads the model.
#pragma once

#include <rapidjson/writer.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "readit/model.h"
#include "zrn/check.h"
#include "zrn/encoding.h"

// A rapidjson output stream into a descriptor (or, for the tests and the
// fuzzer, a string), through a block of fixed size.
class JsonOutput {
  public:
    using Ch = char;
    explicit JsonOutput(int fd) : fd_(fd) {}
    explicit JsonOutput(std::string* pCapture) : pCapture_(pCapture) {}
    JsonOutput(const JsonOutput&) = delete;
    JsonOutput& operator=(const JsonOutput&) = delete;
    ~JsonOutput() { Flush(); }
    void Put(char c) {
        if (uUsed_ == sizeof block_) Flush();
        block_[uUsed_++] = c;
    }
    void Write(const char* p, std::size_t uCount) {
        if (uCount > sizeof block_ - uUsed_) {
            Flush();
            if (uCount > sizeof block_) {
                for (std::size_t i = 0; i < uCount; ++i) Put(p[i]);
                return;
            }
        }
        std::memcpy(block_ + uUsed_, p, uCount);
        uUsed_ += uCount;
    }
    // Room for uCount more characters (at most the size of the block) at the
    // end of the block, filled through the pointer and counted by Advance.
    char* Reserve(std::size_t uCount) {
        if (uCount > sizeof block_ - uUsed_) Flush();
        return block_ + uUsed_;
    }
    void Advance(const char* pEnd) { uUsed_ = static_cast<std::size_t>(pEnd - block_); }
    void Flush();
    // False once a write to the descriptor failed.
    bool bGood() const { return !bFailed_; }
    // The error number of the write that failed.
    int iError() const { return iError_; }

  private:
    int fd_ = -1;
    std::string* pCapture_ = nullptr;
    char block_[65536];
    std::size_t uUsed_ = 0;
    bool bFailed_ = false;
    int iError_ = 0;
};

// Copies uCount bytes from pFrom to pTo, as memcpy does; the short ones,
// as keys and names are, in two pieces that may overlap, without a call.
[[gnu::always_inline]] inline void CopyJsonBytes(char* pTo, const char* pFrom, std::size_t uCount) {
    if (uCount >= 8 && uCount <= 16) {
        std::uint64_t uFirst;
        std::uint64_t uLast;
        std::memcpy(&uFirst, pFrom, 8);
        std::memcpy(&uLast, pFrom + uCount - 8, 8);
        std::memcpy(pTo, &uFirst, 8);
        std::memcpy(pTo + uCount - 8, &uLast, 8);
    } else if (uCount >= 4 && uCount < 8) {
        std::uint32_t uFirst;
        std::uint32_t uLast;
        std::memcpy(&uFirst, pFrom, 4);
        std::memcpy(&uLast, pFrom + uCount - 4, 4);
        std::memcpy(pTo, &uFirst, 4);
        std::memcpy(pTo + uCount - 4, &uLast, 4);
    } else if (uCount < 4) {
        for (std::size_t i = 0; i < uCount; ++i) pTo[i] = pFrom[i];
    } else {
        std::memcpy(pTo, pFrom, uCount);
    }
}

// rapidjson's writer with keys that need no escaping written as they are.
// Every string handed to it is valid UTF-8 already (the decoder guarantees
// it), so it does not check them again. The members of an object whose
// value needs no escaping are written whole into the output's block, with
// the comma, the key and the colon, and counted as rapidjson counts them.
class JsonWriter : public rapidjson::Writer<JsonOutput> {
  public:
    explicit JsonWriter(JsonOutput& output) : rapidjson::Writer<JsonOutput>(output) {}
    // A key of zrn's own, snake case: nothing in it is escaped. The value
    // that follows goes through rapidjson, which puts the colon.
    void PlainKey(std::string_view key) {
        Level* pLevel = level_stack_.Top<Level>();
        if (key.size() <= kLongestKey) {
            char* p = os_->Reserve(key.size() + 3);
            if (pLevel->valueCount > 0) *p++ = ',';
            *p++ = '"';
            CopyJsonBytes(p, key.data(), key.size());
            p += key.size();
            *p++ = '"';
            os_->Advance(p);
        } else {
            if (pLevel->valueCount > 0) os_->Put(',');
            os_->Put('"');
            os_->Write(key.data(), key.size());
            os_->Put('"');
        }
        ++pLevel->valueCount;
    }
    // A string value written in pieces, none of which JSON escapes (base64).
    void BeginPlainString() {
        Prefix(rapidjson::kStringType);
        os_->Put('"');
    }
    void PlainStringPiece(std::string_view piece) { os_->Write(piece.data(), piece.size()); }
    void EndPlainString() { os_->Put('"'); }
    // A name from the system's own tables (property, pattern, event names):
    // none holds a character that JSON escapes.
    void PlainString(const char* szName, std::size_t uLength) {
        Prefix(rapidjson::kStringType);
        os_->Put('"');
        os_->Write(szName, uLength);
        os_->Put('"');
    }
    // Members of the open object: the key of zrn's own, the value as the
    // writer would put it.
    void UintMember(std::string_view key, unsigned uValue) {
        if (key.size() > kLongestKey) {
            PlainKey(key);
            Uint(uValue);
            return;
        }
        char* p = StartMember(key, 10);
        os_->Advance(rapidjson::internal::u32toa(uValue, p));
    }
    void Int64Member(std::string_view key, std::int64_t lValue) {
        if (key.size() > kLongestKey) {
            PlainKey(key);
            Int64(lValue);
            return;
        }
        char* p = StartMember(key, 20);
        os_->Advance(rapidjson::internal::i64toa(lValue, p));
    }
    void BoolMember(std::string_view key, bool bValue) {
        WordMember(key, bValue ? std::string_view("true") : std::string_view("false"));
    }
    void NullMember(std::string_view key) { WordMember(key, "null"); }
    // A string value in which nothing is escaped (no control character, no
    // quote, no backslash).
    void PlainMember(std::string_view key, std::string_view value) {
        if (key.size() > kLongestKey || value.size() > kLongestPlainValue) {
            PlainKey(key);
            Prefix(rapidjson::kStringType);
            os_->Put('"');
            os_->Write(value.data(), value.size());
            os_->Put('"');
            return;
        }
        char* p = StartMember(key, value.size() + 2);
        *p++ = '"';
        CopyJsonBytes(p, value.data(), value.size());
        p += value.size();
        *p++ = '"';
        os_->Advance(p);
    }

    // A member whose value is an object or an array, opened.
    void ObjectMember(std::string_view key) { OpenMember(key, false); }
    void ArrayMember(std::string_view key) { OpenMember(key, true); }

    // An object of an array that begins a line of its own: a record of the
    // document, which a reader can then take whole from its line.
    void StartObjectOnNewLine() {
        Prefix(rapidjson::kObjectType);
        os_->Put('\n');
        new (level_stack_.template Push<Level>()) Level(false);
        WriteStartObject();
    }
    // A line end between two values.
    void NewLine() { os_->Put('\n'); }

    // Ends the object that is the value of a line, and the line, and makes
    // the writer ready for the value of the next line. rapidjson would flush
    // the output at the end of each value: the lines go out in blocks, as
    // everything else does.
    void EndObjectLine() {
        RAPIDJSON_ASSERT(level_stack_.GetSize() == sizeof(Level));
        RAPIDJSON_ASSERT(!level_stack_.Top<Level>()->inArray);
        char* p = os_->Reserve(2);
        *p++ = '}';
        *p++ = '\n';
        os_->Advance(p);
        Reset(*os_);
    }

  private:
    // Longer keys and values go through the block piece by piece.
    static constexpr std::size_t kLongestKey = 1024;
    static constexpr std::size_t kLongestPlainValue = 16384;

    // As rapidjson's StartObject and StartArray after the key.
    void OpenMember(std::string_view key, bool bArray) {
        if (key.size() > kLongestKey) {
            PlainKey(key);
            if (bArray) {
                StartArray();
            } else {
                StartObject();
            }
            return;
        }
        char* p = StartMember(key, 1);
        *p++ = bArray ? '[' : '{';
        os_->Advance(p);
        new (level_stack_.Push<Level>()) Level(bArray);
    }

    // The comma, the quoted key and the colon, with room for uValueRoom
    // characters of the value after them; the key and its value are counted.
    [[gnu::always_inline]] char* StartMember(std::string_view key, std::size_t uValueRoom) {
        Level* pLevel = level_stack_.Top<Level>();
        char* p = os_->Reserve(key.size() + 4 + uValueRoom);
        if (pLevel->valueCount > 0) *p++ = ',';
        pLevel->valueCount += 2;
        *p++ = '"';
        CopyJsonBytes(p, key.data(), key.size());
        p += key.size();
        *p++ = '"';
        *p++ = ':';
        return p;
    }
    void WordMember(std::string_view key, std::string_view word) {
        if (key.size() > kLongestKey) {
            PlainKey(key);
            Prefix(rapidjson::kNullType);
            os_->Write(word.data(), word.size());
            return;
        }
        char* p = StartMember(key, word.size());
        std::memcpy(p, word.data(), word.size());
        os_->Advance(p + word.size());
    }
};

// The key of a property's value in the document, from the label the report
// gives it: "DateFormat" -> "date_format", "LineType" -> "line_type", into
// sKey.
void SnakeCase(const char* szLabel, std::string& sKey);

// The version of the format, first in the document: the $id of the schema
// zrn/zrn.schema.json.
constexpr std::string_view kJsonFormat = "urn:zrn:json:4";

// The most bytes of a name written beside its identifier, between the
// quotes and escapes counted: a longer name is cut at a character and
// followed by the member "<key>_truncated": true. The whole name is in its
// names record.
constexpr std::size_t kLongestNameBesideId = 256;

// The length of the longest start of sUtf8 (valid UTF-8) that a JSON writer
// puts into at most uLimit bytes between the quotes, whole characters only.
std::size_t uFittingJsonPrefix(std::string_view sUtf8, std::size_t uLimit);

// Writes one verdict object as zrn check --json gives it: file, verdict,
// dropped, error, location, warnings.
void WriteVerdict(JsonWriter& writer, const std::string& sFile, const CheckResult& result);
// The same members into the object that is open.
void WriteVerdictMembers(JsonWriter& writer, const std::string& sFile, const CheckResult& result);

// How zrn json lays the application out: as one document, or as JSON Lines
// (--lines) of one value each, which a reader takes one at a time: the
// header line with the format and the file, a line for each record as the
// document's records array holds it, the function usage, the verdict. Each
// says what it is in its member "line".
enum class JsonLayout { kDocument, kLines };

// The whole document, or its lines: Begin, then what the scan tells
// (Header, Record..., End), then Finish with the verdict, which ends the
// last line.
class JsonDocument : public ModelConsumer {
  public:
    // dropped maps the offsets of the final copy back to the file as given.
    JsonDocument(JsonWriter& writer, TextDecoder& decoder,
                 JsonLayout eLayout = JsonLayout::kDocument);

    // The application file, open, from which the bytes behind the end
    // record are read; -1 for none (the document then ends its records
    // with the end record alone).
    int iFileFd = -1;

    void Begin(const std::string& sFile);
    void Header(const ModelHeader& header) override;
    void Record(const ModelRecord& record) override;
    void EndRecord(FilePos lOffset) override;
    void End(const std::vector<ModelFunctionUse>& functions) override;
    void Finish(const std::string& sFile, const CheckResult& result);

  private:
    void Key(std::string_view key);
    void TextMember(std::string_view key, const std::string& sText);
    // The same, and beside it how the file held the text's line ends when
    // the text does not tell: key_crlf, or key_stored with the bytes.
    void TextMember(std::string_view key, const std::string& sText, const ModelLineEnds& ends);
    void NameMember(std::string_view key, const char* szName);
    // Raw bytes of the file, in base64.
    void BytesMember(std::string_view key, std::string_view bytes);
    void UintMember(std::string_view key, unsigned uValue);
    void BoolMember(std::string_view key, bool bValue);
    // An identifier and, beside it, the name it has in the name table now
    // in force (null for 0), cut to kLongestNameBesideId.
    void FieldIdMembers(std::string_view idKey, std::string_view nameKey, U2 u2FieldId);
    void FormIdMembers(std::string_view idKey, std::string_view nameKey, U2 u2FormId);
    void FontIdMembers(std::string_view idKey, std::string_view nameKey, U2 u2FontId);
    void IdMembers(std::string_view idKey, std::string_view nameKey, U2 u2Id,
                   const std::string& sName);
    void NameBesideId(std::string_view key, const std::string& sName);
    void FormatAndFile();
    // A line of --lines: its object opened with what it is, or closed and
    // ended.
    void StartLine(std::string_view line);
    void EndLine();
    void OpenRecords();
    void Expression(std::string_view key, const ModelExpression& expression);
    void Element(const ModelElement& element);
    void Properties(std::string_view key, const std::vector<ModelProperty>& properties);
    void Rectangle(const ModelItem& item);
    void Value(const ModelValue& value);
    void Tree(const ModelRecord& record);
    void Link(const ModelRecord& record);
    void LinkInformation(const ModelLinkInformation& link);
    void Flags(std::string_view key, const std::vector<ModelFlag>& flags);
    void RecordBody(const ModelRecord& record);
    // What the build needs beyond the fields to give the body back: the
    // record's line ends, or its bytes when its fields cannot say them.
    void BodyMembers(const ModelRecord& record);
    // The member "end" (a line of its own in --lines): the end record's
    // offset and the bytes behind its type word.
    void EndRecordMember();

    JsonWriter& writer_;
    TextDecoder& decoder_;
    const bool bLines_;
    std::string sFile_;  // the file as named, for the header
    std::string sConverted_;
    std::string sEndsKey_;  // the key of a text's line ends
    std::string sStored_;   // a string element's bytes in base64
    // The keys of a property's value by its code, made from its label once:
    // the value's key, that key with "_name", and whether it is the border
    // mask, whose sides follow.
    struct PropertyKeys {
        const char* szLabel = nullptr;
        std::string sValueKey;
        std::string sNameKey;
        bool bBorderMask = false;
    };
    std::array<PropertyKeys, 256> propertyKeys_;
    // Flag names in lower case, by where the name stands.
    const std::string& LoweredFlagName(const char* szName);
    struct LoweredName {
        const char* szName = nullptr;
        std::string sLowered;
    };
    std::array<LoweredName, 64> loweredFlagNames_;
    std::string sNameKey_;  // that key with "_name", and the names of flags
    bool bHeaderWritten_ = false;
    bool bRecordsOpen_ = false;
    bool bRecordsClosed_ = false;
    bool bDataIndex_ = false;     // the values of a COLUMNVALUE record carry their index
    bool bTextReplaced_ = false;  // a text of the record lost a byte to U+FFFD
    std::string sWritten_;        // the body as its fields write it
    std::string sBase64_;
    FilePos lEndOffset_ = -1;
};

// The whole of zrn json: the file checked in a private directory, then
// described from the file or its last repaired copy into output, with the
// verdict. A result with sIoError set wrote nothing.
CheckResult WriteJsonDocument(const std::string& sFile, JsonOutput& output, TextDecoder& decoder,
                              bool bObjectCode, JsonLayout eLayout = JsonLayout::kDocument);
// The same for a file already open.
class ApplicationFile;
CheckResult WriteJsonDocument(ApplicationFile& file, const std::string& sFile, JsonOutput& output,
                              TextDecoder& decoder, bool bObjectCode,
                              JsonLayout eLayout = JsonLayout::kDocument);
