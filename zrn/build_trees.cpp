// The decision-tree records, the extended link record and the expressions
// they hold, read back from the document: every expression is written from
// its elements, checked as the analyser checks object code, and what the
// writer derives (names, flags, relatives, an expression's text) is shown,
// not read.
#include <sys/mman.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "readit/record_writer.h"
#include "rp2a/rp2a.h"
#include "vedavad/functions.h"
#include "vedavad/names.h"
#include "vedavad/nodestack.h"
#include "vedavad/objcode.h"
#include "vedavad/record_types.h"
#include "vedavad/session.h"
#include "zrn/document_reader.h"
#include "zrn/encoding.h"

namespace {

// The most bytes one counted element can carry inside the longest object
// code (its opcode and count word aside).
constexpr std::size_t kLongestCountedBytes = kLongestElement - 3;

constexpr const char* kTextShownNotRead =
    "expressions are written from their elements; the text is shown, not read";

// A number or a truth the writer derives from others: given and different,
// it gets a warning at its place.
void ShownNumber(const DocValue& object, const char* szName, std::uint64_t ullComputed) {
    std::optional<DocValue> member = object.TakeOptional(szName);
    if (!member || member->bIsNull()) return;
    if (member->UnsignedOrNone() != ullComputed) {
        member->Warn("is shown, not read: the build writes " + std::to_string(ullComputed));
    }
}

void ShownBool(const DocValue& object, const char* szName, bool bComputed) {
    std::optional<DocValue> member = object.TakeOptional(szName);
    if (!member || member->bIsNull()) return;
    if (member->BoolOrNone() != bComputed) {
        member->Warn(std::string("is shown, not read: the build writes ") +
                     (bComputed ? "true" : "false"));
    }
}

// The flags object beside a flag word: each bit by its lowered name, shown.
void ShownFlags(const DocValue& object, const std::vector<ModelFlag>& flags) {
    std::optional<DocValue> shown = object.TakeOptional("flags");
    if (!shown || shown->bIsNull()) return;
    for (const ModelFlag& flag : flags) {
        std::string sName = flag.szName;
        for (char& c : sName) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        ShownBool(*shown, sName.c_str(), flag.bOn);
    }
    shown->Close();
}

// The bytes of a constant or an add-in name of object code: in the file's
// code page, as they stand (object code translates no line end, and a
// carriage return among them is kept). A NUL among them is the
// expression's check's to judge: the analyser's text refuses one, where it
// writes the bytes.
std::string TakeCodeBytes(const DocValue& element, const char* szName) {
    DocValue value = element.Take(szName);
    std::string sBytes;
    std::size_t uBadAt = 0;
    TextEncoder& encoder = element.context().encoder();
    if (!encoder.bFromUtf8(value.AsJsonString(), sBytes, uBadAt)) {
        value.Refuse("the character at byte " + std::to_string(uBadAt) + " has no byte in " +
                     encoder.sName() + " (the file's code page; -e names another)");
    }
    if (sBytes.size() > kLongestCountedBytes) {
        value.Refuse("is " + std::to_string(sBytes.size()) + " bytes long in " + encoder.sName() +
                     "; an element of object code holds at most " +
                     std::to_string(kLongestCountedBytes));
    }
    return sBytes;
}

// A field identifier of the extended link record, which the analyser does
// not check: any value, its name shown where the table has one.
ModelId TakeLinkFieldId(const DocValue& object, const char* szIdMember, const char* szNameMember) {
    const U2 u2Id = object.Take(szIdMember).AsU2();
    if (u2Id != 0 && u2Id <= object.context().fieldNames.size()) {
        return TakeFieldId(object, szIdMember, szNameMember);
    }
    const std::string sTruncated = std::string(szNameMember) + "_truncated";
    object.Followed(sTruncated.c_str());
    object.Shown(szNameMember, "");
    return {u2Id};
}

// A function's keyword without the parentheses the listing puts after it.
std::string BareFunctionName(U2 u2Id) {
    std::string sName = szFunctionIdToName(u2Id, false);
    if (sName.ends_with("()")) {
        sName.resize(sName.size() - 2);
    } else if (sName.ends_with('(')) {
        sName.pop_back();
    }
    return sName;
}

void ReadElement(const DocValue& value, ModelElement& element) {
    DocValue opcode = value.Take("opcode");
    element.u1Opcode = opcode.AsU1();
    if (kOpcodeRows[element.u1Opcode].u1FixedSize == 0) {
        opcode.Refuse(std::to_string(element.u1Opcode) + " is no opcode of object code");
    }
    element.szOpcodeName = szModelOpcodeName(element.u1Opcode);
    value.Shown("name", element.szOpcodeName);
    switch (element.u1Opcode) {
        case FUNCTION: {
            // 0 names no function, but the analyser checks the identifier
            // only where its text is written: the expression's check tells.
            element.u2Id = value.Take("function_id").AsU2();
            value.Shown("function_name", BareFunctionName(element.u2Id));
            element.u1ArgumentCount = value.Take("argument_count").AsU1();
            break;
        }
        case NAME:
        case REFERENCE:
            element.u2Id = TakeFieldId(value, "field_id", "field_name").u2Id;
            break;
        case NUMBER:
        case TEXT:
            element.sText = TakeCodeBytes(value, "value");
            break;
        case LOGICAL:
            element.u1Value = value.Take("value").AsU1();
            break;
        case ERROR:
            element.u1Value = value.Take("value").AsU1();
            value.Shown("error_text", szErrorString(element.u1Value));
            break;
        case ADDIN:
            element.sText = TakeCodeBytes(value, "addin_name");
            element.u1ArgumentCount = value.Take("argument_count").AsU1();
            break;
        case EVENT:
            element.u2Id = value.Take("event_id").AsU2();
            value.Shown("event_name", szEventIdToString(element.u2Id));
            break;
        case IFN_SKIP:
        case SKIP:
            element.iSkip = static_cast<int>(value.Take("skip").AsSignedInteger(-32768, 32767));
            break;
        default:
            break;
    }
    value.Close();
}

// The analyser's field-name table set to the document's, in the file's code
// page, for its checks and its rebuild of the texts.
void UseDocumentFieldNames(BuildContext& context) {
    if (context.bAnalyserFieldNames) return;
    pFieldNamesF.assign(1, std::string());
    pFieldNamesF.insert(pFieldNamesF.end(), context.fieldNameBytes.begin(),
                        context.fieldNameBytes.end());
    u2NumberOfFieldsF = static_cast<U2>(context.fieldNameBytes.size());
    ++uFieldNamesVersionF;
    context.bAnalyserFieldNames = true;
    context.bAnalyserTouched = true;
}

// The analyser's verdict on object code that its quick check does not
// pass: code where an operator finds too few values may still be read, its
// text built from what it has. Only a run tells, on an application of the
// document's field names and one stack tree of one node whose condition is
// the code; its text is the one the run built.
struct CodeVerdict {
    Verdict eVerdict = Verdict::kDamaged;
    std::string sMessage;  // of a repair or a fatal error
    std::string sText;     // when sound
};

class ConditionText : public ModelConsumer {
  public:
    explicit ConditionText(std::string& sText) : sText_(sText) { bObjectCode = true; }
    void Header(const ModelHeader&) override {}
    void Record(const ModelRecord& record) override {
        if (record.u2Type == kStackTreeRecord && !record.tree.nodes.empty()) {
            sText_ = (*record.tree.nodes.begin()).condition.sText;
        }
    }
    void End(const std::vector<ModelFunctionUse>&) override {}

