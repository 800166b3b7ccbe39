// The entity script class: its exports, a compiled class on it driving its entity,
// the animation wait, and what it answers without an entity or for unknown ids.

#include "common/objects/ScrEntity.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/objects/ObjScriptedEntity.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/io/FileManager.h"
#include "engine/model/Model.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/constraint/Hinge.h"
#include "engine/physics/constraint/Joint.h"
#include "engine/physics/object/PhysicsObject.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ObjRecord.h"
#include "engine/script/vm/ScrArena.h"
#include "support/LogFile.h"
#include "support/Raises.h"
#include "support/script/ClassExport.h"
#include "support/script/ProbeClass.h"
#include "support/script/ScriptFixture.h"

namespace {

// Hurting by 50 percent takes a health of 80 to 40, below the limit of 50, so a later Update
// doesn't enter the block again. WaitForAnim suspends the function in the middle, and
// SetTargetName runs only after the wait, which makes the name a mark that the script was resumed.
const char* kSource = R"(class cTestEnt extends cScrEntity
{
    void Update(float dt)
    {
        if (GetHealth() > 50.0)
        {
            Hurt(-1, 50, HURT_PROC);
            Phys_CreateHinge(1.0, 2.0, 3.0, 0.0, 0.0, 4.0, 9.0);
            WaitForAnim(0.5);
            SetTargetName("resumed");
        }
    }
}
)";

// A part whose animation status the test sets.
class cStatusPart : public cModelPart
{
public:
    float GetAnimStatus() override { return m_fStatus; }
    float m_fStatus = 0.0f;
};

// A model with one part, at index 0; other indices give null. The using declaration keeps other
// GetPart overloads of the base visible, which the override would otherwise hide. The part is held
// by value, so it lives as long as the model does.
class cPartModel : public cModel
{
public:
    using cModel::GetPart;
    int GetPartCount() override { return 1; }
    cModelPart* GetPart(int index) override { return index == 0 ? &m_Part : nullptr; }
    cStatusPart m_Part;
};

// Registers the one class under test and exports it to a temporary directory, which also holds the
// script project that the fixture writes.
class cEntityClasses : public test::cScriptClassesAside
{
public:
    cEntityClasses()
    {
        AddClass("cScrEntity", static_cast<int32_t>(sizeof(cScrEntity)), []() -> cBaseClass* { return new cScrEntity; });
        m_ExportFile = test::ExportClassesInto(m_Home.Path());
    }

    test::cTempDir m_Home;
    std::string m_ExportFile;
};

// cEntityClasses is the first base, so it is constructed before the script side of the fixture and
// destroyed after it: the class and the directory are there throughout.
class ScrEntity : public cEntityClasses, public test::cScriptTest
{
protected:
    void SetUp() override
    {
        test::WriteFile(m_Home / "ent.scr", kSource);
        test::WriteFile(m_Home / "ent.spj", "ent.scr\n");
        // The file manager needs its home directory before the load, as ent.spj is named without a
        // path.
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory(m_Home.Path().c_str(), 0);
        ASSERT_EQ(m_pVm->SmartLoadPrj("ent.spj", kPrjGameFlags), 1) << m_Log.Get();
        m_pPrevious = g_pClassManager;
        // Makes the fixture's manager the global one, so that the objects created for entities are
        // the ones ObjectOf can find. The destructor puts the old one back.
        g_pClassManager = m_pManager.get();
    }
    ~ScrEntity() override
    {
        for (cObjScriptedEntity* entity : m_Entities) {
            // The model may be a local variable of the test, already destroyed when this
            // destructor runs, so the pointer is cleared before the entity is released.
            entity->m_pModel = nullptr;
            entity->InternalRelease();
        }
        g_pClassManager = m_pPrevious;
        // The entities are released and the old global is back before the virtual machine and the
        // class manager go; the file manager is deleted last.
        m_pVm.reset();
        m_pManager.reset();
        delete g_pFileManager;
        g_pFileManager = nullptr;
    }
    // An entity bound to an object of the class.
    cObjScriptedEntity* Make(const char* className = "cTestEnt")
    {
        // Created directly, without the object manager, so the fixture has to release each entity
        // itself. The class name is set before CreateScriptEntity, which is not told the class.
        auto* entity = new cObjScriptedEntity;
        m_Entities.push_back(entity);
        entity->SetScriptClassName(className);
        entity->CreateScriptEntity();
        return entity;
    }
    cScrEntity* ObjectOf(const cObjScriptedEntity* entity)
    {
        // Null if the id finds no object or the object is not a cScrEntity; the tests assert on it
        // before using it.
        return dynamic_cast<cScrEntity*>(m_pManager->FindObject(entity->m_nScriptObject));
    }

