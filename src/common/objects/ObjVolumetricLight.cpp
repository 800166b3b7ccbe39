/*
 * Builds a projector-shaped light from level keys on the server and animates its particles on the
 * client. HandleKey fills the fields, then Spawn aims the light, checks the shape and writes it
 * into m_State. On the client the first Update calls Rebuild, which reads the same m_State slots
 * back, derives the projector matrices and calls CreateParticles; later updates only advance
 * particle times. Spawn's writes and Rebuild's reads must therefore agree on index and meaning.
 * The free functions at the top handle the shared shader name pool, count limits and matrices.
 */
#include "common/objects/ObjVolumetricLight.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/system/Random.h"
#include "engine/modules/ModuleTables.h"
#include "engine/object/KeyProperty.h"
#include "engine/object/ObjManager.h"
#include "engine/shader/ShaderManager.h"

IMPLEMENT_ENTITY_CLASS(cObjVolumetricLight, "vol_light", &cObjScriptedEntity::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjVolumetricLight, cObjScriptedEntity, 2, 0x0000FF00, "volumetric light",
                       "shader name,num particles,projector radius start,projector radius end,projector depth,particle "
                       "speed,particle size,particle opacity,projector type,target,target name",
                       tVect3(1, 1, 1), tVect3(-1, -1, -1))

namespace {

cKeyStringProperty s_kShaderName("shader name", "shader name", "");
cKeyIntProperty s_kParticles("num particles", "number of particles", 150);
cKeyFloatProperty s_kRadiusStart("projector radius start", "start radius of the projector", 1.0f);
cKeyFloatProperty s_kRadiusEnd("projector radius end", "end radius of the projector", 2.0f);
cKeyFloatProperty s_kSpeed("particle speed", "particle speed", 2.0f);
cKeyFloatProperty s_kSize("particle size", "particle size", 1.8f);
cKeyFloatProperty s_kOpacity("particle opacity", "particle opacity", 0.3f);
cKeyChoiceProperty s_kProjectorType("projector type", "projector type", 1,
                                    NewItemListElement(1, "square", NewItemListElement(2, "round", nullptr)));
[[maybe_unused]] const int s_nKeys = cObjVolumetricLight::s_KeyList.Add(
    { &s_kShaderName, &s_kParticles, &s_kRadiusStart, &s_kRadiusEnd, &s_kSpeed, &s_kSize, &s_kOpacity,
      &s_kProjectorType });

constexpr int kFirstFxConfigString = 21;
constexpr int kFxConfigStrings = 128;
constexpr float kDegrees = 57.2957763671875f;
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
// About 1/32767, so a RandomInt result of 32767 scales to 1.
constexpr float kRandomScale = 3.0518509447574615e-05f;
constexpr float kInv255 = 0.003921568859368563f;

// The box starts inside out, with its minimum above its maximum, so the first point given to Grow
// sets both ends.
void EmptyBox(tAABB* box)
{
    *box = tAABB(9999999.0f, 9999999.0f, 9999999.0f, -9999999.0f, -9999999.0f, -9999999.0f);
}

void Grow(tAABB* box, const tVect3& p)
{
    box->min.x = std::min(box->min.x, p.x);
    box->min.y = std::min(box->min.y, p.y);
    box->min.z = std::min(box->min.z, p.z);
    box->max.x = std::max(box->max.x, p.x);
    box->max.y = std::max(box->max.y, p.y);
    box->max.z = std::max(box->max.z, p.z);
}

// x * row 1 + y * row 2 + z * row 3 of the angles' rotation, plus the offset.
tVect3 Place(const float* rot, const tVect3& p, const tVect3& offset)
{
    return tVect3(p.x * rot[0] + p.y * rot[3] + p.z * rot[6] + offset.x,
                  p.x * rot[1] + p.y * rot[4] + p.z * rot[7] + offset.y,
                  p.x * rot[2] + p.y * rot[5] + p.z * rot[8] + offset.z);
}

// The box of the projector's two end squares, half-widths a and b, placed by the rotation and offset.
void ProjectorBox(tAABB* box, const float* rot, const tVect3& offset, float a, float b, float depth)
{
    EmptyBox(box);
    // Corners 0 to 3 belong to the start square and 4 to 7 to the end square; bit 0 picks the sign
    // of x and bit 1 that of y. For example, k = 6 gives (-b, b, depth). Both signs of each
    // half-width are added, so a negative one yields the same box as its absolute value.
    for (int k = 0; k < 8; ++k) {
        const float half = k < 4 ? a : b;
        const tVect3 corner((k & 1) ? half : -half, (k & 2) ? half : -half, k < 4 ? 0.0f : depth);
        Grow(box, Place(rot, corner, offset));
    }
}

} // namespace

