// The build: rapidjson's reader streams the document; each top-level member
// and each record is built as a value of its own, read by the reader of its
// family and written at once.
#include "zrn/build.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <strings.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <unordered_set>

#include "readit/model_fill.h"
#include "readit/record_table.h"
#include "readit/record_writer.h"
#include "vedavad/password.h"
#include "vedavad/record_types.h"
#include "zrn/digest.h"
#include "zrn/document_reader.h"
#include "zrn/encoding.h"
#include "zrn/json_writer.h"

namespace {

// The readers of each family of records: of its members, null for the
// types whose bodies are kept as the file holds them; and of its lists,
// which are read item by item as the document streams them (a record's
// value then holds one item of them at a time, and the model the items
// make), null for a family without lists.
struct FamilyReaders {
    void (*pRecord)(const DocValue&, ModelRecord&) = nullptr;
    ListReaders pLists = nullptr;
};
constexpr FamilyReaders ReadersOfFamily(RecordFamily eFamily) {
    switch (eFamily) {
        case RecordFamily::kNames:
            return {ReadNamesRecord, NamesListReader};
        case RecordFamily::kCode:
            return {ReadCodeRecord, nullptr};
        case RecordFamily::kItem:
            return {ReadItemRecord, ItemListReader};
        case RecordFamily::kTree:
            return {ReadTreeRecord, TreeListReader};
        case RecordFamily::kFieldData:
            return {ReadFieldDataRecord, FieldDataListReader};
        case RecordFamily::kLink:
            return {ReadLinkRecord, LinkListReader};
        case RecordFamily::kLinkInformation:
            return {ReadLinkInformationRecord, LinkInformationListReader};
        case RecordFamily::kPalette:
            return {ReadPaletteRecord, nullptr};
        case RecordFamily::kNone:
            break;
    }
    return {};
}

// The names of members that stand beside an identifier for its name.
constexpr std::string_view kNamesBesideIds[] = {"field_name",       "form_name",
                                                "font_name",        "read_field_name",
                                                "write_field_name", "locate_field_name"};
// The longest value kept whole of those that are only compared.
constexpr std::size_t kLongestComparedValue = 64;
// More names of members than the format has, many times over.
constexpr std::size_t kMostMemberNames = 4096;

// The deepest nesting of any document of the format, with room to spare.
constexpr int kDeepestNesting = 32;
// The deepest record read whole: deeper than any record of the format is
// nested (six levels), and shallower than what the stream refuses.
constexpr std::size_t kDeepestWholeRecord = 16;

// A value under construction from the reader's events, in an allocator that
// is emptied for each value: the value of one top-level member or of one
// record.
class ValueBuilder {
  public:
    explicit ValueBuilder(MemberNames& names) : names_(names) {}
    rapidjson::Value& value() { return value_; }
    void Reset() {
        stack_.clear();
        value_.SetNull();
        allocator_.Clear();
    }
    // A value complete: into the open object or array, or, with none open,
    // the value built. Always true, for the handler's return.
    bool bAdd(rapidjson::Value&& value) {
        if (stack_.empty()) {
            value_ = std::move(value);
            return true;
        }
        rapidjson::Value& top = stack_.back().value;
        if (top.IsObject()) {
            top.AddMember(std::move(stack_.back().key), std::move(value), allocator_);
        } else {
            top.PushBack(std::move(value), allocator_);
        }
        return true;
    }
    // A member name: false when the object has it already. The names are
    // kept once for the whole document, each value referring to its own.
    bool bKey(const char* p, rapidjson::SizeType uLength) {
        const std::string& sKey = names_.Intern(std::string_view(p, uLength));
        // Every name is kept once: a member twice has the same pointer.
        const rapidjson::Value& top = stack_.back().value;
        for (auto it = top.MemberBegin(); it != top.MemberEnd(); ++it) {
            if (it->name.GetString() == sKey.data()) return false;
        }
        stack_.back().key = rapidjson::Value(rapidjson::StringRef(sKey.data(), uLength));
        return true;
    }
    // The distinct member names so far.
    std::size_t uKeys() const { return names_.size(); }
    // The name of the member whose value comes next in the open object.
    std::string_view CurrentKey() const {
        const rapidjson::Value& key = stack_.back().key;
        return key.IsString() ? std::string_view(key.GetString(), key.GetStringLength())
                              : std::string_view();
    }
    // A string value. A long one that the build only compares with what it
    // derives (a name beside an identifier, an expression's text) is kept
    // as its digest: a record's value then takes memory after the record's
    // own bytes, not after how often and how long the names it refers to.
    void String(const char* p, rapidjson::SizeType uLength) {
        if (uLength > kLongestComparedValue && bComparedOnly()) {
            const std::string sDigest = ShownDigest(std::string_view(p, uLength));
            bAdd(rapidjson::Value(sDigest.data(), static_cast<rapidjson::SizeType>(sDigest.size()),
                                  allocator_));
            return;
        }
        bAdd(rapidjson::Value(p, uLength, allocator_));
    }
    void Start(rapidjson::Type eType) { stack_.push_back({rapidjson::Value(eType), {}}); }
    void End() {
        rapidjson::Value value = std::move(stack_.back().value);
        stack_.pop_back();
        bAdd(std::move(value));
    }
    std::size_t uDepth() const { return stack_.size(); }
    rapidjson::MemoryPoolAllocator<>& allocator() { return allocator_; }

