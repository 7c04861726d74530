#include <cstdio>
#include <iterator>
#include <memory>

#include "app/game.h"
#include "app/game_menu.h"
#include "app/globals.h"
#include "app/platform_render_window.h"
#include "map/checked_city_read.h"
#include "map/city_checks.h"
#include "map/game_models.h"
#include "map/start_places.h"
#include "gfx/device.h"
#include "platform/platform.h"
#include "report/message_box.h"

namespace {

// g_graphics is only a plain pointer to this object, so the two have to be cleared together.
std::unique_ptr<Graphics> g_graphicsOwner;
std::unique_ptr<PlatformRenderWindow> g_renderWindow;

void platformMessageBox(bool owned, const char* text, const char* caption) {
    if (g_platform) g_platform->messageBox(owned, text, caption);
}

// The city read as `check` reads it, each of its problems and the models'
// written out: the boxes say something is missing, this says what and where.
void loadCityAndReport(std::FILE* report) {
    MapProblems problems = readCityChecked(g_cityMap, g_device);
    const SceneObject* const models[] = {&g_car, &g_walker, &g_skyDome};
    static_assert(std::size(models) == std::size(kGameModels));
    for (std::size_t i = 0; i < std::size(models); ++i)
        addModelProblems(*models[i], kGameModels[i].what, kGameModels[i].file, problems);
    for (const MapProblem& p : problems)
        std::fprintf(report, "%s:%d: %s\n", p.file.c_str(), p.line, p.message.c_str());
    std::fprintf(report, "city read: %zu problem%s\n", problems.size(),
                 problems.size() == 1 ? "" : "s");
}

}  // namespace

void initWindow(const GameOptions& options) {
    setMessageBoxSink(platformMessageBox);
    // The outer size, frame included, at the top-left corner; whether it
    // worked shows when the device cannot be made on it.
    g_platform->createWindow("Velbrisk", 0, 0, options.windowWidth, options.windowHeight);
    // Before the device, so that it starts at the desktop's size.
    if (options.fullscreen && g_platform->hasWindow()) g_platform->setFullscreen(true);
    if (initGraphics(options) < 0) {
        g_platform->messageBox(true, "Impossible d'initialiser Direct3D", "Erreur critique");
    }
    createInput(options.controls, options.togglesOncePerPress);
}

Result initGraphics(const GameOptions& options) {
    g_graphicsOwner =
        options.makeGraphics ? options.makeGraphics() : createGraphics(options.graphics);
    g_graphics = g_graphicsOwner.get();
    if (!g_graphics) return kFail;
    g_renderWindow = std::make_unique<PlatformRenderWindow>(*g_platform);
    Device* device = nullptr;
    if (g_graphics->createDevice(*g_renderWindow, &device) < 0 || !device) return kFail;
    g_device = device;
    // The device has made its context current: the swap interval belongs to it.
    g_platform->setSwapInterval(options.vsync ? 1 : 0);
    g_device->setRenderScale(options.renderScale);
    g_device->setRenderSetting(RenderSetting::DepthTest, 1);
    loadScene(options.startUpReport);
    setupLight();
    return kOk;
}

void setupLight() {
    Light light;
    light.type = LightType::Directional;
    light.diffuse = {1.0f, 0.85f, 0.85f, 0.0f};
    light.specular = {1.0f, 1.0f, 1.0f, 1.0f};
    light.ambient = {0, 0, 0, 0};
    light.direction = Vector3(1.0f, -4.0f, 1.0f);
    g_device->setLight(1, light);
    g_device->lightEnable(1, true);
    g_device->setRenderSetting(RenderSetting::AmbientLight, 0xFFFFFFFFu);
}

void loadScene(std::FILE* report) {
    g_car.load(g_device, kCarModelFile);
    g_car.setPosition(kCarStart.position);
    g_car.setYaw(kCarStart.yaw);
    g_car.setBoundingRadius(kCarStart.boundingRadius);
    g_car.setFootprintLength(kCarStart.footprintLength);
    g_car.setFootprintWidth(kCarStart.footprintWidth);
    g_rescueTrail.reset({kCarStart.position, kCarStart.yaw});
    g_walker.load(g_device, kWalkerModelFile);
    g_walker.setPosition(kWalkerStart.position);
    g_walker.setBoundingRadius(kWalkerStart.boundingRadius);
    g_walker.setFootprintLength(kWalkerStart.footprintLength);
    g_walker.setFootprintWidth(kWalkerStart.footprintWidth);
    g_skyDome.load(g_device, kSkyDomeFile);
    g_camera.setEye(0, 10, -10);
    if (report) {
        loadCityAndReport(report);
    } else {
        g_cityMap.loadMap(g_device);
    }
    // Parked cars are the player's car in other colours.
    g_world.setVehicleModel(g_car);
    g_world.placeParkedCars();
}

void createInput(const Controls* controls, bool togglesOncePerPress) {
    g_input = new InputManager(g_platform, g_walker, g_camera, g_platform,
                               controls ? *controls : Controls::defaults());
    g_input->setTogglesOncePerPress(togglesOncePerPress);
    g_input->createDevices();
    // The keys and the pad drive the player's car.
    g_world.playerDriver = g_input;
}

// The device goes first, then the graphics object (which also lets go of the
// GL context); every mesh and texture is freed with the device.
void shutdown() {
    // The menu's toolkit draws with the device: it goes first.
#if !VELBRISK_HEADLESS  // a build without the menu's toolkit never has one
    if (g_menu) g_menu->stop();
#endif
    if (g_device) {
        g_device->release();
        g_device = nullptr;
    }
    if (g_graphics) {
        g_graphics->release();
        g_graphics = nullptr;
    }
    g_graphicsOwner.reset();
    g_renderWindow.reset();
}
