#pragma once

// The message-box seam. The game reports through report/'s channel, which
// the application points here.
class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;
    // Modal in the game; captured and written to standard error elsewhere.
    virtual void messageBox(bool ownedByWindow, const char* text, const char* caption) = 0;
};
