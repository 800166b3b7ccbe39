/*
 * Exercises a character alone: damage, body state words, path blockers, signals, brains, items,
 * freezes, and saving and loading. Fakes stand in for the model, the physics body and the path
 * finder, so a test sets their fields and then calls one method or a single Update to see the
 * result. The cheats and the signal lists are globals, which the fixture clears around each test.
 * Item tests need a manager, since its table keeps the items alive and gives saved references
 * something to point to. Loading works on a second table built in the same order as the saved one.
 */
#include "common/objects/ObjCharacter.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/CommonDll.h"
#include "common/ai/AIBrain.h"
#include "common/ai/brains/AIBrainCharacter.h"
#include "common/objects/ObjItem.h"
#include "engine/anim/BodyStateMachine.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/save/SaveReferences.h"
#include "engine/model/ModelDef.h"
#include "engine/object/ObjManager.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/render/front/RenderCamera.h"
#include "engine/world/bsp/BspTree.h"
#include "support/ClientObjManager.h"
#include "support/CountingPathFinder.h"
#include "support/LogCapture.h"
#include "support/ObjectFakes.h"

namespace {

// A brain that hears its owner's hurts and starts with two tasks.
class cTestBrain : public cAIBrain
{
public:
    static cModelReplicator s_Replicator;
    static void* Create() { return new cTestBrain; }
    cTestBrain()
    {
        // The order matters to the save tests: LookAt is task 1, the one saved as current. Both
        // names have 11 letters and a terminator, which makes the 12 bytes counted for each in
        // kTestBrainRecord.
        AddTask(CreateInstanceByName<cAITask>("Task_Strafe"));
        AddTask(CreateInstanceByName<cAITask>("Task_LookAt"));
    }
    const cModelReplicator* GetReplicator() const override { return &s_Replicator; }
    void OnHurt(cObjEntity* attacker) override { m_Hurts.push_back(attacker); }
    // The tasks are never run, so their data stays as created and the saved record keeps its known
    // size.
    void Update(float) override { m_nUpdates++; }
    std::vector<cObjEntity*> m_Hurts;
    int m_nUpdates = 0;
};
// The switch, the count, then each task's name, active flag and data.
constexpr int kTestBrainRecord = 2 + (12 + 1 + 18) + (12 + 1 + 8);
// Registers the class under the name "TestBrain" with cAIBrain as its parent. SetBrain finds it by
// that name and accepts nothing outside that family.
cModelReplicator cTestBrain::s_Replicator("TestBrain", &cTestBrain::Create, &cAIBrain::s_Replicator);

// A character whose script object keeps a current task.
class cTaskedCharacter : public cObjCharacter
{
public:
    // Plays the part of the script's current task: a save reads it through GetScriptTask, and a
    // load hands the restored one to SetScriptTask.
    cAITask* m_pTask = nullptr;

protected:
    cAITask* GetScriptTask() override { return m_pTask; }
    void SetScriptTask(cAITask* task) override { m_pTask = task; }
};

// A character that notes the items it drops.
class cDroppingCharacter : public cObjCharacter
{
public:
    void ItemDrop(cObjEntity* item) override
    {
        m_Dropped.push_back(item);
        // The real drop still runs after the note, so the lists and flags change as they would in
        // an ordinary character.
        cObjCharacter::ItemDrop(item);
    }
    std::vector<cObjEntity*> m_Dropped;
};

// A model of parts; only the first has a body-state machine.
class cPartedModel : public test::cFakeModel
{
public:
    explicit cPartedModel(int parts)
    {
        for (int i = 0; i < parts; i++)
            m_Parts.push_back(std::make_unique<cModelPart>());
        if (parts > 0)
            m_Parts[0]->m_pstmBody = new cBodyStateMachine;
    }
    int GetPartCount() override { return int(m_Parts.size()); }
    cModelPart* GetPart(int index) override
    {
        // An index outside the list gives null, so callers can probe for parts a model does not
        // have.
        return index >= 0 && index < int(m_Parts.size()) ? m_Parts[size_t(index)].get() : nullptr;
    }
    using cModel::GetPart;
    // Reads the state machine of part 0 without a check, so the model must have been made with at
    // least one part.
    uint32_t Status() { return m_Parts[0]->m_pstmBody->m_dwStatus; }
    std::vector<std::unique_ptr<cModelPart>> m_Parts;
};

// Cheats off and no listeners, before and after each test.
class Character : public ::testing::Test
{
protected:
    // Runs before and after because the cheats and lists are globals: a test neither inherits
    // values from an earlier one nor leaves its own behind.
    Character() { Reset(); }
    ~Character() override { Reset(); }
    static void Reset()
    {
        noClip = 0;
        godMode = 0;
        g_apCharacterRegistries[1] = g_apCharacterRegistries[2] = nullptr;
    }
    // A character with a body and a model of two parts.
    static void Embody(cObjCharacter& character)
    {
        character.m_pPhysObj = new test::cFakePhysicsObject;
        // The y dimension is a half height, and the water levels in the body state test are given
        // as multiples of it.
        character.m_pPhysObj->m_vDimensions = tVect3(0.5f, 1.0f, 0.5f);
        character.m_pModel = new cPartedModel(2);
    }

    test::cFakeModelManager m_Models;
};

// The level with a path finder while it lives.
struct tLevelWithFinder
{
    // The old level is remembered and put back, so a test with a finder does not change g_pLevel
    // for the ones after it.
    tLevelWithFinder() : previous(g_pLevel)
    {
        level.m_pPathFinder = &finder;
        g_pLevel = &level;
    }
    ~tLevelWithFinder()
    {
        level.m_pPathFinder = nullptr;
        g_pLevel = previous;
    }
    test::cCountingPathFinder finder;
    cBspTree level;
    cBspTree* previous;
};

} // namespace

