// The reading of a document as zrn json writes it, for zrn build: each value
// with its JSON Pointer, so that every refusal names the value and the rule
// it breaks, and the state of the build that the records read so far make
// (the name tables that later records refer to).
#pragma once

#include <rapidjson/document.h>
#include <simdjson.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "readit/model.h"
#include "vedavad/types.h"
#include "zrn/encoding.h"

class DocValue;

// A reader of one item of a record's list into the record's model.
using ItemReader = void (*)(const DocValue& item, ModelRecord& model);
// The readers of a family's lists, by the record's type and the list's
// name; null for a list that is not read item by item.
using ListReaders = ItemReader (*)(U2 u2Type, std::string_view name);

// A value of the document that breaks a rule: the build stops, and the
// message is "POINTER: RULE".
class DocumentError : public std::runtime_error {
  public:
    DocumentError(std::string sPointer, const std::string& sRule)
        : std::runtime_error(sRule), sPointer_(std::move(sPointer)) {}
    const std::string& sPointer() const { return sPointer_; }

  private:
    std::string sPointer_;
};

// The names of the members of a document, each kept once: a value's member
// names point to their copy here, so that a member is found by its name's
// address, and a name given in the code is found once.
class MemberNames {
  public:
    // The one copy of name.
    const std::string& Intern(std::string_view name);
    // The copy of a name that the code gives (found again by its address
    // and checked); null when no member of the document has had that name
    // so far.
    const std::string* pFind(const char* szName);
    std::size_t size() const { return names_.size(); }

  private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>()(name);
        }
    };
    std::unordered_set<std::string, Hash, std::equal_to<>> names_;
    std::array<const std::string*, 509> recent_{};
    std::array<std::pair<const char*, const std::string*>, 256> given_{};
};

// A record read whole from its text (see BuildContext::bWholeRecord) that
// would give a warning or a refusal: it is read again from the stream,
// whose reading gives them.
struct WholeRecordDeclined {};

// A member of an object of a record read whole, in its object's table.
struct WholeMember {
    const char* pName;
    std::size_t uLength;
    simdjson::dom::element value;
};

// A failure of the machine's while a document is read (memory, a file the
// build makes for a check): the build stops with it, and it is never a
// verdict on the document.
class BuildFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What the records read so far say, for the records that follow: the name
// tables, and where warnings go.
class BuildContext {
  public:
    explicit BuildContext(TextEncoder& encoder);
    BuildContext(const BuildContext&) = delete;
    BuildContext& operator=(const BuildContext&) = delete;
    // Puts back the analyser's tables that the expressions were rebuilt with.
    ~BuildContext();
    TextEncoder& encoder() { return encoder_; }
    // The code page the document says its strings came from, unless one
    // was chosen for the build (-e): false when it is not one to read.
    bool bUseDocumentEncoding(const std::string& sEncoding);
    MemberNames& memberNames() { return memberNames_; }
    // The same code page the other way: the application's bytes as UTF-8.
    TextDecoder& decoder() { return decoder_; }

    std::vector<std::string> formNames;  // by identifier from 1
    std::vector<std::string> fieldNames;
    std::vector<std::string> fontNames;

    // The record being read: the readers of its family's lists, and the
    // lists read already, item by item as the document streamed them, with
    // their lengths.
    ListReaders pListReaders = nullptr;
    std::vector<std::pair<std::string, std::size_t>> streamedLists;
    // The names of a names record being read, as the document gives them.
    std::vector<std::string> pendingNames;
    // The field names in the file's code page, as the analyser holds them,
    // for the texts of expressions rebuilt by the analyser's own rebuild.
    std::vector<std::string> fieldNameBytes;  // by identifier from 1
    // Whether the analyser's field-name table holds fieldNameBytes now, and
    // whether the build has set any of the analyser's state.
    bool bAnalyserFieldNames = false;
    bool bAnalyserTouched = false;

