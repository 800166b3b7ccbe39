// The script classes of characters and humans: their exports, a compiled class on a
// human driving its size, flags and a task wait, the task kept only while its brain
// lists it, and what the methods answer for entities of another kind.

#include "common/objects/ScrCharacter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/ai/AIBrain.h"
#include "common/ai/brains/AIBrainCharacter.h"
#include "common/ai/brains/AIBrainHuman.h"
#include "common/ai/tasks/AITaskStrafe.h"
#include "common/objects/ObjHuman.h"
#include "common/objects/ObjItem.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/object/ObjManager.h"
#include "engine/physics/object/PhysicsObject.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/vm/VMachine.h"
#include "support/Files.h"
#include "support/LogFile.h"
#include "support/Raises.h"
#include "support/script/ClassExport.h"
#include "support/script/ProbeClass.h"
#include "support/script/ScriptFixture.h"

namespace {

// Each AddClass takes the parent's replicator, so the classes go in parent first: entity, then
// character, then human. The lambdas let the class system create an object of each class without
// the test naming its type again.
class cCharacterClasses : public test::cScriptClassesAside
{
public:
    cCharacterClasses()
    {
        cClassReplicator* entity = AddClass("cScrEntity", static_cast<int32_t>(sizeof(cScrEntity)),
                                            []() -> cBaseClass* { return new cScrEntity; });
        cClassReplicator* character = AddClass("cScrCharacter", static_cast<int32_t>(sizeof(cScrCharacter)),
                                               []() -> cBaseClass* { return new cScrCharacter; }, entity);
        AddClass("cScrHuman", static_cast<int32_t>(sizeof(cScrHuman)), []() -> cBaseClass* { return new cScrHuman; },
                 character);
        // Exported once all three classes are in, so the result names every one of them. The first
        // test searches this string for cScrHuman.
        m_ExportFile = test::ExportClassesInto(m_Home.Path());
    }

    test::cTempDir m_Home;
    std::string m_ExportFile;
};

// The order of the bases matters: cCharacterClasses is constructed before cScriptTest and
// destroyed after it, so the classes are registered and the temporary directory exists for as long
// as the script side of the fixture lives.
class ScrCharacter : public cCharacterClasses, public test::cScriptTest
{
protected:
    void SetUp() override
    {
        // A human class calling every character native; the start-up case compiles it too.
        const std::string source = test::ReadFile(TOLVAR_SOURCE_DIR "/tests/common/objects/data/CharacterNatives.scr");
        // An empty text would mean the source file could not be read; stopping here gives a
        // clearer failure than a project that compiles without its class.
        ASSERT_FALSE(source.empty());
        test::WriteFile(m_Home / "man.scr", source);
        test::WriteFile(m_Home / "man.spj", "man.scr\n");
        // The project is loaded by its bare name, so the file manager and its home directory have
        // to be in place before SmartLoadPrj runs.
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory(m_Home.Path().c_str(), 0);
        ASSERT_EQ(m_pVm->SmartLoadPrj("man.spj", kPrjGameFlags), 1) << m_Log.Get();
        // The old global is kept for the destructor. From here on the global class manager is the
        // fixture's own, the one ObjectOf searches for the objects that Make binds.
        m_pPrevious = g_pClassManager;
        g_pClassManager = m_pManager.get();
    }
    ~ScrCharacter() override
    {
        // Release lets a character's brain go, which holds the character.
        for (cObjEntity* entity : m_Entities)
            entity->Release();
        // The entities go first, while the fixture's class manager is still the global one. The
        // global is put back before m_pManager is reset, so it doesn't point at a destroyed
        // manager.
        g_pClassManager = m_pPrevious;
        m_pVm.reset();
        m_pManager.reset();
        delete g_pFileManager;
        g_pFileManager = nullptr;
    }
    // An entity of that level name bound to an object of the class.
    template <typename T>
    T* Make(const char* levelName, const char* className)
    {
        // The cast is unchecked: T has to fit the class that the level name creates. The entity is
        // listed at once, so the destructor releases it even when a test stops early.
        auto* entity = static_cast<T*>(cObjManager::CreateEntity(levelName, 0));
        m_Entities.push_back(entity);
        // The class name comes first, as CreateScriptEntity takes no argument that tells it which
        // class to create.
        entity->SetScriptClassName(className);
        entity->CreateScriptEntity();
        return entity;
    }
    template <typename T>
    T* ObjectOf(const cObjScriptedEntity* entity)
    {
        // Gives null both for an id that finds nothing and for an object that isn't a T, which is
        // why the tests assert on the result. T may be a base: an object of cScrHuman is also
        // found as cScrCharacter.
        return dynamic_cast<T*>(m_pManager->FindObject(entity->m_nScriptObject));
    }

