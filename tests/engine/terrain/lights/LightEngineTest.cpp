/*
 * Checks static and dynamic lights and the engine that owns them, without a real level. A fake
 * level stands in for surfaces, spot rays and terrain, and light blocks are built in memory word
 * by word. Most engine tests set the map, load a block, then change styles or saved states and
 * read back the flags this leaves on lights and surfaces. The sun test reads its results from a
 * recording renderer, and the last one measures the factories through the global allocation
 * counters.
 */
#include "engine/terrain/LightEngine.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/terrain/Terrain.h"
#include "support/LogCapture.h"
#include "support/RecordingRender.h"
#include "support/TerrainFixture.h"

namespace {

// A level of surfaces with lightmap variants and a wall for spot rays.
class cFakeLevel : public cLightLevel
{
public:
    // Wanted and shown are bit masks of lightmap variants; the flags say whether the two differ.
    struct tSurf
    {
        uint8_t m_bWanted = 0;
        uint8_t m_bShown = 0;
        uint32_t m_dwFlags = 0;
    };
    explicit cFakeLevel(int surfaces) : m_Surfs(size_t(surfaces)) {}
    int GetLightSurfCount() const override { return int(m_Surfs.size()); }
    // Hands out pointers into m_Surfs, so a light's changes land directly where the tests read
    // them. An index out of range returns false and leaves out untouched.
    bool GetLightSurfVariants(int surf, tLightSurfVariants& out) override
    {
        if (surf < 0 || surf >= GetLightSurfCount())
            return false;
        out = { &m_Surfs[size_t(surf)].m_bWanted, &m_Surfs[size_t(surf)].m_bShown, &m_Surfs[size_t(surf)].m_dwFlags };
        return true;
    }
    bool GetLightSurfGeometry(int, tLightSurfGeometry&) const override { return false; }
    // Finds no surfaces, so a dynamic light set on this level lights none.
    void LightSurfsInBound(const tAABB&, const tVect3&, int32_t*, int32_t* count, int32_t) override { *count = 0; }
    // A wall at z = m_fWall.
    int LightRayHit(const tVect3& start, const tVect3& dir, float length, tVect3* point, uint32_t) override
    {
        // Checking dir.z first also keeps zero out of the division. With the wall at 5, a ray from
        // z = 0 along +z reaches it at 5, within a length of 20.
        if (dir.z <= 0.0f || (m_fWall - start.z) / dir.z > length)
            return 0;
        const float t = (m_fWall - start.z) / dir.z;
        *point = tVect3(start.x + t * dir.x, start.y + t * dir.y, m_fWall);
        return 1;
    }
    cTerrain* GetLightTerrain() const override { return m_pTerrain; }
    std::vector<tSurf> m_Surfs;
    cTerrain* m_pTerrain = nullptr;
    // Far beyond the ranges used here, so rays miss unless a test moves the wall nearer.
    float m_fWall = 1e9f;
};

// Writes a light block field by field.
struct cBlock
{
    std::vector<uint8_t> m_Bytes;
    // Writes the low byte first whatever the host's byte order: 0xDEADBEEF becomes EF BE AD DE.
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_Bytes.push_back(uint8_t(v >> (8 * i)));
    }
    void F32(float f)
    {
        uint32_t v;
        // Copies the float's bits, as a cast to uint32_t would convert its value.
        memcpy(&v, &f, 4);
        U32(v);
    }
    // The header is 20 bytes: four colour floats and the light count. The count is written as
    // given, so it has to match the number of Light calls that follow.
    cBlock(float r, float g, float b, float a, uint32_t count)
    {
        for (float f : { r, g, b, a })
            F32(f);
        U32(count);
    }
    // Writes the 4-byte kind, then 52 bytes common to all kinds: eight floats and five words.
    // After them come 8 bytes for each surface, then 12 more for a directional light or 20 for a
    // spot. The surfs list is flat, alternating surface index and variant bit.
    void Light(uint32_t kind, int32_t mode, int32_t on, int32_t style, const std::vector<uint32_t>& surfs = {})
    {
        U32(kind);
        for (float f : { 1.0f, 2.0f, 3.0f, 0.8f, 0.6f, 0.4f, 0.5f, 10.0f })
            F32(f);
        U32(uint32_t(mode));
        U32(uint32_t(on));
        U32(uint32_t(style));
        U32(0xDEADBEEF);   // reserved
        // Counts pairs, not words.
        U32(uint32_t(surfs.size() / 2));
        for (uint32_t v : surfs)
            U32(v);
        if (kind == LIGHT_DIRECTIONAL)
            for (float f : { 0.0f, -1.0f, 0.0f })
                F32(f);
        if (kind == LIGHT_SPOT)
            for (float f : { 30.0f, 15.0f, 0.0f, 0.0f, 1.0f })
                F32(f);
    }
};

