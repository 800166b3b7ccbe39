/*
 * Keeps a level's rain streaks and draws them with their splashes. SetTree must come before Load,
 * which fills the streaks and the per-leaf index lists; Save writes them back in the same order.
 * Each frame Draw refreshes the clock, the side vector and some splash times, then goes through
 * the leaves in view. Drawing a leaf marks its streaks with the frame number and collects the
 * splashes still alive. DrawSlops comes last because it reads that collected list, placing a copy
 * of the cone from CreateSlopMesh at each splash.
 */
#include "engine/world/bsp/BspRain.h"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderCamera.h"
#include "engine/shader/ShaderManager.h"
#include "engine/world/bsp/BspTree.h"
#include "platform/system/Clock.h"
#include "platform/system/CrtRand.h"

namespace {

void SetName(char* dst, const char* name)
{
    // Clearing the whole buffer matters beyond the terminator: Save writes all SHADER_NAME bytes,
    // so old text would otherwise reach the file. The copy stops one byte short, which keeps a
    // long name terminated.
    memset(dst, 0, cBspRain::SHADER_NAME);
    strncpy(dst, name, cBspRain::SHADER_NAME - 1);
}

constexpr int kTriangleList = 4;
constexpr uint32_t kWireColour = 0xFFFF0000u;
constexpr float kSlopStep = 0.62831855f;  // a fifth of a turn, in radians

// Tries the names in order and returns the first shader that loads. Null and empty names are
// skipped, so an unset stored name falls through to the defaults. Index 0 counts as loaded; -1
// means that none did.
int LoadFirst(std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (name && *name)
            if (const int shader = g_pShaderManager->LoadShader(name); shader >= 0)
                return shader;
    return -1;
}

} // namespace

// One value serves a whole frame, so the test that collects a splash and the fade that draws it
// agree on its age.
float g_fRainClock = 0.0f;

cBspRain::cBspRain()
{
    m_pLevel = nullptr;
    m_nLeafs = 0;
    // Must precede Free, which deletes any shader index that is not negative and would otherwise
    // act on uninitialised values.
    m_nRainShader = m_nSplashShader = -1;
    Free();
    CreateSlopMesh();
    // AddSlop stops at MAX_SLOPS, so with this room reserved the list does not reallocate while
    // drawing.
    m_Slops.reserve(MAX_SLOPS);
}

cBspRain::~cBspRain()
{
    Free();
}

void cBspRain::SetTree(cBspTree* level)
{
    m_pLevel = level;
    // Load reads exactly this many leaf lists and the chunk does not repeat the number. With a
    // wrong count the shader names would be read from the middle of the lists.
    m_nLeafs = level ? int32_t(level->m_Leafs.size()) : 0;
}

// Releases the shaders and returns the chunk's fields to their defaults. The level, its leaf
// count, the spawn clock and the splash mesh are kept, so Load can follow without another SetTree.
// The indexes end at -1, so a second call deletes nothing.
void cBspRain::Free()
{
    if (g_pShaderManager)
        for (const int shader : { m_nRainShader, m_nSplashShader })
            if (shader >= 0)
                g_pShaderManager->DeleteShader(shader);
    m_fVersion = VERSION;
    m_dwReserved = 0;
    m_Streaks.clear();
    m_fWidth = 0.01f;
    m_LeafStreaks.clear();
    SetName(m_szRainShader, "DefaultRainShader");
    SetName(m_szSplashShader, "");
    m_nRainShader = -1;
    m_nSplashShader = -1;
    m_fMaxDistance = 0.0f;
}

