// The flush half of the level drawing: what the marking put in a view's lists is
// drawn in one fixed order, each group ending with a flush of the render device so
// that opaque things come before translucent ones.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/ModelManager.h"
#include "engine/model/ModelStatic.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderCamera.h"
#include "engine/render/pipeline/RenderPipelineParam.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/ShaderPass.h"
#include "engine/shader/stage/ShaderBlend.h"
#include "engine/shader/water/PipelinePertRR.h"
#include "engine/terrain/DecalManager.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainGrass.h"
#include "engine/world/bsp/BspRain.h"
#include "engine/world/bsp/BspTree.h"

namespace {

constexpr int kTriangleList = 4;
constexpr int kSkyRange = 1;
constexpr int kOpaqueRange = 2;
constexpr int kTranslucentRange = 3;
constexpr float kSkyScale = 18.0f;
constexpr int kPipelineWaterPass = 12;
// Surfaces of one range whose decals are drawn; the rest go without.
constexpr int kMaxDecalSurfs = 512;
constexpr uint16_t kNoDecal = 0xFFFF;

const tBspEntDrawOps* s_pEntDrawOps = nullptr;

const uint8_t kGusts[128] = {
    167, 132, 96,  65,  45,  37,  36,  39,  41,  42,  44,  51,  63,  79,  95,  108, 119, 130, 143, 158, 171, 179,
    178, 172, 166, 166, 174, 187, 202, 212, 215, 211, 202, 190, 173, 150, 121, 89,  62,  44,  40,  47,  61,  76,
    90,  105, 122, 144, 169, 193, 211, 221, 224, 222, 216, 206, 190, 166, 136, 106, 84,  75,  79,  93,  109, 124,
    135, 144, 151, 156, 158, 154, 145, 134, 127, 126, 133, 144, 154, 159, 160, 160, 164, 173, 184, 193, 197, 193,
    185, 175, 163, 148, 128, 104, 78,  57,  48,  52,  67,  87,  106, 120, 129, 136, 142, 146, 147, 142, 134, 125,
    121, 122, 129, 136, 140, 140, 139, 142, 154, 172, 194, 213, 225, 230, 230, 224, 213, 194,
};

// One sine period spread over 0 to 255, falling first: entry 0 is 127, entry 64 is 0 and entry 192
// is 255. SwayBushes takes 128 off again to centre it.
const uint8_t* Waves()
{
    static uint8_t table[256];
    static const bool made = [] {
        for (int k = 0; k < 256; ++k)
            table[k] = uint8_t(127.5 * (1.0 - std::sin(2.0 * M_PI * k / 256.0)));
        return true;
    }();
    (void)made;
    return table;
}

float Lerp(float a, float b, float f)
{
    return a + f * (b - a);
}

// A phase of the level clock over a period, in steps of the table: its integer part and
// fraction. False for a period of 0, which leaves that sway at rest.
bool Phase(float clock, float period, float steps, int& whole, float& fraction)
{
    // Written as a negated comparison so that a negative or NaN period is refused as well as 0.
    if (!(period > 0.0f))
        return false;
    // With clock 20, period 15 and 128 steps, the remainder 5 becomes 42.67: entry 42 and fraction
    // 0.67.
    const float phase = std::fmod(clock, period) * steps / period;
    whole = int(phase);
    fraction = phase - float(whole);
    return true;
}

// The mask wraps both entries, so the last one blends into the first and an index raised by a
// bush's own phase stays in range. It needs a table whose length is a power of two.
float SwayTable(const uint8_t* table, int mask, int index, float fraction)
{
    return Lerp(float(table[index & mask]), float(table[(index + 1) & mask]), fraction);
}

// The row turned by the angle about the unit axis.
tVect3 Rotate(const tVect3& row, const tVect3& axis, float angle)
{
    // Builds a quaternion from the half angle and expands it to a matrix, which is a pure rotation
    // only for an axis of length 1. A quarter turn about y takes (1, 0, 0) to (0, 0, -1).
    const float s = std::sin(angle * 0.5f), w = std::cos(angle * 0.5f);
    const float x = axis.x * s, y = axis.y * s, z = axis.z * s;
    const float m[3][3] = { { 1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y) },
                            { 2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x) },
                            { 2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y) } };
    return tVect3(m[0][0] * row.x + m[0][1] * row.y + m[0][2] * row.z,
                  m[1][0] * row.x + m[1][1] * row.y + m[1][2] * row.z,
                  m[2][0] * row.x + m[2][1] * row.y + m[2][2] * row.z);
}