TEST_F(Character, HardImpactsHurtByTheSquareOfTheExcess)
{
    // The table fits 30 plus about 11.24 times the square of the impact above 7.75. At 10 the
    // excess is 2.25, squared 5.06, which gives 86.9. At 10.3 the sum would be about 103, but the
    // loss ends at the full 100. Below the limit the impact is not consumed.
    const struct
    {
        float impact;
        float damage;
        float tolerance;
        float left;   // the impact value afterwards
    } cases[] = {
        { 7.7f, 0.0f, 0.0f, 7.7f },   { 7.75f, 30.0f, 1e-4f, 0.0f }, { 9.0f, 47.57f, 0.01f, 0.0f },
        { 10.0f, 86.9f, 0.05f, 0.0f }, { 10.3f, 100.0f, 0.0f, 0.0f },
    };
    for (const auto& c : cases) {
        cObjCharacter character;
        Embody(character);
        character.m_pPhysObj->m_pBody->m_fDamage = c.impact;
        character.ClearImpulse();
        EXPECT_NEAR(100.0f - character.m_fHealth, c.damage, c.tolerance) << c.impact;
        EXPECT_EQ(character.m_pPhysObj->m_pBody->m_fDamage, c.left) << c.impact;
    }

    // The tick takes the impact only on a server.
    for (const bool server : { false, true }) {
        // Both managers are made in each pass, and the character joins one of them; that choice
        // alone decides whether the impact counts.
        cObjManager serverManager;
        test::cClientObjManager clientManager;
        auto* character = static_cast<cObjCharacter*>(cObjManager::CreateEntity("obj_character", 0));
        ASSERT_NE(character, nullptr);
        (server ? serverManager : static_cast<cObjManager&>(clientManager)).AddEntity(character);
        Embody(*character);
        // 7.75 is the smallest hurting impact in the table above and costs 30, so a server leaves
        // 70 while a client leaves health at 100.
        character->m_pPhysObj->m_pBody->m_fDamage = 7.75f;
        character->Update(0.02f);
        EXPECT_NEAR(character->m_fHealth, server ? 70.0f : 100.0f, 1e-4f) << server;
    }
}

TEST_F(Character, GodModeSparesOnlyTypeFourButTheBrainHearsEveryHurt)
{
    godMode = 1;
    for (const uint8_t type : { uint8_t(4), uint8_t(0) }) {
        // Made on the heap and given up with Release below, which comes before the attacker noted
        // by the brain goes out of scope.
        auto* character = new cObjCharacter;
        character->m_State.m_bEntityType = type;
        ASSERT_TRUE(character->SetBrain("TestBrain"));
        cObjCharacter attacker;
        // An absolute hurt of 30 points. With the cheat on, type 4 stays at 100 and type 0 falls
        // to 70, and the brain is told in both cases.
        character->OnHurt(&attacker, 30.0f, cObjScriptedEntity::HURT_ABS, g_vZero, g_vZero);
        EXPECT_EQ(character->m_fHealth, type == 4 ? 100.0f : 70.0f) << int(type);
        auto* brain = static_cast<cTestBrain*>(character->m_pBrain);
        EXPECT_EQ(brain->m_Hurts, std::vector<cObjEntity*>{ &attacker }) << int(type);
        EXPECT_EQ(brain->m_pOwner, character);
        character->Release();
    }
}

TEST_F(Character, BodyStateWordsFromTheBody)
{
    struct tCase
    {
        const char* what;
        float speed;
        bool ground;
        float water;   // the water surface over the position, in half heights; 0 for none
        bool ladder;
        bool dead;
        uint32_t word;
    };
    const tCase cases[] = {
        { "falling", -6.0f, false, 0.0f, false, false, cObjCharacter::BODYCMD_HARDFALL },
        { "falling onto ground", -6.0f, true, 0.0f, false, false, cObjCharacter::BODYCMD_ONGROUND },
        { "rising", 1.0f, false, 0.0f, false, false, cObjCharacter::BODYCMD_ASCENDING },
        { "wading", 0.0f, true, 1.5f, false, false, cObjCharacter::BODYCMD_INWATER },
        { "under water", 0.0f, true, 2.0f, false, false,
          cObjCharacter::BODYCMD_INWATER | cObjCharacter::BODYCMD_HARDFALL },
        { "ankle deep", 0.0f, true, 0.5f, false, false, cObjCharacter::BODYCMD_ONGROUND },
        { "ladder", 0.0f, false, 0.0f, true, false, cObjCharacter::BODYCMD_ONLADDER | cObjCharacter::BODYCMD_ONGROUND },
        { "dead", 0.0f, false, 0.0f, false, true, cObjCharacter::BODYCMD_DEAD },
    };
    for (const tCase& c : cases) {
        cObjCharacter character;
        Embody(character);
        cPhysObj* body = character.m_pPhysObj->m_pBody;
        body->m_vLinearSpeed = tVect3(0.0f, c.speed, 0.0f);
        // 51 steps without support count as being off the ground and 0 as standing on it.
        character.m_pPhysObj->m_iUnsupportedSteps = c.ground ? 0 : 51;
        if (c.water > 0.0f) {
            body->m_dwFlags |= PHYS_IN_WATER;
            // The level is a depth over the position, scaled by the half height. At 0.5 the
            // character still counts as standing, at 1.5 it is in the water, and at 2.0 the
            // surface reaches the top and HARDFALL is added.
            body->m_fWaterLevel = c.water * character.m_pPhysObj->m_vDimensions.y;
        }
        character.SetOnLadder(c.ladder);
        if (c.dead)
            character.OnDie();
        character.UpdateBodyState();
        // The whole word is compared, so bits that do not belong are caught too. Falling at 6 with
        // ground underneath, for example, must give ONGROUND without HARDFALL.
        EXPECT_EQ(static_cast<cPartedModel*>(character.m_pModel)->Status(), c.word) << c.what;
    }

    // "noClip" stands a character of type code 4 on the ground.
    noClip = 1;
    cObjCharacter cheat;
    Embody(cheat);
    cheat.m_pPhysObj->m_iUnsupportedSteps = 51;
    cheat.m_pPhysObj->m_pBody->m_vLinearSpeed = tVect3(0.0f, -6.0f, 0.0f);
    // The cheat is on but the type code is not yet 4, so the fall shows as usual.
    cheat.UpdateBodyState();
    EXPECT_EQ(static_cast<cPartedModel*>(cheat.m_pModel)->Status(), cObjCharacter::BODYCMD_HARDFALL);
    cheat.m_State.m_bEntityType = 4;
    cheat.UpdateBodyState();
    EXPECT_EQ(static_cast<cPartedModel*>(cheat.m_pModel)->Status(), cObjCharacter::BODYCMD_ONGROUND);
}

