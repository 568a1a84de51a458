// Writer of the extended link record: the link's names, its flags, field
// mappings, filters with their expressions, the active filter and the
// virtual fields, in the order the reader reads them.
#include <vector>

#include "readit/record_writer.h"

namespace {

// The count word of a list; false when the list is too long for it.
template <typename T>
bool bWriteCount(const std::vector<T>& list, BodyWriter& out) {
    if (list.size() > 0xFFFF) return false;
    out.U2(static_cast<U2>(list.size()));
    return true;
}

bool bWriteMappings(const std::vector<ModelMapping>& mappings, BodyWriter& out) {
    if (!bWriteCount(mappings, out)) return false;
    for (const ModelMapping& mapping : mappings) {
        if (!out.bStringWithLength(mapping.sTableFieldName)) return false;
        out.U2(mapping.readField.u2Id);
        out.U2(mapping.writeField.u2Id);
        out.U2(mapping.locateField.u2Id);
    }
    return true;
}

bool bWriteFilters(const std::vector<ModelFilter>& filters, BodyWriter& out) {
    if (!bWriteCount(filters, out)) return false;
    for (const ModelFilter& filter : filters) {
        if (!out.bStringWithLength(filter.sName)) return false;
        out.U2(filter.u2Flags);
        out.U1(filter.u1NotNullCode);
        if (!bWriteExpressionCode(filter.filter, out)) return false;
    }
    return true;
}

bool bWriteVirtualFields(const std::vector<ModelVirtualField>& fields, BodyWriter& out) {
    if (!bWriteCount(fields, out)) return false;
    for (const ModelVirtualField& field : fields) {
        if (!out.bStringWithLength(field.sName)) return false;
        out.U1(field.u1NotNullCode);
        if (!bWriteExpressionCode(field.expression, out)) return false;
        out.U2(field.field.u2Id);
    }
    return true;
}

}  // namespace

bool bWriteLinkInformationBody(const ModelRecord& record, BodyWriter& out) {
    const ModelLinkInformation& link = record.linkInformation;
    // The paths stand in the record of a Btrieve link, and only there; the
    // active filter's name stands behind a byte other than 0, and only there.
    const bool bPaths = link.u2Type == kBtrieveLinkType;
    if (link.bHasPaths != bPaths) return false;
    if (link.bHasActiveFilter != (link.u1HaveActiveFilter != 0)) return false;
    out.U2(link.u2Type);
    for (const std::string* pText :
         {&link.sLinkName, &link.sTableName, &link.sIndex, &link.sPrimaryTableName}) {
        if (!out.bStringWithLength(*pText)) return false;
    }
    if (bPaths &&
        !(out.bStringWithLength(link.sDictionaryPath) && out.bStringWithLength(link.sDataPath))) {
        return false;
    }
    out.U2(link.u2Flags);
    if (!bWriteMappings(link.mappings, out) || !bWriteFilters(link.filters, out)) return false;
    out.U1(link.u1HaveActiveFilter);
    if (link.bHasActiveFilter && !out.bStringWithLength(link.sActiveFilter)) return false;
    return bWriteVirtualFields(link.virtualFields, out);
}