// A null operation skips the whole group. With shadowsOnly, entities without a state or without
// the shadow flag are passed over.
void EachEntity(cObjEntity* const* list, int count, void (*op)(cObjEntity*), bool shadowsOnly)
{
    if (!op)
        return;
    for (int i = 0; i < count; ++i) {
        if (shadowsOnly) {
            const tBspEntState* state = BspEntState(list[i]);
            if (!state || !(state->m_bFirstFlags & tBspEntState::FIRST_SHADOW))
                continue;
        }
        op(list[i]);
    }
}

// Draws in the order the list has now; any sorting is up to the caller.
void DrawSorted(tBspView::tEntitySort& list, void (*draw)(cObjEntity*))
{
    if (!draw)
        return;
    for (int i = 0; i < list.GetCount(); ++i)
        draw(list.GetAt(i).m_Item);
}

void FlushRender()
{
    if (g_pRender)
        g_pRender->Flush();
}

void FlushMeshes()
{
    if (g_pModelManager)
        g_pModelManager->FlushMeshes();
}

// The ground the level's water volumes cover: the brush models whose top lies at the
// water's height, joined across x and z. False when there is none.
bool WaterCover(const std::vector<tBspBrushModel>& models, float waterLevel, tAABB& cover)
{
    bool found = false;
    for (const tBspBrushModel& model : models) {
        // A volume counts only if its top is within 0.01 of the water level and its bottom lies
        // below that level.
        if (std::fabs(model.m_Bounds.max.y - waterLevel) > 0.01f || model.m_Bounds.min.y >= waterLevel)
            continue;
        if (!found) {
            cover = model.m_Bounds;
            found = true;
            continue;
        }
        // Only x and z grow; the y range stays that of the first volume found.
        cover.min.x = std::min(cover.min.x, model.m_Bounds.min.x);
        cover.min.z = std::min(cover.min.z, model.m_Bounds.min.z);
        cover.max.x = std::max(cover.max.x, model.m_Bounds.max.x);
        cover.max.z = std::max(cover.max.z, model.m_Bounds.max.z);
    }
    return found;
}

// The bits of the shader's first passes that blend nothing, up to its first blended one.
uint16_t LeadingOpaquePasses(const cShader& shader)
{
    uint16_t mask = 0;
    // At most 16 passes, one for each bit of the mask.
    const int count = shader.m_pCurrentPasses ? std::min(shader.m_pCurrentPasses->GetCount(), 16) : 0;
    for (int i = 0; i < count; ++i) {
        const cShaderPass* pass = *shader.m_pCurrentPasses->GetAt(i);
        // Stops at the first blended or missing pass, even if opaque ones follow: opaque, opaque,
        // blended, opaque gives 0x3. DrawSky leaves the rest to its second round, which keeps the
        // passes in order.
        if (!pass || (pass->m_pBlend && (pass->m_pBlend->m_nType & SHADER_BLEND_TYPE)))
            break;
        mask = uint16_t(mask | (1u << i));
    }
    return mask;
}

} // namespace

// The bed may be left out only when seen from above through a surface that hides it; from under
// the water, or while the reflection is drawn, it is needed.
bool cBspTree::WaterHidesBed() const
{
    const cPipelinePertRR* water = cPipelinePertRR::GetInstance();
    return water && water->HidesWhatLiesBelow() && !g_bBspDrawingReflection
           && CurrentCamera().GetPosition().y > m_fWaterLevel;
}

void SetBspEntDrawOps(const tBspEntDrawOps* ops)
{
    // Only the pointer is kept, so the table must live as long as it is registered.
    s_pEntDrawOps = ops;
}

const tBspEntDrawOps* GetBspEntDrawOps()
{
    return s_pEntDrawOps;
}

