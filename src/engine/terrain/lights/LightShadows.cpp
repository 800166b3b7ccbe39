// Shadow maps of the light engine: the pool of shadow-map shaders, the per-frame
// shadow records, the projection onto the level and its receivers, and the blob.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderCamera.h"
#include "engine/render/interface/RenderInterface.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/ShaderPass.h"
#include "engine/shader/deform/ShaderTextureDeformation.h"
#include "engine/shader/stage/ShaderColorGen.h"
#include "engine/shader/stage/ShaderStage.h"
#include "engine/terrain/LightEngine.h"
#include "engine/terrain/Terrain.h"

namespace {

// Lends shadow-map shaders to casters and lays the finished maps onto ground, static models and
// entities. GetShadowsOnBound copies the current light slots into a record and returns its index;
// SetShadowDrawCamera aims a camera for rendering the caster into one light's map, and
// DrawShadowsOnBound projects that map with the same frame. The shaders must be loaded first, and
// a record index holds until ReleaseAllShadowShaders sets the counters back to 0.
// DrawShadowSimpleOnBound needs no record and draws a decal under a box instead.
constexpr float kDirDistance = 10.0f;
constexpr float kDirDepth = 5.0f;
// The width of the fade before rShadowDist. ShadowStrength multiplies by 0.2, which is 1 / kFade,
// so the two change together.
constexpr float kFade = 5.0f;
constexpr float kLift = 0.02f;
constexpr int kBlobSurfs = 64;
// The scratch of one blob slice: whole triangles only.
constexpr int kBlobVerts = 65;

// Takes the shader number, then the target texture's name. FillShadowShader relies on this shape:
// one pass of two stages, each with a texture matrix.
const char* const kShadowScript =
    "function RenderIn2Shader%d()BeginShader();BeginPass();Cull(SHADER_NONE);ZWriteDisable();BeginStage();"
    "Texture(\"%s\");AlphaSource();ColorGen(SHADER_CUSTOM);NoMipMap();ColorGen(SHADER_CUSTOM);"
    "AddressMode(SHADER_CLAMP);MappingSource(SHADER_WORLD_POS);TextureMatrix(0,0,0,1,1,1,0,0,0);EndStage();"
    "BeginStage();Texture(\"textures/ShdBackPrj_X5.tga\");AlphaSource();NoMipMap();AddressMode(SHADER_CLAMP);"
    "MappingSource(SHADER_WORLD_POS);TextureMatrix(0,0,0,1,1,1,0,0,0);StageOp(SHADER_MODULATE);EndStage();"
    "BeginBlend(SHADER_BLEND+SHADER_ALPHATEST);AlphaCompare(1);EndBlend();EndPass();EndShader();end;";

// Bit 0 of the code picks x, bit 1 y and bit 2 z, a set bit meaning the maximum; code 5 is max x,
// min y, max z. Flipping all three bits with ^ 7 gives the opposite corner.
tVect3 CornerOf(const tAABB& box, int code)
{
    return tVect3(code & 1 ? box.max.x : box.min.x, code & 2 ? box.max.y : box.min.y,
                  code & 4 ? box.max.z : box.min.z);
}

bool Overlaps(const tAABB& a, const tAABB& b)
{
    for (int k = 0; k < 3; ++k)
        if (!(a.min[k] < b.max[k] && b.min[k] < a.max[k]))
            return false;
    return true;
}

// The shadow map's matrix: u across U, v down V, w along D from the projection centre.
void ShadowMatrix(const tShadowProj& frame, const tVect3& centre, float* M, float* M2, float distance)
{
    const tVect3 cols[3] = { VecTimes(frame.m_vSide, 1.0f / frame.m_fWidth),
                             VecTimes(frame.m_vUp, -1.0f / frame.m_fHeight), frame.m_vDir };
    const float offsets[3] = { 0.5f, 0.5f, 0.0f };
    memset(M, 0, sizeof(float) * 16);
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r)
            M[r * 4 + c] = cols[c][r];
        // The translation row puts the centre at u = v = 0.5 and w = 0; with a width of 4, a point
        // 2 units along m_vSide gets u = 1.
        M[12 + c] = offsets[c] - VecDot(centre, cols[c]);
    }
    M[15] = 1.0f;
    memcpy(M2, M, sizeof(float) * 16);
    // The second matrix keeps v but swaps u for depth along the light: with a distance of 10, a
    // point 10 units before the centre gives 0, the centre 0.5 and a point 10 units past it 1.
    const tVect3 depth = VecTimes(frame.m_vDir, 0.5f / distance);
    for (int r = 0; r < 3; ++r)
        M2[r * 4] = depth[r];
    M2[12] = 0.5f - VecDot(centre, depth);
}

