#pragma once

#include <memory>

#include "gfx/device.h"

class RenderWindow;

enum class GraphicsKind {
    OpenGL,     // draws real pixels
    Null,       // draws nothing: the simulation as fast as the machine allows
    Recording,  // draws nothing and logs every call, for tests
};

// The graphics object: makes the one device of the game on its window.
class Graphics {
  public:
    virtual ~Graphics() = default;
    // A device on `window`, or nullptr (and kFail) when none can be made.
    virtual Result createDevice(RenderWindow& window, Device** device) = 0;
    virtual void release() = 0;
};

std::unique_ptr<Graphics> createGraphics(GraphicsKind kind);
