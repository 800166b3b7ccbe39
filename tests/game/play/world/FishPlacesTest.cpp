// The fish attractors and repulsors of a map: their keys, boxes, debug cylinders and editor
// block, and their hand-over to the spawn and AI managers when a game is entered.

#include "game/play/world/ObjFishAttractor.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "engine/modules/ModuleTables.h"
#include "engine/render/front/Render.h"
#include "game/base/core/ModChannels.h"
#include "game/base/data/GameDataManager.h"
#include "game/module/GameDll.h"
#include "game/module/server/GameServer.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/managers/SpawnManager.h"
#include "game/play/world/LevelTrace.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/RecordingRender.h"
#include "support/script/ProbeClass.h"
#include "support/server/EngineBinding.h"
#include "support/server/GameWorld.h"

namespace {

// Checks the two corners axis by axis with EXPECT rather than ASSERT, so one call reports all
// wrong axes together. FLOAT_EQ allows a few units of rounding in the last place.
void ExpectBox(const tAABB& box, const tVect3& min, const tVect3& max)
{
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(box.min[i], min[i]) << "min " << i;
        EXPECT_FLOAT_EQ(box.max[i], max[i]) << "max " << i;
    }
}

// HandleKey answers 1 when the class or its base has taken the key and 0 when neither knows it.
// The three defaults are read first, so the later values can only come from the keys.
TEST(FishPlaces, KeysIgnoreCaseAndTheRestGoesToTheBase)
{
    cObjFishAttractor attractor;
    EXPECT_EQ(attractor.m_fRadius, 5.0f);
    EXPECT_EQ(attractor.m_nWind, 1);
    EXPECT_EQ(attractor.m_nId, -1);
    EXPECT_EQ(attractor.HandleKey("RADIUS", "8"), 1);
    EXPECT_EQ(attractor.m_fRadius, 8.0f);
    EXPECT_EQ(attractor.HandleKey("Trophy", "1"), 1);
    EXPECT_EQ(attractor.m_nTrophy, 1);
    // An empty value still counts as handled: the field becomes 0 and the answer is 1.
    EXPECT_EQ(attractor.HandleKey("light", ""), 1);
    EXPECT_EQ(attractor.m_nLight, 0) << "an empty value reads 0";
    // The attractor has no field of its own for this key; the value shows up through the base's
    // GetTargetName, which proves that unknown keys are passed on.
    EXPECT_EQ(attractor.HandleKey("target_name", "12"), 1);
    EXPECT_STREQ(attractor.GetTargetName(), "12");
    EXPECT_EQ(attractor.HandleKey("radiusMin", "3"), 0) << "the repulsor's key";

    cObjFishRepulsor repulsor;
    EXPECT_EQ(repulsor.HandleKey("RADIUSMAX", "30"), 1);
    EXPECT_EQ(repulsor.m_fRadiusMax, 30.0f);
    EXPECT_EQ(repulsor.m_fRadiusMin, 5.0f);
    // The mirror of the radiusMin check above: the two classes share no radius key, so a map that
    // mixes them up gets a 0 instead of a silently changed radius.
    EXPECT_EQ(repulsor.HandleKey("radius", "3"), 0);
}

// A box reaches one radius to each side in x and z and half the height up and down. The position
// is set directly in metres here, without the conversion that a map's position key goes through.
TEST(FishPlaces, SpawnSetsTheBoxes)
{
    cObjFishAttractor attractor;
    attractor.m_vPos = tVect3(10.0f, -2.0f, 4.0f);
    attractor.HandleKey("radius", "3");
    attractor.HandleKey("height", "4");
    attractor.Spawn();
    // With radius 3 and height 4 around (10, -2, 4): x is 10 - 3 to 10 + 3, y is -2 - 2 to -2 + 2,
    // z is 4 - 3 to 4 + 3.
    ExpectBox(attractor.m_AABB, tVect3(7.0f, -4.0f, 1.0f), tVect3(13.0f, 0.0f, 7.0f));

    cObjFishRepulsor repulsor;
    repulsor.m_vPos = tVect3(1.0f, 2.0f, 3.0f);
    repulsor.Spawn();
    // With no key given, the defaults reach 20 m to the sides, which is the outer radius, and 5 m
    // up and down: x is 1 - 20 to 1 + 20, y is 2 - 5 to 2 + 5.
    ExpectBox(repulsor.m_AABB, tVect3(-19.0f, -3.0f, -17.0f), tVect3(21.0f, 7.0f, 23.0f));
}