tVect3 Mapped(const tVect3& p, const float* M)
{
    return tVect3(p.x * M[0] + p.y * M[4] + p.z * M[8] + M[12], p.x * M[1] + p.y * M[5] + p.z * M[9] + M[13],
                  p.x * M[2] + p.y * M[6] + p.z * M[10] + M[14]);
}

// The shadow shader's pass takes the two matrices and the strength, when it has the shape
// the shadow script gives it.
void FillShadowShader(int index, const float* M, const float* M2, float strength)
{
    cShader* shader = g_pShaderManager ? g_pShaderManager->GetShader(index) : nullptr;
    if (!shader || !shader->m_pCurrentPasses || shader->m_pCurrentPasses->GetCount() != 1)
        return;
    cShaderPass* pass = *shader->m_pCurrentPasses->GetAt(0);
    if (!pass || pass->GetNumStages() != 2)
        return;
    // Both stages are checked before either matrix is written, so a shader of another shape keeps
    // its old values whole.
    cShaderTextureDeformationTextureMatrix* matrices[2] = {};
    for (int s = 0; s < 2; ++s) {
        cShaderStage* stage = pass->GetStage(s);
        if (!stage || !stage->m_pTexture || !stage->m_pDeformations || stage->m_pDeformations->GetCount() == 0)
            return;
        matrices[s] = dynamic_cast<cShaderTextureDeformationTextureMatrix*>(*stage->m_pDeformations->GetAt(0));
        if (!matrices[s] || matrices[s]->m_nType != 3)
            return;
    }
    memcpy(matrices[0]->m_mMatrix, M, sizeof(float) * 16);
    memcpy(matrices[1]->m_mMatrix, M2, sizeof(float) * 16);
    if (pass->m_pColorGen) {
        const float constant[4] = { strength, 0.0f, 0.0f, 0.0f };
        memcpy(pass->m_pColorGen->m_fConstant, constant, sizeof constant);
    }
}

} // namespace

// The receivers of one projection and what they are tested against.
struct cLightEngine::tShadowQuery
{
    cLightEngine* m_pEngine;
    cLightLevel* m_pLevel;
    tAABB m_Box;
    const cObjEntity* m_pCaster;
    tVect3 m_vOrigin;
    tVect3 m_vDir;
    // The CornerOf code of the box corner nearest the light.
    int m_nCode;
    float m_fDepth;
};

int cLightEngine::ShadowType()
{
    return g_pRenderInterface ? g_pRenderInterface->GetConfig().m_nShadowType : 0;
}

float cLightEngine::CameraDistance(const tAABB& bound)
{
    if (!g_pRender)
        return 0.0f;
    const cRenderCamera& camera = g_pRender->GetCamera();
    const tVect3 forward = camera.GetForward();
    // A bit is set where the view runs toward the minimum, which selects the corner nearest along
    // the view. Looking down -z gives code 4, so max.z is measured; a corner behind the camera
    // gives a negative distance.
    const int code = (forward.x < 0.0f ? 1 : 0) | (forward.y < 0.0f ? 2 : 0) | (forward.z < 0.0f ? 4 : 0);
    return VecDot(VecDiff(CornerOf(bound, code), camera.GetPosition()), forward);
}

void cLightEngine::LoadShadowMapShaders()
{
    guard(cLightEngine::LoadShadowMapShaders);
    if (!g_pShaderManager)
        return;
    for (int i = 0; i < MAX_SHADOWS; ++i) {
        char target[160], script[1400], name[32];
        snprintf(target, sizeof target,
                 "* Type: TargetTexture Format: Texture Name: RenderIn2Texture%d Width: %d Height: %d", i,
                 m_nShadowMapRes, m_nShadowMapRes);
        snprintf(script, sizeof script, kShadowScript, i, target);
        g_pShaderManager->ExecuteBuffer(script);
        snprintf(name, sizeof name, "RenderIn2Shader%d", i);
        m_anShadowShaders[i] = g_pShaderManager->LoadShader(name);
    }
    unguard;
}

void cLightEngine::DeleteShadowMapShader()
{
    for (int32_t& shader : m_anShadowShaders) {
        if (shader != -1 && g_pShaderManager)
            g_pShaderManager->DeleteShader(shader);
        shader = -1;
    }
}

