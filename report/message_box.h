#pragma once

// The game's one reporting channel: a modal box with a French text. The
// application points this at its platform at start-up; with none set, boxes
// go to standard error. It sits below every part of the game that reports,
// and knows nothing of how a box is shown.
using MessageBoxSink = void (*)(bool ownedByWindow, const char* text, const char* caption);
void setMessageBoxSink(MessageBoxSink sink);
MessageBoxSink messageBoxSink();
void showMessageBox(bool ownedByWindow, const char* text, const char* caption);