// Draws one view's lists in a fixed order: sky base, terrain, opaque surfaces, blended sky, opaque
// entities and models, lights and shadows, translucent surfaces, water models, sorted entities,
// then rain and grass. Moving a group changes what it is blended over or hidden by.
void cBspTree::Flush(uint32_t index)
{
    guard(cBspTree::Flush);
    tBspView& view = GetView(int(index));
    // With nothing registered this empty table takes its place; its operations are all null, so
    // the helpers skip their groups.
    const tBspEntDrawOps none{};
    const tBspEntDrawOps& ops = s_pEntDrawOps ? *s_pEntDrawOps : none;
    const bool entities = g_bBspDrawEntities != 0;
    if (g_nBspDrawMode & BSP_DRAW_TEXTURE) {
        if (entities) {
            // Lights and shadows are prepared before anything is drawn; their own draw operations
            // run further down, after the opaque groups.
            EachEntity(view.m_apEntities, view.m_nEntities, ops.m_pfnPrecacheDynamicLight, false);
            EachEntity(view.m_apEntities, view.m_nEntities, ops.m_pfnPrecacheShadow, true);
        }
        // The sky comes either from its meshes, in two rounds, or from the sky surfaces of the
        // level, in one.
        const bool skyMesh = g_bLevelDrawSky && bspDrawSky;
        if (g_bLevelDrawSky) {
            // A range is a first position and a count: 40 and 25 draw the positions 40 to 64.
            const int32_t* sky = m_anDrawRanges[kSkyRange];
            // The sky's opaque base everywhere: the ground writes no alpha, and the water's
            // refraction tells the screen above its surface by the alpha the sky leaves.
            if (skyMesh)
                DrawSky(index, true);
            else if (sky[1] > 0)
                DrawSurfRange(index, sky[0], sky[0] + sky[1]);
        }
        FlushRender();
        if (m_pTerrain && g_bLevelDrawTerrain && m_dwCurView == 0) {
            // Above an opaque surface the bed under it is not drawn.
            tAABB cover;
            const bool hidden = m_pTerrain->m_nWaterPass == 0 && WaterHidesBed()
                                && WaterCover(m_BrushModels, m_fWaterLevel, cover);
            m_pTerrain->SetCoveredBed(hidden ? &cover : nullptr);
            m_pTerrain->m_bHideCoveredBed = hidden ? 1 : 0;
            m_pTerrain->Flush();
            // The flag holds for this terrain flush only, so that any other use of the terrain
            // keeps its whole bed.
            m_pTerrain->m_bHideCoveredBed = 0;
        }
        const int32_t* opaque = m_anDrawRanges[kOpaqueRange];
        if (opaque[1] > 0)
            DrawSurfRange(index, opaque[0], opaque[0] + opaque[1]);
        FlushRender();
        // The sky's blended passes at the far end of the depths, after the ground and the
        // opaque surfaces: the pixels they cover fail its depth test and take none of them.
        if (skyMesh && g_pRender) {
            g_pRender->SetDepthRange(1.0f, 1.0f);
            DrawSky(index, false);
            // The full depth range has to come back here, or everything drawn later would also
            // land at the far end.
            g_pRender->SetDepthRange(0.0f, 1.0f);
        }
        if (entities)
            DrawSorted(view.m_Opaque, ops.m_pfnDraw);

        if (rDrawModelStatic) {
            // The rotations must be set before the models are drawn below, as the draw uses what
            // each instance holds.
            if (!m_Bushes.empty())
                SwayBushes(view);
            auto draw = [&](const tBspVisModel& entry) {
                cModelStatic* instance = entry.m_wModel < m_StaticModels.size()
                                             ? m_StaticModels[entry.m_wModel].m_pInstance
                                             : nullptr;
                if (instance)
                    instance->Draw(entry.m_wFlags & 1);
            };
            // Models with any of these flags stay out of the first loop. Blended ones follow after
            // its flush, from the end of the list to its start; the water chains come after the
            // translucent surfaces.
            constexpr uint16_t kApart = BSP_MODEL_KEEP_LOOK | BSP_MODEL_WATER | BSP_MODEL_BLENDS;
            for (int i = 0; i < view.m_nModels; ++i)
                if (!(view.m_Models[size_t(i)].m_wFlags & kApart))
                    draw(view.m_Models[size_t(i)]);
            FlushMeshes();
            for (int i = view.m_nModels - 1; i >= 0; --i)
                if (view.m_Models[size_t(i)].m_wFlags & BSP_MODEL_BLENDS)
                    draw(view.m_Models[size_t(i)]);
            FlushMeshes();
        }
        // Drawn whether or not entities are switched on, as it is not tested against that setting.
        if (m_pDirLight && ops.m_pfnDraw)
            ops.m_pfnDraw(m_pDirLight);
        FlushRender();
        if (entities) {
            EachEntity(view.m_apEntities, view.m_nEntities, ops.m_pfnDrawDynamicLight, false);
            EachEntity(view.m_apEntities, view.m_nEntities, ops.m_pfnDrawShadow, true);
        }
        FlushRender();
        const int32_t* translucent = m_anDrawRanges[kTranslucentRange];
        if (translucent[1] > 0)
            DrawSurfRange(index, translucent[0], translucent[0] + translucent[1]);
        FlushRender();
        if (m_pfnDrawAfterEntities && g_bBspDrawAfterEntities)
            m_pfnDrawAfterEntities();

        if (rDrawModelStatic) {
            // Decides on which side of chain A the models of chain B are drawn: before it with the
            // camera in the water, after it otherwise. While the reflection is drawn the camera
            // counts as above.
            const bool underWater = !g_bBspDrawingReflection && GetContent(CurrentCamera().GetPosition()) == 1;
            // Follows the indexes stored in the models; the member pointer lets one loop serve
            // both chains. The tail is drawn before the walk stops, and an index outside the list
            // ends it too.
            auto chain = [&](int32_t head, int32_t tail, uint16_t tBspVisModel::*next) {
                for (int32_t at = head; at >= 0 && at < view.m_nModels;) {
                    const tBspVisModel& entry = view.m_Models[size_t(at)];
                    if (entry.m_wModel < m_StaticModels.size() && m_StaticModels[entry.m_wModel].m_pInstance)
                        m_StaticModels[entry.m_wModel].m_pInstance->Draw(entry.m_wFlags & 1);
                    if (at == tail)
                        break;
                    at = entry.*next;
                }
                FlushMeshes();
            };
            const bool chainB = view.m_nChainBHead != -1;
            if (chainB && underWater)
                chain(view.m_nChainBHead, view.m_nChainBTail, &tBspVisModel::m_wNextB);
            if (view.m_nChainAHead != -1) {
                cRenderPipelineParam* param = g_pRender ? g_pRender->GetPipelineParam() : nullptr;
                // In this mode chain A is drawn twice, with the pass parameter at 1 and then at 0.
                // Each chain call flushes its meshes, so the first round is out before the
                // parameter changes.
                const bool twice = g_pRender && g_pRender->m_nInterfaceMode == 1;
                if (twice && param)
                    param->SetInt(kPipelineWaterPass, 1);
                chain(view.m_nChainAHead, view.m_nChainATail, &tBspVisModel::m_wNextA);
                if (twice) {
                    if (param)
                        param->SetInt(kPipelineWaterPass, 0);
                    chain(view.m_nChainAHead, view.m_nChainATail, &tBspVisModel::m_wNextA);
                }
            }
            if (chainB && !underWater)
                chain(view.m_nChainBHead, view.m_nChainBTail, &tBspVisModel::m_wNextB);
        }
        if (entities) {
            // The upper bound is inclusive, hence the minus one. Only this list is sorted here;
            // the translucent one is drawn in the order it was filled.
            view.m_DepthSorted.Sort(0, view.m_DepthSorted.GetCount() - 1);
            DrawSorted(view.m_DepthSorted, ops.m_pfnDraw);
            DrawSorted(view.m_Translucent, ops.m_pfnDraw);
        }
        if (m_pRain && bspDrawRain)
            m_pRain->Draw();
        if (m_pGrass && bspDrawGrass)
            m_pGrass->Draw();
    }
    // Outside the texture test, so the debug drawing also runs in modes that draw no textures.
    DebugPass(index);
    unguard;
}

