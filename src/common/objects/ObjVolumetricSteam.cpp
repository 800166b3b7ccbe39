/*
 * Carries the steam's settings from the entity's keys to moving sprites on the client. HandleKey
 * fills the members, Spawn packs them into the custom slots of m_State, and the client's first
 * Update unpacks them, loads the shader and calls ParticlesCreate. From then on Update moves the
 * particles as offsets from the entity's position, and Draw expands each into six vertices of one
 * shared buffer. The half extents and margin measured in ParticlesCreate also steer the movement
 * and the fading, so it has to run before either. The slot order in Spawn and in Update must
 * agree.
 */
#include "common/objects/ObjVolumetricSteam.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

#include "common/objects/ObjVolumetricLight.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/system/Random.h"
#include "engine/object/KeyProperty.h"
#include "engine/object/ObjManager.h"
#include "engine/render/front/Render.h"
#include "engine/shader/ShaderManager.h"

IMPLEMENT_ENTITY_CLASS(cObjVolumetricSteam, "vol_steam", &cObjScriptedEntity::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjVolumetricSteam, cObjScriptedEntity, 4, 0x0000FF00, "volumetric steam",
                       "shader name,density,aspect,wind x,wind z", tVect3(1, 1, 1), tVect3(-1, -1, -1))

namespace {

cKeyStringProperty s_kShaderName("shader name", "shader name", "");
cKeyFloatProperty s_kWidth("particle width", "particle width", 1.0f);
cKeyFloatProperty s_kHeight("particle height", "particle height", 1.0f);
cKeyFloatProperty s_kDensity("particle density", "particles per meter", 1.0f);
cKeyFloatProperty s_kWindX("wind x", "X component of the wind direction", 0.0f);
cKeyFloatProperty s_kWindZ("wind z", "Z component of the wind direction", 0.0f);
// The constant exists for its initialiser, which registers the keys during static initialisation.
// It stands below the properties because objects in one file are constructed from top to bottom.
[[maybe_unused]] const int s_nKeys = cObjVolumetricSteam::s_KeyList.Add(
    { &s_kShaderName, &s_kWidth, &s_kHeight, &s_kDensity, &s_kWindX, &s_kWindZ });

// This is 1 / 32767, so a random integer of 0..32767 maps onto 0..1.
constexpr float kRandomScale = 3.0518509447574615e-05f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kIdentity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };

float Random01()
{
    return float(RandomInt()) * kRandomScale;
}

} // namespace

cObjVolumetricSteam::cObjVolumetricSteam()
{
    m_wRenderFlags |= 0x0100 | 0x0800;
    m_State.m_bEntityType = TYPE_STEAM;
}

cObjVolumetricSteam::~cObjVolumetricSteam()
{
    // -1 means no shader was loaded, and the shader manager may be absent by the time the entity
    // is destroyed.
    if (m_nShader != -1 && g_pShaderManager)
        g_pShaderManager->DeleteShader(m_nShader);
    sstrfree(m_pszShaderName);
    FreeArrays();
}

void cObjVolumetricSteam::FreeArrays()
{
    // The pointers are cleared after the delete, so a second call does no harm and the null tests
    // in UpdateParticles and Draw hold.
    delete[] m_pVertices;
    delete[] m_pParticles;
    m_pVertices = nullptr;
    m_pParticles = nullptr;
}

// An entity without an object manager counts as neither half, so it is not updated or drawn as
// steam.
bool cObjVolumetricSteam::IsClientHalf() const
{
    return m_pObjManager && !m_pObjManager->IsServer();
}

// Keys match without regard to case. A null key matches none of the properties and goes to the
// base class, as an unknown key does.
int cObjVolumetricSteam::HandleKey(const char* key, const char* value)
{
    guard(cObjVolumetricSteam::HandleKey);
    const auto is = [key](const cKeyProperty& property) { return key && strcasecmp(key, property.m_pszName) == 0; };
    const struct
    {
        const cKeyFloatProperty* key;
        float* member;
    } floats[] = { { &s_kWidth, &m_fWidth }, { &s_kHeight, &m_fHeight }, { &s_kDensity, &m_fDensity },
                   { &s_kWindX, &m_fWindX }, { &s_kWindZ, &m_fWindZ } };
    if (is(s_kShaderName)) {
        // The old text is released first, so a key given twice keeps the last value without
        // leaking the earlier one.
        sstrfree(m_pszShaderName);
        m_pszShaderName = s_kShaderName.Read(value);
        return 1;
    }
    for (const auto& f : floats)
        if (is(*f.key)) {
            *f.member = f.key->Read(value);
            return 1;
        }
    return cObjScriptedEntity::HandleKey(key, value);
    unguard;
}

// Each call adds to the box as it stands. With d = 5 a box of -1..1 on each axis becomes -6..6 in
// x and z and -11..11 in y.
void cObjVolumetricSteam::Widen(float d)
{
    m_AABB.min.x -= d;
    m_AABB.max.x += d;
    m_AABB.min.y -= 2.0f * d;
    m_AABB.max.y += 2.0f * d;
    m_AABB.min.z -= d;
    m_AABB.max.z += d;
}

