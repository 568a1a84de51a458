// The application as JSON: a model consumer that writes each record as it is
// handed over, through rapidjson's streaming writer into a bounded buffer
// that is written out to a descriptor, so that memory does not grow with the
// file. The writer only reads the model.
#pragma once

#include <rapidjson/writer.h>

#include <cstring>
#include <string>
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
    void Flush();
    // False once a write to the descriptor failed.
    bool bGood() const { return !bFailed_; }

  private:
    int fd_ = -1;
    std::string* pCapture_ = nullptr;
    char block_[65536];
    std::size_t uUsed_ = 0;
    bool bFailed_ = false;
};

// rapidjson's writer with keys that need no escaping written as they are.
// Every string handed to it is valid UTF-8 already (the decoder guarantees
// it), so it does not check them again.
class JsonWriter : public rapidjson::Writer<JsonOutput> {
  public:
    explicit JsonWriter(JsonOutput& output) : rapidjson::Writer<JsonOutput>(output) {}
    // A key of zrn's own, snake case: nothing in it is escaped.
    void PlainKey(const char* szKey, std::size_t uLength) {
        Prefix(rapidjson::kStringType);
        os_->Put('"');
        os_->Write(szKey, uLength);
        os_->Put('"');
    }
    // A name from the system's own tables (property, pattern, event names):
    // none holds a character that JSON escapes.
    void PlainString(const char* szName, std::size_t uLength) {
        Prefix(rapidjson::kStringType);
        os_->Put('"');
        os_->Write(szName, uLength);
        os_->Put('"');
    }
};

// Writes one verdict object: file, verdict, dropped, error.
void WriteVerdict(JsonWriter& writer, const std::string& sFile, const CheckResult& result);

// The whole document: Begin, then what the scan tells (Header, Record...,
// End), then Finish with the verdict.
class JsonDocument : public ModelConsumer {
  public:
    // dropped maps the offsets of the final copy back to the file as given.
    JsonDocument(JsonWriter& writer, TextDecoder& decoder, std::vector<DroppedRecord> dropped);

    void Begin(const std::string& sFile);
    void Header(const ModelHeader& header) override;
    void Record(const ModelRecord& record) override;
    void End(const std::vector<ModelFunctionUse>& functions) override;
    void Finish(const std::string& sFile, const CheckResult& result);

  private:
    void Key(const char* szKey);
    void Text(const std::string& sText);
    void TextMember(const char* szKey, const std::string& sText);
    void NameMember(const char* szKey, const char* szName);
    void UintMember(const char* szKey, unsigned uValue);
    void BoolMember(const char* szKey, bool bValue);
    void IdMembers(const char* szIdKey, const char* szNameKey, const ModelId& id);
    void OpenRecords();
    void Expression(const char* szKey, const ModelExpression& expression);
    void Element(const ModelElement& element);
    void Properties(const char* szKey, const std::vector<ModelProperty>& properties);
    void Rectangle(const ModelItem& item);
    void Value(const ModelValue& value);
    void Tree(const ModelRecord& record);
    void Link(const ModelRecord& record);
    void LinkInformation(const ModelLinkInformation& link);
    void Flags(const char* szKey, const std::vector<ModelFlag>& flags);
    void RecordBody(const ModelRecord& record);

    JsonWriter& writer_;
    TextDecoder& decoder_;
    std::vector<DroppedRecord> dropped_;
    std::string sConverted_;
    bool bHeaderWritten_ = false;
    bool bRecordsOpen_ = false;
    bool bRecordsClosed_ = false;
    bool bDataIndex_ = false;  // the values of a COLUMNVALUE record carry their index
};

// The whole of zrn json: the file checked in a private directory, then
// described from the file or its last repaired copy into output, with the
// verdict. A result with sIoError set wrote nothing.
CheckResult WriteJsonDocument(const std::string& sFile, JsonOutput& output, TextDecoder& decoder,
                              bool bObjectCode);