// Draws the surfaces of one half-open range of m_DrawOrder that the view has marked. Each bit of
// the view's set stands for a position in that order, not for a surface number.
void cBspTree::DrawSurfRange(uint32_t index, int first, int end)
{
    guard(cBspTree::DrawSurfRange);
    tBspView& view = GetView(int(index));
    const int bits = int(view.m_SurfSet.size() * 32);
    first = std::max(first, 0);
    // The range is cut to what both the bit set and the draw order hold, so no position below can
    // run past either.
    end = std::min({ end, bits, int(m_DrawOrder.size()) });
    if (first >= end || !g_pRender)
        return;
    uint32_t* set = view.m_SurfSet.data();
    const int firstWord = first >> 5, lastWord = (end - 1) >> 5;
    const uint32_t keptFirst = set[firstWord], keptLast = set[lastWord];
    // Bits outside the range are cleared in place for the loop. From 40 to 70, word 1 keeps bits 8
    // to 31 and word 2 keeps bits 0 to 5. An end on a multiple of 32 needs its last word whole,
    // and the mask for a shift of 0 would empty it.
    set[firstWord] &= ~0u << (first & 31);
    if ((end & 31) != 0)
        set[lastWord] &= ~(~0u << (end & 31));
    static const float kIdentity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    g_pRender->SetWorld0(kIdentity);

    int lastShader = -1, lastLightmap = -1;
    int32_t decalSurfs[kMaxDecalSurfs];
    int decalCount = 0;
    for (int word = firstWord; word <= lastWord; ++word) {
        // Takes the lowest set bit each time and then clears it, so surfaces come out in draw
        // order and empty words cost nothing. Bit 3 of word 2 is position 67.
        for (uint32_t bitsLeft = set[word]; bitsLeft; bitsLeft &= bitsLeft - 1) {
            const int position = word * 32 + __builtin_ctz(bitsLeft);
            const int32_t s = m_DrawOrder[size_t(position)];
            if (s < 0 || size_t(s) >= m_Surfs.size())
                continue;
            tBspSurf& surf = m_Surfs[size_t(s)];
            if (surf.m_dwFlags & BSP_SURF_LIGHT_PENDING) {
                // The flag is cleared even if the samples turn out to be out of range, so the
                // surface is not tried again until it is marked anew.
                surf.m_dwFlags &= ~uint32_t(BSP_SURF_LIGHT_PENDING);
                tBspSurfInfo& info = m_SurfInfos[size_t(s)];
                const int64_t want = int64_t(info.m_nLightSample) + info.m_bWantFrame;
                const int64_t have = int64_t(info.m_nLightSample) + info.m_bCurFrame;
                const int64_t samples = int64_t(m_LightSamples.size());
                if (info.m_nLightSample >= 0 && want < samples && have < samples) {
                    const tBspLightSample& to = m_LightSamples[size_t(want)];
                    const tBspLightSample& from = m_LightSamples[size_t(have)];
                    for (int v = 0; v < surf.m_nNumVerts; ++v) {
                        // Only the difference between the two frames is added, so each vertex
                        // keeps its place in the lightmap patch: moving from 0.25 to 0.5 takes a
                        // vertex at 0.30 to 0.55.
                        surf.m_pVerts[v].m_fLU += to.m_fU - from.m_fU;
                        surf.m_pVerts[v].m_fLV += to.m_fV - from.m_fV;
                    }
                    // Has to follow the shift above, since the next change measures its difference
                    // from this frame.
                    info.m_bCurFrame = info.m_bWantFrame;
                    if (to.m_nLightmap >= 0 && size_t(to.m_nLightmap) < m_LightmapTextures.size())
                        surf.m_nLightmap = m_LightmapTextures[size_t(to.m_nLightmap)];
                }
            }
            // The surface's own pair decides a change in every mode.
            if (surf.m_nShader != lastShader || surf.m_nLightmap != lastLightmap) {
                if (!bspUseLightmap)
                    g_pRender->SetShader(surf.m_nShader, -1);
                else if (!bspUseTexture)
                    g_pRender->SetShader(m_nLightMapShader, surf.m_nLightmap);
                else
                    g_pRender->SetShader(surf.m_nShader, surf.m_nLightmap);
                // Remembering the pair saves a shader change for neighbours in the draw order that
                // share it.
                lastShader = surf.m_nShader;
                lastLightmap = surf.m_nLightmap;
            }
            // The vertices are already in world space, which is why the world matrix was set to
            // identity before the loop.
            g_pRender->PushDynamicElements(surf.m_pVerts, surf.m_nNumVerts, surf.m_pIndexes, surf.m_wNumIndexes,
                                           RENDER_VERTEX_BSP, kTriangleList, surf.m_wNumIndexes / 3,
                                           RENDER_FLAG_WORLD_SPACE);
            if (surf.m_wFirstDecal != kNoDecal && decalCount < kMaxDecalSurfs)
                decalSurfs[decalCount++] = s;
        }
    }
    // The set belongs to the view and serves its other ranges, so the cleared bits go back. If
    // both words are the same one, both saved values were read before the masking and agree.
    set[firstWord] = keptFirst;
    set[lastWord] = keptLast;
    // Decals wait until the loop is over, so they lie over the range's surfaces and do not break
    // up its runs of equal shaders.
    if (g_pDecalManager)
        DrawSurfDecals(decalSurfs, decalCount);
    unguard;
}