    std::vector<cObjEntity*> m_Entities;
    cClassManager* m_pPrevious = nullptr;
};

// Returns the exported function names in their export order. The names of the latent ones, those a
// script can be suspended in, are written to the second argument if one is given.
std::vector<std::string> Functions(const char* className, std::vector<std::string>* latent = nullptr)
{
    const test::tClassExport exported = test::ClassExport(className);
    if (latent)
        *latent = exported.latent;
    return exported.functions;
}

} // namespace

TEST_F(ScrCharacter, ExportsTheMethodsInOrderUnderTheirParents)
{
    std::vector<std::string> latent;
    const std::vector<std::string> character = {
        "SetLOD", "Activate", "Deactivate", "StartTask", "StopTask", "IsTaskCompleted", "SetTaskParam", "WaitForTask",
        "SetTeam", "SetBrain", "SetBrainParam", "SetBrainParamI", "EnablePathFinding", "EnablePathFindingBlocker",
        "ForceBrainActivate", "ItemPick", "ItemDrop", "ItemGive", "ItemActivate", "LockInput", "SetStaticBound",
        "SetCharacterFlags", "ResetCharacterFlags", "TestCharacterFlags", "BrainFreeze",
    };
    // Vectors compare element by element, so a method that is added, dropped or moved fails here,
    // not only one that is renamed.
    EXPECT_EQ(Functions("cScrCharacter", &latent), character);
    EXPECT_EQ(latent, std::vector<std::string>{ "WaitForTask" });
    EXPECT_EQ(Functions("cScrHuman"), (std::vector<std::string>{ "SetHumanSize", "IsCrouched", "SetCrouched" }));
    const cClassReplicator* human = cClassManager::GetReplicator(cClassManager::FindReplicator("cScrHuman"));
    ASSERT_NE(human, nullptr);
    EXPECT_STREQ(human->m_pExport->m_pParentName, "cScrCharacter");
    // Index 0 is SetHumanSize, the first name in the list checked above. The count is asserted
    // before the loop, which reads three parameter types.
    const cExportKey* size = human->m_pExport->m_Functions[0];
    ASSERT_EQ(size->m_iCount, 3);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(size->GetParamTypes()[i], ScrType::tFloat);
    const cClassReplicator* record = cClassManager::GetReplicator(cClassManager::FindReplicator("cScrCharacter"));
    EXPECT_STREQ(record->m_pExport->m_pParentName, "cScrEntity");
    EXPECT_NE(m_ExportFile.find("cScrHuman"), std::string::npos);
}

TEST_F(ScrCharacter, ACompiledHumanCrouchesSetsFlagsAndWaitsForItsTask)
{
    auto* human = Make<cObjHuman>("obj_human", "cTestMan");
    auto* object = ObjectOf<cScrHuman>(human);
    ASSERT_NE(object, nullptr) << m_Log.Get();
    ASSERT_TRUE(human->SetBrain("Brain_Human"));

    // One update runs the script up to its wait for the task. The target name serves as its
    // progress mark: "flags" now, "resumed" once the wait is over.
    m_pManager->UpdateOne(human->m_nScriptObject, 0.1f);
    EXPECT_EQ(m_pVm->GetRunFailed(), 0) << m_Log.Get();
    EXPECT_STREQ(human->m_szTargetName, "flags") << m_Log.Get();
    // 5 is bits 1 and 4. The mask leaves other flags out of the comparison, so only these two have
    // to be set.
    EXPECT_EQ(human->m_dwCharacterFlags & 5u, 5u);
    EXPECT_EQ(human->m_bCrouched, 1);
    // Only the script object was updated, not the human. The crouched flag is therefore set
    // already while the physics dimensions are still those from before.
    EXPECT_NEAR(human->m_pPhysObj->m_vDimensions.y, 0.9f, 1e-6f) << "standing until the human's update";
    ASSERT_NE(object->CurrentTask(), nullptr);
    EXPECT_EQ(object->m_cLatentKind, cScrCharacter::LATENT_TASK);
    EXPECT_EQ(object->m_bLatent, 1);

    // No brain update runs in this test, so the task's state is moved by hand. State 1 keeps the
    // script waiting, state 2 ends the wait.
    object->CurrentTask()->m_nState = 1;   // as the brain's Begin leaves it
    m_pManager->UpdateOne(human->m_nScriptObject, 0.1f);
    EXPECT_EQ(object->m_bLatent, 1) << "the task runs";
    object->CurrentTask()->m_nState = 2;
    m_pManager->UpdateOne(human->m_nScriptObject, 0.1f);
    EXPECT_EQ(object->m_bLatent, 0);
    // The update that finds the task finished also runs the script on, so the flag and the new
    // name change in the same tick.
    EXPECT_STREQ(human->m_szTargetName, "resumed") << m_Log.Get();
}

