/*
 * Checks the scripted entity from its key values to the calls its script object receives. The
 * script writes each event down as a number followed by its arguments, and the tests read that
 * list back with Calls to compare order and values together. An entity has a script object only
 * once both the file and the class key are set, which NewScripted does after adding it to a
 * manager. The camera entity is a static shared by all scripted entities, and the fixture swaps
 * the engine's two camera exports for recorders and puts the table back afterwards.
 */
#include "common/objects/ObjScriptedEntity.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/anim/AnimControl.h"
#include "engine/anim/ScriptedBodyStateMachine.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/save/SaveReferences.h"
#include "engine/modules/ModuleTables.h"
#include "engine/object/ObjManager.h"
#include "engine/script/vm/VMachine.h"
#include "engine/script/vm/prj/PrjFormat.h"
#include "support/ObjectFakes.h"
#include "support/PartFixtures.h"
#include "support/script/ProbeClass.h"
#include "support/script/ScriptFixture.h"
#include "support/script/ScriptedEntities.h"

namespace {

// Every call a script object receives, as numbers: the call's code, then its arguments.
const char* const kScript = R"(class cTestScripted extends cTestProbe
{
    void Precache()
    {
        Record(100);
    }
    void Spawn()
    {
        Record(200);
    }
    void OnHurt(int attacker)
    {
        Record(300);
        Record(attacker);
    }
    void OnUse(int useType, int activator)
    {
        Record(400);
        Record(useType);
        Record(activator);
    }
    void OnHit(int other)
    {
        Record(500);
        Record(other);
    }
    void SetEntity(int entity)
    {
        Record(600);
        Record(entity);
    }
}

class cOtherScripted extends cTestProbe
{
}
)";

// Counts the deaths and then runs the real OnDie, so the entity still goes through its normal
// death and a second one would show in the count.
class cCountedDeaths : public cObjScriptedEntity
{
public:
    void OnDie() override
    {
        m_nDeaths++;
        cObjScriptedEntity::OnDie();
    }
    int m_nDeaths = 0;
};

// A bone control that writes none of its outputs and returns 0. It gives each bone a control
// without moving anything, and since Destroy deletes the object, it must be made with new.
class cStill : public cAnimControl
{
public:
    void Destroy() override { delete this; }
    uint16_t Transform(float, tVect3*, tQuaternion*, tVect3*, cBoneStatic*) override { return 0; }
};

// Two parts, each with a "walk" of 2 s, as the one model the manager hands out.
class cPartsModels : public test::cFakeModelManager
{
public:
    cPartsModels()
    {
        m_Rig.AddPart("upper", "root");
        m_Rig.AddPart("lower", "root");
        m_Rig.Gather();
        for (uint16_t p = 0; p < 2; p++) {
            cModelPart* part = m_Rig.def.GetPart(p);
            cModelAnimBone* anim = test::NewBoneAnim("walk", 2.0f, part->m_wBoneCount);
            for (uint16_t i = 0; i < part->m_wBoneCount; i++) {
                // Each bone gets a control of its own, because Destroy deletes the object it is
                // called on; a shared one would be deleted more than once.
                auto* control = new cStill;
                control->m_pOwner = anim;
                anim->SetControl(i, control);
            }
            part->AddAnim(anim);
        }
        // The instance is made last, when both parts of the definition already have their
        // animation.
        m_pModel = std::make_unique<test::cPartsInstance>(&m_Rig.def);
    }
    // The name is ignored and each caller gets the same instance. It stays owned by this class,
    // which is why RemoveModel only clears the caller's pointer.
    cModel* GetModel(const char* fileName, int) override { return m_pModel.get(); }
    void RemoveModel(cModel** model, int) override { *model = nullptr; }

    // Declared before the instance, so it is destroyed after it; the instance was built on this
    // rig's definition.
    test::tPartRig m_Rig{ { "root" }, { -1 } };
    std::unique_ptr<test::cPartsInstance> m_pModel;
};

// The camera exports of the engine, as the entities call them.
std::vector<std::string> s_CameraCalls;
// Set by the camera test and only compared by address, never followed.
const cObjEntity* s_pNamed[3] = {};

std::string NameOf(const cObjEntity* entity)
{
    // The index gives the letter: the entity in place 1 is 'A' + 1, "B". One that is not in the
    // list gives "?".
    for (int i = 0; i < 3; i++)
        if (s_pNamed[i] == entity)
            return std::string(1, char('A' + i));
    return "?";
}

