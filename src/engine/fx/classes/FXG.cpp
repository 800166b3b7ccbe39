/*
 * Moves, colours and draws a single model as a small thrown body. The model's name has to be set
 * before Init, which fetches the model, draws the launch and then resets. Update steps the life
 * first and may end there; otherwise it integrates the motion, samples the key arrays into size
 * and colour, and rebuilds the box. Draw relies on what Update left in pos, rot, size and color,
 * and both place the model through ModelMatrix.
 */
#include "engine/fx/classes/FXG.h"

#include <cmath>
#include <cstring>

#include "engine/core/math/AABB.h"
#include "engine/core/math/RayHit.h"
#include "engine/fx/FXManager.h"
#include "engine/fx/classes/FXLife.h"
#include "engine/fx/classes/FXPS.h"
#include "engine/fx/classes/FXVecOps.h"
#include "engine/fx/core/FXRandom.h"
#include "engine/fx/mods/ModBase.h"
#include "engine/fx/mods/ModHelpers.h"
#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"
#include "engine/render/front/Render.h"

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kRestSpeed = 8.0f;
constexpr uint8_t kRestBounces = 10;
constexpr uint32_t kCollisionMask = 0x147E3F;

using fxops::Add;
using fxops::Byte;
using fxops::Mul;
using fxops::Sub;

float Unit()
{
    return float(RandomInt()) * kFXRandScale;
}

} // namespace

void FXDrawModel(cModel* model, uint32_t argb, const float* m44)
{
    if (!g_pRender)
        return;
    // The packed colour is alpha, red, green, blue from the top byte down, while SetColor gets
    // red, green, blue, alpha: 0xFF804020 becomes about 0.50, 0.25, 0.13, 1.
    const float colour[4] = { float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
                              float(argb & 0xFF) / 255.0f, float(argb >> 24) / 255.0f };
    const uint32_t ambient = g_pRender->m_dwAmbient;
    g_pRender->m_dwAmbient = 0;
    model->SetColor(colour);
    model->SetTM(m44);
    model->Draw();
    g_pRender->Flush();
    g_pRender->m_dwAmbient = ambient;
}

cFXG::~cFXG()
{
    cFXG::Destroy();
}

void cFXG::SetModelName(const char* text)
{
    // A second name frees the first.
    delete[] modelName;
    modelName = nullptr;
    if (!text || !*text)
        return;
    const size_t n = std::strlen(text);
    modelName = new char[n + 1];
    std::memcpy(modelName, text, n + 1);
}

int32_t cFXG::Init()
{
    sizeKeys.clamp = sizeLoop ? 0 : 1;
    colorKeys.clamp = colorLoop ? 0 : 1;
    if (modelName && !model && g_pModelManager)
        model = g_pModelManager->GetModel(modelName, 0);
    // The launch uses the rotation held at this moment; turning the effect later does not turn the
    // velocity drawn here.
    Generate();
    FXModsInit(this);
    SendCmd(FXCMD_RESET);
    return 0;
}

void cFXG::Destroy()
{
    if (model && g_pModelManager)
        g_pModelManager->RemoveModel(&model, 1);
    model = nullptr;
    delete[] modelName;
    modelName = nullptr;
    FXModsDelete(this);
}

void cFXG::Generate()
{
    // coneAngle is the full opening, so the tilt from +Z is drawn within half of it: at 60 degrees
    // a draw of 0.5 tilts by 15. phi then turns the direction around the axis, and rot carries it
    // into the world.
    const float h = coneAngle * 0.5f;
    const float theta = -h == 0.0f ? 0.0f : Unit() * h * kRadiansPerDegree;
    const float phi = Unit() * 360.0f * kRadiansPerDegree;
    const tVect3 f(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta));
    float m[16];
    FXRotationMatrix(rot, g_vZero, m);
    vel = Mul(FXRotate(f, m), FXRandRangeOrLow(coneSpeedMin, coneSpeedMax));
    const float s = FXRandRangeOrLow(-spinRandom, spinRandom);
    float k[3];
    for (float& d : k)
        d = float(RandomInt() % 3 + 1);
    // A random spin of 90 with divisors 1, 2 and 3 gives 90, 45 and 30 degrees per second, so the
    // axes differ. The share that follows the velocity needs vel to be drawn first.
    spin = Add(tVect3(s / k[0], s / k[1], s / k[2]), Mul(vel, spinFollow));
    scale = FXRandRangeOrLow(scaleMin, scaleMax);
    restCount = kRestBounces;
    size = tVect3(1.0f, 1.0f, 1.0f);
    uint32_t rgb[3];
    for (uint32_t& c : rgb)
        c = uint32_t(Unit() * 255.0f);
    color = 0xFF000000u | rgb[0] << 16 | rgb[1] << 8 | rgb[2];
}

