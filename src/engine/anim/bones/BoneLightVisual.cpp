/*
 * Works out whether a light can be seen and fades its glow in and out, then offers helpers that
 * draw coronas, lens flares and a light cone. Draw itself puts nothing on screen: it refreshes the
 * position, direction, visibility and fade that the helpers read, so it has to run before them in
 * a frame. An ordinary light sits at its bone, while a sky light is placed anew at each Draw, far
 * from the camera against the light's direction. Timing comes from the system clock, not from
 * Update.
 */
#include "engine/anim/bones/BoneLightVisual.h"

#include <cmath>
#include <cstring>

#include "engine/anim/bones/BoneParam.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/math/RayHit.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/Model.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelUtil.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderRecords.h"
#include "engine/shader/ShaderManager.h"
#include "engine/world/LevelRays.h"
#include "engine/world/LevelState.h"
#include "platform/system/Clock.h"

cModelReplicator cBoneLightVisual::s_Replicator("BoneLightVisual", cBoneLightVisual::CreateModel,
                                                &cBone::s_Replicator);

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kSkyRay = 1000.0f;
constexpr float kNoSky = 250.0f;
constexpr float kEyeRaise = 0.001f;

int LevelSegment(const tVect3& from, const tVect3& to, uint32_t mask)
{
    // With no level loaded nothing can block the view, so the answer is clear.
    return g_pLevel ? BspPoint2Point(*g_pLevel, from, to, mask) : 1;
}

cObjEntity* LevelSun()
{
    return g_pLevel ? BspDirLight(*g_pLevel) : nullptr;
}

// A 0..1 component as a byte; out of range and NaN clamp.
uint32_t Byte(float v)
{
    // The negated test matters: a NaN fails every comparison, so it ends here as 0 instead of
    // reaching the integer cast.
    if (!(v > 0.0f))
        return 0;
    return v >= 1.0f ? 255u : uint32_t(v * 255.0f);
}

uint32_t Argb(float r, float g, float b, float a)
{
    // Alpha takes the top byte: red 1, green 0.5, blue 0 and alpha 1 give 0xFFFF7F00.
    return Byte(a) << 24 | Byte(r) << 16 | Byte(g) << 8 | Byte(b);
}

float Length(const tVect3& v)
{
    return VecLength(&v);
}

tVect3 Normalised(const tVect3& v)
{
    const float n = Length(v);
    // A zero vector is returned unchanged, which avoids a division by zero.
    return n > 0.0f ? VecTimes(v, 1.0f / n) : v;
}

} // namespace

// Draw calls both tests through these pointers without checking them, so they must never be null.
cBoneLightVisual::tSegmentTest cBoneLightVisual::s_pfnSegmentClear = LevelSegment;
cBoneLightVisual::tLevelSun cBoneLightVisual::s_pfnLevelSun = LevelSun;

void* cBoneLightVisual::CreateModel()
{
    auto* bone = new cBoneLightVisual;
    NewHelper(bone);
    return bone;
}

// Starting the clock at creation keeps the first Draw from seeing the whole system uptime as its
// time step.
cBoneLightVisual::cBoneLightVisual() : m_dwLastTick(platform::GetTickCount()) {}

void cBoneLightVisual::Destroy()
{
    DeleteHelper(this);
    delete this;
}

cBoneLightVisual::~cBoneLightVisual()
{
    // Shared handles belong to the bone this one was cloned from, which deletes them itself.
    if (m_bSharedShaders || !g_pShaderManager)
        return;
    for (int& shader : m_hShaders) {
        if (shader != -1)
            g_pShaderManager->DeleteShader(shader);
        shader = -1;
    }
}

void cBoneLightVisual::LoadShaderPair(const char* slot0, const char* slot1)
{
    if (!g_pShaderManager)
        return;
    g_pShaderManager->BeginShadersLoad();
    // Both loads sit inside one begin and end pair. A null second name leaves the second handle as
    // it was.
    m_hShaders[0] = g_pShaderManager->LoadShader(slot0);
    if (slot1)
        m_hShaders[1] = g_pShaderManager->LoadShader(slot1);
    g_pShaderManager->EndShadersLoad();
}

