// Families whose writers are not written yet: their records are kept raw.
#include "readit/record_writer.h"

bool bWriteItemBody(const ModelRecord&, BodyWriter&) {
    return false;
}