TEST_F(Character, HealthChangesShowForOneUpdate)
{
    cObjCharacter character;
    character.m_pModel = new cPartedModel(1);
    auto* model = static_cast<cPartedModel*>(character.m_pModel);
    // Each update compares health with the value seen by the last one. 100 to 70 is a hurt, 70
    // again gives nothing, 70 to 80 is a healing, and 80 again gives nothing.
    const struct
    {
        float health;
        uint32_t word;
    } steps[] = { { 70.0f, cObjCharacter::BODYCMD_HURT }, { 70.0f, 0 }, { 80.0f, cObjCharacter::BODYCMD_HEALED },
                  { 80.0f, 0 } };
    for (const auto& step : steps) {
        character.m_fHealth = step.health;
        character.UpdateBodyState();
        EXPECT_EQ(model->Status(), step.word) << step.health;
    }

    // Without a model nothing is worked out, not even the health seen.
    cObjCharacter bare;
    bare.m_fHealth = 50.0f;
    bare.UpdateBodyState();
    // The health last seen stays at the initial 100, although the character now has 50.
    EXPECT_EQ(bare.m_fLastHealth, 100.0f);
}

TEST_F(Character, RelationsByTeam)
{
    const struct
    {
        int first;
        int second;
        int relation;
    } cases[] = { { 3, 3, 101 }, { 3, 100, 100 }, { 100, 3, 100 }, { 100, 100, 101 }, { 3, 4, 102 } };
    // Equal teams give 101 and are decided first, so two characters of team 100 count as alike.
    // One side of team 100 gives 100, and two other differing teams give 102.
    for (const auto& c : cases) {
        cObjCharacter a, b;
        a.m_nTeam = c.first;
        b.m_nTeam = c.second;
        EXPECT_EQ(a.GetRelation(&b), c.relation) << c.first << " " << c.second;
    }
}

TEST_F(Character, OneBlockerWhileWantedAndBigEnough)
{
    tLevelWithFinder world;
    cObjCharacter character;
    character.m_vPos = tVect3(10.0f, 0.0f, 0.0f);
    // The blocker takes its box from the bounds, so they have to follow each change of position.
    // The default box reaches 0.5 to each side: 9.5 at x 10, and 20.5 at x 20.
    character.UpdateAABB();
    character.EnablePathFindingBlocker(1);
    character.EnablePathFindingBlocker(1);
    ASSERT_EQ(world.finder.m_Blockers.size(), 1u) << "a second call adds none";
    EXPECT_EQ(character.m_nBlocker, 0);
    EXPECT_EQ(world.finder.m_Blockers[0].m_Box.min.x, 9.5f) << "the bounding box without a body";

    character.m_vPos = tVect3(20.0f, 0.0f, 0.0f);
    character.UpdateAABB();
    character.Update(0.02f);
    EXPECT_EQ(world.finder.m_Blockers[0].m_Box.max.x, 20.5f) << "the tick moves it";
    // Death withdraws the blocker at once, without waiting for another tick.
    character.OnDie();
    EXPECT_EQ(world.finder.LiveBlockers(), 0);
    EXPECT_EQ(character.m_nBlocker, -1);

    // A body gives the box its own size, in metres, around the body.
    cObjCharacter embodied;
    embodied.m_pPhysObj = new test::cFakePhysicsObject;
    // The physics dimensions are half sizes in thousandths of the world unit. 1000 becomes 1, so a
    // body centred at y 5 reaches up to 6.
    embodied.m_pPhysObj->m_vDimensions = tVect3(500.0f, 1000.0f, 500.0f);
    *embodied.m_pPhysObj->m_pPosition = tVect3(0.0f, 5.0f, 0.0f);
    embodied.UpdateAABB();
    embodied.EnablePathFindingBlocker(1);
    ASSERT_EQ(world.finder.m_Blockers.size(), 2u);
    EXPECT_EQ(world.finder.m_Blockers[1].m_Box.max.y, 6.0f);
    embodied.EnablePathFindingBlocker(0);
    EXPECT_EQ(embodied.m_nBlocker, -1);
    // A withdrawn blocker keeps its place in the fake finder's list and is just no longer live, so
    // the count stays at 2 below.
    EXPECT_FALSE(world.finder.m_Blockers[1].m_bLive);

    // A diagonal of 0.1 or less blocks nothing.
    cObjCharacter small;
    // Each side is 0.0576 long, so the diagonal is 0.0576 times the square root of 3, about 0.0998
    // and just under the limit.
    small.SetStaticBound(tAABB(-0.0288f, -0.0288f, -0.0288f, 0.0288f, 0.0288f, 0.0288f));
    small.UpdateAABB();
    small.EnablePathFindingBlocker(1);
    EXPECT_EQ(small.m_nBlocker, -1);
    EXPECT_EQ(world.finder.m_Blockers.size(), 2u);
    // The wish for a blocker is kept as a flag even when the box is too small to get one.
    EXPECT_NE(small.m_dwCharacterFlags & cObjCharacter::CHAR_BLOCKER, 0u);
}