// GetSize must cover all that Save writes, since Save is given no length.
std::vector<uint8_t> Saved(const cLightEngine& engine)
{
    std::vector<uint8_t> bytes(engine.GetSize());
    engine.Save(bytes.data());
    return bytes;
}

TEST(StaticLight, RecordSizesAndAttenuation)
{
    cPointRadialLight omni;
    cDirectionalLight sun;
    cPointSpotLight spot;
    EXPECT_EQ(omni.GetSize(), 52u);
    EXPECT_EQ(sun.GetSize(), 64u);
    EXPECT_EQ(spot.GetSize(), 72u);
    // With these factors the usual divisor at distance 10 is 1 + 0.357 + 1.429 = 2.786, so about
    // 36 percent of the light is left at the range.
    omni.m_fRange = 10.0f;
    tRenderLight record;
    omni.GetLight(&record);
    EXPECT_FLOAT_EQ(record.m_fAttenuation0, 1.0f);
    EXPECT_NEAR(record.m_fAttenuation1, 0.03571429f, 1e-7);
    EXPECT_NEAR(record.m_fAttenuation2, 0.01428571f, 1e-7);
    EXPECT_EQ(record.m_afDiffuse[3], 1.0f);
    sun.m_afColor[3] = 0.25f;
    sun.GetLight(&record);
    EXPECT_EQ(record.m_nType, 2);
    EXPECT_EQ(record.m_afDiffuse[3], 0.25f);
}

TEST(StaticLight, DirectionalContributions)
{
    cPointSpotLight spot;
    spot.m_vPos = tVect3(0, 0, 0);
    spot.m_fRange = 10.0f;
    // Values no light would give: a colour still at -1 after the call was not written.
    float colour[4] = { -1, -1, -1, -1 };
    tVect3 dir;
    EXPECT_EQ(spot.GetDirectional(tVect3(0, 0, 10), &dir, colour), 0.0f);   // at the range
    EXPECT_EQ(colour[0], -1.0f);
    // 1 - 4 / 10 = 0.6; on the axis the cone takes nothing away.
    EXPECT_FLOAT_EQ(spot.GetDirectional(tVect3(0, 0, 4), &dir, colour), 0.6f);   // on the axis: distance alone
    // The point is again 4 units away, where distance alone would leave 0.6, so the 0 comes from
    // the edge of the cone.
    const float outer = 45.0f * DEG2RAD;
    EXPECT_NEAR(spot.GetDirectional(tVect3(4 * std::sin(outer), 0, 4 * std::cos(outer)), &dir, colour), 0.0f, 1e-5);
    cPointRadialLight omni;
    omni.m_fRange = 10.0f;
    EXPECT_EQ(omni.GetDirectional(tVect3(10, 0, 0), &dir, colour), 0.0f);
}

TEST(StaticLight, SwitchingFlipsTheSurfaceVariants)
{
    cFakeLevel level(3);
    cPointRadialLight lamp;
    lamp.SetMap(&level);
    // Only a light with a switch mode changes its surfaces; the end of the test shows mode 0
    // leaving them alone.
    lamp.m_nSwitchMode = 1;
    lamp.m_nOn = 0;
    lamp.m_Surfs = { { 1, 2 }, { 2, 34 } };   // bit 34 is bit 2
    // Surface 2 already shows the lit variant, so its change flag runs opposite to that of surface
    // 1: clear when the lamp is on, set when it is off.
    level.m_Surfs[2].m_bShown = 4;
    lamp.TurnOn();
    // The second call must do nothing; flipping the variants again would take bit 2 back out.
    lamp.TurnOn();
    EXPECT_EQ(level.m_Surfs[1].m_bWanted, 4);
    EXPECT_EQ(level.m_Surfs[1].m_dwFlags, cLightLevel::VARIANT_CHANGED);
    EXPECT_EQ(level.m_Surfs[2].m_bWanted, 4);
    EXPECT_EQ(level.m_Surfs[2].m_dwFlags, 0u);   // wanted equals shown
    EXPECT_EQ(level.m_Surfs[0].m_dwFlags, 0u);
    lamp.TurnOff();
    EXPECT_EQ(level.m_Surfs[1].m_bWanted, 0);
    EXPECT_EQ(level.m_Surfs[1].m_dwFlags, 0u);
    EXPECT_EQ(level.m_Surfs[2].m_dwFlags, cLightLevel::VARIANT_CHANGED);
    // The lamp still turns on, but surface 1 keeps wanting variant 0.
    lamp.m_nSwitchMode = 0;
    lamp.TurnOn();
    EXPECT_EQ(lamp.IsOn(), 1);
    EXPECT_EQ(level.m_Surfs[1].m_bWanted, 0);
}

