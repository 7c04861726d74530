/*
 * Reads typed elements out of a glTF model's buffers into flat float or index arrays. Both public
 * readers take the same path: locate validates the accessor and fills an Elements, the reader
 * checks the component type, sizes a zeroed output and copies the elements through a store lambda,
 * and applySparse sends the replacement elements through that same lambda. Ranges are checked
 * before the bytes in them are read. A failure in the sparse step comes after the output was
 * filled, so the output counts only when the reader returns true.
 */
#include "gfx/gltf/gltf_accessors.h"

#include <algorithm>
#include <cstring>

namespace {

// An accessor with no buffer view is zeros under its sparse values: no more
// of those than a model may have vertices.
constexpr std::size_t kMaxSparseOnlyElements = std::size_t(1) << 22;

// Where an accessor's elements are: `count` of `elementSize` bytes, `stride`
// apart from `base` (null when there are none).
struct Elements {
    // Null with a count above 0 means zeros waiting for sparse values; the readers then skip their
    // copy loop.
    const std::uint8_t* base = nullptr;
    std::size_t count = 0, stride = 0, elementSize = 0, componentSize = 0;
    int componentType = 0;
    bool normalized = false;
};

// The result is false so that a caller can set the reason and leave in one statement.
bool fail(std::string& error, const std::string& why) {
    error = why;
    return false;
}

// Bytes per component; 0 stands for a type that is not read, which locate and applySparse turn
// into an error.
std::size_t componentSizeOf(int type) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        default:
            return 0;
    }
}

// Follows accessor, view and buffer in that order, checking each index before it is used for the
// next lookup. On success `e` is filled, but its base stays null when the accessor has no view or
// no elements.
bool locate(const tinygltf::Model& model, int index, int components, Elements& e,
            std::string& error) {
    const std::string name = "accessor " + std::to_string(index);
    if (index < 0 || std::size_t(index) >= model.accessors.size())
        return fail(error, name + " does not exist");
    const tinygltf::Accessor& a = model.accessors[std::size_t(index)];
    if (tinygltf::GetNumComponentsInType(std::uint32_t(a.type)) != components)
        return fail(error, name + " has " + std::to_string(a.type) + " components per element, " +
                               std::to_string(components) + " expected");
    e.componentType = a.componentType;
    e.componentSize = componentSizeOf(a.componentType);
    if (e.componentSize == 0) return fail(error, name + " has an unknown component type");
    // Three floats, for example, make 3 * 4 = 12 bytes.
    e.elementSize = e.componentSize * std::size_t(components);
    e.count = a.count;
    e.normalized = a.normalized;
    // Without a buffer view an accessor is all zeros, only of use under
    // sparse values; its count would size memory with nothing behind it, so
    // it is held to what a model may have.
    if (a.bufferView < 0) {
        if (!a.sparse.isSparse) return fail(error, name + " has no buffer view");
        if (e.count > kMaxSparseOnlyElements)
            return fail(error, name + " holds " + std::to_string(e.count) +
                                   " elements with no buffer view behind them");
        return true;
    }

    // A negative view was dealt with above, so only the upper end is left to test.
    if (std::size_t(a.bufferView) >= model.bufferViews.size())
        return fail(error, name + " names buffer view " + std::to_string(a.bufferView) +
                               ", which does not exist");
    const tinygltf::BufferView& v = model.bufferViews[std::size_t(a.bufferView)];
    if (v.buffer < 0 || std::size_t(v.buffer) >= model.buffers.size())
        return fail(error, "buffer view " + std::to_string(a.bufferView) + " names a missing buffer");
    const std::vector<unsigned char>& data = model.buffers[std::size_t(v.buffer)].data;
    // Compared by subtraction because offset + length could wrap. In a buffer of 100 bytes an
    // offset of 40 leaves 60, so a length of 61 is refused.
    if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset)
        return fail(error, "buffer view " + std::to_string(a.bufferView) +
                               " runs past the end of its buffer");
    // A stride of 0 in the file means that the elements are packed with no gap.
    e.stride = v.byteStride ? v.byteStride : e.elementSize;
    if (e.stride < e.elementSize)
        return fail(error, name + ": elements overlap (stride " + std::to_string(e.stride) + ")");
    // An empty accessor skips the test, since count - 1 would wrap. The last element needs only
    // its own bytes, not a whole stride: three elements of 12 bytes at stride 16 take 2 * 16 + 12
    // = 44 bytes.
    if (e.count > 0) {
        // Stride is at least one byte, so a count beyond the view's length is
        // already too many, and the product below cannot overflow.
        const bool fits = a.byteOffset <= v.byteLength && e.count <= v.byteLength &&
                          (e.count - 1) * e.stride + e.elementSize <= v.byteLength - a.byteOffset;
        if (!fits) return fail(error, name + " runs past the end of its buffer view");
        e.base = data.data() + v.byteOffset + a.byteOffset;
    }
    return true;
}

