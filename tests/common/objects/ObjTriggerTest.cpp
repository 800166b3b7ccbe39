// Triggers: activation once per arming, the activator types, hits, the
// continuous passes with their rate and boxes, the debug lines and the save.

#include "common/objects/ObjTrigger.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/objects/ObjTriggerHit.h"
#include "common/objects/ObjTriggerHitCont.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/save/SaveReferences.h"
#include "engine/object/ObjManager.h"
#include "engine/physics/object/PhysicsObject.h"
#include "support/script/ScriptedEntities.h"

namespace {

// "Activate" records the activator's id; the other class has no "Activate".
const char* const kScript = R"(class cTestTrigger extends cTestProbe
{
    state Inactive
    {
        void Begin()
        {
        }
    }
    state Activated
    {
        void Begin()
        {
        }
    }
    void Activate(int other)
    {
        Record(other);
    }
}

class cTestActor extends cTestProbe
{
}
)";

// The base compiles the script above; the helpers then make entities whose classes come from it.
// What the script records is read back with Calls.
class Trigger : public test::cScriptedEntityTest
{
protected:
    Trigger() : test::cScriptedEntityTest(kScript) {}

    template <typename T = cObjScriptedEntity>
    T* Scripted(cObjManager& manager, const char* levelName, const char* className)
    {
        // The cast checks that the level name really creates the C++ type the test asks for, and
        // the name is printed if it doesn't.
        auto* entity = dynamic_cast<T*>(cObjManager::CreateEntity(levelName, 0));
        EXPECT_NE(entity, nullptr) << levelName;
        manager.AddEntity(entity);
        entity->HandleKey("script file name", "test.spj");
        entity->HandleKey("script class name", className);
        return entity;
    }
    // A spawned trigger of that class and activator type, its box the unit cube.
    template <typename T>
    T* NewTrigger(cObjManager& manager, const char* levelName, const char* activatorType)
    {
        T* trigger = Scripted<T>(manager, levelName, "cTestTrigger");
        // The activator type is a key, so it is given before the trigger is spawned.
        EXPECT_EQ(trigger->HandleKey("Activator Type", activatorType), 1);
        trigger->Spawn();
        // The box is set after Spawn, so whatever Spawn did to it can't change the unit cube the
        // tests count on.
        trigger->m_AABB = tAABB(0, 0, 0, 1, 1, 1);
        return trigger;
    }
};

} // namespace

TEST_F(Trigger, AHitActivatesOnceForTheRightActivators)
{
    struct tCase
    {
        const char* m_pszType;
        bool m_bScripted;
        bool m_bFires;
    };
    // Type 1 takes scripted and plain entities alike, while types 2 and 3 both turn the scripted
    // actor away.
    for (const tCase& c : { tCase{ "1", true, true }, tCase{ "1", false, true }, tCase{ "2", true, false },
                            tCase{ "3", true, false } }) {
        // Each case has a manager of its own, so every trigger starts armed and with no earlier
        // calls.
        cObjManager manager;
        auto* trigger = NewTrigger<cObjTriggerHit>(manager, "trigger_hit", c.m_pszType);
        ASSERT_NE(trigger->m_pPhysObj, nullptr);
        EXPECT_EQ(trigger->m_pPhysObj->m_dwTestMask, cPhysicsObject::MASK_NONE);
        EXPECT_EQ(trigger->m_pPhysObj->m_dwSolveMask, cPhysicsObject::MASK_NONE) << "bodies pass through";
        EXPECT_TRUE(trigger->m_wRenderFlags & cObjScriptedEntity::FLAG_HIDDEN);
        EXPECT_STREQ(trigger->GetStateName(), "Inactive");
        cObjEntity* other = c.m_bScripted ? Scripted(manager, "obj_scripted_entity", "cTestActor")
                                          : cObjManager::CreateEntity("base_entity", 0);
        // Scripted has already added its entity to the manager, so only the plain one is added
        // here. Adding both would enter the actor twice.
        if (!c.m_bScripted)
            manager.AddEntity(other);
        // Through the entity base, as the collisions reach it.
        cObjEntity* const hit = trigger;
        // The first hit takes the trigger from Inactive to Activated. The second comes while it is
        // still Activated and must not reach the script, so one id at most is recorded.
        hit->OnHit(other, &g_vZero, &g_vZero);
        hit->OnHit(other, &g_vZero, &g_vZero);
        // A plain entity has no script object, so the script is expected to receive -1 for it.
        const int32_t id = c.m_bScripted ? static_cast<cObjScriptedEntity*>(other)->m_nScriptObject : -1;
        EXPECT_EQ(Calls(trigger), c.m_bFires ? std::vector<int32_t>{ id } : std::vector<int32_t>{})
            << c.m_pszType << (c.m_bScripted ? " scripted" : " plain");
        EXPECT_STREQ(trigger->GetStateName(), c.m_bFires ? "Activated" : "Inactive");
    }
}

