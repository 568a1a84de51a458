// Test support: extended links of every type, each list filled, for the
// tests that write them again and build them back.
#pragma once

#include <cstddef>

#include "tests/support/code_generator.h"
#include "tests/support/link_builder.h"
#include "tests/support/objcode_builder.h"
#include "tests/support/zrn_builder.h"

namespace zrn {

// A link of the type with every list filled: mappings with field ids the
// analyser does not check (none, named, beyond the table), filters and
// virtual fields whose expressions come from the generator, and a filter
// whose expression is allFilter.
inline ExtendedLink LinkOfType(unsigned type, CodeGenerator& generator, const Bytes& allFilter) {
    ExtendedLink link;
    link.type = type;
    link.linkName = "Lines";
    link.tableName = "LINES.DBF";
    link.primaryTable = "ORDERS";
    link.dictionaryPath = "C:\\DDF";
    link.dataPath = "C:\\DATA";
    link.flags = 0xFFC1;
    link.mappings = {{"QTY", 0, 3, 0}, {"AMT", 2, 2, 2}, {"ODD", 11, 7, 65535}};
    link.filters = {{"Big", 0x0005, 0, Elements(generator.Expression())},
                    {"Any", 0xFFF8, 255, {}},
                    {"All", 7, 1, allFilter}};
    link.haveActiveFilter = 1;
    link.activeFilter = "Big";
    link.virtualFields = {{"V1", 1, Elements(generator.Expression()), 2},
                          {"V2", 0, {}, 0},
                          {"V3", 200, Elements({Text("x"), Op(EndOfLine)}), 65535}};
    return link;
}

// Records of such links: of the five link types, of each byte that says
// the active filter is there, and of nothing in any list. Returns how many.
inline std::size_t AddLinksOfEveryShape(ZrnBuilder& file, CodeGenerator& generator,
                                        const Bytes& allFilter) {
    std::size_t uRecords = 0;
    for (unsigned type : {0x113u, 0x116u, 0x126u, 300u, 0u}) {
        file.Record(kLinkInformation, ExtendedLinkBody(LinkOfType(type, generator, allFilter)));
        ++uRecords;
    }
    // The active filter's byte as stored, whatever value says "yes".
    for (unsigned active : {0u, 2u, 255u}) {
        ExtendedLink link = LinkOfType(kBtrieveLinkType, generator, allFilter);
        link.haveActiveFilter = active;
        file.Record(kLinkInformation, ExtendedLinkBody(link));
        ++uRecords;
    }
    file.Record(kLinkInformation, ExtendedLinkBody(ExtendedLink()));
    return uRecords + 1;
}

}  // namespace zrn