// An empty or null config string counts as free. Names already in the pool are not compared, so
// two lights with the same shader take two slots. If the engine functions are not set, the result
// is -1 without a log line.
int TakeFxConfigString(const char* shaderName)
{
    if (!g_EngineTable.EngSvGetConfigString || !g_EngineTable.EngSvSetConfigString)
        return -1;
    for (int i = kFirstFxConfigString; i < kFirstFxConfigString + kFxConfigStrings; ++i) {
        const char* text = g_EngineTable.EngSvGetConfigString(i);
        if (!text || !*text) {
            g_EngineTable.EngSvSetConfigString(i, shaderName ? shaderName : "");
            return i;
        }
    }
    Printf(CH_FX, "Warning: no config string left for the shader '%s'\n", shaderName ? shaderName : "");
    return -1;
}

void LoadPublishedFxShader(int slot, char** name, int32_t* shader)
{
    const char* text = slot >= 0 && g_EngineTable.EngClGetConfigString ? g_EngineTable.EngClGetConfigString(slot) : nullptr;
    // The caller's old name is freed and replaced by a copy of its own, which the caller must free
    // later. This happens even without a shader manager, in which case the shader handle is left
    // as it was.
    sstrfree(*name);
    *name = sstrdup(text ? text : "");
    if (!g_pShaderManager)
        return;
    // The held shader is released before its handle is overwritten, since nothing else would
    // remember it.
    if (*shader != -1)
        g_pShaderManager->DeleteShader(*shader);
    g_pShaderManager->BeginShadersLoad();
    *shader = **name ? g_pShaderManager->LoadShader(*name) : -1;
    if (*shader == -1)
        *shader = g_pShaderManager->LoadShader("DefaultFXShader");
    g_pShaderManager->EndShadersLoad();
}

// The count is published as int16_t, where 40000 would turn into -25536; here it becomes 32767,
// and -5 becomes 0.
int32_t ClampParticleCount(int32_t count, const char* className)
{
    const int32_t held = std::clamp(count, 0, cObjVolumetricLight::MAX_PARTICLES);
    if (held != count)
        Printf(CH_FX, "Warning: %s: %d particles held to %d\n", className, count, held);
    return held;
}

void MatLookAt(float* m, const tVect3& eye, const tVect3& d)
{
    // This is the cross product of the world's +y axis with d, giving a horizontal side axis. It
    // has zero length when d is vertical, so the scaling is skipped then to avoid dividing by
    // zero.
    tVect3 r(d.z, 0.0f, -d.x);
    if (const float length = VecLength(&r); length != 0.0f)
        VecScale(&r, 1.0f / length);
    tVect3 v;
    VecCross(&v, &d, &r);
    // Points are row vectors here: the axes stand in the columns and the last row moves the eye to
    // the origin. With d = (0, 0, 1) the axes are the world's own, and a point 5 ahead of the eye
    // comes out as (0, 0, 5).
    const float rows[16] = { r.x, v.x, d.x, 0.0f, r.y, v.y, d.y, 0.0f, r.z, v.z, d.z, 0.0f,
                             -VecDot(&eye, &r), -VecDot(&eye, &v), -VecDot(&eye, &d), 1.0f };
    std::copy(rows, rows + 16, m);
}

void MatProjection(float* m, float nearDistance, float farDistance, float fovX, float fovY)
{
    // The two distances must differ, or this divides by zero.
    const float q = farDistance / (farDistance - nearDistance);
    const float g = -q * nearDistance;
    std::fill(m, m + 16, 0.0f);
    // The x, y and w terms all carry the factor g, so it cancels on division by w: x / w is x / (z
    // * tan(fovX / 2)), which reaches 1 at the edge of the field of view.
    m[0] = g / std::tan(fovX / 2.0f);
    m[5] = g / std::tan(fovY / 2.0f);
    m[10] = g * q;
    m[11] = g;
    m[14] = 1.0f;
}

