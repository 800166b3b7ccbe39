/*
 * Draws six kinds of visible light as layers of textured coronas, lens flare elements and, for the
 * spot lamp, a cone. Each Draw first runs the base Draw, which settles the fade, then calls Look
 * to measure the light once against the frame's camera and derives the layers' sizes and strengths
 * from that. Flares take one more step: FlareReach projects the light to the screen, and a
 * negative answer drops the flare.
 */
#include "engine/anim/bones/BoneLightVisualKinds.h"

#include <cmath>

#include "engine/core/debug/CountedNew.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/render/front/Render.h"

uint32_t g_dwLightEffectFlags = 2;

cModelReplicator cBoneLightVisualBulb::s_Replicator("BoneLightVisualBulb", cBoneLightVisualBulb::CreateModel,
                                                    &cBoneLightVisual::s_Replicator);
cModelReplicator cBoneLightVisualFire::s_Replicator("BoneLightVisualFire", cBoneLightVisualFire::CreateModel,
                                                    &cBoneLightVisual::s_Replicator);
cModelReplicator cBoneLightVisualSun::s_Replicator("BoneLightVisualSun", cBoneLightVisualSun::CreateModel,
                                                   &cBoneLightVisual::s_Replicator);
cModelReplicator cBoneLightVisualSunSet::s_Replicator("BoneLightVisualSunSet", cBoneLightVisualSunSet::CreateModel,
                                                      &cBoneLightVisual::s_Replicator);
cModelReplicator cBoneLightVisualMoon::s_Replicator("BoneLightVisualMoon", cBoneLightVisualMoon::CreateModel,
                                                    &cBoneLightVisual::s_Replicator);
cModelReplicator cBoneLightVisualSpot::s_Replicator("BoneLightVisualSpot", cBoneLightVisualSpot::CreateModel,
                                                    &cBoneLightVisual::s_Replicator);

namespace {

// Quarters of a texture as left, top, right, bottom, which lets one shader serve several layers.
const float kTopLeft[4] = { 0.0f, 0.0f, 0.5f, 0.5f };
const float kTopRight[4] = { 0.5f, 0.0f, 1.0f, 0.5f };
const float kBottomLeft[4] = { 0.0f, 0.5f, 0.5f, 1.0f };
const float kBottomRight[4] = { 0.5f, 0.5f, 1.0f, 1.0f };
const float kWhole[4] = { 0.0f, 0.0f, 1.0f, 1.0f };

// What every kind draws from: the light seen from the frame's camera.
struct tView
{
    tVect3 look = g_vZero;  // camera to light, unit
    float dist = 0.0f;
    float cosView = 0.0f;
    float fov = 90.0f;
    float size = 0.0f;
    float s = 0.0f;       // corona size of constant apparent size
    float sFar = 0.0f;    // the same, shrinking with the square of the distance beyond 10
    float spin = 0.0f;
    float roll = 0.0f;
    float glare = 0.0f;
    float R = 1.0f, G = 1.0f, B = 1.0f, A = 1.0f;
};

tView Look(const cBoneLightVisual& light)
{
    tView v;
    if (!g_pRender)
        return v;
    const cRenderCamera& camera = g_pRender->GetCamera();
    const tVect3 p = camera.GetPosition();
    const tVect3 d(light.m_vPos.x - p.x, light.m_vPos.y - p.y, light.m_vPos.z - p.z);
    v.dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A light exactly at the camera has no direction; look stays the zero vector and cosView
    // becomes 0 instead of a division by zero.
    v.look = v.dist > 0.0f ? tVect3(d.x / v.dist, d.y / v.dist, d.z / v.dist) : d;
    tVect3 f = camera.GetForward();
    const float fl = std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z);
    if (fl > 0.0f)
        f = tVect3(f.x / fl, f.y / fl, f.z / fl);
    v.cosView = f.x * v.look.x + f.y * v.look.y + f.z * v.look.z;
    v.fov = camera.m_fFov;
    v.size = light.m_fIntensity * light.m_fRadiusScale;
    float k = 1.0f;
    if (g_dwLightEffectFlags & 1)
        k = v.dist <= 8.0f ? 4.0f * (9.0f - v.dist) : 4.0f;
    // Growing the size with the distance cancels the perspective shrink. With k at 1 and size 0.14
    // the corona is 0.7 at distance 5 and 1.4 at 10.
    v.s = k * v.size * v.dist;
    v.sFar = v.s;
    // The divisor is 1 where this branch starts, so the size has no jump there. With dist - size
    // at 20 it is 20 * 20 * 0.01 = 4, which leaves a quarter of s.
    if (v.dist - v.size > 10.0f)
        v.sFar = v.s / ((v.dist - v.size) * (v.dist - v.size) * 0.01f);
    v.spin = v.cosView * 720.0f;
    tVect3 angles;
    camera.GetRotation(&angles);
    v.roll = angles.z;
    // Rises from 0 at a cosine of 0.98 to 1 when the camera looks straight at the light; 0.99
    // gives 0.5.
    v.glare = v.cosView > 0.98f ? (v.cosView - 0.98f) * 50.0f : 0.0f;
    v.A = float(light.m_dwColor >> 24 & 0xFF) / 255.0f;
    v.R = float(light.m_dwColor >> 16 & 0xFF) / 255.0f;
    v.G = float(light.m_dwColor >> 8 & 0xFF) / 255.0f;
    v.B = float(light.m_dwColor & 0xFF) / 255.0f;
    return v;
}

