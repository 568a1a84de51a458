// Writes the bundled example application file with the test-support builder.
// Each family of records adds its part; the file is written to argv[1].
#include <cstdio>

#include "examples/example_parts.h"
#include "tests/support/zrn_builder.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_example OUTPUT.zrn\n");
        return 2;
    }
    zrn::ZrnBuilder file(20);
    AddNameRecords(file);
    AddFormRecords(file);
    AddTreeRecords(file);
    AddFieldDataRecords(file);
    AddLinkRecords(file);
    file.End();
    zrn::WriteFile(argv[1], file.Build());
    return 0;
}
