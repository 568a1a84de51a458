// The values of a document read back, each refused at its JSON Pointer.
#include "zrn/document_reader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "readit/record_writer.h"
#include "rp2a/rp2a.h"
#include "vedavad/names.h"
#include "vedavad/record_types.h"
#include "zrn/base64.h"
#include "zrn/digest.h"
#include "zrn/encoding.h"

// The values of a build share one BuildContext: a DocValue refers to it and passes it on to the
// values taken from it. Reading goes down from a record through its members and list items to the
// As readers, and Close then turns away members nobody took. A broken rule leaves as an exception,
// DocumentError with its pointer or, for a record read whole, WholeRecordDeclined without one. The
// name tables filled by a names record are what later records' identifiers are checked against, so
// the order of records matters.
BuildContext::BuildContext(TextEncoder& encoder) : encoder_(encoder) {
    // The encoder's own Windows-1252 has the decoder's as its inverse; a
    // code page of iconv was known to the encoder, and so is to the decoder.
    if (!encoder.bBuiltIn()) decoder_.Select(encoder.sName());
}

BuildContext::~BuildContext() {
    // The analyser resets its tables at the start of every run; the build
    // leaves none of its own behind it all the same.
    if (bAnalyserTouched) {
        ResetNames();
        ResetRebuild();
    }
}

const std::string& MemberNames::Intern(std::string_view name) {
    // Length, first and last byte pick a slot of a small cache in front of the set: "kind" gives
    // 4*31 + 107*7 + 100 = 973, and 973 % 509 = 464. An empty name has no first or last byte, so
    // it gets slot 0 outright.
    const std::size_t uSlot =
        name.empty() ? 0
                     : (name.size() * 31 + static_cast<unsigned char>(name.front()) * 7 +
                        static_cast<unsigned char>(name.back())) %
                           recent_.size();
    const std::string* pName = recent_[uSlot];
    // Names that differ can share a slot, so the text is compared before the hit is believed; a
    // miss costs one lookup in the set and then takes the slot over.
    if (pName != nullptr && *pName == name) return *pName;
    auto found = names_.find(name);
    if (found == names_.end()) found = names_.emplace(name).first;
    // The set keeps its strings in nodes, so this address stays good when the set grows.
    // MarkMember relies on that, since it compares members by address.
    recent_[uSlot] = &*found;
    return *found;
}

const std::string* MemberNames::pFind(const char* szName) {
    auto& slot = given_[(reinterpret_cast<std::uintptr_t>(szName) >> 3) % given_.size()];
    // A name the code makes may stand where another stood before.
    if (slot.first == szName && std::strcmp(slot.second->c_str(), szName) == 0) return slot.second;
    auto found = names_.find(std::string_view(szName));
    // A miss is not cached: a later part of the document may still bring the name in, and the next
    // call must be able to find it.
    if (found == names_.end()) return nullptr;
    slot = {szName, &*found};
    return &*found;
}

bool BuildContext::bUseDocumentEncoding(const std::string& sEncoding) {
    // A code page already selected outranks the document's, which is then not even looked at.
    if (encoder_.bSelected()) return true;
    if (sEncoding == encoder_.sName()) return true;
    // Encoder and decoder move together; the decoder is asked only once the encoder has accepted
    // the name, and a refusal by either is reported as false.
    if (!encoder_.Select(sEncoding)) return false;
    return decoder_.Select(sEncoding);
}

void BuildContext::Warn(const std::string& sPointer, const std::string& sWhat) {
    // This must come before anything is stored: a record read whole is read again from the stream,
    // and a warning kept here would then be given twice.
    DeclineWholeRecord();
    if (warnings_.size() < kMostWarnings) {
        warnings_.push_back(sPointer + ": " + sWhat);
    } else {
        // From the 101st on, a warning's text is dropped and just its number is kept, so memory
        // stays bounded on a document with very many of them.
        ++uMoreWarnings_;
    }
}

void BuildContext::StaleName(const std::string& sPointer, const char* szWhat, U2 u2Id,
                             std::string_view given, const std::string& sComputed) {
    // As in Warn, the throw comes before the counters change, so the second reading of the record
    // does not count the same name again.
    DeclineWholeRecord();
    for (Stale& stale : stale_) {
        if (stale.u2Id != u2Id || stale.sWhat != szWhat) continue;
        if (stale.sGiven == given && stale.sComputed == sComputed) {
            ++stale.uCount;
            return;
        }
        // At most one entry exists for a kind and identifier, because the check below sends a
        // second old name to Warn. The first match is therefore the one to judge by, and searching
        // on would find nothing.
        break;
    }
    // Another old name for the same identifier, or more renamed
    // identifiers than a summary is for: a warning of its own.
    if (stale_.size() >= kMostWarnings ||
        std::any_of(stale_.begin(), stale_.end(), [&](const Stale& stale) {
            return stale.u2Id == u2Id && stale.sWhat == szWhat;
        })) {
        Warn(sPointer, ShownInMessage(given) + " is shown, not read: " + szWhat + " " +
                           std::to_string(u2Id) + " is \"" + sComputed + "\"");
        return;
    }
    stale_.push_back({szWhat, u2Id, std::string(given), sComputed, sPointer, 1});
}

