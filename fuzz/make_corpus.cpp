// Writes the fuzzer's seed corpus: the example application, one small valid
// file per record family, and a few broken files.
#include <cstdio>
#include <filesystem>
#include <string>

#include "examples/example_parts.h"
#include "tests/support/zrn_builder.h"

namespace {

// Builds the file exactly as it stands and adds no end record, so a caller that wants a complete
// file calls End() first.
void Seed(const std::string& directory, const std::string& name, const zrn::ZrnBuilder& file) {
    zrn::WriteFile(directory + "/" + name + ".zrn", file.Build());
}

// Returns a new builder by value, already holding the name records, so what one seed appends never
// reaches another.
zrn::ZrnBuilder WithNames() {
    zrn::ZrnBuilder file(20);
    AddNameRecords(file);
    return file;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_corpus DIRECTORY\n");
        return 2;
    }
    std::string directory = argv[1];
    std::filesystem::create_directories(directory);

    using Part = void (*)(zrn::ZrnBuilder&);
    const struct {
        const char* name;
        Part part;
    } kParts[] = {
        {"forms", AddFormRecords},
        {"trees", AddTreeRecords},
        {"fielddata", AddFieldDataRecords},
        {"links", AddLinkRecords},
    };
    for (const auto& part : kParts) {
        zrn::ZrnBuilder file = WithNames();
        part.part(file);
        Seed(directory, part.name, file.End());
    }
    Seed(directory, "example", ExampleApplication().End());
    Seed(directory, "names", WithNames().End());

    zrn::ZrnBuilder badType = WithNames();
    // Type 99 with a body of one U4, then type 0 with an empty body; End() still closes the file.
    badType.Record(99, zrn::Bytes().U4(1)).Record(0, zrn::Bytes()).End();
    Seed(directory, "bad-types", badType);
    zrn::ZrnBuilder badLength = WithNames();
    // The stated length is 9, while the body is a single U2 of two bytes.
    badLength.RecordWithLength(zrn::kFormNames, 9, zrn::Bytes().U2(0)).End();
    Seed(directory, "bad-length", badLength);
    zrn::ZrnBuilder truncated = WithNames();
    // Raw lays down the record header by hand: 40 bytes are announced, one U2 follows, and without
    // End() the file stops there.
    truncated.Raw(zrn::Bytes().U2(zrn::kFormNames).U4(40).U2(3));
    Seed(directory, "truncated", truncated);
    return 0;
}