TEST_F(Character, NoPathFinderNoBlocker)
{
    cBspTree* previous = g_pLevel;
    // With no level there is no finder to ask, and the call must come back without a blocker. The
    // old pointer is put back by hand here, as no tLevelWithFinder does it.
    g_pLevel = nullptr;
    cObjCharacter character;
    character.UpdateAABB();
    character.EnablePathFindingBlocker(1);
    EXPECT_EQ(character.m_nBlocker, -1);
    g_pLevel = previous;
}

TEST_F(Character, SignalsReachTheirListNeverTheSender)
{
    cObjCharacter sender, low, high;
    for (cObjCharacter* character : { &sender, &low, &high })
        ASSERT_TRUE(character->SetBrain("AIBrain"));
    // The fixture has cleared both lists, so spreading must cope with null entries.
    sender.SpreadSignal(3);   // no lists: nothing
    cList<cObjEntity*> lowList(0, 4), highList(0, 4);
    lowList.Add(&low);
    lowList.Add(&sender);
    highList.Add(&sender);
    highList.Add(&high);
    g_apCharacterRegistries[1] = &lowList;
    g_apCharacterRegistries[2] = &highList;
    sender.SpreadSignal(3);
    // Signal 3 goes to the list at index 1 and signal 4 to the one at index 2. The sender stands
    // in both and must be passed over in each. No update runs, so the brains still hold what they
    // received.
    sender.SpreadSignal(4);
    using tSignals = std::vector<std::pair<uint32_t, cObjEntity*>>;
    EXPECT_EQ(low.m_pBrain->m_SenseSignals, (tSignals{ { 3, &sender } }));
    EXPECT_EQ(high.m_pBrain->m_SenseSignals, (tSignals{ { 4, &sender } }));
    EXPECT_TRUE(sender.m_pBrain->m_SenseSignals.empty());
}

TEST_F(Character, BrainsComeOnlyFromTheBrainFamily)
{
    test::cLogCapture log;
    cObjCharacter character;
    ASSERT_TRUE(character.SetBrain("AIBrain"));
    // The name is not known, so no brain can be made. The call still removes the old one, and the
    // character ends up with none.
    EXPECT_FALSE(character.SetBrain("NoSuchBrain"));
    EXPECT_EQ(character.m_pBrain, nullptr) << "the old brain went first";
    // "BodyStateMachine" is a registered class but not a brain, so SetBrain asserts. The variable
    // answers that assertion so the run can go on, and it is unset again so that later assertions
    // are not answered too.
    setenv("TOLVAR_ASSERT_ANSWER", "yes", 1);
    EXPECT_FALSE(character.SetBrain("BodyStateMachine"));
    unsetenv("TOLVAR_ASSERT_ANSWER");
    EXPECT_TRUE(log.Has("pRepl->IsKindOf(MODEL_REPLICATOR(TYPE))")) << log.Get();
}

TEST_F(Character, ItemListsAreEditedAndDestroyItemsDropsEachOnce)
{
    cObjManager manager;
    auto* character = new cDroppingCharacter;
    manager.AddEntity(character);
    cObjItem* items[2];
    for (cObjItem*& item : items) {
        item = static_cast<cObjItem*>(cObjManager::CreateEntity("obj_item", 0));
        manager.AddEntity(item);
    }
    EXPECT_TRUE(character->AddItem(items[0]));
    EXPECT_FALSE(character->AddItem(items[0]));
    // A second argument of 1 takes the item at once, and it lands at index 1 behind the first.
    // With 0 the item just waits in m_PendingPicks.
    EXPECT_TRUE(character->ItemPick(items[1], 1));
    EXPECT_EQ(character->GetItemIndex(items[1]), 1);
    EXPECT_EQ(items[1]->m_wRenderFlags & 0x40, 0) << "a picked item leaves the ray queries";
    EXPECT_TRUE(character->RemoveItem(items[1]));
    EXPECT_FALSE(character->RemoveItem(items[1]));
    EXPECT_EQ(character->GetItemIndex(items[1]), -1);

    EXPECT_TRUE(character->ItemPick(items[1], 0));
    EXPECT_FALSE(character->ItemPick(items[1], 0)) << "queued once";
    EXPECT_EQ(character->m_PendingPicks.GetCount(), 1);
    EXPECT_EQ(character->GetItemIndex(items[1]), -1);
    items[1]->m_nEntityFlags |= cObjEntity::ENTITY_REMOVE;
    EXPECT_FALSE(character->ItemPick(items[1], 1)) << "an item on its way out";
    // The mark was set just to see the pick refused; it is taken off so that the item can be used
    // in the steps below.
    items[1]->m_nEntityFlags &= ~cObjEntity::ENTITY_REMOVE;

    // Item 1 is now both carried and still queued, and item 0 is both carried and in the hand.
    // Either would be dropped twice if each place were emptied on its own.
    character->AddItem(items[1]);
    character->SetActiveItem(items[0]);
    items[0]->m_wRenderFlags &= uint16_t(~0x40);   // as a pick leaves it
    const int refs = items[0]->m_nRefCount;
    // The manager's table still holds both items, so their counts and flags can be read after the
    // character has let go of them.
    character->DestroyItems();
    EXPECT_EQ(character->m_Items.GetCount(), 0);
    EXPECT_EQ(character->m_PendingPicks.GetCount(), 0);
    EXPECT_EQ(character->m_pActiveItem, nullptr);
    EXPECT_EQ(items[0]->m_nRefCount, refs - 2) << "the list's and the hand's references";
    EXPECT_EQ(character->m_Dropped, (std::vector<cObjEntity*>{ items[0], items[1] })) << "each dropped once";
    for (cObjItem* item : items) {
        EXPECT_NE(item->m_nEntityFlags & cObjEntity::ENTITY_REMOVE, 0);
        EXPECT_NE(item->m_wRenderFlags & cObjScriptedEntity::FLAG_HIDDEN, 0);
        EXPECT_EQ(item->m_wRenderFlags & 0x40, 0) << "not made hittable again";
    }
}