void cLightEngine::ReleaseAllShadowShaders()
{
    ++m_nShadowReleases;
    // The shaders stay loaded; resetting the counters lends them out again and puts earlier record
    // indexes out of range until new records take those numbers.
    m_nShadowsUsed = 0;
    m_nShadowShadersUsed = 0;
}

int cLightEngine::GetShadowShader()
{
    const int type = ShadowType();
    if ((type != 2 && type != 3) || m_nShadowShadersUsed >= MAX_SHADOWS)
        return -1;
    // An entry counts as used even when its shader is -1, so -1 alone does not tell a caller that
    // the pool is exhausted.
    return m_anShadowShaders[m_nShadowShadersUsed++];
}

int cLightEngine::GetShadowsOnBound(const tAABB& bound)
{
    const int type = ShadowType();
    if ((type != 2 && type != 3) || m_nSlots <= 0 || m_nShadowsUsed >= MAX_SHADOWS)
        return -1;
    tShadowRecord& record = m_aShadows[m_nShadowsUsed];
    record.m_nLights = std::min(m_nSlots, int32_t(LIGHT_SLOTS));
    record.m_Bound = bound;
    for (int j = 0; j < record.m_nLights; ++j) {
        // The pool counts even the shaders of lights that are not loaded.
        const bool left = m_nShadowShadersUsed < MAX_SHADOWS;
        const int shader = GetShadowShader();
        if (!left) {
            if (record.m_nLights == 1)
                return -1;
            // A pool that runs dry partway shortens the record: three lights with two shaders left
            // make a record of two. If it was empty from the start, j is 0 and the check after the
            // loop returns -1.
            record.m_nLights = j;
            break;
        }
        const tLightSlot& slot = m_aSlots[j];
        record.m_anShaders[j] = shader;
        record.m_anKinds[j] = slot.m_nKind;
        record.m_afDistances[j] = slot.m_fDistance;
        record.m_avPositions[j] = slot.m_vEnd;
        record.m_avDirections[j] = slot.m_Light.m_vDirection;
    }
    if (record.m_nLights == 0)
        return -1;
    return m_nShadowsUsed++;
}

void cLightEngine::SetShadowDrawCamera(int r, int j, cRenderCamera* camera)
{
    guard(cLightEngine::SetShadowDrawCamera);
    if (r < 0 || r >= m_nShadowsUsed || j < 0 || j >= m_aShadows[r].m_nLights || !camera || !m_pLevel)
        return;
    const tShadowRecord& record = m_aShadows[r];
    tShadowProj frame{};
    // Direction, distance and bound must match the call in DrawShadowsOnBound, or the map would be
    // rendered through another frame than it is projected with. Build is 0, so no ground is asked
    // for.
    m_pLevel->LightDirShadow(record.m_avDirections[j], kDirDistance, record.m_Bound, &frame, 0, 0.5f, kLift);
    camera->SetParallelPosAndRot(frame.m_fWidth, frame.m_fHeight, frame.m_vOrigin, frame.m_vDir, frame.m_vUp);
    unguard;
}

float cLightEngine::ShadowStrength(const tAABB& bound) const
{
    float strength = 0.5f;
    const cTerrain* terrain = m_pLevel ? m_pLevel->GetLightTerrain() : nullptr;
    // A map factor of 0 at the middle of the bound gives a strength of 0.2, a factor of 1 about
    // 0.5.
    if (terrain && terrain->HasDirMap())
        strength = terrain->GetDirMapFactor((bound.min.x + bound.max.x) / 2.0f, (bound.min.z + bound.max.z) / 2.0f)
                       * 0.300003f
                   + 0.2f;
    const float left = rShadowDist - CameraDistance(bound);
    // The last kFade units fade linearly: with 2.5 units left the strength is halved.
    if (left < kFade)
        strength *= left * 0.2f;
    return strength;
}