void Corona(cBoneLightVisual* light, float size, float angle, const float* rect, float scale, const tView& v,
            int shader)
{
    const float colour[4] = { scale * v.R, scale * v.G, scale * v.B, v.A };
    light->DrawCoronas(size, angle, rect, colour, shader);
}

// The fade-out factor of a flare, 1 at the screen centre, or a negative value for none.
float FlareReach(const cBoneLightVisual& light, const tView& v)
{
    if (!g_pRender || v.cosView < -0.5f)
        return -1.0f;
    const cRenderTarget& target = g_pRender->GetDefaultTarget();
    const float w = target.GetViewWidth(), h = target.GetViewHeight();
    tVect3 inCamera;
    VecMulMat43(&light.m_vPos, g_pRender->GetCamera().m_mView, &inCamera);
    float sx, sy;
    g_pRender->CameraToScreen(inCamera, &sx, &sy);
    const float r = std::hypot(sx - w / 2.0f, sy - h / 2.0f);
    // The flare lives within a quarter of the smaller viewport side from the centre. At 1920 x
    // 1080 that is 270 pixels, and a light 135 pixels off gives 0.5.
    const float m = std::fmin(w / 2.0f, h / 2.0f) * 0.5f;
    // The negated test refuses a NaN distance too; the second half keeps the division below away
    // from zero.
    if (!(r <= m) || m <= 0.0f)
        return -1.0f;
    return 1.0f - r / m;
}

struct tElementShape
{
    float position, size;
    const float* rect;
};

void Flare(cBoneLightVisual* light, const tElementShape* shapes, const float* scales, int count, const tView& v)
{
    // Sized for the longest shape table, the six of SkyFlare; count must not exceed it.
    tFlareElement elements[6];
    for (int i = 0; i < count; i++) {
        tFlareElement& e = elements[i];
        e.m_fPosition = shapes[i].position;
        e.m_fWidth = e.m_fHeight = shapes[i].size;
        for (int k = 0; k < 4; k++)
            e.m_afRect[k] = shapes[i].rect[k];
        e.m_nShader = light->m_hShaders[0];
        e.m_afColour[0] = scales[i] * v.R;
        e.m_afColour[1] = scales[i] * v.G;
        e.m_afColour[2] = scales[i] * v.B;
        e.m_afColour[3] = v.A;
    }
    light->DrawLensFlare(elements, count);
}

void LampFlare(cBoneLightVisual* light, const tView& v, float innerScale, float outerScale)
{
    const float reach = FlareReach(*light, v);
    if (reach < 0.0f)
        return;
    // Two straight pieces that meet at 1 for a view of 90: 4 at 10, 0.25 at 170. A narrow view
    // thus counts as being nearer to the lamp.
    const float zoom = v.fov <= 90.0f ? 4.0f - (v.fov - 10.0f) * 0.0375f : 1.0f - (v.fov - 90.0f) * 0.009375f;
    const float x = v.dist / zoom - v.size;
    // Full strength up to x = 1, then a straight fall to 0 at 20; 10.5 gives 0.5.
    const float nearness = x <= 1.0f ? 1.0f : x <= 20.0f ? 1.0f - (x - 1.0f) * 0.05263158f : 0.0f;
    const float f = reach * nearness;
    static const tElementShape shapes[4] = {
        { 4.8f, 0.1f, kBottomLeft }, { 2.2f, 0.08f, kTopRight }, { 3.0f, 0.2f, kBottomLeft }, { -0.01f, 0.6f, kTopRight }
    };
    // The powers make the flare drop quickly off centre. With the bulb's scales and f = 0.5, the
    // first three elements get 0.25 * 0.25 = 0.0625 and the large last one 0.125 * 0.5, the same.
    const float inner = f * f * innerScale;
    const float scales[4] = { inner, inner, inner, f * f * f * outerScale };
    Flare(light, shapes, scales, 4, v);
}

