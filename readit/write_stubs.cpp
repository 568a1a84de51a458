// Families whose writers are not written yet: their records are kept raw.
#include "readit/record_writer.h"

bool bWriteFieldDataBody(const ModelRecord&, BodyWriter&) {
    return false;
}
bool bWriteLinkBody(const ModelRecord&, BodyWriter&) {
    return false;
}