int cBspRain::Load(cBspReader& r, int loadShaders)
{
    guard(cBspRain::Load);
    const float version = r.F32();
    if (!r.Ok())
        return 0;
    if (version != VERSION) {
        Printf(CH_SYSTEM, "rain invalid version %f. Current is %f\n", double(version), double(VERSION));
        return 0;
    }
    int32_t count = 0;
    // A chunk with no streaks ends at the count, so nothing more may be read from it.
    if (!r.Count(count, tBspRainStreak::DISK_SIZE, "rain streaks") || count == 0) {
        Free();
        return 0;
    }
    m_fVersion = version;
    m_Streaks.resize(size_t(count));
    for (tBspRainStreak& streak : m_Streaks)
        Decode(r, streak);
    m_fWidth = r.F32();
    m_LeafStreaks.assign(size_t(m_nLeafs), {});
    std::string fault;
    for (int leaf = 0; r.Ok() && leaf < m_nLeafs; ++leaf) {
        int32_t n = 0;
        if (!r.Count(n, 2, "a leaf's rain streaks"))
            break;
        std::vector<uint16_t>& list = m_LeafStreaks[leaf];
        list.resize(size_t(n));
        for (uint16_t& index : list) {
            index = r.U16();
            // ForEachNewStreak indexes m_Streaks without a check and relies on this one. Testing
            // Ok first keeps a value from a failed read from being reported as a wrong index.
            if (r.Ok() && index >= m_Streaks.size()) {
                fault = "leaf " + std::to_string(leaf) + " names rain streak " + std::to_string(index) + " of "
                        + std::to_string(m_Streaks.size());
                r.Fail(fault);
            }
        }
    }
    r.Text(m_szRainShader, SHADER_NAME);
    r.Text(m_szSplashShader, SHADER_NAME);
    m_dwReserved = r.U32();
    m_fMaxDistance = r.F32();
    // One check covers all reads since the streak count. The members are half filled by then, so
    // Free drops them together.
    if (!r.Ok()) {
        // A short chunk leaves the level without rain as an empty one does; a wrong index is named.
        if (!fault.empty())
            Printf(CH_BSP, "no rain: %s\n", fault.c_str());
        Free();
        return 0;
    }
    if (loadShaders && g_pShaderManager) {
        g_pShaderManager->BeginShadersLoad();
        m_nRainShader = LoadFirst({ m_szRainShader, "DefaultRainShader", "DefaultBSPShader" });
        if (m_nRainShader < 0)
            error_exit(CH_SYSTEM, "coudn't load any suitable shader for rain\n");
        m_nSplashShader = LoadFirst({ m_szSplashShader, "DefaultFXShader" });
        if (m_nSplashShader < 0)
            error_exit(CH_SYSTEM, "coudn't load any suitable shader for rain slop\n");
        g_pShaderManager->EndShadersLoad();
    }
    return 1;
    unguard;
}

void cBspRain::Save(cBspWriter& w) const
{
    guard(cBspRain::Save);
    w.F32(VERSION);
    w.I32(int32_t(m_Streaks.size()));
    // Load stops at a zero count too, so the two must change together.
    if (m_Streaks.empty())
        return;
    for (const tBspRainStreak& streak : m_Streaks)
        Encode(w, streak);
    w.F32(m_fWidth);
    for (int leaf = 0; leaf < m_nLeafs; ++leaf) {
        // The number of lists written has to equal m_nLeafs, whatever m_LeafStreaks holds. After
        // Free the vector is empty, for example, and a leaf without a list is written as a zero
        // count.
        const std::vector<uint16_t>* list = size_t(leaf) < m_LeafStreaks.size() ? &m_LeafStreaks[leaf] : nullptr;
        w.I32(list ? int32_t(list->size()) : 0);
        if (list)
            for (uint16_t index : *list)
                w.U16(index);
    }
    w.Bytes(m_szRainShader, SHADER_NAME);
    w.Bytes(m_szSplashShader, SHADER_NAME);
    w.U32(m_dwReserved);
    w.F32(m_fMaxDistance);
    unguard;
}

// Only the end points are scaled; the streak width and the maximum distance keep their values.
void cBspRain::Scale(float factor)
{
    for (tBspRainStreak& streak : m_Streaks) {
        streak.m_Upper.m_vPos = VecTimes(streak.m_Upper.m_vPos, factor);
        streak.m_Lower.m_vPos = VecTimes(streak.m_Lower.m_vPos, factor);
    }
}

