// The field-data records written again from their model: a field's help
// text (FIELDHELP), its stored value (FIELDVALUE), its expected values
// (FIELDEXPECT) and a table column's values (COLUMNVALUE).
#include <limits>

#include "readit/record_writer.h"
#include "readit/write_line_ends.h"
#include "vedavad/objcode.h"
#include "vedavad/record_types.h"

namespace {

// The DataType byte and its payload. False for a code that is no data type.
bool bWriteDataValue(const ModelValue& value, BodyWriter& out) {
    out.U1(value.u1DataType);
    switch (value.u1DataType) {
        case NUMBER:
        case TEXT:
            return bWriteStringElement(out, value.sText, value.textEnds);
        case LOGICAL:
        case ERROR:
            out.U1(value.u1Value);
            return true;
        case OTHERWISE:
            return true;
        case EVENT:
            out.U2(value.u2Event);
            return true;
        default:
            return false;
    }
}

// A stored value: the ValueSource byte, then the data value.
bool bWriteStoredValue(const ModelValue& value, BodyWriter& out) {
    out.U1(value.u1ValueSource);
    return bWriteDataValue(value, out);
}

bool bCountFits(std::size_t uCount) {
    return uCount <= std::numeric_limits<U2>::max();
}

}  // namespace

bool bWriteFieldDataBody(const ModelRecord& record, BodyWriter& out) {
    const ModelFieldData& data = record.fieldData;
    out.U2(data.field.u2Id);
    switch (record.u2Type) {
        case kFieldHelpRecord:
            return bWriteStringElement(out, data.sHelpText, data.helpEnds);
        case kFieldValueRecord:
            return data.values.size() == 1 && bWriteStoredValue(data.values[0], out);
        case kFieldExpectRecord:
            if (!bCountFits(data.values.size())) return false;
            out.U2(static_cast<U2>(data.values.size()));
            for (const ModelValue& value : data.values) {
                if (!bWriteDataValue(value, out)) return false;
            }
            return true;
        case kColumnValueRecord:
            if (!bCountFits(data.values.size())) return false;
            out.U2(static_cast<U2>(data.values.size()));
            for (const ModelValue& value : data.values) {
                out.U2(value.u2Index);
                if (!bWriteStoredValue(value, out)) return false;
            }
            return true;
        default:
            return false;
    }
}