  private:
    bool bComparedOnly() const {
        if (stack_.empty() || !stack_.back().value.IsObject()) return false;
        const rapidjson::Value& key = stack_.back().key;
        const std::string_view name(key.GetString(), key.GetStringLength());
        if (name == "text") {
            const rapidjson::Value& top = stack_.back().value;
            return top.MemberCount() > 0 && top.MemberBegin()->value.IsString() &&
                   std::string_view(top.MemberBegin()->value.GetString()) == "expression";
        }
        for (std::string_view shown : kNamesBesideIds) {
            if (name == shown) return true;
        }
        return false;
    }
    struct Open {
        rapidjson::Value value;
        rapidjson::Value key;
    };
    MemberNames& names_;
    rapidjson::MemoryPoolAllocator<> allocator_;
    std::vector<Open> stack_;
    rapidjson::Value value_;
};

// The document as rapidjson reads a stream: from a descriptor (a file, a
// pipe) or from memory, through a block. A read that fails ends the stream
// and is kept. The byte taken last stays held, so that the line of a value
// whose first byte was just taken can be given whole, with the padding
// behind it that simdjson reads past the end of a text.
class DocumentStream {
  public:
    using Ch = char;
    DocumentStream(int fd, std::string_view memory, const DocumentReading& reading)
        : fd_(fd),
          memory_(memory),
          uBlock_(std::max<std::size_t>(reading.uBlock, 1)),
          uLongestLine_(reading.uLongestLine),
          buffer_(1 + uBlock_ + uLongestLine_ + simdjson::SIMDJSON_PADDING) {
        pStart_ = pNext_ = pEnd_ = buffer_.data() + 1;
        Fill();
    }
    Ch Peek() const { return pNext_ < pEnd_ ? *pNext_ : '\0'; }
    Ch Take() {
        if (pNext_ == pEnd_) [[unlikely]]
            return '\0';
        Ch c = *pNext_++;
        if (pNext_ == pEnd_) [[unlikely]]
            Fill();
        return c;
    }
    std::size_t Tell() const { return uBefore_ + static_cast<std::size_t>(pNext_ - pStart_); }
    int iError() const { return iError_; }
    // Not used for reading.
    Ch* PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    std::size_t PutEnd(Ch*) { return 0; }

    // The text of the object whose "{" was taken last, when the object
    // ends its line (a comma behind it aside) and the line is at most
    // uLongestLine bytes long; none otherwise. The bytes behind the text
    // are held, and as many as simdjson's padding are readable.
    std::optional<std::string_view> LineOfObject() {
        const char* pValue = pNext_ - 1;
        const std::size_t uValueAt = Tell() - 1;
        // A stretch without a line end longer than a line that is read
        // whole is searched once, not again for each object in it.
        if (uValueAt + uLongestLine_ <= uNoLineEndBefore_) return std::nullopt;
        const char* pSearch = pNext_;
        if (uNoLineEndBefore_ > Tell()) pSearch += uNoLineEndBefore_ - Tell();
        const char* pLineEnd = nullptr;
        for (;;) {
            if (pSearch < pEnd_) {
                pLineEnd = static_cast<const char*>(
                    std::memchr(pSearch, '\n', static_cast<std::size_t>(pEnd_ - pSearch)));
                if (pLineEnd != nullptr) break;
            }
            uNoLineEndBefore_ = uBefore_ + static_cast<std::size_t>(pEnd_ - pStart_);
            if (static_cast<std::size_t>(pEnd_ - pValue) >= uLongestLine_ || bEnded_) {
                return std::nullopt;
            }
            // More of the line: what is held from the object's "{" on goes
            // to the buffer's start, and the rest of the buffer is read.
            const std::size_t uHeld = static_cast<std::size_t>(pEnd_ - pValue);
            std::memmove(buffer_.data(), pValue, uHeld);
            uBefore_ = uValueAt + 1;
            pStart_ = pNext_ = buffer_.data() + 1;
            pEnd_ = buffer_.data() + uHeld;
            pValue = buffer_.data();
            pSearch = pEnd_;
            Read(static_cast<std::size_t>(buffer_.data() + buffer_.size() -
                                          simdjson::SIMDJSON_PADDING - pEnd_));
        }
        const char* pLast = pLineEnd;
        auto trimBlanks = [&] {
            while (pLast > pValue && (pLast[-1] == ' ' || pLast[-1] == '\t' || pLast[-1] == '\r')) {
                --pLast;
            }
        };
        trimBlanks();
        if (pLast > pValue && pLast[-1] == ',') {
            --pLast;
            trimBlanks();
        }
        if (pLast - pValue < 2 || pLast[-1] != '}') return std::nullopt;
        return std::string_view(pValue, static_cast<std::size_t>(pLast - pValue));
    }
    // Moves uCount bytes on, within what is held.
    void Skip(std::size_t uCount) { pNext_ += uCount; }

