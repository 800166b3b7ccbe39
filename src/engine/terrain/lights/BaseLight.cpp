/*
 * Turns light records into live lights and back, and answers what a light adds at a point, what
 * the renderer gets for it and how it looks as a debug outline. Load and Save run down the class
 * chain: each class lets its base handle the front of the record, then works on the bytes right
 * behind it. The point, spot and dynamic kinds share the helpers for distance fade, cone fade and
 * record filling. The surface check in Load and the switching of surfaces both go through
 * m_pLevel, so SetMap has to come before them.
 */
#include "engine/terrain/lights/BaseLight.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Shapes.h"
#include "engine/render/front/Render.h"
#include "engine/terrain/lights/LightBytes.h"
#include "engine/terrain/lights/LightLevel.h"

namespace {

using lightbytes::F32;
using lightbytes::PutF32;
using lightbytes::PutU32;
using lightbytes::U32;

tVect3 Vec(const uint8_t* p) { return tVect3(F32(p), F32(p + 4), F32(p + 8)); }

void PutVec(uint8_t* p, const tVect3& v)
{
    PutF32(p, v.x);
    PutF32(p + 4, v.y);
    PutF32(p + 8, v.z);
}

tVect3 Sub(const tVect3& a, const tVect3& b) { return tVect3(a.x - b.x, a.y - b.y, a.z - b.z); }

// Clears the whole record first, so callers set the type, the cone fields and the attenuation
// after this call. CalcAten also divides by the range stored here.
void PointRecord(const cBaseLight& light, tRenderLight* record)
{
    *record = tRenderLight{};
    for (int i = 0; i < 3; ++i)
        record->m_afDiffuse[i] = record->m_afSpecular[i] = light.m_afColor[i];
    // Alpha is fixed at 1, whereas a directional light passes on its own m_afColor[3].
    record->m_afDiffuse[3] = record->m_afSpecular[3] = 1.0f;
    record->m_vPosition = light.m_vPos;
    record->m_fRange = light.m_fRange;
}

// The omni part of a point light's contribution: the distance attenuation, 0 at or past the range.
float Omni(const cBaseLight& light, const tVect3& point, tVect3* direction)
{
    *direction = Sub(point, light.m_vPos);
    const float d = VecLength(direction);
    // Also catches a range of zero or less, so the division below never sees one. The direction is
    // then still the raw offset from the light, not a unit vector.
    if (d >= light.m_fRange)
        return 0.0f;
    VecNormalize(direction);
    // A linear fade: distance 125 with range 500 gives 0.75.
    return 1.0f - d / light.m_fRange;
}

// The cone factor of a spot light at the unit direction to the point, 0 outside the outer cone.
float Cone(const tVect3& toPoint, const tVect3& axis, float innerDeg, float outerDeg)
{
    // Both vectors need unit length for q to be a cosine. Cosines shrink as the angle grows, so a
    // smaller q lies further off the axis.
    const float q = VecDot(&toPoint, &axis);
    const float cosOuter = std::cos(outerDeg * DEG2RAD), cosInner = std::cos(innerDeg * DEG2RAD);
    if (q < cosOuter)
        return 0.0f;
    if (q >= cosInner)
        return 1.0f;
    // Linear in the cosine, not in the angle: 30 and 45 degrees have cosines 0.866 and 0.707, so q
    // = 0.787 gives about 0.5. Equal angles never get here, since q is then either below the
    // shared cosine or not, and the divisor cannot be zero.
    return (q - cosOuter) / (cosInner - cosOuter);
}

// Writes red, green and blue only; a fourth entry keeps the caller's value.
void Tint(const cBaseLight& light, float factor, float* colour)
{
    for (int i = 0; i < 3; ++i)
        colour[i] = factor * light.m_afColor[i];
}

// The cone outline: ten rim points at the range along the direction, joined and tied to the apex.
void DrawCone(const cBaseLight& light, const tVect3& dir, float outerDeg)
{
    if (!g_pRender)
        return;
    const float rim = light.m_fRange * std::sin(outerDeg * DEG2RAD);
    const float len = VecLength(&dir);
    float yaw = 0.0f, pitch = 0.0f;
    // A zero direction keeps both angles at 0, which points the cone along +Z and avoids dividing
    // by len.
    if (len > 0.0f) {
        yaw = std::atan2(dir.x, dir.z);
        // Rounding can push the ratio just past 1, where asin gives NaN, hence the clamp. The
        // minus matches az.y, which is -sin(pitch): straight up, (0, 1, 0), gives a pitch of -90
        // degrees and az (0, 1, 0).
        pitch = -std::asin(std::clamp(dir.y / len, -1.0f, 1.0f));
    }
    const float sy = std::sin(yaw), cy = std::cos(yaw), sp = std::sin(pitch), cp = std::cos(pitch);
    // +Z turned onto the direction; x and y span the rim.
    const tVect3 ax(cy, 0.0f, -sy), ay(sp * sy, cp, sp * cy), az(cp * sy, -sp, cp * cy);
    tVect3 points[10];
    for (int k = 0; k < 10; ++k) {
        const float a = float(k) * 0.31415927f;
        const float x = rim * std::cos(a), y = rim * std::sin(a), z = light.m_fRange;
        points[k] = tVect3(light.m_vPos.x + x * ax.x + y * ay.x + z * az.x, light.m_vPos.y + x * ax.y + y * ay.y + z * az.y,
                           light.m_vPos.z + x * ax.z + y * ay.z + z * az.z);
    }
    const uint32_t colour = light.PackedColor();
    for (int k = 1; k < 10; ++k) {
        g_pRender->DrawLine3D(&points[k - 1], &points[k], colour);
        g_pRender->DrawLine3D(&points[k], &light.m_vPos, colour);
    }
}

void DrawRangeSphere(const cBaseLight& light)
{
    if (!g_pRender)
        return;
    const tSphere sphere{ light.m_vPos, light.m_fRange };
    g_pRender->DrawSphere(&sphere, light.PackedColor());
}

// Once per frame: false when the frame was drawn already.
bool NewFrame(cBaseLight& light, int frame)
{
    if (frame == light.m_nLastFrame)
        return false;
    light.m_nLastFrame = frame;
    return true;
}

} // namespace