namespace {

// The stream of a character saved alone with three items of the same manager.
struct tSavedCharacter
{
    cByteStream stream;
    int size = 0;
};

uint8_t* Bytes(cByteStream& stream)
{
    // The rewind makes the pointer start at the first byte, so that offsets counted from the saved
    // size are right.
    stream.Rewind();
    return stream.GetBytePtr();
}

// A tasked character and three items in one manager, the table a saved character needs.
struct tCharacterTable
{
    tCharacterTable()
    {
        // The character goes in first and the items after it, in the same order in every table. A
        // reference saved from one table therefore finds its counterpart at the same place in
        // another.
        manager.AddEntity(character);
        for (cObjItem*& item : items) {
            item = static_cast<cObjItem*>(cObjManager::CreateEntity("obj_item", 0));
            manager.AddEntity(item);
        }
    }
    // The character loaded from the start of the stream, its references relinked after;
    // answerAsserts answers yes to the load's assertions.
    int Load(tSavedCharacter& saved, bool answerAsserts = false)
    {
        // The list must be set and built before the load, which meets references to entities. They
        // become pointers in RelinkEntityReferences, so the list may be cleared only after that.
        SetReferenceEntityList(&manager);
        BuildReferenceList();
        saved.stream.Rewind();
        if (answerAsserts)
            setenv("TOLVAR_ASSERT_ANSWER", "yes", 1);
        const int result = character->Load(&saved.stream);
        if (answerAsserts)
            unsetenv("TOLVAR_ASSERT_ANSWER");
        RelinkEntityReferences();
        ClearReferenceList();
        SetReferenceEntityList(nullptr);
        return result;
    }

    cObjManager manager;
    cTaskedCharacter* character = new cTaskedCharacter;
    cObjItem* items[3];
};

void FillAndSave(tSavedCharacter& saved, bool staticBound, const char* brain, bool task)
{
    tCharacterTable table;
    cTaskedCharacter* character = table.character;
    cObjItem* const* items = table.items;
    character->AddItem(items[0]);
    character->AddItem(items[1]);
    // The three items are spread over the different places that hold one: 0 and 1 are carried, 2
    // is queued and in the hand, and 1 is also on its way into the hand. A load that mixes up two
    // of the places shows.
    character->ItemPick(items[2], 0);
    character->ItemActivate(items[1]);
    character->SetActiveItem(items[2]);
    character->m_dwCharacterFlags |= 0x100 | 0x10;
    character->m_nTeam = 7;
    character->m_fLadderTime = 2.5f;
    if (staticBound)
        character->SetStaticBound(tAABB(-1, -2, -3, 4, 5, 6));
    if (brain) {
        character->SetBrain(brain);
        // Changed from what a level would give, so that the load has something to restore in the
        // brain.
        character->m_pBrain->m_bPathFinding = 0;
        if (task)
            character->m_pTask = *character->m_pBrain->m_Tasks.GetAt(1);
    }
    // The cheats are saved along with the character. They are turned round after the save, so a
    // load has to bring back 1 and 0 itself.
    noClip = 1;
    godMode = 0;
    SetReferenceEntityList(&table.manager);
    BuildReferenceList();
    EXPECT_EQ(character->Save(&saved.stream), 1);
    // The reference list and its manager pointer are dropped here because the table is destroyed
    // when this function returns.
    ClearReferenceList();
    SetReferenceEntityList(nullptr);
    noClip = 0;
    godMode = 1;
    saved.size = saved.stream.GetSize();
}

} // namespace