    // A record read whole from the text of its line. Such a reading gives
    // no warning and no refusal: at the first, it stops with
    // WholeRecordDeclined, having changed nothing that the reading of the
    // same record from the stream does not change again, and that reading
    // gives what the record has to say. An object of the record that no
    // reader closed, or an array not read to its end, is set in
    // bUnclosedObject: what it holds was not checked.
    bool bWholeRecord = false;
    bool bUnclosedObject = false;
    // The members of the objects of the record read whole, each object's
    // in a stretch of its own, made as a reader first looks in it.
    std::vector<WholeMember> wholeMembers;
    // Stops a record read whole (a warning or a refusal comes).
    void DeclineWholeRecord() const {
        if (bWholeRecord) throw WholeRecordDeclined{};
    }

    // A warning at a place of the document; the build goes on. The first
    // kMostWarnings are kept, the others counted.
    void Warn(const std::string& sPointer, const std::string& sWhat);
    // A name beside an identifier that is not the name the identifier has
    // now: after a rename in a names record, every place that names the
    // identifier still gives its old name. Such names, the same old name
    // for an identifier each time, make one warning for the identifier.
    void StaleName(const std::string& sPointer, const char* szWhat, U2 u2Id, std::string_view given,
                   const std::string& sComputed);
    // The stale names of the expression being read, by identifier, in the
    // document's text: its text, rebuilt with them, is the text given when
    // only the renames made it differ.
    std::vector<std::pair<U2, std::string>> expressionStaleNames;
    // An expression's text that is stale only by renames, counted.
    std::size_t uStaleTexts = 0;
    // The warnings, those of stale names summed up last.
    std::vector<std::string> warnings() const;
    static constexpr std::size_t kMostWarnings = 100;

  private:
    MemberNames memberNames_;
    TextEncoder& encoder_;
    TextDecoder decoder_;
    std::vector<std::string> warnings_;
    std::size_t uMoreWarnings_ = 0;
    struct Stale {
        std::string sWhat;
        U2 u2Id;
        std::string sGiven;  // the old name, as given (or its digest)
        std::string sComputed;
        std::string sFirst;  // where it first stands
        std::size_t uCount;
    };
    std::vector<Stale> stale_;
};

// A value of the document: where it stands, and, for an object, which of
// its members the reading has taken. A member value refers to its parent,
// which must outlive it. The value is one that rapidjson's reader built from
// the stream, or one of a record read whole by simdjson from its line (the
// context's bWholeRecord), whose refusals decline the whole reading.
class DocValue {
  public:
    // A top-level member of the document, at *psPointer (which outlives it).
    DocValue(const rapidjson::Value& value, BuildContext& context, const std::string* psPointer)
        : pJson_(&value), context_(context), psRootPointer_(psPointer) {}
    // A record of the document, or an item of one of its lists (*psList),
    // whose pointer is made only when a message needs it.
    DocValue(const rapidjson::Value& value, BuildContext& context, std::size_t uRecord,
             const std::string* psList = nullptr, std::size_t uItem = 0)
        : pJson_(&value),
          context_(context),
          bRecord_(true),
          uRecord_(uRecord),
          psList_(psList),
          uItem_(uItem) {}
    // A record read whole.
    DocValue(simdjson::dom::element value, BuildContext& context, std::size_t uRecord)
        : whole_(value), context_(context), bRecord_(true), uRecord_(uRecord) {}
    DocValue(const DocValue&) = delete;
    DocValue& operator=(const DocValue&) = delete;
    DocValue(DocValue&& other) noexcept;
    ~DocValue();

    // The JSON Pointer of the value ("/records/12/field_id").
    std::string sPointer() const;
    BuildContext& context() const { return context_; }
    bool bIsNull() const;
    // The value of a member that is an integer of 0 or more, not taken.
    std::optional<std::uint64_t> PeekUnsigned(const char* szName) const;
    // The value, when it is an integer of 0 or more, or true or false.
    std::optional<std::uint64_t> UnsignedOrNone() const;
    std::optional<bool> BoolOrNone() const;