TEST(FishPlaces, TheEditorBlockFollowsTheBaseBlocks)
{
    test::cLogCapture log(test::cLogCapture::TEMP_DIR);
    const std::string path = log.Dir() / "fish.lua";
    FILE* file = fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    // As in a fresh run: an earlier test's export may have written the bases' blocks already.
    cObjEntity::s_bKeysExported = cObjBaseEntity::s_bKeysExported = cObjFishAttractor::s_bKeysExported = false;
    cObjFishAttractor attractor;
    // The export is called twice on purpose: the static flag set by the first call must keep the
    // second from writing the block again.
    attractor.ExportKeys(file);
    attractor.ExportKeys(file);
    // Closing flushes the buffered text; reading the file back before this could find it empty or
    // cut short.
    fclose(file);
    const std::string text = test::ReadFile(path);
    const std::string block =
        "\n-- keys for 'cObjFishAttractor'\n"
        "id = create_class(\"obj_fish_attractor\", {1.00, 1.00, 1.00, -1.00, -1.00, -1.00}, {128, 128, 128}, "
        "\"obj_fish_attractor\", \"obj_base_entity\",\n"
        "\t2, \"mradius,height,light,attraction,direction,speed,wind,target,targetName,trophy\")\n";
    const size_t at = text.find(block);
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.find(block, at + 1), std::string::npos) << "once a run";
    // The base class has to exist in the script before a class can extend it. A missing base block
    // fails here too, since npos is larger than any position.
    EXPECT_LT(text.find("-- keys for 'cObjBaseEntity'"), at);
    // The nine keys in their order, and nothing after them.
    std::vector<std::string> lines;
    // Splits what follows the block into lines, without their line ends, up to the end of the
    // text. A key line too many therefore changes the count as surely as one too few.
    for (size_t p = at + block.size(); p < text.size();) {
        const size_t end = text.find('\n', p);
        lines.push_back(text.substr(p, end - p));
        p = end + 1;
    }
    // An ASSERT, because the loop below indexes nine lines without checking.
    ASSERT_EQ(lines.size(), 9u) << text.substr(at);
    // Each name is searched for with its quotes, so that "id" cannot match inside a longer word.
    const char* const names[] = { "radius", "height", "light", "attraction", "direction", "speed", "wind", "trophy", "id" };
    for (size_t i = 0; i < 9; ++i)
        EXPECT_NE(lines[i].find(std::string("\"") + names[i] + "\""), std::string::npos) << lines[i];
    EXPECT_TRUE(log.Has("exporting 'cObjFishAttractor' (extends 'cObjBaseEntity')\n"));
}

// A cylinder of ten sides is thirty lines, three for each side. The recording render keeps the
// batches, so both the number and the colours of the lines can be compared.
TEST(FishPlaces, DebugDrawingShowsTenSidedCylinders)
{
    test::cRecordingRender render(640, 480);
    test::cRenderScope scope(&render);
    cRender::SetLineShader(1);
    cRender::SetTriangleShader(2);
    cRenderCamera camera;
    camera.SetZ(0.3f, 500.0f, 0.0f, 0.0f);
    render.SetCamera(&camera);
    // The lines' colours, one per line.
    const auto colours = [&render] {
        // Lines are gathered into batches, so they have to be flushed before they can be read. The
        // Reset at the end leaves the next call with only what was drawn after this one.
        render.Flush();
        std::vector<uint32_t> found;
        for (const test::tBatch& batch : render.m_Batches)
            if (batch.m_nPrimType == RENDER_PRIM_LINELIST) {
                const auto vertices = test::cRecordingRender::ColourVertices(batch);
                // Two indices make one line of the list, and the colour of its first vertex stands
                // for the line.
                for (size_t i = 0; i + 1 < batch.m_Indices.size(); i += 2)
                    found.push_back(vertices.at(batch.m_Indices[i]).m_dwColour);
            }
        render.Reset();
        return found;
    };
    cObjFishAttractor attractor;
    attractor.DrawDebug();
    EXPECT_EQ(colours(), std::vector<uint32_t>(30, 0xFFFFFFFFu));
    cObjFishRepulsor repulsor;
    repulsor.DrawDebug();
    std::vector<uint32_t> expected(30, 0xFFFF0000u);
    // resize fills only the thirty new places, so the first thirty keep the inner circle's colour.
    // The comparison thus checks the drawing order as well.
    expected.resize(60, 0xFFFFFF00u);
    EXPECT_EQ(colours(), expected) << "the inner circle, then the outer";
    // The shader numbers are static and outlive this render, so they are put back for the tests
    // that follow.
    cRender::SetLineShader(-1);
    cRender::SetTriangleShader(-1);
}

