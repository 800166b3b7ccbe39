// The collision pass: bodies against the level, the pair filter, the filing of
// contacts with their callbacks, and solving.

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/physics/WorldConstants.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/manager/PhysColModel.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/physics/manager/PhysPairs.h"
#include "support/LogCapture.h"
#include "support/PhysFloor.h"

namespace {

// The callbacks are plain functions with no fixture to write to, so they note their calls here;
// the fixture clears the list before each test.
std::vector<std::string> g_Calls;

// A brush model made by hand: world axes, its brushes in its own frame with the world
// bounds they have when the model stands at m_vAt.
struct tHandModel
{
    tVect3 m_vHalf;
    tVect3 m_vAt;
    std::vector<tBrushBox> m_Brushes;

    // The world bounds are worked out here from m_vAt, so m_vAt has to be set before brushes are
    // added, and a model moved later would keep the old bounds. The centre itself stays in the
    // model's own frame.
    void AddBrush(const tVect3& centre, const tVect3& half, uint8_t flags = 0)
    {
        tBrushBox brush;
        brush.m_bFlags = flags;
        brush.m_vCentre = centre;
        brush.m_avAxes[0] = tVect3(1, 0, 0);
        brush.m_avAxes[1] = tVect3(0, 1, 0);
        brush.m_avAxes[2] = tVect3(0, 0, 1);
        brush.m_vHalf = half;
        brush.m_Bounds = tAABB(tVect3(m_vAt.x + centre.x, m_vAt.y + centre.y, m_vAt.z + centre.z), half.x, half.y,
                               half.z);
        m_Brushes.push_back(brush);
    }
    // The manager takes cModel pointers and hands them to the registered functions. This one does
    // not point at a cModel: HandShape and HandBrush cast it back, and anything else that looked
    // into it would read the wrong type.
    cModel* Model() { return reinterpret_cast<cModel*>(this); }
};

int HandShape(cModel* model, tPhysColModel* out)
{
    const auto* hand = reinterpret_cast<const tHandModel*>(model);
    out->m_avAxes[0] = tVect3(1, 0, 0);
    out->m_avAxes[1] = tVect3(0, 1, 0);
    out->m_avAxes[2] = tVect3(0, 0, 1);
    out->m_vHalf = hand->m_vHalf;
    out->m_Bounds = tAABB(hand->m_vAt, hand->m_vHalf.x, hand->m_vHalf.y, hand->m_vHalf.z);
    out->m_nBrushes = static_cast<int32_t>(hand->m_Brushes.size());
    return 1;
}

int HandBrush(cModel* model, int index, tBrushBox* out)
{
    // An index outside the list answers 0 and leaves the output as it was, so the vector is not
    // read past its end.
    const auto* hand = reinterpret_cast<const tHandModel*>(model);
    if (index < 0 || index >= static_cast<int>(hand->m_Brushes.size()))
        return 0;
    *out = hand->m_Brushes[static_cast<size_t>(index)];
    return 1;
}

const tPhysColModels s_HandModels = { HandShape, HandBrush };

void NoteCall(void* owner, void* other)
{
    // Owners are C strings here, so a contact reads as "box>ball". A null other is the level and
    // gives "box>level".
    g_Calls.push_back(std::string(static_cast<const char*>(owner)) + ">" +
                      (other ? static_cast<const char*>(other) : "level"));
}

// A manager that counts the pair tests of plain objects.
class cCountingManager : public cPhysManager
{
public:
    cCountingManager() : cPhysManager(16, 4) {}
    // It counts, then passes the work on, so the results are the base class's own. Pairs of
    // compound objects do not come this way, which lets the tests tell the two routes apart.
    int TestColision(cPhysicsObject* a, cPhysicsObject* b, int32_t* swapped) override
    {
        ++m_nPairTests;
        return cPhysManager::TestColision(a, b, swapped);
    }
    int m_nPairTests = 0;
};

class PhysManagerColideTest : public ::testing::Test
{
protected:
    // The registered models are global, so the previous ones are kept to be put back. Left in
    // place, the hand-made functions would cast real models to tHandModel in later tests.
    PhysManagerColideTest()
    {
        PhysWorldInit();
        m_pPreviousModels = GetPhysColModels();
        RegisterPhysColModels(&s_HandModels);
        g_Calls.clear();
    }
    ~PhysManagerColideTest() override
    {
        // The entities live on until the members are destroyed, after the manager is gone. Cutting
        // their links first leaves none of them pointing at an object of that manager.
        for (auto& entity : m_Entities)
            entity->m_pPhysObj = nullptr;
        // The manager goes while the hand-made models are still registered, as bodies in it may
        // still have one set.
        m_pManager.reset();
        RegisterPhysColModels(m_pPreviousModels);  // the level's brush models, as the program registers them
    }
    // A 1 kg box of half size 0.5 with its centre at (x, y, 0), testing everything.
    cPhysicsObject* Box(float y, float x = 0.0f)
    {
        auto* box = new cPhysicsObject(4, 0);
        box->SetDimensions(tVect3(0.5f, 0.5f, 0.5f));
        box->m_pBody->SetMass(1.0f);
        box->SetPosition(tVect3(x, y, 0.0f));
        box->TestAllColisions();
        box->DontIgnoreAllColisions();
        m_pManager->AddObject(box, 1);
        return box;
    }
    // The box owned by an entity of its bounds, linked into the leaves, awake.
    cPhysicsObject* Owned(cPhysicsObject* box, std::initializer_list<int> leaves)
    {
        m_Entities.push_back(std::make_unique<cObjEntity>());
        cObjEntity* entity = m_Entities.back().get();
        entity->m_AABB = tAABB(box->m_pBody->m_vPosition, box->m_vDimensions.x, box->m_vDimensions.y,
                               box->m_vDimensions.z);
        entity->m_pPhysObj = box;
        box->SetEntity(entity);
        for (int leaf : leaves)
            m_Floor.Link(entity, leaf);
        box->ForceActivateObject();
        return box;
    }
    // The result is the number of plain pairs tested. The contacts are in m_nColisions afterwards,
    // including those of compound objects, which the result leaves out. The switch against level
    // contacts stays on after the call, so the entries come from pairs alone.
    int PairTests()
    {
        // A woken object is not on the active list until this call moves it there, so it has to
        // come before the pass.
        m_pManager->ActivateObjects();
        m_pManager->m_bNoWorldColisions = 1;
        m_pCounting->m_nPairTests = 0;
        m_pManager->TestColisions();
        return m_pCounting->m_nPairTests;
    }
    // The box made the model's body, standing at the model's place.
    cPhysicsObject* Brushed(tHandModel& model)
    {
        // The body stands at the model's x and y with z 0, so a hand-made model needs m_vAt.z at 0
        // too, or its bounds and its body would part.
        cPhysicsObject* box = Box(model.m_vAt.y, model.m_vAt.x);
        m_pManager->SetColModel(box->m_pBody->m_nObjIndex, model.Model());
        return box;
    }
    // The counterpart of PairTests: pairs off, level contacts counted. Neither helper clears the
    // other's switch, so a test that used both would have to reset them in between.
    int LevelEntries()
    {
        m_pManager->ActivateObjects();
        m_pManager->m_bNoPairTests = 1;
        m_pManager->TestColisions();
        return m_pManager->m_nColisions;
    }
    bool Active(cPhysicsObject* object) const
    {
        return m_pManager->m_pActiveObjects->m_pList->IsInList(object) != 0;
    }