// Copies the bytes instead of casting the pointer, because an offset taken from a file need not be
// aligned for T.
template <typename T>
T load(const std::uint8_t* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Integers are scaled by the largest value of their type, so an unsigned byte of 255 gives 1 and a
// signed byte of 127 gives 1.
float componentAsFloat(const Elements& e, const std::uint8_t* p) {
    switch (e.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return load<float>(p);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return float(*p) / 255.0f;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return float(load<std::uint16_t>(p)) / 65535.0f;
        case TINYGLTF_COMPONENT_TYPE_BYTE:
            // The signed range reaches one step further down than up: -128 / 127 is about -1.008,
            // so it is held at -1, the same as -127.
            return std::max(float(std::int8_t(*p)) / 127.0f, -1.0f);
        case TINYGLTF_COMPONENT_TYPE_SHORT:
            return std::max(float(load<std::int16_t>(p)) / 32767.0f, -1.0f);
        // Not reached from readFloatAccessor, which refuses unsigned ints first.
        default:
            return 0.0f;
    }
}

// The bytes of `count` tightly packed elements of `elementSize` at
// `byteOffset` into buffer view `view`, checked; null with `error` set when
// they do not fit (or when there are none).
const std::uint8_t* packedElements(const tinygltf::Model& model, int view, std::size_t byteOffset,
                                   std::size_t count, std::size_t elementSize,
                                   const std::string& name, std::string& error) {
    // Unlike in locate, a missing view is an error here: sparse indices and values have no zeros
    // to fall back on.
    if (view < 0 || std::size_t(view) >= model.bufferViews.size()) {
        fail(error, name + " names a missing buffer view");
        return nullptr;
    }
    const tinygltf::BufferView& v = model.bufferViews[std::size_t(view)];
    if (v.buffer < 0 || std::size_t(v.buffer) >= model.buffers.size()) {
        fail(error, "buffer view " + std::to_string(view) + " names a missing buffer");
        return nullptr;
    }
    const std::vector<unsigned char>& data = model.buffers[std::size_t(v.buffer)].data;
    if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset) {
        fail(error, "buffer view " + std::to_string(view) + " runs past the end of its buffer");
        return nullptr;
    }
    // Holding the count to the view's length first keeps the product from wrapping, as an element
    // is only a few bytes.
    const bool fits = byteOffset <= v.byteLength && count <= v.byteLength &&
                      count * elementSize <= v.byteLength - byteOffset;
    if (!fits || count == 0) {
        fail(error, name + " runs past the end of its buffer view");
        return nullptr;
    }
    return data.data() + v.byteOffset + byteOffset;
}

