#pragma once

#include <string>

// The menu's time trials page, drawn inside the menu's window with ImGui
// (the back row follows it): every route of the town with its author's time
// and the player's best, the `selected` one marked. Gives the row clicked,
// or -1.
int drawTrialsPage(int selected);

// How many routes the page lists.
int trialCount();

// Ends this game to start the trial of the page's row `row` (see
// takeChosenTrial).
void chooseTrial(int row);

// The route chosen on the page, once, or empty; main starts the game again
// in its trial when the run ends with one chosen.
std::string takeChosenTrial();
