// Writers of the names records, the two records of one code word, and the
// colour palette.
#include "readit/record_writer.h"
#include "vedavad/record_types.h"

namespace {

// A count word and that many counted strings.
bool bWriteNameList(const std::vector<std::string>& names, BodyWriter& out) {
    // The largest count that fits the word is 65535; one more name would wrap it to 0, so the list
    // is refused before anything is written.
    if (names.size() > 0xFFFF) return false;
    out.U2(static_cast<U2>(names.size()));
    for (const std::string& sName : names) {
        // The count and earlier names are already in out by now; bWriteRecordBody takes them off
        // again.
        if (!out.bStringWithLength(sName)) return false;
    }
    return true;
}

}  // namespace

bool bWriteNamesBody(const ModelRecord& record, BodyWriter& out) {
    // Every type but the font names is written as a plain list of strings.
    if (record.u2Type != kFontNamesRecord) return bWriteNameList(record.names.names, out);
    const std::vector<ModelFont>& fonts = record.names.fonts;
    if (fonts.size() > 0xFFFF) return false;
    out.U2(static_cast<U2>(fonts.size()));
    for (const ModelFont& font : fonts) {
        if (!out.bStringWithLength(font.sName)) return false;
        out.U2(font.u2Size);
        out.U1(font.u1Attrs);
    }
    return true;
}

bool bWriteCodeBody(const ModelRecord& record, BodyWriter& out) {
    // The password record holds a two-byte code, the other type a single byte.
    if (record.u2Type == kPasswordRecord) {
        out.U2(record.u2Code);
    } else {
        out.U1(record.u1IgnoreRemote);
    }
    return true;
}

bool bWritePaletteBody(const ModelRecord& record, BodyWriter& out) {
    // No count goes in front: the body is six bytes for each colour, low byte first in each word.
    for (const ModelColor& color : record.palette) {
        out.U2(color.u2Red);
        out.U2(color.u2Green);
        out.U2(color.u2Blue);
    }
    return true;
}