    std::vector<cObjScriptedEntity*> m_Entities;
    cClassManager* m_pPrevious = nullptr;
};

} // namespace

TEST_F(ScrEntity, ExportsItsMethodsInOrderTheConsoleFunctionsAndTheConstants)
{
    const test::tClassExport exported = test::ClassExport("cScrEntity");
    ASSERT_TRUE(exported.found);
    EXPECT_EQ(exported.parent, "cBaseClass");
    EXPECT_EQ(exported.size, static_cast<int32_t>(sizeof(cScrEntity)));
    const std::vector<std::string>& functions = exported.functions;
    const std::vector<std::string>& latent = exported.latent;
    // The order counts as well as the names: both lists are compared element by element.
    const std::vector<std::string> expected = {
        "GetHealth", "IsDead", "IsPlayer", "SetModel", "PrecacheModel", "Attach", "Detach", "LinkPart", "UnlinkPart",
        "GetScrObjIdx", "GetScrObjIdxParent", "SetVisible", "SetRayHittable", "FindEntity", "SpawnEntity",
        "Phys_CreateMover", "Phys_CreateBox", "Phys_CreateJoint", "Phys_CreateHinge", "Phys_SetMass",
        "Phys_TestColision", "Phys_TestColisionObj", "Phys_SetPlayer", "Phys_SetDimension", "Phys_SetOffset",
        "Phys_ResetDimension", "Phys_ResetOffset", "Phys_SetSpeedLimit", "Phys_SetFly", "Phys_SetCanSwim",
        "Phys_SignalCollision", "Phys_UseAngles", "Phys_GetSpeed", "BeginCamera", "EndCamera", "GetPosX", "GetPosY",
        "GetPosZ", "GetAngleX", "GetAngleY", "GetAngleZ", "SetPos", "Rotate", "GetDistance", "Use", "GetTarget",
        "SetTarget", "GetTargetNext", "GetTargetCount", "GetTargetName", "SetTargetName", "SetState", "SetAnim",
        "WaitForAnim", "Hurt", "LantentKill", "SendGameMessage", "Phys_SetJointAxis",
    };
    // Checked apart from the list, so a missing or extra method shows at once as a wrong number
    // before the long comparison prints.
    EXPECT_EQ(functions.size(), 58u);
    EXPECT_EQ(functions, expected);
    EXPECT_EQ(latent, std::vector<std::string>{ "WaitForAnim" });

    std::vector<std::string> statics;
    // These lists are not tied to one class: they hold the functions that scripts call without an
    // object, from every class that registered some.
    for (const cExportKey* key : cExportLists::GetStaticFncs())
        statics.push_back(key->m_pName);
    EXPECT_EQ(statics, (std::vector<std::string>{ "GetInstance", "ConsoleExec", "ConsoleRealExec", "DebugMessage" }))
        << "the class manager's own first";
    std::vector<std::pair<std::string, int32_t>> constants;
    for (const cExportKey* key : cExportLists::GetStaticVars())
        constants.emplace_back(key->m_pName, key->GetConstant());
    // HURT_PROC is 2 and HURT_ABS is 1; USE_ON to USE_TOGGLE count up from 1. The pairs are
    // compared in order, name and value together.
    EXPECT_EQ(constants, (std::vector<std::pair<std::string, int32_t>>{
                             { "USE_ON", 1 }, { "USE_OFF", 2 }, { "USE_TOGGLE", 3 }, { "HURT_ABS", 1 }, { "HURT_PROC", 2 } }));
    EXPECT_NE(m_ExportFile.find("LantentKill"), std::string::npos);
}