// Builds an open cone from three rings of five vertices: 0 to 4 all at the tip, 5 to 9 at radius
// 0.125, 10 to 14 at radius 0.25. Alpha falls from 0xFF through 0x88 to 0 at the rim, and the
// colour bits stay zero for DrawSlops to fill.
void cBspRain::CreateSlopMesh()
{
    for (int i = 0; i < 5; ++i) {
        // Two steps make 72 degrees, so the five vertices of a ring go once around.
        const float a = float(i) * 2.0f * kSlopStep, u = float(i) * 0.2f, sa = std::sin(a), ca = std::cos(a);
        m_aSlopTemplate[i] = { { 0.0f, 0.0f, 0.0f }, 0xFF000000u, { u, 0.0f } };
        m_aSlopTemplate[5 + i] = { { sa * 0.125f, 0.07f, ca * 0.125f }, 0x88000000u, { u, 0.5f } };
        m_aSlopTemplate[10 + i] = { { sa * 0.25f, 0.25f, ca * 0.25f }, 0x00000000u, { u, 1.0f } };
    }
    uint16_t* out = m_awSlopIndexes;
    for (int i = 0; i < 5; ++i) {
        // The modulo closes the ring: for i = 4, j is 0 and the triangle is 4, 9, 5. Five
        // triangles here and ten in the next loop give the 45 entries of SLOP_INDEXES.
        const uint16_t j = uint16_t((i + 1) % 5), k = uint16_t(i);
        *out++ = k, *out++ = uint16_t(5 + k), *out++ = uint16_t(5 + j);
    }
    for (int i = 0; i < 5; ++i) {
        const uint16_t j = uint16_t((i + 1) % 5), k = uint16_t(i);
        *out++ = uint16_t(5 + k), *out++ = uint16_t(10 + k), *out++ = uint16_t(10 + j);
        *out++ = uint16_t(5 + k), *out++ = uint16_t(10 + j), *out++ = uint16_t(5 + j);
    }
    memcpy(m_aSlopVerts, m_aSlopTemplate, sizeof m_aSlopVerts);
}