TEST_F(Trigger, AContinuousTriggerActivatesAtItsRateWhileTheBoxesOverlap)
{
    cObjManager manager;
    auto* trigger = NewTrigger<cObjTriggerHitCont>(manager, "trigger_hit_cont", "1");
    // A rate of 1 call a second makes the time between passes 1.0 s, so two steps of 0.5 s
    // complete one.
    EXPECT_EQ(trigger->HandleKey("activation rate", "1"), 1);
    auto* actor = Scripted(manager, "obj_scripted_entity", "cTestActor");
    actor->m_AABB = tAABB(0.5f, 0.5f, 0.5f, 2, 2, 2);
    const int32_t id = actor->m_nScriptObject;
    // The script arms the trigger again after every activation.
    auto step = [&](float dt) {
        // The update comes first and the arming after it, so each step can add one call at most
        // and leaves the trigger ready for the next.
        trigger->Update(dt);
        trigger->SetState("Inactive");
        return Calls(trigger).size();
    };
    trigger->OnHit(actor, &g_vZero, &g_vZero);
    trigger->SetState("Inactive");
    EXPECT_EQ(Calls(trigger), std::vector<int32_t>{ id }) << "at once on contact";
    // The trigger is armed again at this point, so it is the list of activators that holds this
    // hit back and not the state.
    trigger->OnHit(actor, &g_vZero, &g_vZero);
    EXPECT_EQ(Calls(trigger).size(), 1u) << "a listed entity is not activated again by a hit";
    // The counts follow the timer: this update makes a pass at once, 0.5 s later nothing happens,
    // and at 1.0 s the third call comes.
    EXPECT_EQ(step(0.5f), 2u) << "the first update with the entity listed";
    EXPECT_EQ(step(0.5f), 2u);
    EXPECT_EQ(step(0.5f), 3u) << "1.0 s later";
    EXPECT_EQ(step(0.5f), 3u);
    actor->m_AABB = tAABB(1, 0, 0, 2, 1, 1);  // touches the face x = 1 only
    // This step completes the second 1.0 s, so a pass does run. It finds boxes that share only the
    // face x = 1, drops the actor and calls nothing.
    EXPECT_EQ(step(0.5f), 3u);
    EXPECT_EQ(trigger->m_Activators.GetCount(), 0) << "boxes that only touch drop the entity";
    EXPECT_EQ(step(5.0f), 3u) << "no pass runs while nothing is listed";

    cObjTrigger::tDebugLine lines[cObjTrigger::MAX_DEBUG_LINES];
    // Fatal when the count is wrong, because the lines are read by index afterwards.
    ASSERT_EQ(trigger->GetDebugLines(lines), 4);
    EXPECT_EQ(lines[0].m_Text, "cTestTrigger");
    EXPECT_EQ(lines[1].m_Text, "trigger_hit_cont");
    EXPECT_EQ(lines[2].m_Text, "Freq: 1 calls/sec");
    EXPECT_EQ(lines[2].m_fRise, 0.4f);
    // The timer still shows the full second although 5 s went by in the last step: it doesn't run
    // down while the list is empty.
    EXPECT_EQ(lines[3].m_Text, "Next: 1 sec");
}