// The managers behind the game module's callbacks, over a map the test writes.
class FishPlacesGame : public ::testing::Test
{
protected:
    FishPlacesGame()
    {
        cDebugSystem::AddChannel(CH_MOD_GAME, "MOD_GAME");
        g_GameTable = *GetGameExports(nullptr);
        m_Engine.Bind();
        g_pGameServer = new cGameServer;
        g_pGameDataManager = new cGameDataManager;
        g_pSpawnManager = new cSpawnManager;
        g_pAiManager = new cAiManager;
    }
    // The body runs before the members are destroyed, so the managers go while the world and the
    // engine binding still exist.
    ~FishPlacesGame() override
    {
        // The wind test installs a trace that is a local of its own body. That local is gone by
        // now, so the pointer must be dropped before anything can call through it.
        SetLevelTrace(nullptr);
        // The spawn and AI managers go before the server and the data manager. The cast adjusts no
        // address, so a manager added to this list must have cBaseManager at its very start.
        for (cBaseManager** manager : std::initializer_list<cBaseManager**>{
                 (cBaseManager**)&g_pSpawnManager, (cBaseManager**)&g_pAiManager,
                 (cBaseManager**)&g_pGameServer, (cBaseManager**)&g_pGameDataManager }) {
            delete *manager;
            *manager = nullptr;
        }
    }

    // The spawn point is appended to every map, so even an empty list of entities gives one that
    // can be entered. The text passed in must end its last entity with a line break.
    void Start(const std::string& entities)
    {
        m_World.WriteMap("t1", entities + "entity(\"info_spawn_point\") property(\"position\",\"0 0 0\")\n");
        m_World.Start("t1");
    }
    static std::vector<std::string> FishSlots()
    {
        std::vector<std::string> found;
        // rfind with position 0 can match only at the start of the name. The prefix covers
        // attractors and repulsors alike.
        for (const std::string& name : test::cGameWorld::Slots())
            if (name.rfind("obj_fish_", 0) == 0)
                found.push_back(name);
        return found;
    }
    // Returns the ids in list order, so comparing them also checks the order in which the points
    // were added.
    static std::vector<int> Ids()
    {
        std::vector<int> ids;
        for (int i = 0; i < g_pSpawnManager->GetPointCount(); ++i)
            ids.push_back(g_pSpawnManager->GetPoint(i)->m_nId);
        return ids;
    }

    // The script state the game's start builds is the test's own.
    test::cEngineBinding m_Engine;
    test::cScriptClassesAside m_Classes;
    test::cGameWorld m_World;
};

// Entering the game turns each attractor into a spawn point and each repulsor into an entry of the
// AI manager, then flags the entities. The next update removes them.
TEST_F(FishPlacesGame, AttractorsBecomeSpawnPointsAndLeaveAfterTheNextUpdate)
{
    Start("entity(\"obj_fish_attractor\") property(\"position\",\"1000 -200 500\") property(\"RADIUS\",\"8\")"
          " property(\"trophy\",\"1\") property(\"attraction\",\"50\") property(\"light\",\"40\")"
          " property(\"speed\",\"2\") property(\"angle\",\"0 90 0\")\n"
          "entity(\"obj_fish_attractor\") property(\"id\",\"-1\") property(\"target_name\",\"12\")\n"
          "entity(\"obj_fish_attractor\")\n"
          "entity(\"obj_fish_repulsor\") property(\"position\",\"300 -400 700\") property(\"radiusMin\",\"2\")\n"
          "entity(\"obj_fish_attractor\") property(\"id\",\"7\")\n"
          "entity(\"obj_fish_attractor\") property(\"id\",\"7\") property(\"radius\",\"1\")\n");
    // The first attractor has neither id nor target name and takes 1024. An id of -1 counts as not
    // given, so the second falls back to its target name, 12. The third takes 1025 rather than
    // 1026, because the count moves on only when it is used.
    EXPECT_EQ(Ids(), (std::vector<int>{ 1024, 12, 1025, 7 })) << m_World.Log().Get();
    EXPECT_TRUE(m_World.Log().Has("Duplicate fish spawn points with id: 7\n"));
    const tSpawnPoint& first = *g_pSpawnManager->GetPoint(0);
    EXPECT_EQ(first.m_fRadius, 8.0f);
    EXPECT_EQ(first.m_fHeight, 2.0f);
    EXPECT_EQ(first.m_fLight, 40.0f);
    // The map gives the attraction in percent: 50 becomes 0.5. The light's 40 is taken over
    // unchanged.
    EXPECT_FLOAT_EQ(first.m_fAttraction, 0.5f);
    EXPECT_EQ(first.m_fSpeed, 2.0f);
    // Of the three angles "0 90 0" the middle one, the turn about the vertical axis, is kept.
    EXPECT_EQ(first.m_fAngle, 90.0f);
    // Only the trophy bit is compared, since wind is on by default and may add a bit of its own.
    EXPECT_EQ(first.m_nFlags & tSpawnPoint::FLAG_TROPHY, tSpawnPoint::FLAG_TROPHY);
    EXPECT_EQ(first.m_nClientCount, 0);
    EXPECT_EQ(first.m_fNoiseTime, 0.0f);
    // The second 7 asked for radius 1. Finding the default 5 shows that the earlier point stays
    // and the later one is dropped, not merged.
    EXPECT_EQ(g_pSpawnManager->GetPoint(3)->m_fRadius, 5.0f) << "the first of the two 7s";

    ASSERT_EQ(g_pAiManager->m_Repulsors.GetCount(), 1);
    const tRepulsor& repulsor = *g_pAiManager->m_Repulsors.GetAt(0);
    // Map positions are in centimetres: 300 becomes 3 m.
    EXPECT_FLOAT_EQ(repulsor.m_vPos.x, 3.0f);
    EXPECT_EQ(repulsor.m_vPos.y, 0.0f) << "the height plays no part";
    EXPECT_EQ(repulsor.m_fRadiusMin, 2.0f);
    EXPECT_EQ(repulsor.m_fRadiusMax, 20.0f);

    // Five attractors and one repulsor. The refused duplicate is among them, so it too has to be
    // gone after the update.
    EXPECT_EQ(FishSlots().size(), 6u) << "flagged, still standing";
    test::cGameWorld::Server().UpdateGame(0.1f);
    EXPECT_EQ(FishSlots(), std::vector<std::string>{});
}

