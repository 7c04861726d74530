#pragma once

#include <array>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <utility>

#include "tools/assetgen/generated_mesh.h"

// Texture coordinates for a point of a flat face with the given unit normal.
using UvMapping =
    std::function<std::pair<float, float>(const Vector3& position, const Vector3& normal)>;

// Collects convex polygons into a GenMesh. Every polygon is wound so that its
// front side is the one asked for, whatever order its corners come in, which
// keeps the clockwise rule in one place.
class MeshBuilder {
  public:
    explicit MeshBuilder(std::string name);

    // Adds a material and returns its index.
    std::uint32_t addMaterial(const std::string& name, const Material& material,
                              const std::string& texture = {});
    void useMaterial(std::uint32_t material) { material_ = material; }
    void useUvMapping(UvMapping mapping) { uvMapping_ = std::move(mapping); }

    // Groups the polygons added until endPart into one closed convex solid.
    void beginPart(const std::string& name);
    void endPart();

    // A flat convex polygon facing away from `inside` (a point of the solid it
    // bounds): flat normal, texture coordinates from the current mapping.
    void addFlatFacingAway(std::span<const Vector3> corners, const Vector3& inside);

    // A convex polygon whose corners carry their own normals and texture
    // coordinates, with its front towards `frontDirection`.
    void addPolygon(std::span<const GenVertex> corners, const Vector3& frontDirection);

    GenMesh finish();

    // Vertices are merged when they agree to the six decimals the file keeps.
    using VertexKey = std::array<long long, 8>;

  private:
    std::uint32_t vertexIndex(const GenVertex& v);

    GenMesh mesh_;
    std::uint32_t material_ = 0;
    UvMapping uvMapping_;
    std::uint32_t partStart_ = 0;
    std::string partName_;
    std::map<VertexKey, std::uint32_t> index_;
};