  private:
    std::string& sText_;
};

void AppendRecord(std::string& file, U2 u2Type, const std::string& sBody) {
    BodyWriter out(file);
    out.U2(u2Type);
    out.U4(static_cast<U4>(sBody.size()));
    out.Bytes(sBody);
}

CodeVerdict AnalyserVerdict(BuildContext& context, const std::string& sCode) {
    std::string sHeader;
    BodyWriter header(sHeader);
    header.U2(0xA419);
    header.U2(12);  // a version without passwords
    std::string file;
    AppendRecord(file, kHeaderRecord, sHeader);
    ModelRecord names;
    names.u2Type = kFieldNamesRecord;
    names.names.names = context.fieldNameBytes;
    std::string sNames;
    BodyWriter namesOut(sNames);
    bWriteNamesBody(names, namesOut);
    AppendRecord(file, kFieldNamesRecord, sNames);
    std::string sTree = "\x03" + sCode + std::string(1, '\0');
    AppendRecord(file, kStackTreeRecord, sTree);
    BodyWriter end(file);
    end.U2(kEndRecord);
    end.U4(0);

    CodeVerdict verdict;
    const int fd = ::memfd_create("zrn-build-expression", MFD_CLOEXEC);
    if (fd < 0 || ::write(fd, file.data(), file.size()) != static_cast<ssize_t>(file.size())) {
        const int iError = errno;
        if (fd >= 0) ::close(fd);
        // The machine's failure, never a verdict on the document.
        throw BuildFailure(std::string("cannot hold an expression for the analyser's check: ") +
                           std::strerror(iError));
    }
    ConditionText consumer(verdict.sText);
    RunOutcome outcome = AnalyseHeldFile(fd, &consumer);
    ::close(fd);
    // The run starts from its own tables, and leaves those of this file.
    context.bAnalyserFieldNames = false;
    context.bAnalyserTouched = true;
    if (!outcome.sFailure.empty()) {
        throw BuildFailure("the analyser's check of an expression failed: " + outcome.sFailure);
    }
    verdict.eVerdict = outcome.eVerdict;
    verdict.sMessage =
        !outcome.dropped.empty() ? outcome.dropped.front().sMessage : outcome.sMessage;
    return verdict;
}

// Object code that the analyser does not take, at the element that makes
// it so where one does.
[[noreturn]] void RefuseCode(const DocValue& value, const DocValue& elements,
                             const ModelExpression& expression, const CodeVerdict& verdict) {
    for (std::size_t i = 0; i < expression.elements.size(); ++i) {
        const ModelElement& element = expression.elements[i];
        if (verdict.sMessage.starts_with("Invalid Function Id") && element.u1Opcode == FUNCTION &&
            element.u2Id == 0) {
            elements[i].Take("function_id").Refuse("0 is no function the analyser knows");
        }
        if (verdict.sMessage.starts_with("Problem building ASCII") &&
            element.sText.find('\0') != std::string::npos) {
            elements[i]
                .Take(element.u1Opcode == ADDIN ? "addin_name" : "value")
                .Refuse("holds a NUL, which the analyser's text of an expression cannot hold");
        }
    }
    value.Refuse("the analyser does not take these elements: " + verdict.sMessage);
}

// The nodes' NodeDef bytes, as the analyser's node stack takes them: each
// node takes its sibling and then its child from the stack, and the tree is
// the one node left.
void CheckNodeArrangement(const DocValue& record, const ModelTree& tree) {
    std::size_t uStacked = 0;
    std::size_t i = 0;
    for (const ModelNode& node : tree.nodes) {
        const std::size_t uTaken = (node.bHasChild() ? 1 : 0) + (node.bHasSibling() ? 1 : 0);
        if (uStacked < uTaken) {
            record.RefuseBelow("/nodes/" + std::to_string(i) + "/node_def",
                               "the node claims a child or a sibling that no node stored before "
                               "it is");
        }
        uStacked -= uTaken;
        if (uStacked >= NODE_STACK_SIZE) {
            record.RefuseBelow("/nodes/" + std::to_string(i),
                               "more than " + std::to_string(NODE_STACK_SIZE) +
                                   " nodes wait for their parent here, more than the analyser "
                                   "holds");
        }
        ++uStacked;
        ++i;
    }
    if (uStacked != 1) {
        record.RefuseBelow("/nodes", "the nodes make " + std::to_string(uStacked) +
                                         " trees, not one: a node has the nodes before it as "
                                         "its child or sibling");
    }
}

}  // namespace