void cFXG::SendCmd(int32_t command)
{
    if (command != FXCMD_RESET) {
        FXLifeCommand(*this, command);
        return;
    }
    ResetMotion();
    light = FXProbeLight(uint32_t(lighting), pos);
}

void cFXG::ModelMatrix(float* m) const
{
    FXRotationMatrix(rot, pos, m);
    for (int32_t j = 0; j < 3; ++j) {
        m[0 + j] *= size.x;
        m[4 + j] *= size.y;
        m[8 + j] *= size.z;
    }
}

void cFXG::Collide()
{
    tRayHit hit;
    if (FXMoveHit(lastPosition, pos, &hit, kCollisionMask) != 1)
        return;
    spin = Mul(spin, bounce);
    pos = lastPosition;
    FXBounce(vel, hit.m_vNormal, bounce, scatter);
    // A fast bounce fails the first test and leaves the counter alone, so the ten slow ones need
    // not follow each other. At 0 the body is laid 0.02 off the surface and Update skips its
    // motion from then on, which also keeps the unsigned counter from wrapping.
    if (VecLength(&vel) < kRestSpeed && --restCount == 0)
        pos = Add(hit.m_vPoint, Mul(hit.m_vNormal, 0.02f));
}

int32_t cFXG::Update(float dt)
{
    const int32_t stepped = FXLifeStep(*this, dt);
    if (stepped >= 0)
        return stepped;
    const tVect3 margin(0.01f, 0.01f, 0.01f);
    boxMin = Sub(pos, margin);
    boxMax = Add(pos, margin);
    const float t = life != 0.0f ? age / life : 0.0f;
    if (restCount > 0) {
        // Velocity is stepped before position: from rest with gForce.z at -10, no drag and dt 0.1,
        // vel.z falls by 1 and pos.z by 0.1 within the same step.
        const float k = FXFrictionK(uint32_t(frictionMode), friction, dt);
        const tVect3 a = Sub(gForce, Mul(vel, k));
        vel = Add(vel, Mul(a, dt));
        lastPosition = pos;
        pos = Add(pos, Mul(vel, dt));
        if (rotationFromKeys == 0) {
            for (int axis = 0; axis < 3; ++axis) {
                // Damping stops at zero instead of reversing the spin: at 20 and dt 0.1, a spin of
                // 5 becomes 3 and a spin of 1 becomes 0.
                float& w = spin[axis];
                if (w > 0.0f)
                    w = std::fmax(0.0f, w - spinDamping * dt);
                else if (w < 0.0f)
                    w = std::fmin(0.0f, w + spinDamping * dt);
            }
            rot = Add(rot, Mul(spin, dt));
        } else {
            float rate[3] = { 0.0f, 0.0f, 0.0f };
            rotationKeys.Get(t, rate);
            rot = Add(rot, Mul(tVect3(rate[0], rate[1], rate[2]), dt));
        }
        if (collision != 0 && g_fxManager && g_fxManager->world)
            Collide();
    }
    float s[3] = { 0.0f, 0.0f, 0.0f };
    sizeKeys.Get(t, s);
    size = Mul(tVect3(s[0], s[1], s[2]), scale);
    float q[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    colorKeys.Get(t, q);
    const float factor = lighting != 0 ? light : 1.0f;
    color = Byte(q[3]) << 24 | Byte(q[0] * factor) << 16 | Byte(q[1] * factor) << 8 | Byte(q[2] * factor);
    float m[16];
    if (model) {
        ModelMatrix(m);
        model->SetTM(m);
        model->Update(dt);
    }
    FXModsUpdate(this, dt);
    // The box stays around pos without a model (an empty box would reach the origin).
    if (model) {
        // Placed a second time because the modifiers ran in between and may have changed the
        // effect; the box has to fit what Draw will show.
        ModelMatrix(m);
        model->SetTM(m);
        tAABB box;
        model->GetAABB(&box);
        for (int axis = 0; axis < 3; ++axis) {
            boxMin[axis] = std::fmin(boxMin[axis], box.min[axis]);
            boxMax[axis] = std::fmax(boxMax[axis], box.max[axis]);
        }
    }
    prevPos = pos;
    return 0;
}

int32_t cFXG::Draw()
{
    if (!model)
        return -1;
    if (state != FXSTATE_PLAYING)
        return 0;
    float m[16];
    ModelMatrix(m);
    FXDrawModel(model, color, m);
    FXModsDraw(this);
    return 0;
}

void cFXG::DrawDebugInfo(float x, float y, cFont* font)
{
    if (font)
        cFXBase::DrawDebugInfo(x, y, font);
}