void cBspRain::Draw()
{
    guard(cBspRain::Draw);
    g_fRainClock = float(platform::GetTickCount()) * 0.001f;
    // Without this the first frame would spawn splashes for the whole time the platform's tick has
    // been running.
    if (m_fLastSpawn == 0.0f)
        m_fLastSpawn = g_fRainClock;
    if (!g_pRender || !m_pLevel)
        return;
    const cRenderCamera& camera = g_pRender->GetCamera();
    m_vCameraPos = camera.GetPosition();
    m_vCameraDir = camera.GetForward();
    // A horizontal vector at right angles to the view. Looking along +z gives (1, 0, 0), and a
    // width of 0.01 then puts the edges 0.005 to each side. Looking straight up or down gives
    // length zero; the division is skipped and the quads have no width.
    m_vSide = tVect3(m_vCameraDir.z, 0.0f, -m_vCameraDir.x);
    const float length = VecLength(&m_vSide);
    if (length != 0.0f)
        m_vSide = VecTimes(m_vSide, 1.0f / length);
    m_vSide = VecTimes(m_vSide, m_fWidth * 0.5f);
    m_Slops.clear();

    const size_t n = m_Streaks.size();
    if (n) {
        // Half as many picks a second as there are streaks. With 200 streaks the rate is 100;
        // after 0.025 s that gives 2.5, so 2 picks are made and m_fLastSpawn moves on by 0.02. The
        // remaining 0.005 s counts towards the next frame, so the rate does not depend on the
        // frame rate.
        const float rate = float(n) * 0.5f;
        const int events = int((g_fRainClock - m_fLastSpawn) * rate);
        m_fLastSpawn += float(events) / rate;
        for (int e = 0; e < events; ++e) {
            tBspRainStreak& streak = m_Streaks[size_t(platform::Rand()) % n];
            // A pick has an effect only on streaks with flag bit 1, and a splash still running is
            // not restarted. The real number of splashes is therefore at most the number of picks.
            if ((streak.m_bFlags & 1) && streak.m_fSplashTime + SLOP_LIFE < g_fRainClock)
                streak.m_fSplashTime = g_fRainClock;
        }
    }

    const uint32_t frame = m_pLevel->m_dwDrawCount;
    // The wire view takes the leaves marked with this frame's number and applies no distance
    // limit. It collects no splashes, so DrawSlops then finds an empty list.
    if (!(g_nBspDrawMode & BSP_DRAW_TEXTURE)) {
        for (size_t l = 0; l < m_pLevel->m_Leafs.size(); ++l)
            if (m_pLevel->m_Leafs[l].m_dwDrawMark == frame)
                DrawLeafWire(int(l));
    } else {
        g_pRender->SetShader(m_nRainShader);
        const float near = VecDot(m_vCameraPos, m_vCameraDir);
        for (int32_t i = 0; i < m_pLevel->m_nLastVisLeafs; ++i) {
            const int leaf = m_pLevel->m_pLastVisLeafs[i].m_nLeaf;
            if (leaf < 0 || size_t(leaf) >= m_pLevel->m_Leafs.size())
                continue;
            if (m_fMaxDistance != 0.0f) {
                // The corner of the leaf's box nearest along the view.
                const tAABB& box = m_pLevel->m_Leafs[size_t(leaf)].m_Bounds;
                const tVect3 corner(m_vCameraDir.x >= 0.0f ? box.min.x : box.max.x,
                                    m_vCameraDir.y >= 0.0f ? box.min.y : box.max.y,
                                    m_vCameraDir.z >= 0.0f ? box.min.z : box.max.z);
                // Distance is measured along the view, not as a radius. Looking along +x from x =
                // 10, a box starting at x = 60 is 50 away and is skipped with a limit of 40. A box
                // reaching behind the camera gives a negative value and stays.
                if (VecDot(corner, m_vCameraDir) - near >= m_fMaxDistance)
                    continue;
            }
            DrawLeaf(leaf);
        }
    }
    DrawSlops();
    unguard;
}

namespace {

// Calls draw(streak, corners) for each streak of the leaf not yet drawn this frame,
// marking it drawn; corners are its quad across the view. The lists hold the leaf
// count taken at SetTree: a leaf past them has no rain.
template <class Draw>
void ForEachNewStreak(cBspRain& rain, int leaf, Draw draw)
{
    if (leaf < 0 || size_t(leaf) >= rain.m_LeafStreaks.size() || !g_pRender || !rain.m_pLevel)
        return;
    const uint32_t frame = rain.m_pLevel->m_dwDrawCount;
    for (const uint16_t index : rain.m_LeafStreaks[size_t(leaf)]) {
        tBspRainStreak& streak = rain.m_Streaks[index];
        // A streak can be listed in several leaves; the frame mark keeps it from being drawn once
        // for each. DrawLeaf and DrawLeafWire share the mark, so within a frame the first of them
        // takes the streak.
        if (streak.m_dwFrame == frame)
            continue;
        streak.m_dwFrame = frame;
        // The corners run around the outline: upper left edge, upper right, lower right, lower
        // left, taking m_vSide as right. The two triangles of kQuad and the closed line loop of
        // DrawLeafWire both depend on this order.
        const tVect3 corners[4] = { VecDiff(streak.m_Upper.m_vPos, rain.m_vSide),
                                    VecSum(streak.m_Upper.m_vPos, rain.m_vSide),
                                    VecSum(streak.m_Lower.m_vPos, rain.m_vSide),
                                    VecDiff(streak.m_Lower.m_vPos, rain.m_vSide) };
        draw(streak, corners);
    }
}

} // namespace

