// The form's size and its drawn items read back from the document: the
// fields, texts, pictures, pattern boxes, ovals, lines and tables, and the
// property lists they end with.
#include <string>
#include <vector>

#include "readit/forms.h"
#include "readit/properties.h"
#include "vedavad/record_types.h"
#include "zrn/document_reader.h"
#include "zrn/json_writer.h"

namespace {

// Fills the four slots in the order of the keys. Because the parameter is a reference to an array
// of four, a key list of another length does not compile.
void ReadRectangle(const DocValue& object, ModelItem& item, const char* const (&keys)[4]) {
    for (std::size_t i = 0; i < item.rectangle.size(); ++i) {
        item.rectangle[i] = object.Take(keys[i]).AsU2();
    }
}

// The order is fixed by the slots: ReadItemRecord stores a form's x_size and y_size straight into
// slots 2 and 3.
constexpr const char* kRectangleKeys[] = {"x_loc", "y_loc", "x_size", "y_size"};
// For a line, slots 2 and 3 hold the end point and not a size.
constexpr const char* kLineKeys[] = {"x_begin_loc", "y_begin_loc", "x_end_loc", "y_end_loc"};

// One property: its code, and the payload the code has, under the key that
// the label of the payload gives it; the names beside them are shown.
void ReadProperty(const DocValue& entry, ModelProperty& property) {
    DocValue code = entry.Take("property");
    property.eCode = static_cast<PropertyCode>(code.AsU1());
    const PropertyPayload ePayload = ePropertyPayload(property.eCode);
    if (ePayload == PropertyPayload::kNotInList) {
        code.Refuse(std::to_string(static_cast<U1>(property.eCode)) +
                    " is no property of a list (1 to 28; 6 is the end of the list, which the "
                    "build writes)");
    }
    // This first call comes before the value is known, so its result is ignored. It is needed for
    // the value label, from which the payload's key is made below.
    bNameProperty(property);
    entry.Shown("name", szPropertyName(property.eCode));
    switch (ePayload) {
        case PropertyPayload::kNone:
        // Already refused above; the case only completes the switch.
        case PropertyPayload::kNotInList:
            break;
        case PropertyPayload::kByte: {
            std::string sKey;
            SnakeCase(property.szValueLabel, sKey);
            DocValue value = entry.Take(sKey.c_str());
            property.u1Value = value.AsU1();
            // The second call sees the value just read. It judges whether the code allows that
            // value and supplies the name shown below.
            if (!bNameProperty(property)) {
                value.Refuse(std::to_string(property.u1Value) + " is no " + sKey +
                             " that the analyser reads");
            }
            if (property.szValueName != nullptr) {
                entry.Shown((sKey + "_name").c_str(), property.szValueName);
            }
            if (property.eCode == PropertyCode::kBorderMask) entry.Followed("show");
            break;
        }
        case PropertyPayload::kFontId:
            property.font = TakeFontId(entry, "font_id", "font_name");
            break;
        case PropertyPayload::kPictureString:
            property.sPictureString = entry.Take("picture_string").AsText();
            break;
    }
    entry.Close();
}

// Appends the properties in document order; an empty list adds nothing. The end mark is not
// expected in the list, since ReadProperty refuses its code.
void ReadProperties(const DocValue& list, std::vector<ModelProperty>& properties) {
    for (std::size_t i = 0; i < list.Size(); ++i) ReadProperty(list[i], properties.emplace_back());
}

// The bytes that an entry's length passes over, which the length counts.
std::string TakePassedBytes(const DocValue& entry, const char* szKey, std::size_t uAlso) {
    DocValue data = entry.Take(szKey);
    std::string sData = data.AsRawBytes();
    // The stored length is 32 bits wide and counts uAlso more bytes than the data. Subtracting on
    // the limit's side avoids an overflow in the sum: with uAlso 1, at most 0xFFFFFFFE bytes pass,
    // and the length is then 0xFFFFFFFF.
    if (sData.size() > 0xFFFFFFFFu - uAlso) data.Refuse("is longer than a picture entry can hold");
    entry.Followed("length");
    return sData;
}

// One picture entry. A bitmap's or a metafile's length is told, not
// followed, and is read as given; that of the others is the size of the
// data they pass over.
void ReadPicture(const DocValue& entry, ModelPicture& picture) {
    DocValue format = entry.Take("picture_format");
    picture.eFormat = static_cast<PictureFormat>(format.AsU2());
    switch (picture.eFormat) {
        case PictureFormat::kEnd:
            // Refuse does not return, so control cannot run on into the bitmap case.
            format.Refuse(
                "0 ends the picture entries, which the build writes: a format is 1 to "
                "65535");
        case PictureFormat::kBitmap:
        case PictureFormat::kMetafile:
            picture.u4Length = entry.Take("length").AsU4();
            picture.sFileName = entry.Take("file_name").AsText();
            if (picture.eFormat == PictureFormat::kMetafile) {
                picture.u2MapMode = entry.Take("map_mode").AsU2();
            }
            break;
        case PictureFormat::kOle:
            picture.sData = TakePassedBytes(entry, "ole_server_data", 1);
            // The length also counts the ole_type byte, so 10 bytes of server data give a length
            // of 11. The 1 passed to TakePassedBytes above must match this one.
            picture.u4Length = static_cast<U4>(picture.sData.size() + 1);
            picture.u1OleType = entry.Take("ole_type").AsU1();
            break;
        default:
            // Any other format number is accepted, with its data kept as raw bytes.
            picture.sData = TakePassedBytes(entry, "data", 0);
            picture.u4Length = static_cast<U4>(picture.sData.size());
            break;
    }
    // Comes after the switch because the names depend on the format and the OLE type, and before
    // the Shown calls that use those names.
    NamePicture(picture);
    entry.Shown("picture_format_name", picture.szFormatName);
    if (picture.eFormat == PictureFormat::kOle) entry.Shown("ole_type_name", picture.szOleTypeName);
    entry.Close();
}

void ReadPattern(const DocValue& record, ModelItem& item) {
    DocValue pattern = record.Take("pattern");
    item.u1Pattern = pattern.AsU1();
    item.szPatternName = szPatternName(item.u1Pattern);
    // The name lookup doubles as the range check, so the refusal has to come before the name is
    // shown.
    if (item.szPatternName == nullptr) {
        pattern.Refuse(std::to_string(item.u1Pattern) + " is no fill pattern (0 to 13)");
    }
    record.Shown("pattern_name", item.szPatternName);
}

// Reads one table column with its own property list, which is kept apart from the table's
// properties.
void ReadColumn(const DocValue& entry, ModelRecord& model) {
    ModelColumn& column = model.item.columns.emplace_back();
    column.field = TakeFieldId(entry, "field_id", "field_name");
    column.u2ColWidth = entry.Take("col_width").AsU2();
    column.u1ColBGColor = entry.Take("col_bg_color").AsU1();
    ReadProperties(entry.Take("properties"), column.properties);
    entry.Close();
}

void ReadPictureEntry(const DocValue& entry, ModelRecord& model) {
    ReadPicture(entry, model.item.pictures.emplace_back());
}

void ReadFormTable(const DocValue& record, ModelRecord& model) {
    ModelItem& item = model.item;
    item.sText = record.Take("table_name").AsText();
    ReadRectangle(record, item, kRectangleKeys);
    item.u2TabLblDepth = record.Take("tab_lbl_depth").AsU2();
    item.u2ColLblDepth = record.Take("col_lbl_depth").AsU2();
    item.u2CellDepth = record.Take("cell_depth").AsU2();
    item.u2NumOfRows = record.Take("num_of_rows").AsU2();
    // The number of columns is taken from the list once it has been read, not from this member.
    record.Followed("num_of_cols");
    item.u2PasteFlg = record.Take("paste_flg").AsU2();
    item.szPasteName = szPasteName(item.u2PasteFlg);
    record.Shown("paste_flg_name", item.szPasteName);
    item.u1ScrollBar = record.Take("scroll_bar").AsU1();
    if (record.TakeList("columns", model) > 0xFFFF) {
        record.RefuseBelow("/columns", "a table has at most 65535 columns");
    }
    // The check above keeps the size within 16 bits, so the cast loses nothing.
    item.u2NumOfCols = static_cast<U2>(item.columns.size());
    ReadProperties(record.Take("table_properties"), item.properties);
}

}  // namespace

