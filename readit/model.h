// The application as data: plain structs of every record, filled by the
// readers as they read each field, and handed whole to a consumer when the
// record has been read to its end and its length checked. The analyser sets
// no consumer; the readers then fill nothing.
#pragma once

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "readit/model_codes.h"
#include "vedavad/types.h"

// One element of an object code, decoded. Filled only when the consumer
// asks for object code.
struct ModelElement {
    U1 u1Opcode = 0;
    const char* szOpcodeName = "";  // the opcode's name (OP_ADD, NAME, NUMBER, ...)
    U2 u2Id = 0;                    // field, function or event identifier
    std::string sText;              // the bytes of a NUMBER, TEXT or ADDIN name
    U1 u1Value = 0;                 // LOGICAL value, ERROR code
    U1 u1ArgumentCount = 0;         // FUNCTION, ADDIN
    int iSkip = 0;                  // IFN_SKIP, SKIP (signed)
};

// An expression: its rebuilt text and, on request, its elements, which
// give back its object code byte for byte.
struct ModelExpression {
    std::string sText;
    std::vector<ModelElement> elements;
    // Whether the elements were filled: without them the model holds the
    // text alone, and an object code whose text is empty (a NUMBER of no
    // characters) cannot be told from the empty one.
    bool bElements = false;
};

// A field, form or font identifier. Its name is not copied into the model:
// a writer looks it up in the name tables (vedavad/names.h while a record
// is being told, or the names records it kept).
struct ModelId {
    U2 u2Id = 0;
};

struct ModelFont {
    std::string sName;
    U2 u2Size = 0;
    U1 u1Attrs = 0;  // the attribute byte as stored
    FontStyles styles() const { return FontStyles(u1Attrs); }
};

// One bit of a flag word, by its name, and whether it is on.
struct ModelFlag {
    const char* szName = "";
    bool bOn = false;
};

// FORMNAMES, FIELDNAMES, FONTNAMES.
struct ModelNames {
    std::vector<std::string> names;  // by identifier from 1
    std::vector<ModelFont> fonts;    // FONTNAMES only
};

// One entry of an item property list.
struct ModelProperty {
    PropertyCode eCode{};
    // The payload, by the property: border bits, alignment, places, date
    // format, line type or colour number, as stored.
    U1 u1Value = 0;
    bool bHasValue = false;
    const char* szValueLabel = "";      // the payload's label in the report (Places, Color, ...)
    const char* szValueName = nullptr;  // alignment or date format name
    ModelId font;                       // FONT, EDITFONT
    bool bHasFont = false;
    std::string sPictureString;  // FORMAT_PICTURE
    bool bHasPicture = false;
    // The sides a BORDERMASK shows; the value of an ALIGNMENT.
    BorderSides sides() const { return BorderSides(u1Value); }
    TextAlignment eAlignment() const { return static_cast<TextAlignment>(u1Value); }
};

// One picture entry of a FORMPICTURE record.
struct ModelPicture {
    PictureFormat eFormat{};
    const char* szFormatName = "";  // empty for an unrecognized format
    U4 u4Length = 0;
    std::string sFileName;  // bitmap, metafile
    U2 u2MapMode = 0;       // metafile
    U1 u1OleType = 0;       // OLE object
    const char* szOleTypeName = "";
    // The bytes the analyser passes over: the server data of an OLE object
    // (the length less its type byte), all the data of an unrecognized
    // format. Empty for a bitmap or a metafile, whose data is read field by
    // field and whose length is told, not followed.
    std::string sData;
};

struct ModelColumn {
    ModelId field;
    U2 u2ColWidth = 0;
    U1 u1ColBGColor = 0;
    std::vector<ModelProperty> properties;
};

// The drawn items of a form (FORMFIELD, FORMTEXT, FORMPICTURE, FORMPATTERN,
// FORMOVAL, FORMLINE, FORMTABLE) and FORMSIZE.
struct ModelItem {
    ModelId field;      // FORMFIELD
    ModelId form;       // FORMSIZE
    std::string sText;  // FORMTEXT; the table name of a FORMTABLE
    // x Loc, y Loc, x Size, y Size; of a FORMLINE its begin and end.
    std::array<U2, 4> rectangle{};
    U1 u1Pattern = 0;
    const char* szPatternName = "";
    std::vector<ModelPicture> pictures;
    // FORMTABLE
    U2 u2TabLblDepth = 0;
    U2 u2ColLblDepth = 0;
    U2 u2CellDepth = 0;
    U2 u2NumOfRows = 0;
    U2 u2NumOfCols = 0;
    U2 u2PasteFlg = 0;
    const char* szPasteName = "";
    U1 u1ScrollBar = 0;
    std::vector<ModelColumn> columns;
    std::vector<ModelProperty> properties;
};