TEST_F(ScrEntity, ACompiledClassHurtsBuildsAHingeAndWaitsForNoAnimation)
{
    cObjScriptedEntity* entity = Make();
    cScrEntity* object = ObjectOf(entity);
    ASSERT_NE(object, nullptr) << m_Log.Get();
    EXPECT_EQ(object->m_pEntity, entity);
    // Has to be over 50, or the script skips its block and nothing below happens. 50 percent of 80
    // leaves 40.
    entity->m_fHealth = 80.0f;
    entity->Phys_CreateMover();

    // This single update runs the hurt and the hinge and stops at WaitForAnim, so the target name
    // is not set yet.
    m_pManager->UpdateOne(entity->m_nScriptObject, 0.1f);
    EXPECT_EQ(m_pVm->GetRunFailed(), 0) << m_Log.Get();
    EXPECT_FLOAT_EQ(entity->m_fHealth, 40.0f) << m_Log.Get();
    ASSERT_NE(entity->m_pJoint, nullptr);
    auto* hinge = dynamic_cast<cHinge*>(entity->m_pJoint->m_pConstraint);
    ASSERT_NE(hinge, nullptr);
    // The script passes the axis as (0, 0, 4). It is stored with length 1, so z is 1 and not 4.
    EXPECT_FLOAT_EQ(hinge->m_vAxis.z, 1.0f) << "the second three numbers are the axis";
    EXPECT_FLOAT_EQ(hinge->m_vAnchor.x, 1.0f);
    EXPECT_FLOAT_EQ(hinge->m_vAnchor.y, 2.0f);
    EXPECT_FLOAT_EQ(hinge->m_vAnchor.z, 3.0f);
    EXPECT_EQ(entity->m_pPhysObj->m_pBody->m_fInvMass, 0.0f) << "mass 0";
    EXPECT_EQ(object->m_cLatentKind, cScrEntity::LATENT_ANIM);
    // The wait keeps the status it was asked for, and LatentCare compares the animation with it at
    // later updates.
    EXPECT_FLOAT_EQ(object->m_fWaitAnimStatus, 0.5f);

    // Without a model the status is -1: the wait is over at the next look.
    m_pManager->UpdateOne(entity->m_nScriptObject, 0.1f);
    EXPECT_EQ(object->m_bLatent, 0);
    EXPECT_STREQ(entity->m_szTargetName, "resumed") << m_Log.Get();
}

TEST_F(ScrEntity, TheAnimationWaitResumesOnTheTickThePartReachesTheStatus)
{
    cPartModel model;
    cObjScriptedEntity* entity = Make();
    // Has to be in place before the first update: without a model the status reads -1, and the
    // wait would end at once.
    entity->m_pModel = &model;
    cScrEntity* object = ObjectOf(entity);
    ASSERT_NE(object, nullptr);
    m_pManager->UpdateOne(entity->m_nScriptObject, 0.1f);
    // The health is not set here, so the value an entity starts with must already be over 50 for
    // the script to reach its wait.
    ASSERT_EQ(object->m_bLatent, 1) << m_Log.Get();

    // All three lie below the awaited 0.5, the last one just under it, and the script must stay
    // suspended at each. The name is still null, as nothing has set it.
    for (const float status : { 0.1f, 0.4f, 0.49f }) {
        model.m_Part.m_fStatus = status;
        m_pManager->UpdateOne(entity->m_nScriptObject, 0.1f);
        EXPECT_EQ(object->m_bLatent, 1) << status;
        EXPECT_EQ(entity->m_szTargetName, nullptr) << status;
    }
    // The wait ends at or beyond the status, not only on an exact match: an animation that steps
    // from 0.49 to 0.6 passes 0.5 between two ticks.
    model.m_Part.m_fStatus = 0.6f;
    m_pManager->UpdateOne(entity->m_nScriptObject, 0.1f);
    EXPECT_EQ(object->m_bLatent, 0);
    EXPECT_STREQ(entity->m_szTargetName, "resumed") << m_Log.Get();

    // A negative status ends a wait too; the timed wait is still the base's.
    object->WaitForAnim(2.0f);
    model.m_Part.m_fStatus = -1.0f;
    EXPECT_EQ(object->LatentCare(), 1);
    // The three fields set up a timed wait by hand. Moving m_lifeTime on by one second then ends
    // it without running any update.
    object->m_cLatentKind = cBaseClass::LATENT_TIMED;
    object->m_fWaitTime = 1.0f;
    object->m_bLatent = 1;
    EXPECT_EQ(object->LatentCare(), 0);
    object->m_lifeTime += 1.0f;
    EXPECT_EQ(object->LatentCare(), 1);
}