// Runs for each leaf of the walk in DrawShadowsOnBound and adds to the engine's two receiver
// lists, which the caller empties beforehand. An item may turn up in several leaves, so models are
// matched by number and entities by pointer; once a list is full, further finds are dropped.
int cLightEngine::ShadowReceiversInLeaf(int leaf, void* user)
{
    auto* query = static_cast<tShadowQuery*>(user);
    cLightEngine* engine = query->m_pEngine;
    tShadowCandidate found[2 * MAX_SHADOW_RECEIVERS];
    const int n = query->m_pLevel->LightLeafReceivers(leaf, query->m_pCaster, found, 2 * MAX_SHADOW_RECEIVERS);
    for (int i = 0; i < n; ++i) {
        const tShadowCandidate& c = found[i];
        // Passes over candidates outside the stretched box, beyond the shadow distance, or whose
        // corner nearest the light already lies more than m_fDepth past the frame's origin.
        if (!Overlaps(c.m_Bound, query->m_Box) || CameraDistance(c.m_Bound) > rShadowDist
            || VecDot(VecDiff(CornerOf(c.m_Bound, query->m_nCode), query->m_vOrigin), query->m_vDir)
                   > query->m_fDepth)
            continue;
        if (c.m_nModel >= 0) {
            bool listed = false;
            for (int k = 0; k < engine->m_nShadowModels && !listed; ++k)
                listed = engine->m_aShadowModels[k].m_nModel == c.m_nModel;
            if (!listed && engine->m_nShadowModels < MAX_SHADOW_RECEIVERS)
                engine->m_aShadowModels[engine->m_nShadowModels++] = c;
        } else if (c.m_pEntity) {
            bool listed = false;
            for (int k = 0; k < engine->m_nShadowEntities && !listed; ++k)
                listed = engine->m_aShadowEntities[k].m_pEntity == c.m_pEntity;
            if (!listed && engine->m_nShadowEntities < MAX_SHADOW_RECEIVERS)
                engine->m_aShadowEntities[engine->m_nShadowEntities++] = c;
        }
    }
    return 1;
}

// For each light, fetches the frame and ground, loads the matrices into that light's shader, then
// draws the receivers and last the ground. The ground sits in the level's buffers until the next
// LightDirShadow call, so it must be drawn before the loop moves on.
void cLightEngine::DrawShadowsOnBound(int r, cObjEntity* caster)
{
    guard(cLightEngine::DrawShadowsOnBound);
    if (r < 0 || r >= m_nShadowsUsed || !m_pLevel || !g_pRender)
        return;
    const tShadowRecord& record = m_aShadows[r];
    const tAABB& bound = record.m_Bound;
    const float strength = ShadowStrength(bound);
    const tVect3 diagonal = VecDiff(bound.max, bound.min);
    for (int j = 0; j < record.m_nLights; ++j) {
        const int shader = record.m_anShaders[j];
        tShadowProj frame{};
        m_pLevel->LightDirShadow(record.m_avDirections[j], kDirDistance, bound, &frame, 1, strength, kLift);
        // Moving the centre along the light leaves u and v alone, as side and up are perpendicular
        // to it; it sets where the depth of 0.5 falls.
        const tVect3 centre = VecSum(frame.m_vOrigin, VecTimes(frame.m_vDir, VecLength(&diagonal) / 2.0f));
        float M[16], M2[16];
        ShadowMatrix(frame, centre, M, M2, kDirDistance);
        FillShadowShader(shader, M, M2, strength);
        if (ShadowType() == 3) {
            tShadowQuery query{ this, m_pLevel, bound, caster, frame.m_vOrigin, frame.m_vDir, 0, kDirDistance };
            // The box becomes the union of the bound and its copy moved 5 units along the light: a
            // bound from y 0 to 2 under a light pointing straight down is searched from -5 to 2.
            for (const tVect3& corner : { bound.min, bound.max }) {
                const tVect3 moved = VecSum(corner, VecTimes(frame.m_vDir, kDirDepth));
                for (int k = 0; k < 3; ++k) {
                    query.m_Box.min[k] = std::min(query.m_Box.min[k], moved[k]);
                    query.m_Box.max[k] = std::max(query.m_Box.max[k], moved[k]);
                }
            }
            // The code names the corner with the least depth along m_vDir; the receiver test and
            // onMap both depend on it, so it is set before the walk.
            for (int k = 0; k < 3; ++k)
                if (frame.m_vDir[k] < 0.0f)
                    query.m_nCode |= 1 << k;
            m_nShadowModels = m_nShadowEntities = 0;
            m_pLevel->LightLeafsInBound(query.m_Box, ShadowReceiversInLeaf, &query);
            // True when the box's rectangle on the map meets the unit square, edges included: u
            // from 0.9 to 1.4 passes if v fits too, 1.1 to 1.4 does not.
            auto onMap = [&](const tAABB& box) {
                float u0 = 1e30f, u1 = -1e30f, v0 = 1e30f, v1 = -1e30f;
                for (int c = 0; c < 8; ++c) {
                    // The corners farthest along and against the light say nothing of the overlap.
                    if (c == query.m_nCode || c == (query.m_nCode ^ 7))
                        continue;
                    const tVect3 p = Mapped(CornerOf(box, c), M);
                    u0 = std::min(u0, p.x), u1 = std::max(u1, p.x);
                    v0 = std::min(v0, p.y), v1 = std::max(v1, p.y);
                }
                return u0 <= 1.0f && u1 >= 0.0f && v0 <= 1.0f && v1 >= 0.0f;
            };
            for (int i = 0; i < m_nShadowModels; ++i)
                if (m_aShadowModels[i].m_pModel && onMap(m_aShadowModels[i].m_Bound))
                    m_aShadowModels[i].m_pModel->DrawShadowed(shader, M, strength);
            for (int i = 0; i < m_nShadowEntities; ++i)
                if (onMap(m_aShadowEntities[i].m_Bound))
                    m_pLevel->LightDrawEntityShadowed(m_aShadowEntities[i].m_pEntity, shader, M, strength);
        }
        if (frame.m_nIndices >= 3 && frame.m_pVertices && frame.m_pIndices) {
            g_pRender->SetShader(shader);
            g_pRender->PushDynamicElements(frame.m_pVertices, int(frame.m_nVertices), frame.m_pIndices,
                                           int(frame.m_nIndices), RENDER_VERTEX_COLOR, 4, int(frame.m_nIndices / 3), 1);
        }
    }
    unguard;
}