TEST_F(Character, SaveAndLoadRestoreTheCharacter)
{
    tSavedCharacter saved;
    FillAndSave(saved, true, "TestBrain", true);

    tCharacterTable table;
    cTaskedCharacter* character = table.character;
    cObjItem* const* items = table.items;
    ASSERT_EQ(table.Load(saved), 1);
    EXPECT_EQ(saved.stream.GetPos(), saved.size);

    EXPECT_EQ(noClip, 1);
    EXPECT_EQ(godMode, 0);
    // The 4 was not set by hand: SetStaticBound added it, and it tells the load that a bound
    // follows.
    EXPECT_EQ(character->m_dwCharacterFlags, 0x100u | 0x10u | 4u);
    EXPECT_EQ(character->m_nTeam, 7);
    EXPECT_EQ(character->m_fLadderTime, 2.5f);
    ASSERT_EQ(character->m_Items.GetCount(), 2);
    EXPECT_EQ(character->m_Items[0], items[0]);
    EXPECT_EQ(character->m_Items[1], items[1]);
    ASSERT_EQ(character->m_PendingPicks.GetCount(), 1);
    EXPECT_EQ(character->m_PendingPicks[0], items[2]);
    EXPECT_EQ(character->m_pActivatingItem, items[1]);
    EXPECT_EQ(character->m_pDeactivatingItem, nullptr);
    EXPECT_EQ(character->m_pActiveItem, items[2]);
    EXPECT_EQ(items[2]->m_nRefCount, 3) << "the table's, the pending list's and the hand's";
    EXPECT_EQ(character->m_StaticBound.min.y, -2.0f);
    EXPECT_EQ(character->m_StaticBound.max.z, 6.0f);
    ASSERT_NE(character->m_pBrain, nullptr);
    EXPECT_EQ(character->m_pBrain->GetReplicator(), &cTestBrain::s_Replicator);
    EXPECT_EQ(character->m_pBrain->m_bPathFinding, 0);
    EXPECT_EQ(character->m_pBrain->m_pOwner, character);
    // The task is saved as an index, so the pointer must lead to the task of the newly made brain
    // at that index.
    EXPECT_EQ(character->m_pTask, *character->m_pBrain->m_Tasks.GetAt(1));
}

TEST_F(Character, SavedTailsByFlagAndBrain)
{
    tSavedCharacter bound, plain, taskless, brainless;
    FillAndSave(bound, true, "TestBrain", true);
    FillAndSave(plain, false, "TestBrain", true);
    FillAndSave(taskless, false, "TestBrain", false);
    FillAndSave(brainless, false, nullptr, false);
    // The bound is six floats of four bytes each, written only when its flag is set.
    EXPECT_EQ(bound.size - plain.size, 24) << "the static bound only with flag 4";
    // The brain's type id takes two bytes with or without a brain, so it cancels out. What is left
    // is the record of 54 bytes and one byte for the task index.
    EXPECT_EQ(plain.size - brainless.size, kTestBrainRecord + 1) << "the brain's record and the task index";
    const uint8_t* plainBytes = Bytes(plain.stream);
    const uint8_t* tasklessBytes = Bytes(taskless.stream);
    EXPECT_EQ(plainBytes[plain.size - 1], 1);
    EXPECT_EQ(tasklessBytes[taskless.size - 1], 0xFF);
    const uint8_t* brainlessBytes = Bytes(brainless.stream);
    // Without a brain the record ends in a type id of zero, and no task index follows.
    EXPECT_EQ(brainlessBytes[brainless.size - 2], 0);
    EXPECT_EQ(brainlessBytes[brainless.size - 1], 0);

    // Without a task the index stays 0xFF and no task is set.
    tCharacterTable table;
    EXPECT_EQ(table.Load(taskless), 1);
    EXPECT_EQ(table.character->m_pTask, nullptr);
    EXPECT_NE(table.character->m_pBrain, nullptr);
}

TEST_F(Character, AnUnknownSavedBrainRefusesTheLoad)
{
    tSavedCharacter saved;
    FillAndSave(saved, false, "TestBrain", true);
    // Looks for an id that no class has. It starts at 1 because 0 stands for having no brain and
    // would load without complaint.
    uint16_t unknown = 1;
    while (cModelReplicator::Find(unknown))
        unknown++;
    uint8_t* bytes = Bytes(saved.stream);
    // The type id stands before the brain's record and the task index.
    bytes[saved.size - 3 - kTestBrainRecord] = uint8_t(unknown);
    // From the end back come one index byte, the brain's record and then the two id bytes, low
    // byte first. So the low byte is at size - 57 and the high byte at size - 56.
    bytes[saved.size - 2 - kTestBrainRecord] = uint8_t(unknown >> 8);

    test::cLogCapture log;
    tCharacterTable table;
    // The failed load asserts, and the assertion is answered so that the return value can be seen.
    EXPECT_EQ(table.Load(saved, true), 0);
    EXPECT_TRUE(log.Has("m_pBrain != NULL")) << log.Get();
    EXPECT_EQ(table.character->m_pBrain, nullptr);
}

TEST_F(Character, FreezesStopTheBrainAndTheScriptTick)
{
    cObjCharacter character;
    character.m_pModel = new cPartedModel(1);
    ASSERT_TRUE(character.SetBrain("TestBrain"));
    auto* brain = static_cast<cTestBrain*>(character.m_pBrain);
    auto* model = static_cast<cPartedModel*>(character.m_pModel);
    character.Update(0.1f);
    EXPECT_EQ(brain->m_nUpdates, 1);
    EXPECT_EQ(model->m_Updates.size(), 1u);
    // This freeze holds back the brain alone; the model goes on being updated.
    character.CharacterBrainFreeze(1);
    character.Update(0.1f);
    EXPECT_EQ(brain->m_nUpdates, 1);
    EXPECT_EQ(model->m_Updates.size(), 2u);
    character.CharacterFreeze(1);
    character.Update(0.1f);
    EXPECT_EQ(brain->m_nUpdates, 1);
    EXPECT_EQ(model->m_Updates.size(), 2u) << "the entity update is skipped";
    // Lifting the full freeze lifts the brain freeze with it: nothing else undoes that one, yet
    // the brain runs again in the next update.
    character.CharacterFreeze(0);
    character.Update(0.1f);
    EXPECT_EQ(brain->m_nUpdates, 2);
    EXPECT_EQ(model->m_Updates.size(), 3u);
    // Four updates of 0.1 seconds, the frozen ones included.
    EXPECT_NEAR(character.GetLadderTime(), 0.4f, 1e-6f) << "the ladder time grows all along";
    // Getting onto the ladder starts its time again from zero.
    character.SetOnLadder(1);
    EXPECT_EQ(character.IsOnLadder(), 1);
    EXPECT_EQ(character.GetLadderTime(), 0.0f);
    character.SetOnLadder(0);
    EXPECT_EQ(character.IsOnLadder(), 0);
    character.LockInput(1);
    EXPECT_EQ(character.m_dwCharacterFlags, cObjCharacter::CHAR_INPUT_LOCKED);
    character.LockInput(0);
    EXPECT_EQ(character.m_dwCharacterFlags, 0u);
}