void cBspRain::DrawLeaf(int leaf)
{
    static const uint16_t kQuad[6] = { 0, 1, 2, 0, 2, 3 };
    ForEachNewStreak(*this, leaf, [this](const tBspRainStreak& streak, const tVect3 (&corners)[4]) {
        // Copying the end vertices carries over their other fields; position and U are then
        // replaced, with U running from 0 to 0.5 across the width.
        tBspVertex quad[4] = { streak.m_Upper, streak.m_Upper, streak.m_Lower, streak.m_Lower };
        for (int k = 0; k < 4; ++k)
            quad[k].m_vPos = corners[k];
        quad[0].m_fU = quad[3].m_fU = 0.0f;
        quad[1].m_fU = quad[2].m_fU = 0.5f;
        g_pRender->PushDynamicElements(quad, 4, kQuad, 6, RENDER_VERTEX_BSP, kTriangleList, 2,
                                       RENDER_FLAG_WORLD_SPACE);
        // Collected here and drawn later, because Draw sets the rain shader once for all leaves
        // and splashes use another.
        if (streak.m_fSplashTime <= g_fRainClock && g_fRainClock < streak.m_fSplashTime + SLOP_LIFE)
            AddSlop(streak);
    });
}

void cBspRain::DrawLeafWire(int leaf)
{
    ForEachNewStreak(*this, leaf, [](const tBspRainStreak&, const tVect3 (&corners)[4]) {
        for (int k = 0; k < 4; ++k)
            g_pRender->DrawLine3D(&corners[k], &corners[(k + 1) % 4], kWireColour);
    });
}

void cBspRain::AddSlop(const tBspRainStreak& streak)
{
    if (m_Slops.size() < size_t(MAX_SLOPS))
        m_Slops.push_back({ streak.m_Lower.m_vPos, streak.m_fSplashTime, streak.m_nSurf });
}

void cBspRain::DrawSlops()
{
    if (!g_pRender || m_Slops.empty())
        return;
    g_pRender->SetShader(m_nSplashShader);
    for (const tSlop& slop : m_Slops) {
        uint32_t colour = 0xFFFFFFu;
        if (slop.m_nSurf >= 0 && m_pLevel)
            m_pLevel->GetSurfaceColor(slop.m_nSurf, slop.m_vPos, &colour);
        uint32_t tint = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            // Each channel is doubled and held at 255 so that it cannot spill into the next: 0x50
            // becomes 0xA0, while 0x90 would be 288 and becomes 255.
            const uint32_t c = ((colour >> shift) & 0xFF) * 2;
            tint |= (c > 255 ? 255 : c) << shift;
        }
        // The factor 10 is one over SLOP_LIFE, so the two must change together. A splash 0.025 s
        // old has a fade of 0.75.
        const float fade = 1.0f - (g_fRainClock - slop.m_fStart) * 10.0f;
        for (int i = 0; i < SLOP_VERTS; ++i) {
            const tRenderVertexColor& from = m_aSlopTemplate[i];
            tRenderVertexColor& to = m_aSlopVerts[i];
            to = from;
            to.m_afPos[0] += slop.m_vPos.x;
            to.m_afPos[1] += slop.m_vPos.y;
            to.m_afPos[2] += slop.m_vPos.z;
            // The template colour is alpha alone, so scaling the whole number scales the alpha,
            // and the mask drops what falls into the lower bits. 0x88000000 at a fade of 0.75
            // gives 0x66000000.
            const uint32_t alpha = uint32_t(int64_t(double(from.m_dwColour) * double(fade))) & 0xFF000000u;
            to.m_dwColour = alpha | tint;
        }
        g_pRender->PushDynamicElements(m_aSlopVerts, SLOP_VERTS, m_awSlopIndexes, SLOP_INDEXES, RENDER_VERTEX_COLOR,
                                       kTriangleList, SLOP_INDEXES / 3, RENDER_FLAG_WORLD_SPACE);
    }
}
