// The JSON of the application, record by record in file order. Field names
// are the report's labels in snake case; identifiers stand beside the names
// they resolve to (null where they name nothing); strings of the file are
// converted to UTF-8 by the decoder.
#include "zrn/json_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "readit/record_writer.h"
#include "vedavad/functions.h"
#include "vedavad/names.h"
#include "vedavad/objcode.h"
#include "vedavad/record_types.h"
#include "zrn/base64.h"
#include "zrn/digest.h"

namespace {

// What the writer makes of a text: whether a byte of it is 0x80 or above
// (the decoder converts those), and whether one is escaped (a control
// character, the quote or the backslash, as rapidjson's writer escapes).
struct TextBytes {
    bool bHigh;
    bool bEscaped;
};

// Eight bytes at a time: the high bits, and whether a byte is under 0x20 or
// is a quote or a backslash. A borrow of the subtractions runs only upwards
// from a byte that is found, so whether a word holds one is told exactly,
// whatever its other bytes are.
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Not zero when a byte of uWord is zero.
constexpr std::uint64_t uZeroBytes(std::uint64_t uWord) {
    // A byte 0x00 less 1 becomes 0xFF and its complement is 0xFF, so its top bit stays. 0x01
    // becomes 0x00 and gives nothing. 0x81 becomes 0x80, but its complement 0x7E clears the top
    // bit, so bytes from 0x80 up are not taken for zero.
    return (uWord - kOnes) & ~uWord & kHighBits;
}

std::uint64_t uEscapedBytes(std::uint64_t uWord) {
    // For a line feed, 0x0A less 0x20 is 0xEA with the top bit set, and the complement 0xF5 keeps
    // it; a space gives 0x00 and 'A' gives 0x21, so neither is marked. The XOR turns a quote or a
    // backslash into a zero byte for uZeroBytes to find. Only zero or not zero may be read from
    // the result, since a borrow can mark a byte above a found one as well.
    return ((uWord - 0x20 * kOnes) & ~uWord & kHighBits) | uZeroBytes(uWord ^ ('"' * kOnes)) |
           uZeroBytes(uWord ^ ('\\' * kOnes));
}

// Gathers the bits of the words by OR and tests them once at the end, so the loop does not branch
// on the content. A text of 11 bytes takes one full word and then three bytes with five fillers.
// An empty text gives false for both.
TextBytes ExamineText(std::string_view text) {
    std::uint64_t uHigh = 0;
    std::uint64_t uEscaped = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t uWord;
        std::memcpy(&uWord, text.data() + i, 8);
        uHigh |= uWord;
        uEscaped |= uEscapedBytes(uWord);
    }
    if (i < text.size()) {
        // The last bytes, the rest of the word filled with 'A'.
        unsigned char acLast[8] = {'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A'};
        // The filler must count as neither high nor escaped. 'A', 0x41, is neither, while zero
        // bytes would be taken for control characters.
        std::memcpy(acLast, text.data() + i, text.size() - i);
        std::uint64_t uWord;
        std::memcpy(&uWord, acLast, 8);
        uHigh |= uWord;
        uEscaped |= uEscapedBytes(uWord);
    }
    return {(uHigh & kHighBits) != 0, uEscaped != 0};
}

// A function's keyword as the JSON names it, without the parentheses that
// the analyser's listing and warnings put after it: "@ROUND(" and
// "@FUNCTION20()" are "@ROUND" and "@FUNCTION20".
std::string_view BareFunctionName(std::string_view name) {
    // A name with neither ending comes back whole. The view still points into the caller's
    // characters, so these must outlive it.
    if (name.ends_with("()")) {
        name.remove_suffix(2);
    } else if (name.ends_with('(')) {
        name.remove_suffix(1);
    }
    return name;
}

}  // namespace

// "DateFormat" -> "date_format", "LineType" -> "line_type", into sKey.
void SnakeCase(const char* szLabel, std::string& sKey) {
    sKey.clear();
    for (const char* p = szLabel; *p != '\0'; ++p) {
        // isupper and tolower of the "C" locale, which zrn keeps.
        char c = *p;
        if (c >= 'A' && c <= 'Z') {
            // Each capital but one at the very start gets its own underscore, so a run of capitals
            // is split: ColBGColor gives col_b_g_color. Other characters, digits and spaces among
            // them, are copied as they are.
            if (!sKey.empty()) sKey.push_back('_');
            sKey.push_back(static_cast<char>(c - 'A' + 'a'));
        } else {
            sKey.push_back(c);
        }
    }
}

// Empties the block into the capture string when there is one, and otherwise into the descriptor.
// A failure sticks: bFailed_ keeps later blocks from being written, so no more text follows a gap.
// The caller learns of it afterwards from bGood and iError, as nothing is returned or thrown here.
void JsonOutput::Flush() {
    if (uUsed_ == 0) return;
    if (pCapture_ != nullptr) {
        pCapture_->append(block_, uUsed_);
    } else if (!bFailed_) {
        const char* p = block_;
        std::size_t uLeft = uUsed_;
        while (uLeft > 0) {
            ssize_t iWritten = ::write(fd_, p, uLeft);
            if (iWritten < 0 && errno == EINTR) continue;
            if (iWritten <= 0) {
                bFailed_ = true;
                // A write of zero bytes sets no errno, so it is reported as a full device.
                iError_ = iWritten < 0 ? errno : ENOSPC;
                break;
            }
            p += iWritten;
            uLeft -= static_cast<std::size_t>(iWritten);
        }
    }
    // Also after a failure: the writer goes on filling the block and needs the room.
    uUsed_ = 0;
}

void WriteVerdict(JsonWriter& writer, const std::string& sFile, const CheckResult& result) {
    writer.StartObject();
    WriteVerdictMembers(writer, sFile, result);
    writer.EndObject();
}

