// Reader of the PASSWORD record: the code is dumped; the pre-scan has
// already tested it.
#include "readit/heading.h"
#include "readit/model_fill.h"
#include "readit/readers.h"
#include "vedavad/elements.h"
#include "vedavad/output.h"

void ReadPassword(FilePos, U4 u4RecordLength) {
    PrintRecordHeading("PASSWORD record", u4RecordLength);
    U2 u2Code = U2IN();
    Print("ad", "    Code:  %u\n", u2Code);
    if (pModelRecordF) pModelRecordF->u2Code = u2Code;
}