bool cBoneLightVisual::Load(cModelFileLoad* file)
{
    guard(cBoneLightVisual::Load);
    cBone::Load(file);
    // The record is ten raw values of four bytes, 40 in all, after the base record. Save writes
    // them in the same order, so a change to one method needs the same change in the other.
    file->Read(&m_fFadeSpeed, 4);
    file->Read(&m_fRadiusScale, 4);
    file->Read(&m_fConeStart, 4);
    file->Read(&m_fConeEnd, 4);
    file->Read(&m_fConeRadiusStart, 4);
    file->Read(&m_fConeRadiusEnd, 4);
    file->Read(&m_nConeFaces, 4);
    file->Read(&m_fIntensity, 4);
    file->Read(&m_dwColor, 4);
    file->Read(&m_fFade, 4);
    // A dedicated server has no shaders.
    if (g_pShaderManager)
        LoadShaders();
    return true;
    unguard;
}

bool cBoneLightVisual::Save(cModelFileSave* file)
{
    guard(cBoneLightVisual::Save);
    const bool ok = cBone::Save(file);
    file->Write(&m_fFadeSpeed, 4);
    file->Write(&m_fRadiusScale, 4);
    file->Write(&m_fConeStart, 4);
    file->Write(&m_fConeEnd, 4);
    file->Write(&m_fConeRadiusStart, 4);
    file->Write(&m_fConeRadiusEnd, 4);
    file->Write(&m_nConeFaces, 4);
    file->Write(&m_fIntensity, 4);
    file->Write(&m_dwColor, 4);
    file->Write(&m_fFade, 4);
    return ok && file->IsOk();
    unguard;
}

void cBoneLightVisual::Update(float elapsed)
{
    // Stores the bits of the float unconverted. Nothing advances here; the fade moves in Draw.
    memcpy(&m_dwUpdateArg, &elapsed, 4);
}

cBoneStatic* cBoneLightVisual::Clone(cBoneSkeleton* skeleton, bool copyName)
{
    cBoneStatic* clone = cBone::Clone(skeleton, copyName);
    if (!clone || !clone->IsKindOf(&s_Replicator))
        return clone;
    auto* bone = static_cast<cBoneLightVisual*>(clone);
    bone->m_bSky = m_bSky;
    bone->m_bTestVisibility = m_bTestVisibility;
    bone->m_fFadeSpeed = m_fFadeSpeed;
    bone->m_fRadiusScale = m_fRadiusScale;
    bone->m_fConeStart = m_fConeStart;
    bone->m_fConeEnd = m_fConeEnd;
    bone->m_fConeRadiusStart = m_fConeRadiusStart;
    bone->m_fConeRadiusEnd = m_fConeRadiusEnd;
    bone->m_nConeFaces = m_nConeFaces;
    bone->m_bLightOn = m_bLightOn;
    bone->m_fIntensity = m_fIntensity;
    bone->m_dwColor = m_dwColor;
    // An instance starts dark and fades in, whatever fade its source has. With the timer at zero,
    // a light that tests visibility makes its first test only after a full period.
    bone->m_fFade = 0.0f;
    bone->m_fFadeTarget = 1.0f;
    bone->m_fTestTimer = 0.0f;
    if (copyName) {
        // A full copy takes references of its own.
        if (g_pShaderManager)
            bone->LoadShaders();
    } else {
        // The handles are copied without references of their own, so the flag has to go with them
        // or the destructor would delete them for the source too.
        memcpy(bone->m_hShaders, m_hShaders, sizeof m_hShaders);
        bone->m_bSharedShaders = true;
    }
    return clone;
}

void cBoneLightVisual::SetParam(const char* name, const char* value)
{
    guard(cBoneLightVisual::SetParam);
    const char* key = name ? name : "";
    if (strcmp(key, "ignorebound") == 0) {
        m_wFlags |= FLAG_IGNORE_BOUND;
    } else if (strcmp(key, "fadespeed") == 0) {
        ScanBoneFloats(value, &m_fFadeSpeed, 1);
    } else if (strcmp(key, "radiusscale") == 0) {
        ScanBoneFloats(value, &m_fRadiusScale, 1);
    } else if (strcmp(key, "cone") == 0) {
        // Seeded with the present values, so an entry the scan does not write keeps its setting.
        float cone[4] = { m_fConeStart, m_fConeEnd, m_fConeRadiusStart, m_fConeRadiusEnd };
        ScanBoneFloatsInt(value, cone, 4, &m_nConeFaces);
        m_fConeStart = cone[0];
        m_fConeEnd = cone[1];
        m_fConeRadiusStart = cone[2];
        m_fConeRadiusEnd = cone[3];
    } else if (strcmp(key, "light") == 0) {
        // The intensity defaults to its present value and the colour to white. Giving this
        // parameter also switches the light on.
        float light[4] = { m_fIntensity, 1.0f, 1.0f, 1.0f };
        ScanBoneFloats(value, light, 4);
        m_fIntensity = light[0];
        m_dwColor = Argb(light[1], light[2], light[3], 1.0f);
        m_bLightOn = 1;
    } else {
        cBoneStatic::SetParam(name, value);
    }
    unguard;
}