// Writes the members without the braces, as the callers differ: WriteVerdict and the document
// layout put them in an object of their own, while the lines layout adds them to a line that
// already holds "line". The same six keys are written for any verdict, with null or an empty array
// for what does not apply, so a reader can rely on them.
void WriteVerdictMembers(JsonWriter& writer, const std::string& sFile, const CheckResult& result) {
    writer.Key("file");
    std::string sName = ValidUtf8(sFile);
    writer.String(sName.data(), static_cast<rapidjson::SizeType>(sName.size()));
    writer.Key("verdict");
    writer.String(szVerdictWord(result.eVerdict));
    writer.Key("dropped");
    writer.StartArray();
    for (const DroppedRecord& record : result.dropped) {
        writer.StartObject();
        writer.Key("offset");
        writer.Int64(record.lOffset);
        writer.Key("type");
        writer.Uint(record.u2Type);
        writer.Key("kind");
        const char* szKind = szModelRecordKind(record.u2Type);
        if (*szKind != '\0' && record.u2Type != kHeaderRecord && record.u2Type != kEndRecord) {
            writer.String(szKind);
        } else {
            writer.Null();
        }
        writer.Key("message");
        std::string sMessage = ValidUtf8(record.sMessage);
        writer.String(sMessage.data(), static_cast<rapidjson::SizeType>(sMessage.size()));
        writer.EndObject();
    }
    writer.EndArray();
    writer.Key("error");
    if (result.eVerdict == Verdict::kProtected || result.eVerdict == Verdict::kDamaged) {
        std::string sError = ValidUtf8(result.sMessage);
        writer.String(sError.data(), static_cast<rapidjson::SizeType>(sError.size()));
    } else {
        writer.Null();
    }
    // Where the scan of a damaged file stopped.
    writer.Key("location");
    if (result.eVerdict == Verdict::kDamaged) {
        writer.StartObject();
        writer.Key("offset");
        writer.Int64(result.lOffset);
        writer.Key("type");
        writer.Uint(result.u2Type);
        writer.Key("kind");
        // bInHeader is asked first, so the type word is not turned into a record's name when the
        // scan stopped in the header.
        const char* szKind = result.bInHeader ? "header" : szModelRecordKind(result.u2Type);
        if (*szKind != '\0') {
            writer.String(szKind);
        } else {
            writer.Null();
        }
        writer.EndObject();
    } else {
        writer.Null();
    }
    writer.Key("warnings");
    writer.StartArray();
    for (const FunctionWarning& warning : result.warnings) {
        writer.StartObject();
        writer.Key("function_id");
        writer.Uint(warning.u2Id);
        writer.Key("function_name");
        writer.String(warning.sName.data(), static_cast<rapidjson::SizeType>(warning.sName.size()));
        writer.Key("count");
        writer.Int64(warning.llCount);
        writer.EndObject();
    }
    writer.EndArray();
}

JsonDocument::JsonDocument(JsonWriter& writer, TextDecoder& decoder, JsonLayout eLayout)
    : writer_(writer), decoder_(decoder), bLines_(eLayout == JsonLayout::kLines) {
    // The document is the application's whole: every expression by its
    // elements, and every record's bytes, to be checked against what its
    // fields write.
    bObjectCode = true;
    bRecordBodies = true;
}

void JsonDocument::Key(std::string_view key) {
    writer_.PlainKey(key);
}

// The common text, ASCII with nothing to escape, is examined once and copied. A byte from 0x80 up,
// or a code page that does not keep ASCII, sends it through the decoder into sConverted_, and the
// result is examined again because conversion may change what needs escaping. PlainMember takes
// text without escapes; the rest goes through String, which escapes.
void JsonDocument::TextMember(std::string_view key, const std::string& sText) {
    std::string_view text = sText;
    TextBytes bytes = ExamineText(text);
    if (!decoder_.bKeepsAscii() || bytes.bHigh) {
        // A conversion that lost something is remembered for the record: BodyMembers then keeps
        // its bytes, since the text can no longer give them back.
        if (!decoder_.bToUtf8(sText, sConverted_)) bTextReplaced_ = true;
        text = sConverted_;
        bytes = ExamineText(text);
    }
    if (!bytes.bEscaped) {
        writer_.PlainMember(key, text);
    } else {
        writer_.PlainKey(key);
        writer_.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    }
}

// Adds what the text alone does not tell about its line ends. For the key text, bStored gives
// text_stored with sStored in base64, and otherwise bCrLf gives text_crlf as true; bStored wins
// when both are set. With neither, no member is added.
void JsonDocument::TextMember(std::string_view key, const std::string& sText,
                              const ModelLineEnds& ends) {
    TextMember(key, sText);
    if (!ends.bCrLf && !ends.bStored) [[likely]]
        return;
    sEndsKey_.assign(key);
    if (ends.bStored) {
        sEndsKey_.append("_stored");
        sStored_.clear();
        AppendBase64(ends.sStored, sStored_);
        writer_.PlainMember(sEndsKey_, sStored_);
    } else {
        sEndsKey_.append("_crlf");
        writer_.BoolMember(sEndsKey_, true);
    }
}

// Written without escaping, so it is for the fixed names of tables and not for strings of the
// file. A null pointer and an empty string both become JSON null.
void JsonDocument::NameMember(std::string_view key, const char* szName) {
    if (szName != nullptr && *szName != '\0') {
        writer_.PlainMember(key, szName);
    } else {
        writer_.NullMember(key);
    }
}

// Borrows sConverted_ as its buffer and clears it first, so bytes must not be a view of it.
void JsonDocument::BytesMember(std::string_view key, std::string_view bytes) {
    sConverted_.clear();
    AppendBase64(bytes, sConverted_);
    writer_.PlainMember(key, sConverted_);
}

void JsonDocument::UintMember(std::string_view key, unsigned uValue) {
    writer_.UintMember(key, uValue);
}

void JsonDocument::BoolMember(std::string_view key, bool bValue) {
    writer_.BoolMember(key, bValue);
}

// The records are written as the scan tells them, while the analyser's
// name tables are those in force for the record.
void JsonDocument::FieldIdMembers(std::string_view idKey, std::string_view nameKey, U2 u2FieldId) {
    IdMembers(idKey, nameKey, u2FieldId,
              bFieldIdNamed(u2FieldId) ? sFieldName(u2FieldId) : kNoFieldNameF);
}

