#pragma once

// tinygltf, configured the one way every file of this reader includes it:
// no image decoding (our own bounded reader decodes textures later), no
// external images read by tinygltf (their names are kept), and no file system
// of its own (the reader supplies one that only reads regular files of a
// sane size and never expands the names it is given).
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#include <tiny_gltf.h>