// The lines are built afresh at each call and the context is left as it was. Kept warnings come
// first, then the number of those dropped, then the stale names, then the stale expression texts.
std::vector<std::string> BuildContext::warnings() const {
    std::vector<std::string> lines = warnings_;
    if (uMoreWarnings_ > 0) {
        lines.push_back(std::to_string(uMoreWarnings_) + " more warnings like these");
    }
    for (const Stale& stale : stale_) {
        std::string sLine = stale.sFirst + ": " + stale.sWhat + " " + std::to_string(stale.u2Id) +
                            " is \"" + stale.sComputed + "\"; the document names it " +
                            ShownInMessage(stale.sGiven) + " beside its identifier";
        // The place in sFirst is the "here", so a name seen three times reads "here and 2 times
        // more".
        if (stale.uCount > 1)
            sLine += " here and " + std::to_string(stale.uCount - 1) + " times more";
        lines.push_back(sLine + ", which is shown, not read");
    }
    if (uStaleTexts > 0) {
        lines.push_back(std::to_string(uStaleTexts) +
                        (uStaleTexts == 1 ? " expression text names" : " expression texts name") +
                        " a renamed identifier by its old name: expressions are written from "
                        "their elements; the text is shown, not read");
    }
    return lines;
}

namespace {

// A member name as a JSON Pointer writes it: "~" as "~0", "/" as "~1".
void AppendPointerToken(std::string& sPointer, std::string_view token) {
    // Both escapes are made in a single pass, so the "~" that an escape brings in is not escaped
    // again: "a/b~c" becomes "/a~1b~0c".
    sPointer.push_back('/');
    for (char c : token) {
        if (c == '~') {
            sPointer += "~0";
        } else if (c == '/') {
            sPointer += "~1";
        } else {
            sPointer.push_back(c);
        }
    }
}

// The words carry their articles because messages put them straight after "not", as in "must be an
// array, not a string".
const char* szTypeName(rapidjson::Type eType) {
    switch (eType) {
        case rapidjson::kNullType:
            return "null";
        case rapidjson::kFalseType:
        case rapidjson::kTrueType:
            return "a boolean";
        case rapidjson::kObjectType:
            return "an object";
        case rapidjson::kArrayType:
            return "an array";
        case rapidjson::kStringType:
            return "a string";
        case rapidjson::kNumberType:
            return "a number";
    }
    return "a value";
}

// Whether an object below value, which no reader reads, has a member twice:
// rapidjson's reader refuses such a document, and so must a record read
// whole.
bool bDuplicateMembers(simdjson::dom::element value) {
    simdjson::dom::array array;
    if (value.get_array().get(array) == simdjson::SUCCESS) {
        for (simdjson::dom::element item : array) {
            if (bDuplicateMembers(item)) return true;
        }
        return false;
    }
    simdjson::dom::object object;
    if (value.get_object().get(object) != simdjson::SUCCESS) return false;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Each key is compared with those behind it, which finds a pair once; the value is then
        // searched too, since a repeated member may stand at any depth.
        auto other = it;
        for (++other; other != object.end(); ++other) {
            if (other.key_equals(it.key())) return true;
        }
        if (bDuplicateMembers(it.value())) return true;
    }
    return false;
}

// The value simdjson gives, or none when it is of another type.
template <typename T>
std::optional<T> Got(simdjson::simdjson_result<T>&& result) {
    T value{};
    // A wrong type or a missing member comes back as an error code, not an exception, and both
    // turn into an empty optional here.
    if (std::move(result).get(value) != simdjson::SUCCESS) return std::nullopt;
    return value;
}

// A number simdjson gives, or none when it is of another type or out of
// [min, max].
template <typename T>
std::optional<T> GotInRange(simdjson::simdjson_result<T>&& result, T min, T max) {
    const std::optional<T> value = Got(std::move(result));
    // Both bounds belong to the range: with 0 and 255, 255 passes and 256 gives none.
    if (!value || *value < min || *value > max) return std::nullopt;
    return value;
}

}  // namespace