size_t cBaseLight::Load(const uint8_t* record, size_t length)
{
    // Tested before a field is written, so a short record leaves the light as it was.
    if (length < BASE_SIZE)
        return 0;
    m_vPos = Vec(record);
    for (int i = 0; i < 4; ++i)
        m_afColor[i] = F32(record + 12 + 4 * i);
    m_fRange = F32(record + 28);
    m_nSwitchMode = int32_t(U32(record + 32));
    m_nOn = int32_t(U32(record + 36));
    // m_nInitialStyle keeps the record's style, while SetAppearance later changes m_nStyle alone.
    m_nStyle = m_nInitialStyle = int32_t(U32(record + 40));
    return BASE_SIZE;
}

// The caller supplies a buffer of at least GetSize() bytes; no length is passed in to check
// against.
void cBaseLight::Save(uint8_t* record) const
{
    PutVec(record, m_vPos);
    for (int i = 0; i < 4; ++i)
        PutF32(record + 12 + 4 * i, m_afColor[i]);
    PutF32(record + 28, m_fRange);
    PutU32(record + 32, uint32_t(m_nSwitchMode));
    PutU32(record + 36, uint32_t(m_nOn));
    // This is the current style, so one set through SetAppearance since loading is what gets
    // stored.
    PutU32(record + 40, uint32_t(m_nStyle));
    PutU32(record + 44, 0);
}

