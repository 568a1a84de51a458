// Writes the shapes of tests/support/hostile_shapes.h at a scale, for
// bench/shapes_zrn.sh: each shape's large records repeated that many times.
//   make_shapes DIRECTORY SCALE   (writes DIRECTORY/shape-1.zrn ... shape-6.zrn)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/hostile_shapes.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_shapes DIRECTORY SCALE\n");
        return 2;
    }
    const int scale = std::atoi(argv[2]);
    if (scale < 1) {
        std::fprintf(stderr, "make_shapes: the scale is a whole number from 1\n");
        return 2;
    }
    int number = 0;
    for (const zrn::HostileShape& shape : zrn::HostileShapes(scale)) {
        const std::string path =
            std::string(argv[1]) + "/shape-" + std::to_string(++number) + ".zrn";
        zrn::WriteFile(path, shape.file);
        std::printf("%s: %s, %zu bytes\n", path.c_str(), shape.what.c_str(), shape.file.size());
    }
    return 0;
}