// The pointer is put together on demand by climbing to the root and adding one token per level on
// the way back, so values that raise no message cost no string. Item 3 of a list "fields" in
// record 12 gives "/records/12/fields/3".
std::string DocValue::sPointer() const {
    if (pParent_ == nullptr) {
        if (!bRecord_) return *psRootPointer_;
        std::string sPointer = "/records/" + std::to_string(uRecord_);
        if (psList_ != nullptr) sPointer += "/" + *psList_ + "/" + std::to_string(uItem_);
        return sPointer;
    }
    std::string sPointer = pParent_->sPointer();
    if (szKey_ != nullptr) {
        AppendPointerToken(sPointer, szKey_);
    } else {
        sPointer += "/" + std::to_string(uIndex_);
    }
    return sPointer;
}

// Copies the marks along with the value, so members taken before the move stay taken. The member
// table itself lives in the context, and only its position is carried over. Values already taken
// from the old object still point at it as their parent, so a move belongs before any member is
// taken.
DocValue::DocValue(DocValue&& other) noexcept
    : pJson_(other.pJson_),
      whole_(other.whole_),
      context_(other.context_),
      psRootPointer_(other.psRootPointer_),
      bRecord_(other.bRecord_),
      uRecord_(other.uRecord_),
      psList_(other.psList_),
      uItem_(other.uItem_),
      pParent_(other.pParent_),
      szKey_(other.szKey_),
      uIndex_(other.uIndex_),
      ullTaken_(other.ullTaken_),
      uNextMember_(other.uNextMember_),
      bWalking_(other.bWalking_),
      bClosed_(other.bClosed_),
      uFirstMember_(other.uFirstMember_),
      uMembers_(other.uMembers_),
      ullNames_(other.ullNames_),
      uAt_(other.uAt_),
      item_(other.item_) {
    // The emptied value must not report itself as unclosed when it is destroyed; the duty to be
    // closed has passed to the new one.
    other.bClosed_ = true;
}

// Sets a flag instead of throwing, since it also runs while a refusal unwinds the stack. Values
// from the stream need no such check here, and scalars and empty arrays have nothing left unread.
DocValue::~DocValue() {
    if (!bWhole() || bClosed_) return;
    // An object no reader closed, or an array some of whose items no reader
    // read: what stands there was not checked.
    if (whole_.is_object()) {
        context_.bUnclosedObject = true;
    } else if (whole_.is_array()) {
        const std::size_t uItems = whole_.get_array().value_unsafe().size();
        // uAt_ is the index of the item read last. Of 3 items with item 1 read last, 1 + 1 < 3
        // marks the array as not read to its end.
        if (uItems > 0 && (!bWalking_ || uAt_ + 1 < uItems)) context_.bUnclosedObject = true;
    }
}

void DocValue::Refuse(const std::string& sRule) const {
    // The rule is dropped in a record read whole, because the stream reading will word it. That is
    // why the branches for such records pass an empty string.
    if (bWhole()) throw WholeRecordDeclined{};
    throw DocumentError(sPointer(), sRule);
}

// Translates simdjson's types into rapidjson's, so that Expect and the messages need one set of
// types for both kinds of value.
rapidjson::Type DocValue::eType() const {
    if (!bWhole()) return pJson_->GetType();
    switch (whole_.type()) {
        case simdjson::dom::element_type::ARRAY:
            return rapidjson::kArrayType;
        case simdjson::dom::element_type::OBJECT:
            return rapidjson::kObjectType;
        case simdjson::dom::element_type::INT64:
        case simdjson::dom::element_type::UINT64:
        case simdjson::dom::element_type::DOUBLE:
            return rapidjson::kNumberType;
        case simdjson::dom::element_type::STRING:
            return rapidjson::kStringType;
        case simdjson::dom::element_type::BOOL:
            return whole_.get_bool().value_unsafe() ? rapidjson::kTrueType : rapidjson::kFalseType;
        case simdjson::dom::element_type::NULL_VALUE:
            break;
    }
    return rapidjson::kNullType;
}

bool DocValue::bIsNull() const {
    return bWhole() ? whole_.is_null() : pJson_->IsNull();
}

void DocValue::Expect(rapidjson::Type eWanted, const char* szWhat) const {
    const rapidjson::Type eGiven = eType();
    // rapidjson has separate types for true and false; asking for kTrueType stands for either.
    bool bRight = eGiven == eWanted ||
                  (eWanted == rapidjson::kTrueType && eGiven == rapidjson::kFalseType);
    if (!bRight) Refuse(std::string("must be ") + szWhat + ", not " + szTypeName(eGiven));
}