// Needs a decal manager; the caller checks for it. Stale light is refreshed before the surface's
// decals are drawn, and the chain of slots ends at the first index out of range.
void cBspTree::DrawSurfDecals(const int32_t* surfs, int count)
{
    guard(cBspTree::DrawSurfDecals);
    cDecalManager& decals = *g_pDecalManager;
    for (int i = 0; i < count; ++i) {
        tBspSurf& surf = m_Surfs[size_t(surfs[i])];
        if (surf.m_dwFlags & BSP_SURF_DECAL_RELIGHT) {
            decals.UpdateLightOnSrf(surfs[i]);
            surf.m_dwFlags &= ~uint32_t(BSP_SURF_DECAL_RELIGHT);
        }
        for (int slot = decals.GetSurfaceFirstDecal(surfs[i]); slot >= 0 && slot < decals.m_nMaxDecals;
             slot = decals.GetDecal(slot).m_nNext)
            decals.DrawDecal(slot);
    }
    unguard;
}

// Called twice per view: with base set it draws each face's leading opaque passes, without it the
// remaining ones, so together they cover the passes the shader has enabled. Fog is off meanwhile
// and put back at the end.
void cBspTree::DrawSky(uint32_t index, bool base)
{
    guard(cBspTree::DrawSky);
    if (!m_bSkyMesh || !g_pRender)
        return;
    const int32_t fog = g_pRender->m_bFogEnabled;
    const uint32_t fogColour = g_pRender->m_dwFogColour;
    const float fogStart = g_pRender->m_fFogStart, fogEnd = g_pRender->m_fFogEnd;
    g_pRender->DisableFog();

    const cRenderCamera& camera = CurrentCamera();
    const tVect3 at = camera.GetPosition();
    const tVect3 forward = camera.GetForward();
    tBspCullPlane planes[6];
    FrustumCullPlanes(camera, planes);
    // The sky sits at the camera: its near plane is the camera's own.
    tBspPlane behind{};
    // A plane through the camera facing backwards. Looking along +z from z = 10, the normal is (0,
    // 0, -1) and the distance -10; a point at z = 15 gives -15, on the far side of it from the
    // normal.
    behind.m_vNormal = tVect3(-forward.x, -forward.y, -forward.z);
    behind.m_fDist = -(forward.x * at.x + forward.y * at.y + forward.z * at.z);
    planes[0] = BspCullPlane(behind);
    // Scales the mesh and moves it to the camera, the offset being in the last row, so the sky
    // never comes nearer as the camera moves.
    const float world[16] = { kSkyScale, 0, 0, 0, 0, kSkyScale, 0, 0, 0, 0, kSkyScale, 0, at.x, at.y, at.z, 1 };
    for (const tBspSkyMesh& mesh : m_aSkyMeshes) {
        if (mesh.m_nShader == -1 || mesh.m_nVertexBuffer == -1)
            continue;
        const float box[6] = { mesh.m_Bounds.min.x + at.x, mesh.m_Bounds.min.y + at.y, mesh.m_Bounds.min.z + at.z,
                               mesh.m_Bounds.max.x + at.x, mesh.m_Bounds.max.y + at.y, mesh.m_Bounds.max.z + at.z };
        bool outside = false;
        for (const tBspCullPlane& plane : planes)
            outside = outside || Culled(plane, box);
        if (outside)
            continue;
        cShader* shader = g_pShaderManager ? g_pShaderManager->GetShader(mesh.m_nShader) : nullptr;
        // A face whose passes cannot be told apart is drawn whole, first.
        const uint16_t kept = shader ? shader->m_wPassMask : uint16_t(0xFFFF);
        const uint16_t lead = shader ? LeadingOpaquePasses(*shader) : uint16_t(0xFFFF);
        // With passes 0x7 enabled and 0x1 leading, the base round draws 0x1 and the later one 0x6.
        // Without a shader the lead is all bits, so the later mask is 0 and the face is skipped
        // then.
        const uint16_t mask = kept & (base ? lead : uint16_t(~lead));
        if (!mask)
            continue;
        if (shader)
            shader->m_wPassMask = mask;
        g_pRender->DrawBuffer(mesh.m_nVertexBuffer, mesh.m_nIndexBuffer, world, mesh.m_nShader,
                              int(mesh.m_Indexes.size() / 3), kTriangleList);
        // The mask sits in the shader itself, so it must be put back or other users of that shader
        // would lose passes.
        if (shader)
            shader->m_wPassMask = kept;
    }
    if (fog)
        g_pRender->EnableFog(fogColour, fogStart, fogEnd);
    else
        g_pRender->DisableFog();
    unguard;
}