void JsonDocument::FormIdMembers(std::string_view idKey, std::string_view nameKey, U2 u2FormId) {
    // The id may lie past the table, so it is compared with the size before it is used as an
    // index; FontIdMembers does the same.
    IdMembers(idKey, nameKey, u2FormId,
              u2FormId < pFormNamesF.size() ? pFormNamesF[u2FormId] : kNoFieldNameF);
}

void JsonDocument::FontIdMembers(std::string_view idKey, std::string_view nameKey, U2 u2FontId) {
    IdMembers(idKey, nameKey, u2FontId,
              u2FontId < pFontNamesF.size() ? pFontNamesF[u2FontId].szFontName : kNoFieldNameF);
}

void JsonDocument::IdMembers(std::string_view idKey, std::string_view nameKey, U2 u2Id,
                             const std::string& sName) {
    UintMember(idKey, u2Id);
    // Id 0 with an empty name gives null. Another id with an empty name goes on and gives an empty
    // string, which keeps the two cases apart. An id 0 that has a name is written with it.
    if (sName.empty() && u2Id == 0) {
        writer_.NullMember(nameKey);
    } else {
        NameBesideId(nameKey, sName);
    }
}

// Returns how many bytes of sUtf8 can be written as a JSON string of at most uLimit bytes, quotes
// round it not counted, without splitting a character. With a limit of 3, the text of a, a quote
// and b takes 1 for a and 2 for the escaped quote; b would make 4, so the result is 2. The text
// must be UTF-8 and begin with a whole character, as widths are read from lead bytes.
std::size_t uFittingJsonPrefix(std::string_view sUtf8, std::size_t uLimit) {
    std::size_t uWritten = 0;
    std::size_t i = 0;
    while (i < sUtf8.size()) {
        const unsigned char c = static_cast<unsigned char>(sUtf8[i]);
        std::size_t uBytes = 1;
        std::size_t uWidth = 1;
        if (c >= 0xF0) {
            uBytes = uWidth = 4;
        } else if (c >= 0xE0) {
            uBytes = uWidth = 3;
        } else if (c >= 0xC0) {
            uBytes = uWidth = 2;
        } else if (c == '"' || c == '\\' || c == '\b' || c == '\f' || c == '\n' || c == '\r' ||
                   c == '\t') {
            uWidth = 2;
        } else if (c < 0x20) {
            uWidth = 6;  // \u00XX
        }
        if (uWritten + uWidth > uLimit) return i;
        uWritten += uWidth;
        // A last character that lacks its tail counts with its full width, but i stops at the end
        // of the text.
        i += std::min(uBytes, sUtf8.size() - i);
    }
    return i;
}

// Limits what a repeated name can add to the document: it stands beside the ids that refer to it,
// and a long one would otherwise be written in full each time. A cut name is followed by a member
// such as field_name_truncated.
void JsonDocument::NameBesideId(std::string_view key, const std::string& sName) {
    // Six bytes a character at the most: a short name always fits.
    if (sName.size() * 6 <= kLongestNameBesideId) {
        TextMember(key, sName);
        return;
    }
    // Only the start of a long name can be written: no code page gives a
    // character for fewer than a quarter of its bytes, and the bytes after
    // a cut character lie beyond what fits.
    constexpr std::size_t kLongestStart = 4 * kLongestNameBesideId + 4;
    std::string_view text = std::string_view(sName).substr(0, kLongestStart);
    const bool bStartOnly = text.size() < sName.size();
    if (!decoder_.bKeepsAscii() || ExamineText(text).bHigh) {
        // Unlike TextMember, this leaves bTextReplaced_ as it was, also where the start ends
        // inside a character of several bytes.
        decoder_.ToUtf8(text, sConverted_);
        text = sConverted_;
    }
    // The limit applies to the escaped form, so it is measured on the converted text: a name of
    // line feeds, two bytes each when escaped, is cut at half the limit.
    const std::size_t uFitting = uFittingJsonPrefix(text, kLongestNameBesideId);
    const bool bCut = bStartOnly || uFitting < text.size();
    text = text.substr(0, uFitting);
    if (!ExamineText(text).bEscaped) {
        writer_.PlainMember(key, text);
    } else {
        writer_.PlainKey(key);
        writer_.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    }
    if (bCut) {
        sNameKey_.assign(key).append("_truncated");
        BoolMember(sNameKey_, true);
    }
}

void JsonDocument::Begin(const std::string& sFile) {
    sFile_ = ValidUtf8(sFile);
    // The lines start with the header's.
    if (bLines_) return;
    writer_.StartObject();
    FormatAndFile();
}

void JsonDocument::FormatAndFile() {
    writer_.PlainMember("format", kJsonFormat);
    Key("file");
    writer_.String(sFile_.data(), static_cast<rapidjson::SizeType>(sFile_.size()));
    // The code page the file's strings were read in, which zrn build writes
    // them back in.
    const std::string sEncoding = ValidUtf8(decoder_.sName());
    Key("encoding");
    writer_.String(sEncoding.data(), static_cast<rapidjson::SizeType>(sEncoding.size()));
}

void JsonDocument::StartLine(std::string_view line) {
    writer_.StartObject();
    writer_.PlainMember("line", line);
}

void JsonDocument::EndLine() {
    writer_.EndObjectLine();
}

void JsonDocument::Header(const ModelHeader& header) {
    // A second header would put a second header member into the document, so just the first
    // counts.
    if (bHeaderWritten_) return;
    bHeaderWritten_ = true;
    if (bLines_) {
        StartLine("header");
        FormatAndFile();
    }
    writer_.ObjectMember("header");
    UintMember("version", header.u2Version);
    NameMember("password", header.ePassword == ModelPassword::kEmpty ? "empty" : "none");
    Key("password_code");
    if (header.ePassword == ModelPassword::kEmpty) {
        writer_.Uint(header.u2PasswordCode);
    } else {
        writer_.Null();
    }
    writer_.EndObject();
    if (bLines_) EndLine();
    // Opens the records at once, so a file without records still gets an empty array.
    OpenRecords();
}