TEST_F(ScrEntity, OtherObjectsAreFoundByTheirIdsAndUnknownIdsAreRefused)
{
    cObjScriptedEntity* entity = Make();
    cObjScriptedEntity* other = Make();
    cScrEntity* object = ObjectOf(entity);
    ASSERT_NE(object, nullptr);
    const tVect3 here(1.0f, 2.0f, 3.0f), there(4.0f, 6.0f, 3.0f);
    entity->SetPos(&here);
    other->SetPos(&there);
    // The positions differ by (3, 4, 0), so the distance is the square root of 9 + 16, which is 5.
    EXPECT_FLOAT_EQ(object->GetDistance(other->m_nScriptObject), 5.0f);
    EXPECT_EQ(cScrEntity::EntityOf(other->m_nScriptObject), other);
    EXPECT_EQ(cScrEntity::EntityOf(-1), nullptr);

    {
        // The log file and the channel give the message its full form, with the channel name
        // padded to eight characters. The distance for an unknown id is 0, not an error.
        test::cLogFile file;
        cDebugSystem::AddChannel(CH_AI, "AI");
        EXPECT_EQ(object->GetDistance(12345), 0.0f);
        EXPECT_TRUE(file.Has("[AI      ] Warning: GetDistance: no script object 12345\n")) << file.Text();
    }
    // An object of another class has no entity.
    const int32_t plain = m_pManager->CreateInstance("cScrEntity", 1);
    // The id is valid here, but the object was created through the manager and never bound to an
    // entity. Looking it up succeeds and EntityOf still gives null, so the distance is 0 again.
    ASSERT_NE(plain, -1);
    EXPECT_EQ(cScrEntity::EntityOf(plain), nullptr);
    EXPECT_EQ(object->GetDistance(plain), 0.0f);

    // Hurts by nobody, by a known attacker and by an unknown id.
    entity->m_fHealth = 80.0f;
    // -1 means that nobody is the attacker, and the hurt counts: 50 percent of 80 leaves 40.
    // HURT_ABS then takes off plain points, 40 - 10 = 30.
    object->Hurt(-1, 50, cScrEntity::HURT_PROC);
    EXPECT_FLOAT_EQ(entity->m_fHealth, 40.0f);
    object->Hurt(other->m_nScriptObject, 10, cScrEntity::HURT_ABS);
    EXPECT_FLOAT_EQ(entity->m_fHealth, 30.0f);
    // Unlike -1, an id that finds nothing cancels the whole hurt and leaves a warning.
    object->Hurt(777, 10, cScrEntity::HURT_ABS);
    EXPECT_FLOAT_EQ(entity->m_fHealth, 30.0f) << "an unknown attacker hurts nothing";
    EXPECT_TRUE(m_Log.Has("Warning: Hurt: no script object 777\n")) << m_Log.Get();
    object->Use(cScrEntity::USE_ON, 778);
    EXPECT_TRUE(m_Log.Has("Warning: Use: no script object 778\n")) << m_Log.Get();
    EXPECT_FALSE(object->IsDead());
    object->Hurt(-1, 30, cScrEntity::HURT_ABS);
    // 30 - 30 is exactly 0, and that is enough to be dead.
    EXPECT_TRUE(object->IsDead());
    EXPECT_FLOAT_EQ(object->GetHealth(), 0.0f);
}

