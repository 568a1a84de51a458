// Test support: the field-data and link record builders.
#include "tests/support/link_builder.h"

namespace zrn {

// Each data-value builder writes its type code and then a payload in the form that code implies:
// counted text, one byte, two bytes or nothing. No total length is stored, so the code alone
// determines where a value ends. TypedValue puts a source byte in front, and the body builders
// below join such values behind a field id, ready to be passed to ZrnBuilder::Record.
Bytes NumberData(const std::string& number) {
    return Bytes().U1(kNumberData).Str(number);
}
Bytes TextData(const std::string& text) {
    return Bytes().U1(kTextData).Str(text);
}
Bytes LogicalData(unsigned value) {
    return Bytes().U1(kLogicalData).U1(value);
}
Bytes ErrorData(unsigned code) {
    return Bytes().U1(kErrorData).U1(code);
}
Bytes OtherwiseData() {
    return Bytes().U1(kOtherwiseData);
}
Bytes EventData(unsigned event) {
    return Bytes().U1(kEventData).U2(event);
}

// The source may combine two constants: kLinkSource | kClearable gives 0x82, followed by the data
// value unchanged.
Bytes TypedValue(unsigned source, const Bytes& data) {
    return Bytes().U1(source).Append(data);
}

Bytes FieldValueBody(unsigned field, const Bytes& typedValue) {
    return Bytes().U2(field).Append(typedValue);
}

Bytes ColumnValueBody(unsigned field, const std::vector<ColumnEntry>& entries) {
    Bytes body;
    // The entry count comes before the entries and is written even when there are none. It is a
    // U2, so the list must stay within 65535 entries.
    body.U2(field).U2(static_cast<unsigned>(entries.size()));
    for (const ColumnEntry& entry : entries) body.U2(entry.index).Append(entry.typedValue);
    return body;
}

Bytes FieldHelpBody(unsigned field, const std::string& help) {
    return Bytes().U2(field).Str(help);
}

void FillWithHelpTo(ZrnBuilder& file, std::size_t end) {
    constexpr std::size_t kFrame = 10;  // type, length, field id, text length
    constexpr std::size_t kLongestHelp = 30000;
    // Stopping at two frames above the longest help keeps room for the closing record. With
    // exactly 30020 bytes left, one record takes 30010 and leaves 10, just enough for a record
    // with empty text.
    while (end - file.Offset() >= kLongestHelp + 2 * kFrame) {
        file.Record(kFieldHelp, FieldHelpBody(1, std::string(kLongestHelp, 'h')));
    }
    // This record takes whatever remains, so its text is 0 to 30009 characters long. The
    // subtraction is unsigned: with fewer than 10 bytes left it would wrap to a huge length.
    file.Record(kFieldHelp, FieldHelpBody(1, std::string(end - file.Offset() - kFrame, 'h')));
}

Bytes FieldExpectBody(unsigned field, const std::vector<Bytes>& dataValues) {
    Bytes body;
    body.U2(field).U2(static_cast<unsigned>(dataValues.size()));
    // These are bare data values without the source byte that a column entry's typed value
    // carries.
    for (const Bytes& value : dataValues) body.Append(value);
    return body;
}

namespace {

// Returns the caller's body so that the fields behind the list can be chained on. An empty list
// still writes its zero count.
Bytes& AppendPairs(Bytes& body, const std::vector<LinkPair>& pairs) {
    body.U2(static_cast<unsigned>(pairs.size()));
    for (const LinkPair& pair : pairs)
        body.Str(pair.tableField).U2(pair.readField).U2(pair.writeField);
    return body;
}

Bytes& AppendItems(Bytes& body, const std::vector<ItemField>& items) {
    body.U2(static_cast<unsigned>(items.size()));
    for (const ItemField& item : items) body.Str(item.item).U2(item.field);
    return body;
}

// The access byte belongs directly in front of the field count, behind all the names, so the three
// ASCII link builders leave it to this helper.
Bytes& AppendFieldList(Bytes& body, unsigned access, const std::vector<unsigned>& fields) {
    body.U1(access).U2(static_cast<unsigned>(fields.size()));
    for (unsigned field : fields) body.U2(field);
    return body;
}

// Pass bare elements, as Elements() returns them; the result of Code() already has a length and
// would get a second one. A single Name(5) is 3 bytes, so the count written is 3.
Bytes& AppendExpression(Bytes& body, const Bytes& expression) {
    return body.U2(static_cast<unsigned>(expression.size())).Append(expression);
}

}  // namespace

Bytes DbaseLinkBody(const std::string& link, const std::string& dbase, unsigned inexact,
                    const std::vector<LinkPair>& pairs, const std::string& index) {
    Bytes body;
    body.Str(link).Str(dbase).U1(inexact);
    // The chain yields a reference to the local body, but the function returns by value, so the
    // caller gets its own Bytes.
    return AppendPairs(body, pairs).Str(index);
}

Bytes TbrxLinkBody(const std::string& link, const std::string& table, unsigned closest,
                   const std::vector<LinkPair>& pairs, const std::string& index) {
    Bytes body;
    body.Str(link).Str(table).U1(closest);
    return AppendPairs(body, pairs).Str(index);
}

Bytes BtrieveLinkBody(const std::string& link, const std::string& dictionary,
                      const std::string& table, unsigned closest,
                      const std::vector<LinkPair>& pairs, const std::string& index) {
    Bytes body;
    body.Str(link).Str(dictionary).Str(table).U1(closest);
    return AppendPairs(body, pairs).Str(index);
}

Bytes OldDbaseLinkBody(const std::string& link, const std::string& dbase, unsigned access,
                       const std::vector<ItemField>& pairs, const std::string& index,
                       const std::string& indexField) {
    Bytes body;
    body.Str(link).Str(dbase).U1(access);
    // Unlike the newer dBASE body, each item has a single field instead of a read and a write
    // field, and the index is followed by its field name.
    return AppendItems(body, pairs).Str(index).Str(indexField);
}

Bytes DdeLinkBody(const std::string& link, const std::string& server, const std::string& topic,
                  const std::vector<ItemField>& imports) {
    Bytes body;
    body.Str(link).Str(server).Str(topic);
    return AppendItems(body, imports);
}

// Same layout as DdeLinkBody without the leading link name.
Bytes OldDdeLinkBody(const std::string& server, const std::string& topic,
                     const std::vector<ItemField>& imports) {
    Bytes body;
    body.Str(server).Str(topic);
    return AppendItems(body, imports);
}

Bytes AsciiLinkBody(const std::string& link, const std::string& file, unsigned access,
                    const std::vector<unsigned>& fields) {
    Bytes body;
    body.Str(link).Str(file);
    return AppendFieldList(body, access, fields);
}

Bytes AsciiLink20Body(const std::string& link, const std::string& file,
                      const std::string& primaryTable, unsigned access,
                      const std::vector<unsigned>& fields) {
    Bytes body;
    body.Str(link).Str(file).Str(primaryTable);
    return AppendFieldList(body, access, fields);
}

Bytes OldAsciiLinkBody(const std::string& file, unsigned access,
                       const std::vector<unsigned>& fields) {
    Bytes body;
    body.Str(file);
    return AppendFieldList(body, access, fields);
}

Bytes ExtendedLinkBody(const ExtendedLink& link) {
    Bytes body;
    body.U2(link.type)
        .Str(link.linkName)
        .Str(link.tableName)
        .Str(link.index)
        .Str(link.primaryTable);
    // An unset writePaths lets the type decide; a set one wins either way, so a test can give a
    // dBASE link paths or leave them out of a Btrieve link. When written, both strings go in, even
    // if empty.
    if (link.writePaths.value_or(link.type == kBtrieveLinkType)) {
        body.Str(link.dictionaryPath).Str(link.dataPath);
    }
    body.U2(link.flags).U2(static_cast<unsigned>(link.mappings.size()));
    for (const FieldMapping& mapping : link.mappings) {
        body.Str(mapping.tableField)
            .U2(mapping.readField)
            .U2(mapping.writeField)
            .U2(mapping.locateField);
    }
    body.U2(static_cast<unsigned>(link.filters.size()));
    for (const LinkFilter& filter : link.filters) {
        // The fixed part of a filter precedes its expression, whose byte count tells where the
        // next filter starts.
        body.Str(filter.name).U2(filter.flags).U1(filter.notNullCode);
        AppendExpression(body, filter.expression);
    }
    body.U1(link.haveActiveFilter);
    // The byte above is written as given, and any nonzero value, not just 1, brings the name with
    // it. With 0 the name is left out entirely, even if activeFilter is set.
    if (link.haveActiveFilter != 0) body.Str(link.activeFilter);
    body.U2(static_cast<unsigned>(link.virtualFields.size()));
    for (const VirtualField& field : link.virtualFields) {
        body.Str(field.name).U1(field.notNullCode);
        // The field id follows the expression here, so its position depends on the expression's
        // length.
        AppendExpression(body, field.expression).U2(field.field);
    }
    return body;
}

}  // namespace zrn