    test::cRegisteredFloor m_Floor;
    // A second view of the object that m_pManager owns, kept to reach the counter. It must stay
    // declared before m_pManager, which is initialised from it.
    cCountingManager* m_pCounting = new cCountingManager();
    std::unique_ptr<cPhysManager> m_pManager{ m_pCounting };
    const tPhysColModels* m_pPreviousModels = nullptr;
    std::vector<std::unique_ptr<cObjEntity>> m_Entities;
};

TEST_F(PhysManagerColideTest, ABoxDroppedOnTheFloorStopsAndRests)
{
    cPhysicsObject* box = Box(1.5f);
    box->ForceActivateObject();
    // Starts above the drop height, so the first step replaces it.
    float lowest = 10.0f;
    int steps = 0;
    // The first 10 steps run whatever the active list says, so the loop cannot end before the box
    // has fallen. After that it ends when the box falls asleep, or at 100 steps of 0.02 s.
    for (; steps < 100 && (steps < 10 || Active(box)); ++steps) {
        m_pManager->Update(0.02f);
        lowest = std::min(lowest, box->m_pBody->m_vPosition.y);
    }
    EXPECT_FALSE(Active(box)) << "asleep within 2 s";
    EXPECT_NEAR(box->m_pBody->m_vPosition.y, 0.5f, 0.02f);
    EXPECT_GT(lowest, 0.4f) << "never sinks far into the floor";
    EXPECT_GT(m_Floor.m_nRays, 0);
}

TEST_F(PhysManagerColideTest, APlayerDroppedOnTheFloorStandsOnItWithoutSliding)
{
    auto* player = new cPhysicsObject(2, 0);
    player->SetDimensions(tVect3(0.5f, 0.5f, 0.5f));
    player->MakePlayer(true);
    // x and z are off zero and differ, so a slide along either, or a snap to the origin, would
    // show. The player falls 0.5 and has 50 frames, 1 s, to settle.
    player->SetPosition(tVect3(0.3f, 1.0f, -0.2f));
    player->TestAllColisions();
    player->DontIgnoreAllColisions();
    m_pManager->AddObject(player, 1);
    player->ForceActivateObject();
    ASSERT_NE(player->m_pBody->m_dwFlags & PHYS_PLAYER, 0u);
    for (int frame = 0; frame < 50; ++frame)
        m_pManager->Update(0.02f);
    const tVect3& p = player->m_pBody->m_vPosition;
    EXPECT_NEAR(p.y, 0.5f, 0.01f) << "on the floor by its half height";
    EXPECT_NEAR(p.x, 0.3f, 0.001f);
    EXPECT_NEAR(p.z, -0.2f, 0.001f);
    EXPECT_EQ(player->m_pBody->m_nLevelFromGround, 0);
}

TEST_F(PhysManagerColideTest, TheLevelTestRespectsTheMasksAndTheSwitch)
{
    // Bit 1 of both masks stands for the level: with it missing from the test mask, or present in
    // the ignore mask, no entry is filed.
    const struct
    {
        const char* what;
        uint32_t test, ignore;
        int32_t noWorld;
        bool tested;
    } cases[] = {
        { "plain", 7, 0, 0, true },
        { "no level bit", 6, 0, 0, false },
        { "level ignored", 7, 1, 0, false },
        { "no world collisions", 7, 0, 1, false },
    };
    for (const auto& c : cases) {
        cPhysicsObject* box = Box(0.45f);
        box->m_dwTestMask = c.test;
        box->m_dwIgnoreMask = c.ignore;
        m_pManager->m_bNoWorldColisions = c.noWorld;
        box->ForceActivateObject();
        m_pManager->ActivateObjects();
        m_Floor.m_nRays = 0;
        m_pManager->TestColisions();
        EXPECT_EQ(m_pManager->m_nColisions > 0, c.tested) << c.what;
        if (c.tested) {
            const tColisionEntry& entry = m_pManager->m_pColisions[0];
            EXPECT_EQ(entry.m_nKind, 1) << c.what;
            EXPECT_EQ(entry.m_Data.m_vRefPos.y, 0.45f) << c.what;
            // The centre is at 0.45 and the touching corner at -0.05: 0.5 along the normal plus
            // the depth of 0.05 makes 0.55.
            EXPECT_NEAR(entry.m_fSeparation, 0.55f, 1e-5f) << c.what << ": |(p - c) . n| + depth";
            EXPECT_NE(box->m_pBody->m_dwFlags & PHYS_TOUCHED, 0u) << c.what;
        }
        // Solving ends the pass and removing the box clears the place, where the next row puts its
        // own box.
        m_pManager->SolveColisions();
        m_pManager->RemoveObject(box, 1, 1);
    }
}

TEST_F(PhysManagerColideTest, AStuckBoxGoesBackStill)
{
    cPhysicsObject* box = Box(2.0f);
    box->ForceActivateObject();
    m_pManager->ActivateObjects();
    // The good place at y 2 is saved before the box is moved by hand into the solid. Saved after
    // the move, the place to go back to would be the stuck one.
    box->SetState();
    box->m_pBody->m_vPosition = tVect3(0.0f, -0.5f, 0.0f);
    // Brings the shape that is tested up to the position just written.
    m_pManager->Flush(box);
    box->m_pBody->m_vLinearSpeed = tVect3(0.0f, -3.0f, 0.0f);
    // The centre in the solid makes the box stuck, so instead of filing a contact the pass puts it
    // back at y 2 and takes away its speed of -3.
    m_pManager->TestColisions();
    EXPECT_EQ(m_pManager->m_nColisions, 0) << "nothing filed";
    EXPECT_EQ(box->m_pBody->m_vPosition.y, 2.0f);
    EXPECT_EQ(box->m_pBody->m_vLinearSpeed.y, 0.0f);
    EXPECT_TRUE(m_pManager->m_pReturnedObjects->m_pList->IsInList(box));
    m_pManager->SolveColisions();
    EXPECT_FALSE(m_pManager->m_pReturnedObjects->m_pList->IsInList(box)) << "the list lasts one pass";
}

TEST_F(PhysManagerColideTest, PairsAreFilteredByMasksAndNoCollisionLists)
{
    cPhysicsObject* a = Box(5.0f);
    cPhysicsObject* b = Box(5.0f, 3.0f);
    // Bit 1 is the level, 2 objects and 4 movers; type 4 is an object, 2 and 8 are movers. It is
    // enough for one side to ask for the other's kind, and enough for one side to ignore it to
    // stop the pair. In the fourth row the ignore masks 1 and 6 make 7 between them.
    const struct
    {
        const char* what;
        int32_t typeA, typeB;
        uint32_t testA, ignoreA, testB, ignoreB;
        int expected;
    } cases[] = {
        { "objects that test objects", 4, 4, 2, 0, 0, 0, 1 },
        { "neither asks", 4, 4, 1, 0, 4, 0, 0 },
        { "an object ignoring objects", 4, 4, 2, 2, 2, 0, 0 },
        { "ignore masks holding all three together", 4, 4, 7, 1, 7, 6, 0 },
        { "a mover asked by the object's mover bit", 4, 2, 4, 0, 0, 0, 1 },
        { "a mover's object bit for an object", 4, 2, 0, 0, 2, 0, 1 },
        { "the object ignoring movers", 4, 2, 7, 4, 7, 0, 0 },
        { "two movers by their mover bits", 2, 8, 4, 0, 0, 0, 1 },
        { "two movers, one ignoring movers", 2, 8, 4, 0, 4, 4, 0 },
    };
    for (const auto& c : cases) {
        a->m_iType = c.typeA;
        b->m_iType = c.typeB;
        a->m_dwTestMask = c.testA;
        a->m_dwIgnoreMask = c.ignoreA;
        b->m_dwTestMask = c.testB;
        b->m_dwIgnoreMask = c.ignoreB;
        EXPECT_EQ(m_pManager->StillTestColision(a, b), c.expected) << c.what;
        EXPECT_EQ(m_pManager->StillTestColision(b, a), c.expected) << c.what << ", the other way";
    }
    a->m_iType = b->m_iType = 4;
    a->m_dwTestMask = b->m_dwTestMask = 7;
    a->m_dwIgnoreMask = b->m_dwIgnoreMask = 0;
    // Just b lists a, yet both orders answer 0, so either object's list keeps the pair apart.
    b->m_pIgnoreList->m_pList->AddObject2List(a);
    EXPECT_EQ(m_pManager->StillTestColision(a, b), 0);
    EXPECT_EQ(m_pManager->StillTestColision(b, a), 0);

    // Solving is stricter than testing: here each side's mask has to hold the other's kind. In the
    // second row 5 lacks the object bit 2, and in the last 3 lacks the mover bit 4 needed against
    // a mover. In the third row the mover's own 3 passes, since it does hold the 2 for the object
    // it meets.
    const struct
    {
        int32_t typeA;
        uint32_t solveA, solveB;
        int expected;
    } solves[] = { { 4, 7, 7, 1 }, { 4, 7, 5, 0 }, { 2, 3, 7, 1 }, { 2, 7, 3, 0 } };
    for (const auto& s : solves) {
        a->m_iType = s.typeA;
        a->m_dwSolveMask = s.solveA;
        b->m_dwSolveMask = s.solveB;
        EXPECT_EQ(m_pManager->StillSolveColision(a, b), s.expected) << s.typeA << " " << s.solveA << " " << s.solveB;
    }
}

TEST_F(PhysManagerColideTest, ABoxAgainstASphereRunsTheSphereFirstAndTurnsTheNormal)
{
    cPhysicsObject* box = Box(0.0f, 10.0f);
    auto* ball = new cPhysicsObject(1.0f, 0.5f, 0);
    // A half height of 0.5 and a radius of 0.5 against centres 0.9 apart leave an overlap of 0.1.
    ball->SetPosition(tVect3(10.0f, 0.9f, 0.0f));
    m_pManager->AddObject(ball, 1);
    m_pManager->Flush(box);
    m_pManager->Flush(ball);
    int32_t swapped = 0;
    ASSERT_EQ(m_pManager->TestColision(box, ball, &swapped), 1);
    // swapped tells the caller that the result is for the pair the other way round. It has to be
    // handed on when the contact is filed, as the normal is turned there.
    EXPECT_EQ(swapped, 1);
    EXPECT_LT(m_pManager->m_CurColision.m_vNormal.y, 0.0f) << "from the sphere into the box";
    EXPECT_NEAR(m_pManager->m_CurColision.m_fDepth, 0.1f, 1e-5f);
    box->m_iType = 10;
    int32_t vehicleSwapped = 0;
    EXPECT_EQ(m_pManager->TestColision(box, ball, &vehicleSwapped), 0) << "a vehicle meets only boxes";
    box->m_iType = 4;

    // These are the names NoteCall writes down: a callback is given the owner of its own object
    // first, then that of the other.
    static char boxName[] = "box";
    static char ballName[] = "ball";
    box->m_pCallbackOwner = boxName;
    box->m_pfnOnCollision = NoteCall;
    ball->m_pCallbackOwner = ballName;
    ball->m_pfnOnCollision = NoteCall;
    m_pManager->AddPhysManagerColisionData(box, ball, &m_pManager->m_CurColision, swapped);
    const tColisionEntry& entry = m_pManager->m_pColisions[0];
    EXPECT_EQ(entry.m_nKind, 0);
    EXPECT_GT(entry.m_Data.m_vNormal.y, 0.0f) << "the filed normal points from B to A";
    EXPECT_EQ(entry.m_nSlot1, box->m_pBody->m_nObjIndex);
    EXPECT_EQ(entry.m_nSlot2, ball->m_pBody->m_nObjIndex);
    EXPECT_NEAR(entry.m_fSeparation, 0.9f + 0.1f, 1e-5f);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{ "box>ball", "ball>box" }));

    // The level bit alone: only level contacts call back.
    box->m_dwNotifyFlags = 2;
    ball->m_dwNotifyFlags = 2;
    g_Calls.clear();
    m_pManager->AddPhysManagerColisionData(box, ball, &m_pManager->m_CurColision, 0);
    // A null second object files a contact with the level. The pair contact just before it stayed
    // silent on both sides, so one call is noted in all.
    m_pManager->AddPhysManagerColisionData(box, nullptr, &m_pManager->m_CurColision, 0);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{ "box>level" }));
}