// The script project "test.spj" in a game directory, a class manager and a machine
// that the entities reach through the global pointers.
class ScriptedEntity : public test::cScriptedEntityTest
{
protected:
    ScriptedEntity() : test::cScriptedEntityTest(kScript)
    {
        // Saved before the two exports are replaced; the table is global, and a recorder left in
        // it would reach later tests.
        m_SavedExports = g_EngineTable;
        s_CameraCalls.clear();
        // The export is a plain function pointer, which only a lambda without captures converts
        // to. That is why the calls go to a list at file level, cleared for each test.
        g_EngineTable.EngSvBeginCamera = [](cObjEntity* entity) { s_CameraCalls.push_back("begin " + NameOf(entity)); };
        g_EngineTable.EngSvEndCamera = [](cObjEntity* entity) { s_CameraCalls.push_back("end " + NameOf(entity)); };
    }
    ~ScriptedEntity() override { g_EngineTable = m_SavedExports; }

    // A scripted entity in the manager with the test's script object.
    static cObjScriptedEntity* NewScripted(cObjManager& manager, const char* className = "cTestScripted")
    {
        auto* entity = static_cast<cObjScriptedEntity*>(cObjManager::CreateEntity("obj_scripted_entity", 0));
        // The manager owns the entity from here on, so the tests never release what this returns.
        manager.AddEntity(entity);
        entity->HandleKey("script file name", "test.spj");
        // The second of the two keys completes the pair, and the script object is made here.
        entity->HandleKey("script class name", className);
        return entity;
    }

    tEngineExports m_SavedExports = {};
};

} // namespace

TEST_F(ScriptedEntity, TheScriptKeysInEitherOrderMakeOneObject)
{
    const char* const orders[2][2] = { { "script file name", "script class name" },
                                       { "script class name", "script file name" } };
    for (const auto& order : orders) {
        // A new entity for each order, so the second round can't profit from an object made in the
        // first.
        cObjScriptedEntity entity;
        // The character at index 7 follows "script " and tells the keys apart: 'f' for the file
        // name, 'c' for the class name.
        EXPECT_EQ(entity.HandleKey(order[0], order[0][7] == 'f' ? "test.spj" : "cTestScripted"), 1);
        EXPECT_EQ(entity.HandleKey(order[1], order[1][7] == 'f' ? "test.spj" : "cTestScripted"), 1);
        ASSERT_NE(entity.m_nScriptObject, -1) << order[0] << m_Log.Get();
        const int32_t id = entity.m_nScriptObject;
        EXPECT_EQ(entity.m_nScrObjIdx, id) << "the entity helpers see the same object";
        EXPECT_EQ(m_pManager->GetObjectCount(), 1) << order[0];
        entity.HandleKey("script class name", "cTestScripted");
        // Setting the same class again must not make a new object, as that would lose the state of
        // the script.
        EXPECT_EQ(entity.m_nScriptObject, id) << "the same class keeps its object";
        EXPECT_EQ(entity.HandleKey("bogus", "x"), 1) << "no key is refused";
        EXPECT_EQ(entity.HandleKey("name", "x"), 1);
        EXPECT_EQ(entity.m_nScriptObject, id);
        // The count stays at 1 below, so the old object is released when the new one is made.
        entity.HandleKey("script class name", "cOtherScripted");
        EXPECT_NE(entity.m_nScriptObject, -1);
        EXPECT_EQ(m_pManager->GetObjectCount(), 1) << "another class replaces the object";
        EXPECT_EQ(entity.m_hOnHurt, nullptr) << "the other class has no OnHurt";
        // An unknown class still drops the old object, so both ids fall back to -1 together.
        entity.HandleKey("script class name", "cNoSuchClass");
        EXPECT_EQ(entity.m_nScriptObject, -1);
        EXPECT_EQ(entity.m_nScrObjIdx, -1);
        // Without a script object the state calls must still answer: GotoState gives 0, and the
        // state name is an empty string, not null.
        EXPECT_EQ(entity.GotoState("x"), 0);
        EXPECT_STREQ(entity.GetStateName(), "");
    }
}

TEST_F(ScriptedEntity, AProjectOutsideTheGameDirectoriesIsNotRead)
{
    cObjScriptedEntity entity;
    // A way up, an absolute path, a way up with backslashes and a drive prefix: each leads out of
    // the game directories in its own way.
    for (const char* name : { "../test.spj", "/tmp/test.spj", "..\\x\\test.spj", "c:test.spj" }) {
        // The log is emptied for each name, so a refusal of the one before can't count for this
        // one.
        m_Log.Clear();
        entity.HandleKey("script file name", name);
        EXPECT_TRUE(m_Log.Has("refused")) << name << ": " << m_Log.Get();
        // The refusal has to come before the file is tried, so the message about reading must not
        // appear.
        EXPECT_FALSE(m_Log.Has("Could not read project file")) << name;
    }
    // A plain name passes the path check and fails only at the read, with a message of its own.
    entity.HandleKey("script file name", "none.spj");
    EXPECT_TRUE(m_Log.Has("Could not read project file: none.spj\n")) << m_Log.Get();
}