TEST_F(ScrCharacter, TheBrainFunctionsReachTheHumanBrain)
{
    auto* human = Make<cObjHuman>("obj_human", "cScrHuman");
    auto* object = ObjectOf<cScrCharacter>(human);
    ASSERT_NE(object, nullptr);
    // The brain is set through the script object but read back from the human, which shows that
    // the call reaches the entity.
    ASSERT_TRUE(object->SetBrain("Brain_Human"));
    auto* brain = dynamic_cast<cAIBrain_Human*>(human->m_pBrain);
    ASSERT_NE(brain, nullptr);
    object->ForceBrainActivate(-1.0f);
    EXPECT_EQ(brain->m_fIdleLimit, -1.0f);
    object->EnablePathFinding(false);
    EXPECT_EQ(brain->m_bPathFinding, 0);
    object->StartTask("Task_Strafe");
    object->SetTaskParam("dist", "3");
    // The distance is kept squared: the text "3" becomes 3 * 3 = 9. The cast is unchecked and
    // relies on the name Task_Strafe belonging to that task class.
    EXPECT_EQ(static_cast<cAITask_Strafe*>(brain->FindTask("Task_Strafe"))->m_fDistanceSq, 9.0f);
    EXPECT_FALSE(object->IsTaskCompleted("Task_Strafe"));
    object->Deactivate();
    EXPECT_EQ(brain->m_ActiveTasks.GetCount(), 0) << "every brain stops its tasks";
    // The strafe task is back among the inactive ones: none active, seven waiting to be started.
    EXPECT_EQ(brain->m_InactiveTasks.GetCount(), 7);
}

TEST_F(ScrCharacter, TheTaskIsForgottenWithItsBrain)
{
    auto* human = Make<cObjHuman>("obj_human", "cScrHuman");
    auto* object = ObjectOf<cScrCharacter>(human);
    ASSERT_NE(object, nullptr);
    // A task belongs to its brain, so the script object must drop its pointer when the brain goes.
    // The two passes take the two ways that happens: another brain is set, or the human dies.
    for (const char* how : { "SetBrain", "OnDie" }) {
        // Each pass needs a fresh human brain, since the pass before it ended by taking the brain
        // away.
        ASSERT_TRUE(human->SetBrain("Brain_Human"));
        object->StartTask("Task_Strafe");
        cAITask* first = object->CurrentTask();
        ASSERT_NE(first, nullptr);
        // Marks the task as running, so that the second StartTask meets a running task and not one
        // that has yet to begin.
        first->m_nState = 1;
        object->StartTask("Task_Strafe");
        EXPECT_EQ(object->CurrentTask(), first) << "the running task was stopped and started again";
        EXPECT_EQ(human->m_pBrain->m_ActiveTasks.GetCount(), 1);
        EXPECT_EQ(first->m_nState, 2) << "it begins again at the brain's next update";
        object->WaitForTask("Task_Strafe");
        ASSERT_EQ(object->m_bLatent, 1);
        if (std::string(how) == "SetBrain")
            human->SetBrain("AIBrain");
        else
            human->OnDie();
        EXPECT_EQ(object->CurrentTask(), nullptr) << how;
        // Has no check of its own: the call must simply come back without touching the task that
        // is gone.
        object->SetTaskParam("k", "v");
        EXPECT_FALSE(object->IsTaskCompleted("Task_Strafe")) << how;
        EXPECT_EQ(object->LatentCare(), 1) << how << ": the wait is over";
        // The same human gets another brain after the loop, so a dead flag left by OnDie is
        // cleared. The cast keeps the mask as wide as the 16-bit flag word.
        human->m_wRenderFlags &= uint16_t(~cObjScriptedEntity::FLAG_DEAD);
    }

    // A wait for a type the brain has no task of returns at once; a wait without a task raises.
    ASSERT_TRUE(human->SetBrain("AIBrain"));
    object->WaitForTask("Task_None");
    EXPECT_EQ(object->m_bLatent, 0);
    // Builds by hand a wait that has no task. m_bTaskGone tells the two cases apart: in the loop
    // above the task went with its brain and the wait just ended, while with the flag at 0 no task
    // was ever started and LatentCare raises.
    object->m_bTaskGone = 0;
    object->m_cLatentKind = cScrCharacter::LATENT_TASK;
    object->m_bLatent = 1;
    EXPECT_TRUE(test::RaisesError([&] { object->LatentCare(); }));
    EXPECT_TRUE(m_Log.Has("No task started!")) << m_Log.Get();
}