void SkyFlare(cBoneLightVisual* light, const tView& v, bool setting)
{
    const float f = FlareReach(*light, v);
    if (f < 0.0f)
        return;
    static const tElementShape shapes[6] = { { 2.0f, 0.2f, kTopRight },    { 5.0f, 0.6f, kBottomLeft },
                                             { 7.0f, 0.4f, kBottomLeft },  { 1.0f, 0.4f, kBottomLeft },
                                             { 9.0f, 0.2f, kBottomRight }, { 3.0f, 5.0f, kTopRight } };
    // No distance enters here, unlike LampFlare. The fourth power makes the largest element fade
    // soonest: f = 0.5 gives f2 = 0.25 but f4 = 0.0625. The setting sun halves the second, fourth
    // and last elements.
    const float f2 = f * f, f4 = f2 * f2;
    const float sun[6] = { f2, f2 / 4.0f, f2 / 4.0f, f2 / 4.0f, f2 / 4.0f, f4 };
    const float set[6] = { f2, f2 / 8.0f, f2 / 4.0f, f2 / 8.0f, f2 / 4.0f, f4 / 2.0f };
    Flare(light, shapes, setting ? set : sun, 6, v);
}

void SunDraw(cBoneLightVisual* light, bool setting)
{
    const tView v = Look(*light);
    if (setting) {
        // The setting disc is drawn in a fixed red at full fade, whatever the visibility test
        // found. The real fade is put back straight after, because the coronas below and the next
        // base Draw go on from it.
        const float keep = light->m_fFade;
        light->m_fFade = 1.0f;
        const float colour[4] = { 1.0f, 0.2f, 0.1f, 0.1f };
        light->DrawCoronas(v.s, -v.roll, kTopRight, colour, light->m_hShaders[1]);
        light->m_fFade = keep;
    } else {
        Corona(light, 0.55f * v.s, -v.roll, kTopRight, 1.0f, v, light->m_hShaders[1]);
    }
    Corona(light, (setting ? 2.0f : 0.825f) * v.s, v.spin, kTopRight, 0.8f, v, light->m_hShaders[0]);
    // 0 up to a cosine of 0.7, then rising to 0.5 looking straight at the sun. It drives size and
    // brightness alike: at 0.5 the glare is 48 * 0.25 = 12 times s with scale 0.25.
    const float gs = v.cosView > 0.7f ? (v.cosView - 0.7f) * 3.3333333f * 0.5f : 0.0f;
    Corona(light, 48.0f * v.s * gs * gs, 0.0f, kTopLeft, 0.5f * gs, v, light->m_hShaders[0]);
    if (g_dwLightEffectFlags & 2)
        SkyFlare(light, v, setting);
}

} // namespace

void* cBoneLightVisualBulb::CreateModel() { return CountedNew<cBoneLightVisualBulb>(); }
void* cBoneLightVisualFire::CreateModel() { return CountedNew<cBoneLightVisualFire>(); }
void* cBoneLightVisualSun::CreateModel() { return CountedNew<cBoneLightVisualSun>(); }
void* cBoneLightVisualSunSet::CreateModel() { return CountedNew<cBoneLightVisualSunSet>(); }
void* cBoneLightVisualMoon::CreateModel() { return CountedNew<cBoneLightVisualMoon>(); }
void* cBoneLightVisualSpot::CreateModel() { return CountedNew<cBoneLightVisualSpot>(); }
void cBoneLightVisualBulb::Destroy() { CountedDelete(this); }
void cBoneLightVisualFire::Destroy() { CountedDelete(this); }
void cBoneLightVisualSun::Destroy() { CountedDelete(this); }
void cBoneLightVisualSunSet::Destroy() { CountedDelete(this); }
void cBoneLightVisualMoon::Destroy() { CountedDelete(this); }
void cBoneLightVisualSpot::Destroy() { CountedDelete(this); }

cBoneLightVisualBulb::cBoneLightVisualBulb() = default;
cBoneLightVisualFire::cBoneLightVisualFire() = default;
cBoneLightVisualSun::cBoneLightVisualSun() { m_bSky = 1; }
cBoneLightVisualSunSet::cBoneLightVisualSunSet() { m_bSky = 1; }
cBoneLightVisualMoon::cBoneLightVisualMoon() { m_bSky = 1; }
cBoneLightVisualSpot::cBoneLightVisualSpot() = default;

// Slot 0 serves the coronas and flare elements, slot 1 the disc of sun and moon or the spot's
// cone. Bulb and fire draw from slot 0 alone, hence the null.
void cBoneLightVisualBulb::LoadShaders() { LoadShaderPair("fx_light", nullptr); }
void cBoneLightVisualFire::LoadShaders() { LoadShaderPair("fx_light2", nullptr); }
void cBoneLightVisualSun::LoadShaders() { LoadShaderPair("fx_lightnf", "fx_sun"); }
void cBoneLightVisualSunSet::LoadShaders() { LoadShaderPair("fx_lightnf", "fx_sun"); }
void cBoneLightVisualMoon::LoadShaders() { LoadShaderPair("fx_lightznf", "fx_moon"); }
void cBoneLightVisualSpot::LoadShaders() { LoadShaderPair("fx_light", "notexture"); }