TEST(LightEngine, LoadsAndSavesTheBlock)
{
    cFakeLevel level(4);
    cLightEngine engine;
    engine.SetMap(&level);
    cBlock block(0.2f, 0.4f, 0.6f, 1.0f, 3);
    block.Light(LIGHT_DIRECTIONAL, 0, 1, 0);
    // Two pairs: surface 0 with bit 1 and surface 3 with bit 0. As the light ends on, surface 3
    // wants 1 << 0 = 1.
    block.Light(LIGHT_OMNI, 1, 1, 1, { 0, 1, 3, 0 });
    block.Light(LIGHT_SPOT, 1, 0, 9, { 2, 5 });
    ASSERT_EQ(engine.Load(block.m_Bytes.data(), block.m_Bytes.size()), 1);
    // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153, or 33, 66 and 99 in hex, below a full alpha
    // byte.
    EXPECT_EQ(engine.m_dwAmbient, 0xFF336699u);
    EXPECT_EQ(engine.GetStaticLightCount(), 3);
    EXPECT_EQ(engine.m_nDirLights, 1);
    EXPECT_EQ(engine.m_fTime, 0.0f);
    EXPECT_EQ(engine.IsOn(1), 1);   // "on"
    EXPECT_EQ(engine.IsOn(2), 1);   // "throb_on01" at 18000 ends on
    EXPECT_EQ(level.m_Surfs[3].m_bWanted, 1);
    // Past the 20-byte header the sun takes 4 + 64 = 68 bytes and the omni 4 + 52 + 16 = 72.
    // Within a record, after its kind, the on flag is at 32 + 4 = 36 and the reserved word at 32 +
    // 12 = 44.
    std::vector<uint8_t> expected = block.m_Bytes;
    // The reserved words save as 0; the spot's on flag as it ended.
    for (size_t at : { size_t(20 + 4 + 44), size_t(20 + 68 + 4 + 44), size_t(20 + 68 + 72 + 4 + 44) })
        memset(&expected[at], 0, 4);
    expected[20 + 68 + 72 + 4 + 36] = 1;
    EXPECT_EQ(Saved(engine), expected);
}

TEST(LightEngine, ABlockCutShortOrOfAnUnknownKindKeepsTheLightsBefore)
{
    cFakeLevel level(2);
    // An unknown kind; the record cut; the kind id cut.
    const struct { uint32_t kind; size_t cut; } cases[] = { { 7, 0 }, { LIGHT_OMNI, 30 }, { LIGHT_OMNI, 54 } };
    for (const auto& c : cases) {
        test::cLogCapture log;
        cLightEngine engine;
        engine.SetMap(&level);
        cBlock block(0.5f, 0.5f, 0.5f, 1.0f, 2);
        block.Light(LIGHT_OMNI, 0, 1, 0);
        block.Light(c.kind, 0, 1, 0);
        // The second omni takes 56 bytes with its kind. Cutting 30 leaves 26, which ends inside
        // the record; cutting 54 leaves 2, half of the kind.
        block.m_Bytes.resize(block.m_Bytes.size() - c.cut);
        EXPECT_EQ(engine.Load(block.m_Bytes.data(), block.m_Bytes.size()), 0) << c.kind << " " << c.cut;
        EXPECT_EQ(engine.GetStaticLightCount(), 1) << c.kind << " " << c.cut;
        // The log counts lights from 0, so "light 1" is the second.
        EXPECT_TRUE(log.Has("light 1 of 2")) << log.Get();
    }
}

