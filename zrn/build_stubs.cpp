// Families whose members are not read back yet: a document that holds one
// of their records is refused.
#include "zrn/document_reader.h"

void ReadItemRecord(const DocValue& record, ModelRecord&) {
    record.Refuse("records of this kind are not written back yet");
}
void ReadFieldDataRecord(const DocValue& record, ModelRecord&) {
    record.Refuse("records of this kind are not written back yet");
}
void ReadLinkRecord(const DocValue& record, ModelRecord&) {
    record.Refuse("records of this kind are not written back yet");
}
