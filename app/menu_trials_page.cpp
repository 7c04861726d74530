/*
 * Lists the playable routes with their times and carries the player's choice out of the running
 * game. One cached list serves drawing, counting and choosing, so a row number means the same
 * route in all three. chooseTrial stores the route's name and requests a quit; main collects the
 * name through takeChosenTrial once runGame has returned.
 */
#include "app/menu_trials_page.h"

#include <imgui.h>

#include <string>
#include <vector>

#include "app/globals.h"
#include "app/user_folders.h"
#include "platform/platform.h"
#include "trial/medal.h"
#include "trial/route_file.h"
#include "trial/trial_record.h"

namespace {

struct TrialRow {
    std::string name, label;
};

std::string chosen;

// The recorded time of a record file, or "-" without one.
std::string recordedTime(const std::string& path) {
    std::string text;
    TrialRecord record;
    // A missing file and one that doesn't parse look the same to the player.
    if (!readRecordFile(path, text) || !parseRecord(text, record)) return "-";
    return formatSteps(record.steps);
}

// Read once, when the page is first shown: the routes and their times.
const std::vector<TrialRow>& rows() {
    static std::vector<TrialRow> rows;
    static bool read = false;
    if (read) return rows;
    // Set before reading, so even an empty result is kept; times recorded later show only after
    // the program restarts.
    read = true;
    const UserFolders places = userFolders();
    for (const std::string& name : listRouteNames()) {
        Route route;
        // Skipped routes get no row, so a row number is not a position in listRouteNames().
        if (!readRouteFile(name, route, nullptr) || !route.playable()) continue;
        const std::string best =
            places.data.empty() ? "-"
                                : recordedTime((places.data / "records" / (name + ".record")).string());
        rows.push_back({name, route.title + "   author " + recordedTime("records/" + name + ".record") +
                                  "   best " + best});
    }
    return rows;
}

}  // namespace

int drawTrialsPage(int selected) {
    ImGui::TextUnformatted("Time trials");
    ImGui::Separator();
    if (rows().empty()) ImGui::TextWrapped("This town has no routes.");
    int clicked = -1;
    for (int i = 0; i < trialCount(); ++i)
        if (ImGui::Selectable(rows()[i].label.c_str(), i == selected)) clicked = i;
    ImGui::Spacing();
    ImGui::TextWrapped("Choose one to drive it, or start one with velbrisk --trial NAME.");
    return clicked;
}

int trialCount() {
    return static_cast<int>(rows().size());
}

void chooseTrial(int row) {
    if (row < 0 || row >= trialCount()) return;
    chosen = rows()[row].name;
    if (g_platform) g_platform->requestQuit(0);
}

std::string takeChosenTrial() {
    std::string name;
    // The swap empties chosen, so a second call returns an empty name.
    name.swap(chosen);
    return name;
}