TEST(LightEngine, CheckedIndicesFromTheBlock)
{
    test::cLogCapture log;
    cFakeLevel level(2);
    cLightEngine engine;
    engine.SetMap(&level);
    cBlock block(0.5f, 0.5f, 0.5f, 1.0f, 1);
    // Style 200 is past the last style and becomes 0. Of the two surfaces, 1 is kept and 9
    // dropped, as the level has only 2. Unlike a block cut short, this one still loads.
    block.Light(LIGHT_OMNI, 1, 1, 200, { 1, 0, 9, 0 });
    ASSERT_EQ(engine.Load(block.m_Bytes.data(), block.m_Bytes.size()), 1);
    EXPECT_EQ(engine.GetStaticLight(0)->m_Surfs.size(), 1u);
    EXPECT_EQ(engine.GetStaticLight(0)->m_nStyle, 0);
    EXPECT_TRUE(log.Has("surface 9")) << log.Get();
}

TEST(LightEngine, AppearancesAndStates)
{
    cFakeLevel level(2);
    cLightEngine engine;
    engine.SetMap(&level);
    cBlock block(0.5f, 0.5f, 0.5f, 1.0f, 3);
    block.Light(LIGHT_OMNI, 1, 1, 0);             // no surfaces: not in the states
    block.Light(LIGHT_OMNI, 1, 1, 1, { 0, 0 });
    block.Light(LIGHT_OMNI, 1, 1, 0, { 1, 1 });
    ASSERT_EQ(engine.Load(block.m_Bytes.data(), block.m_Bytes.size()), 1);
    // An index outside the lights reads as on.
    EXPECT_EQ(engine.GetLightState(-1), 1);
    engine.SetAppearance(1, 2);   // "off" now
    EXPECT_EQ(engine.IsOn(1), 0);
    engine.SetAppearance(1, 16);   // past the styles: ignored
    EXPECT_EQ(engine.GetStaticLight(1)->m_nStyle, 2);
    engine.GetStaticLight(2)->SetAppearance(3, 12.5f);
    // Lights 1 and 2 take 5 bytes each; light 0 has no surfaces and is left out.
    ASSERT_EQ(engine.GetLightsStatesSize(), 10);
    uint8_t* states = nullptr;
    // The engine allocates the buffer and returns its end. The caller owns it and gives it back
    // through SafeFree.
    const uint8_t* end = engine.GetLightsStates(&states);
    EXPECT_EQ(end, states + 10);
    // Goes back to the style from the block, "on", so that restoring the states has something to
    // change.
    engine.ResetLights();
    EXPECT_EQ(engine.IsOn(1), 1);
    {
        test::cLogCapture log;
        // The size is checked before anything is applied, so the refused call leaves light 1 on.
        EXPECT_EQ(engine.SetLightsStates(states, 9), 0);
        EXPECT_TRUE(log.Has("light states of 9 bytes refused")) << log.Get();
        EXPECT_EQ(engine.IsOn(1), 1);
    }
    EXPECT_EQ(engine.SetLightsStates(states, 10), 1);
    EXPECT_EQ(engine.IsOn(1), 0);
    EXPECT_EQ(engine.GetStaticLight(2)->m_nStyle, 3);
    EXPECT_EQ(engine.GetStaticLight(2)->m_fStartTime, 12.5f);
    // Byte 0 is the style of light 1, the first light in the states.
    states[0] = 99;   // a style past the count becomes "normal"
    EXPECT_EQ(engine.SetLightsStates(states, 10), 1);
    EXPECT_EQ(engine.GetStaticLight(1)->m_nStyle, 0);
    cDebugSystem::SafeFree(states);
    // The built-in styles run from 0 to 15, so 16 has no kind.
    EXPECT_EQ(engine.GetAppearanceStyle(16), -1);
    EXPECT_EQ(engine.GetAppearanceStyle(1, 2), 1);
}