DocValue::Member DocValue::MarkMember(std::string_view name) const {
    if (bWhole()) return MarkWholeMember(name);
    Expect(rapidjson::kObjectType, "an object");
    const rapidjson::Value& value = *pJson_;
    const std::size_t uCount = value.MemberCount();
    // The taken members are kept as one bit each in a 64-bit word, so a 65th would have no bit.
    if (uCount > 64) Refuse("has more members than any object of the format");
    // A member's name is the document's one copy of it. The members are
    // most often taken in the order they stand: the search starts behind
    // the one taken last.
    const std::string* pName = context_.memberNames().pFind(name.data());
    // No copy of the name means that no member read so far has had it, so this object cannot have
    // it either and needs no search.
    if (pName == nullptr) return {};
    const auto members = value.MemberBegin();
    for (std::size_t uSeen = 0; uSeen < uCount; ++uSeen) {
        // The search wraps round: with 5 members and the last one just taken, uNextMember_ is 5
        // and (5 + 0) % 5 starts again at 0. An empty object does not enter the loop, so there is
        // no division by zero.
        const std::size_t uIndex = (uNextMember_ + uSeen) % uCount;
        const auto& member = members[static_cast<rapidjson::SizeType>(uIndex)];
        // Addresses are compared, not text. This holds as long as the document's member names
        // point into the MemberNames of this context.
        if (member.name.GetString() == pName->data()) {
            ullTaken_ |= std::uint64_t{1} << uIndex;
            uNextMember_ = static_cast<std::uint32_t>(uIndex + 1);
            return {&member.value, {}, true};
        }
    }
    return {};
}

namespace {

// The bit of a member's name in its object's set of names.
std::uint64_t NameBit(const char* pName, std::size_t uLength) {
    if (uLength == 0) return 1;
    // Different names may fall on the same bit, so a set bit means "perhaps" and a clear one
    // "certainly not". For "kind" the sum is 28 + 3317 + 100 = 3445, and 3445 & 63 is bit 53.
    const unsigned uHash = static_cast<unsigned>(uLength) * 7 +
                           static_cast<unsigned char>(pName[0]) * 31 +
                           static_cast<unsigned char>(pName[uLength - 1]);
    return std::uint64_t{1} << (uHash & 63);
}

}  // namespace

void DocValue::MakeMemberTable() const {
    // For an object, bWalking_ says that the table is made; for an array the same flag says that
    // item_ is in place.
    if (bWalking_) return;
    simdjson::dom::object object;
    if (whole_.get_object().get(object) != simdjson::SUCCESS) Refuse("");
    std::vector<WholeMember>& table = context_.wholeMembers;
    bWalking_ = true;
    // An index is kept and not a pointer, because tables of other objects are added to the same
    // vector later and may move it. The loop below adds this object's members in one go, which
    // keeps them side by side.
    uFirstMember_ = static_cast<std::uint32_t>(table.size());
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::size_t uLength = it.key_length();
        table.push_back({it.key_c_str(), uLength, it.value()});
        ullNames_ |= NameBit(it.key_c_str(), uLength);
    }
    uMembers_ = static_cast<std::uint32_t>(table.size() - uFirstMember_);
    // The same limit of 64 as for values from the stream, whose reading then gives the message.
    if (uMembers_ > 64) Refuse("");
}

DocValue::Member DocValue::MarkWholeMember(std::string_view name) const {
    MakeMemberTable();
    const std::vector<WholeMember>& table = context_.wholeMembers;
    const std::size_t uLength = name.size();
    const char* const szName = name.data();
    // Settles most absent optional members without touching the table.
    if ((ullNames_ & NameBit(szName, uLength)) == 0) return {};
    const WholeMember* pMembers = table.data() + uFirstMember_;
    std::size_t uIndex = uNextMember_;
    for (std::size_t uSeen = 0; uSeen < uMembers_; ++uSeen, ++uIndex) {
        // uNextMember_ may equal the number of members after the last one was taken; this brings
        // the search back to the front.
        if (uIndex == uMembers_) uIndex = 0;
        const WholeMember& member = pMembers[uIndex];
        // The length and first byte are checked first to spare most calls of memcmp. Text is
        // compared here because the names of a record read whole are not interned.
        if (member.uLength == uLength && (uLength == 0 || member.pName[0] == szName[0]) &&
            std::memcmp(member.pName, szName, uLength) == 0) {
            ullTaken_ |= std::uint64_t{1} << uIndex;
            uNextMember_ = static_cast<std::uint32_t>(uIndex + 1);
            return {nullptr, member.value, true};
        }
    }
    return {};
}

std::optional<DocValue> DocValue::OptionalMember(std::string_view name) const {
    const Member member = MarkMember(name);
    if (!member.bFound) return std::nullopt;
    // The new value keeps name.data() as its key for later messages, so the characters must
    // outlive it and end in a NUL.
    return std::optional<DocValue>(std::in_place, MemberOf(), member, this, name.data());
}

