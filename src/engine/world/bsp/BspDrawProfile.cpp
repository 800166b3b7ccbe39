// The draw-time profiler: every leaf drawn from a free point in the sixteen
// profile directions, the milliseconds logged and written to the profile file.

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/PakStream.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderCamera.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/bsp/BspTree.h"
#include "platform/system/Clock.h"

namespace {

constexpr uint32_t kSolidMask = 0x107ABD;

// The 16 profile directions: eight horizontal 45 degrees apart, then the same tilted 45 degrees down.
const tVect3* ProfileDirections()
{
    // The table is filled once, on the first call, by the initialiser of the static flag below;
    // later calls only hand the same array back.
    static tVect3 s_Directions[cBspTree::PROFILE_DIRECTIONS];
    static const bool made = [] {
        const float xz[8][2] = { { 1, 0 }, { 1, 1 }, { 0, 1 }, { -1, 1 }, { -1, 0 }, { -1, -1 }, { 0, -1 }, { 1, -1 } };
        for (int tilt = 0; tilt < 2; ++tilt)
            for (int k = 0; k < 8; ++k) {
                tVect3 d(xz[k][0], tilt ? -1.0f : 0.0f, xz[k][1]);
                VecNormalize(&d);
                // Entries 0 to 7 are level and 8 to 15 repeat those headings looking down, so
                // entry k + 8 has the heading of entry k. Entry 1 is (1, 0, 1) normalised, about
                // (0.707, 0, 0.707).
                s_Directions[tilt * 8 + k] = d;
            }
        return true;
    }();
    (void)made;
    return s_Directions;
}

struct tSampleOffset
{
    float m_fX, m_fZ;
};

// The 225 offsets across a leaf, nearest its middle first.
const std::vector<tSampleOffset>& SampleOffsets()
{
    static const std::vector<tSampleOffset> s_Offsets = [] {
        std::vector<tSampleOffset> offsets;
        // The steps run from 1/16 to 15/16, so no offset lies on the leaf's edge, and 8/16 puts
        // the exact middle in the set.
        for (int i = 0; i < 15; ++i)
            for (int k = 0; k < 15; ++k)
                offsets.push_back({ float(i + 1) / 16.0f, float(k + 1) / 16.0f });
        auto d2 = [](const tSampleOffset& o) {
            return (o.m_fX - 0.5f) * (o.m_fX - 0.5f) + (o.m_fZ - 0.5f) * (o.m_fZ - 0.5f);
        };
        // Stable, as neighbour swaps are.
        std::stable_sort(offsets.begin(), offsets.end(),
                         [&](const tSampleOffset& a, const tSampleOffset& b) { return d2(a) < d2(b); });
        return offsets;
    }();
    return s_Offsets;
}

// Written byte by byte, lowest first, so the file reads the same whatever the byte order of the
// machine.
void WriteU32(FILE* file, uint32_t value)
{
    const uint8_t bytes[4] = { uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24) };
    PakFwrite(bytes, 1, 4, file);
}

} // namespace

