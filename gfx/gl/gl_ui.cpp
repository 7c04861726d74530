#include "gfx/gl/gl_ui.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include "gfx/gl/gl_device.h"

bool GlUi::startUi() {
    if (!started_) started_ = ImGui_ImplOpenGL3_Init("#version 330 core");
    return started_;
}

void GlUi::stopUi() {
    if (!started_) return;
    ImGui_ImplOpenGL3_Shutdown();
    started_ = false;
}

void GlUi::newUiFrame() {
    if (started_) ImGui_ImplOpenGL3_NewFrame();
}

void GlUi::drawUi(ImDrawData* data) {
    if (!started_ || !data) return;
    // Lands the held-back background and stretches a scaled scene first,
    // as for the HUD.
    device_.beginOverlayDraw();
    ImGui_ImplOpenGL3_RenderDrawData(data);
    device_.overlayChangedState();
}