DocValue DocValue::Take(std::string_view name) const {
    const Member member = MarkMember(name);
    if (!member.bFound) Refuse("has no member \"" + std::string(name) + "\"");
    return DocValue(MemberOf(), member, this, name.data());
}

std::optional<DocValue> DocValue::TakeOptional(std::string_view name) const {
    return OptionalMember(name);
}

// Looks at a member without setting its bit, so Close still refuses it unless it is also taken or
// followed. A value that is no object, a missing member and one that is no unsigned integer all
// give none.
std::optional<std::uint64_t> DocValue::PeekUnsigned(const char* szName) const {
    if (bWhole()) {
        const std::optional<simdjson::dom::object> object = Got(whole_.get_object());
        if (!object) return std::nullopt;
        return Got((*object)[szName].get_uint64());
    }
    if (!pJson_->IsObject()) return std::nullopt;
    auto it = pJson_->FindMember(szName);
    if (it == pJson_->MemberEnd() || !it->value.IsUint64()) return std::nullopt;
    return it->value.GetUint64();
}

std::optional<std::uint64_t> DocValue::UnsignedOrNone() const {
    if (bWhole()) return Got(whole_.get_uint64());
    if (!pJson_->IsUint64()) return std::nullopt;
    return pJson_->GetUint64();
}

std::optional<bool> DocValue::BoolOrNone() const {
    if (bWhole()) return Got(whole_.get_bool());
    if (!pJson_->IsBool()) return std::nullopt;
    return pJson_->GetBool();
}

namespace {

// A byte that no valid UTF-8 holds, and so no string of the document:
// the reader validates every string.
constexpr char kDigestMark = '\xFF';

}  // namespace

std::string ShownDigest(std::string_view value) {
    // The result is the mark, sixteen digits, a colon and the length in bytes, so a value of 40
    // bytes ends in ":40". The length is needed later to compare a cut value and to describe the
    // value in a message.
    return kDigestMark + Fnv1aDigest(value) + ":" + std::to_string(value.size());
}

bool bSameShown(std::string_view given, std::string_view computed, bool bStartOnly) {
    if (given.empty() || given[0] != kDigestMark) {
        // Plain text is compared directly. With bStartOnly an empty given value matches any
        // computed one.
        return bStartOnly ? computed.starts_with(given) : given == computed;
    }
    const std::size_t uColon = given.find(':');
    if (uColon == std::string_view::npos) return false;
    const std::size_t uLength =
        std::strtoull(std::string(given.substr(uColon + 1)).c_str(), nullptr, 10);
    // The length rules out most differences before anything is hashed. For a cut value it also
    // says how much to hash: a digest ending in ":40" is compared with that of the first 40 bytes
    // of a computed name of 60.
    if (bStartOnly ? uLength > computed.size() : uLength != computed.size()) return false;
    return ShownDigest(computed.substr(0, uLength)) == given;
}

std::string ShownInMessage(std::string_view given) {
    if (given.empty() || given[0] != kDigestMark) return "\"" + std::string(given) + "\"";
    return "a value of " + std::string(given.substr(given.find(':') + 1)) + " bytes";
}

void DocValue::Shown(std::string_view name, std::string_view computed) const {
    // The member is marked before it is judged, so Close accepts it whether or not its value
    // agrees.
    const Member found = MarkMember(name);
    if (!found.bFound) return;
    // Most often the value the build derives: seen without a value of its own.
    std::string_view given;
    if (found.pJson == nullptr && found.whole.get_string().get(given) == simdjson::SUCCESS &&
        given == computed) {
        return;
    }
    const DocValue member(MemberOf(), found, this, name.data());
    // A null is let through without a comparison, as if the member had been left out.
    if (member.bIsNull()) return;
    given = member.AsJsonString();
    if (!bSameShown(given, computed)) {
        member.Warn(ShownInMessage(given) + " is shown, not read: the build writes \"" +
                    std::string(computed) + "\"");
    }
}

void DocValue::Followed(std::string_view name) const {
    const Member member = MarkMember(name);
    // The value is ignored, but no DocValue is made for it whose destructor could notice unread
    // contents. In a record read whole, repeated members below it must therefore be looked for
    // here.
    if (member.bFound && bWhole() && bDuplicateMembers(member.whole)) Refuse("");
}

void DocValue::TakeRest() const {
    if (bWhole() && bDuplicateMembers(whole_)) Refuse("");
    // Sets the bits of members that may not even exist, so that a later Close of a value from the
    // stream finds none untaken.
    ullTaken_ = ~std::uint64_t{0};
    bClosed_ = true;
}