// Times each usable leaf from one point inside it. A null file name only logs; a file that will
// not open ends the call before any drawing state is touched.
void cBspTree::DrawProfile(const char* fileName, float height, int count)
{
    guard(cBspTree::DrawProfile);
    const std::vector<tSampleOffset>& offsets = SampleOffsets();
    FILE* file = nullptr;
    if (fileName) {
        file = PakFopen(fileName, "wb");
        if (!file)
            return;
        WriteU32(file, PROFILE_SIGNATURE);
        WriteU32(file, m_Info.m_dwPortalFileId);
        WriteU32(file, PROFILE_DIRECTIONS);
    }
    // Nothing to time without leaves or a device to draw on: the header stands alone.
    if (m_Leafs.empty() || !g_pRender) {
        if (file)
            PakFclose(file);
        return;
    }
    // A count of zero or less still draws once, which also keeps the division by the draw count
    // valid.
    const int draws = std::max(count, 1);
    const int leafCount = int(m_Leafs.size());
    const cRenderCamera restore = g_pRender->GetCamera();
    cRenderCamera camera = restore;
    camera.SetFov(90.0f);
    // Leaves that are skipped below keep this value, so the file still holds a full row for each
    // leaf.
    std::vector<uint32_t> times(m_Leafs.size() * PROFILE_DIRECTIONS, PROFILE_NOT_MEASURED);
    const int32_t mode = g_nBspDrawMode;
    g_nBspDrawMode = 1;
    const uint32_t options = BspGetDrawOptions();
    BspSetDrawOptions(PROFILE_DRAW_OPTIONS);
    g_bBspDrawEntities = 0;
    const tVect3* directions = ProfileDirections();
    const uint32_t clear = m_Fog.m_dwEnabled ? m_Fog.m_dwColour : 0xFF000000u;

    // Puts the point at the wanted height over the terrain, or at half the leaf's height where
    // there is none, then keeps it half a unit inside. The inner max keeps the clamp's limits in
    // order for a thin leaf: from 0 to 0.6 both limits become 0.5.
    auto pointAt = [&](const tBspLeaf& leaf, float x, float z, float& terrain) {
        bool over = false;
        float y = (leaf.m_Bounds.min.y + leaf.m_Bounds.max.y) * 0.5f;
        if (m_pTerrain && m_pTerrain->GetHeight(&terrain, x, z)) {
            y = terrain + height;
            over = true;
        }
        y = std::clamp(y, leaf.m_Bounds.min.y + 0.5f, std::max(leaf.m_Bounds.min.y + 0.5f, leaf.m_Bounds.max.y - 0.5f));
        // Without ground the height becomes hugely negative, so the caller's test for a point too
        // near the terrain cannot reject it.
        if (!over)
            terrain = -1e30f;
        return tVect3(x, y, z);
    };
    auto frame = [&]() {
        if (g_bBspProfilePresent) {
            g_pRender->Clear(3, 1.0f, clear, 0);
            g_pRender->BeginFrame();
            Draw();
            g_pRender->EndFrame();
            g_pRender->Flip();
        } else {
            Draw();
        }
    };

    for (int l = 0; l < leafCount; ++l) {
        const tBspLeaf& leaf = m_Leafs[size_t(l)];
        if (leaf.m_wFlags & 0x1)
            continue;
        const tAABB& b = leaf.m_Bounds;
        float terrain = 0.0f;
        tVect3 point = pointAt(leaf, (b.min.x + b.max.x) * 0.5f, (b.min.z + b.max.z) * 0.5f, terrain);
        // The clamp can push the point under the ground: terrain at 10, height 2 and a leaf from 0
        // to 8 give 7.5, which is 2.5 below the terrain, and the search starts.
        if (PointInSolid(point, kSolidMask) || point.y - terrain < 0.1f) {
            bool found = false;
            for (const tSampleOffset& o : offsets) {
                point = pointAt(leaf, b.min.x + o.m_fX * (b.max.x - b.min.x), b.min.z + o.m_fZ * (b.max.z - b.min.z),
                                terrain);
                if (!PointInSolid(point, kSolidMask)) {
                    found = true;
                    break;
                }
            }
            if (!found) {
                Printf(CH_BSP, "leaf %d/%d in solid\n", l, leafCount);
                continue;
            }
        }
        camera.SetPosition(point);
        // One untimed frame from the new point, so the cost of its first draw stays out of the
        // measured times.
        if (g_bBspProfilePresent) {
            camera.SetRotation(directions[0], 0.0f);
            g_pRender->SetCamera(&camera);
            frame();
        }
        uint32_t* row = &times[size_t(l) * PROFILE_DIRECTIONS];
        // When presenting, the three extra passes come back to directions 0, 1 and 2 and overwrite
        // their first times.
        const int passes = g_bBspProfilePresent ? PROFILE_DIRECTIONS + 3 : PROFILE_DIRECTIONS;
        for (int k = 0; k < passes; ++k) {
            camera.SetRotation(directions[k % PROFILE_DIRECTIONS], 0.0f);
            g_pRender->SetCamera(&camera);
            const uint32_t start = platform::GetTickCount();
            for (int d = 0; d < draws; ++d)
                frame();
            // Whole milliseconds per draw, rounded down: 10 draws in 37 ms are stored as 3.
            row[k % PROFILE_DIRECTIONS] = (platform::GetTickCount() - start) / uint32_t(draws);
        }
        Printf(CH_BSP, "leaf %d/%d; times %d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d\n", l, leafCount, int(row[0]),
               int(row[1]), int(row[2]), int(row[3]), int(row[4]), int(row[5]), int(row[6]), int(row[7]), int(row[8]),
               int(row[9]), int(row[10]), int(row[11]), int(row[12]), int(row[13]), int(row[14]), int(row[15]));
    }
    if (file) {
        // After the 12 header bytes come sixteen values per leaf in leaf order; leaf 2, direction
        // 3 is value 35, at byte 152.
        for (const uint32_t t : times)
            WriteU32(file, t);
        PakFclose(file);
    }
    g_nBspDrawMode = mode;
    BspSetDrawOptions(options);
    g_pRender->SetCamera(&restore);
    unguard;
}
