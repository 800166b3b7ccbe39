/*
 * Simulates and draws a beam as a single line sprite between the effect's position and a computed
 * end point. Init draws the length and widths once and looks up the shader; each Update then
 * advances the shared life cycle, rebuilds the bounding box and takes the colour from the keys.
 * Draw uses what those two left behind, so Init has to come first.
 */
#include "engine/fx/classes/FXL.h"

#include <cmath>

#include "engine/fx/classes/FXLife.h"
#include "engine/fx/classes/FXVecOps.h"
#include "engine/fx/core/FXRandom.h"
#include "engine/render/front/Render.h"
#include "engine/shader/ShaderManager.h"

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;

using fxops::Add;
using fxops::Byte;
using fxops::Mul;
using fxops::Sub;

void Grow(tVect3& lo, tVect3& hi, const tVect3& p)
{
    for (int axis = 0; axis < 3; ++axis) {
        lo[axis] = std::fmin(lo[axis], p[axis]);
        hi[axis] = std::fmax(hi[axis], p[axis]);
    }
}

} // namespace

cFXL::~cFXL()
{
    cFXL::Destroy();
}

// Roll (rot.z) plays no part. With no rotation the direction is (0, 0, 1); with rot.y = 90 and
// length 2 the end lies 2 along +X from pos.
tVect3 cFXL::EndPoint() const
{
    const float x = rot.x * kRadiansPerDegree, y = rot.y * kRadiansPerDegree;
    const tVect3 d(std::cos(x) * std::sin(y), -std::sin(x), std::cos(x) * std::cos(y));
    return Add(pos, Mul(d, length));
}

int32_t cFXL::Init()
{
    colorKeys.clamp = colorLoop ? 0 : 1;
    shader = g_pShaderManager && shaderName[0] ? g_pShaderManager->GetShaderIndex(shaderName) : -1;
    length = FXRandRangeOrLow(lengthMin, lengthMax);
    const float s = FXRandRangeOrLow(scaleMin, scaleMax);
    startWidth = s * sizeStart;
    endWidth = s * sizeEnd;
    uint32_t rgb[3];
    for (uint32_t& c : rgb)
        c = uint32_t(float(RandomInt()) * kFXRandScale * 255.0f);
    // This opaque random colour lasts until the first Update that gets past the life step and
    // overwrites it.
    color = 0xFF000000u | rgb[0] << 16 | rgb[1] << 8 | rgb[2];
    SendCmd(FXCMD_RESET);
    return 0;
}

void cFXL::SendCmd(int32_t command)
{
    if (command != FXCMD_RESET) {
        FXLifeCommand(*this, command);
        return;
    }
    ResetMotion();
}

int32_t cFXL::Update(float dt)
{
    // This class keeps the age before the step in lastDt.
    const int32_t stepped = FXLifeStep(*this, dt);
    // A frozen (0) or removed (1) effect leaves here with its previous box and colour.
    if (stepped >= 0)
        return stepped;
    const tVect3 e = EndPoint();
    const tVect3 margin(0.01f, 0.01f, 0.01f);
    // Grow only widens, so the box restarts around pos each step; the margin keeps it from being
    // flat when the widths are zero.
    boxMin = Sub(pos, margin);
    boxMax = Add(pos, margin);
    const tVect3 ws(startWidth, startWidth, startWidth), we(endWidth, endWidth, endWidth);
    Grow(boxMin, boxMax, Sub(pos, ws));
    Grow(boxMin, boxMax, Add(pos, ws));
    Grow(boxMin, boxMax, Sub(e, we));
    Grow(boxMin, boxMax, Add(e, we));
    float q[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    // A zero life reads the first moment of the keys instead of dividing by zero.
    colorKeys.Get(life != 0.0f ? age / life : 0.0f, q);
    color = Byte(q[3]) << 24 | Byte(q[0]) << 16 | Byte(q[1]) << 8 | Byte(q[2]);
    return 0;
}

int32_t cFXL::Draw()
{
    if (shader == -1)
        return -1;
    if (state != FXSTATE_PLAYING || !g_pRender)
        return 0;
    const tVect3 e = EndPoint();
    // At age 1 of a life of 4, t is 1 in absolute time and 0.25 otherwise.
    const float t = animAbsoluteTime ? age : (life != 0.0f ? age / life : 0.0f);
    rectKeys.clamp = animLoop ? 0 : 1;
    // Without interpolation the rectangle jumps from frame to frame instead of sliding across the
    // texture.
    rectKeys.interp = 0;
    float uv[4] = { 0.0f, 0.0f, 1.0f, 1.0f };
    rectKeys.Get(t, uv);
    g_pRender->DrawLineSprite(&pos, &e, startWidth, endWidth, color, uv, shader);
    return 0;
}

void cFXL::DrawDebugInfo(float x, float y, cFont* font)
{
    if (font)
        cFXBase::DrawDebugInfo(x, y, font);
}