void DocValue::Close() const {
    Expect(rapidjson::kObjectType, "an object");
    bClosed_ = true;
    if (bWhole()) {
        // Makes the table even when no member was looked up, so that an object with unread members
        // is not mistaken for an empty one.
        MakeMemberTable();
        const std::uint64_t ullAll =
            uMembers_ == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << uMembers_) - 1;
        if (ullTaken_ != ullAll) Refuse("");
        return;
    }
    std::size_t uIndex = 0;
    for (auto it = pJson_->MemberBegin(); it != pJson_->MemberEnd(); ++it, ++uIndex) {
        if ((ullTaken_ >> uIndex & 1) == 0) {
            // A value is made for the unknown member just so that the refusal carries that
            // member's own pointer and not the object's.
            DocValue(it->value, this, it->name.GetString(), 0)
                .Refuse("is not a member the format has here");
        }
    }
}

std::uint64_t DocValue::AsInteger(std::uint64_t ullMin, std::uint64_t ullMax) const {
    if (bWhole()) {
        if (const auto value = GotInRange(whole_.get_uint64(), ullMin, ullMax)) return *value;
        Refuse("");
    }
    const rapidjson::Value& value = *pJson_;
    if (!value.IsUint64() || value.GetUint64() < ullMin || value.GetUint64() > ullMax) {
        std::string sGiven = szTypeName(value.GetType());
        // The signed test comes first to show negative numbers as they are; the unsigned one
        // catches those above the signed range. So -5 is reported as "-5", 3.5 as "a fraction" and
        // "12" in quotes as "a string".
        if (value.IsInt64()) {
            sGiven = std::to_string(value.GetInt64());
        } else if (value.IsUint64()) {
            sGiven = std::to_string(value.GetUint64());
        } else if (value.IsNumber()) {
            sGiven = "a fraction";
        }
        Refuse("must be an integer from " + std::to_string(ullMin) + " to " +
               std::to_string(ullMax) + ", not " + sGiven);
    }
    return value.GetUint64();
}

std::int64_t DocValue::AsSignedInteger(std::int64_t llMin, std::int64_t llMax) const {
    if (bWhole()) {
        if (const auto value = GotInRange(whole_.get_int64(), llMin, llMax)) return *value;
        Refuse("");
    }
    const rapidjson::Value& value = *pJson_;
    if (!value.IsInt64() || value.GetInt64() < llMin || value.GetInt64() > llMax) {
        // The given value leads the message here: -9 gives "-9, must be an integer from ...". A
        // number that is no signed 64-bit integer gets no such prefix.
        std::string sValue =
            value.IsNumber() ? "" : std::string(szTypeName(value.GetType())) + ", ";
        if (value.IsInt64()) sValue = std::to_string(value.GetInt64()) + ", ";
        Refuse(sValue + "must be an integer from " + std::to_string(llMin) + " to " +
               std::to_string(llMax));
    }
    return value.GetInt64();
}

bool DocValue::AsBool() const {
    if (bWhole()) {
        const std::optional<bool> value = Got(whole_.get_bool());
        if (!value) Refuse("");
        return *value;
    }
    Expect(rapidjson::kTrueType, "true or false");
    return pJson_->GetBool();
}

std::string_view DocValue::AsJsonString() const {
    if (bWhole()) {
        const std::optional<std::string_view> text = Got(whole_.get_string());
        if (!text) Refuse("");
        return *text;
    }
    Expect(rapidjson::kStringType, "a string");
    // The view points into the document's own memory and must not outlive it. The length is passed
    // explicitly because a JSON string may hold a NUL.
    return {pJson_->GetString(), pJson_->GetStringLength()};
}

// Converts first and checks afterwards, since the limits are about bytes in the file's code page:
// an "é" is two bytes in UTF-8 but one in Windows-1252.
std::string DocValue::AsText() const {
    std::string_view utf8 = AsJsonString();
    std::string sBytes;
    std::size_t uBadAt = 0;
    if (!context_.encoder().bFromUtf8(utf8, sBytes, uBadAt)) {
        Refuse("the character at byte " + std::to_string(uBadAt) + " has no byte in " +
               context_.encoder().sName() + " (the file's code page; -e names another)");
    }
    if (sBytes.find('\0') != std::string::npos) Refuse("a string of the file holds no NUL");
    if (sBytes.find('\r') != std::string::npos) {
        Refuse(
            "a string of the file holds no carriage return: its line ends are "
            "written as the record's \"line_ends\" says");
    }
    if (sBytes.size() > kLongestElement) {
        Refuse("is " + std::to_string(sBytes.size()) + " bytes long in " +
               context_.encoder().sName() + "; a string holds at most " +
               std::to_string(kLongestElement));
    }
    return sBytes;
}