  private:
    [[gnu::noinline]] void Fill() {
        if (pEnd_ > pStart_) buffer_[0] = pEnd_[-1];
        uBefore_ += static_cast<std::size_t>(pEnd_ - pStart_);
        pStart_ = pNext_ = pEnd_ = buffer_.data() + 1;
        Read(uBlock_);
    }
    // Reads at most uMost bytes behind what is held.
    void Read(std::size_t uMost) {
        if (bEnded_ || uMost == 0) return;
        if (fd_ < 0) {
            const std::size_t uCount = std::min(uMost, memory_.size() - uMemoryAt_);
            std::memcpy(pEnd_, memory_.data() + uMemoryAt_, uCount);
            uMemoryAt_ += uCount;
            pEnd_ += uCount;
            bEnded_ = uCount == 0;
            return;
        }
        ssize_t iRead;
        do {
            iRead = ::read(fd_, pEnd_, uMost);
        } while (iRead < 0 && errno == EINTR);
        if (iRead < 0) iError_ = errno;
        if (iRead > 0) {
            pEnd_ += iRead;
        } else {
            bEnded_ = true;
        }
    }
    int fd_;
    std::string_view memory_;
    std::size_t uMemoryAt_ = 0;
    std::size_t uBlock_;
    std::size_t uLongestLine_;
    std::vector<char> buffer_;
    char* pStart_;  // the first byte held, at uBefore_ of the document
    char* pNext_;
    char* pEnd_;
    std::size_t uBefore_ = 0;
    std::size_t uNoLineEndBefore_ = 0;
    bool bEnded_ = false;
    int iError_ = 0;
};

// The events of the whole document: the top-level object's members, each
// built whole but "records", whose elements are built one at a time and
// written as each is complete.
class DocumentHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, DocumentHandler> {
  public:
    DocumentHandler(TextEncoder& encoder, ApplicationSink& sink, DocumentStream& stream,
                    const DocumentReading& reading)
        : context_(encoder),
          sink_(sink),
          stream_(stream),
          bWholeRecords_(reading.bWholeRecords),
          wholeParser_(reading.uLongestLine),
          builder_(context_.memberNames()),
          items_(context_.memberNames()) {
        // A record nested deeper than any of the format is the stream's to
        // refuse; the parser keeps the depth as it grows to longer lines.
        if (bWholeRecords_ &&
            wholeParser_.allocate(4096, kDeepestWholeRecord) != simdjson::SUCCESS) {
            throw std::bad_alloc();
        }
    }
    std::size_t uRecordsReadWhole() const { return uRecordsReadWhole_; }

    // Set once a value refused or a write failed.
    std::optional<BuildOutcome>& failure() { return failure_; }
    // The checks of the whole document once it is read, and the last bytes.
    void Finish();
    BuildContext& context() { return context_; }

    bool Null() { return bScalar(rapidjson::Value()); }
    bool Bool(bool b) { return bScalar(rapidjson::Value(b)); }
    bool Int(int i) { return bScalar(rapidjson::Value(i)); }
    bool Uint(unsigned u) { return bScalar(rapidjson::Value(u)); }
    bool Int64(int64_t i) { return bScalar(rapidjson::Value(i)); }
    bool Uint64(uint64_t u) { return bScalar(rapidjson::Value(u)); }
    bool Double(double d) { return bScalar(rapidjson::Value(d)); }
    bool String(const char* p, rapidjson::SizeType uLength, bool) {
        if (streamRead_ != nullptr) {
            if (items_.uDepth() > 0) {
                items_.String(p, uLength);
                return true;
            }
            items_.bAdd(rapidjson::Value(p, uLength, items_.allocator()));
            return bItemComplete();
        }
        if (builder_.uDepth() > 0) {
            streamPending_ = nullptr;
            builder_.String(p, uLength);
            return true;
        }
        if (bLineKindNext_) return bLineKind(std::string_view(p, uLength));
        return bScalar(rapidjson::Value(p, uLength, builder_.allocator()));
    }
    bool Key(const char* p, rapidjson::SizeType uLength, bool);
    bool StartObject() { return bStart(rapidjson::kObjectType); }
    bool EndObject(rapidjson::SizeType) { return bEnd(); }
    bool StartArray() { return bStart(rapidjson::kArrayType); }
    bool EndArray(rapidjson::SizeType) { return bEnd(); }

