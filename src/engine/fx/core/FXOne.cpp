/*
 * Counts an effect's age up to the life picked in Init and draws it as a sphere until then.
 */
#include "engine/fx/core/FXOne.h"

#include "engine/physics/body/ShapeRecords.h"
#include "engine/render/front/Render.h"

namespace {

// The negated test also sends NaN to 0. A half gives 127.5, cut to 127.
uint32_t ChannelByte(float v)
{
    // Outside 0..1 a channel would spill into its neighbours.
    if (!(v > 0.0f))
        return 0;
    if (v >= 1.0f)
        return 255;
    return uint32_t(v * 255.0f);
}

} // namespace

cFXOne::~cFXOne()
{
    cFXOne::Destroy();
}

int32_t cFXOne::Init()
{
    PickLife();
    age = 0.0f;
    return 0;
}

void cFXOne::Destroy() {}

int32_t cFXOne::Update(float dt)
{
    age += dt;
    return age >= life ? 1 : 0;
}

uint32_t cFXOne::PackedColor() const
{
    // Red 1, green 0.5, blue 0 and alpha 1 give 0xFFFF7F00.
    return ChannelByte(color[3]) << 24 | ChannelByte(color[0]) << 16 | ChannelByte(color[1]) << 8 | ChannelByte(color[2]);
}

int32_t cFXOne::Draw()
{
    if (!g_pRender)
        return 0;
    tSphere sphere;
    MakeSphere(1.0f, &sphere);
    sphere.m_vCentre = pos;
    g_pRender->DrawSphere(&sphere, PackedColor());
    return 0;
}