std::string DocValue::AsRawBytes() const {
    std::string_view text = AsJsonString();
    std::string sBytes;
    std::size_t uBadAt = 0;
    // The bytes are returned as decoded, without the checks AsText makes for NUL, carriage return
    // and length.
    if (!bFromBase64(text, sBytes, uBadAt)) {
        Refuse("is not base64 (from character " + std::to_string(uBadAt) + ")");
    }
    return sBytes;
}

std::size_t DocValue::TakeList(const char* szName, ModelRecord& model) const {
    // A list that was streamed already has its items in the model, so its member is just marked
    // and the recorded length returned. Reading it again would add the items twice.
    for (const auto& [sName, uLength] : context_.streamedLists) {
        if (sName == szName) {
            Followed(szName);
            return uLength;
        }
    }
    DocValue list = Take(szName);
    const ItemReader read =
        context_.pListReaders != nullptr ? context_.pListReaders(model.u2Type, szName) : nullptr;
    // Reached when the context has no readers for the record's family as well as when the family
    // does not know this list.
    if (read == nullptr) list.Refuse("is no list of the record's items");
    for (std::size_t i = 0; i < list.Size(); ++i) read(list[i], model);
    return list.Size();
}

void DocValue::RefuseBelow(const std::string& sTokens, const std::string& sRule) const {
    if (bWhole()) throw WholeRecordDeclined{};
    // The tokens are appended as they come, so the caller supplies the leading slash and any
    // escapes.
    throw DocumentError(sPointer() + sTokens, sRule);
}

std::size_t DocValue::Size() const {
    Expect(rapidjson::kArrayType, "an array");
    if (!bWhole()) return pJson_->Size();
    const simdjson::dom::array array = whole_.get_array().value_unsafe();
    return array.size();
}

DocValue DocValue::operator[](std::size_t i) const {
    Expect(rapidjson::kArrayType, "an array");
    if (!bWhole()) return DocValue((*pJson_)[static_cast<rapidjson::SizeType>(i)], this, nullptr, i);
    // The items are most often read in order: each from the one before.
    if (!bWalking_ || i < uAt_) {
        const simdjson::dom::array array = whole_.get_array().value_unsafe();
        bWalking_ = true;
        item_ = array.begin();
        uAt_ = 0;
    }
    for (; uAt_ < i; ++uAt_) ++item_;
    return DocValue(*item_, this, nullptr, i);
}

namespace {

ModelId TakeId(const DocValue& object, const char* szIdMember, const char* szNameMember,
               const std::vector<std::string>& table, const char* szWhat, bool bNoneAllowed) {
    DocValue id = object.Take(szIdMember);
    U2 u2Id = id.AsU2();
    // Identifiers count from 1, so with 12 names 1 to 12 are good and 13 is refused; 0 passes just
    // where the caller allows none.
    if ((u2Id == 0 && !bNoneAllowed) || u2Id > table.size()) {
        id.Refuse(std::to_string(u2Id) + " names no " + szWhat + " (the application has " +
                  std::to_string(table.size()) + ")");
    }
    // The flag is taken before the name is judged, because it decides whether the name must match
    // in full or just as a start.
    std::string sTruncated = std::string(szNameMember) + "_truncated";
    std::optional<DocValue> truncated = object.TakeOptional(sTruncated.c_str());
    const bool bCut = truncated && truncated->AsBool();
    std::optional<DocValue> name = object.TakeOptional(szNameMember);
    // The name was already taken above, so leaving here does not make Close refuse it. For
    // identifier 0 there is no table entry to compare with, and the index u2Id - 1 below would be
    // wrong.
    if (u2Id == 0 || !name || name->bIsNull()) return {u2Id};
    std::string_view given = name->AsJsonString();
    const std::string& sComputed = table[u2Id - 1];
    if (!bSameShown(given, sComputed, bCut)) {
        BuildContext& context = object.context();
        context.StaleName(name->sPointer(), szWhat, u2Id, given, sComputed);
        // A cut name is not the complete old name, so it could not stand in when an expression's
        // text is rebuilt with the old names.
        if (std::string_view(szWhat) == "field" && !bCut) {
            context.expressionStaleNames.emplace_back(u2Id, std::string(given));
        }
    }
    return {u2Id};
}

}  // namespace

ModelId TakeFieldId(const DocValue& object, const char* szIdMember, const char* szNameMember,
                    bool bNoneAllowed) {
    return TakeId(object, szIdMember, szNameMember, object.context().fieldNames, "field",
                  bNoneAllowed);
}

ModelId TakeFormId(const DocValue& object, const char* szIdMember, const char* szNameMember) {
    return TakeId(object, szIdMember, szNameMember, object.context().formNames, "form", false);
}