TEST(LightEngine, DynamicPoolAndSpotRadius)
{
    cFakeLevel level(0);
    cLightEngine engine;
    engine.SetMap(&level);
    // Indices come in order from 0 up to the 64 the pool holds, then -1. Releasing all starts
    // again at 0.
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(engine.AddDynamicLight(0), i);
    EXPECT_EQ(engine.AddDynamicLight(0), -1);
    engine.ReleaseAllDynamicLights();
    EXPECT_EQ(engine.AddDynamicLight(1), 0);
    const float white[4] = { 1, 1, 1, 1 };
    // The ray stops at 5, so the radius is 5 * tan(30 + 15 degrees) = 5, centred on the wall.
    level.m_fWall = 5.0f;
    engine.SetDynamicLight(0, tVect3(0, 0, 0), 20.0f, white, tVect3(0, 0, 1), 30.0f, 15.0f);
    EXPECT_NEAR(engine.GetDynamicLight(0)->m_fSpotRadius, 5.0f, 1e-4);
    EXPECT_EQ(engine.GetDynamicLight(0)->m_vSpotCentre.z, 5.0f);
    // With nothing hit, the full range of 20 counts as the distance: 20 * tan(45 degrees) = 20.
    level.m_fWall = 1e9f;
    engine.SetDynamicLight(0, tVect3(0, 0, 0), 20.0f, white, tVect3(0, 0, 1), 30.0f, 15.0f);
    EXPECT_NEAR(engine.GetDynamicLight(0)->m_fSpotRadius, 20.0f, 1e-3);
    // 80 + 15 is 95 degrees, where the tangent would be negative. The angle stops at 89, giving a
    // radius of about 1146.
    engine.SetDynamicLight(0, tVect3(0, 0, 0), 20.0f, white, tVect3(0, 0, 1), 80.0f, 15.0f);
    EXPECT_NEAR(engine.GetDynamicLight(0)->m_fSpotRadius, 20.0f * std::tan(89.0f * DEG2RAD), 1e-1);
    engine.SetDynamicLight(5, tVect3(0, 0, 0), 20.0f, white);   // not handed out this frame
    engine.DrawDynamicLight(-1);
    EXPECT_EQ(engine.GetDynamicLight(5), nullptr);
    // The record's angles are wider than the light's own: 30 and 45 degrees become 40 and 65. Both
    // stop at 90 degrees, or 1.5707964 radians, which the first case reaches.
    const struct { float inner, penumbra, theta, phi; } records[] = {
        { 85.0f, 15.0f, 1.5707964f, 1.5707964f },
        { 30.0f, 15.0f, 40.0f * DEG2RAD, 65.0f * DEG2RAD },
    };
    for (const auto& r : records) {
        cDynamicLight light;
        light.m_nKind = LIGHT_SPOT;
        light.m_fInner = r.inner;
        light.m_fPenumbra = r.penumbra;
        tRenderLight record;
        light.GetLight(&record);
        EXPECT_FLOAT_EQ(record.m_fTheta, r.theta) << r.inner;
        EXPECT_FLOAT_EQ(record.m_fPhi, r.phi) << r.inner;
    }
}

TEST(LightEngine, EnableLightsTakesTheFirstSunDimmedByTheDirMap)
{
    test::cRecordingRender render{ 64, 64 };
    // EnableLights sends its results to the global renderer, so a recording one takes its place
    // until the end of the test.
    cRender* const previous = g_pRender;
    g_pRender = &render;
    // Two tiles of 16 cells: the first in shade (factor 0), the second lit (factor 1).
    std::unique_ptr<cTerrain> terrain = test::FinishedTerrain(tools::TerrainOf(1, 1, 1, [](int, int) { return 0; }, "S"));
    ASSERT_NE(terrain, nullptr);
    tools::tDirMapPlan map;
    map.tilesX = 2;
    map.records = { std::array<uint32_t, 16>{} };
    map.tiles = { 0, uint16_t(3 << 14) };
    ASSERT_EQ(test::LoadDirMap(*terrain, tools::DirMapBlock(map)), 1);
    cFakeLevel level(0);
    level.m_pTerrain = terrain.get();
    cLightEngine engine;
    engine.SetMap(&level);
    cBlock block(0.5f, 0.5f, 0.5f, 1.0f, 2);
    block.Light(LIGHT_OMNI, 0, 1, 0);
    block.Light(LIGHT_DIRECTIONAL, 0, 1, 0);
    ASSERT_EQ(engine.Load(block.m_Bytes.data(), block.m_Bytes.size()), 1);
    // The given channels FF, 41 and 21 halve to 7F, 20 and 10, with fractions dropped. Times 1.999
    // they are 253.9, 63.97 and 31.98, cut to FD, 3F and 1F. The sun's red of 0.8 becomes 0.8 *
    // 1.999 / 2 = 0.7992.
    const struct { float x; uint32_t ambient; float red; } cases[] = {
        { 8.0f, 0x007F2010, 0.0f },     // half the given ambient, a black sun
        { 24.0f, 0x00FD3F1F, 0.7992f }, // halved, then times 1.999 (the map's full light)
    };
    for (const auto& c : cases) {
        // The box around x = 8 lies in the first tile, the one around x = 24 in the second.
        engine.EnableLights(tAABB(c.x - 1, 0, 0, c.x + 1, 1, 2), 0xFFFF4121);
        EXPECT_EQ(render.m_dwAmbient, c.ambient) << c.x;
        EXPECT_EQ(render.GetLight(0).m_nType, 2) << "the sun, not the omni before it";
        EXPECT_NEAR(render.GetLight(0).m_afDiffuse[0], c.red, 1e-5) << c.x;
        EXPECT_EQ(engine.m_nSlots, 1);
    }
    // With the lights off the ambient is white, whatever colour is passed in.
    rUseLights = 0;
    engine.EnableLights(tAABB(0, 0, 0, 1, 1, 1), 0xFF000000);
    rUseLights = 1;
    EXPECT_EQ(render.m_dwAmbient, 0x00FFFFFFu);
    g_pRender = previous;
}

} // namespace

