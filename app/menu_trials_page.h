#pragma once

// The menu's time trials page, drawn inside the menu's window with ImGui
// (the back row follows it).
void drawTrialsPage();
