#pragma once

#include <string>

// The menu's time trials page, drawn inside the menu's window with ImGui
// (the back row follows it): every route of the town with its author's time
// and the player's best. Choosing one ends this game and starts the trial
// of that route (see takeChosenTrial).
void drawTrialsPage();

// The route chosen on the page, once, or empty; main starts the game again
// in its trial when the run ends with one chosen.
std::string takeChosenTrial();
