// Writers of the records of a form's size and the items drawn on it: fields,
// texts, pictures, pattern boxes, ovals, lines and tables, each with the
// property lists it ends with.
#include <string_view>
#include <vector>

#include "readit/properties.h"
#include "readit/record_writer.h"
#include "vedavad/record_types.h"

namespace {

void WriteRectangle(const ModelItem& item, BodyWriter& out) {
    for (U2 u2Value : item.rectangle) out.U2(u2Value);
}

// A property list and its end tag. Each code is followed by the payload
// that its reader reads; the end tag and codes that are no property cannot
// stand inside a list.
bool bWriteProperties(const std::vector<ModelProperty>& properties, BodyWriter& out) {
    for (const ModelProperty& property : properties) {
        out.U1(static_cast<U1>(property.eCode));
        switch (ePropertyPayload(property.eCode)) {
            case PropertyPayload::kNone:
                break;
            case PropertyPayload::kByte:
                out.U1(property.u1Value);
                break;
            case PropertyPayload::kFontId:
                out.U2(property.font.u2Id);
                break;
            case PropertyPayload::kPictureString:
                if (!out.bStringWithLength(property.sPictureString)) return false;
                break;
            case PropertyPayload::kNotInList:
                return false;
        }
    }
    out.U1(static_cast<U1>(PropertyCode::kEop));
    return true;
}

// One picture entry: its format and length, then its data. The length of a
// bitmap or a metafile is told, not followed, and is written as the model
// holds it; that of an OLE object or an unrecognized format is the size of
// the data it passes over, with the type byte of an OLE object.
bool bWritePicture(const ModelPicture& picture, BodyWriter& out) {
    if (picture.eFormat == PictureFormat::kEnd) return false;
    out.U2(static_cast<U2>(picture.eFormat));
    switch (picture.eFormat) {
        case PictureFormat::kBitmap:
        case PictureFormat::kMetafile:
            out.U4(picture.u4Length);
            if (!out.bStringWithLength(picture.sFileName)) return false;
            if (picture.eFormat == PictureFormat::kMetafile) out.U2(picture.u2MapMode);
            return true;
        case PictureFormat::kOle:
            if (picture.sData.size() >= 0xFFFFFFFFu) return false;
            out.U4(static_cast<U4>(picture.sData.size() + 1));
            out.Bytes(picture.sData);
            out.U1(picture.u1OleType);
            return true;
        default:
            if (picture.sData.size() > 0xFFFFFFFFu) return false;
            out.U4(static_cast<U4>(picture.sData.size()));
            out.Bytes(picture.sData);
            return true;
    }
}

bool bWriteFormTable(const ModelItem& item, BodyWriter& out) {
    if (!out.bStringWithLength(item.sText)) return false;
    WriteRectangle(item, out);
    if (item.columns.size() > 0xFFFF) return false;
    for (U2 u2Value : {item.u2TabLblDepth, item.u2ColLblDepth, item.u2CellDepth, item.u2NumOfRows,
                       static_cast<U2>(item.columns.size()), item.u2PasteFlg}) {
        out.U2(u2Value);
    }
    out.U1(item.u1ScrollBar);
    for (const ModelColumn& column : item.columns) {
        out.U2(column.field.u2Id);
        out.U2(column.u2ColWidth);
        out.U1(column.u1ColBGColor);
        if (!bWriteProperties(column.properties, out)) return false;
    }
    return bWriteProperties(item.properties, out);
}

}  // namespace

bool bWriteItemBody(const ModelRecord& record, BodyWriter& out) {
    const ModelItem& item = record.item;
    switch (record.u2Type) {
        case kFormSizeRecord:
            out.U2(item.form.u2Id);
            out.U2(item.rectangle[2]);
            out.U2(item.rectangle[3]);
            return true;
        case kFormFieldRecord:
            out.U2(item.field.u2Id);
            WriteRectangle(item, out);
            return bWriteProperties(item.properties, out);
        case kFormTextRecord:
            if (!out.bStringWithLength(item.sText)) return false;
            WriteRectangle(item, out);
            return bWriteProperties(item.properties, out);
        case kFormPictureRecord:
            WriteRectangle(item, out);
            for (const ModelPicture& picture : item.pictures) {
                if (!bWritePicture(picture, out)) return false;
            }
            out.U2(0);
            return bWriteProperties(item.properties, out);
        case kFormPatternRecord:
        case kFormOvalRecord:
            WriteRectangle(item, out);
            out.U1(item.u1Pattern);
            return bWriteProperties(item.properties, out);
        case kFormLineRecord:
            WriteRectangle(item, out);
            return bWriteProperties(item.properties, out);
        case kFormTableRecord:
            return bWriteFormTable(item, out);
        default:
            return false;
    }
}