TEST_F(Trigger, APassDropsLeaversWithoutSkippingTheNextAndANullHitListsNothing)
{
    cObjManager manager;
    auto* trigger = NewTrigger<cObjTriggerHitCont>(manager, "trigger_hit_cont", "1");
    cObjScriptedEntity* actors[3];
    for (auto*& actor : actors) {
        actor = Scripted(manager, "obj_scripted_entity", "cTestActor");
        actor->m_AABB = tAABB(0, 0, 0, 1, 1, 1);
        // Each actor is listed by its own activation. The trigger has to be armed again in
        // between, or the second and third would be ignored.
        trigger->Activate(actor);
        trigger->SetState("Inactive");
    }
    // A null activator still reaches the script, as -1, but must not enter the list, where a later
    // pass would look for its box.
    trigger->Activate(nullptr);
    EXPECT_EQ(Calls(trigger).back(), -1) << "activated once without an activator";
    trigger->SetState("Inactive");
    EXPECT_EQ(trigger->m_Activators.GetCount(), 3);
    // The first has left the box and the second the world.
    actors[0]->m_AABB = tAABB(5, 5, 5, 6, 6, 6);
    // The extra reference keeps the actor's memory valid after it has left the manager. The pass
    // must therefore notice for itself that the entity is gone from the world.
    actors[1]->AddRef();
    manager.RemoveEntity2(actors[1], 1);
    // Entries 0 and 1 both go in this one pass. Removing entry 0 moves the others down, so a walk
    // that stepped on regardless would miss the next one; only actors[2] may be left, and it must
    // still be activated.
    trigger->Update(0.1f);
    ASSERT_EQ(trigger->m_Activators.GetCount(), 1);
    EXPECT_EQ(trigger->m_Activators[0], actors[2]);
    EXPECT_EQ(Calls(trigger).back(), actors[2]->m_nScriptObject) << "the one behind the removed ones is activated";
    // Gives back the reference taken above, now that the trigger no longer lists the actor.
    actors[1]->InternalRelease();

    trigger->HandleKey("activation rate", "0");
    const size_t before = Calls(trigger).size();
    for (int i = 0; i < 5; i++) {
        // The trigger is armed before each update and actors[2] is still listed, so the rate of 0
        // is the only thing that keeps it quiet during these 5 s.
        trigger->SetState("Inactive");
        trigger->Update(1.0f);
    }
    EXPECT_EQ(Calls(trigger).size(), before) << "a rate of 0 makes no passes";
}

TEST_F(Trigger, TheActivatorTypeIsSavedAndTheHandleLookedUpAgain)
{
    // The script objects and the entity are saved to separate streams, since the class manager
    // writes the first and the trigger the second.
    cByteStream classes, entities;
    {
        cObjManager source;
        auto* trigger = NewTrigger<cObjTrigger>(source, "obj_trigger", "1");
        // The reference list has to be built from the source's entities before the save, and it is
        // cleared before that manager goes at the end of the block.
        SetReferenceEntityList(&source);
        BuildReferenceList();
        ASSERT_EQ(m_pManager->Save(&classes), 1);
        ASSERT_EQ(trigger->Save(&entities), 1);
        ClearReferenceList();
        SetReferenceEntityList(nullptr);
    }
    classes.Rewind();
    // The script objects are loaded before the trigger, so that they are there when the trigger is
    // loaded and used.
    ASSERT_EQ(m_pManager->Load(&classes), 1) << m_Log.Get();
    cObjManager target;
    auto* trigger = static_cast<cObjTrigger*>(cObjManager::CreateEntity("obj_trigger", 0));
    // The new trigger enters the manager before the reference list is built, so that the list
    // includes it.
    target.AddEntity(trigger);
    SetReferenceEntityList(&target);
    BuildReferenceList();
    entities.Rewind();
    ASSERT_EQ(trigger->Load(&entities), 1) << m_Log.Get();
    EXPECT_EQ(entities.GetPos(), entities.GetSize());
    // Relinking needs the reference list, so it comes after the load and before the list is
    // cleared.
    RelinkEntityReferences();
    ClearReferenceList();
    SetReferenceEntityList(nullptr);
    EXPECT_EQ(trigger->m_nActivatorType, 1);
    // The handle belongs to the running script system, so it must be found again after a load and
    // not read back from the stream.
    ASSERT_NE(trigger->m_hActivate, nullptr);
    // The loaded trigger is armed by hand and activated without an entity. The -1 in the record
    // shows that the new handle really reaches the script's Activate.
    trigger->SetState("Inactive");
    trigger->Activate(nullptr);
    EXPECT_EQ(Calls(trigger), std::vector<int32_t>{ -1 });
}
