// Writes the hostile application of hostile_application.h to the file
// given, for the browser test.
#include <cstdio>

#include "tests/browser/hostile_application.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_hostile FILE\n");
        return 2;
    }
    zrn::WriteFile(argv[1], zrn::HostileApplication().End().Build());
    return 0;
}