// Header, Record, End and Finish all call this, and the flags make the work happen once. It keeps
// the order of the document: the header member comes first, as null when none was told, and then
// the records array, which the lines layout does not have.
void JsonDocument::OpenRecords() {
    if (bRecordsOpen_) return;
    if (!bHeaderWritten_) {
        bHeaderWritten_ = true;
        if (bLines_) {
            StartLine("header");
            FormatAndFile();
        }
        Key("header");
        writer_.Null();
        if (bLines_) EndLine();
    }
    bRecordsOpen_ = true;
    if (!bLines_) writer_.ArrayMember("records");
}

void JsonDocument::Expression(std::string_view key, const ModelExpression& expression) {
    writer_.ObjectMember(key);
    writer_.PlainMember("kind", "expression");
    TextMember("text", expression.sText);
    writer_.ArrayMember("elements");
    for (const ModelElement& element : expression.elements) Element(element);
    writer_.EndArray();
    writer_.EndObject();
}

void JsonDocument::Element(const ModelElement& element) {
    writer_.StartObject();
    UintMember("opcode", element.u1Opcode);
    NameMember("name", element.szOpcodeName);
    // The opcode decides which operand members follow; u2Id and sText mean different things from
    // case to case. An opcode outside the cases ends with its number and name.
    switch (element.u1Opcode) {
        case FUNCTION:
            UintMember("function_id", element.u2Id);
            writer_.PlainMember("function_name",
                                BareFunctionName(szFunctionIdToName(element.u2Id, false)));
            UintMember("argument_count", element.u1ArgumentCount);
            break;
        case NAME:
        case REFERENCE:
            IdMembers("field_id", "field_name", element.u2Id, sFieldName(element.u2Id));
            break;
        case NUMBER:
        case TEXT:
            TextMember("value", element.sText);
            break;
        case LOGICAL:
            UintMember("value", element.u1Value);
            break;
        case ERROR:
            UintMember("value", element.u1Value);
            TextMember("error_text", szErrorString(element.u1Value));
            break;
        case ADDIN:
            TextMember("addin_name", element.sText);
            UintMember("argument_count", element.u1ArgumentCount);
            break;
        case EVENT:
            UintMember("event_id", element.u2Id);
            TextMember("event_name", szEventIdToString(element.u2Id));
            break;
        case IFN_SKIP:
        case SKIP:
            Key("skip");
            writer_.Int(element.iSkip);
            break;
        default:
            break;
    }
    writer_.EndObject();
}

void JsonDocument::Properties(std::string_view key, const std::vector<ModelProperty>& properties) {
    writer_.ArrayMember(key);
    for (const ModelProperty& property : properties) {
        writer_.StartObject();
        UintMember("property", static_cast<U1>(property.eCode));
        NameMember("name", szPropertyName(property.eCode));
        if (property.bHasValue) {
            // One cache slot for each property code, so the snake case key is made once for a
            // label and not for each property of each item. The label's address is compared, not
            // its text; a code that comes with another label gets its keys made anew. The label
            // LineType gives line_type and line_type_name.
            PropertyKeys& keys = propertyKeys_[static_cast<U1>(property.eCode)];
            if (keys.szLabel != property.szValueLabel) {
                keys.szLabel = property.szValueLabel;
                SnakeCase(property.szValueLabel, keys.sValueKey);
                keys.sNameKey.assign(keys.sValueKey).append("_name");
                keys.bBorderMask = keys.sValueKey == "border_mask";
            }
            UintMember(keys.sValueKey, property.u1Value);
            if (property.szValueName != nullptr) NameMember(keys.sNameKey, property.szValueName);
            if (keys.bBorderMask) {
                writer_.ArrayMember("show");
                const BorderSides sides = property.sides();
                for (const auto& side : kBorderSideNames) {
                    if (sides.bHas(side.eBit)) writer_.String(side.szName);
                }
                writer_.EndArray();
            }
        }
        if (property.bHasFont) FontIdMembers("font_id", "font_name", property.font.u2Id);
        if (property.bHasPicture) TextMember("picture_string", property.sPictureString);
        writer_.EndObject();
    }
    writer_.EndArray();
}

// The four numbers are a corner and a size here. A line record keeps the coordinates of its two
// ends in the same array, so RecordBody writes those itself under other keys.
void JsonDocument::Rectangle(const ModelItem& item) {
    UintMember("x_loc", item.rectangle[0]);
    UintMember("y_loc", item.rectangle[1]);
    UintMember("x_size", item.rectangle[2]);
    UintMember("y_size", item.rectangle[3]);
}

void JsonDocument::Value(const ModelValue& value) {
    writer_.StartObject();
    // Set by RecordBody around the values of a column value record; the other values have no index
    // to tell.
    if (bDataIndex_) UintMember("index", value.u2Index);
    if (value.bHasSource) {
        UintMember("value_source", value.u1ValueSource);
        NameMember("source", szValueSourceName(value.eSource()));
        BoolMember("clearable", value.bClearable());
    }
    UintMember("data_type", static_cast<U1>(value.eDataType));
    NameMember("data_type_name", szDataTypeName(value.eDataType));
    switch (value.eDataType) {
        case DataType::kNumber:
            TextMember("number", value.sText, value.textEnds);
            break;
        case DataType::kText:
            TextMember("text", value.sText, value.textEnds);
            break;
        case DataType::kLogical:
            UintMember("logical_value", value.u1Value);
            // A nonzero byte is true: 2 gives logical_value 2 and logical true, so the byte itself
            // is not lost.
            BoolMember("logical", value.u1Value != 0);
            break;
        case DataType::kError:
            UintMember("error_value", value.u1Value);
            NameMember("error_text", value.szErrorText);
            break;
        case DataType::kEvent:
            UintMember("event_value", value.u2Event);
            NameMember("event_name", value.szEventName);
            break;
        default:
            break;
    }
    writer_.EndObject();
}