TEST_F(Character, ARestingBodyIsReleasedOnlyThroughTheManager)
{
    int deleted = 0;
    test::cFakePhysManager physics;
    cObjCharacter character;
    character.m_pPhysObj = new test::cFakePhysicsObject(&deleted);
    physics.AddObject(character.m_pPhysObj, 1);
    character.m_pPhysObj->m_pBody->m_dwFlags |= PHYS_ACTIVE;
    // This only asks for the release. It happens in a later update, once the body has come to rest
    // and the entity has a physics manager to remove it through. The updates below supply these
    // one at a time.
    character.FreezePhysics(1);
    character.Update(0.02f);
    EXPECT_NE(character.m_pPhysObj, nullptr) << "still moving";
    character.m_pPhysObj->m_pBody->m_dwFlags &= ~PHYS_ACTIVE;
    character.Update(0.02f);
    EXPECT_NE(character.m_pPhysObj, nullptr) << "no manager of the entity: nothing released";
    character.m_pPhysManager = &physics;
    character.Update(0.02f);
    EXPECT_EQ(character.m_pPhysObj, nullptr);
    EXPECT_EQ(physics.m_nRemoved, 1);
    EXPECT_EQ(deleted, 1);
    // The request is cleared once it has been carried out, so the release happens a single time.
    EXPECT_EQ(character.m_dwCharacterFlags & cObjCharacter::CHAR_RELEASE_PHYSICS, 0u);
}

TEST_F(Character, TouchesQueueItemsAndReachTheBrainWhileAlive)
{
    cObjManager manager;
    auto* character = static_cast<cObjCharacter*>(cObjManager::CreateEntity("obj_character", 0));
    auto* item = static_cast<cObjItem*>(cObjManager::CreateEntity("obj_item", 0));
    auto* other = static_cast<cObjCharacter*>(cObjManager::CreateEntity("obj_character", 0));
    manager.AddEntity(character);
    manager.AddEntity(item);
    manager.AddEntity(other);
    ASSERT_TRUE(character->SetBrain("AIBrain"));
    character->OnHit(item, &g_vZero, &g_vZero);
    // Another character is no item, so it is not queued, but the brain hears of the touch as
    // signal 11 just the same.
    character->OnHit(other, &g_vZero, &g_vZero);
    ASSERT_EQ(character->m_PendingPicks.GetCount(), 1);
    EXPECT_EQ(character->m_PendingPicks[0], item);
    using tSignals = std::vector<std::pair<uint32_t, cObjEntity*>>;
    EXPECT_EQ(character->m_pBrain->m_SenseSignals, (tSignals{ { 11, item }, { 11, other } }));
    // With health at zero a further touch must reach neither the brain nor its list of signals,
    // which stays at two.
    character->m_fHealth = 0.0f;
    character->OnHit(item, &g_vZero, &g_vZero);
    EXPECT_EQ(character->m_pBrain->m_SenseSignals.size(), 2u);
}

TEST_F(Character, TheCameraSitsAtTheMiddleOfTheBox)
{
    cObjCharacter character;
    EXPECT_STREQ(character.GetScriptClassName(), "cScrCharacter");
    EXPECT_EQ(character.m_wRenderFlags & 0x840, 0x840);
    EXPECT_NE(character.m_nEntityFlags & 0x10, 0);
    character.m_vPos = tVect3(1, 2, 3);
    character.SetStaticBound(tAABB(-1, 0, -1, 1, 4, 1));
    // The box reaches from y 0 to 4, so its middle is at 2. Added to the position's y of 2, the
    // camera comes to 4.
    character.UpdateAABB();
    cRenderCamera camera;
    character.UpdateCamera(camera);
    const tVect3 at = camera.GetPosition();
    EXPECT_EQ(at.x, 1.0f);
    EXPECT_EQ(at.y, 4.0f);
    EXPECT_EQ(at.z, 3.0f);
}

namespace {

// An item whose state the test sets, noting what the character asks of it.
class cStateItem : public cObjItem
{
public:
    int GetState() override { return m_nState; }
    // Calls are noted but do not change m_nState, so the test decides when an item has finished
    // moving.
    void Activate(int on) override { m_Calls.push_back(on ? "Activate(1)" : "Activate(0)"); }
    void ForceDeactivate() override { m_Calls.push_back("ForceDeactivate"); }
    int m_nState = STATE_INACTIVE;
    std::vector<std::string> m_Calls;
};

} // namespace

