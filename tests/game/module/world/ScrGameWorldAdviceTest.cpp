// The guide's advice on a joined game: the boat's checks at spawn points of the
// game's fish, the direction to the best one, the size factor and lure sizes.

#include "game/module/world/ScrGameWorld.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "engine/modules/ModuleTables.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/object/PhysicsObject.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/BaitItem.h"
#include "game/base/data/GameData.h"
#include "game/module/GameDataLoad.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/managers/SpawnManager.h"
#include "game/play/tackle/ObjFishingBait.h"
#include "support/angler/AnglerKit.h"
#include "support/fish/FishRig.h"
#include "support/fish/SpawnAttraction.h"

namespace {

// Runs the advice checks on a joined game whose spawn manager is the fixture's own, so a test sees
// only the spawn points it adds itself. SlowDownAt puts the boat in place and arms the next boat
// check, PointAt then lays a spawn point relative to where the boat now is, and the world script
// or the free advice functions are asked for their code. Points pile up in m_Spawn during a test,
// so later checks also see the earlier ones.
class GameWorldAdvice : public ::testing::Test
{
protected:
    // The order of the species matters: lbass gets index 0 and pike index 1, which the fish and
    // the material row of the tests refer to.
    GameWorldAdvice() : m_Species({ { "lbass", { 1, 1, 1, 1 } }, { "pike", { 1, 1, 1, 1 } } })
    {
        m_Kit.SpawnPlayer();
        m_pPrevSpawn = g_pSpawnManager;
        g_pSpawnManager = &m_Spawn;
        // The default bottom holds lbass only.
        tSpawnMaterial table{};
        table.m_nRowCount = 1;
        table.m_Rows[0] = { 0, 1, 100, 100, 1.0f };
        m_Spawn.m_Materials.push_back(table);
    }
    ~GameWorldAdvice() override
    {
        // The global must stop pointing at m_Spawn before the members are destroyed, which happens
        // right after this body. The list of game fish belongs to the server and would otherwise
        // carry over into the next test.
        g_pSpawnManager = m_pPrevSpawn;
        g_pGameServer->ClearGameFishes();
    }
    static cScrGameWorld* World() { return dynamic_cast<cScrGameWorld*>(g_pGameServer->m_pWorldScript); }
    static cObjBaseBoat* Boat() { return test::cAnglerKit::Boat(); }
    static tVect3 Heading()
    {
        // Elements 6 and 8 of the body's basis are the x and z of its forward axis. Dividing by
        // their flat length drops any pitch and gives a unit vector, so distances in PointAt come
        // out in world units.
        const float* basis = Boat()->m_pPhysObj->m_pBody->m_mBasis;
        const float h = std::hypot(basis[6], basis[8]);
        return tVect3(basis[6] / h, 0.0f, basis[8] / h);
    }
    // The boat at the place, slowed from above 4.5: the next check fires.
    static void SlowDownAt(const tVect3& at)
    {
        Boat()->m_pPhysObj->SetPosition(at);
        Boat()->m_fSpeed = 6.0f;
        // This call is needed for more than its result: the world notices the fast boat in it.
        // Setting 6 and then 3 without a call between would look like a boat that was never fast,
        // which gives -100.
        EXPECT_EQ(World()->IsBoatNearFish(), -100.0f) << "still fast";
        Boat()->m_fSpeed = 3.0f;
    }
    // A point the angle (degrees, positive towards the heading's side of positive
    // angles) and distance from the boat.
    void PointAt(float angle, float distance, float attraction)
    {
        const tVect3 f = Heading();
        const float c = std::cos(angle * 0.017453292f), s = std::sin(angle * 0.017453292f);
        const tVect3 from = *Boat()->m_pPhysObj->m_pPosition;
        tSpawnPoint point{};
        // Turns the heading around the vertical axis. With the heading (0, 1) in x and z, 90
        // degrees gives (1, 0), so positive angles lie towards positive x, and a distance of 10
        // puts the point 10 units along x from the boat.
        point.m_vPos = tVect3(from.x + (f.x * c + f.z * s) * distance, 0.0f, from.z + (f.z * c - f.x * s) * distance);
        point.m_fAttraction = attraction;
        m_Spawn.m_SpawnPoints.Add(point);
    }