// A decision-tree node in stored order, with the stored positions of its
// relatives (-1 for none).
struct ModelNode {
    U1 u1NodeDef = 0;  // the NodeDef byte as stored
    TreeNodeKind eKind() const { return eNodeKindOf(u1NodeDef); }
    bool bHasChild() const { return (u1NodeDef & kNodeHasChild) != 0; }
    bool bHasSibling() const { return (u1NodeDef & kNodeHasSibling) != 0; }
    ModelExpression condition;
    ModelId field;               // branch nodes
    ModelExpression conclusion;  // conclusion nodes
    long lFirstChild = -1;
    long lNextSibling = -1;
};

// The nodes of a tree, by stored position: a vector of blocks of nodes, so
// that a tree of many nodes is never copied to grow and takes its own size,
// not twice it. Cleared, it keeps its blocks and their nodes, each made new
// again when it is used.
class ModelNodes {
  public:
    ModelNodes() = default;
    ModelNodes(const ModelNodes& other) { *this = other; }
    ModelNodes(ModelNodes&& other) noexcept { swap(other); }
    ModelNodes& operator=(const ModelNodes& other) {
        if (this == &other) return *this;
        clear();
        for (const ModelNode& node : other) emplace_back() = node;
        return *this;
    }
    ModelNodes& operator=(ModelNodes&& other) noexcept {
        ModelNodes moved(std::move(other));
        swap(moved);
        return *this;
    }

    std::size_t size() const { return uSize_; }
    bool empty() const { return uSize_ == 0; }
    ModelNode& operator[](std::size_t i) { return blocks_[i / kBlock][i % kBlock]; }
    const ModelNode& operator[](std::size_t i) const { return blocks_[i / kBlock][i % kBlock]; }
    const ModelNode& at(std::size_t i) const {
        if (i >= uSize_) throw std::out_of_range("ModelNodes::at");
        return (*this)[i];
    }
    ModelNode& back() { return (*this)[uSize_ - 1]; }
    // A new node at the end.
    ModelNode& emplace_back() {
        if (uSize_ == blocks_.size() * kBlock) {
            blocks_.push_back(std::make_unique<ModelNode[]>(kBlock));
        }
        ModelNode& node = (*this)[uSize_++];
        node = ModelNode();
        return node;
    }
    void clear() { uSize_ = 0; }
    void swap(ModelNodes& other) noexcept {
        blocks_.swap(other.blocks_);
        std::swap(uSize_, other.uSize_);
    }

    class const_iterator {
      public:
        const_iterator(const ModelNodes* pNodes, std::size_t i) : pNodes_(pNodes), i_(i) {}
        const ModelNode& operator*() const { return (*pNodes_)[i_]; }
        const ModelNode* operator->() const { return &(*pNodes_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return i_ == other.i_; }
        bool operator!=(const const_iterator& other) const { return i_ != other.i_; }

      private:
        const ModelNodes* pNodes_;
        std::size_t i_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, uSize_}; }

  private:
    static constexpr std::size_t kBlock = 1024;
    std::vector<std::unique_ptr<ModelNode[]>> blocks_;
    std::size_t uSize_ = 0;
};

struct ModelTree {
    ModelId owner;  // the field or form; none for stack and item trees
    ModelNodes nodes;
    long lRoot = -1;
};

// How a string element held its line ends, where the text read from it (its
// carriage returns removed) does not tell: a text with none in the file
// leaves both unset, and is written with the line ends of its record.
struct ModelLineEnds {
    // A carriage return stood in front of every line feed, and nowhere else.
    bool bCrLf = false;
    // Carriage returns stood otherwise: sStored holds the element's bytes.
    bool bStored = false;
    std::string sStored;
};

// A typed value; bHasSource is false for an expected value.
struct ModelValue {
    bool bHasSource = false;
    // The ValueSource byte as stored: its bits other than the source and
    // the clearable bit have no meaning, and are written back.
    U1 u1ValueSource = 0;
    ValueSource eSource() const { return eValueSourceOf(u1ValueSource); }
    bool bClearable() const { return bValueClearable(u1ValueSource); }
    DataType eDataType{};
    std::string sText;  // Number, Text
    ModelLineEnds textEnds;
    U1 u1Value = 0;  // Logical, Error code
    const char* szErrorText = "";
    U2 u2Event = 0;
    const char* szEventName = "";
    U2 u2Index = 0;  // COLUMNVALUE
};

// FIELDHELP, FIELDVALUE, COLUMNVALUE, FIELDEXPECT.
struct ModelFieldData {
    ModelId field;
    std::string sHelpText;
    ModelLineEnds helpEnds;
    std::vector<ModelValue> values;
};

// One pair or listed field of a table or file link.
struct ModelLinkField {
    std::string sName;  // the outside field or remote item; empty for a listed field
    ModelId readField;  // the field, or the read field of a pair
    ModelId writeField;
    ModelLineEnds nameEnds;
};

// The links of types 14 to 16, 19 to 22, 25 and 38.
struct ModelLink {
    std::string sLinkName;
    std::string sTableName;  // DbaseName, TableName or FileName
    std::string sDictionary;
    std::string sPrimaryTableName;
    std::string sServerApp;
    std::string sLinkTopic;
    U1 u1Mode = 0;  // Inexact, Closest or AccessType
    const char* szModeName = "";
    std::vector<ModelLinkField> fields;
    std::string sIndex;
    std::string sIndexField;
    // The line ends of the strings above, each by its string.
    ModelLineEnds linkNameEnds;
    ModelLineEnds tableNameEnds;
    ModelLineEnds dictionaryEnds;
    ModelLineEnds primaryTableNameEnds;
    ModelLineEnds serverAppEnds;
    ModelLineEnds linkTopicEnds;
    ModelLineEnds indexEnds;
    ModelLineEnds indexFieldEnds;
};