TEST_F(ScriptedEntity, PrecacheSpawnAndTheEventsReachTheScript)
{
    cObjManager manager;
    cObjScriptedEntity* entity = NewScripted(manager);
    cObjScriptedEntity* other = NewScripted(manager);
    // This entity has no script object, so the script is told -1 in its place.
    cObjEntity* plain = cObjManager::CreateEntity("base_entity", 0);
    manager.AddEntity(plain);
    entity->Precache();
    entity->Spawn();
    entity->Use(3, other);
    entity->Use(4, plain);
    entity->OnHit(other, &g_vZero, &g_vZero);
    entity->OnHit(nullptr, &g_vZero, &g_vZero);
    entity->ScrHurt(other, 5.0f, 1);
    const int32_t id = other->m_nScriptObject;
    // The script sees object ids, not entities: Use(3, other) gives 400, 3, id and Use(4, plain)
    // gives 400, 4, -1. A hit by null gives -1 as well, so a script can't tell the two apart.
    EXPECT_EQ(Calls(entity), (std::vector<int32_t>{ 100, 200, 400, 3, id, 400, 4, -1, 500, id, 500, -1, 300, id }))
        << m_Log.Get();
}

TEST_F(ScriptedEntity, HurtsTakeHealthUntilTheEntityDiesOnce)
{
    cObjManager manager;
    // Made with new, since CreateEntity would give the plain class without the counter; the keys
    // are then set as NewScripted does.
    auto* entity = new cCountedDeaths;
    manager.AddEntity(entity);
    entity->HandleKey("script file name", "test.spj");
    entity->HandleKey("script class name", "cTestScripted");
    auto hurts = [&] {
        int n = 0;
        // Only the code 300 is counted. The attacker recorded after it is no object here, so it
        // can't be mistaken for the code.
        for (int32_t call : Calls(entity))
            n += call == 300;
        return n;
    };
    // The entity starts at 100: 30 taken off leaves 70, and 50 percent of what is left, not of the
    // full 100, makes 35. Then 35 - 34.5 = 0.5 counts as dead and is set to 0; that hurt still
    // reaches the script, the next one does not.
    const struct { float amount; int type; float health; int deaths; int hurts; } steps[] = {
        { 30, cObjScriptedEntity::HURT_ABS, 70, 0, 1 },
        { 50, cObjScriptedEntity::HURT_PROC, 35, 0, 2 },
        { 10, 7, 35, 0, 3 },   // another type only tells the script
        { 34.5f, cObjScriptedEntity::HURT_ABS, 0, 1, 4 },   // 0.5 left is dead
        { 1, cObjScriptedEntity::HURT_ABS, 0, 1, 4 },   // the dead are not hurt
    };
    for (const auto& step : steps) {
        // The steps build on each other, so each expected health depends on those before it and
        // the order can't be changed.
        entity->OnHurt(nullptr, step.amount, step.type, g_vZero, g_vZero);
        EXPECT_FLOAT_EQ(entity->m_fHealth, step.health) << step.amount;
        EXPECT_EQ(entity->m_nDeaths, step.deaths) << step.amount;
        EXPECT_EQ(hurts(), step.hurts) << step.amount;
    }
    EXPECT_TRUE(entity->m_wRenderFlags & cObjScriptedEntity::FLAG_DEAD);
}

TEST_F(ScriptedEntity, OneCameraForAllAndAnyEndEndsIt)
{
    cObjManager manager;
    cObjScriptedEntity* a = NewScripted(manager);
    cObjScriptedEntity* b = NewScripted(manager);
    cObjScriptedEntity* c = NewScripted(manager);
    s_pNamed[0] = a;
    s_pNamed[1] = b;
    s_pNamed[2] = c;
    a->BeginCamera();
    // B takes the camera over, so A's must end first; the engine sees "end A" before "begin B".
    b->BeginCamera();
    EXPECT_EQ(cObjScriptedEntity::m_pCameraEntity, b);
    EXPECT_EQ(a->m_nRefCount, 1) << "the camera's reference to A is gone";
    // One reference is the manager's and one the camera's, which keeps its entity alive while it
    // is in use.
    EXPECT_EQ(b->m_nRefCount, 2);
    // C never had the camera, yet removing it ends B's.
    manager.RemoveEntity2(c, 1);
    EXPECT_EQ(s_CameraCalls, (std::vector<std::string>{ "begin A", "end A", "begin B", "end B" }));
    EXPECT_EQ(cObjScriptedEntity::m_pCameraEntity, nullptr);
    EXPECT_EQ(b->m_nRefCount, 1);
    EXPECT_NE(b->m_nScriptObject, -1) << "the camera's end leaves B its script";
}