cObjVolumetricLight::cObjVolumetricLight()
{
    m_wRenderFlags |= 0x0100 | 0x0800;
    m_State.m_bEntityType = TYPE_VOLUMETRIC;
}

cObjVolumetricLight::~cObjVolumetricLight()
{
    if (m_nShader != -1 && g_pShaderManager)
        g_pShaderManager->DeleteShader(m_nShader);
    sstrfree(m_pszShaderName);
    FreeArrays();
}

// Clearing the pointers makes a repeated call harmless. CreateParticles starts with one and the
// destructor ends with another, and null also tells Update that there are no particles.
void cObjVolumetricLight::FreeArrays()
{
    delete[] m_pVertices;
    delete[] m_pParticles;
    m_pVertices = nullptr;
    m_pParticles = nullptr;
}

// A copy without an object manager counts as neither half, so its Update does nothing.
bool cObjVolumetricLight::IsClientHalf() const
{
    return m_pObjManager && !m_pObjManager->IsServer();
}

int cObjVolumetricLight::HandleKey(const char* key, const char* value)
{
    guard(cObjVolumetricLight::HandleKey);
    // A null key matches no property and so falls through to the parent class.
    const auto is = [key](const cKeyProperty& property) { return key && strcasecmp(key, property.m_pszName) == 0; };
    if (is(s_kShaderName)) {
        // The key may come more than once, so the earlier string is freed before its replacement
        // is stored; the destructor frees the last one.
        sstrfree(m_pszShaderName);
        m_pszShaderName = s_kShaderName.Read(value);
    } else if (is(s_kParticles)) {
        m_nParticles = ClampParticleCount(s_kParticles.Read(value), "vol_light");
    } else if (is(s_kRadiusStart)) {
        m_fRadiusStart = s_kRadiusStart.Read(value);
    } else if (is(s_kRadiusEnd)) {
        m_fRadiusEnd = s_kRadiusEnd.Read(value);
    } else if (is(s_kSpeed)) {
        m_fParticleSpeed = s_kSpeed.Read(value);
    } else if (is(s_kSize)) {
        m_fParticleSize = s_kSize.Read(value);
    } else if (is(s_kOpacity)) {
        m_fOpacity = s_kOpacity.Read(value);
    } else if (is(s_kProjectorType)) {
        m_nProjectorType = s_kProjectorType.Read(value);
    } else {
        return cObjScriptedEntity::HandleKey(key, value);
    }
    return 1;
    unguard;
}

void cObjVolumetricLight::Spawn()
{
    guard(cObjVolumetricLight::Spawn);
    cObjScriptedEntity::Spawn();
    if (cObjEntity* target = FindEntity(m_szTarget, "obj_base_entity")) {
        tVect3 n;
        VecSub(&n, &target->m_vPos, &m_vPos);
        // With a target, its distance becomes the projector's depth; without one, the depth and
        // the angles stay as they were.
        m_fDepth = VecLength(&n);
        tVect3 angles(0.0f, 0.0f, 0.0f);
        // A target at the light's own position gives no direction, so the angles stay 0 and the
        // division is avoided.
        if (m_fDepth > 0.0f) {
            VecScale(&n, 1.0f / m_fDepth);
            // Pitch is negative when looking up, and yaw is measured from +z towards +x. A target
            // 10 along +x and 10 up gives pitch -45, yaw 90 and a depth of about 14.14. Rebuild
            // turns the angles back into a direction and relies on these same signs.
            angles = tVect3(std::atan2(-n.y, std::sqrt(n.x * n.x + n.z * n.z)) * kDegrees,
                            std::atan2(n.x, n.z) * kDegrees, 0.0f);
        }
        SetAngle(&angles);
    } else {
        const tVect3 own = m_vAngles;
        SetAngle(&own);
    }
    m_nParticles = ClampParticleCount(m_nParticles, "vol_light");
    // The first reason that applies is the one logged. Equal radii would make Rebuild's apex
    // distance divide by zero, and the speed divides each particle's path length. Writing the
    // speed test as a negated comparison also catches NaN.
    const char* refusal = m_fRadiusStart == m_fRadiusEnd       ? "equal projector radii"
                          : !(m_fParticleSpeed > 0.0f)         ? "a particle speed of 0 or less"
                          : m_nProjectorType != PROJECTOR_SQUARE && m_nProjectorType != PROJECTOR_ROUND
                              ? "an unknown projector type"
                          : m_fParticleSize == 0.0f ? "a particle size of 0"
                                                    : nullptr;
    if (refusal) {
        Printf(CH_FX, "Warning: vol_light '%s' refused: %s; it shows no particles\n",
               m_szTargetName ? m_szTargetName : "", refusal);
        // The rest of the shape is still published, but a count of 0 makes the client allocate no
        // particles.
        m_nParticles = 0;
    }
    m_State.m_anCustom[0] = int16_t(TakeFxConfigString(m_pszShaderName));
    m_State.m_abyCustom[0] = uint8_t(m_nProjectorType);
    // Opacity travels as one byte, so it is meant to lie in 0 to 1 and loses some precision: 0.3
    // becomes 76, which Rebuild reads back as about 0.298.
    m_State.m_abyCustom[1] = uint8_t(int32_t(m_fOpacity * 255.0f));
    m_State.m_anCustom[1] = int16_t(m_nParticles);
    m_State.m_afCustom[0] = m_fRadiusStart;
    m_State.m_afCustom[1] = m_fRadiusEnd;
    m_State.m_afCustom[2] = m_fDepth;
    m_State.m_afCustom[3] = m_fParticleSize;
    m_State.m_afCustom[4] = m_fParticleSpeed;
    float rot[9];
    EntityRotMatrix(&m_vAngles, rot);
    ProjectorBox(&m_AABB, rot, m_vPos, 0.5f * m_fRadiusStart - m_fParticleSize, 0.5f * m_fRadiusEnd + m_fParticleSize,
                 m_fDepth);
    unguard;
}