// Gives each visible bush its rotation for this frame: the bend first, then gusts along the wind
// for land plants or waves in x and z for water plants. Only the second row of the rest rotation
// is changed.
void cBspTree::SwayBushes(tBspView& view)
{
    guard(cBspTree::SwayBushes);
    const float clock = m_fTime;
    int g = 0, w = 0, v = 0;
    float gf = 0.0f, wf = 0.0f, vf = 0.0f;
    const bool gusts = Phase(clock, m_fBushSpd1 * 15.0f, 128.0f, g, gf);
    // The two wave periods differ, so x and z drift apart instead of swinging on one line: a speed
    // of 0.5 gives periods of 4 and 5.48.
    const bool wavesX = Phase(clock, m_fBushSpd2 * 8.0f, 256.0f, w, wf);
    const bool wavesZ = Phase(clock, m_fBushSpd2 * 10.96f, 256.0f, v, vf);
    const uint8_t* waves = Waves();
    for (int i = 0; i < view.m_nModels; ++i) {
        const tBspVisModel& entry = view.m_Models[size_t(i)];
        if (!(entry.m_wFlags & BSP_MODEL_BUSH) || entry.m_wModel >= m_StaticModels.size())
            continue;
        const tBspStaticModel& model = m_StaticModels[entry.m_wModel];
        if (!model.m_pInstance || model.m_wBush >= m_Bushes.size())
            continue;
        tBspBush& bush = m_Bushes[model.m_wBush];
        const bool bent = bush.m_dwFlags & tBspBush::BENT;
        const bool water = bush.m_dwFlags & tBspBush::WATER_PLANT;
        // Nothing moves this bush, so its instance keeps the rotation it already has.
        if (!bent && !water && !m_bHasWind)
            continue;
        const float sway = model.m_bName < m_ModelNames.size() ? m_ModelNames[model.m_bName].m_fSway : 0.0f;
        // The rest row is changed in place and restored after use; otherwise each frame would add
        // its sway to the last one.
        const tVect3 saved = bush.m_avRest[1];
        tVect3& r1 = bush.m_avRest[1];
        if (bent)
            r1 = Rotate(r1, bush.m_vBendAxis, bush.m_fBendAngle);
        if (!water && m_bHasWind && gusts) {
            // Table values are never negative, so a gust pushes to one side of the rest position
            // only. The bush's own phase shifts its place in the table, so that neighbours with
            // different phases do not move together.
            const float gust = SwayTable(kGusts, 127, bush.m_nSwayPhase + g, gf) * sway;
            r1.x += gust * m_vWindDir.x;
            r1.z += gust * m_vWindDir.z;
        }
        if (water) {
            if (wavesX)
                r1.x += (SwayTable(waves, 255, bush.m_nSwayPhase + w, wf) - 128.0f) * sway;
            if (wavesZ)
                r1.z += (SwayTable(waves, 255, bush.m_nSwayPhase + v, vf) - 128.0f) * sway;
        }
        float rot[9];
        for (int row = 0; row < 3; ++row)
            for (int c = 0; c < 3; ++c)
                rot[row * 3 + c] = bush.m_avRest[row][c];
        model.m_pInstance->SetRot(rot);
        // The placement has the same index as the static model; its scale is set again after each
        // new rotation.
        if (entry.m_wModel < m_Placements.size())
            model.m_pInstance->SetScale(m_Placements[entry.m_wModel].m_vScale);
        r1 = saved;
    }
    unguard;
}
