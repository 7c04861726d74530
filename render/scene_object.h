#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "collision/collision_body.h"
#include "gfx/material.h"
#include "gfx/math/matrix.h"
#include "gfx/math/vector3.h"
#include "render/view_frustum.h"

class Device;
class Mesh;
class Texture;

// The one drawable thing of the game: a mesh with its materials and textures,
// a transform, and the motion and footprint state that the simulation and the
// collision code work on (the CollisionBody part). Car, Walker, SkyDome and
// CityMap derive from it.
//
// A member-wise copy shares the loaded mesh, materials and textures with the
// original. GPU resources belong to the device, which frees every one of them
// exactly once when it is released, before its context goes away.
class SceneObject : public CollisionBody {
  public:
    // One thing the last load could not read or make, in parts, so that a
    // tool can word it its own way: what it was, the name as the model file
    // or the caller gave it, the path actually opened, and why.
    struct LoadProblem {
        enum class Part { Mesh, Texture, EmbeddedTexture };
        Part part = Part::Mesh;
        std::string name;
        std::string path;
        std::string reason;
    };

    SceneObject() = default;

    // 0 on success (also when some textures failed), kFail when the mesh failed.
    std::int32_t load(Device* dev, const char* fileName);
    // Sets the world transform and draws every subset.
    void draw();
    // The same with the subsets last to first, for a device drawing under
    // (see RenderSetting::DrawUnder): the pixels draw() would have given had
    // it come first.
    void drawUnder();
    // Gives this object materials of its own, each diffuse and ambient colour
    // multiplied by the tint: the same model and textures in another colour.
    // Copies made after it share the tinted materials.
    void tintMaterials(const ColorValue& tint);
    // Scaled, turned by the yaw, pitched about the world X axis, then moved.
    Matrix worldMatrix() const;
    // A sphere holding every vertex of the mesh where draw() puts it; its
    // radius is negative when there is no mesh.
    BoundingSphere worldBounds() const { return transformSphere(meshBounds, worldMatrix()); }
    Device* getDevice() const { return device; }

    Vector3 getPosition() const { return position; }
    void setPosition(Vector3 p) { position = p; }
    Vector3 getRotation() const { return rotation; }
    void setRotation(Vector3 r) { rotation = r; }
    float getYaw() const { return rotation.y; }
    void setYaw(float yaw) { rotation.y = yaw; }
    Vector3 getVelocity() const { return velocity; }
    void setVelocity(Vector3 v) { velocity = v; }
    float getSpeed() const { return speed; }
    void setSpeed(float s) { speed = s; }
    void setScale(float x, float y, float z) { scale = Vector3(x, y, z); }
    Vector3 getScale() const { return scale; }
    float getBoundingRadius() const { return boundingRadius; }
    void setBoundingRadius(float r) { boundingRadius = r; }
    Vector3 getCorner0() const { return corners[0]; }
    Vector3 getCorner1() const { return corners[1]; }
    Vector3 getCorner2() const { return corners[2]; }
    Vector3 getCorner3() const { return corners[3]; }
    float getFootprintLength() const { return footprintLength; }
    void setFootprintLength(float l) { footprintLength = l; }
    float getFootprintWidth() const { return footprintWidth; }
    void setFootprintWidth(float w) { footprintWidth = w; }
    Vector3 getContactEdgeStart() const { return contactEdgeStart; }
    void setContactEdgeStart(Vector3 v) { contactEdgeStart = v; }
    Vector3 getContactEdgeEnd() const { return contactEdgeEnd; }
    void setContactEdgeEnd(Vector3 v) { contactEdgeEnd = v; }
    Vector3 getContactNormal() const { return contactNormal; }
    void setContactNormal(Vector3 v) { contactNormal = v; }
    float getPushDistance() const { return pushDistance; }
    void setPushDistance(float d) { pushDistance = d; }

    // Read-only views for tools and tests.
    const Mesh* getMesh() const { return mesh; }
    std::uint32_t getMaterialCount() const { return materialCount; }
    const Material* getMaterials() const { return materials.get(); }
    Texture* const* getTextures() const { return textures.get(); }

  protected:
    Device* device = nullptr;
    Mesh* mesh = nullptr;
    std::shared_ptr<Material[]> materials;
    std::shared_ptr<Texture*[]> textures;
    std::uint32_t materialCount = 0;
    BoundingSphere meshBounds;  // in the mesh's own space

    Vector3 scale{1, 1, 1};

  public:
    // Why the last load fell short, one line per failure (the mesh, or each
    // texture that could not be read or made), the readers' own words; empty
    // when everything loaded. The boxes say less, as the game always did.
    const std::vector<std::string>& getLoadErrors() const { return loadErrors; }
    const std::vector<LoadProblem>& getLoadProblems() const { return loadProblems; }
    // The files the last load opened, as opened: the mesh file and the
    // texture files it names (a reload looks at their times).
    const std::vector<std::string>& getSourceFiles() const { return sourceFiles; }

  private:
    void noteLoadProblem(LoadProblem problem);

    std::vector<std::string> loadErrors;
    std::vector<LoadProblem> loadProblems;
    std::vector<std::string> sourceFiles;
};