TEST_F(ScrEntity, AttachRaisesForAMissingParentOrModel)
{
    cObjScriptedEntity* entity = Make();
    cObjScriptedEntity* parent = Make();
    cScrEntity* object = ObjectOf(entity);
    ASSERT_NE(object, nullptr);
    // The cases fail one step later each time: no parent id, an id without an object, and a real
    // parent entity that has no model.
    const struct { int32_t parent; const char* message; } cases[] = {
        { -1, "Couldn't attach entity to -1 tag t\n" },
        { 4242, "Couldn't attach entity to 4242 tag t (no script class)\n" },
        { parent->m_nScriptObject, "(parent has no model)\n" },
    };
    for (const auto& c : cases) {
        // Without this, a message left by an earlier case could satisfy the check of a later one.
        m_Log.Clear();
        EXPECT_TRUE(test::RaisesError([&] { object->Attach(c.parent, "t"); })) << c.parent;
        EXPECT_TRUE(m_Log.Has(c.message)) << m_Log.Get();
    }
    const int32_t plain = m_pManager->CreateInstance("cScrEntity", 1);
    // Here the parent object exists but has no entity. That is answered with false and no error is
    // raised, unlike the cases above.
    EXPECT_FALSE(object->Attach(plain, "t")) << "an object without an entity";
    // None of the failed attempts may leave a half-made link, so the entity still has no parent.
    EXPECT_EQ(object->GetScrObjIdxParent(), -1);
    EXPECT_EQ(object->GetScrObjIdx(), entity->m_nScriptObject);
}

TEST_F(ScrEntity, AnUnboundObjectLogsAndAnswersNothing)
{
    cScrEntity object;
    // The object is made on the stack and never bound. The id is set only so that the warnings can
    // be recognised by their number.
    object.m_iObjectId = 9;
    m_Log.Clear();
    EXPECT_EQ(object.GetDistance(-1), 0.0f);
    // The missing entity is reported, not the -1 passed in: the object checks its own entity
    // before it looks at the other id.
    EXPECT_TRUE(m_Log.Has("Warning: GetDistance: script object 9 has no entity\n")) << m_Log.Get();
    EXPECT_EQ(object.GetHealth(), 0.0f);
    EXPECT_FALSE(object.IsDead());
    EXPECT_FALSE(object.SetState("Walk"));
    // Without an entity, methods that return an id answer -1, so a script can't take the result
    // for a real object; the pointer is null and the numbers are 0.
    EXPECT_EQ(object.GetScrObjIdx(), -1);
    EXPECT_EQ(object.GetScrObjIdxParent(), -1);
    EXPECT_EQ(object.FindEntity("x"), -1);
    EXPECT_EQ(object.SpawnEntity("obj_scripted_entity", "cTestEnt"), -1);
    EXPECT_EQ(object.GetTarget(), nullptr);
    EXPECT_EQ(object.GetTargetCount(), 0);
    EXPECT_EQ(object.Phys_GetSpeed(), 0.0f);
    EXPECT_FALSE(object.Attach(-1, "t")) << "no entity: nothing raised";
    EXPECT_FALSE(object.LinkPart(-1, "t"));
    EXPECT_FALSE(object.UnlinkPart());
    object.SetVisible(false);
    object.SetRayHittable(true);
    object.Detach();
    object.Hurt(-1, 10, cScrEntity::HURT_ABS);
    object.Use(cScrEntity::USE_ON, -1);
    object.SetPos(1.0f, 2.0f, 3.0f);
    object.Phys_CreateHinge(0, 0, 0, 0, 1, 0, 0);
    object.WaitForAnim(0.5f);
    // A wait begun without an entity must not suspend the script, as there is no animation that
    // could end it.
    EXPECT_EQ(object.m_bLatent, 0) << "nothing to wait on";
    EXPECT_TRUE(m_Log.Has("Warning: Hurt: script object 9 has no entity\n")) << m_Log.Get();
    EXPECT_FALSE(m_Log.Has("Detach")) << "the methods that check quietly stay quiet";

    // Static, so it needs no object at all. The line break is added by the function: "hello" goes
    // in and "hello\n" is logged.
    cScrEntity::DebugMessage("hello");
    EXPECT_TRUE(m_Log.Has("hello\n"));
}