TEST_F(ScrCharacter, OtherKindsOfEntitiesAreRefused)
{
    // This manager is local, so it goes before the fixture's destructor, which still releases
    // every listed entity. The extra reference taken for each one in the loop below covers that
    // later release.
    cObjManager manager;
    // The mismatch is the point: the script object is a cScrHuman, so it has the human methods,
    // but the entity behind it is only a cObjCharacter.
    auto* character = Make<cObjCharacter>("obj_character", "cScrHuman");
    auto* plain = Make<cObjScriptedEntity>("obj_scripted_entity", "cScrEntity");
    auto* item = Make<cObjItem>("obj_item", "cScrEntity");
    for (cObjEntity* entity : m_Entities) {
        manager.AddEntity(entity);
        entity->AddRef();   // the fixture's
    }
    auto* object = ObjectOf<cScrHuman>(character);
    ASSERT_NE(object, nullptr);

    m_Log.Clear();
    // The human methods answer a wrong entity in different ways: setting the size raises an error,
    // while crouching is ignored and reads back as false.
    EXPECT_TRUE(test::RaisesError([&] { object->SetHumanSize(1.8f, 1.0f, 0.6f); }));
    EXPECT_TRUE(m_Log.Has("This should have been an obj_human!")) << m_Log.Get();
    object->SetCrouched(true);
    EXPECT_FALSE(object->IsCrouched());

    object->SetCharacterFlags(5);
    EXPECT_TRUE(object->TestCharacterFlags(4));
    // TestCharacterFlags wants all the bits it is given. With 5 (4 + 1) set, 4 passes, but 6 (4 +
    // 2) fails because bit 2 is missing.
    EXPECT_FALSE(object->TestCharacterFlags(6));
    object->ResetCharacterFlags(1);
    // Only the given bit is cleared: 5 without 1 leaves 4.
    EXPECT_EQ(character->m_dwCharacterFlags, 4u);

    // The id is valid and has an entity, but that entity is not an item, so nothing is added.
    object->ItemGive(plain->m_nScriptObject);
    EXPECT_EQ(character->m_Items.GetCount(), 0) << "no item";
    {
        test::cLogFile file;
        cDebugSystem::AddChannel(CH_AI, "AI");
        object->ItemGive(4242);
        EXPECT_TRUE(file.Has("[AI      ] Warning: ItemGive: no script object 4242\n")) << file.Text();
    }
    object->ItemGive(item->m_nScriptObject);
    // An index of 0 is the first carried item; -1, as after the drop below, means the item is not
    // carried.
    EXPECT_EQ(character->GetItemIndex(item), 0);
    object->ItemActivate(item->m_nScriptObject);
    EXPECT_EQ(character->m_pActivatingItem, item);
    object->ItemDrop(item->m_nScriptObject);
    EXPECT_EQ(character->GetItemIndex(item), -1);
    // Dropping an item also ends its activation, so the character keeps no pointer to an item it
    // no longer carries.
    EXPECT_EQ(character->m_pActivatingItem, nullptr);

    // The character brain's command, target, duration and detail.
    object->StartTask("Task_Strafe");
    EXPECT_EQ(object->CurrentTask(), nullptr) << "no brain";
    EXPECT_FALSE(character->SetBrain("AIBrainCharacter")) << "the character brain has no entry of its own";
    auto* brain = new cAIBrainCharacter;
    // As SetBrain can't create this brain by name, the test puts it in place itself, with Init
    // tying it to the character.
    character->m_pBrain = brain;
    brain->Init(character);
    object->Activate(0x10005, plain->m_nScriptObject, 1500);
    // Only the low part of the command arrives: 0x10005 becomes 5. The target goes in as a script
    // object id and comes out as its entity, and the 1500 becomes 1.5, a thousandth.
    EXPECT_EQ(brain->m_dwCommand, 5u);
    EXPECT_EQ(brain->m_pTarget, plain);
    EXPECT_FLOAT_EQ(brain->m_fDuration, 1.5f);
    character->CharacterFreeze(1);
    object->SetLOD(false);
    EXPECT_LT(brain->m_fLOD, -1e18f);
    // 48 is 16 + 32, and both bits have to be clear. SetLOD(false) thus undoes the freeze made
    // just before it, besides pushing the brain's level far below zero.
    EXPECT_EQ(character->m_dwCharacterFlags & 48u, 0u) << "unfrozen";
    object->Deactivate();
    EXPECT_EQ(brain->m_dwCommand, 0u);
    EXPECT_EQ(brain->m_fDuration, 0.0f);
}
