#pragma once

#include "render/scene_object.h"

class Device;

// The sky around the viewer, centred on the eye, behind everything. The frame
// asks for it first, with the depth test off, right after the clear: that
// makes it a background draw, which the device draws last, only where
// nothing else was drawn (see Device).
class SkyDome : public SceneObject {
  public:
    // Draws the dome with the camera's orientation only (its origin 4 units
    // below the eye), with depth test and depth writes off, then puts the view
    // and both depth switches back.
    void drawSky(Device* dev);
};