void cBoneLightVisualBulb::Draw()
{
    cBoneLightVisual::Draw();
    const tView v = Look(*this);
    // This glare needs both a direct look and nearness: at glare 1 and distance 5 it is 0.5 * 5 *
    // 0.1 = 0.25, and from 10 on it is 0.
    const float gb = v.dist <= 10.0f ? v.glare * 0.5f * (10.0f - v.dist) * 0.1f : 0.0f;
    Corona(this, v.sFar, v.spin, kTopRight, 1.0f, v, m_hShaders[0]);
    Corona(this, 4.0f * v.sFar, v.spin, kTopLeft, gb, v, m_hShaders[0]);
    if (g_dwLightEffectFlags & 2)
        LampFlare(this, v, 0.25f, 0.5f);
}

void cBoneLightVisualFire::Draw()
{
    cBoneLightVisual::Draw();
    const tView v = Look(*this);
    // Half the bulb's glare strength, spread over a corona of 14.4 instead of 4 times sFar.
    const float gf = v.dist <= 10.0f ? v.glare * 0.5f * (10.0f - v.dist) * 0.1f * 0.5f : 0.0f;
    Corona(this, 4.0f * v.sFar, v.spin, kTopLeft, 0.5f, v, m_hShaders[0]);
    Corona(this, 14.4f * v.sFar, v.spin, kTopLeft, gf, v, m_hShaders[0]);
}

void cBoneLightVisualSun::Draw()
{
    cBoneLightVisual::Draw();
    SunDraw(this, false);
}

void cBoneLightVisualSunSet::Draw()
{
    cBoneLightVisual::Draw();
    SunDraw(this, true);
}

void cBoneLightVisualMoon::Draw()
{
    cBoneLightVisual::Draw();
    // Overrides the fade the base has just worked out, so the moon does not follow the visibility
    // test. Unlike in SunDraw the old value is not put back. The colours below are fixed as well,
    // and m_dwColor has no effect.
    m_fFade = 1.0f;
    const tView v = Look(*this);
    const float halo[4] = { 0.5f, 0.5f, 0.5f, 0.5f };
    const float disc[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    DrawCoronas(2.0f * v.s, -v.roll, kTopLeft, halo, m_hShaders[0]);
    DrawCoronas(2.0f * v.s * 0.33333334f, -v.roll, kWhole, disc, m_hShaders[1]);
}

void cBoneLightVisualSpot::Draw()
{
    cBoneLightVisual::Draw();
    const tView v = Look(*this);
    const float dl = std::sqrt(m_vDir.x * m_vDir.x + m_vDir.y * m_vDir.y + m_vDir.z * m_vDir.z);
    const tVect3 back = dl > 0.0f ? tVect3(-m_vDir.x / dl, -m_vDir.y / dl, -m_vDir.z / dl) : m_vDir;
    const float facing = back.x * v.look.x + back.y * v.look.y + back.z * v.look.z;
    // h is 1 when the camera stands in the beam and looks into the lamp, with facing and cosView
    // both 1; the cone then goes black and the glare takes over. h = 0.75 gives beam 0.5, and at
    // distance 10 gp is 10 * 0.5 * 0.05 = 0.25.
    const float h = std::fabs(facing + v.cosView) * 0.5f;
    const float beam = h < 0.5f ? 1.0f : 2.0f * (1.0f - h);
    const float gp = v.dist <= 20.0f ? (20.0f - v.dist) * (1.0f - beam) * 0.05f : 0.0f;
    Corona(this, 6.0f * v.sFar, 0.0f, kTopLeft, gp, v, m_hShaders[0]);
    DrawCone3D(beam * v.R, beam * v.G, beam * v.B, v.A, m_hShaders[1]);
    // Not tied to bit 1 of g_dwLightEffectFlags, unlike the bulb's flare.
    LampFlare(this, v, 0.5f, 0.5f);
}

void cBoneLightVisualSpot::GetAABB(tAABB* out)
{
    // One half-edge serves all three axes, so the cone's direction need not be known. The defaults
    // give the largest of 0.14, 0.1, 0.8 and 4, a cube of side 8 about the bone.
    float r = std::fmax(std::fmax(m_fIntensity * m_fRadiusScale, m_fConeRadiusStart),
                        std::fmax(m_fConeRadiusEnd, m_fConeEnd));
    if (m_wFlags & FLAG_IGNORE_BOUND)
        r = 0.01f;
    tVect3 pos;
    GetPos(&pos);
    *out = tAABB(pos.x - r, pos.y - r, pos.z - r, pos.x + r, pos.y + r, pos.z + r);
}