// Gives the entry reader for the two item records whose lists go through TakeList. Property lists
// are not among them: ReadProperties walks those directly.
ItemReader ItemListReader(U2 u2Type, std::string_view name) {
    if (u2Type == kFormTableRecord && name == "columns") return ReadColumn;
    if (u2Type == kFormPictureRecord && name == "pictures") return ReadPictureEntry;
    return nullptr;
}

// Dispatches on model.u2Type, which must be set already. A case that ends in break goes on to the
// shared "properties" list at the bottom; a case that returns skips it, because a form's size
// reads no properties and a table reads its own under "table_properties".
void ReadItemRecord(const DocValue& record, ModelRecord& model) {
    ModelItem& item = model.item;
    switch (model.u2Type) {
        case kFormSizeRecord:
            item.form = TakeFormId(record, "form_id", "form_name");
            // Only the size slots are filled; slots 0 and 1 keep the values they were created
            // with.
            item.rectangle[2] = record.Take("x_size").AsU2();
            item.rectangle[3] = record.Take("y_size").AsU2();
            return;
        case kFormFieldRecord:
            item.field = TakeFieldId(record, "field_id", "field_name");
            ReadRectangle(record, item, kRectangleKeys);
            break;
        case kFormTextRecord:
            item.sText = record.Take("text").AsText();
            ReadRectangle(record, item, kRectangleKeys);
            break;
        case kFormPictureRecord: {
            ReadRectangle(record, item, kRectangleKeys);
            record.TakeList("pictures", model);
            break;
        }
        case kFormPatternRecord:
        case kFormOvalRecord:
            ReadRectangle(record, item, kRectangleKeys);
            ReadPattern(record, item);
            break;
        case kFormLineRecord:
            // Same slots as the other items, but read under the keys of the begin and end points.
            ReadRectangle(record, item, kLineKeys);
            break;
        case kFormTableRecord:
            ReadFormTable(record, model);
            return;
        default:
            record.Refuse("is no record of a form's items");
    }
    ReadProperties(record.Take("properties"), item.properties);
}