void cObjVolumetricSteam::Spawn()
{
    guard(cObjVolumetricSteam::Spawn);
    cObjScriptedEntity::Spawn();
    // The negated test also catches a sum that is not a number, which a plain <= 0 would let
    // through.
    if (!(m_fWidth + m_fHeight > 0.0f)) {
        Printf(CH_FX, "Warning: vol_steam '%s' refused: a sprite of width %g and height %g; it shows no particles\n",
               m_szTargetName ? m_szTargetName : "", double(m_fWidth), double(m_fHeight));
        // A density of 0 is what reaches the client, and ParticlesCreate turns it into a count of
        // 0.
        m_fDensity = 0.0f;
    }
    // The slot holds a 16-bit index and not the name itself; Update on the client turns the index
    // back into a shader.
    m_State.m_anCustom[0] = int16_t(TakeFxConfigString(m_pszShaderName));
    m_State.m_afCustom[0] = m_fWidth;
    m_State.m_afCustom[1] = m_fHeight;
    m_State.m_afCustom[2] = m_fDensity;
    m_State.m_afCustom[3] = m_fWindX;
    m_State.m_afCustom[4] = m_fWindZ;
    // No corner lies farther from its sprite's centre than the larger of width and height, so this
    // diagonal covers a sprite at any spin angle.
    Widen(std::sqrt(m_fWidth * m_fWidth + m_fHeight * m_fHeight));
    unguard;
}

// Sizes the arrays from the box's floor area, scatters the particles through the box and widens
// the box last. It may be called again, since it frees the earlier arrays first.
void cObjVolumetricSteam::ParticlesCreate()
{
    guard(cObjVolumetricSteam::ParticlesCreate);
    FreeArrays();
    const tVect3 m0 = m_AABB.min, m1 = m_AABB.max;
    // The mean of width and height divides the count, so larger sprites need fewer particles. A
    // floor of 9 by 9 at density 1 and size 1 gives 10 * 10 * 1 / 1 + 1 = 101.
    const float size = (m_fHeight + m_fWidth) * 0.5f;
    // A sprite without size would divide by zero: no particles.
    const double count =
        size > 0.0f && m_fDensity > 0.0f
            ? double((m1.z - m0.z + 1.0f) * (m1.x - m0.x + 1.0f) * m_fDensity) / double(size) + 1.0
            : 0.0;
    // The limit of 1e9 comes before the cast because converting a double beyond the int32 range is
    // undefined.
    m_nParticles = ClampParticleCount(int32_t(std::min(count, 1e9)), "vol_steam");
    if (m_nParticles > 0) {
        m_pVertices = new tRenderVertexTMesh[size_t(m_nParticles) * 6];
        m_pParticles = new tParticle[size_t(m_nParticles)];
    }
    m_fMargin = std::sqrt(m_fHeight * m_fHeight + m_fWidth * m_fWidth);
    // The half extents come from the corners copied above, before Widen grows the box; measured
    // afterwards they would include the margin twice in the limits of UpdateParticles.
    m_fHalfX = (m1.x - m0.x) * 0.5f;
    m_fHalfY = (m1.y - m0.y) * 0.5f;
    m_fHalfZ = (m1.z - m0.z) * 0.5f;
    for (int i = 0; i < m_nParticles; ++i) {
        tParticle& p = m_pParticles[i];
        // Spreads a random 0..1 over -half..half: with a half extent of 4, a draw of 0.25 gives 2
        // - 4 = -2.
        p.m_vOffset.x = 2.0f * m_fHalfX * Random01() - m_fHalfX;
        p.m_vOffset.y = 2.0f * m_fHalfY * Random01() - m_fHalfY;
        p.m_vOffset.z = 2.0f * m_fHalfZ * Random01() - m_fHalfZ;
        // The wind is the same for every particle; only the upward speed differs, so the sprites
        // drift apart in height.
        p.m_vVelocity = tVect3(m_fWindX, Random01() * 0.2f, m_fWindZ);
        p.m_fAngle = 0.0f;
        // Spins lie in -1..1 radians per unit of frame time, so sprites turn both ways.
        p.m_fSpin = 2.0f * Random01() - 1.0f;
    }
    Widen(m_fMargin);
    unguard;
}

void cObjVolumetricSteam::UpdateParticles(float frameTime)
{
    for (int i = 0; i < m_nParticles && m_pParticles; ++i) {
        tParticle& p = m_pParticles[i];
        p.m_fAngle += frameTime * p.m_fSpin;
        p.m_vOffset.x += frameTime * p.m_vVelocity.x;
        p.m_vOffset.y += frameTime * p.m_vVelocity.y;
        p.m_vOffset.z += frameTime * p.m_vVelocity.z;
        const tVect3& o = p.m_vOffset;
        const float mx = m_fHalfX + m_fMargin, mz = m_fHalfZ + m_fMargin;
        // There is no test for the bottom, because the vertical speed is never set below zero.
        // With a half height of 2 and a margin of 1, a particle passing 3 restarts at -3, and Fade
        // has reached 0 by then.
        if (o.y > m_fHalfY + m_fMargin || o.x > mx || o.x < -mx || o.z > mz || o.z < -mz) {
            // Only the position is drawn anew; velocity, angle and spin carry over.
            p.m_vOffset.x = 2.0f * m_fHalfX * Random01() - m_fHalfX;
            p.m_vOffset.y = -m_fHalfY - m_fMargin;
            p.m_vOffset.z = 2.0f * m_fHalfZ * Random01() - m_fHalfZ;
        }
    }
}