// Replaces the client's fields with the published values before deriving anything from them. The
// steps run in dependency order: the shape gives the apex, the apex gives the view and the clip
// distances, and the particles come last because they use the finished fields.
void cObjVolumetricLight::Rebuild()
{
    LoadPublishedFxShader(m_State.m_anCustom[0], &m_pszShaderName, &m_nShader);
    // The received count is clamped again because it sizes the arrays; a negative value becomes 0.
    m_nParticles = std::clamp<int32_t>(m_State.m_anCustom[1], 0, MAX_PARTICLES);
    m_fDepth = m_State.m_afCustom[2];
    m_nProjectorType = m_State.m_abyCustom[0];
    m_fOpacity = float(m_State.m_abyCustom[1]) * kInv255;
    m_fRadiusEnd = m_State.m_afCustom[1];
    m_fRadiusStart = m_State.m_afCustom[0];
    m_fParticleSpeed = m_State.m_afCustom[4];
    m_fParticleSize = m_State.m_afCustom[3];
    // What a server refuses it publishes without particles; a record that still names
    // such a shape builds none either, rather than divide by zero.
    if (m_fRadiusStart == m_fRadiusEnd || !(m_fParticleSpeed > 0.0f) ||
        (m_nProjectorType != PROJECTOR_SQUARE && m_nProjectorType != PROJECTOR_ROUND))
        m_nParticles = 0;
    const float p = m_vAngles.x * DEG2RAD, y = m_vAngles.y * DEG2RAD;
    // The unit forward axis, the inverse of the angle calculation in Spawn.
    const tVect3 d(std::sin(y) * std::cos(p), -std::sin(p), std::cos(y) * std::cos(p));
    // By similar triangles, k is how far behind the entity the projector's sides meet. Radii 1 and
    // 2 with depth 20 give k = 20, so the apex lies 20 behind and the end plane is 40 from it.
    const float k = m_fRadiusEnd != m_fRadiusStart ? m_fRadiusStart * m_fDepth / (m_fRadiusEnd - m_fRadiusStart) : 0.0f;
    const tVect3 apex(m_vPos.x - d.x * k, m_vPos.y - d.y * k, m_vPos.z - d.z * k);
    MatLookAt(m_mView, apex, d);
    // The near plane passes through the entity itself, and the far plane lies k beyond the end
    // plane: 20 and 60 in the same example.
    m_fNear = k;
    m_fFar = 2.0f * k + m_fDepth;
    const float reach = k + m_fDepth;
    // The arcsine of end radius over slant length equals the arctangent of end radius over reach.
    // For 2 and 40 the full angle is about 0.1 radians, which gives a half-width of 1 at the near
    // plane, the start radius.
    m_fFov = 2.0f * std::asin(m_fRadiusEnd / std::sqrt(m_fRadiusEnd * m_fRadiusEnd + reach * reach));
    MatProjection(m_mProj, m_fNear, m_fFar, m_fFov, m_fFov);
    CreateParticles();
}