void cBaseLight::CalcAten(tRenderLight* light, float a0, float m, float f)
{
    // The range must already be in the record and must not be zero.
    light->m_fAttenuation0 = a0;
    light->m_fAttenuation1 = (4.0f * m - f - 3.0f) / (2.0f * light->m_fRange);
    light->m_fAttenuation2 = (2.0f * f - 4.0f * m + 2.0f) / (2.0f * light->m_fRange);
}

uint32_t cBaseLight::PackedColor() const
{
    // The clamp comes first because a float outside the byte's range has no defined conversion.
    // The fraction is cut off, so 0.5 becomes 127 and an opaque (1, 0.5, 0) packs to 0xFFFF7F00.
    auto byte = [](float c) { return uint32_t(uint8_t(std::clamp(c, 0.0f, 1.0f) * 255.0f)); };
    return byte(m_afColor[3]) << 24 | byte(m_afColor[0]) << 16 | byte(m_afColor[1]) << 8 | byte(m_afColor[2]);
}

size_t cBaseStaticLight::Load(const uint8_t* record, size_t length)
{
    const size_t base = cBaseLight::Load(record, length);
    if (!base || length - base < 4)
        return 0;
    const uint32_t count = U32(record + base);
    // Dividing the bytes left, instead of multiplying count by 8, cannot overflow on a huge count.
    // A 68-byte record has 16 bytes behind the count, so two pairs pass and three do not. On
    // failure the base fields are already overwritten, but m_Surfs is not.
    if (count > (length - base - 4) / 8)
        return 0;
    m_Surfs.clear();
    m_Surfs.reserve(count);
    // Without a level the count is -1, which turns the range check off and keeps every pair.
    const int surfaces = m_pLevel ? m_pLevel->GetLightSurfCount() : -1;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* pair = record + base + 4 + 8 * i;
        const tLitSurf lit{ U32(pair), U32(pair + 4) };
        if (surfaces >= 0 && lit.m_dwSurf >= uint32_t(surfaces)) {
            Printf(CH_LIGHTENGINE, "light at (%g, %g, %g): surface %u outside the level's %d, dropped\n", m_vPos.x,
                   m_vPos.y, m_vPos.z, lit.m_dwSurf, surfaces);
            continue;
        }
        m_Surfs.push_back(lit);
    }
    // Dropped pairs count too, because the derived fields start behind all the stored pairs.
    // GetSize counts only the kept ones, so it can be smaller than this result.
    return base + 4 + 8 * size_t(count);
}

void cBaseStaticLight::Save(uint8_t* record) const
{
    cBaseLight::Save(record);
    PutU32(record + BASE_SIZE, uint32_t(m_Surfs.size()));
    for (size_t i = 0; i < m_Surfs.size(); ++i) {
        PutU32(record + BASE_SIZE + 4 + 8 * i, m_Surfs[i].m_dwSurf);
        PutU32(record + BASE_SIZE + 8 + 8 * i, m_Surfs[i].m_dwBit);
    }
}

void cBaseStaticLight::SwitchSurfaces(bool on)
{
    if (m_nSwitchMode != 1 || !m_pLevel)
        return;
    for (const tLitSurf& lit : m_Surfs) {
        tLightSurfVariants variants;
        if (!m_pLevel->GetLightSurfVariants(int(lit.m_dwSurf), variants))
            continue;
        // The modulo keeps the shift below 32, from where it would be undefined. The mask leaves
        // nothing of bits 8 to 31, so such a pair changes no variant.
        const uint32_t bit = (1u << (lit.m_dwBit % 32)) & 0xFF;
        const uint8_t wanted = on ? uint8_t(*variants.m_pWanted | bit) : uint8_t(*variants.m_pWanted & ~bit);
        if (wanted == *variants.m_pWanted)
            continue;
        *variants.m_pWanted = wanted;
        // The flag says that wanted and shown differ, not that a switch took place. With shown at
        // 0b001, turning on bit 2 makes wanted 0b101 and raises the flag; turning it off again
        // while shown is unchanged restores 0b001 and clears it.
        if (wanted != *variants.m_pShown)
            *variants.m_pFlags |= cLightLevel::VARIANT_CHANGED;
        else
            *variants.m_pFlags &= ~cLightLevel::VARIANT_CHANGED;
    }
}