// An id key wins, then a target name read as a number, then the running count from 1024.
TEST_F(FishPlacesGame, IdsComeFromTheKeyTheTargetNameOrTheCount)
{
    Start("entity(\"obj_fish_attractor\") property(\"id\",\"12\")\n"
          "entity(\"obj_fish_attractor\") property(\"target_name\",\"17\")\n"
          "entity(\"obj_fish_attractor\")\n"
          "entity(\"obj_fish_attractor\") property(\"id\",\"12\")\n"
          "entity(\"obj_fish_attractor\")\n"
          "entity(\"obj_fish_attractor\") property(\"target_name\",\"99999999999 big\")\n"
          "entity(\"obj_fish_attractor\") property(\"target_name\",\" -4x\")\n"
          "entity(\"obj_fish_attractor\") property(\"target_name\",\"pier\")\n");
    // Seven ids for eight attractors, as the second 12 is refused. A target name is read like a C
    // number: too large a value is held at INT32_MAX, " -4x" skips the space and stops at the x,
    // and a word without digits gives 0. Apart from the unset mark in the id key, a negative
    // number is a usable id.
    EXPECT_EQ(Ids(), (std::vector<int>{ 12, 17, 1024, 1025, INT32_MAX, -4, 0 })) << m_World.Log().Get();
    EXPECT_EQ(m_World.Log().Count("Duplicate fish spawn points with id: 12\n"), 1);
}

// Holds the arguments of the latest trace call and the number of calls. It is a file-wide object
// because the trace is a plain function with no place for a test's own data.
struct tWindRay
{
    int m_nCount = 0;
    tVect3 m_vFrom, m_vDelta;
    float m_fFactor = 0.0f;
    uint32_t m_nMask = 0;
} s_WindRay;
// Stands in for the level's ray test and reports a hit whatever it is asked. The hit record is
// left unfilled, so only the return value can be relied on.
int ShoreInTheWind(const tVect3& from, const tVect3& delta, float factor, tRayHit*, uint32_t mask)
{
    s_WindRay = { s_WindRay.m_nCount + 1, from, delta, factor, mask };
    return 1;
}