void cBoneLightVisual::GetBound(tAABB* out)
{
    // The half-size of the box is intensity times scale: 2 and 1.5 give a box reaching 3 units
    // each way. With the ignore flag it shrinks to almost a point.
    const float r = (m_wFlags & FLAG_IGNORE_BOUND) ? 0.01f : m_fIntensity * m_fRadiusScale;
    tVect3 pos;
    GetPos(&pos);
    *out = tAABB(pos.x - r, pos.y - r, pos.z - r, pos.x + r, pos.y + r, pos.z + r);
}

void cBoneLightVisual::GetBound(tBoxCorners* out)
{
    tAABB box;
    GetBound(&box);
    AABB2OOBB(&box, out);
}

void cBoneLightVisual::Draw()
{
    if (m_bSky && GetBspSide() == 0 && g_pLevel) {
        // A sky light goes on only if its model's owner is the level's sun. The model is the root
        // bone itself or, failing that, the one the skeleton names. Returning here leaves the
        // tick, the visibility and the fade as they were.
        cBoneStatic* root = GetRoot();
        cModel* model = root && root->IsKindOf(&cModel::s_Replicator) ? static_cast<cModel*>(root)
                        : m_pSkeleton                                   ? m_pSkeleton->GetModel()
                                                                        : nullptr;
        if (!model || s_pfnLevelSun() != model->GetOwner())
            return;
    }
    const uint32_t now = platform::GetTickCount();
    // Unsigned subtraction stays right when the millisecond counter wraps: from 0xFFFFFFF0 to 0x10
    // is 32 ms, or 0.032 seconds.
    const float dt = float(now - m_dwLastTick) * 0.001f;
    m_dwLastTick = now;

    GetPos(&m_vPos);
    float rot[9];
    GetRot(rot);
    const tVect3 z(0.0f, 0.0f, 1.0f);
    // The bone's local Z axis, turned into world space, is the direction in which the light
    // shines.
    g_pfnVecMulMat33(&z, rot, &m_vDir);

    const tVect3 camera = g_pRender ? g_pRender->GetCamera().GetPosition() : g_vZero;
    const tVect3 eye(camera.x, camera.y + kEyeRaise, camera.z);
    if (!m_bSky) {
        if (!m_bTestVisibility || !g_pLevel) {
            m_bVisible = 1;
        } else {
            // The segment test runs once per period, and the last answer holds in between.
            // Subtracting the period instead of clearing the timer carries the remainder over.
            m_fTestTimer += dt;
            if (m_fTestTimer >= TEST_PERIOD) {
                m_fTestTimer -= TEST_PERIOD;
                m_bVisible = s_pfnSegmentClear(eye, m_vPos, SEGMENT_MASK);
            }
        }
    } else {
        if (!g_pLevel)
            return;
        // The ray runs against the light's direction, towards its source, and starts a quarter
        // unit away from the camera.
        const tVect3 d(-m_vDir.x, -m_vDir.y, -m_vDir.z);
        const tVect3 from(camera.x + 0.25f * d.x, camera.y + 0.25f * d.y, camera.z + 0.25f * d.z);
        tRayHit hit = {};
        // Used when the ray meets no sky surface within its length.
        float dist = kNoSky;
        if (BspRayHit(*g_pLevel, from, d, kSkyRay, &hit, SKY_RAY_MASK) == 1 && hit.m_nKind == RAYHIT_SKY)
            dist = Length(VecDiff(hit.m_vPoint, camera));
        // The position stops 0.1 short of the hit, so the sight test below does not run into the
        // sky surface itself. A hit 400 away puts the light at 399.9; without one it sits at
        // 249.9. It moves with the camera, so the test is made at each Draw, not on the timer.
        m_vPos = tVect3(camera.x + d.x * (dist - 0.1f), camera.y + d.y * (dist - 0.1f), camera.z + d.z * (dist - 0.1f));
        m_bVisible = s_pfnSegmentClear(eye, m_vPos, SEGMENT_MASK);
    }
    // A hidden bone overrides the sight test, but the light still fades out instead of vanishing
    // at once.
    if (!(m_wFlags & FLAG_VISIBLE))
        m_bVisible = 0;
    m_fFadeTarget = m_bVisible && m_bLightOn ? 1.0f : 0.0f;
    // The fade is linear, and the clamps stop it at the target: at speed 4 a 0.05 second frame
    // moves it by 0.2, so 0.9 ends at 1.0 and not 1.1.
    const float step = dt * m_fFadeSpeed;
    if (m_fFade < m_fFadeTarget)
        m_fFade = std::fmin(m_fFade + step, m_fFadeTarget);
    else if (m_fFade > m_fFadeTarget)
        m_fFade = std::fmax(m_fFade - step, m_fFadeTarget);
}