void cObjVolumetricSteam::Update(float frameTime)
{
    guard(cObjVolumetricSteam::Update);
    if (!IsClientHalf())
        return;
    if (!m_bBuilt) {
        // Set before the work, so the build is attempted once even if the shader fails to load.
        m_bBuilt = true;
        LoadPublishedFxShader(m_State.m_anCustom[0], &m_pszShaderName, &m_nShader);
        m_fWidth = m_State.m_afCustom[0];
        m_fHeight = m_State.m_afCustom[1];
        m_fDensity = m_State.m_afCustom[2];
        m_fWindX = m_State.m_afCustom[3];
        m_fWindZ = m_State.m_afCustom[4];
        // Has to follow the unpacking, since it reads the size, density and wind members.
        ParticlesCreate();
    }
    cObjScriptedEntity::Update(frameTime);
    UpdateParticles(frameTime);
    unguard;
}

// Falls from 1 at the box's top to 0 one margin above it. With a half height of 2 and a margin of
// 1, a height of 2.25 gives 0.75. The margin starts at -1, and the test for it avoids dividing
// before it is measured.
float cObjVolumetricSteam::Fade(const tParticle& particle) const
{
    if (particle.m_vOffset.y <= m_fHalfY || m_fMargin <= 0.0f)
        return 1.0f;
    return std::clamp(1.0f - (particle.m_vOffset.y - m_fHalfY) / m_fMargin, 0.0f, 1.0f);
}

void cObjVolumetricSteam::Draw()
{
    guard(cObjVolumetricSteam::Draw);
    if (!IsClientHalf() || !g_pRender)
        return;
    // Local x to the camera's right, y to its up, z to its forward axis.
    const tVect3 f = g_pRender->GetCamera().GetForward();
    const float h = std::sqrt(f.x * f.x + f.z * f.z), length = std::sqrt(f.y * f.y + h * h);
    float m[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    if (length != 0.0f) {
        // Looking straight up or down leaves no horizontal direction, so the yaw falls back to
        // sine 0 and cosine 1.
        const float sy = h != 0.0f ? f.x / h : 0.0f, cy = h != 0.0f ? f.z / h : 1.0f;
        const float sp = -f.y / length, cp = h / length;
        // The rows are right, up and forward. A forward of (1, 0, 0) gives right (0, 0, -1) and up
        // (0, 1, 0). Right has no y part, so a rolled camera does not tilt the axes.
        const float rows[9] = { cy, 0.0f, -sy, sp * sy, cp, sp * cy, cp * sy, -sp, cp * cy };
        std::copy(rows, rows + 9, m);
    }
    g_pRender->SetShader(m_nShader);
    if (m_nParticles <= 0 || !m_pParticles || !m_pVertices)
        return;
    constexpr float kUV[4][2] = { { 0, 0 }, { 0, 1 }, { 1, 1 }, { 1, 0 } };
    constexpr int kOrder[6] = { 0, 1, 2, 0, 2, 3 };
    for (int i = 0; i < m_nParticles; ++i) {
        const tParticle& p = m_pParticles[i];
        const uint32_t colour = uint32_t(uint8_t(int32_t(Fade(p) * 255.0f))) << 24 | 0x00FFFFFFu;
        tRenderVertexTMesh corners[4] = {};
        for (int k = 0; k < 4; ++k) {
            // Corners sit a quarter turn apart, so width and height measure from the centre to a
            // corner. At angle 0 they are (w, 0), (0, h), (-w, 0) and (0, -h).
            const float theta = p.m_fAngle + float(k) * kHalfPi;
            const float lx = std::cos(theta) * m_fWidth, ly = std::sin(theta) * m_fHeight;
            corners[k].m_afPos[0] = lx * m[0] + ly * m[3] + p.m_vOffset.x + m_vPos.x;
            corners[k].m_afPos[1] = lx * m[1] + ly * m[4] + p.m_vOffset.y + m_vPos.y;
            corners[k].m_afPos[2] = lx * m[2] + ly * m[5] + p.m_vOffset.z + m_vPos.z;
            corners[k].m_dwColour = colour;
            corners[k].m_afUV[0] = kUV[k][0];
            corners[k].m_afUV[1] = kUV[k][1];
        }
        for (int k = 0; k < 6; ++k)
            m_pVertices[size_t(i) * 6 + size_t(k)] = corners[kOrder[k]];
    }
    g_pRender->DrawMesh(m_pVertices, 6 * m_nParticles, 2 * m_nParticles, kIdentity, m_nShader, RENDER_VERTEX_TMESH,
                        RENDER_PRIM_TRILIST);
    g_pRender->Flush();
    unguard;
}