struct ModelFilter {
    std::string sName;
    U2 u2Flags = 0;
    std::vector<ModelFlag> flags;
    U1 u1NotNullCode = 0;
    ModelExpression filter;
};

struct ModelVirtualField {
    std::string sName;
    U1 u1NotNullCode = 0;
    ModelExpression expression;
    ModelId field;
};

struct ModelMapping {
    std::string sTableFieldName;
    ModelId readField;
    ModelId writeField;
    ModelId locateField;
};

// The extended link record.
struct ModelLinkInformation {
    U2 u2Type = 0;
    const char* szTypeName = "";
    std::string sLinkName;
    std::string sTableName;
    std::string sIndex;
    std::string sPrimaryTableName;
    bool bHasPaths = false;  // Btrieve
    std::string sDictionaryPath;
    std::string sDataPath;
    U2 u2Flags = 0;
    std::vector<ModelFlag> flags;
    std::vector<ModelMapping> mappings;
    std::vector<ModelFilter> filters;
    bool bHasActiveFilter = false;
    // The byte of Have Active Filter as stored: any value other than 0 says
    // that the name follows.
    U1 u1HaveActiveFilter = 0;
    std::string sActiveFilter;
    std::vector<ModelVirtualField> virtualFields;
};

struct ModelColor {
    U2 u2Red = 0;
    U2 u2Green = 0;
    U2 u2Blue = 0;
};

// One record: its framing and the struct of its family. Only the member of
// the record's family is filled.
struct ModelRecord {
    U2 u2Type = 0;
    const char* szKind = "";   // the reader's name for the record, in snake case
    const char* szTitle = "";  // the title the report gives the record
    FilePos lOffset = 0;
    U4 u4Length = 0;
    ModelNames names;
    U2 u2Code = 0;  // PASSWORD
    U1 u1IgnoreRemote = 0;
    ModelItem item;
    ModelTree tree;
    ModelFieldData fieldData;
    ModelLink link;
    ModelLinkInformation linkInformation;
    std::array<ModelColor, 16> palette{};
    // The body as the file holds it: filled only for a consumer that asks
    // for bodies.
    std::string sBody;
    // Whether a string element of the body held a carriage return, which the
    // model's string does not: the model then gives back the body only if
    // the returns stood in front of line feeds, all of them.
    bool bStringsLostReturns = false;
};

// What the password pre-scan found in front of the first FIELDNAMES record.
enum class ModelPassword { kNone, kEmpty };

struct ModelHeader {
    U2 u2Version = 0;
    ModelPassword ePassword = ModelPassword::kNone;
    U2 u2PasswordCode = 0;
};

// One function used in the last pass, with its count.
struct ModelFunctionUse {
    U2 u2Id = 0;
    std::string sName;
    bool bObsolete = false;
    long long llCount = 0;
};

// Told of the application as the scan reads it. Header comes once per pass
// that gets past the password pre-scan; Record once per record read whole;
// End once, after the end record, with the function usage of the last pass.
class ModelConsumer {
  public:
    virtual ~ModelConsumer() = default;
    virtual void Header(const ModelHeader& header) = 0;
    virtual void Record(const ModelRecord& record) = 0;
    virtual void End(const std::vector<ModelFunctionUse>& functions) = 0;
    // The end record's start in the file as given, told just before End.
    // Nothing of the file behind its type word has been read.
    virtual void EndRecord(FilePos /*lOffset*/) {}
    // Whether the elements of every object code are wanted.
    bool bObjectCode = false;
    // Whether the nodes of the trees are wanted; without them a tree
    // record's model holds only its owner.
    bool bTreeNodes = true;
    // Whether each record's body bytes are wanted in ModelRecord::sBody.
    bool bRecordBodies = false;
};

// The consumer of the run; null for the analyser, which fills nothing.
extern ModelConsumer* pConsumerF;
// The kind of a record type ("form_field") and the report's title for it
// ("FORMFIELD record"); "" for a type outside the table.
const char* szModelRecordKind(U2 u2Type);
const char* szModelRecordTitle(U2 u2Type);
// The name of an object-code opcode (OP_ADD, NAME, NUMBER, ...); "" for a
// byte that is not a valid opcode.
const char* szModelOpcodeName(U1 u1Opcode);
// The name of an extended link's type (dBase, Tabrix, Btrieve, Unknown type).
const char* szModelLinkTypeName(U2 u2Type);
// The bits of an extended link's flag word and of a filter's, by name, as
// the reader keeps them.
std::vector<ModelFlag> ModelLinkFlags(U2 u2Flags);
std::vector<ModelFlag> ModelFilterFlags(U2 u2Flags);
