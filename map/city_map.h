#pragma once

#include "render/scene_object.h"

class Device;

// The city: a library of models and the copies placed from it.
class CityMap : public SceneObject {
  public:
    void loadMap(Device* dev);
    void draw();
    void collideWithCity(SceneObject& mover);
};