// Each factory makes an object of its class through the counted bookkeeping (one count more
// than a plain new), and its partner deletes it through the virtual destructor, leaving the
// counts and the counted memory as they were. The values are read before any check, whose
// messages would be counted too.
TEST(LightEngine, FactoriesMakeAndDeleteThroughTheCounts)
{
    const bool counting = cDebugSystem::m_bCounting;
    cDebugSystem::m_bCounting = true;
    auto news = [] { return cDebugSystem::m_nNewCalls; };
    const int32_t before = news();
    // Measures what one plain new adds to the counter, as the baseline for the factory's extra
    // count.
    delete new cDirectionalLight;
    const int32_t plain = news() - before;
    const int32_t deletes = cDebugSystem::m_nDeleteCalls, memory = cDebugSystem::m_nTotalMem;
    const int32_t start = news();
    // These four are made and deleted at once; they count only towards the totals.
    DeleteCLightEngine(InstanceCLightEngine());
    DeleteCLightAppearance(InstanceCLightAppearance());
    DeleteCBaseLight(InstanceCBaseLight());
    DeleteCBaseStaticLight(InstanceCBaseStaticLight());
    const int32_t sunAt = news();
    cDirectionalLight* sun = InstanceCDirectionalLight();
    const int32_t counted = news() - sunAt;
    cPointRadialLight* omni = InstanceCPointRadialLight();
    cPointSpotLight* spot = InstanceCPointSpotLight();
    cDynamicLight* dynamic = InstanceCDynamicLight();
    // Read while the objects still exist. The dynamic light is recognised by its switch mode, not
    // by its kind.
    const int kinds[4] = { sun->m_nKind, omni->m_nKind, spot->m_nKind, dynamic->m_nSwitchMode };
    DeleteCDirectionalLight(sun);
    DeleteCPointRadialLight(omni);
    DeleteCPointSpotLight(spot);
    DeleteCDynamicLight(dynamic);
    const int32_t made = news() - start, freed = cDebugSystem::m_nDeleteCalls - deletes;
    const int32_t left = cDebugSystem::m_nTotalMem - memory;
    // Opened only after the memory difference is taken, so that its own allocations stay out of
    // it.
    test::cLogCapture log;
    DeleteCPointSpotLight(nullptr);
    const int32_t afterNull = cDebugSystem::m_nDeleteCalls - deletes;
    cDebugSystem::m_bCounting = counting;

    EXPECT_EQ(counted, plain + 1) << "the factory's own count";
    EXPECT_EQ(kinds[0], LIGHT_DIRECTIONAL);
    EXPECT_EQ(kinds[1], LIGHT_OMNI);
    EXPECT_EQ(kinds[2], LIGHT_SPOT);
    EXPECT_EQ(kinds[3], 3) << "a dynamic light";
    EXPECT_EQ(freed, made);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(afterNull, freed) << "null is not counted";
    EXPECT_TRUE(log.Has("Passed NULL pointer for delete")) << log.Get();
}