// Sparse values replace some elements of what was read: `count` indices
// (unsigned, increasing as the format asks, each inside the accessor) and
// as many elements of the accessor's own type.
template <typename Store>
bool applySparse(const tinygltf::Model& model, int index, const Elements& e, Store store,
                 std::string& error) {
    // The index is used unchecked: locate must have accepted the same accessor first, and `e` must
    // be what it filled in.
    const tinygltf::Accessor& a = model.accessors[std::size_t(index)];
    if (!a.sparse.isSparse) return true;
    const std::string name = "accessor " + std::to_string(index) + "'s sparse";
    // The test against 1 comes before the cast, which would turn a negative count into a huge one.
    // An accessor with no elements cannot have sparse values, as no count fits 1..0.
    if (a.sparse.count < 1 || std::size_t(a.sparse.count) > e.count)
        return fail(error, name + " count " + std::to_string(a.sparse.count) + " is outside 1.." +
                               std::to_string(e.count));
    const auto n = std::size_t(a.sparse.count);
    const std::size_t indexSize = componentSizeOf(a.sparse.indices.componentType);
    // componentSizeOf also knows the signed and float types, so a non-zero size alone does not
    // make an index type.
    if (indexSize == 0 || a.sparse.indices.componentType == TINYGLTF_COMPONENT_TYPE_BYTE ||
        a.sparse.indices.componentType == TINYGLTF_COMPONENT_TYPE_SHORT ||
        a.sparse.indices.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT)
        return fail(error, name + " indices are not unsigned integers");
    // Tested before the casts below, which would turn a negative offset into a huge one.
    if (a.sparse.indices.byteOffset < 0 || a.sparse.values.byteOffset < 0)
        return fail(error, name + " has a negative offset");
    const std::uint8_t* indices =
        packedElements(model, a.sparse.indices.bufferView, std::size_t(a.sparse.indices.byteOffset),
                       n, indexSize, name + " indices", error);
    if (!indices) return false;
    const std::uint8_t* values =
        packedElements(model, a.sparse.values.bufferView, std::size_t(a.sparse.values.byteOffset),
                       n, e.elementSize, name + " values", error);
    if (!values) return false;
    // The order of the indices is not checked; when one comes twice, the later value stands.
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* p = indices + i * indexSize;
        const std::uint32_t at = indexSize == 1   ? *p
                                 : indexSize == 2 ? load<std::uint16_t>(p)
                                                  : load<std::uint32_t>(p);
        // Replacements before this one are already stored by now.
        if (at >= e.count)
            return fail(error, name + " index " + std::to_string(at) + " is outside the " +
                                   std::to_string(e.count) + " elements");
        // Values are packed without gaps even when the accessor's own elements are strided, so the
        // step is elementSize and not e.stride.
        store(std::size_t(at), values + i * e.elementSize);
    }
    return true;
}

}  // namespace

bool readFloatAccessor(const tinygltf::Model& model, int index, int components,
                       bool allowNormalized, std::vector<float>& out, std::string& error) {
    Elements e;
    if (!locate(model, index, components, e, error)) return false;
    const bool isFloat = e.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
    // Unsigned ints stay out even when marked normalised, because componentAsFloat has no scale
    // for them.
    const bool isNormalizedInt =
        allowNormalized && e.normalized && e.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
    if (!isFloat && !isNormalizedInt)
        return fail(error, "accessor " + std::to_string(index) + " is not float data");
    // Two elements of three components give six floats. The zeros matter when there is no base:
    // they are then the whole content under the sparse values.
    out.assign(e.count * std::size_t(components), 0.0f);
    // Shared by the dense loop and applySparse, so both convert alike; either one passes only
    // element numbers below e.count.
    const auto store = [&](std::size_t i, const std::uint8_t* element) {
        for (int c = 0; c < components; ++c)
            out[i * std::size_t(components) + std::size_t(c)] =
                componentAsFloat(e, element + std::size_t(c) * e.componentSize);
    };
    if (e.base) {
        for (std::size_t i = 0; i < e.count; ++i) store(i, e.base + i * e.stride);
    }
    return applySparse(model, index, e, store, error);
}

// Widens the indices to 32 bits but does not compare them with a vertex count, which is not known
// here; the caller has to do that.
bool readIndexAccessor(const tinygltf::Model& model, int index, std::vector<std::uint32_t>& out,
                       std::string& error) {
    Elements e;
    if (!locate(model, index, 1, e, error)) return false;
    if (e.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
        e.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        e.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
        return fail(error, "accessor " + std::to_string(index) + " is not unsigned index data");
    // As for floats, elements that nothing writes to stay 0.
    out.assign(e.count, 0);
    const auto store = [&](std::size_t i, const std::uint8_t* p) {
        out[i] = e.componentSize == 1   ? *p
                 : e.componentSize == 2 ? load<std::uint16_t>(p)
                                        : load<std::uint32_t>(p);
    };
    if (e.base) {
        for (std::size_t i = 0; i < e.count; ++i) store(i, e.base + i * e.stride);
    }
    // Runs last because sparse values must overwrite the dense ones.
    return applySparse(model, index, e, store, error);
}