TEST_F(PhysManagerColideTest, TheEntryTableDoublesWhenAlmostFull)
{
    cPhysicsObject* box = Box(5.0f);
    tColisionData record{};
    record.m_vNormal = tVect3(0.0f, 1.0f, 0.0f);
    // The table grows one entry early: 63 entries fit within 64, and filing the 64th doubles it
    // although one place is still free.
    for (int i = 0; i < 63; ++i)
        m_pManager->AddPhysManagerColisionData(box, nullptr, &record, 0);
    EXPECT_EQ(m_pManager->m_nMaxColisions, 64);
    m_pManager->AddPhysManagerColisionData(box, nullptr, &record, 0);
    EXPECT_EQ(m_pManager->m_nMaxColisions, 128);
    EXPECT_EQ(m_pManager->m_nColisions, 64);
}

TEST_F(PhysManagerColideTest, EntriesOfRemovedObjectsAreNotSolved)
{
    cPhysicsObject* box = Box(0.45f);
    box->ForceActivateObject();
    m_pManager->ActivateObjects();
    m_pManager->TestColisions();
    ASSERT_GT(m_pManager->m_nColisions, 0);
    const int slot = box->m_pBody->m_nObjIndex;
    // The entries already filed name the box by its slot number. Another object takes that slot
    // before solving and must not receive the old push. The assert on the slot matters: were it
    // not reused, the test would prove nothing.
    m_pManager->RemoveObject(box, 1, 1);
    cPhysicsObject* other = Box(8.0f);
    ASSERT_EQ(other->m_pBody->m_nObjIndex, slot) << "the slot is taken again";
    const tVect3 speed = other->m_pBody->m_vLinearSpeed;
    m_pManager->SolveColisions();
    EXPECT_EQ(other->m_pBody->m_vLinearSpeed.y, speed.y) << "the newcomer takes no impulse of the old entry";
    EXPECT_EQ(other->m_pBody->m_vPosition.y, 8.0f);
}