void cBaseStaticLight::TurnOn()
{
    // The state is recorded in every switch mode, even where SwitchSurfaces then does nothing.
    m_nOn = 1;
    SwitchSurfaces(true);
}

void cBaseStaticLight::TurnOff()
{
    m_nOn = 0;
    SwitchSurfaces(false);
}

void cBaseStaticLight::Toggle()
{
    // TurnOn and TurnOff are virtual. m_nOn is set before the one and cleared after the other, so
    // an override of either starts with m_nOn non-zero.
    if (!m_nOn) {
        m_nOn = 1;
        TurnOn();
    } else {
        TurnOff();
        m_nOn = 0;
    }
}

size_t cDirectionalLight::Load(const uint8_t* record, size_t length)
{
    const size_t base = cBaseStaticLight::Load(record, length);
    // The base fields and the surface list are already replaced by now, so a 0 from here leaves a
    // partly loaded light.
    if (!base || length - base < 12)
        return 0;
    m_vDir = Vec(record + base);
    return base + 12;
}

void cDirectionalLight::Save(uint8_t* record) const
{
    cBaseStaticLight::Save(record);
    // The class name picks the offset right behind the pairs; the virtual GetSize would already
    // include these 12 bytes.
    PutVec(record + cBaseStaticLight::GetSize(), m_vDir);
}

void cDirectionalLight::Draw(int frame)
{
    if (!g_pRender)
        return;
    // Drawn on every call, without the once-per-frame test of the other kinds, and in white
    // instead of the light's colour.
    const tSphere sphere{ m_vPos, 0.25f };
    g_pRender->DrawSphere(&sphere, 0xFFFFFFFF);
    g_pRender->DrawDart(&m_vPos, &m_vDir, 0xFFFFFFFF, 1.0f);
}

float cDirectionalLight::GetDirectional(const tVect3& point, tVect3* direction, float* colour) const
{
    *direction = m_vDir;
    // Copies four floats where the point kinds write three, so the caller's array needs room for
    // four. The colour is not scaled by the result, which is the brightest channel: (0.2, 0.6,
    // 0.4) gives 0.6.
    for (int i = 0; i < 4; ++i)
        colour[i] = m_afColor[i];
    return std::max({ m_afColor[0], m_afColor[1], m_afColor[2] });
}

void cDirectionalLight::GetLight(tRenderLight* light) const
{
    *light = tRenderLight{};
    // The renderer's type numbers are not eLightKind values: directional is 2 here and 3 there.
    light->m_nType = 2;
    for (int i = 0; i < 4; ++i)
        light->m_afDiffuse[i] = light->m_afSpecular[i] = m_afColor[i];
    light->m_vDirection = m_vDir;
}

void cPointRadialLight::Draw(int frame)
{
    if (NewFrame(*this, frame))
        DrawRangeSphere(*this);
}

float cPointRadialLight::GetDirectional(const tVect3& point, tVect3* direction, float* colour) const
{
    const float aten = Omni(*this, point, direction);
    // With a factor of 0 the caller's colour is left alone, so it has meaning only when the result
    // is above 0.
    if (aten > 0.0f)
        Tint(*this, aten, colour);
    return aten;
}

void cPointRadialLight::GetLight(tRenderLight* light) const
{
    PointRecord(*this, light);
    light->m_nType = 0;
    CalcAten(light, LIGHT_ATEN_CONST, LIGHT_ATEN_MIDDLE, LIGHT_ATEN_FAR);
}