    test::cAnglerKit m_Kit;
    test::cFishSpecies m_Species;
    cSpawnManager m_Spawn;
    cSpawnManager* m_pPrevSpawn = nullptr;
};

TEST_F(GameWorldAdvice, TheBoatIsCheckedOnceEachTimeItSlowsDown)
{
    cScrGameWorld* world = World();
    world->AddGameFish("lbass");
    ASSERT_NE(Boat(), nullptr);
    ASSERT_NE(Boat()->m_pPhysObj, nullptr);
    Boat()->m_pPhysObj->SetPosition(tVect3(1000.0f, 0.0f, 0.0f));
    Boat()->m_fSpeed = 3.0f;
    EXPECT_EQ(world->IsBoatNearFish(), -100.0f) << "never fast";

    SlowDownAt(tVect3(1000.0f, 0.0f, 0.0f));
    // The point is added after SlowDownAt because PointAt measures from the boat's current
    // position.
    PointAt(0.0f, 10.0f, 0.7f);
    EXPECT_EQ(world->IsBoatNearFish(), 1.0f) << "attraction exactly 0.7 is no good place, only a fair one";
    EXPECT_EQ(world->IsBoatNearFish(), -100.0f) << "the same slow speed again";

    // Only 10 units from the place of the last check, so the boat slowing down again is not
    // enough; both the change of speed and the distance are needed.
    SlowDownAt(tVect3(1010.0f, 0.0f, 0.0f));
    EXPECT_EQ(world->IsBoatNearFish(), -100.0f) << "within 30 units of the last check";

    SlowDownAt(tVect3(2000.0f, 0.0f, 0.0f));
    PointAt(0.0f, 10.0f, 0.4f);
    PointAt(90.0f, 100.0f, 0.9f);
    // The near point fails the limit of 0.4, so the answer is a direction code instead. The best
    // point lies at 90 degrees, inside the range of 45 to 134.9 that FishingPointDirection maps to
    // 2.
    EXPECT_EQ(world->IsBoatNearFish(), 2.0f) << "0.4 is no fair place: the way to the far good one";

    // The 0.9 point from the step before is still in the list, but a fair place close by is
    // reported ahead of the way to a better one.
    SlowDownAt(tVect3(3000.0f, 0.0f, 0.0f));
    PointAt(0.0f, 10.0f, 0.41f);
    EXPECT_EQ(world->IsBoatNearFish(), 1.0f) << "a fair place";

    SlowDownAt(tVect3(4000.0f, 0.0f, 0.0f));
    PointAt(0.0f, 10.0f, 0.71f);
    EXPECT_EQ(world->IsBoatNearFish(), 0.0f) << "a good place";
}

// Shows each condition for a suggestion in turn: a spawn point, a species in the game, and a
// bottom on which that species lives. Until all three hold the answer is -100.
TEST_F(GameWorldAdvice, TheBestPlaceOfTheGamesFishGivesTheDirection)
{
    cScrGameWorld* world = World();
    Boat()->m_pPhysObj->SetPosition(tVect3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(SuggestFishingPoint(), -100.0f) << "no place at all";
    PointAt(-90.0f, 50.0f, 0.9f);
    EXPECT_EQ(SuggestFishingPoint(), -100.0f) << "no fish of the game";
    world->AddGameFish("pike");
    EXPECT_EQ(SuggestFishingPoint(), -100.0f) << "pike live on no bottom here";
    world->AddGameFish("lbass");
    // The only point is at -90 degrees, which falls between -46 and -135 and so gives 4.
    EXPECT_EQ(SuggestFishingPoint(), 4.0f);
    PointAt(170.0f, 50.0f, 0.95f);
    EXPECT_EQ(SuggestFishingPoint(), 3.0f) << "the more attractive one";
    // Equal attraction must not replace the earlier point: 20 degrees lies ahead of the boat and
    // could not give 3, the code of the point at 170.
    PointAt(20.0f, 50.0f, 0.95f);
    EXPECT_EQ(SuggestFishingPoint(), 3.0f) << "the first of equals stays";

    // The rows pin down the edges: 45 already belongs to 2 and 135 to 3, while -45 still belongs
    // to 5 and -135 to 3. Exactly 0 and 180 on either side give -100, the same value as having
    // nothing to suggest.
    const struct { float angle; int code; } cases[] = {
        { 45.0f, 2 },  { -45.0f, 5 },  { -135.0f, 3 }, { 135.0f, 3 },   { 10.0f, 5 }, { 134.9f, 2 },
        { -46.0f, 4 }, { 179.9f, 3 },  { 0.0f, -100 }, { 180.0f, -100 }, { -180.0f, -100 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FishingPointDirection(c.angle), c.code) << c.angle;
}

TEST_F(GameWorldAdvice, NoFishOfTheGameAndASlowBoatGiveNothingToSay)
{
    cScrGameWorld* world = World();
    EXPECT_EQ(world->FishAreAttracted(), 0) << "no lure";
    test::cAnglerKit::Angler()->UseRod(7, 0);
    test::cAnglerKit::Angler()->UseBait(9, 0);
    ASSERT_NE(test::cAnglerKit::Angler()->GetPlayerBait(), nullptr);
    // With a lure but no fish of the game the answer is -4. Zero is not a sign of success: it is
    // returned for a missing lure, and also when the lure appeals to none of the fish nearby.
    EXPECT_EQ(world->FishAreAttracted(), -4);
    EXPECT_FALSE(world->IsLureNearFish());
    Boat()->m_fSpeed = 10.5f;
    EXPECT_EQ(world->FishGettingSpooked(), 0.0f);
}

// Fish served as server entities 900 and 901 while a test lives.
std::vector<cObjBaseFish*> s_Fish;
// Kept at file scope, like the list of fish, because the engine table takes plain function
// pointers and a lambda that captures cannot become one.
cObjEntity* (*s_PreviousGet)(int) = nullptr;

TEST_F(GameWorldAdvice, TheLureMustBeCastAwayFromTheBoatAndNearAFishOfTheGame)
{
    cScrGameWorld* world = World();
    world->AddGameFish("lbass");
    cObjPlayer* angler = test::cAnglerKit::Angler();
    angler->UseRod(7, 0);
    angler->UseBait(9, 0);
    cObjFishingBait* lure = angler->GetPlayerBait();
    ASSERT_NE(lure, nullptr);
    s_PreviousGet = g_EngineTable.EngSvGet;
    const auto previousCount = g_EngineTable.EngSvGetEntityCount;
    // One more than the highest fish id, 901, so both fish fall inside the count.
    g_EngineTable.EngSvGetEntityCount = [] { return 902; };
    // The test for 900 comes first so that the subtraction cannot go negative before the cast to
    // size_t. Id 901 gives s_Fish[1], the bass; ids outside the list go on to the earlier
    // function, which keeps the boat and the angler reachable.
    g_EngineTable.EngSvGet = [](int id) {
        return id >= 900 && size_t(id - 900) < s_Fish.size() ? s_Fish[size_t(id - 900)] : s_PreviousGet(id);
    };
    const tVect3 boat = *Boat()->m_pPhysObj->m_pPosition;
    cObjBaseFish bass, pike;
    bass.m_nSpecies = 0;
    pike.m_nSpecies = 1;
    // Holds plain pointers to the two locals, pike as 900 and bass as 901, so the list has to be
    // emptied before the test ends.
    s_Fish = { &pike, &bass };
    m_Spawn.m_LiveFish.Add(900);
    const int kOutside = 950;   // an id that names no entity
    // The live list may hold an id without an entity; the searches below must pass over it and
    // still find the bass added after it.
    m_Spawn.m_LiveFish.Add(kOutside);

    // Moves the lure along x from the boat and both fish along z from the lure. The fish share one
    // spot, so only species and the live list can tell them apart. The lure's position goes into
    // the entity and its physics object, to keep the two in agreement.
    const auto place = [&](float lureAway, float fishFromLure) {
        lure->m_vPos = tVect3(boat.x + lureAway, boat.y, boat.z);
        if (lure->m_pPhysObj && lure->m_pPhysObj->m_pPosition)
            *lure->m_pPhysObj->m_pPosition = lure->m_vPos;
        bass.m_vPos = pike.m_vPos = tVect3(lure->m_vPos.x, 0.0f, lure->m_vPos.z + fishFromLure);
    };
    place(20.0f, 1.0f);
    EXPECT_FALSE(world->IsLureNearFish()) << "a pike is no fish of the game";
    EXPECT_EQ(world->FishAreAttracted(), -4);
    m_Spawn.m_LiveFish.Add(901);
    EXPECT_TRUE(world->IsLureNearFish());
    EXPECT_EQ(world->FishAreAttracted(), 0) << "the lure appeals to no fish of the game";
    place(9.0f, 1.0f);
    EXPECT_FALSE(world->IsLureNearFish()) << "the lure within 10 units of the boat";
    // The fish stay at this distance for the rest of the test. FishAreAttracted still counts the
    // bass there, as its codes below differ from -4, so it reaches further than IsLureNearFish.
    place(20.0f, 10.0f);
    EXPECT_FALSE(world->IsLureNearFish()) << "the fish 10 units away";

    // A lure the bass likes, of three sizes: what is wrong with it comes next.
    ClearGameItems();
    cBaitItem* item = static_cast<cBaitItem*>(AddGameItem(ITEM_TYPE_BAIT));
    CopyString(&item->m_pszBaseName, "f");
    for (const char* dim : { "s", "m", "l" })
        item->AddBaitDim(dim, 1.0f);
    item->AddBaitAspect("S");
    angler->m_nBait = item->GetFirstIndex();
    tFishStruct& species = *g_GameData.m_pFishes->GetAt(0);
    species.m_aLures[0].m_byItem = 0;
    species.m_aLures[0].m_byAppeal = 80;
    species.m_cLureCount = 1;
    // Low, best and high length in centimetres for a fish of scale 1, which the bass is given
    // below.
    species.m_abyLureSizes[0] = 10;
    species.m_abyLureSizes[1] = 20;
    species.m_abyLureSizes[2] = 40;
    bass.m_fScale = 1.0f;
    cAiManager* previousAi = g_pAiManager;
    cAiManager ai;
    g_pAiManager = &ai;
    EXPECT_EQ(world->FishAreAttracted(), -2) << "no colour record: the colour puts every fish off";
    ai.AddLure(lure->GetSlot());
    // Full attraction everywhere takes the colour out of the question, so that only the size
    // decides the codes below.
    for (float& attraction : ai.m_fLureAttr)
        attraction = 1.0f;
    // A size is only criticised when another one could help. At 2 cm the factor is sin(0.2 * 90
    // degrees), about 0.31: size 0 gives -1 as bigger ones exist, size 2 gives 1. At 38 cm it is
    // cos(0.9 * 90 degrees), about 0.16, and size 1 gives -3 as a smaller one exists. At 6 cm the
    // factor of about 0.81 is good enough, although bigger sizes are there.
    const struct { float length; int8_t dim; int code; } cases[] = {
        { 0.02f, 0, -1 }, { 0.02f, 2, 1 },  { 0.15f, 0, 1 }, { 0.38f, 1, -3 },
        { 0.90f, 1, -3 }, { 0.90f, 0, 1 },  { 0.06f, 0, 1 },
    };
    for (const auto& c : cases) {
        lure->m_fLureLen = c.length;
        item->m_cCurDim = c.dim;
        EXPECT_EQ(world->FishAreAttracted(), c.code) << c.length << " m, size " << int(c.dim);
    }
    // Done while ai still exists, since the global would otherwise point at a destroyed local.
    g_pAiManager = previousAi;
    ClearGameItems();

    g_EngineTable.EngSvGet = s_PreviousGet;
    g_EngineTable.EngSvGetEntityCount = previousCount;
    s_Fish.clear();
}

// Below the low length the factor is the sine of length over low, as a share of a quarter turn: 5
// of 10 cm is half. Above the best it is the cosine of the way to the high: 30 cm is halfway from
// 20 to 40. Both limits of the ideal range count as ideal, and from the high length on the factor
// is 0.
TEST(Advice, TheSizeFactorRisesAndFallsAroundTheIdealRange)
{
    // Low 10, best 20, high 40 centimetres at scale 1; lengths in metres.
    const struct { float length; int zone; float factor; } cases[] = {
        { 0.05f, 0, std::sin(0.5f * 1.5707964f) }, { 0.10f, 1, 1.0f }, { 0.20f, 1, 1.0f },
        { 0.30f, 2, std::cos(0.5f * 1.5707964f) }, { 0.40f, 3, 0.0f }, { 0.90f, 3, 0.0f },
    };
    for (const auto& c : cases) {
        // No zone has this value, so the check below also proves that the function wrote its
        // output.
        int zone = -1;
        EXPECT_NEAR(CalculateSizeFactor(zone, 10.0f, 20.0f, 40.0f, 1.0f, c.length), c.factor, 1e-5f) << c.length;
        EXPECT_EQ(zone, c.zone) << c.length;
    }
    int zone = -1;
    // At scale 1 a length of 40 cm gives 0 in zone 3. For scale 2 the range doubles to 20 to 40
    // cm, which puts the same lure on the upper edge of the ideal zone.
    EXPECT_EQ(CalculateSizeFactor(zone, 10.0f, 20.0f, 40.0f, 2.0f, 0.40f), 1.0f) << "a fish of twice the size";
    EXPECT_EQ(zone, 1);
}

TEST_F(GameWorldAdvice, LureSizesAboveAndBelowTheCurrentOne)
{
    ClearGameItems();
    cBaitItem* lure = static_cast<cBaitItem*>(AddGameItem(ITEM_TYPE_BAIT));
    CopyString(&lure->m_pszBaseName, "f");
    for (const char* dim : { "s", "m", "l" })
        lure->AddBaitDim(dim, 1.0f);
    lure->AddBaitAspect("S");
    const uint16_t index = uint16_t(lure->GetFirstIndex());
    // Sizes are numbered in the order they were added: 0 has nothing smaller, 2 nothing bigger,
    // and 1 has both.
    const struct { int8_t dim; bool bigger; bool smaller; } cases[] = {
        { 0, true, false }, { 1, true, true }, { 2, false, true },
    };
    for (const auto& c : cases) {
        lure->m_cCurDim = c.dim;
        EXPECT_EQ(AreBiggerLures(index), c.bigger) << int(c.dim);
        EXPECT_EQ(AreSmallerLures(index), c.smaller) << int(c.dim);
    }
    EXPECT_FALSE(AreBiggerLures(uint16_t(index + 10))) << "no item";
    EXPECT_TRUE(IsMessageAvailable("f"));
    EXPECT_FALSE(IsMessageAvailable("F")) << "exact names";
    EXPECT_FALSE(IsMessageAvailable(nullptr));
    ClearGameItems();
}

} // namespace