TEST_F(ScriptedEntity, ALinkToNothingIsLoggedAndAParentIsAttached)
{
    cObjManager manager;
    cObjScriptedEntity* parent = NewScripted(manager);
    parent->SetTargetName("Raft");
    const tVect3 at(1, 2, 3);
    parent->SetPos(&at);
    cObjScriptedEntity* child = NewScripted(manager);
    // The parent is called "Raft", so the name has to be found without regard to case.
    child->HandleKey("link_to", "raft");
    const tVect3 childAt(2, 2, 5);
    child->SetPos(&childAt);
    // The key only stores the name; the parent is looked up at the spawn, so it must be in the
    // manager by then.
    child->Spawn();
    EXPECT_EQ(child->m_State.m_nParent, parent->GetSlot());
    cObjScriptedEntity* lost = NewScripted(manager);
    lost->HandleKey("link_to", "x");
    lost->Spawn();
    EXPECT_TRUE(m_Log.Has("Warning: entity x not found for 'link' relationship!\n")) << m_Log.Get();
    // A missing parent costs only a warning; the entity spawns unattached.
    EXPECT_FALSE(lost->IsAttached());
}

TEST_F(ScriptedEntity, SpawnEntityMakesOnlyScriptedEntities)
{
    cObjManager manager;
    cObjScriptedEntity* spawner = NewScripted(manager);
    cObjScriptedEntity* made = spawner->SpawnEntity("obj_scripted_entity", "cTestScripted");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(manager.GetEntity(made->GetSlot()), made);
    EXPECT_EQ(Calls(made), (std::vector<int32_t>{ 100, 200 })) << "precached, then spawned";
    // The first name is refused because it is not a scripted entity, the second because nothing
    // has that name.
    EXPECT_EQ(spawner->SpawnEntity("obj_base_entity", "cTestScripted"), nullptr);
    EXPECT_EQ(spawner->SpawnEntity("no_such_entity", "cTestScripted"), nullptr);
    // Only the spawner and the one made are counted, so a refused entity must not stay in the
    // manager.
    EXPECT_EQ(manager.m_nCount, 2);
}

TEST_F(ScriptedEntity, SaveAndLoadRestoreTheEntityAndRebindItsScript)
{
    cByteStream classes, entities;
    {
        // The source lives in a scope of its own, so its entities are gone before the load and
        // nothing can be taken from them.
        cObjManager source;
        cObjScriptedEntity* parent = NewScripted(source);
        cObjScriptedEntity* entity = NewScripted(source);
        entity->m_fHealth = 42.0f;
        entity->HandleKey("link_to", "nobody");
        entity->m_vPhysOffset = tVect3(1, 2, 3);  // Phys_SetOffset would make a body, which saves no record yet
        entity->SetParent(parent);
        entity->BeginCamera();
        // Entities are saved as references into this list, so it must be set and built before the
        // first save and cleared only after the last.
        SetReferenceEntityList(&source);
        BuildReferenceList();
        // The script objects go to a stream of their own, which is loaded before the entities so
        // that they find their objects there.
        ASSERT_EQ(m_pManager->Save(&classes), 1);
        ASSERT_EQ(parent->Save(&entities), 1);
        ASSERT_EQ(entity->Save(&entities), 1);
        ClearReferenceList();
        SetReferenceEntityList(nullptr);
    }
    EXPECT_EQ(cObjScriptedEntity::m_pCameraEntity, nullptr) << "the end of the world ended the camera";

    classes.Rewind();
    ASSERT_EQ(m_pManager->Load(&classes), 1) << m_Log.Get();
    cObjManager target;
    // Two blank entities in the order of the save, without any keys, so the script names checked
    // below can only come from the stream.
    auto* parent = static_cast<cObjScriptedEntity*>(cObjManager::CreateEntity("obj_scripted_entity", 0));
    auto* entity = static_cast<cObjScriptedEntity*>(cObjManager::CreateEntity("obj_scripted_entity", 0));
    target.AddEntity(parent);
    target.AddEntity(entity);
    SetReferenceEntityList(&target);
    BuildReferenceList();
    entities.Rewind();
    ASSERT_EQ(parent->Load(&entities), 1) << m_Log.Get();
    ASSERT_EQ(entity->Load(&entities), 1) << m_Log.Get();
    // The load must read exactly what the save wrote; a field more or less would shift the records
    // that follow.
    EXPECT_EQ(entities.GetPos(), entities.GetSize());
    // The references become pointers here, so this must run before the list is cleared; the parent
    // check below depends on it.
    RelinkEntityReferences();
    ClearReferenceList();
    SetReferenceEntityList(nullptr);

    EXPECT_EQ(entity->m_fHealth, 42.0f);
    EXPECT_STREQ(entity->m_szScriptFileName, "test.spj");
    EXPECT_STREQ(entity->m_szScriptClassName, "cTestScripted");
    EXPECT_EQ(entity->m_vPhysOffset.z, 3.0f);
    // The link key is not restored; the attachment itself comes back through the parent reference.
    EXPECT_EQ(entity->m_szLinkTo, nullptr);
    EXPECT_EQ(entity->m_pParent, parent);
    EXPECT_EQ(cObjScriptedEntity::m_pCameraEntity, entity);
    ASSERT_NE(entity->m_nScriptObject, -1);
    ASSERT_NE(entity->m_hOnUse, nullptr) << "the handles are looked up again";
    entity->Use(9, parent);
    // The list holds nothing but the Use, so loading ran neither Precache nor Spawn again.
    EXPECT_EQ(Calls(entity), (std::vector<int32_t>{ 400, 9, parent->m_nScriptObject }));
    // The load gave the camera back to this entity, so the test ends it before the manager goes.
    entity->EndCamera();
}

