// Writes the hostile application of hostile_application.h to the file
// given, for the browser test; with "long" after it, the application of long
// names, for the schema test.
#include <cstdio>
#include <string>

#include "tests/browser/hostile_application.h"

int main(int argc, char** argv) {
    const bool bLong = argc == 3 && std::string(argv[2]) == "long";
    if (argc != 2 && !bLong) {
        std::fprintf(stderr, "usage: make_hostile FILE [long]\n");
        return 2;
    }
    zrn::WriteFile(argv[1],
                   (bLong ? zrn::LongNamesApplication() : zrn::HostileApplication()).End().Build());
    return 0;
}
