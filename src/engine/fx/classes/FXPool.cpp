/*
 * Lays a flat decal on the level below the effect, resizes it over its life and draws it as lit,
 * fading polygons. Init allocates the polygon and vertex buffers and then resets; the reset casts
 * a ray down, keeps the hit in ground and picks the colour. Split cuts the square around that hit
 * into the two buffers, Update cuts it again as the size changes and then recolours the vertices,
 * and Draw reads the result. The level comes from the effects manager, so nothing is cut without
 * one.
 */
#include "engine/fx/classes/FXPool.h"

#include <algorithm>
#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/fx/FXManager.h"
#include "engine/fx/classes/FXLife.h"
#include "engine/fx/classes/FXPS.h"
#include "engine/fx/core/FXRandom.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderRecords.h"
#include "engine/shader/ShaderManager.h"
#include "engine/terrain/DecalManager.h"
#include "engine/terrain/LightEngine.h"
#include "engine/world/bsp/BspTree.h"

namespace {

constexpr uint32_t kGroundMask = 0x147E3F;
constexpr float kGroundReach = 300.0f;
constexpr int kTriangleList = 4;
// A fan of the renderer's index list holds 30 triangles.
constexpr int32_t kFanVerts = 32;

cBspTree* World()
{
    return g_fxManager ? g_fxManager->world : nullptr;
}

// Scales all four channels, alpha included, and truncates: 0xFFFFFFFF with k 0.5 gives 0x7F7F7F7F.
// k has to stay within 0..1, or a channel would spill into the next one.
uint32_t Faded(uint32_t colour, float k)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= uint32_t(float((colour >> shift) & 0xFF) / 255.0f * k * 255.0f) << shift;
    return out;
}

} // namespace

cFXPool::cFXPool()
{
    classId = CLASSID_CFXPOOL;
    ground = {};
    // -1 stands for no leaf and no surface, because 0 is a valid index.
    ground.m_nLeaf = -1;
    ground.m_nSurf = -1;
}

cFXPool::~cFXPool()
{
    // The qualified call runs this class's Destroy. It nulls the buffers, so freeing them again
    // after an earlier Destroy does nothing.
    cFXPool::Destroy();
}

int32_t cFXPool::Init()
{
    if (!World())
        return -1;
    shader = g_pShaderManager && shaderName[0] ? g_pShaderManager->GetShaderIndex(shaderName) : -1;
    delete[] polys;
    delete[] verts;
    polys = new tDecalPoly[kMaxPolys]();
    verts = new tDecalVertex[kMaxVerts]();
    // The reset comes last because it already cuts the first square, which needs the shader index
    // and both buffers.
    SendCmd(FXCMD_RESET);
    return 0;
}

void cFXPool::Destroy()
{
    delete[] polys;
    polys = nullptr;
    delete[] verts;
    verts = nullptr;
    polyCount = 0;
    cFXBase::Destroy();
}

void cFXPool::Split(float squareSize)
{
    cBspTree* world = World();
    // Cleared before the early return, so a failed cut leaves nothing for Draw instead of the
    // previous polygons.
    polyCount = 0;
    if (!world || !polys || !verts)
        return;
    {
        guard(split_rect_call);
        const tDecalRect rect = { 0.0f, 0.0f, 1.0f, 1.0f };
        SplitRect(world, ground.m_nLeaf, ground.m_nSurf, ground.m_vPoint, ground.m_vNormal, shader, rect, squareSize,
                  angle, color, &polyCount, polys, verts, kMaxVerts);
        unguard;
    }
    // The box starts a little around the effect's position, so it has a volume even when the cut
    // yields no polygon.
    const tVect3 margin(0.01f, 0.01f, 0.01f);
    boxMin = tVect3(pos.x - margin.x, pos.y - margin.y, pos.z - margin.z);
    boxMax = tVect3(pos.x + margin.x, pos.y + margin.y, pos.z + margin.z);
    for (int32_t p = 0; p < polyCount; ++p)
        for (int32_t v = 0; v < polys[p].m_nVerts; ++v) {
            const tVect3& q = verts[polys[p].m_nFirstVert + v].m_vPos;
            for (int axis = 0; axis < 3; ++axis) {
                boxMin[axis] = std::fmin(boxMin[axis], q[axis]);
                boxMax[axis] = std::fmax(boxMax[axis], q[axis]);
            }
        }
}