TEST_F(ScriptedEntity, TheModelsPartsGetTheEntityAndItsAnimations)
{
    // Declared before the manager, so it outlives the entities that point to its model.
    cPartsModels models;
    cObjManager manager;
    cObjScriptedEntity* entity = NewScripted(manager);
    cObjScriptedEntity* body = NewScripted(manager);
    EXPECT_EQ(entity->GetAnimStatus(), -1.0f) << "no model";
    auto* machine = new cScriptedBodyStateMachine;
    // The machine runs on the script object of another entity, so the call it receives can be told
    // from calls to the model's owner.
    machine->m_nObjectId = body->m_nScriptObject;
    models.m_pModel->GetPart(1)->m_pstmBody = machine;

    entity->SetModel("rig.model ");
    ASSERT_EQ(entity->m_pModel, models.m_pModel.get());
    // Code 600 is SetEntity: setting the model passes the owner's script id to the machine on part
    // 1.
    EXPECT_EQ(Calls(body), (std::vector<int32_t>{ 600, entity->m_nScriptObject })) << "the machine's script knows its entity";
    // One call must start the animation on both parts; "walk" is the only one each has, so its
    // index is 0.
    entity->SetAnim("walk");
    for (int i = 0; i < 2; i++)
        EXPECT_EQ(entity->m_pModel->GetPart(i)->m_nCurAnim, 0) << "part " << i;
    EXPECT_FLOAT_EQ(entity->GetAnimStatus(), 0.0f);
    // The script object belongs to the body entity, so the machine gives up the id before both are
    // torn down.
    machine->m_nObjectId = -1;
}

TEST(ScriptedEntityPlace, AMoveCarriesTheBodyAtItsOffsetAndVisibilityIsAFlag)
{
    cObjScriptedEntity entity;
    auto* body = new test::cFakePhysicsObject;
    entity.m_pPhysObj = body;
    // The entity already has a body, so the offset is stored without making a mover. It must not
    // move the body either, as the list below expects one position only.
    entity.Phys_SetOffset(1, 2, 3);
    const tVect3 to(10, 20, 30);
    entity.Move(&to);
    EXPECT_EQ(entity.m_vPos.x, 10.0f);
    ASSERT_EQ(body->m_Positions.size(), 1u);
    // The body goes to the new place plus the offset: 10 + 1 = 11 and 30 + 3 = 33, while the
    // entity itself stands at 10.
    EXPECT_EQ(body->m_Positions[0].x, 11.0f);
    EXPECT_EQ(body->m_Positions[0].z, 33.0f);
    entity.SetVisible(0);
    EXPECT_TRUE(entity.m_wRenderFlags & cObjScriptedEntity::FLAG_HIDDEN);
    entity.SetVisible(1);
    EXPECT_FALSE(entity.m_wRenderFlags & cObjScriptedEntity::FLAG_HIDDEN);
    EXPECT_EQ(entity.GetCollisionType(), 1);
    EXPECT_EQ(entity.IsPlayer(), 0);
}