TEST_F(PhysManagerColideTest, PlainPairsAreTestedAtEveryMeetingThroughSharedLeaves)
{
    // The boxes share leaves 1 and 2, while leaf 3 holds b alone. Each shared leaf is met from
    // both sides, 2 * 2 = 4. The boxes overlap by 0.1 in x, so each test files an entry and
    // repeats are not thinned out.
    cPhysicsObject* a = Owned(Box(5.0f), { 1, 2 });
    cPhysicsObject* b = Owned(Box(5.0f, 0.9f), { 1, 2, 3 });
    EXPECT_EQ(PairTests(), 4) << "two leaves, from each side";
    EXPECT_EQ(m_pManager->m_nColisions, 4);

    a->m_dwIgnoreMask = 1;
    b->m_dwIgnoreMask = 6;
    EXPECT_EQ(PairTests(), 0) << "ignore masks holding 1, 2 and 4 together";
    a->m_dwIgnoreMask = b->m_dwIgnoreMask = 0;

    b->SetPosition(tVect3(1.0f, 5.0f, 0.0f));
    // The bounds are moved by hand along with the box; m_Entities[1] is b's, as b was owned
    // second. In x they now run from -0.5 to 0.5 and from 0.5 to 1.5, and sharing a face is not an
    // overlap.
    m_Entities[1]->m_AABB = tAABB(tVect3(1.0f, 5.0f, 0.0f), 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(PairTests(), 0) << "bounds that only touch";
}

TEST_F(PhysManagerColideTest, APairMetAgainAnswersForWhereItsBoxesAreNow)
{
    cPhysicsObject* a = Box(0.0f, 10.0f);
    cPhysicsObject* b = Box(0.0f, 10.9f);
    // The second row repeats the first, so an answer kept from before must be given again in full.
    // Then the box moves closer, apart and back. The depths are 1 less the distance between the
    // centres: 0.9 gives 0.1 and 0.7 gives 0.3.
    const struct
    {
        float x;
        int hit;
        float depth;
    } places[] = { { 10.9f, 1, 0.1f }, { 10.9f, 1, 0.1f }, { 10.7f, 1, 0.3f }, { 12.0f, 0, 0.0f }, { 10.9f, 1, 0.1f } };
    for (const auto& place : places) {
        b->SetPosition(tVect3(place.x, 0.0f, 0.0f));
        m_pManager->Flush(a);
        m_pManager->Flush(b);
        // Cleared before each test, since a normal left by the row before would otherwise pass for
        // a fresh one.
        m_pManager->m_CurColision.m_vNormal = g_vZero;
        int32_t swapped = 0;
        ASSERT_EQ(m_pManager->TestColision(a, b, &swapped), place.hit) << place.x;
        if (!place.hit)
            continue;
        EXPECT_NEAR(m_pManager->m_CurColision.m_fDepth, place.depth, 1e-4f) << place.x;
        EXPECT_NEAR(m_pManager->m_CurColision.m_vNormal.x, 1.0f, 1e-5f) << place.x << ": the normal is written again";
    }
}

TEST_F(PhysManagerColideTest, CompoundPairsAreTestedOncePerStep)
{
    cPhysicsObject* a = Owned(Box(5.0f), { 1, 2, 3 });
    cPhysicsObject* b = Owned(Box(5.0f, 0.9f), { 1, 2, 3 });
    // The flag alone sends the pair down the compound route, though no model is set on either
    // body.
    a->m_pBody->m_dwFlags |= PHYS_HAS_COLMODEL;
    b->m_pBody->m_dwFlags |= PHYS_HAS_COLMODEL;
    m_pManager->Flush(a);
    m_pManager->Flush(b);
    EXPECT_EQ(PairTests(), 0) << "never through the plain pair test";
    EXPECT_EQ(m_pManager->m_nColisions, 1) << "three shared leaves, one box test";
    EXPECT_EQ(PairTests(), 0);
    EXPECT_EQ(m_pManager->m_nColisions, 1) << "the tested lists start empty each step";

    a->m_dwTestFlags &= ~0x1u;
    PairTests();
    EXPECT_EQ(m_pManager->m_nColisions, 0) << "without the whole-box bit a compound object meets nothing";
}

TEST_F(PhysManagerColideTest, FastThinObjectsHaveWiderBounds)
{
    // A sheet 0.01 thick along x, 0.1 beyond a box's face, with a collision model: moving at
    // 5 its bounds and box grow by 0.2 and meet the box; at 0.1 they keep their size.
    const struct
    {
        float speed;
        int32_t contacts;
    } cases[] = { { 5.0f, 1 }, { 0.1f, 0 } };
    for (const auto& c : cases) {
        cPhysicsObject* box = Owned(Box(5.0f), { 7 });
        auto* sheet = new cPhysicsObject(4, 0);
        sheet->SetDimensions(tVect3(0.005f, 0.5f, 0.5f));
        sheet->m_pBody->SetMass(1.0f);
        // 0.605 less the half thickness of 0.005 puts the sheet's near face at 0.6, against the
        // box's face at 0.5. A growth of 0.2 closes that gap of 0.1.
        sheet->SetPosition(tVect3(0.605f, 5.0f, 0.0f));
        sheet->TestAllColisions();
        sheet->DontIgnoreAllColisions();
        m_pManager->AddObject(sheet, 1);
        sheet->m_pBody->m_dwFlags |= PHYS_HAS_COLMODEL;
        m_pManager->Flush(sheet);
        Owned(sheet, { 7 });
        sheet->m_pBody->m_vLinearSpeed = tVect3(-c.speed, 0.0f, 0.0f);
        EXPECT_EQ(PairTests(), 0);
        EXPECT_EQ(m_pManager->m_nColisions, c.contacts) << c.speed;
        // The entities stay in the list until the test ends, so their links and the leaf's are cut
        // before the objects go. Otherwise the next row would meet the old ones in leaf 7.
        for (auto& entity : m_Entities)
            entity->m_pPhysObj = nullptr;
        m_Floor.m_Links.clear();
        m_pManager->RemoveObject(box, 1, 1);
        m_pManager->RemoveObject(sheet, 1, 1);
    }
}

TEST_F(PhysManagerColideTest, ALeafWakesItsObjects)
{
    cPhysicsObject* a = Owned(Box(5.0f), { 4 });
    cPhysicsObject* b = Owned(Box(9.0f), { 5 });
    m_pManager->ActivateObjects();
    // Owning the boxes woke them, so they are put to sleep first; otherwise finding one awake
    // later would say nothing about the leaf.
    a->Stop();
    b->Stop();
    ASSERT_FALSE(Active(a));
    ActivatePhysObjectsInLeaf(&m_Floor, 4);
    m_pManager->ActivateObjects();
    EXPECT_TRUE(Active(a));
    EXPECT_FALSE(Active(b));
}

TEST_F(PhysManagerColideTest, ABrushModelGivesTheBodyItsBoxAndMeetsTheLevelByItsBrushes)
{
    tHandModel model{ tVect3(2.0f, 0.5f, 1.0f), tVect3(0.0f, 0.45f, 0.0f), {} };
    // The two brushes fill the model's box between them, one half each, so the box and both
    // brushes are sunk into the floor alike.
    model.AddBrush(tVect3(-1.0f, 0.0f, 0.0f), tVect3(1.0f, 0.5f, 1.0f));
    model.AddBrush(tVect3(1.0f, 0.0f, 0.0f), tVect3(1.0f, 0.5f, 1.0f));
    cPhysicsObject* box = Brushed(model);
    cPhysObj* const body = box->m_pBody;
    EXPECT_EQ(body->m_dwFlags & (PHYS_HAS_COLMODEL | PHYS_BRUSH_COLMODEL), PHYS_HAS_COLMODEL | PHYS_BRUSH_COLMODEL);
    EXPECT_EQ(m_pManager->GetColModel(body->m_nObjIndex), model.Model());
    EXPECT_EQ(body->m_vColHalfSize.x, 2.0f);
    const auto* record = static_cast<const tOOBB*>(m_pManager->GetGeomObject(body->m_nObjIndex)->m_pShape);
    EXPECT_EQ(record->m_vExtents.x, 2.0f) << "the box record takes the model's half extents";
    EXPECT_EQ(record->m_vExtents.y, 0.5f);

    // Sunk 0.05: the whole box gives one merged record, each brush its own.
    EXPECT_EQ(LevelEntries(), 1);
    // Bit 0x2 turns on the test by brushes. The whole-box bit is not cleared, yet the count is 2
    // and not 3: the brushes take the place of the box.
    box->m_dwTestFlags |= 0x2;
    EXPECT_EQ(LevelEntries(), 2);
    EXPECT_NEAR(m_pManager->m_pColisions[0].m_Data.m_fDepth, 0.05f, 1e-5f);
    model.m_Brushes[1].m_bFlags = BRUSHBOX_NO_COLLISION;
    EXPECT_EQ(LevelEntries(), 1) << "a brush out of collisions meets nothing";

    // Lifted clear of the floor nothing is found, by box or brush.
    box->SetPosition(tVect3(0.0f, 3.0f, 0.0f));
    m_pManager->Flush(box);
    EXPECT_EQ(LevelEntries(), 0);
}

TEST_F(PhysManagerColideTest, TooManyBrushesRaiseAnErrorAndTheRecordsStopAtTheBuffer)
{
    // The 64 brushes, each 1 wide, have their centres from -31.5 to 31.5 and so lie edge to edge
    // over the half width of 32.
    tHandModel model{ tVect3(32.0f, 0.5f, 0.5f), tVect3(0.0f, 0.45f, 0.0f), {} };
    for (int i = 0; i < 64; ++i)
        model.AddBrush(tVect3(-31.5f + float(i), 0.0f, 0.0f), tVect3(0.5f, 0.5f, 0.5f));
    cPhysicsObject* box = Brushed(model);
    box->m_dwTestFlags = (box->m_dwTestFlags | 0x2) & ~0x11u;  // no merge: four records a brush
    {
        test::cLogCapture log;
        // 64 brushes of 4 corners would give 256 records. The surplus is left out and logged, and
        // no exception comes.
        EXPECT_EQ(LevelEntries(), cPhysManager::BSP_COLISIONS) << "64 brushes of 4 records stop at 64";
        EXPECT_TRUE(log.Has("the level contacts of one object passed 64")) << log.Get();
        // The second pass overflows again. If the text's first and last places in the log are the
        // same, the message was not repeated.
        LevelEntries();
        const std::string text = log.Get();
        EXPECT_EQ(text.find("passed 64"), text.rfind("passed 64")) << "told once";
    }
    // 64 brushes are still accepted; the 65th raises an exception, unlike too many records, which
    // are cut off with a log line.
    model.AddBrush(tVect3(32.5f, 0.0f, 0.0f), tVect3(0.5f, 0.5f, 0.5f));
    test::cLogCapture log;
    EXPECT_THROW(LevelEntries(), cBackTraceException);
    EXPECT_TRUE(log.Has("collision buffer overflow: too many brushes\n")) << log.Get();
}

TEST_F(PhysManagerColideTest, SetColModelShapesMoversByTheModelBoundsAndLogsBadSlots)
{
    auto* mover = new cPhysicsObject(2, 0);
    mover->SetDimensions(tVect3(0.5f, 0.5f, 0.5f));
    mover->SetPosition(tVect3(0.0f, 5.0f, 0.0f));
    m_pManager->AddObject(mover, 1);
    tHandModel model{ tVect3(3.0f, 1.0f, 2.0f), tVect3(0.0f, 5.0f, 0.0f), {} };
    // The mover was given half sizes of 0.5; the model's bounds are 6, 2 and 4 across, and their
    // halves replace those.
    m_pManager->SetColModel(mover->m_pBody->m_nObjIndex, model.Model());
    EXPECT_EQ(mover->m_vDimensions.x, 3.0f) << "half the model's bounds";
    EXPECT_EQ(mover->m_vDimensions.z, 2.0f);
    EXPECT_EQ(mover->m_pBody->m_vColHalfSize.y, 1.0f);

    test::cLogCapture log;
    // A bad slot is logged and the call returns without raising.
    m_pManager->SetColModel(-1, model.Model());
    EXPECT_TRUE(log.Has("Object index is not valid - index = -1\n")) << log.Get();
}

TEST_F(PhysManagerColideTest, CompoundObjectsMeetOthersByTheirBrushes)
{
    // Two brushes 3 apart with a gap between them: a box in the gap overlaps the model's
    // whole box but no brush.
    tHandModel model{ tVect3(2.0f, 0.5f, 0.5f), tVect3(0.0f, 5.0f, 0.0f), {} };
    model.AddBrush(tVect3(-1.5f, 0.0f, 0.0f), tVect3(0.5f, 0.5f, 0.5f));
    model.AddBrush(tVect3(1.5f, 0.0f, 0.0f), tVect3(0.5f, 0.5f, 0.5f));
    // The brushes cover x from -2 to -1 and from 1 to 2. A box at 0 reaches 0.5 to either side,
    // inside the gap, so the whole-box bit finds it and the brush bit does not. At 1 it covers 0.5
    // to 1.5 and meets the right brush. With neither bit nothing is met.
    const struct
    {
        float x;           // the plain box's place
        uint32_t flags;    // the model's box-test bits
        int32_t contacts;
    } cases[] = { { 0.0f, 0x2, 0 }, { 0.0f, 0x1, 1 }, { 1.0f, 0x2, 1 }, { 0.0f, 0x0, 0 } };
    for (const auto& c : cases) {
        cPhysicsObject* brushed = Owned(Brushed(model), { 1 });
        // The entity's bounds are written with the model's full half width of 2, so that the pair
        // is not turned down by its bounds before the brushes are looked at.
        m_Entities.back()->m_AABB = tAABB(model.m_vAt, 2.0f, 0.5f, 0.5f);
        // Both low bits are cleared first, so the row alone decides between box and brushes.
        brushed->m_dwTestFlags = (brushed->m_dwTestFlags & ~0x3u) | c.flags;
        cPhysicsObject* plain = Owned(Box(5.0f, c.x), { 1 });
        EXPECT_EQ(PairTests(), 0);
        EXPECT_EQ(m_pManager->m_nColisions, c.contacts) << c.x << " " << c.flags;

        // Two such models meet brush to brush: one brush each overlaps.
        for (auto& entity : m_Entities)
            entity->m_pPhysObj = nullptr;
        m_Floor.m_Links.clear();
        m_pManager->RemoveObject(brushed, 1, 1);
        m_pManager->RemoveObject(plain, 1, 1);
    }
    // The second model stands at x 3.5, so its left brush covers 1.5 to 2.5 and overlaps the
    // first's right brush, 1 to 2, by 0.5. The other brushes are clear of one another.
    tHandModel other{ tVect3(2.0f, 0.5f, 0.5f), tVect3(3.5f, 5.0f, 0.0f), {} };
    other.AddBrush(tVect3(-1.5f, 0.0f, 0.0f), tVect3(0.5f, 0.5f, 0.5f));
    other.AddBrush(tVect3(1.5f, 0.0f, 0.0f), tVect3(0.5f, 0.5f, 0.5f));
    cPhysicsObject* first = Owned(Brushed(model), { 1 });
    m_Entities.back()->m_AABB = tAABB(model.m_vAt, 2.0f, 0.5f, 0.5f);
    cPhysicsObject* second = Owned(Brushed(other), { 1 });
    m_Entities.back()->m_AABB = tAABB(other.m_vAt, 2.0f, 0.5f, 0.5f);
    first->m_dwTestFlags |= 0x2;
    second->m_dwTestFlags |= 0x2;
    EXPECT_EQ(PairTests(), 0);
    EXPECT_EQ(m_pManager->m_nColisions, 1) << "the right brush of the first meets the left of the second";
}

TEST_F(PhysManagerColideTest, ABoxDroppedOnAnImmovableSlabStaysOnIt)
{
    // A slab 1 over the level's floor and a box dropped 0.5 onto it, both owned in one
    // leaf, their bounds following their bodies as the world update keeps them.
    auto* slab = new cPhysicsObject(0.0f, 5.0f, 0.5f, 5.0f, 0);
    slab->SetPosition(tVect3(0.0f, 1.5f, 0.0f));
    m_pManager->AddObject(slab, 1);
    Owned(slab, { 1 });
    cPhysicsObject* box = Owned(Box(3.0f), { 1 });
    float lowest = 10.0f;
    for (int steps = 0; steps < 150; ++steps) {
        // Without this the bounds would stay at the starting places, 0.5 apart, and the pair would
        // not be tested as the box comes down.
        for (auto& entity : m_Entities) {
            const cPhysicsObject* object = entity->m_pPhysObj;
            entity->m_AABB = tAABB(object->m_pBody->m_vPosition, object->m_vDimensions.x, object->m_vDimensions.y,
                                   object->m_vDimensions.z);
        }
        m_pManager->Update(0.02f);
        lowest = std::min(lowest, box->m_pBody->m_vPosition.y);
    }
    EXPECT_NEAR(box->m_pBody->m_vPosition.y, 2.5f, 0.05f) << "on the slab, not the level's floor";
    EXPECT_GT(lowest, 2.4f) << "never through the slab";
}

TEST_F(PhysManagerColideTest, AStackOfBoxesIsSolvedBottomUpAsBoxesOnPlanes)
{
    // Three boxes on the slab, each sunk 0.02 into the one below, all in one leaf: in one
    // step each box rests on the one below as on a floor, one level higher, and is pushed
    // up out of it rather than the lower one down.
    auto* slab = new cPhysicsObject(0.0f, 5.0f, 0.5f, 5.0f, 0);
    slab->SetPosition(tVect3(0.0f, 1.5f, 0.0f));
    m_pManager->AddObject(slab, 1);
    Owned(slab, { 1 });
    std::vector<cPhysicsObject*> boxes;
    // The centres are at 2.48, 3.46 and 4.44: 0.98 apart, where 1 would just touch, with the
    // lowest box 0.02 into the slab's top at 2.
    for (int i = 0; i < 3; ++i)
        boxes.push_back(Owned(Box(2.48f + 0.98f * float(i)), { 1 }));
    m_pManager->Update(0.02f);
    for (int i = 0; i < 3; ++i) {
        const cPhysObj* body = boxes[static_cast<size_t>(i)]->m_pBody;
        // The immovable slab counts as ground, so the box on it is at level 0 and those above at 1
        // and 2.
        EXPECT_EQ(body->m_nLevelFromGround, i) << "box " << i;
        EXPECT_GT(body->m_vPosition.y, 2.48f + 0.98f * float(i)) << "box " << i << " is pushed up";
        EXPECT_NE(body->m_dwFlags & (PHYS_TOUCHED | PHYS_STOPPED), 0u) << "box " << i << " met, or met and put to rest";
    }
}

// Boxes of half size 0.5 stacked on the immovable slab of the level's floor, each owned
// in one leaf, run for the given steps with their bounds following their bodies.
struct tStackRun
{
    // Plain pointers to objects handed to the manager: they are good until the objects are removed
    // at the end of a case.
    std::vector<cPhysicsObject*> m_Boxes;
    std::vector<tVect3> m_Starts;
    float m_fLargestDrift = 0.0f;  // of any box from its start, over the run
    int m_nLastAwakeStep = -1;     // the last step after which a box was still awake
};

TEST_F(PhysManagerColideTest, BoxesStackedOnASlabRestAndStayPut)
{
    // The run leaves its objects and entities in place for the checks. The loop over the cases has
    // to clear them before the next run puts down another slab at the same place.
    const auto run = [&](int boxes, int steps, float gap) {
        auto* slab = new cPhysicsObject(0.0f, 5.0f, 0.5f, 5.0f, 0);
        slab->SetPosition(tVect3(0.0f, 1.5f, 0.0f));
        m_pManager->AddObject(slab, 1);
        Owned(slab, { 1 });
        tStackRun out;
        for (int i = 0; i < boxes; ++i) {
            // With a gap of 0.1 the centres start at 2.6, 3.7 and 4.8 and settle at 2.5, 3.5 and
            // 4.5. The gaps add up, so the third box falls 0.3, which is why its case allows a
            // drift of 0.32.
            out.m_Boxes.push_back(Owned(Box(2.5f + gap + (1.0f + gap) * float(i)), { 1 }));
            out.m_Starts.push_back(out.m_Boxes.back()->m_pBody->m_vPosition);
        }
        for (int step = 0; step < steps; ++step) {
            // Owners' bounds hold their bodies with room, as a model's bounds do: boxes
            // that touch are paired.
            for (auto& entity : m_Entities) {
                const cPhysicsObject* object = entity->m_pPhysObj;
                entity->m_AABB = tAABB(object->m_pBody->m_vPosition, object->m_vDimensions.x + 0.1f,
                                       object->m_vDimensions.y + 0.1f, object->m_vDimensions.z + 0.1f);
            }
            m_pManager->Update(0.02f);
            for (size_t i = 0; i < out.m_Boxes.size(); ++i) {
                const tVect3& p = out.m_Boxes[i]->m_pBody->m_vPosition;
                const tVect3 d(p.x - out.m_Starts[i].x, p.y - out.m_Starts[i].y, p.z - out.m_Starts[i].z);
                out.m_fLargestDrift = std::max(out.m_fLargestDrift, VecLength(&d));
                // Written again at each step with a box awake, so what remains is the last such
                // step, or -1 if no box was ever awake after one.
                if (Active(out.m_Boxes[i]))
                    out.m_nLastAwakeStep = step;
            }
        }
        return out;
    };
    const struct
    {
        const char* what;
        int boxes;
        int steps;
        float gap;       // dropped from this far above the one below
        float drift;     // largest drift of any box allowed
        int asleepAfter; // no box awake after this step
    } cases[] = {
        { "one box set on the slab", 1, 100, 0.0f, 0.01f, 10 },
        { "one box dropped 0.1 on the slab", 1, 100, 0.1f, 0.11f, 25 },
        { "a stack of five for 10 s", 5, 500, 0.0f, 0.01f, 10 },
        // Each landing wakes the boxes below, which settle again with it.
        { "three dropped 0.1 apart", 3, 250, 0.1f, 0.32f, 40 },
    };
    for (const auto& c : cases) {
        const tStackRun out = run(c.boxes, c.steps, c.gap);
        // The drift is the largest over the whole run, not the one at the end, so a box that
        // wandered off and came back fails too.
        EXPECT_LE(out.m_fLargestDrift, c.drift) << c.what;
        EXPECT_LE(out.m_nLastAwakeStep, c.asleepAfter) << c.what;
        for (size_t i = 0; i < out.m_Boxes.size(); ++i) {
            const cPhysObj* body = out.m_Boxes[i]->m_pBody;
            EXPECT_NEAR(body->m_vPosition.y, 2.5f + float(i), 0.02f) << c.what << ", box " << i;
            EXPECT_NEAR(body->m_vPosition.x, 0.0f, 0.01f) << c.what << ", box " << i;
            EXPECT_EQ(body->m_nLevelFromGround, static_cast<int32_t>(i)) << c.what << ", box " << i;
        }
        for (auto& entity : m_Entities) {
            // The leaf links go before the objects, and each entity's pointer is nulled before the
            // list is cleared, so no entity is destroyed still pointing at a removed object.
            m_Floor.m_Links.clear();
            m_pManager->RemoveObject(entity->m_pPhysObj, 1, 1);
            entity->m_pPhysObj = nullptr;
        }
        m_Entities.clear();
    }
}

} // namespace