// Writes the tree flat: the nodes stand in one array in the order of tree.nodes, and first_child
// and next_sibling take the place of nesting, so a deep tree does not make deep JSON. A negative
// number in the model means that there is no such node and becomes null. Field and form trees name
// their owner first; stack and item trees get no owner member.
void JsonDocument::Tree(const ModelRecord& record) {
    const ModelTree& tree = record.tree;
    switch (record.u2Type) {
        case kFieldTreeRecord:
        case kFieldEventTreeRecord:
            FieldIdMembers("field_id", "field_name", tree.owner.u2Id);
            break;
        case kFormTreeRecord:
            FormIdMembers("form_id", "form_name", tree.owner.u2Id);
            break;
        default:
            break;
    }
    if (tree.lRoot >= 0) {
        writer_.Int64Member("root", tree.lRoot);
    } else {
        writer_.NullMember("root");
    }
    writer_.ArrayMember("nodes");
    for (const ModelNode& node : tree.nodes) {
        writer_.StartObject();
        UintMember("node_def", node.u1NodeDef);
        const TreeNodeKind eKind = node.eKind();
        UintMember("kind", static_cast<U1>(eKind));
        NameMember("kind_name", szNodeKindName(eKind));
        BoolMember("has_child", node.bHasChild());
        BoolMember("has_sibling", node.bHasSibling());
        Expression("condition", node.condition);
        if (eKind == TreeNodeKind::kBranch) {
            FieldIdMembers("field_id", "field_name", node.field.u2Id);
            // A branch whose field id is 0 is marked yes_no, so a reader need not know what the 0
            // stands for.
            BoolMember("yes_no", node.field.u2Id == 0);
        }
        if (eKind == TreeNodeKind::kConclusion) Expression("conclusion", node.conclusion);
        if (node.lFirstChild >= 0) {
            writer_.Int64Member("first_child", node.lFirstChild);
        } else {
            writer_.NullMember("first_child");
        }
        if (node.lNextSibling >= 0) {
            writer_.Int64Member("next_sibling", node.lNextSibling);
        } else {
            writer_.NullMember("next_sibling");
        }
        writer_.EndObject();
    }
    writer_.EndArray();
}

// Nine record types share this method. The switch writes the names of the link's target and
// settles the rest: the key of the mode, and whether the fields are pairs, imports or plain
// fields; bPairs and bImports are not both set. A Btrieve record, for example, gets link_name,
// dictionary and table_name, then closest with its name, then pairs with read and write fields,
// then sv_index.
void JsonDocument::Link(const ModelRecord& record) {
    const ModelLink& link = record.link;
    const U2 u2Type = record.u2Type;
    const bool bOldDde = u2Type == kOldDdeLinkRecord;
    const bool bOldAscii = u2Type == kOldAsciiLinkRecord;
    if (!bOldDde && !bOldAscii) TextMember("link_name", link.sLinkName, link.linkNameEnds);
    const char* szPairName = "table_field_name";
    const char* szModeKey = "closest";
    bool bPairs = false;
    bool bImports = false;
    switch (u2Type) {
        case kOldDbaseLinkRecord:
        case kDbaseLinkRecord:
            TextMember("dbase_name", link.sTableName, link.tableNameEnds);
            szPairName = "dbase_field_name";
            szModeKey = u2Type == kOldDbaseLinkRecord ? "access_type" : "inexact";
            bPairs = true;
            break;
        case kTbrxLinkRecord:
            TextMember("table_name", link.sTableName, link.tableNameEnds);
            bPairs = true;
            break;
        case kBtrieveLinkRecord:
            TextMember("dictionary", link.sDictionary, link.dictionaryEnds);
            TextMember("table_name", link.sTableName, link.tableNameEnds);
            bPairs = true;
            break;
        case kOldDdeLinkRecord:
        case kDdeLinkRecord:
            TextMember("server_app", link.sServerApp, link.serverAppEnds);
            TextMember("link_topic", link.sLinkTopic, link.linkTopicEnds);
            bImports = true;
            break;
        default:  // 16, 21, 38
            TextMember("file_name", link.sTableName, link.tableNameEnds);
            if (u2Type == kAsciiLink20Record)
                TextMember("primary_table_name", link.sPrimaryTableName, link.primaryTableNameEnds);
            szModeKey = "access_type";
            break;
    }
    // DDE links get no mode; for the others szModeKey gives two members, such as closest and
    // closest_name.
    if (!bImports) {
        UintMember(szModeKey, link.u1Mode);
        sNameKey_.assign(szModeKey).append("_name");
        NameMember(sNameKey_, link.szModeName);
    }
    writer_.ArrayMember(bPairs ? "pairs" : bImports ? "imports" : "fields");
    for (const ModelLinkField& field : link.fields) {
        writer_.StartObject();
        // The old dBase record has one field for each name, held in readField, so it takes the
        // other branch and gets field_id in place of the read and write ids.
        if (bPairs && u2Type != kOldDbaseLinkRecord) {
            TextMember(szPairName, field.sName, field.nameEnds);
            FieldIdMembers("read_field_id", "read_field_name", field.readField.u2Id);
            FieldIdMembers("write_field_id", "write_field_name", field.writeField.u2Id);
        } else {
            if (bPairs) TextMember(szPairName, field.sName, field.nameEnds);
            if (bImports) TextMember("remote_item", field.sName, field.nameEnds);
            FieldIdMembers("field_id", "field_name", field.readField.u2Id);
        }
        writer_.EndObject();
    }
    writer_.EndArray();
    if (bPairs) {
        TextMember(u2Type == kBtrieveLinkRecord ? "sv_index" : "index", link.sIndex,
                   link.indexEnds);
    }
    if (u2Type == kOldDbaseLinkRecord) {
        TextMember("index_field", link.sIndexField, link.indexFieldEnds);
    }
}