void cBoneLightVisual::DrawCoronas(float size, float angle, const float* rect, const float* colour, int shader)
{
    if (shader == -1 || size == 0.0f || (colour[0] == 0.0f && colour[1] == 0.0f && colour[2] == 0.0f) ||
        m_fFade == 0.0f || !g_pRender)
        return;
    // The fade acts on the size, squared, and not on the colour: at a fade of 0.5 the sprite has a
    // quarter of its size and its full colour.
    g_pRender->DrawPointSprite(&m_vPos, size * m_fFade * m_fFade, angle,
                               Argb(colour[0], colour[1], colour[2], colour[3]), rect, shader);
}

void cBoneLightVisual::DrawLensFlare(const tFlareElement* elements, int count)
{
    if (m_fFade == 0.0f || !g_pRender)
        return;
    const cRenderTarget& target = g_pRender->GetDefaultTarget();
    const float w = target.m_fViewRight - target.m_fViewLeft, h = target.m_fViewBottom - target.m_fViewTop;
    // An empty viewport has nothing to draw on, and the height is a divisor below.
    if (w <= 0.0f || h <= 0.0f)
        return;
    const float mx = w / 2.0f, my = h / 2.0f;
    tVect3 inCamera;
    VecMulMat43(&m_vPos, g_pRender->GetCamera().m_mView, &inCamera);
    float sx, sy;
    g_pRender->CameraToScreen(inCamera, &sx, &sy);
    for (int i = 0; i < count; i++) {
        const tFlareElement& e = elements[i];
        if ((e.m_afColour[0] == 0.0f && e.m_afColour[1] == 0.0f && e.m_afColour[2] == 0.0f) || e.m_nShader == -1)
            continue;
        // Here the fade dims the colour and leaves alpha and size alone, unlike in DrawCoronas.
        const uint32_t colour =
            Argb(e.m_afColour[0] * m_fFade, e.m_afColour[1] * m_fFade, e.m_afColour[2] * m_fFade, e.m_afColour[3]);
        // The height works out as viewport width times the element's height, so equal fractions
        // give a square: 0.1 and 0.1 in an 800 by 600 view make 80 by 80.
        const float ew = w * e.m_fWidth, eh = (w / h) * e.m_fHeight * h;
        // Elements lie on the line through the light and the view centre. Position 0 is the
        // centre, -1 the light and 1 its mirror image: with the centre at 400 and the light at
        // 600, position 1 lands at 200.
        const float cx = mx + (sx - mx) * -e.m_fPosition, cy = my + (sy - my) * -e.m_fPosition;
        const float rect[4] = { cx - ew / 2.0f, cy - eh / 2.0f, cx + ew / 2.0f, cy + eh / 2.0f };
        g_pRender->DrawSprite(rect, e.m_afRect, e.m_nShader, colour);
    }
}