    // Members of an object. Every member must be taken, or named as shown or
    // followed; Close refuses any other as unknown.
    // (The names are most often words of the code, whose length the
    // compiler knows: each call is inline, the reading behind it is not.)
    DocValue Take(const char* szName) const { return Take(std::string_view(szName)); }
    std::optional<DocValue> TakeOptional(const char* szName) const {
        return TakeOptional(std::string_view(szName));
    }
    // A member that the writer derives from other values (a name looked up,
    // the name of a code, a title): it may be left out; given and different
    // from what the build derives, it gets a warning at its place.
    void Shown(const char* szName, std::string_view computed) const {
        Shown(std::string_view(szName), computed);
    }
    // A member the build recomputes silently: an offset, a length, a count.
    void Followed(const char* szName) const { Followed(std::string_view(szName)); }
    void Close() const;
    // Every member is taken: an object whose members are not read.
    void TakeRest() const;

    // Scalars; each refuses a value of another type or out of range.
    std::uint64_t AsInteger(std::uint64_t ullMin, std::uint64_t ullMax) const;
    U1 AsU1() const { return static_cast<U1>(AsInteger(0, 0xFF)); }
    U2 AsU2() const { return static_cast<U2>(AsInteger(0, 0xFFFF)); }
    U4 AsU4() const { return static_cast<U4>(AsInteger(0, 0xFFFFFFFF)); }
    std::int64_t AsSignedInteger(std::int64_t llMin, std::int64_t llMax) const;
    bool AsBool() const;
    // A string of JSON, as it is.
    std::string_view AsJsonString() const;
    // A string of the application: in the file's code page, refused when a
    // character has no byte there, or when it is 32768 bytes or longer.
    std::string AsText() const;
    // Bytes given in base64.
    std::string AsRawBytes() const;

    // A list of a record, each item read into model by its family's reader:
    // here, or already as the document streamed it. Returns its length.
    std::size_t TakeList(const char* szName, ModelRecord& model) const;
    // Refuses at a place below this value, given by its tokens ("/nodes/3").
    [[noreturn]] void RefuseBelow(const std::string& sTokens, const std::string& sRule) const;

    // Arrays.
    std::size_t Size() const;
    DocValue operator[](std::size_t i) const;

    [[noreturn]] void Refuse(const std::string& sRule) const;
    void Warn(const std::string& sWhat) const { context_.Warn(sPointer(), sWhat); }

  private:
    DocValue(const rapidjson::Value& value, const DocValue* pParent, const char* szKey,
             std::size_t uIndex)
        : pJson_(&value),
          context_(pParent->context_),
          pParent_(pParent),
          szKey_(szKey),
          uIndex_(uIndex) {}
    DocValue(simdjson::dom::element value, const DocValue* pParent, const char* szKey,
             std::size_t uIndex)
        : whole_(value),
          context_(pParent->context_),
          pParent_(pParent),
          szKey_(szKey),
          uIndex_(uIndex) {}
    bool bWhole() const { return pJson_ == nullptr; }
    rapidjson::Type eType() const;
    void Expect(rapidjson::Type eType, const char* szWhat) const;
    // The member named szName, marked as taken; none when there is none.
    struct Member {
        const rapidjson::Value* pJson = nullptr;
        simdjson::dom::element whole;
        bool bFound = false;
    };
    // By a name that ends in a NUL, as a word of the code does.
    DocValue Take(std::string_view name) const;
    std::optional<DocValue> TakeOptional(std::string_view name) const;
    void Shown(std::string_view name, std::string_view computed) const;
    void Followed(std::string_view name) const;
    Member MarkMember(std::string_view name) const;
    Member MarkWholeMember(std::string_view name) const;
    void MakeMemberTable() const;
    std::optional<DocValue> OptionalMember(std::string_view name) const;
    // Made only by the value itself, for std::optional to make a member.
    struct MemberOf {
        explicit MemberOf() = default;
    };

