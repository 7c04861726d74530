#pragma once

// Blocks until the current GL context has carried out every command sent so
// far. Frame-time measurements call it after the swap so that a frame counts
// the driver's drawing, not only the sending of commands. Needs a current GL
// context (the OpenGL device alive).
void waitForGlDrawing();