ModelId TakeFontId(const DocValue& object, const char* szIdMember, const char* szNameMember) {
    return TakeId(object, szIdMember, szNameMember, object.context().fontNames, "font", false);
}

// The names records, the one-word records and the palette.

namespace {

void ReadFontEntry(const DocValue& entry, ModelRecord& model) {
    // The place in the list decides the identifier, not the number written here, so inserting or
    // removing an entry renumbers those behind it.
    entry.Followed("font_id");
    ModelFont& font = model.names.fonts.emplace_back();
    DocValue name = entry.Take("name");
    font.sName = name.AsText();
    // The name is kept twice: in the file's code page in the model, and as the document's UTF-8
    // here, for comparison with names in later records. One entry is added per item, in order, so
    // positions match identifiers.
    entry.context().pendingNames.emplace_back(name.AsJsonString());
    font.u2Size = entry.Take("point_size").AsU2();
    font.u1Attrs = entry.Take("attributes").AsU1();
    entry.Followed("attribute_names");
    entry.Close();
}

void ReadNameEntry(const DocValue& entry, ModelRecord& model) {
    entry.Followed(model.u2Type == kFormNamesRecord ? "form_id" : "field_id");
    DocValue name = entry.Take("name");
    model.names.names.push_back(name.AsText());
    entry.context().pendingNames.emplace_back(name.AsJsonString());
    entry.Close();
}

}  // namespace

ItemReader NamesListReader(U2 u2Type, std::string_view name) {
    if (u2Type == kFontNamesRecord) return name == "fonts" ? ReadFontEntry : nullptr;
    // A null for a name that does not belong to the record type makes TakeList refuse the list.
    return name == (u2Type == kFormNamesRecord ? "forms" : "fields") ? ReadNameEntry : nullptr;
}

void ReadNamesRecord(const DocValue& record, ModelRecord& model) {
    BuildContext& context = record.context();
    const char* szCount = model.u2Type == kFontNamesRecord   ? "number_of_fonts"
                          : model.u2Type == kFormNamesRecord ? "number_of_forms"
                                                             : "number_of_fields";
    const char* szList = model.u2Type == kFontNamesRecord   ? "fonts"
                         : model.u2Type == kFormNamesRecord ? "forms"
                                                            : "fields";
    // The count in the document is not compared; the number of entries in the list decides.
    record.Followed(szCount);
    // Identifiers are 16-bit and start at 1, so 65535 is the last one that can be written. The
    // check comes after the items are read, but before the table is replaced.
    if (record.TakeList(szList, model) > 0xFFFF) {
        record.RefuseBelow(std::string("/") + szList, "a table holds at most 65535 names");
    }
    // The table that the records after this one name their identifiers in.
    std::vector<std::string>& table = model.u2Type == kFontNamesRecord   ? context.fontNames
                                      : model.u2Type == kFormNamesRecord ? context.formNames
                                                                         : context.fieldNames;
    table = std::move(context.pendingNames);
    // A vector that was moved from is in an unspecified state, so it is emptied before another
    // names record adds to it.
    context.pendingNames.clear();
    if (model.u2Type == kFieldNamesRecord) {
        context.fieldNameBytes = model.names.names;
        // The analyser may still hold the names of an earlier table; clearing the flag says that
        // they are no longer those of fieldNameBytes.
        context.bAnalyserFieldNames = false;
    }
}

void ReadCodeRecord(const DocValue& record, ModelRecord& model) {
    // A password record has a single value of its own, and returning here keeps the members of the
    // other record type from being asked for.
    if (model.u2Type == kPasswordRecord) {
        model.u2Code = record.Take("code").AsU2();
        return;
    }
    model.u1IgnoreRemote = record.Take("ignore_remote").AsU1();
    record.Followed("ignore_remote_requests");
}

void ReadPaletteRecord(const DocValue& record, ModelRecord& model) {
    DocValue colors = record.Take("colors");
    // The model's palette has a fixed number of places and the loop below indexes it by the list's
    // length, so the two must agree exactly.
    if (colors.Size() != model.palette.size()) {
        colors.Refuse("a palette has " + std::to_string(model.palette.size()) + " colours, not " +
                      std::to_string(colors.Size()));
    }
    for (std::size_t i = 0; i < colors.Size(); ++i) {
        DocValue color = colors[i];
        color.Followed("color");
        model.palette[i] = {color.Take("red").AsU2(), color.Take("green").AsU2(),
                            color.Take("blue").AsU2()};
        // Each colour is closed on its own, so an unknown member is refused at the pointer of its
        // entry.
        color.Close();
    }
}