  public:
    DocValue(MemberOf, const Member& member, const DocValue* pParent, const char* szKey)
        : pJson_(member.pJson),
          whole_(member.whole),
          context_(pParent->context_),
          pParent_(pParent),
          szKey_(szKey) {}

  private:

    const rapidjson::Value* pJson_ = nullptr;  // null for a value of a record read whole
    simdjson::dom::element whole_;
    BuildContext& context_;
    const std::string* psRootPointer_ = nullptr;
    bool bRecord_ = false;
    std::size_t uRecord_ = 0;
    const std::string* psList_ = nullptr;
    std::size_t uItem_ = 0;
    const DocValue* pParent_ = nullptr;
    const char* szKey_ = nullptr;  // the member's name; null for an array element
    std::size_t uIndex_ = 0;
    mutable std::uint64_t ullTaken_ = 0;     // by member index
    mutable std::uint32_t uNextMember_ = 0;  // where the next search starts
    // A value read whole: an object's table of members in the context's
    // wholeMembers, with a bit for each name's hash, so that a name the
    // object lacks is most often known at once; an array's item read last,
    // so that items read in order are found at once; and whether it was
    // closed.
    mutable bool bWalking_ = false;
    mutable bool bClosed_ = false;
    mutable std::uint32_t uFirstMember_ = 0;
    mutable std::uint32_t uMembers_ = 0;
    mutable std::uint64_t ullNames_ = 0;
    mutable std::uint32_t uAt_ = 0;
    mutable simdjson::dom::array::iterator item_;
};

// A long value that the build only compares with what it derives (a name
// beside an identifier, an expression's text) is kept as its digest, so
// that a record's value takes memory after the record, not after the names
// it refers to.
std::string ShownDigest(std::string_view value);
// Whether a value given for one the build derives is computed, kept whole
// or as its digest; with bStartOnly, whether it is computed's start.
bool bSameShown(std::string_view given, std::string_view computed, bool bStartOnly = false);
// The value given, for a message: itself, or its length when only its
// digest is kept.
std::string ShownInMessage(std::string_view given);

// The identifiers of the name tables: the id member, checked against the
// table of the records read so far (0 only when bNoneAllowed), and the name
// member beside it, shown.
ModelId TakeFieldId(const DocValue& object, const char* szIdMember, const char* szNameMember,
                    bool bNoneAllowed = false);
ModelId TakeFormId(const DocValue& object, const char* szIdMember, const char* szNameMember);
ModelId TakeFontId(const DocValue& object, const char* szIdMember, const char* szNameMember);

// The readers of each family's lists.
ItemReader NamesListReader(U2 u2Type, std::string_view name);
ItemReader ItemListReader(U2 u2Type, std::string_view name);
ItemReader TreeListReader(U2 u2Type, std::string_view name);
ItemReader LinkInformationListReader(U2 u2Type, std::string_view name);
ItemReader FieldDataListReader(U2 u2Type, std::string_view name);
ItemReader LinkListReader(U2 u2Type, std::string_view name);

// The readers of the families: each fills the member of its family in
// model from the record object (whose common members kind, type, title,
// offset, length, line_ends, body and fields_digest are taken already) and
// takes every member it knows.
void ReadNamesRecord(const DocValue& record, ModelRecord& model);
void ReadCodeRecord(const DocValue& record, ModelRecord& model);
void ReadPaletteRecord(const DocValue& record, ModelRecord& model);
void ReadItemRecord(const DocValue& record, ModelRecord& model);
void ReadTreeRecord(const DocValue& record, ModelRecord& model);
void ReadLinkInformationRecord(const DocValue& record, ModelRecord& model);
void ReadFieldDataRecord(const DocValue& record, ModelRecord& model);
void ReadLinkRecord(const DocValue& record, ModelRecord& model);

// An expression of any family: written from its elements, each checked as
// the analyser checks it; the text beside them is rebuilt as the analyser
// rebuilds it, and compared.
void ReadExpression(const DocValue& expression, ModelExpression& model);