// Gives each particle a straight path across the projector at its own depth. m_fParticleSpeed must
// be above 0 when there are particles; Rebuild ensures this by setting the count to 0 otherwise.
void cObjVolumetricLight::CreateParticles()
{
    guard(cObjVolumetricLight::CreateParticles);
    // Frees the previous arrays first, so a repeated call does not leak them; with a count of 0
    // both pointers then stay null.
    FreeArrays();
    float rot[9];
    EntityRotMatrix(&m_vAngles, rot);
    const int n = m_nParticles;
    if (n > 0) {
        m_pParticles = new tParticle[size_t(n)];
        // Each particle has six vertices of its own.
        m_pVertices = new tVertex[size_t(n) * 6];
    }
    const float spread = m_fRadiusEnd - m_fRadiusStart;
    for (int i = 0; i < n; ++i) {
        tParticle& particle = m_pParticles[i];
        particle = {};
        // Particles are spread evenly in depth, and the last one stops short of the end plane.
        // With 150 particles, depth 20 and radii 1 and 2, particle 75 has t = 0.5, depth 10 and r
        // = 1.5.
        const float t = float(i) / float(n);
        particle.m_fPlaneDepth = t * m_fDepth;
        const float f = float(RandomInt()) * kRandomScale;
        const float r = spread * t + m_fRadiusStart;
        tVect3 start(0.0f, 0.0f, particle.m_fPlaneDepth), end = start;
        if (m_nProjectorType == PROJECTOR_SQUARE) {
            const float h = 2.0f * spread * (2.0f * f - 1.0f);
            start = tVect3(-r, h, particle.m_fPlaneDepth);
            end = tVect3(r, h, particle.m_fPlaneDepth);
        } else if (m_nProjectorType == PROJECTOR_ROUND) {
            // The angle lies between 0.3 and 0.7 pi when f is 0 to 1. Both ends get the same
            // height, r * cos(a), so the path is a level chord from +x to -x. At f = 0.5 it is the
            // full diameter, and the limits keep it above 0.8 of that.
            const float a = (0.4f * f + 0.3f) * kPi;
            start = tVect3(r * std::cos(kHalfPi - a), r * std::sin(kHalfPi - a), particle.m_fPlaneDepth);
            end = tVect3(r * std::cos(a + kHalfPi), r * std::sin(a + kHalfPi), particle.m_fPlaneDepth);
        }
        particle.m_vStart = Place(rot, start, m_vPos);
        particle.m_vEnd = Place(rot, end, m_vPos);
        tVect3 chord;
        VecSub(&chord, &particle.m_vEnd, &particle.m_vStart);
        // A chord of 3 at speed 2 gives 1.5, the value at which the particle's time wraps.
        particle.m_fTravelTime = VecLength(&chord) / m_fParticleSpeed;
        // A random starting time within the path keeps the particles from all setting out
        // together.
        particle.m_fTime = float(RandomInt()) * kRandomScale * particle.m_fTravelTime;
    }
    ProjectorBox(&m_AABB, rot, m_vPos, m_fRadiusStart - m_fParticleSize, m_fRadiusEnd + m_fParticleSize, m_fDepth);
    unguard;
}

void cObjVolumetricLight::Update(float frameTime)
{
    guard(cObjVolumetricLight::Update);
    if (!IsClientHalf())
        return;
    cObjScriptedEntity::Update(frameTime);
    if (!m_bBuilt) {
        // Rebuilding waits for the first client update and happens once, so later changes to the
        // published record are not picked up here.
        m_bBuilt = true;
        Rebuild();
    }
    for (int i = 0; i < m_nParticles && m_pParticles; ++i) {
        tParticle& particle = m_pParticles[i];
        // A path of zero length has a travel time of 0, for which fmod would return NaN, so its
        // time is left alone. The others advance at a rate that grows with their index: particle 0
        // at 0.01 of the frame time, particle 75 of 150 at 0.51. The 0.01 keeps particle 0 moving.
        if (particle.m_fTravelTime > 0.0f)
            particle.m_fTime = std::fmod(
                particle.m_fTime + (float(i) / float(m_nParticles) + 0.01f) * frameTime, particle.m_fTravelTime);
    }
    unguard;
}
