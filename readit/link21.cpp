// The extended link record: one link to a dBase, Tabrix or Btrieve table in
// full, with its flags, field mappings, named filters and their expressions,
// the active filter, and virtual fields computed by expressions. It is the
// report of the links-only mode too.
#include <iterator>
#include <string>

#include "readit/datalines.h"
#include "readit/heading.h"
#include "readit/model_fill.h"
#include "readit/readers.h"
#include "rp2a/rp2a.h"
#include "vedavad/elements.h"
#include "vedavad/output.h"

namespace {

// Link types from 0x113 on, by code; null where a code names no type.
constexpr U2 kFirstLinkType = 0x113;
constexpr const char* kLinkTypeNames[] = {
    "dBase", nullptr, nullptr, "Tabrix", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr,  nullptr, nullptr, nullptr, nullptr, nullptr, "Btrieve",
};

const char* szLinkTypeName(U2 u2Type) {
    const char* szName = nullptr;
    if (u2Type >= kFirstLinkType) {
        std::size_t uSlot = static_cast<std::size_t>(u2Type - kFirstLinkType);
        if (uSlot < std::size(kLinkTypeNames)) szName = kLinkTypeNames[uSlot];
    }
    return szName != nullptr ? szName : "Unknown type";
}

// A bit of a flag word with the line that shows it On or Off.
struct FlagLine {
    U2 u2Bit;
    const char* szName;
    TextFormat line;
};

constexpr FlagLine kLinkFlagLines[] = {
    {0x0001, "INEXACTFLAG", "        INEXACTFLAG = %s\n"},
    {0x0002, "LOCATEFLAG", "        LOCATEFLAG  = %s\n"},
    {0x0004, "LOCKFLAG", "        LOCKFLAG    = %s\n"},
    {0x0008, "AUTOCOMMIT", "        AUTOCOMMIT  = %s\n"},
    {0x0010, "AUTOINSERT", "        AUTOINSERT  = %s\n"},
    {0x0020, "USELOCATES", "        USELOCATES  = %s\n"},
    {0x0040, "RESTRICTED", "        RESTRICTED  = %s\n"},
};

constexpr FlagLine kFilterFlagLines[] = {
    {0x0001, "READFILTER", "            READFILTER  = %s\n"},
    {0x0002, "WRITEFILTER", "            WRITEFILTER = %s\n"},
    {0x0004, "AUTOFILTER", "            AUTOFILTER  = %s\n"},
};

// Prints the flag lines; keeps the flags in *pFlags when given.
template <std::size_t N>
void PrintFlagLines(U2 u2Flags, const FlagLine (&lines)[N], std::vector<ModelFlag>* pFlags) {
    // Lines that are off and flags that are not kept: nothing to go through.
    if (pFlags == nullptr && !bCategoryOn("ad")) [[likely]]
        return;
    for (const FlagLine& line : lines) {
        Print("ad", line.line, (u2Flags & line.u2Bit) != 0 ? "On" : "Off");
        if (pFlags) pFlags->push_back({line.szName, (u2Flags & line.u2Bit) != 0});
    }
}

// The field ids of a mapping print the field's name alone; that of a virtual
// field prints the id and the name.
constexpr FieldNameLine kReadField = {"           Read Field:%s\n", "           Read Field:  %u\n"};
constexpr FieldNameLine kWriteField = {"          Write Field:  :%s\n",
                                       "          Write Field:  %u\n"};
constexpr FieldNameLine kLocateField = {"         Locate Field:  %s\n",
                                        "         Locate Field:  %u\n"};
// The field ids of a mapping, in the order of the file.
constexpr const FieldNameLine* kMappingFields[] = {&kReadField, &kWriteField, &kLocateField};
constexpr FieldIdLine kVirtualFieldId = {"          Field Id:  %u :%s:\n",
                                         "          Field Id:  %u\n"};

// Each part of the record with kFill fills *pLink; without, pLink is null
// for the compiler too, and the analyser's reading is what it always was.
template <bool kFill>
void ReadFieldMappings(ModelLinkInformation* pLink) {
    if constexpr (!kFill) pLink = nullptr;
    U2 u2Count = U2IN();
    for (unsigned i = 0; i < u2Count; ++i) {
        ModelMapping* pMapping = pNewModelElement(pLink, &ModelLinkInformation::mappings);
        ReadStringLine("        Table Field Name:  :%s\n",
                       pModelMember(pMapping, &ModelMapping::sTableFieldName));
        U2 u2Fields[std::size(kMappingFields)];
        ReadFieldLines(kMappingFields, u2Fields);
        if (pMapping) {
            pMapping->readField = ModelFieldId(u2Fields[0]);
            pMapping->writeField = ModelFieldId(u2Fields[1]);
            pMapping->locateField = ModelFieldId(u2Fields[2]);
        }
    }
}

template <bool kFill>
void ReadFilters(ModelLinkInformation* pLink) {
    if constexpr (!kFill) pLink = nullptr;
    U2 u2Count = U2IN();
    Print("ad", "    Number Of Filters:  %u\n", u2Count);
    for (unsigned i = 0; i < u2Count; ++i) {
        ModelFilter* pFilter = pNewModelElement(pLink, &ModelLinkInformation::filters);
        ReadStringLine("        Filter Name:  :%s:\n", pModelMember(pFilter, &ModelFilter::sName));
        U2 u2Flags = U2IN();
        Print("ad", "          Filter Flags:  :%u:\n", u2Flags);
        PrintFlagLines(u2Flags, kFilterFlagLines, pModelMember(pFilter, &ModelFilter::flags));
        U1 u1NotNullCode = U1IN();
        Print("ad", "          u1NotNullCode:  :%u:\n", u1NotNullCode);
        if (pFilter) {
            pFilter->u2Flags = u2Flags;
            pFilter->u1NotNullCode = u1NotNullCode;
        }
        ReadExpressionInto("          Filter:  :%s:\n",
                           pModelMember(pFilter, &ModelFilter::filter));
    }
}

template <bool kFill>
void ReadActiveFilter(ModelLinkInformation* pLink) {
    if constexpr (!kFill) pLink = nullptr;
    U1 u1Bool = U1IN();
    Print("ad", "    Have Active Filter:  :%u:\n", u1Bool);
    if (pLink) {
        pLink->bHasActiveFilter = u1Bool != 0;
        pLink->u1HaveActiveFilter = u1Bool;
    }
    if (u1Bool != 0) {
        ReadStringLine("        Filter Name:  :%s:\n",
                       pModelMember(pLink, &ModelLinkInformation::sActiveFilter));
    }
}

template <bool kFill>
void ReadVirtualFields(ModelLinkInformation* pLink) {
    if constexpr (!kFill) pLink = nullptr;
    U2 u2Count = U2IN();
    Print("ad", "    Number Of Virtual  Database Fields:  %u\n", u2Count);
    for (unsigned i = 0; i < u2Count; ++i) {
        ModelVirtualField* pField = pNewModelElement(pLink, &ModelLinkInformation::virtualFields);
        ReadStringLine("        Virtual FieldName:  :%s:\n",
                       pModelMember(pField, &ModelVirtualField::sName));
        U1 u1NotNullCode = U1IN();
        Print("ad", "          Not Null Code:  :%u:\n", u1NotNullCode);
        if (pField) pField->u1NotNullCode = u1NotNullCode;
        ReadExpressionInto("          Virtual Field Expression:  :%s:\n",
                           pModelMember(pField, &ModelVirtualField::expression));
        U2 u2FieldId = ReadFieldIdLine(kVirtualFieldId);
        if (pField) pField->field = ModelFieldId(u2FieldId);
    }
}

template <bool kFill>
void ReadLinkInformation(ModelLinkInformation* pLink) {
    if constexpr (!kFill) pLink = nullptr;
    U2 u2Type = U2IN();
    if (bCategoryOn("ad")) [[unlikely]]
        Print("ad", "    Link Type:  %s\n", szLinkTypeName(u2Type));
    if (pLink) {
        pLink->u2Type = u2Type;
        pLink->szTypeName = szLinkTypeName(u2Type);
    }
    ReadStringLine("    Link Name:  :%s:\n", pModelMember(pLink, &ModelLinkInformation::sLinkName));
    ReadStringLine("    Table Name: :%s:\n",
                   pModelMember(pLink, &ModelLinkInformation::sTableName));
    ReadStringLine("    Index:     :%s:\n", pModelMember(pLink, &ModelLinkInformation::sIndex));
    ReadStringLine("    Primary Table Name:  :%s:\n",
                   pModelMember(pLink, &ModelLinkInformation::sPrimaryTableName));
    if (u2Type == kBtrieveLinkType) {
        if (pLink) pLink->bHasPaths = true;
        ReadStringLine("    Dictionary Path:  :%s:\n",
                       pModelMember(pLink, &ModelLinkInformation::sDictionaryPath));
        ReadStringLine("    Data Path:  :%s:\n",
                       pModelMember(pLink, &ModelLinkInformation::sDataPath));
    }
    U2 u2Flags = U2IN();
    Print("ad", "    Link Flags:  :%u:\n", u2Flags);
    PrintFlagLines(u2Flags, kLinkFlagLines, pModelMember(pLink, &ModelLinkInformation::flags));
    if (pLink) pLink->u2Flags = u2Flags;
    ReadFieldMappings<kFill>(pLink);
    ReadFilters<kFill>(pLink);
    ReadActiveFilter<kFill>(pLink);
    ReadVirtualFields<kFill>(pLink);
}

template <std::size_t N>
std::vector<ModelFlag> FlagsOf(U2 u2Flags, const FlagLine (&lines)[N]) {
    std::vector<ModelFlag> flags;
    for (const FlagLine& line : lines) flags.push_back({line.szName, (u2Flags & line.u2Bit) != 0});
    return flags;
}

}  // namespace

const char* szModelLinkTypeName(U2 u2Type) {
    return szLinkTypeName(u2Type);
}

std::vector<ModelFlag> ModelLinkFlags(U2 u2Flags) {
    return FlagsOf(u2Flags, kLinkFlagLines);
}

std::vector<ModelFlag> ModelFilterFlags(U2 u2Flags) {
    return FlagsOf(u2Flags, kFilterFlagLines);
}

void ReadLink21(FilePos, U4) {
    PrintRecordTitle("Link Information");
    if (pModelRecordF) {
        ReadLinkInformation<true>(&pModelRecordF->linkInformation);
    } else {
        ReadLinkInformation<false>(nullptr);
    }
}