TEST_F(ScrEntity, SettingsReachTheEntity)
{
    cObjScriptedEntity* entity = Make();
    cScrEntity* object = ObjectOf(entity);
    ASSERT_NE(object, nullptr);
    object->SetRayHittable(true);
    // Hittable is the bit 0x40 in the render flags, set and cleared again. Visibility works the
    // other way round: hiding sets a flag.
    EXPECT_TRUE(entity->m_wRenderFlags & 0x40);
    object->SetRayHittable(false);
    EXPECT_FALSE(entity->m_wRenderFlags & 0x40);
    object->SetVisible(false);
    EXPECT_TRUE(entity->m_wRenderFlags & cObjScriptedEntity::FLAG_HIDDEN);
    object->SetPos(1.0f, 2.0f, 3.0f);
    object->Rotate(10.0f, 20.0f, 30.0f);
    EXPECT_EQ(object->GetPosX() + object->GetPosY() + object->GetPosZ(), 6.0f);
    EXPECT_EQ(object->GetAngleX() + object->GetAngleY() + object->GetAngleZ(), 60.0f);
    // The text is kept as given, spaces included, and split at the commas only when asked for: two
    // targets, and index 1 gives "b" with its spaces removed.
    object->SetTarget(" a , b ");
    EXPECT_STREQ(object->GetTarget(), " a , b ");
    EXPECT_EQ(object->GetTargetCount(), 2);
    EXPECT_STREQ(object->GetTargetNext(1), "b");
    object->SetTargetName("door");
    EXPECT_STREQ(object->GetTargetName(), "door");
    object->Phys_SetMass(5.0f);
    ASSERT_NE(entity->m_pPhysObj, nullptr);
    // A mass of 5 is held as 2, not as the plain reciprocal 0.2, so m_fInvMass can't be turned
    // back into the mass by 1 / x.
    EXPECT_FLOAT_EQ(entity->m_pPhysObj->m_pBody->m_fInvMass, 2.0f);
    object->Phys_SignalCollision(true, true);
    // Each argument sets one bit, 1 and 2, so both together give 3.
    EXPECT_EQ(entity->m_pPhysObj->m_dwNotifyFlags, 3u);
    object->SetPos(4.0f, 5.0f, 6.0f);
    // The body sits at the entity's position plus m_vPhysOffset, so a test of the body has to add
    // the offset.
    EXPECT_FLOAT_EQ(entity->m_pPhysObj->m_pBody->m_vPosition.x, 4.0f + entity->m_vPhysOffset.x) << "the body follows";
    EXPECT_FALSE(object->IsPlayer());
}

TEST_F(ScrEntity, AnObjectReferenceIsFilledOnlyForAMatchingClass)
{
    cObjScriptedEntity* entity = Make();
    const int32_t id = entity->m_nScriptObject;
    const cObjRecord* record = m_pManager->GetRecord(id);
    ASSERT_NE(record, nullptr);
    cScrArena& arena = cScrArena::Get();
    // A reference is three 32-bit words, 12 bytes: the address of the object's data, its table
    // word and its id.
    const tScrAddr reference = arena.Alloc(12);
    // The key chooses how the class is matched: 0 takes any object, a positive key is compared
    // with the record's class id, and a negative one is a negated class index. One more than the
    // right number is refused in both forms.
    const struct { int32_t key; int expected; } cases[] = {
        { 0, 1 }, { record->m_nClassID, 1 }, { record->m_nClassID + 1, 0 },
        { -ObjectOf(entity)->m_iClassIdx, 1 }, { -(ObjectOf(entity)->m_iClassIdx + 1), 0 },
    };
    for (const auto& c : cases) {
        // The filler shows whether the call wrote: on a match all three words are replaced, on a
        // refusal the first must still be 0xAB.
        for (int i = 0; i < 3; i++)
            arena.Store32(reference + 4u * i, 0xABu);
        EXPECT_EQ(SetObjInstance(id, reference, c.key), c.expected) << c.key;
        if (c.expected) {
            EXPECT_EQ(arena.Load32(reference), record->GetDataAddr()) << c.key;
            EXPECT_EQ(arena.Load32(reference + 4), static_cast<uint32_t>(record->GetDataWord(cObjRecord::HEADER_TABLE)));
            EXPECT_EQ(arena.Load32(reference + 8), static_cast<uint32_t>(id));
        } else {
            EXPECT_EQ(arena.Load32(reference), 0xABu) << "left as it was: " << c.key;
        }
    }
    EXPECT_EQ(SetObjInstance(9999, reference, 0), 0);
    // The address is checked before it is written to, so a bad reference gives 0 even though the
    // object id is valid.
    EXPECT_EQ(SetObjInstance(id, 0xFFFFFFF0u, 0), 0) << "a reference outside the arena";
    arena.Free(reference);
}
