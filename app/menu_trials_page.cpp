#include "app/menu_trials_page.h"

#include <imgui.h>

void drawTrialsPage() {
    ImGui::TextUnformatted("Time trials");
    ImGui::Separator();
    ImGui::TextWrapped("No time trials yet.");
}