  private:
    bool bScalar(rapidjson::Value&& value);
    bool bStart(rapidjson::Type eType);
    bool bEnd();
    // A value is complete: a top-level member's or a record's.
    bool bComplete();
    // An item of a list being streamed is complete; its list has ended.
    bool bItemComplete();
    bool bListEnded();
    bool bRefuse(const std::string& sPointer, const std::string& sRule);
    // The record whose "{" the reader took last read whole from its line,
    // and the stream moved to its "}"; false when it is to be read from the
    // stream. bLine: a line of JSON Lines, which says first what it is.
    bool bReadWhole(bool bLine);
    // A line of JSON Lines has said what it is.
    bool bLineKind(std::string_view kind);
    void BeginRecord();

  public:
    bool bLines() const { return bLines_; }

  private:
    std::string RecordPointer() const { return "/records/" + std::to_string(uRecords_); }
    void TopMember(rapidjson::Value& value);
    void Header(const DocValue& header);
    void Record(const DocValue& record);
    void End(const DocValue& record);
    void Write(const void* p, std::size_t uCount);
    void WriteU2(U2 u2Value) {
        const unsigned char bytes[2] = {static_cast<unsigned char>(u2Value),
                                        static_cast<unsigned char>(u2Value >> 8)};
        Write(bytes, 2);
    }
    void WriteU4(U4 u4Value) {
        WriteU2(static_cast<U2>(u4Value));
        WriteU2(static_cast<U2>(u4Value >> 16));
    }
    void Flush();
    // Puts u2Value at ullOffset of what was written.
    void Rewrite(std::uint64_t ullOffset, U2 u2Value);

