// Writes the bundled example application files with the test-support
// builder, into the directory given:
//   example.zrn         a sound application that uses every record kind;
//   example-bad.zrn     the same with one bad record, which the analyser
//                       repairs into fixed1.zrn;
//   example-locked.zrn  the same protected by a password, which it refuses.
#include <cstdio>
#include <string>

#include "examples/example_parts.h"
#include "tests/support/form_builder.h"
#include "tests/support/zrn_builder.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_example DIRECTORY\n");
        return 2;
    }
    const std::string directory = argv[1];
    zrn::WriteFile(directory + "/example.zrn", ExampleApplication().End().Build());

    // A form field that names field 9 of an application with eight fields.
    zrn::ZrnBuilder bad = ExampleApplication();
    bad.Record(zrn::kFormField,
               zrn::FormField(9, {10, 300, 120, 20}, zrn::Properties({zrn::FontProperty(1)})));
    zrn::WriteFile(directory + "/example-bad.zrn", bad.End().Build());

    zrn::WriteFile(directory + "/example-locked.zrn", ExampleApplication("secret").End().Build());
    return 0;
}
