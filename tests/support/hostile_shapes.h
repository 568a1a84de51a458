// Test support: the shapes of an application file whose references outgrow
// it, each made of `scale` copies of its large records, for the tests of
// zrn's bounds and for the benchmark of its time against the size: a long
// name named by tens of thousands of entries of one record, a tree of a
// hundred thousand nodes, a deep chain, tables of many rows, links of many
// pairs.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/form_builder.h"
#include "tests/support/link_builder.h"
#include "tests/support/objcode_builder.h"
#include "tests/support/zrn_builder.h"

namespace zrn {

struct HostileShape {
    std::string what;
    ByteVector file;
    std::size_t largestRecord;  // the longest record body
};

// Records, with the length of the largest body among them.
class ShapeBuilder {
  public:
    explicit ShapeBuilder(const std::vector<std::string>& fields) : file_(StandardFile(fields)) {
        std::size_t names = 2;
        for (const std::string& name : fields) names += 2 + name.size();
        largest_ = names;
    }
    ShapeBuilder& Record(unsigned type, const Bytes& body) {
        file_.Record(type, body);
        largest_ = std::max(largest_, body.size());
        return *this;
    }
    HostileShape Build(const std::string& what) { return {what, file_.End().Build(), largest_}; }

  private:
    ZrnBuilder file_;
    std::size_t largest_ = 0;
};

inline const std::string& LongFieldName() {
    static const std::string name(32767, 'N');
    return name;
}

inline HostileShape ExtendedLinkShape(int scale) {
    ExtendedLink link;
    link.linkName = "Orders";
    for (int i = 0; i < 65535; ++i) link.mappings.push_back({"T", 1, 1, 1});
    const Bytes body = ExtendedLinkBody(link);
    ShapeBuilder builder({LongFieldName(), "Short"});
    for (int i = 0; i < scale; ++i) builder.Record(kLinkInformation, body);
    return builder.Build("65535 mappings of one extended link naming a long field");
}

inline HostileShape ColumnsShape(int scale) {
    std::vector<TableColumn> columns(65000, {.fieldId = 1, .width = 1});
    const Bytes table = FormTable({.rect = {0, 50, 65000, 100}, .colLblDepth = 18, .cellDepth = 10},
                                  columns, Properties());
    ShapeBuilder builder({LongFieldName(), "Short"});
    builder.Record(kFormSize, FormSize(1, 65535, 200))
        .Record(kFormField, FormField(1, {0, 0, 300, 40}, Properties()));
    for (int i = 0; i < scale; ++i) builder.Record(kFormTable, table);
    return builder.Build("65000 columns of one table naming a long field");
}

inline HostileShape ManyNodesShape(int scale) {
    Bytes nodes = BranchNode(0, Code({}), 1);
    for (int i = 1; i < 170000; ++i) nodes.Append(BranchNode(kHasSibling, Code({}), 1));
    const Bytes tree = OwnedTree(1, nodes.U1(0));
    ShapeBuilder builder({LongFieldName(), "Short"});
    for (int i = 0; i < scale; ++i) builder.Record(kFieldTree, tree);
    return builder.Build("170000 tree nodes branching on a long field");
}

inline HostileShape ChainShape(int scale) {
    Bytes nodes = NullNode(0, Code({}));
    for (int i = 1; i < 10000; ++i) nodes.Append(NullNode(kHasChild, Code({})));
    const Bytes tree = OwnedTree(1, nodes.U1(0));
    ShapeBuilder builder({"Name", "Amount"});
    for (int i = 0; i < scale; ++i) builder.Record(kFieldTree, tree);
    return builder.Build("a chain of 10000 levels");
}

inline HostileShape RowsShape(int scale) {
    const Bytes table = FormTable({.rect = {0, 0, 65535, 65535}, .cellDepth = 1, .rows = 65535},
                                  {{.fieldId = 2, .width = 100}}, Properties());
    ShapeBuilder builder({"Name", "Amount"});
    builder.Record(kFormSize, FormSize(1, 65535, 65535));
    for (int i = 0; i < 200 * scale; ++i) builder.Record(kFormTable, table);
    return builder.Build("200 tables of 65535 rows");
}

inline HostileShape PairsShape(int scale) {
    std::vector<LinkPair> pairs;
    for (unsigned i = 1; i <= 65535; ++i) pairs.push_back({"T", i, i});
    std::vector<std::string> fields;
    for (int i = 1; i <= 65535; ++i) fields.push_back("F" + std::to_string(i));
    ShapeBuilder builder(fields);
    for (int i = 0; i < 4 * scale; ++i) {
        builder.Record(kTbrxLink, TbrxLinkBody("L" + std::to_string(i), "T", 0, pairs, "I"));
    }
    return builder.Build("four links of 65535 pairs");
}

inline std::vector<HostileShape> HostileShapes(int scale = 1) {
    return {ExtendedLinkShape(scale), ColumnsShape(scale), ManyNodesShape(scale),
            ChainShape(scale),        RowsShape(scale),    PairsShape(scale)};
}

}  // namespace zrn
