// Writes a large synthetic application file for timing: the names records,
// then the example's forms, trees, field data and links repeated up to the
// size asked for, then the end record.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "examples/example_parts.h"
#include "tests/support/zrn_builder.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_large OUTPUT.zrn MEGABYTES\n");
        return 2;
    }
    const std::uint64_t target = std::strtoull(argv[2], nullptr, 10) * 1024 * 1024;
    zrn::ZrnBuilder file(20);
    AddNameRecords(file);
    const std::size_t start = file.Offset();
    AddFormRecords(file);
    AddTreeRecords(file);
    AddFieldDataRecords(file);
    AddLinkRecords(file);
    const zrn::ByteVector bytes = file.Build();
    const std::size_t block = bytes.size() - start;
    if (block == 0) {
        std::fprintf(stderr, "make_large: the example holds no records to repeat\n");
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    std::uint64_t written = bytes.size();
    while (written < target) {
        out.write(reinterpret_cast<const char*>(bytes.data() + start),
                  static_cast<std::streamsize>(block));
        written += block;
    }
    const zrn::ByteVector end = zrn::Bytes().U2(zrn::kEnd).U4(0).data();
    out.write(reinterpret_cast<const char*>(end.data()), static_cast<std::streamsize>(end.size()));
    return out ? 0 : 1;
}