// The slot comes from the address: 0x1000 shifted right by 3 is 512 and 0x1008 gives 513, each
// then taken modulo the number of slots. Names that meet in a slot push each other out, which
// costs another lowering but gives no wrong text. The reference holds until the next call that
// lands in the same slot, so it is to be used at once, as Flags does.
const std::string& JsonDocument::LoweredFlagName(const char* szName) {
    // The names come from the tables of the flag words: each is lowered once
    // and kept by where it stands. They are ASCII; zrn keeps the "C" locale,
    // where tolower changes only 'A' to 'Z'.
    LoweredName& slot = loweredFlagNames_[(reinterpret_cast<std::uintptr_t>(szName) >> 3) %
                                          loweredFlagNames_.size()];
    // The address alone is compared, so szName has to point to text that stays in place and
    // unchanged as long as this object is used.
    if (slot.szName != szName) {
        slot.szName = szName;
        slot.sLowered.assign(szName);
        for (char& c : slot.sLowered) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return slot.sLowered;
}

void JsonDocument::Flags(std::string_view key, const std::vector<ModelFlag>& flags) {
    writer_.ObjectMember(key);
    for (const ModelFlag& flag : flags) BoolMember(LoweredFlagName(flag.szName), flag.bOn);
    writer_.EndObject();
}

// Numbers stand beside what is told of them in words, as link_flags beside flags. The two paths
// and the name of the active filter are left out when the record has none, not written as null.
void JsonDocument::LinkInformation(const ModelLinkInformation& link) {
    UintMember("link_type", link.u2Type);
    NameMember("link_type_name", link.szTypeName);
    TextMember("link_name", link.sLinkName);
    TextMember("table_name", link.sTableName);
    TextMember("index", link.sIndex);
    TextMember("primary_table_name", link.sPrimaryTableName);
    if (link.bHasPaths) {
        TextMember("dictionary_path", link.sDictionaryPath);
        TextMember("data_path", link.sDataPath);
    }
    UintMember("link_flags", link.u2Flags);
    Flags("flags", link.flags);
    writer_.ArrayMember("mappings");
    for (const ModelMapping& mapping : link.mappings) {
        writer_.StartObject();
        TextMember("table_field_name", mapping.sTableFieldName);
        FieldIdMembers("read_field_id", "read_field_name", mapping.readField.u2Id);
        FieldIdMembers("write_field_id", "write_field_name", mapping.writeField.u2Id);
        FieldIdMembers("locate_field_id", "locate_field_name", mapping.locateField.u2Id);
        writer_.EndObject();
    }
    writer_.EndArray();
    writer_.ArrayMember("filters");
    for (const ModelFilter& filter : link.filters) {
        writer_.StartObject();
        TextMember("filter_name", filter.sName);
        UintMember("filter_flags", filter.u2Flags);
        Flags("flags", filter.flags);
        UintMember("not_null_code", filter.u1NotNullCode);
        Expression("filter", filter.filter);
        writer_.EndObject();
    }
    writer_.EndArray();
    BoolMember("have_active_filter", link.bHasActiveFilter);
    UintMember("have_active_filter_value", link.u1HaveActiveFilter);
    if (link.bHasActiveFilter) TextMember("active_filter_name", link.sActiveFilter);
    writer_.ArrayMember("virtual_fields");
    for (const ModelVirtualField& field : link.virtualFields) {
        writer_.StartObject();
        TextMember("virtual_field_name", field.sName);
        UintMember("not_null_code", field.u1NotNullCode);
        Expression("virtual_field_expression", field.expression);
        FieldIdMembers("field_id", "field_name", field.field.u2Id);
        writer_.EndObject();
    }
    writer_.EndArray();
}

// Writes the members that belong to the record's type, after the common ones from Record. A type
// outside the cases adds none. The bytes do not depend on these members being complete:
// BodyMembers compares afterwards and adds the bytes where the fields do not give them.
void JsonDocument::RecordBody(const ModelRecord& record) {
    const ModelItem& item = record.item;
    switch (record.u2Type) {
        case kIgnoreRemoteRecord:
            UintMember("ignore_remote", record.u1IgnoreRemote);
            BoolMember("ignore_remote_requests", record.u1IgnoreRemote != 0);
            break;
        case kFormNamesRecord:
        case kFieldNamesRecord: {
            const bool bForms = record.u2Type == kFormNamesRecord;
            UintMember(bForms ? "number_of_forms" : "number_of_fields",
                       static_cast<unsigned>(record.names.names.size()));
            writer_.ArrayMember(bForms ? "forms" : "fields");
            // Ids follow from the place in the list and start at 1, so the first name has id 1.
            unsigned uId = 1;
            for (const std::string& sName : record.names.names) {
                writer_.StartObject();
                UintMember(bForms ? "form_id" : "field_id", uId++);
                TextMember("name", sName);
                writer_.EndObject();
            }
            writer_.EndArray();
            break;
        }
        case kFontNamesRecord: {
            UintMember("number_of_fonts", static_cast<unsigned>(record.names.fonts.size()));
            writer_.ArrayMember("fonts");
            unsigned uId = 1;
            for (const ModelFont& font : record.names.fonts) {
                writer_.StartObject();
                UintMember("font_id", uId++);
                TextMember("name", font.sName);
                UintMember("point_size", font.u2Size);
                UintMember("attributes", font.u1Attrs);
                writer_.ArrayMember("attribute_names");
                const FontStyles styles = font.styles();
                for (const auto& style : kFontStyleNames) {
                    if (styles.bHas(style.eBit)) writer_.String(style.szName);
                }
                writer_.EndArray();
                writer_.EndObject();
            }
            writer_.EndArray();
            break;
        }
        case kFormSizeRecord:
            FormIdMembers("form_id", "form_name", item.form.u2Id);
            UintMember("x_size", item.rectangle[2]);
            UintMember("y_size", item.rectangle[3]);
            break;
        case kFormFieldRecord:
            FieldIdMembers("field_id", "field_name", item.field.u2Id);
            Rectangle(item);
            Properties("properties", item.properties);
            break;
        case kFormTextRecord:
            TextMember("text", item.sText);
            Rectangle(item);
            Properties("properties", item.properties);
            break;
        case kFormPictureRecord:
            Rectangle(item);
            writer_.ArrayMember("pictures");
            for (const ModelPicture& picture : item.pictures) {
                writer_.StartObject();
                UintMember("picture_format", static_cast<U2>(picture.eFormat));
                NameMember("picture_format_name", picture.szFormatName);
                UintMember("length", picture.u4Length);
                switch (picture.eFormat) {
                    case PictureFormat::kBitmap:
                        TextMember("file_name", picture.sFileName);
                        break;
                    case PictureFormat::kMetafile:
                        TextMember("file_name", picture.sFileName);
                        UintMember("map_mode", picture.u2MapMode);
                        break;
                    case PictureFormat::kOle:
                        BytesMember("ole_server_data", picture.sData);
                        UintMember("ole_type", picture.u1OleType);
                        NameMember("ole_type_name", picture.szOleTypeName);
                        break;
                    // A format outside the cases keeps its data in base64, so its content still
                    // reaches the document.
                    default:
                        BytesMember("data", picture.sData);
                        break;
                }
                writer_.EndObject();
            }
            writer_.EndArray();
            Properties("properties", item.properties);
            break;
        case kFormPatternRecord:
        case kFormOvalRecord:
            Rectangle(item);
            UintMember("pattern", item.u1Pattern);
            NameMember("pattern_name", item.szPatternName);
            Properties("properties", item.properties);
            break;
        case kFormLineRecord:
            UintMember("x_begin_loc", item.rectangle[0]);
            UintMember("y_begin_loc", item.rectangle[1]);
            UintMember("x_end_loc", item.rectangle[2]);
            UintMember("y_end_loc", item.rectangle[3]);
            Properties("properties", item.properties);
            break;
        case kFormTableRecord:
            TextMember("table_name", item.sText);
            Rectangle(item);
            UintMember("tab_lbl_depth", item.u2TabLblDepth);
            UintMember("col_lbl_depth", item.u2ColLblDepth);
            UintMember("cell_depth", item.u2CellDepth);
            UintMember("num_of_rows", item.u2NumOfRows);
            UintMember("num_of_cols", item.u2NumOfCols);
            UintMember("paste_flg", item.u2PasteFlg);
            NameMember("paste_flg_name", item.szPasteName);
            UintMember("scroll_bar", item.u1ScrollBar);
            writer_.ArrayMember("columns");
            for (const ModelColumn& column : item.columns) {
                writer_.StartObject();
                FieldIdMembers("field_id", "field_name", column.field.u2Id);
                UintMember("col_width", column.u2ColWidth);
                UintMember("col_bg_color", column.u1ColBGColor);
                Properties("properties", column.properties);
                writer_.EndObject();
            }
            writer_.EndArray();
            Properties("table_properties", item.properties);
            break;
        case kFieldTreeRecord:
        case kFieldEventTreeRecord:
        case kStackTreeRecord:
        case kFormTreeRecord:
        case kItemTreeRecord:
            Tree(record);
            break;
        case kFieldHelpRecord:
            FieldIdMembers("field_id", "field_name", record.fieldData.field.u2Id);
            TextMember("help_text", record.fieldData.sHelpText, record.fieldData.helpEnds);
            break;
        case kFieldValueRecord:
            FieldIdMembers("field_id", "field_name", record.fieldData.field.u2Id);
            Key("value");
            // A value record may hold no value; without this test values[0] would read from an
            // empty vector.
            if (record.fieldData.values.empty()) {
                writer_.Null();
            } else {
                Value(record.fieldData.values[0]);
            }
            break;
        case kFieldExpectRecord:
        case kColumnValueRecord:
            FieldIdMembers("field_id", "field_name", record.fieldData.field.u2Id);
            // Value reads this flag, so it is set before the loop and cleared after it; left set,
            // it would put an index into the values of later records.
            bDataIndex_ = record.u2Type == kColumnValueRecord;
            UintMember(record.u2Type == kColumnValueRecord ? "data_count" : "number_of_values",
                       static_cast<unsigned>(record.fieldData.values.size()));
            writer_.ArrayMember("values");
            for (const ModelValue& value : record.fieldData.values) Value(value);
            writer_.EndArray();
            bDataIndex_ = false;
            break;
        case kOldDbaseLinkRecord:
        case kOldDdeLinkRecord:
        case kOldAsciiLinkRecord:
        case kDbaseLinkRecord:
        case kTbrxLinkRecord:
        case kAsciiLinkRecord:
        case kDdeLinkRecord:
        case kBtrieveLinkRecord:
        case kAsciiLink20Record:
            Link(record);
            break;
        case kColorPaletteRecord: {
            writer_.ArrayMember("colors");
            // Colors count from 0, unlike the ids of forms, fields and fonts.
            unsigned uColor = 0;
            for (const ModelColor& color : record.palette) {
                writer_.StartObject();
                UintMember("color", uColor++);
                UintMember("red", color.u2Red);
                UintMember("green", color.u2Green);
                UintMember("blue", color.u2Blue);
                writer_.EndObject();
            }
            writer_.EndArray();
            break;
        }
        case kDbaseLink20Record:
        case kDbaseLink20SecondRecord:
        case kDbaseLink20ThirdRecord:
            BoolMember("skipped", true);
            break;
        case kLinkInformationRecord:
            LinkInformation(record.linkInformation);
            break;
        case kPasswordRecord:
            UintMember("code", record.u2Code);
            break;
        default:
            break;
    }
}

void JsonDocument::Record(const ModelRecord& record) {
    OpenRecords();
    if (bLines_) {
        StartLine("record");
    } else {
        writer_.StartObjectOnNewLine();
    }
    NameMember("kind", record.szKind);
    UintMember("type", record.u2Type);
    NameMember("title", record.szTitle);
    writer_.Int64Member("offset", record.lOffset);
    UintMember("length", record.u4Length);
    // Cleared for each record before its texts are written, since BodyMembers asks about this
    // record alone. For the same reason RecordBody has to run before BodyMembers.
    bTextReplaced_ = false;
    RecordBody(record);
    BodyMembers(record);
    if (bLines_) {
        EndLine();
    } else {
        writer_.EndObject();
    }
}

// Decides whether the fields alone can give the record's bytes. They are written back and
// compared: equal bytes add no member, and a record that is equal once written with CR LF adds
// line_ends. Otherwise body carries the bytes in base64. The digest goes with it only if the
// fields could be written and no text was replaced on its way to UTF-8.
void JsonDocument::BodyMembers(const ModelRecord& record) {
    sWritten_.clear();
    const bool bWritten = bWriteRecordBody(record, sWritten_);
    if (bWritten && !bTextReplaced_) {
        if (sWritten_ == record.sBody) return;
        if (record.bStringsLostReturns) {
            std::string sCrLf;
            if (bWriteRecordBody(record, sCrLf, true) && sCrLf == record.sBody) {
                writer_.PlainMember("line_ends", "crlf");
                return;
            }
        }
    }
    // The fields do not give the bytes back: the record is written from
    // them, and the digest of what its fields write tells the build whether
    // they were edited.
    sBase64_.clear();
    AppendBase64(record.sBody, sBase64_);
    Key("body");
    // Base64 has no character that JSON escapes, so it is written plain and not examined.
    writer_.BeginPlainString();
    writer_.PlainStringPiece(sBase64_);
    writer_.EndPlainString();
    if (bWritten && !bTextReplaced_) writer_.PlainMember("fields_digest", Fnv1aDigest(sWritten_));
}

void JsonDocument::EndRecord(FilePos lOffset) {
    // Just noted here: the records array is still open, so End writes the end member once it has
    // closed the array.
    lEndOffset_ = lOffset;
}

void JsonDocument::EndRecordMember() {
    // A negative offset means that no end record was told, and then the member is left out.
    if (lEndOffset_ < 0) return;
    // The end record, and whatever the file holds behind its type word,
    // which no reader reads.
    if (bLines_) {
        StartLine("end");
    } else {
        writer_.ObjectMember("end");
    }
    writer_.Int64Member("offset", lEndOffset_);
    if (iFileFd >= 0) {
        Key("tail");
        writer_.BeginPlainString();
        // Read in blocks; base64 takes three bytes at a time, and the bytes
        // of a short read beyond the last group wait for the next.
        char block[3 * 16384];
        // At most two bytes are carried, so the block of 49152 bytes always has room for the next
        // read. A result of 0 therefore means the end of the file and not a full block.
        std::size_t uCarried = 0;
        // The type word of the end record takes two bytes; the tail starts behind it.
        FilePos lAt = lEndOffset_ + 2;
        for (;;) {
            // pread takes its own offset and leaves the descriptor's position alone, so other
            // reading through the same descriptor is not disturbed.
            ssize_t iRead = ::pread(iFileFd, block + uCarried, sizeof block - uCarried, lAt);
            if (iRead < 0 && errno == EINTR) continue;
            if (iRead < 0) {
                // A string of the document is open here, which leaves no place in it for an error;
                // the exception carries it out.
                throw std::runtime_error(
                    std::string("cannot read the bytes behind the end record: ") +
                    std::strerror(errno));
            }
            lAt += iRead;
            const std::size_t uHeld = uCarried + static_cast<std::size_t>(iRead);
            // A read of 10 bytes encodes 9 and carries 1. Padding may stand only at the very end
            // of base64, so a rest of one or two bytes is encoded when nothing more comes.
            const std::size_t uWhole = iRead == 0 ? uHeld : uHeld / 3 * 3;
            sBase64_.clear();
            AppendBase64(std::string_view(block, uWhole), sBase64_);
            writer_.PlainStringPiece(sBase64_);
            if (iRead == 0) break;
            uCarried = uHeld - uWhole;
            std::memmove(block, block + uWhole, uCarried);
        }
        writer_.EndPlainString();
    }
    if (bLines_) {
        EndLine();
    } else {
        writer_.EndObject();
    }
}

// The nesting fixes the order: the records array is closed first, then the end member and
// function_usage follow beside it. bRecordsClosed_ tells Finish that this has been done. In the
// lines layout there is no array to close, and each part is a line of its own.
void JsonDocument::End(const std::vector<ModelFunctionUse>& functions) {
    OpenRecords();
    if (!bLines_) {
        writer_.NewLine();
        writer_.EndArray();
    }
    bRecordsClosed_ = true;
    EndRecordMember();
    if (bLines_) StartLine("function_usage");
    writer_.ArrayMember("function_usage");
    for (const ModelFunctionUse& use : functions) {
        writer_.StartObject();
        UintMember("function_id", use.u2Id);
        writer_.PlainMember("function_name", BareFunctionName(use.sName));
        BoolMember("obsolete", use.bObsolete);
        writer_.Int64Member("count", use.llCount);
        writer_.EndObject();
    }
    writer_.EndArray();
    if (bLines_) EndLine();
}

// Completes the document whether or not End was called. A scan that stopped early leaves the
// records open, so they are closed here and function_usage is null, which differs from the empty
// array written when End tells of no functions. If no header was told either, OpenRecords first
// supplies the null header and the empty records.
void JsonDocument::Finish(const std::string& sFile, const CheckResult& result) {
    OpenRecords();
    if (!bRecordsClosed_) {
        if (bLines_) {
            StartLine("function_usage");
        } else {
            writer_.NewLine();
            writer_.EndArray();
        }
        bRecordsClosed_ = true;
        Key("function_usage");
        writer_.Null();
        if (bLines_) EndLine();
    }
    if (bLines_) {
        StartLine("verdict");
        WriteVerdictMembers(writer_, sFile, result);
        EndLine();
        return;
    }
    writer_.ObjectMember("verdict");
    WriteVerdictMembers(writer_, sFile, result);
    writer_.EndObject();
    // The document ends its last line.
    writer_.EndObjectLine();
}
