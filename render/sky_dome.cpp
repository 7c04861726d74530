#include "render/sky_dome.h"

#include "gfx/device.h"

void SkyDome::drawSky(Device* dev) {
    const Matrix savedView = dev->getTransform(TransformState::View);
    Matrix skyView = savedView;
    skyView._41 = 0.0f;
    skyView._42 = -4.0f;
    skyView._43 = 0.0f;
    dev->setTransform(TransformState::View, skyView);
    dev->setRenderState(RenderState::ZEnable, 0);
    dev->setRenderState(RenderState::ZWriteEnable, 0);
    draw();
    dev->setTransform(TransformState::View, savedView);
    dev->setRenderState(RenderState::ZEnable, 1);
    dev->setRenderState(RenderState::ZWriteEnable, 1);
}