void cLightEngine::DrawShadowSimpleOnBound(const tAABB& bound)
{
    guard(cLightEngine::DrawShadowSimpleOnBound);
    if (!m_pLevel || !g_pRender)
        return;
    const float cx = (bound.min.x + bound.max.x) / 2.0f, cz = (bound.min.z + bound.max.z) / 2.0f;
    tAABB lowered = bound;
    // Reaches 2 units below the box, so that a caster slightly off the ground still finds it.
    lowered.min.y -= 2.0f;
    const float span = ((bound.max.x - bound.min.x) + (bound.max.z - bound.min.z)) / 2.0f;
    // A box 2 by 4 has a span of 3, so a vertex 1.5 units from the centre in x gets u = 1. A zero
    // span gives s = 0, which puts the coordinates at 0.5 instead of dividing by zero.
    const float s = span != 0.0f ? 1.0f / span : 0.0f;
    int32_t surfs[kBlobSurfs];
    int32_t count = 0;
    m_pLevel->LightSurfsInBound(lowered, VecTimes(VecSum(bound.min, bound.max), 0.5f), surfs, &count, kBlobSurfs);
    tRenderVertexColor verts[kBlobVerts];
    uint16_t indices[kBlobVerts];
    int used = 0;
    auto flush = [&] {
        if (used == 0)
            return;
        g_pRender->SetShader(m_nDynamicLightsDecalShader);
        g_pRender->PushDynamicElements(verts, used, indices, used, RENDER_VERTEX_COLOR, 4, used / 3, 1);
        used = 0;
    };
    for (int i = 0; i < std::min(count, int32_t(kBlobSurfs)); ++i) {
        tLightSurfGeometry geometry;
        // Near-vertical surfaces are skipped, because a projection straight down would smear the
        // decal along them.
        if (!m_pLevel->GetLightSurfGeometry(surfs[i], geometry) || std::fabs(geometry.m_Plane.normal.y) < 0.1f)
            continue;
        for (int t = 0; t + 2 < geometry.m_nIndexes; t += 3) {
            const uint16_t* corner = geometry.m_pIndexes + t;
            if (corner[0] >= geometry.m_nVerts || corner[1] >= geometry.m_nVerts || corner[2] >= geometry.m_nVerts)
                continue;
            // 21 triangles use 63 entries, and the next would need 66, over the 65 there are, so
            // the batch is drawn first.
            if (used + 3 > kBlobVerts)
                flush();
            for (int k = 0; k < 3; ++k) {
                const int index = corner[k];
                const tVect3& p = *reinterpret_cast<const tVect3*>(reinterpret_cast<const uint8_t*>(geometry.m_pPositions)
                                                                   + size_t(index) * size_t(geometry.m_nStride));
                tRenderVertexColor& v = verts[used];
                v.m_afPos[0] = p.x, v.m_afPos[1] = p.y, v.m_afPos[2] = p.z;
                v.m_dwColour = 0xFF000000;
                v.m_afUV[0] = (p.x - cx) * s + 0.5f;
                v.m_afUV[1] = (p.z - cz) * s + 0.5f;
                indices[used] = uint16_t(used);
                ++used;
            }
        }
    }
    flush();
    unguard;
}
