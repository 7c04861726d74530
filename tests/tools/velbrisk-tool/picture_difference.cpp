// picture_difference A.png B.png: prints how many pixels differ between two
// pictures of one size (any colour channel), then exits 0; exit 2 when
// either cannot be read or their sizes differ. The window picture test
// bounds the count with it.
#include <cstdio>
#include <string>

#include "gfx/image/image_file.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: picture_difference A.png B.png\n");
        return 2;
    }
    std::string error;
    const auto a = loadImageFile(argv[1], &error);
    if (!a) {
        std::fprintf(stderr, "picture_difference: %s: %s\n", argv[1], error.c_str());
        return 2;
    }
    const auto b = loadImageFile(argv[2], &error);
    if (!b) {
        std::fprintf(stderr, "picture_difference: %s: %s\n", argv[2], error.c_str());
        return 2;
    }
    if (a->width != b->width || a->height != b->height) {
        std::fprintf(stderr, "picture_difference: sizes differ: %dx%d against %dx%d\n", a->width,
                     a->height, b->width, b->height);
        return 2;
    }
    long different = 0;
    for (std::size_t i = 0, n = std::size_t(a->width) * a->height; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            if (a->rgba[i * 4 + c] != b->rgba[i * 4 + c]) {
                ++different;
                break;
            }
    std::printf("%ld\n", different);
    return 0;
}
