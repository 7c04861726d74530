/*
 * Draws the sky under a temporary view whose translation is fixed, so camera movement never shifts
 * it.
 */
#include "render/sky_dome.h"

#include "gfx/device.h"

void SkyDome::drawSky(Device* dev) {
    const Matrix savedView = dev->getTransform(Transform::View);
    Matrix skyView = savedView;
    skyView._41 = 0.0f;
    skyView._42 = -4.0f;
    skyView._43 = 0.0f;
    dev->setTransform(Transform::View, skyView);
    dev->setRenderSetting(RenderSetting::DepthTest, 0);
    dev->setRenderSetting(RenderSetting::DepthWrite, 0);
    draw();
    dev->setTransform(Transform::View, savedView);
    // Set to 1 outright: unlike the view, the earlier depth settings are not saved.
    dev->setRenderSetting(RenderSetting::DepthTest, 1);
    dev->setRenderSetting(RenderSetting::DepthWrite, 1);
}