void cFXPool::SendCmd(int32_t command)
{
    if (command != FXCMD_RESET) {
        FXLifeCommand(*this, command);
        return;
    }
    SendCmd(FXCMD_STOP);
    targetSize = FXRandRangeOrLow(sizeMin, sizeMax);
    // A random turn in degrees, picked once per reset, so each later cut keeps the same
    // orientation.
    angle = randomRotation ? float(RandomInt()) * kFXRandScale * 360.0f : 0.0f;
    boxMin = boxMax = g_vZero;
    polyCount = 0;
    prevPos = pos;
    prevRot = rot;
    cBspTree* world = World();
    if (!world)
        return;
    tRayHit hit;
    if (FXRayHit(pos, tVect3(0.0f, -1.0f, 0.0f), kGroundReach, &hit, kGroundMask) != 1)
        return;
    ground = hit;
    // White unless lighting asks for more: 1 takes the ambient colour, 2 the colour of the surface
    // hit. Mode 2 sets the ambient colour first and keeps it when the surface index is out of
    // range.
    color = 0xFFFFFFFF;
    if ((lighting == 1 || lighting == 2) && g_pLightEngine)
        color = g_pLightEngine->m_dwAmbient | 0xFF000000u;  // the ambient word carries no alpha
    const bool surfaceValid = ground.m_nSurf >= 0 && ground.m_nSurf < world->GetDecalSurfCount();
    if (lighting == 2 && surfaceValid)
        color = g_fxManager->GetSurfaceColor(ground.m_nSurf, &ground.m_vPoint);
    if (surfaceValid && ground.m_nLeaf >= 0 && ground.m_nLeaf < world->GetDecalLeafCount()) {
        // splitSize records the size of the last cut, so Update compares against this tiny first
        // square.
        size = splitSize = 0.01f;
        Split(0.01f);
    }
}

int32_t cFXPool::Update(float dt)
{
    const int32_t entered = FXLifeEnter(*this);
    if (entered >= 0)
        return entered;
    if (FXLifeAge(*this, dt, true))
        return 1;
    // The side follows the square root of age, so the area grows evenly. With life 8 and
    // growFraction 0.5, growth lasts 4; at age 1 the side is sqrt(1/4), half of targetSize.
    const float growth = growFraction * life;
    if (!(growFraction > 0.0f) || growth < age)
        size = targetSize;
    else
        size = std::sqrt(age / growth) * targetSize;
    if (std::fabs(size - splitSize) > 0.001f) {
        splitSize = size;
        Split(size);
    }
    // Fading comes after a possible new cut, so fresh vertices are faded too. It starts from
    // color, not from the vertices' present colour, so it does not compound. With life 10 and
    // fadeFraction 0.4, age 8 gives k = 2/4 = 0.5.
    const float fading = fadeFraction * life;
    if (fadeFraction > 0.0f && life - age < fading && polys && verts) {
        const float k = (life - age) / fading;
        const uint32_t faded = Faded(color, k);
        for (int32_t p = 0; p < polyCount; ++p)
            for (int32_t v = 0; v < polys[p].m_nVerts; ++v)
                verts[polys[p].m_nFirstVert + v].m_dwColour = faded;
    }
    return 0;
}

int32_t cFXPool::Draw()
{
    if (state == FXSTATE_REMOVE)
        return 1;
    if (shader == -1 || age >= life || polyCount < 1 || !polys || !verts)
        return -1;
    if (!g_pRender)
        return 0;
    g_pRender->SetShader(shader);
    uint16_t fan[3 * (kFanVerts - 2)];
    for (int32_t j = 0; j < kFanVerts - 2; ++j) {
        fan[3 * j] = 0;
        fan[3 * j + 1] = uint16_t(j + 2);
        fan[3 * j + 2] = uint16_t(j + 1);
    }
    const float h = ground.m_vPoint.y;
    for (int32_t p = 0; p < polyCount; ++p) {
        const int32_t n = polys[p].m_nVerts;
        const tDecalVertex* first = verts + polys[p].m_nFirstVert;
        if (n < 3)
            continue;
        // Mode 1 keeps a polygon only if all its vertices lie within 0.016 of the hit height; the
        // other modes keep it if one vertex is less than 0.2 above that height.
        bool keep = splitMode == 1;
        for (int32_t v = 0; v < n; ++v) {
            const float dy = first[v].m_vPos.y - h;
            if (splitMode == 1)
                keep = keep && std::fabs(dy) <= 0.016f;
            else
                keep = keep || dy < 0.2f;
        }
        if (!keep)
            continue;
        if (n <= kFanVerts) {
            g_pRender->PushDynamicElements(first, n, fan, 3 * (n - 2), RENDER_VERTEX_COLOR, kTriangleList, n - 2,
                                           RENDER_FLAG_WORLD_SPACE);
            continue;
        }
        // A longer polygon goes as several fans round its first vertex.
        tDecalVertex part[kFanVerts];
        part[0] = first[0];
        // Neighbouring fans share one vertex, so no gap opens between them. For n = 40 the first
        // takes vertices 1 to 31 (30 triangles) and the second 31 to 39 (8 triangles), together
        // the 38 that n - 2 asks for.
        for (int32_t start = 1; start < n - 1; start += kFanVerts - 2) {
            const int32_t m = std::min(kFanVerts - 1, n - start);
            for (int32_t k = 0; k < m; ++k)
                part[k + 1] = first[start + k];
            g_pRender->PushDynamicElements(part, m + 1, fan, 3 * (m - 1), RENDER_VERTEX_COLOR, kTriangleList, m - 1,
                                           RENDER_FLAG_WORLD_SPACE);
        }
    }
    return 0;
}

void cFXPool::DrawDebugInfo(float x, float y, cFont* font)
{
    if (font)
        cFXBase::DrawDebugInfo(x, y, font);
}
