// The extended link record: one link to a dBase, Tabrix or Btrieve table in
// full, with its flags, field mappings, named filters and their expressions,
// the active filter, and virtual fields computed by expressions. It is the
// report of the links-only mode too.
#include <iterator>
#include <string>

#include "readit/datalines.h"
#include "readit/readers.h"
#include "rp2a/rp2a.h"
#include "vedavad/elements.h"
#include "vedavad/output.h"
#include "vedavad/scan.h"

namespace {

// Link types from 0x113 on, by code; null where a code names no type.
constexpr U2 kFirstLinkType = 0x113;
constexpr U2 kBtrieveLinkType = 0x126;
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
    const char* szLine;
};

constexpr FlagLine kLinkFlagLines[] = {
    {0x0001, "        INEXACTFLAG = %s\n"}, {0x0002, "        LOCATEFLAG  = %s\n"},
    {0x0004, "        LOCKFLAG    = %s\n"}, {0x0008, "        AUTOCOMMIT  = %s\n"},
    {0x0010, "        AUTOINSERT  = %s\n"}, {0x0020, "        USELOCATES  = %s\n"},
    {0x0040, "        RESTRICTED  = %s\n"},
};

constexpr FlagLine kFilterFlagLines[] = {
    {0x0001, "            READFILTER  = %s\n"},
    {0x0002, "            WRITEFILTER = %s\n"},
    {0x0004, "            AUTOFILTER  = %s\n"},
};

template <std::size_t N>
void PrintFlagLines(U2 u2Flags, const FlagLine (&lines)[N]) {
    for (const FlagLine& line : lines) {
        Print("ad", line.szLine, (u2Flags & line.u2Bit) != 0 ? "On" : "Off");
    }
}

// The field ids of a mapping print the field's name alone; that of a virtual
// field prints the id and the name.
constexpr FieldIdLine kReadField = {"           Read Field:%s\n", "           Read Field:  %u\n"};
constexpr FieldIdLine kWriteField = {"          Write Field:  :%s\n",
                                     "          Write Field:  %u\n"};
constexpr FieldIdLine kLocateField = {"         Locate Field:  %s\n",
                                      "         Locate Field:  %u\n"};
constexpr FieldIdLine kVirtualFieldId = {"          Field Id:  %u :%s:\n",
                                         "          Field Id:  %u\n"};

void ReadFieldMappings() {
    U2 u2Count = U2IN();
    for (unsigned i = 0; i < u2Count; ++i) {
        ReadStringLine("        Table Field Name:  :%s\n");
        ReadFieldNameLine(kReadField);
        ReadFieldNameLine(kWriteField);
        ReadFieldNameLine(kLocateField);
    }
}

void ReadFilters() {
    U2 u2Count = U2IN();
    Print("ad", "    Number Of Filters:  %u\n", u2Count);
    for (unsigned i = 0; i < u2Count; ++i) {
        ReadStringLine("        Filter Name:  :%s:\n");
        U2 u2Flags = U2IN();
        Print("ad", "          Filter Flags:  :%u:\n", u2Flags);
        PrintFlagLines(u2Flags, kFilterFlagLines);
        U1 u1NotNullCode = U1IN();
        Print("ad", "          u1NotNullCode:  :%u:\n", u1NotNullCode);
        ReadExpressionLine("          Filter:  :%s:\n");
    }
}

void ReadActiveFilter() {
    U1 u1Bool = U1IN();
    Print("ad", "    Have Active Filter:  :%u:\n", u1Bool);
    if (u1Bool != 0) ReadStringLine("        Filter Name:  :%s:\n");
}

void ReadVirtualFields() {
    U2 u2Count = U2IN();
    Print("ad", "    Number Of Virtual  Database Fields:  %u\n", u2Count);
    for (unsigned i = 0; i < u2Count; ++i) {
        ReadStringLine("        Virtual FieldName:  :%s:\n");
        U1 u1NotNullCode = U1IN();
        Print("ad", "          Not Null Code:  :%u:\n", u1NotNullCode);
        ReadExpressionLine("          Virtual Field Expression:  :%s:\n");
        ReadFieldIdLine(kVirtualFieldId);
    }
}

}  // namespace

void ReadLink21(FilePos, U4) {
    PrintRecordTitle("Link Information");
    U2 u2Type = U2IN();
    Print("ad", "    Link Type:  %s\n", szLinkTypeName(u2Type));
    ReadStringLine("    Link Name:  :%s:\n");
    ReadStringLine("    Table Name: :%s:\n");
    ReadStringLine("    Index:     :%s:\n");
    ReadStringLine("    Primary Table Name:  :%s:\n");
    if (u2Type == kBtrieveLinkType) {
        ReadStringLine("    Dictionary Path:  :%s:\n");
        ReadStringLine("    Data Path:  :%s:\n");
    }
    U2 u2Flags = U2IN();
    Print("ad", "    Link Flags:  :%u:\n", u2Flags);
    PrintFlagLines(u2Flags, kLinkFlagLines);
    ReadFieldMappings();
    ReadFilters();
    ReadActiveFilter();
    ReadVirtualFields();
}