size_t cPointSpotLight::Load(const uint8_t* record, size_t length)
{
    const size_t base = cBaseStaticLight::Load(record, length);
    if (!base || length - base < 20)
        return 0;
    m_fInner = F32(record + base);
    m_fPenumbra = F32(record + base + 4);
    m_vDir = Vec(record + base + 8);
    return base + 20;
}

void cPointSpotLight::Save(uint8_t* record) const
{
    cBaseStaticLight::Save(record);
    const size_t at = cBaseStaticLight::GetSize();
    PutF32(record + at, m_fInner);
    PutF32(record + at + 4, m_fPenumbra);
    PutVec(record + at + 8, m_vDir);
}

void cPointSpotLight::Draw(int frame)
{
    if (NewFrame(*this, frame))
        DrawCone(*this, m_vDir, m_fInner + m_fPenumbra);
}

float cPointSpotLight::GetDirectional(const tVect3& point, tVect3* direction, float* colour) const
{
    const float aten = Omni(*this, point, direction);
    // Leaves before the cone test, which needs the unit direction that Omni gives only within the
    // range.
    if (aten <= 0.0f)
        return 0.0f;
    const float factor = aten * Cone(*direction, m_vDir, m_fInner, m_fInner + m_fPenumbra);
    if (factor > 0.0f)
        Tint(*this, factor, colour);
    return factor;
}

void cPointSpotLight::GetLight(tRenderLight* light) const
{
    PointRecord(*this, light);
    light->m_nType = 1;
    light->m_vDirection = m_vDir;
    light->m_fTheta = m_fInner * DEG2RAD;
    // The penumbra is a width added to the inner angle, not the outer angle itself: 30 and 15 give
    // 30 and 45 degrees, about 0.524 and 0.785 radians.
    light->m_fPhi = (m_fInner + m_fPenumbra) * DEG2RAD;
    light->m_fFalloff = 1.0f;
    CalcAten(light, LIGHT_ATEN_CONST, LIGHT_ATEN_MIDDLE, LIGHT_ATEN_FAR);
}

void cDynamicLight::Draw(int frame)
{
    if (!NewFrame(*this, frame))
        return;
    // The outline uses the stored angles, without the widening in GetDirectional and GetLight.
    if (m_nKind == LIGHT_OMNI)
        DrawRangeSphere(*this);
    else
        DrawCone(*this, m_vDir, m_fInner + m_fPenumbra);
}

float cDynamicLight::GetDirectional(const tVect3& point, tVect3* direction, float* colour) const
{
    const float aten = Omni(*this, point, direction);
    if (aten <= 0.0f)
        return 0.0f;
    float factor = aten;
    // The outer angle is widened by 20 degrees, so 30 + 15 becomes 65. The cap at 90 keeps points
    // behind the light dark: their q is negative while the outer cosine is about 0.
    if (m_nKind != LIGHT_OMNI)
        factor *= Cone(*direction, m_vDir, m_fInner, std::min(m_fInner + m_fPenumbra + 20.0f, 90.0f));
    if (factor > 0.0f)
        Tint(*this, factor, colour);
    return factor;
}

void cDynamicLight::GetLight(tRenderLight* light) const
{
    PointRecord(*this, light);
    light->m_nType = 0;
    if (m_nKind != LIGHT_OMNI) {
        constexpr float kRightAngle = 1.5707964f;
        light->m_nType = 1;
        light->m_vDirection = m_vDir;
        // Here the inner angle is widened as well, by 10 degrees, so 30 and 15 give 40 and 65
        // degrees.
        light->m_fTheta = std::min((m_fInner + 10.0f) * DEG2RAD, kRightAngle);
        light->m_fPhi = std::min((m_fInner + m_fPenumbra + 20.0f) * DEG2RAD, kRightAngle);
        light->m_fFalloff = 1.0f;
    }
    CalcAten(light, LIGHT_ATEN_CONST, LIGHT_ATEN_MIDDLE, LIGHT_ATEN_FAR);
}