void cBoneLightVisual::DrawCone3D(float r, float g, float b, float a, int shader)
{
    if (!m_bLightOn || shader == -1 || !g_pRender)
        return;
    // The clamp keeps the count within the fixed arrays below, whatever the model data or a
    // parameter asked for.
    const int n = m_nConeFaces < MIN_CONE_FACES ? MIN_CONE_FACES
                  : m_nConeFaces > MAX_CONE_FACES ? MAX_CONE_FACES
                                                  : m_nConeFaces;
    const int vertices = 3 * n;
    tRenderVertexColor v[3 * MAX_CONE_FACES];
    uint16_t indices[12 * MAX_CONE_FACES];
    const float midRadius = (m_fConeRadiusStart + m_fConeRadiusEnd) / 2.0f;
    const float midDist = (m_fConeStart + m_fConeEnd) / 2.0f;
    // The corners are transformed with m_TM, so it must be brought up to date first.
    MakeTMCurrent();
    for (int i = 0; i < n; i++) {
        const float angle = 2.0f * kPi / float(n) * float(i);
        const float cs = std::cos(angle), sn = std::sin(angle);
        // Each column has three points: start, halfway and end. They are stored together, so
        // column i begins at vertex 3 * i.
        const tVect3 local[3] = { tVect3(cs * m_fConeRadiusStart, sn * m_fConeRadiusStart, m_fConeStart),
                                  tVect3(cs * midRadius, sn * midRadius, midDist),
                                  tVect3(cs * m_fConeRadiusEnd, sn * m_fConeRadiusEnd, m_fConeEnd) };
        for (int k = 0; k < 3; k++) {
            tVect3 world;
            VecMulMat43(&local[k], m_TM, &world);
            tRenderVertexColor& out = v[3 * i + k];
            out.m_afPos[0] = world.x;
            out.m_afPos[1] = world.y;
            out.m_afPos[2] = world.z;
            out.m_dwColour = 0;
            out.m_afUV[0] = 2.0f * float(i) / float(n);
            out.m_afUV[1] = float(k);
        }
        const int base = 3 * i;
        // Two quads per face, start to middle and middle to end, make four triangles.
        const int quad[12] = { base, base + 3, base + 4, base, base + 4, base + 1,
                               base + 1, base + 4, base + 5, base + 1, base + 5, base + 2 };
        // The modulo joins the last face to the first column: if n is 8 there are 24 vertices, and
        // the last face's corner 21 + 3 becomes vertex 0.
        for (int k = 0; k < 12; k++)
            indices[12 * i + k] = uint16_t(quad[k] % vertices);
    }
    auto at = [&](int index) {
        const float* p = v[index % vertices].m_afPos;
        return tVect3(p[0], p[1], p[2]);
    };
    const tVect3 camera = g_pRender->GetCamera().GetPosition();
    float dmin = 1000000.0f, dmax = -1000000.0f;
    float dist[MAX_CONE_FACES];
    bool inside = true;
    for (int i = 0; i < n; i++) {
        const tVect3 far0 = at(3 * i + 2), far1 = at(3 * i + 5), near0 = at(3 * i);
        const tVect3 mid((far0.x + far1.x) / 2.0f, (far0.y + far1.y) / 2.0f, (far0.z + far1.z) / 2.0f);
        // Measured to the middle of the face's far edge; these distances decide below how strongly
        // each face shows.
        dist[i] = Length(VecDiff(mid, camera));
        dmin = std::fmin(dmin, dist[i]);
        dmax = std::fmax(dmax, dist[i]);
        // With the end farther along the axis than the start, this normal points inwards. One face
        // that has the camera on its outer side is enough to clear the flag. The end openings are
        // not tested, so a camera past the end but within the extended sides still counts as
        // inside.
        const tVect3 normal = Normalised(VecCross(VecDiff(far1, far0), VecDiff(near0, far0)));
        const tVect3 toCamera = Normalised(VecDiff(camera, far0));
        if (-VecDot(normal, toCamera) > 0.0f)
            inside = false;
    }
    const tVect3 look = Normalised(VecDiff(m_vPos, camera));
    // Near 1 when the camera is behind the light and the beam leads away from it, near -1 when the
    // beam comes towards it. Where the camera is turned plays no part.
    const float k = VecDot(look, m_vDir);
    for (int i = 0; i < n; i++) {
        float f = 1.0f;
        // All faces equally far (the camera on the axis): every face at full strength.
        if (!inside && dmax - dmin > 1e-5f * dmax) {
            // The nearest and farthest faces get full strength and those between fade out: t of 0
            // or 1 gives 1, 0.25 gives 0.125 and 0.5 gives 0. From inside the cone this is skipped
            // and all faces stay at 1.
            const float t = (dist[i] - dmin) / (dmax - dmin);
            f = std::pow(std::fabs(1.0f - 2.0f * t), 3.0f);
        }
        // Seen from behind the light, the faces even out: k of 0.75 adds 0.5, and k of 1 adds 1,
        // which brings each face to full strength after the clamp.
        if (k > 0.5f)
            f += 2.0f * (k - 0.5f);
        f = std::fmin(f, 1.0f);
        // Brightness falls along the beam: at full strength a component of 1 becomes 127 at the
        // start, 63 halfway and 0 at the end, where alpha is 0 too.
        v[3 * i].m_dwColour = Argb(0.5f * f * r, 0.5f * f * g, 0.5f * f * b, a);
        v[3 * i + 1].m_dwColour = Argb(0.25f * f * r, 0.25f * f * g, 0.25f * f * b, a);
        v[3 * i + 2].m_dwColour = 0;
    }
    g_pRender->SetShader(shader);
    // The vertices were already transformed above, hence the world space flag. The 12 * n indices
    // form 4 * n triangles.
    g_pRender->PushDynamicElements(v, vertices, indices, 12 * n, RENDER_VERTEX_COLOR, RENDER_PRIM_TRILIST, 4 * n,
                                  RENDER_FLAG_WORLD_SPACE);
}
