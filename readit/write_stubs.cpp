// Families whose writers are not written yet: their records are kept raw.
#include "readit/record_writer.h"

bool bWriteTreeBody(const ModelRecord&, BodyWriter&) {
    return false;
}
bool bWriteLinkInformationBody(const ModelRecord&, BodyWriter&) {
    return false;
}
bool bWriteFieldDataBody(const ModelRecord&, BodyWriter&) {
    return false;
}
bool bWriteLinkBody(const ModelRecord&, BodyWriter&) {
    return false;
}
bool bWriteExpressionCode(const ModelExpression&, BodyWriter&) {
    return false;
}
