// Test support: bodies of the field-data records (stored, column, help and
// expected values) and of the link records, built element by element.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/support/zrn_builder.h"

namespace zrn {

// Data-type codes of a value.
enum DataType : unsigned {
    kNumberData = 26,
    kTextData = 27,
    kLogicalData = 28,
    kErrorData = 29,
    kOtherwiseData = 37,
    kEventData = 39,
};

// A data value: the DataType byte and its payload.
Bytes NumberData(const std::string& number);
Bytes TextData(const std::string& text);
Bytes LogicalData(unsigned value);
Bytes ErrorData(unsigned code);
Bytes OtherwiseData();
Bytes EventData(unsigned event);

// Value sources; add kClearable to mark a value clearable.
enum ValueSource : unsigned {
    kUserSource = 0,
    kCircularSource = 1,
    kLinkSource = 2,
    kTreeSource = 3,
    kClearable = 0x80,
};

// A typed value: the ValueSource byte, then a data value.
Bytes TypedValue(unsigned source, const Bytes& data);

Bytes FieldValueBody(unsigned field, const Bytes& typedValue);

struct ColumnEntry {
    unsigned index;
    Bytes typedValue;
};
Bytes ColumnValueBody(unsigned field, const std::vector<ColumnEntry>& entries);

Bytes FieldHelpBody(unsigned field, const std::string& help);
// FIELDHELP records of field 1 behind what the file holds, up to the offset
// end, so that the next record starts there; end must leave room for one.
void FillWithHelpTo(ZrnBuilder& file, std::size_t end);
Bytes FieldExpectBody(unsigned field, const std::vector<Bytes>& dataValues);

// Mode byte codes.
enum LinkMode : unsigned {
    kExact = 0,
    kInexactMode = 1,
    kNotClosest = 0,
    kClosestMode = 1,
    kReadAccess = 0,
    kWriteAccess = 1,
    kAppendAccess = 2,
};

// A pair of a table link: the table's field, the fields read into and
// written from.
struct LinkPair {
    std::string tableField;
    unsigned readField;
    unsigned writeField;
};
Bytes DbaseLinkBody(const std::string& link, const std::string& dbase, unsigned inexact,
                    const std::vector<LinkPair>& pairs, const std::string& index);
Bytes TbrxLinkBody(const std::string& link, const std::string& table, unsigned closest,
                   const std::vector<LinkPair>& pairs, const std::string& index);
Bytes BtrieveLinkBody(const std::string& link, const std::string& dictionary,
                      const std::string& table, unsigned closest,
                      const std::vector<LinkPair>& pairs, const std::string& index);

// An outside item with the one field it pairs with.
struct ItemField {
    std::string item;
    unsigned field;
};
Bytes OldDbaseLinkBody(const std::string& link, const std::string& dbase, unsigned access,
                       const std::vector<ItemField>& pairs, const std::string& index,
                       const std::string& indexField);
Bytes DdeLinkBody(const std::string& link, const std::string& server, const std::string& topic,
                  const std::vector<ItemField>& imports);
Bytes OldDdeLinkBody(const std::string& server, const std::string& topic,
                     const std::vector<ItemField>& imports);

Bytes AsciiLinkBody(const std::string& link, const std::string& file, unsigned access,
                    const std::vector<unsigned>& fields);
Bytes AsciiLink20Body(const std::string& link, const std::string& file,
                      const std::string& primaryTable, unsigned access,
                      const std::vector<unsigned>& fields);
Bytes OldAsciiLinkBody(const std::string& file, unsigned access,
                       const std::vector<unsigned>& fields);

// The extended link record. Expressions are object-code elements; the
// builder puts their byte count in front.
enum ExtendedLinkType : unsigned {
    kDbaseLinkType = 0x113,
    kTabrixLinkType = 0x116,
    kBtrieveLinkType = 0x126,
};

struct FieldMapping {
    std::string tableField;
    unsigned readField;
    unsigned writeField;
    unsigned locateField;
};

struct LinkFilter {
    std::string name;
    unsigned flags;
    unsigned notNullCode;
    Bytes expression;
};

struct VirtualField {
    std::string name;
    unsigned notNullCode;
    Bytes expression;
    unsigned field;
};

struct ExtendedLink {
    unsigned type = kDbaseLinkType;
    std::string linkName;
    std::string tableName;
    std::string index;
    std::string primaryTable;
    // Written when the type is Btrieve, unless writePaths says otherwise.
    std::string dictionaryPath;
    std::string dataPath;
    std::optional<bool> writePaths;
    unsigned flags = 0;
    std::vector<FieldMapping> mappings;
    std::vector<LinkFilter> filters;
    unsigned haveActiveFilter = 0;
    std::string activeFilter;
    std::vector<VirtualField> virtualFields;
};
Bytes ExtendedLinkBody(const ExtendedLink& link);

}  // namespace zrn
