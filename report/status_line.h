#pragma once

// A short line for the player, shown over the game for a few seconds
// ("city reloaded: 2 problems"). Any part of the game may set it; the HUD
// shows the newest one. One line at a time, held in a fixed buffer: longer
// text is cut, and setting it never allocates.
inline constexpr int kStatusLineCapacity = 96;  // bytes, the terminating zero included

void showStatusLine(const char* text);

// The newest line ("" before any), and a number that grows by one each time
// a line is set, so a reader can tell a new line from the same text again.
const char* statusLineText();
unsigned statusLineSerial();