TEST_F(FishPlacesGame, AWindAttractorWhoseWindRayMeetsTheShoreTakesTheWindBit)
{
    const tLevelTrace shore = { ShoreInTheWind, nullptr };
    SetLevelTrace(&shore);
    // The record outlives a test, so it is cleared before Start, which is where the rays are cast.
    s_WindRay = {};
    Start("entity(\"obj_fish_attractor\") property(\"id\",\"1\")\n"
          "entity(\"obj_fish_attractor\") property(\"id\",\"2\") property(\"wind\",\"0\")\n");
    ASSERT_EQ(g_pSpawnManager->GetPointCount(), 2);
    // Compared as a whole, not masked: the wind bit must be the only one set.
    EXPECT_EQ(g_pSpawnManager->GetPoint(0)->m_nFlags, tSpawnPoint::FLAG_WIND);
    EXPECT_EQ(g_pSpawnManager->GetPoint(1)->m_nFlags, 0);
    EXPECT_EQ(s_WindRay.m_nCount, 1) << "no test without wind";
    EXPECT_EQ(s_WindRay.m_nMask, 0x200u);
    EXPECT_EQ(s_WindRay.m_vFrom.y, g_fWaterLevel) << "from the water surface";
    // The ray is handed over as the wind's direction and, separately, its strength as the factor;
    // the two are not multiplied beforehand.
    EXPECT_FLOAT_EQ(s_WindRay.m_vDelta.x, g_pSpawnManager->m_vWindDir.x);
    EXPECT_FLOAT_EQ(s_WindRay.m_fFactor, g_pSpawnManager->m_fWindStrength);
    const tVect3 wind = g_pSpawnManager->m_vWindDir;
    // The wind's heading is not fixed by the test, so only its rules are checked: a level vector
    // of length 1 and a strength of at most 20.
    EXPECT_NEAR(wind.x * wind.x + wind.z * wind.z, 1.0f, 1e-5f);
    EXPECT_EQ(wind.y, 0.0f);
    EXPECT_LE(g_pSpawnManager->m_fWindStrength, 20.0f);
}

// The upper river's fish places, as the generator writes them into sr1: the stream at the
// fishing place, 8 m ahead of the boat, is the current they carry down the channel there:
// as quick as they are and headed between the ways they give.
TEST_F(FishPlacesGame, TheRiversStreamAtTheFishingPlaceIsItsPlacesCurrent)
{
    std::string attractors;
    // The starting values lie outside the expected ranges, so the first attractor read replaces
    // all four.
    float minSpeed = 100.0f, maxSpeed = 0.0f, minWay = 360.0f, maxWay = -360.0f;
    std::istringstream lines(test::ReadFile(std::string(TOLVAR_SOURCE_DIR) + "/content/src/Bsp/sr1.ents"));
    for (std::string line; std::getline(lines, line);) {
        // Only the attractors are taken over, so nothing else in that level can influence the
        // result.
        if (line.rfind("entity(\"obj_fish_attractor\")", 0) != 0)
            continue;
        attractors += line + "\n";
        float speed = 0.0f, way = 0.0f;
        ASSERT_EQ(sscanf(line.c_str() + line.find("\"direction\",\""), "\"direction\",\"%f", &way), 1) << line;
        ASSERT_EQ(sscanf(line.c_str() + line.find("\"speed\",\""), "\"speed\",\"%f", &speed), 1) << line;
        minSpeed = std::min(minSpeed, speed), maxSpeed = std::max(maxSpeed, speed);
        minWay = std::min(minWay, way), maxWay = std::max(maxWay, way);
    }
    // Without a single attractor the limits would still hold their starting values and the
    // comparisons below would mean nothing.
    ASSERT_FALSE(attractors.empty());
    Start(attractors);
    ASSERT_GE(g_pSpawnManager->GetPointCount(), 5);
    tVect3 stream;
    g_pAiManager->GetWaterStream(&stream, tVect3(0.0f, -1.5f, 8.0f));
    // The heading is measured from +z towards +x, hence x before z: a stream along +x gives 90
    // degrees.
    const float speed = std::hypot(stream.x, stream.z), way = std::atan2(stream.x, stream.z) * RAD2DEG;
    EXPECT_EQ(stream.y, 0.0f);
    // Currents with different headings partly cancel when blended: two equal ones 40 degrees apart
    // average to 0.94 of their speed. The lower limit leaves room for that, while the upper one
    // needs none.
    EXPECT_GE(speed, 0.9f * minSpeed);
    EXPECT_LE(speed, maxSpeed);
    // The slack covers rounding in the angle. Comparing plain numbers works only while the
    // headings stay clear of the jump from 180 to -180 degrees.
    EXPECT_GE(way, minWay - 0.01f);
    EXPECT_LE(way, maxWay + 0.01f) << "minSpeed " << minSpeed << " way " << way;
}

// Both lists get a leftover entry first. Empty lists afterwards then prove that entering a game
// clears them, not merely that nothing was added.
TEST_F(FishPlacesGame, AMapWithoutEitherLeavesBothListsEmpty)
{
    g_pSpawnManager->m_SpawnPoints.Insert({});
    g_pAiManager->m_Repulsors.Insert({});
    Start("");
    EXPECT_EQ(g_pSpawnManager->GetPointCount(), 0);
    EXPECT_EQ(g_pAiManager->m_Repulsors.GetCount(), 0);
}

} // namespace