TEST_F(Character, PicksJoinTheItemsAnimationPakToTheModelOnce)
{
    cObjManager manager;
    auto* character = static_cast<cObjCharacter*>(cObjManager::CreateEntity("obj_character", 0));
    manager.AddEntity(character);
    character->SetModel("a");
    cModelDef paks[2];
    paks[0].SetCustomProp("animpak", "b");
    paks[1].SetCustomProp("animpak", std::string(300, 'x').c_str());
    // Indices into paks, one for each item, with -1 for an item whose model gets no definition.
    const int defOf[] = { 0, 0, 1, -1 };   // two of pak b, one too long, one without a pak
    std::vector<cObjItem*> items;
    for (const int def : defOf) {
        auto* item = static_cast<cObjItem*>(cObjManager::CreateEntity("obj_item", 0));
        manager.AddEntity(item);
        item->SetModel("item");
        item->m_pModel->m_pDef = def < 0 ? nullptr : &paks[def];
        items.push_back(item);
        EXPECT_TRUE(character->ItemPick(item, 0));
    }
    EXPECT_EQ(character->GetItemIndex(items[0]), -1) << "queued for the next update";
    test::cLogCapture log;
    character->Update(0.02f);
    // Pak "b" is joined once although two items name it. The 300 letter name is logged and left
    // out, and the item without a definition adds nothing. All four items are still taken.
    EXPECT_STREQ(character->m_pszModelName, "a,b");
    EXPECT_TRUE(log.Has("too long")) << log.Get();
    EXPECT_EQ(character->m_PendingPicks.GetCount(), 0);
    ASSERT_EQ(character->m_Items.GetCount(), 4);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(character->m_Items[i], items[size_t(i)]) << "in queue order";
        EXPECT_EQ(items[size_t(i)]->m_pParent, character);
        EXPECT_NE(items[size_t(i)]->m_wRenderFlags & cObjScriptedEntity::FLAG_HIDDEN, 0);
    }
    // The definitions are locals declared after the manager, so they are destroyed first. The item
    // models must not point to them while the manager is taken down.
    for (cObjItem* item : items)
        item->m_pModel->m_pDef = nullptr;
}

TEST_F(Character, TheHandOverTakesOneStepATick)
{
    cObjManager manager;
    auto* character = static_cast<cObjCharacter*>(cObjManager::CreateEntity("obj_character", 0));
    manager.AddEntity(character);
    auto* x = new cStateItem;
    auto* y = new cStateItem;
    manager.AddEntity(x);
    manager.AddEntity(y);
    // The count before the hand-over. y was made and added the same way, so the same number serves
    // for both at the end.
    const int refs = x->m_nRefCount;
    character->SetActiveItem(y);
    y->m_nState = cObjItem::STATE_ACTIVE;
    character->ItemActivate(x);
    EXPECT_EQ(y->m_Calls, std::vector<std::string>{ "Activate(0)" }) << "put away at once";
    EXPECT_EQ(character->m_pDeactivatingItem, y);
    EXPECT_EQ(character->m_pActiveItem, nullptr);
    EXPECT_EQ(character->m_pActivatingItem, x);
    // Asking again for the item already on its way must not send y a second Activate(0).
    character->ItemActivate(x);
    EXPECT_EQ(y->m_Calls.size(), 1u) << "already coming";

    // Each row: the states before the update, then what holds after it.
    const struct
    {
        int yState, xState;
        cObjEntity* deactivating;
        cObjEntity* activating;
        cObjEntity* active;
        size_t xCalls;
    } ticks[] = {
        { cObjItem::STATE_DEACTIVATING, cObjItem::STATE_INACTIVE, y, x, nullptr, 0 },
        { cObjItem::STATE_INACTIVE, cObjItem::STATE_INACTIVE, nullptr, x, nullptr, 0 },
        { cObjItem::STATE_INACTIVE, cObjItem::STATE_INACTIVE, nullptr, x, nullptr, 1 },
        { cObjItem::STATE_INACTIVE, cObjItem::STATE_ACTIVATING, nullptr, x, nullptr, 1 },
        { cObjItem::STATE_INACTIVE, cObjItem::STATE_ACTIVE, nullptr, nullptr, x, 1 },
    };
    int tick = 0;
    // The old item has to be inactive before the new one is asked. The update that sees this just
    // clears the old one, the next one calls Activate(1), and x comes to the hand in the update
    // that finds it active.
    for (const auto& t : ticks) {
        y->m_nState = t.yState;
        x->m_nState = t.xState;
        character->Update(0.02f);
        EXPECT_EQ(character->m_pDeactivatingItem, t.deactivating) << tick;
        EXPECT_EQ(character->m_pActivatingItem, t.activating) << tick;
        EXPECT_EQ(character->m_pActiveItem, t.active) << tick;
        EXPECT_EQ(x->m_Calls.size(), t.xCalls) << tick;
        tick++;
    }
    EXPECT_EQ(x->m_Calls, std::vector<std::string>{ "Activate(1)" });
    EXPECT_EQ(x->m_nRefCount, refs + 1) << "the hand's reference only";

    // Null puts the held item away with nothing to follow it, so x waits in m_pDeactivatingItem
    // until death lets it go and gives its reference back.
    character->ItemActivate(nullptr);
    EXPECT_EQ(x->m_Calls.back(), "Activate(0)");
    EXPECT_EQ(character->m_pActiveItem, nullptr);
    EXPECT_EQ(character->m_pActivatingItem, nullptr);
    EXPECT_EQ(character->m_pDeactivatingItem, x);
    character->OnDie();
    EXPECT_EQ(character->m_pDeactivatingItem, nullptr);
    EXPECT_EQ(x->m_nRefCount, refs);
    EXPECT_EQ(y->m_nRefCount, refs);
}