namespace {

// Whether the text given is the text of the code with the names its
// elements give beside their identifiers: a text left as it was when fields
// were renamed in the names record, not an edit of the text.
bool bStaleByRenames(BuildContext& context, const U1* pCode, U2 u2Length, std::string_view given) {
    if (context.expressionStaleNames.empty()) return false;
    std::vector<std::pair<U2, std::string>> kept;
    bool bSubstituted = true;
    for (const auto& [u2Id, sOldName] : context.expressionStaleNames) {
        std::string sBytes;
        std::size_t uBadAt = 0;
        if (u2Id >= pFieldNamesF.size() || !context.encoder().bFromUtf8(sOldName, sBytes, uBadAt)) {
            bSubstituted = false;
            break;
        }
        kept.emplace_back(u2Id, std::move(pFieldNamesF[u2Id]));
        pFieldNamesF[u2Id] = std::move(sBytes);
    }
    std::string sText;
    if (bSubstituted) {
        ++uFieldNamesVersionF;
        UncountedFunctionUses uncounted;
        context.decoder().ToUtf8(RebuildExpressionText(pCode, u2Length), sText);
    }
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        pFieldNamesF[it->first] = std::move(it->second);
    ++uFieldNamesVersionF;
    return bSubstituted && bSameShown(given, sText);
}

}  // namespace