    BuildContext context_;
    ApplicationSink& sink_;
    DocumentStream& stream_;
    const bool bWholeRecords_;
    simdjson::dom::parser wholeParser_;
    bool bReadWholeNow_ = false;  // the reader is at the "}" of a record read whole
    std::size_t uRecordsReadWhole_ = 0;
    ValueBuilder builder_;
    std::optional<BuildOutcome> failure_;
    int iDepth_ = 0;       // of the document's nesting
    std::string sMember_;  // the top-level member being read
    std::set<std::string> topMembers_;
    bool bInRecords_ = false;
    std::size_t uRecords_ = 0;
    bool bFormat_ = false;
    // JSON Lines (zrn json --lines): each line an object that says first,
    // in its member "line", what it is; known at the first member's name.
    bool bModeKnown_ = false;
    bool bLines_ = false;
    bool bLineKindNext_ = false;  // the value of a line's "line" comes next
    bool bLineKnown_ = false;     // the line being read has said what it is
    bool bHeader_ = false;
    bool bRecords_ = false;
    bool bEnd_ = false;
    ModelRecord model_;
    // The record's lists read item by item: the readers of its family's
    // lists once its type is known, the reader of the list whose value
    // comes next, and of the list being streamed, with its items so far.
    ListReaders recordLists_ = nullptr;
    ItemReader streamPending_ = nullptr;
    ItemReader streamRead_ = nullptr;
    std::string sStreamKey_;
    std::size_t uStreamItems_ = 0;
    ValueBuilder items_;
    std::string sBody_;
    std::string sBuffer_;
    std::uint64_t ullFlushed_ = 0;  // the bytes that left the buffer
    // The empty password's code follows where the first FIELDNAMES record
    // ends: where the code of the last PASSWORD record in front of it was
    // written, while there is one to follow.
    bool bEmptyPassword_ = false;
    bool bFieldNamesWritten_ = false;
    std::optional<std::uint64_t> passwordCodeAt_;
};

bool DocumentHandler::bRefuse(const std::string& sPointer, const std::string& sRule) {
    if (!failure_) {
        failure_ = BuildOutcome{
            BuildOutcome::Kind::kRefused, sPointer.empty() ? sRule : sPointer + ": " + sRule, {}};
    }
    return false;
}

bool DocumentHandler::Key(const char* p, rapidjson::SizeType uLength, bool) {
    if (streamRead_ != nullptr) {
        if (items_.bKey(p, uLength)) return true;
        return bRefuse(RecordPointer() + "/" + sStreamKey_ + "/" + std::to_string(uStreamItems_),
                       "the member \"" + std::string(p, uLength) + "\" stands twice in one object");
    }
    if (builder_.uDepth() > 0) {
        if (builder_.uKeys() > kMostMemberNames) {
            return bRefuse("", "the document has more names of members than its format");
        }
        if (builder_.bKey(p, uLength)) {
            streamPending_ = nullptr;
            if (bInRecords_ && builder_.uDepth() == 1 && recordLists_ != nullptr) {
                streamPending_ = recordLists_(model_.u2Type, std::string_view(p, uLength));
            }
            return true;
        }
        return bRefuse(bInRecords_ ? RecordPointer() : "/" + sMember_,
                       "the member \"" + std::string(p, uLength) + "\" stands twice in one object");
    }
    const std::string_view name(p, uLength);
    if (!bModeKnown_) {
        bModeKnown_ = true;
        bLines_ = name == "line";
    }
    if (bLines_ && !bLineKnown_) {
        if (name != "line") {
            return bRefuse("",
                           "a line of JSON Lines says what it is first, in its member "
                           "\"line\"");
        }
        bLineKindNext_ = true;
        return true;
    }
    sMember_.assign(name);
    if (!topMembers_.insert(sMember_).second) {
        return bRefuse("", "the member \"" + sMember_ + "\" stands twice in the document");
    }
    return true;
}

bool DocumentHandler::bLineKind(std::string_view kind) {
    bLineKindNext_ = false;
    bLineKnown_ = true;
    if (kind == "header") return true;
    if (kind == "record") {
        if (!bHeader_) return bRefuse("/records", "the document's header comes before its records");
        if (topMembers_.contains("end")) {
            return bRefuse("/records", "the document's records come before its end");
        }
        bInRecords_ = bRecords_ = true;
        BeginRecord();
        builder_.Start(rapidjson::kObjectType);
        return true;
    }
    if (kind == "end" || kind == "function_usage" || kind == "verdict") {
        sMember_.assign(kind);
        if (!topMembers_.insert(sMember_).second) {
            return bRefuse("", "the line \"" + sMember_ + "\" stands twice in the document");
        }
        builder_.Start(rapidjson::kObjectType);
        return true;
    }
    return bRefuse("", "\"" + std::string(kind) +
                           "\" is no line of zrn json --lines (header, record, end, "
                           "function_usage, verdict)");
}

bool DocumentHandler::bScalar(rapidjson::Value&& value) {
    if (streamRead_ != nullptr) {
        if (items_.uDepth() > 0) return items_.bAdd(std::move(value));
        items_.bAdd(std::move(value));
        return bItemComplete();
    }
    streamPending_ = nullptr;
    if (bLineKindNext_) return bRefuse("", "a line's member \"line\" is a string");
    if (builder_.uDepth() == 1 && bInRecords_ && builder_.CurrentKey() == "type" &&
        value.IsUint() && value.GetUint() <= kLastRecordType) {
        // The lists of the record's family can be read item by item from
        // here on.
        model_.u2Type = static_cast<U2>(value.GetUint());
        recordLists_ = ReadersOfFamily(RecordFormatOf(model_.u2Type).eFamily).pLists;
        context_.pListReaders = recordLists_;
    }
    if (builder_.uDepth() > 0) return builder_.bAdd(std::move(value));
    if (iDepth_ == 1 && sMember_ != "records") {
        builder_.bAdd(std::move(value));
        return bComplete();
    }
    if (iDepth_ == 0) return bRefuse("", "a document is a JSON object");
    if (iDepth_ == 1) return bRefuse("/records", "must be an array");
    return bRefuse(RecordPointer(), "a record is an object");
}

bool DocumentHandler::bStart(rapidjson::Type eType) {
    if (iDepth_ >= kDeepestNesting) {
        return bRefuse("", "the document is nested deeper than the format ever is");
    }
    ++iDepth_;
    if (streamRead_ != nullptr) {
        items_.Start(eType);
        return true;
    }
    if (streamPending_ != nullptr && eType == rapidjson::kArrayType) {
        streamRead_ = streamPending_;
        streamPending_ = nullptr;
        sStreamKey_.assign(builder_.CurrentKey());
        uStreamItems_ = 0;
        return true;
    }
    streamPending_ = nullptr;
    if (builder_.uDepth() > 0) {
        builder_.Start(eType);
        return true;
    }
    if (iDepth_ == 1) {
        if (eType != rapidjson::kObjectType) return bRefuse("", "a document is a JSON object");
        if (bModeKnown_ && bLines_) bReadWhole(true);
        return true;
    }
    if (bLineKindNext_) return bRefuse("", "a line's member \"line\" is a string");
    if (iDepth_ == 2 && sMember_ == "records" && !bLines_) {
        if (eType != rapidjson::kArrayType) return bRefuse("/records", "must be an array");
        if (!bHeader_) return bRefuse("/records", "the document's header comes before its records");
        bInRecords_ = bRecords_ = true;
        return true;
    }
    if (bInRecords_ && eType != rapidjson::kObjectType) {
        return bRefuse(RecordPointer(), "a record is an object");
    }
    if (bInRecords_) {
        BeginRecord();
        if (bReadWhole(false)) return true;
    }
    builder_.Start(eType);
    return true;
}

bool DocumentHandler::bReadWhole(bool bLine) {
    if (!bWholeRecords_) return false;
    const std::optional<std::string_view> text = stream_.LineOfObject();
    if (!text) return false;
    simdjson::dom::element root;
    if (wholeParser_.parse(text->data(), text->size(), false).get(root) != simdjson::SUCCESS) {
        return false;
    }
    const simdjson::dom::object object = root.get_object().value_unsafe();
    if (bLine) {
        // A record's line, in its place: any other line is the stream's.
        const auto first = object.begin();
        std::string_view kind;
        if (first == object.end() || !first.key_equals("line") ||
            first.value().get_string().get(kind) != simdjson::SUCCESS || kind != "record" ||
            !bHeader_ || topMembers_.contains("end")) {
            return false;
        }
        BeginRecord();
    }
    const bool bRecordsBefore = bRecords_;
    bRecords_ = true;
    context_.bWholeRecord = true;
    context_.bUnclosedObject = false;
    context_.wholeMembers.clear();
    try {
        DocValue record(root, context_, uRecords_);
        if (bLine) record.Followed("line");
        Record(record);
    } catch (const WholeRecordDeclined&) {
        context_.bWholeRecord = false;
        bRecords_ = bRecordsBefore;
        BeginRecord();
        return false;
    }
    context_.bWholeRecord = false;
    ++uRecords_;
    ++uRecordsReadWhole_;
    // The reader goes on at the record's "}", as if the object were empty.
    stream_.Skip(text->size() - 2);
    bReadWholeNow_ = true;
    return true;
}

void DocumentHandler::BeginRecord() {
    // A record begins: the member the last one filled is emptied, keeping
    // its memory for the next record of its family.
    ClearModelFamily(model_, RecordFormatOf(model_.u2Type).eFamily);
    model_.u2Type = 0;
    recordLists_ = nullptr;
    context_.pListReaders = nullptr;
    context_.streamedLists.clear();
    context_.pendingNames.clear();
}

bool DocumentHandler::bEnd() {
    --iDepth_;
    if (bReadWholeNow_) {
        bReadWholeNow_ = false;
        return !failure_;
    }
    if (streamRead_ != nullptr) {
        if (items_.uDepth() == 0) return bListEnded();
        items_.End();
        return items_.uDepth() > 0 || bItemComplete();
    }
    bool bGood = true;
    if (builder_.uDepth() > 0) {
        builder_.End();
        bGood = builder_.uDepth() > 0 || bComplete();
    } else if (bInRecords_) {
        bInRecords_ = false;
    }
    if (bLines_ && iDepth_ == 0) {
        // A line ends.
        if (!bLineKnown_) {
            return bRefuse("",
                           "a line of JSON Lines says what it is first, in its member "
                           "\"line\"");
        }
        bLineKnown_ = false;
        bInRecords_ = false;
    }
    return bGood;
}

bool DocumentHandler::bComplete() {
    try {
        if (bInRecords_) {
            DocValue record(builder_.value(), context_, uRecords_);
            Record(record);
            ++uRecords_;
        } else {
            TopMember(builder_.value());
        }
    } catch (const DocumentError& error) {
        return bRefuse(error.sPointer(), error.what());
    }
    builder_.Reset();
    return !failure_;
}

bool DocumentHandler::bItemComplete() {
    try {
        DocValue item(items_.value(), context_, uRecords_, &sStreamKey_, uStreamItems_);
        streamRead_(item, model_);
    } catch (const DocumentError& error) {
        return bRefuse(error.sPointer(), error.what());
    }
    ++uStreamItems_;
    items_.Reset();
    return !failure_;
}

bool DocumentHandler::bListEnded() {
    streamRead_ = nullptr;
    context_.streamedLists.emplace_back(sStreamKey_, uStreamItems_);
    // The list stands in the record's value as taken, its items in the model.
    return builder_.bAdd(rapidjson::Value());
}

void DocumentHandler::TopMember(rapidjson::Value& value) {
    const std::string sPointer = "/" + sMember_;
    DocValue member(value, context_, &sPointer);
    if (sMember_ == "format") {
        if (!value.IsString() || member.AsJsonString() != kJsonFormat) {
            member.Refuse("zrn build reads documents of the format \"" + std::string(kJsonFormat) +
                          "\", as zrn json writes them now");
        }
        bFormat_ = true;
    } else if (sMember_ == "encoding") {
        if (bHeader_) member.Refuse("the document's \"encoding\" comes before its header");
        const std::string sEncoding(member.AsJsonString());
        if (!context_.bUseDocumentEncoding(sEncoding)) {
            member.Refuse("\"" + sEncoding + "\" is no code page that iconv reads as ASCII");
        }
        if (context_.encoder().bSelected() &&
            strcasecmp(sEncoding.c_str(), context_.encoder().sName().c_str()) != 0) {
            member.Warn("the document's strings came from " + sEncoding + "; they are written in " +
                        context_.encoder().sName() + ", as -e says");
        }
    } else if (sMember_ == "header") {
        if (!bFormat_) member.Refuse("the document's \"format\" comes before its header");
        Header(member);
    } else if (sMember_ == "end") {
        if (!bRecords_) member.Refuse("the document's records come before its end");
        End(member);
    } else if (sMember_ != "file" && sMember_ != "function_usage" && sMember_ != "verdict") {
        // What the analyser found is shown, not read: the build checks the
        // file it writes itself.
        member.Refuse("is not a member the format has here");
    }
}

void DocumentHandler::Header(const DocValue& header) {
    U2 u2Version = header.Take("version").AsU2();
    if (u2Version > 20) {
        header.Take("version").Refuse(std::to_string(u2Version) +
                                      " is a version the analyser does not read (20 at most)");
    }
    if (std::optional<DocValue> password = header.TakeOptional("password")) {
        bEmptyPassword_ = !password->bIsNull() && password->AsJsonString() == "empty";
    }
    header.Followed("password_code");
    header.Close();
    WriteU2(kHeaderRecord);
    WriteU4(4);
    WriteU2(0xA419);
    WriteU2(u2Version);
    bHeader_ = true;
}

void DocumentHandler::End(const DocValue& record) {
    record.Followed("offset");
    WriteU2(kEndRecord);
    // Whatever the file holds behind the end record's type word, which no
    // reader ever reads.
    if (std::optional<DocValue> tail = record.TakeOptional("tail")) {
        std::string sTail = tail->AsRawBytes();
        Write(sTail.data(), sTail.size());
    }
    record.Close();
    bEnd_ = true;
}

void DocumentHandler::Record(const DocValue& record) {
    DocValue type = record.Take("type");
    const U2 u2Type = type.AsU2();
    if (u2Type == kEndRecord) {
        type.Refuse("the end record is the document's \"end\", behind its records");
    }
    if (u2Type == kHeaderRecord) type.Refuse("the header record stands only at the file's start");
    if (u2Type == 0 || u2Type > kLastRecordType) {
        type.Refuse(std::to_string(u2Type) + " is no record type of the format (2 to " +
                    std::to_string(kLastRecordType) + ")");
    }
    record.Shown("kind", szModelRecordKind(u2Type));
    record.Shown("title", szModelRecordTitle(u2Type));
    record.Followed("offset");
    record.Followed("length");
    bool bCrLf = false;
    if (std::optional<DocValue> lineEnds = record.TakeOptional("line_ends")) {
        std::string_view ends = lineEnds->AsJsonString();
        if (ends != "crlf" && ends != "lf") lineEnds->Refuse("must be \"crlf\" or \"lf\"");
        bCrLf = ends == "crlf";
    }
    std::optional<DocValue> body = record.TakeOptional("body");
    std::optional<DocValue> digest = record.TakeOptional("fields_digest");
    const FamilyReaders readers = ReadersOfFamily(RecordFormatOf(u2Type).eFamily);
    const auto reader = readers.pRecord;
    sBody_.clear();
    if (reader == nullptr || (body && !digest)) {
        // A record written from its bytes alone: a type whose fields are not
        // decoded, or a record whose fields the file's bytes say more than.
        if (!body)
            record.Refuse("has no fields a record of its type is written from: give its \"body\"");
        record.TakeRest();
        sBody_ = body->AsRawBytes();
    } else {
        model_.u2Type = u2Type;
        context_.pListReaders = readers.pLists;
        reader(record, model_);
        record.Close();
        if (context_.bUnclosedObject) context_.DeclineWholeRecord();
        if (!bWriteRecordBody(model_, sBody_, bCrLf)) {
            record.Refuse("a list or a string of the record is longer than the format can hold");
        }
        if (body) {
            if (Fnv1aDigest(sBody_) != digest->AsJsonString()) {
                digest->Refuse(
                    "the record's fields were edited, but the record is written from its "
                    "\"body\" (the file holds what its fields cannot say): edit the body, or "
                    "leave out \"body\" and \"fields_digest\" to write it from its fields");
            }
            sBody_ = body->AsRawBytes();
        }
    }
    if (u2Type == kPasswordRecord && bEmptyPassword_ && !bFieldNamesWritten_ &&
        sBody_.size() == 2) {
        passwordCodeAt_ = ullFlushed_ + sBuffer_.size() + 6;
    }
    WriteU2(u2Type);
    WriteU4(static_cast<U4>(sBody_.size()));
    Write(sBody_.data(), sBody_.size());
    if (u2Type == kFieldNamesRecord && !bFieldNamesWritten_) {
        bFieldNamesWritten_ = true;
        if (passwordCodeAt_) {
            const std::uint64_t ullBehind = ullFlushed_ + sBuffer_.size();
            Rewrite(*passwordCodeAt_, PasswordCode("", static_cast<FilePos>(ullBehind)));
        }
    }
}

void DocumentHandler::Rewrite(std::uint64_t ullOffset, U2 u2Value) {
    const char bytes[2] = {static_cast<char>(u2Value & 0xFF), static_cast<char>(u2Value >> 8)};
    if (ullOffset >= ullFlushed_) {
        sBuffer_[ullOffset - ullFlushed_] = bytes[0];
        sBuffer_[ullOffset - ullFlushed_ + 1] = bytes[1];
    } else if (!failure_ && !sink_.bRewrite(ullOffset, bytes, 2)) {
        failure_ = BuildOutcome{BuildOutcome::Kind::kOutputFailed, std::strerror(errno), {}};
    }
}

void DocumentHandler::Write(const void* p, std::size_t uCount) {
    sBuffer_.append(static_cast<const char*>(p), uCount);
    if (sBuffer_.size() >= (1u << 20)) Flush();
}

void DocumentHandler::Flush() {
    if (failure_ || sBuffer_.empty()) return;
    if (!sink_.bWrite(sBuffer_.data(), sBuffer_.size())) {
        failure_ = BuildOutcome{BuildOutcome::Kind::kOutputFailed, std::strerror(errno), {}};
    }
    ullFlushed_ += sBuffer_.size();
    sBuffer_.clear();
}

void DocumentHandler::Finish() {
    if (!failure_) {
        if (!bFormat_) {
            bRefuse("", "the document has no \"format\": it is not one that zrn json writes");
        } else if (!bHeader_) {
            bRefuse("", "the document has no \"header\"");
        } else if (!bRecords_) {
            bRefuse("", "the document has no \"records\"");
        } else if (!bEnd_) {
            bRefuse("",
                    "the document has no \"end\": it describes no whole application (a "
                    "damaged file's document ends where the analyser stopped)");
        }
    }
    Flush();
}

BuildOutcome BuildOrThrow(DocumentStream& stream, TextEncoder& encoder, ApplicationSink& sink,
                          const DocumentReading& reading) {
    DocumentHandler handler(encoder, sink, stream, reading);
    rapidjson::Reader reader;
    // The reader recurses once a level of the document; the handler refuses
    // any level past kDeepestNesting, so that the recursion stays shallow.
    // One value, the document, or one a line of JSON Lines to the end.
    constexpr unsigned kFlags =
        rapidjson::kParseValidateEncodingFlag | rapidjson::kParseStopWhenDoneFlag;
    rapidjson::ParseResult parsed;
    for (;;) {
        parsed = reader.Parse<kFlags>(stream, handler);
        if (parsed.IsError()) break;
        rapidjson::SkipWhitespace(stream);
        if (stream.Peek() == '\0') break;
        if (!handler.bLines()) {
            parsed = rapidjson::ParseResult(rapidjson::kParseErrorDocumentRootNotSingular,
                                            stream.Tell());
            break;
        }
    }
    if (!handler.failure() && parsed.IsError()) {
        return {BuildOutcome::Kind::kRefused,
                std::string("the document is not JSON: ") +
                    rapidjson::GetParseError_En(parsed.Code()) + " (at byte " +
                    std::to_string(parsed.Offset()) + ")",
                handler.context().warnings()};
    }
    handler.Finish();
    BuildOutcome outcome = handler.failure() ? *handler.failure() : BuildOutcome{};
    outcome.warnings = handler.context().warnings();
    outcome.uRecordsReadWhole = handler.uRecordsReadWhole();
    return outcome;
}

// A failure of the machine's, wherever it arose, ends the build as one.
BuildOutcome Build(DocumentStream& stream, TextEncoder& encoder, ApplicationSink& sink,
                   const DocumentReading& reading) {
    try {
        return BuildOrThrow(stream, encoder, sink, reading);
    } catch (const std::bad_alloc&) {
        return {BuildOutcome::Kind::kFailed, "out of memory", {}};
    } catch (const BuildFailure& failure) {
        return {BuildOutcome::Kind::kFailed, failure.what(), {}};
    }
}

}  // namespace

BuildOutcome BuildApplication(int fd, TextEncoder& encoder, ApplicationSink& sink,
                              const DocumentReading& reading) {
    auto stream = std::make_unique<DocumentStream>(fd, std::string_view(), reading);
    BuildOutcome outcome = Build(*stream, encoder, sink, reading);
    if (stream->iError() != 0 && outcome.eKind != BuildOutcome::Kind::kOutputFailed) {
        return {BuildOutcome::Kind::kInputFailed, std::strerror(stream->iError()), {}};
    }
    return outcome;
}

BuildOutcome BuildApplication(const std::string& sDocument, TextEncoder& encoder,
                              ApplicationSink& sink, const DocumentReading& reading) {
    if (sDocument.find('\0') != std::string::npos) {
        return {BuildOutcome::Kind::kRefused, "the document is not JSON: it holds a NUL byte", {}};
    }
    DocumentStream stream(-1, sDocument, reading);
    return Build(stream, encoder, sink, reading);
}
