#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/gltf/gltf_model.h"

// Reads accessor `index` of `model` as `components` floats per element into
// `out` (float data; integer data too when the accessor is normalised and
// `allowNormalized`). Everything the accessor points at is checked against its
// buffer view and buffer first; false with a reason in `error` otherwise.
// Sparse values, checked the same way, replace the elements they name.
bool readFloatAccessor(const tinygltf::Model& model, int index, int components,
                       bool allowNormalized, std::vector<float>& out, std::string& error);

// Reads accessor `index` as unsigned indices (8, 16 or 32 bits), checked the same way.
bool readIndexAccessor(const tinygltf::Model& model, int index, std::vector<std::uint32_t>& out,
                       std::string& error);