void ReadExpression(const DocValue& value, ModelExpression& expression) {
    BuildContext& context = value.context();
    value.Shown("kind", "expression");
    DocValue elements = value.Take("elements");
    expression.elements.clear();
    context.expressionStaleNames.clear();
    for (std::size_t i = 0; i < elements.Size(); ++i) {
        ReadElement(elements[i], expression.elements.emplace_back());
    }
    expression.bElements = true;

    // The object code as the record will hold it, checked as the analyser
    // checks it: its check is what may end a run or repair a record, and it
    // runs first; only code that passes has its text rebuilt.
    std::string sCode;
    BodyWriter out(sCode);
    if (!bWriteExpressionCode(expression, out)) {
        elements.Refuse("the object code is longer than the " + std::to_string(kLongestElement) +
                        " bytes an expression holds");
    }
    const auto* pCode = reinterpret_cast<const U1*>(sCode.data() + 2);
    const auto u2Length = static_cast<U2>(sCode.size() - 2);
    UseDocumentFieldNames(context);
    std::optional<DocValue> text = value.TakeOptional("text");
    const bool bCompare = text && !text->bIsNull();
    bool bChecked = false;
    {
        // The build's checks are no uses of the application's functions.
        UncountedFunctionUses uncounted;
        bChecked = bCheckedWithoutText(pCode, u2Length);
        if (bChecked && bCompare) expression.sText.assign(RebuildExpressionText(pCode, u2Length));
    }
    if (!bChecked) {
        CodeVerdict verdict = AnalyserVerdict(context, sCode);
        if (verdict.eVerdict != Verdict::kSound) RefuseCode(value, elements, expression, verdict);
        expression.sText = std::move(verdict.sText);
    }
    if (bCompare) {
        std::string sRebuilt;
        context.decoder().ToUtf8(expression.sText, sRebuilt);
        if (!bSameShown(text->AsJsonString(), sRebuilt)) {
            context.DeclineWholeRecord();
            if (bChecked && bStaleByRenames(context, pCode, u2Length, text->AsJsonString())) {
                ++context.uStaleTexts;
            } else {
                text->Warn(kTextShownNotRead);
            }
        }
    }
    value.Close();
}

