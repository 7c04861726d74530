#pragma once

#include "render/scene_object.h"

class Device;

// The sky around the viewer: drawn first, centred on the eye, behind everything.
class SkyDome : public SceneObject {
  public:
    // Draws the dome with the camera's orientation only (its origin 4 units
    // below the eye), with depth test and depth writes off, then puts the view
    // and both depth switches back.
    void drawSky(Device* dev);
};