namespace {

void ReadNode(const DocValue& value, ModelRecord& model) {
    ModelNode& node = model.tree.nodes.emplace_back();
    DocValue nodeDef = value.Take("node_def");
    node.u1NodeDef = nodeDef.AsU1();
    const TreeNodeKind eKind = node.eKind();
    const char* szKindName = szNodeKindName(eKind);
    if (szKindName == nullptr) {
        nodeDef.Refuse("its low four bits must be a node kind from 1 to 4");
    }
    ShownNumber(value, "kind", static_cast<U1>(eKind));
    value.Shown("kind_name", szKindName);
    ShownBool(value, "has_child", node.bHasChild());
    ShownBool(value, "has_sibling", node.bHasSibling());
    ReadExpression(value.Take("condition"), node.condition);
    if (eKind == TreeNodeKind::kBranch) {
        node.field = TakeFieldId(value, "field_id", "field_name", true);
        ShownBool(value, "yes_no", node.field.u2Id == 0);
    }
    if (eKind == TreeNodeKind::kConclusion) {
        ReadExpression(value.Take("conclusion"), node.conclusion);
    }
    value.Followed("first_child");
    value.Followed("next_sibling");
    value.Close();
}

void ReadMapping(const DocValue& value, ModelRecord& model) {
    ModelMapping& mapping = model.linkInformation.mappings.emplace_back();
    mapping.sTableFieldName = value.Take("table_field_name").AsText();
    mapping.readField = TakeLinkFieldId(value, "read_field_id", "read_field_name");
    mapping.writeField = TakeLinkFieldId(value, "write_field_id", "write_field_name");
    mapping.locateField = TakeLinkFieldId(value, "locate_field_id", "locate_field_name");
    value.Close();
}

void ReadFilter(const DocValue& value, ModelRecord& model) {
    ModelFilter& filter = model.linkInformation.filters.emplace_back();
    filter.sName = value.Take("filter_name").AsText();
    filter.u2Flags = value.Take("filter_flags").AsU2();
    ShownFlags(value, ModelFilterFlags(filter.u2Flags));
    filter.u1NotNullCode = value.Take("not_null_code").AsU1();
    ReadExpression(value.Take("filter"), filter.filter);
    value.Close();
}

void ReadVirtualField(const DocValue& value, ModelRecord& model) {
    ModelVirtualField& field = model.linkInformation.virtualFields.emplace_back();
    field.sName = value.Take("virtual_field_name").AsText();
    field.u1NotNullCode = value.Take("not_null_code").AsU1();
    ReadExpression(value.Take("virtual_field_expression"), field.expression);
    field.field = TakeLinkFieldId(value, "field_id", "field_name");
    value.Close();
}

}  // namespace

ItemReader TreeListReader(U2, std::string_view name) {
    return name == "nodes" ? ReadNode : nullptr;
}

ItemReader LinkInformationListReader(U2, std::string_view name) {
    if (name == "mappings") return ReadMapping;
    if (name == "filters") return ReadFilter;
    if (name == "virtual_fields") return ReadVirtualField;
    return nullptr;
}

void ReadTreeRecord(const DocValue& record, ModelRecord& model) {
    ModelTree& tree = model.tree;
    if (model.u2Type == kFieldTreeRecord || model.u2Type == kFieldEventTreeRecord) {
        tree.owner = TakeFieldId(record, "field_id", "field_name");
    } else if (model.u2Type == kFormTreeRecord) {
        tree.owner = TakeFormId(record, "form_id", "form_name");
    }
    // The relatives follow from the NodeDef bytes in stored order.
    record.Followed("root");
    if (record.TakeList("nodes", model) == 0) {
        record.RefuseBelow("/nodes", "a tree holds one node at least");
    }
    CheckNodeArrangement(record, tree);
}

void ReadLinkInformationRecord(const DocValue& record, ModelRecord& model) {
    ModelLinkInformation& link = model.linkInformation;
    link.u2Type = record.Take("link_type").AsU2();
    link.szTypeName = szModelLinkTypeName(link.u2Type);
    record.Shown("link_type_name", link.szTypeName);
    link.sLinkName = record.Take("link_name").AsText();
    link.sTableName = record.Take("table_name").AsText();
    link.sIndex = record.Take("index").AsText();
    link.sPrimaryTableName = record.Take("primary_table_name").AsText();
    link.bHasPaths = link.u2Type == kBtrieveLinkType;
    if (link.bHasPaths) {
        link.sDictionaryPath = record.Take("dictionary_path").AsText();
        link.sDataPath = record.Take("data_path").AsText();
    }
    link.u2Flags = record.Take("link_flags").AsU2();
    ShownFlags(record, ModelLinkFlags(link.u2Flags));

    record.TakeList("mappings", model);
    record.TakeList("filters", model);

    // The byte as stored; without it, the one the analyser's own files hold.
    const bool bHasActive = record.Take("have_active_filter").AsBool();
    std::optional<DocValue> stored = record.TakeOptional("have_active_filter_value");
    link.u1HaveActiveFilter = stored ? stored->AsU1() : (bHasActive ? 1 : 0);
    if (stored && (link.u1HaveActiveFilter != 0) != bHasActive) {
        stored->Refuse(std::string("must be ") + (bHasActive ? "other than 0" : "0") +
                       ", as \"have_active_filter\" says");
    }
    link.bHasActiveFilter = bHasActive;
    if (bHasActive) link.sActiveFilter = record.Take("active_filter_name").AsText();

    record.TakeList("virtual_fields", model);
}
