// The train: its keys and sounds in the state record, its runs on the rail with their
// speed ramps and the snap onto the end, a train without its rail, its saved fields,
// the path finder's box, and its script class with the latent wait.

#include "common/objects/ObjTrain.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/objects/ScrTrain.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/save/SaveReferences.h"
#include "engine/object/ObjManager.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/constraint/Joint.h"
#include "engine/physics/constraint/Prismatic.h"
#include "engine/physics/object/PhysicsObject.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/vm/prj/PrjFormat.h"
#include "engine/world/bsp/BspTree.h"
#include "support/CountingPathFinder.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/SavedEntity.h"
#include "support/script/ClassExport.h"
#include "support/script/ProbeClass.h"
#include "support/script/ScriptFixture.h"

namespace {

// A server's sound list: names in the order they were precached.
class cSoundListManager : public cObjManager
{
public:
    // It answers as a server for the whole fixture, and the two sound methods below stand in for
    // the list a server would keep.
    int IsServer() override { return 1; }
    void PrecacheSound(const char* name, int keepCase) override
    {
        // The request is logged before the search for a duplicate, so m_Calls shows repeated
        // requests too, while m_Names holds each name once. The suffix records the keepCase flag,
        // as in "train_start keep".
        m_Calls.push_back(std::string(name) + (keepCase ? " keep" : " fold"));
        for (const std::string& known : m_Names)
            if (known == name)
                return;
        m_Names.push_back(name);
    }
    uint16_t GetSoundIndex(const char* name, int) override
    {
        // The index is the place in m_Names, so it depends on the order of precaching. A name that
        // was never precached gets NO_SOUND_INDEX.
        for (size_t i = 0; i < m_Names.size(); i++)
            if (m_Names[i] == name)
                return uint16_t(i);
        return NO_SOUND_INDEX;
    }
    // One name is there from the start, so the first sound a test precaches gets index 1 and not
    // 0. The sound ids expected in the first test count on this.
    std::vector<std::string> m_Names{ "ambient" };
    std::vector<std::string> m_Calls;
};

// Holds the manager and the helpers apart from any gtest base, so that the plain fixture and the
// scripted one can both inherit them.
class cTrainWorld
{
public:
    // A spawned train at the origin, with its keys.
    cObjTrain* Spawned(const std::vector<std::pair<const char*, const char*>>& keys = {})
    {
        // The keys must be in before Spawn, because Spawn precaches the sounds they name and puts
        // their ids into the state record.
        cObjTrain* train = Placed(keys);
        train->Spawn();
        return train;
    }
    cObjTrain* Placed(const std::vector<std::pair<const char*, const char*>>& keys = {})
    {
        auto* train = static_cast<cObjTrain*>(cObjManager::CreateEntity("obj_train", 0));
        m_Manager.AddEntity(train);
        // A key the train doesn't know fails the test with the key's name, but the loop goes on to
        // the remaining keys.
        for (const auto& key : keys)
            EXPECT_EQ(train->HandleKey(key.first, key.second), 1) << key.first;
        return train;
    }
    // Reads the physics body and not the entity. The train keeps its place in both, and the tests
    // check m_vPos and the body separately.
    static tVect3 BodyAt(cObjTrain* train) { return train->m_pPhysObj->m_pBody->m_vPosition; }
    static tVect3 BodySpeed(cObjTrain* train) { return train->m_pPhysObj->m_pBody->m_vLinearSpeed; }

    cSoundListManager m_Manager;
};

class Train : public ::testing::Test, public cTrainWorld
{
};

} // namespace

TEST_F(Train, KeysAndSoundsReachTheStateRecord)
{
    // The keys are written in mixed case on purpose. "Collision Type" here and "collision type" in
    // the load test must reach the same field.
    cObjTrain* train = Placed({ { "Collision Type", "1" },
                                { "attenuation", "2.5" },
                                { "sound start", "train_start" },
                                { "SOUND LOOP", "train_loop" } });
    EXPECT_EQ(train->m_nCollisionType, 1);
    EXPECT_EQ(train->GetCollisionType(), 1);
    EXPECT_FLOAT_EQ(train->m_fAttenuation, 2.5f);
    EXPECT_STREQ(train->m_szSoundStart, "train_start");
    EXPECT_EQ(train->m_szSoundStop, nullptr);
    EXPECT_STREQ(train->GetScriptClassName(), "cScrTrain");
    EXPECT_EQ(train->m_State.m_bEntityType, cObjTrain::ENTITY_TYPE_TRAIN);
    // Comparing the masked value with the mask itself demands both bits; a plain test for non-zero
    // would pass with only one of them set.
    EXPECT_EQ(train->m_wRenderFlags & 0x48, 0x48);
    EXPECT_EQ(cObjTrain::MoveState(train->m_State), cObjTrain::MOVE_NONE);

    train->HandleKey("sound stop", "");
    train->Spawn();
    EXPECT_EQ(m_Manager.m_Calls, (std::vector<std::string>{ "train_start keep", "train_loop keep" }))
        << "an empty name is no sound";
    // The record stores the sound's index plus one, which leaves 0 free to mean no sound.
    // "ambient" has index 0, so train_start has 1 and id 2, and train_loop has 2 and id 3.
    EXPECT_EQ(cObjTrain::SoundId(train->m_State, cObjTrain::SOUND_START), 2) << "index 1 plus 1";
    EXPECT_EQ(cObjTrain::SoundId(train->m_State, cObjTrain::SOUND_STOP), 0);
    EXPECT_EQ(cObjTrain::SoundId(train->m_State, cObjTrain::SOUND_LOOP), 3);
    EXPECT_EQ(cObjTrain::MoveState(train->m_State), cObjTrain::MOVE_NONE) << "Spawn's Stop finds a standing train";

    cPhysicsObject* body = train->m_pPhysObj;
    // Fatal, since the lines after it read through the pointer.
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->m_iType, 2);
    EXPECT_EQ(body->m_dwTestMask, cPhysicsObject::MASK_NONE);
    // Masking with two flags and comparing with one checks both at once: the damage flag must be
    // set and the swimming flag must be clear.
    EXPECT_EQ(body->m_pBody->m_dwFlags & (PHYS_SWIMS | PHYS_TAKES_DAMAGE), uint32_t(PHYS_TAKES_DAMAGE));
    EXPECT_EQ(body->m_pfnOnCollision, &cObjScriptedEntity::OnCollision);
    ASSERT_NE(train->m_pJoint, nullptr);
    EXPECT_EQ(train->m_pJoint->m_nType, cJoint::TYPE_PRISMATIC);
    // The rail's constraint must hold the train's own body as its first, otherwise a run would
    // move something else.
    EXPECT_EQ(train->m_pJoint->m_pConstraint->m_pFirst, body);
}

TEST_F(Train, ASpeedOfZeroStandsAndARunToItsOwnPlaceStays)
{
    cObjTrain* train = Spawned();
    // The target is 10 m away, but a speed of 0 gives no velocity, so the state goes to stopped at
    // once and the next tick leaves the train at x = 0.
    train->Move(tVect3(10.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_EQ(cObjTrain::MoveState(train->m_State), cObjTrain::MOVE_STOPPED);
    EXPECT_EQ(VecLengthSq(&train->m_vVelocity), 0.0f);
    train->Update(0.02f);
    EXPECT_EQ(train->m_vPos.x, 0.0f);

    // Target and position are the same point, so there is no direction to scale by the speed. The
    // velocity stays zero, yet the state still changes to running.
    train->Move(train->m_vPos, 3.0f);
    EXPECT_EQ(cObjTrain::MoveState(train->m_State), cObjTrain::MOVE_RUNNING);
    EXPECT_EQ(VecLengthSq(&train->m_vVelocity), 0.0f) << "no direction";
    // Stop looks at the velocity and not at the move state. With a velocity of zero it returns
    // early, which is why the state is still running here and still MOVE_NONE after Spawn in the
    // first test.
    train->Stop();
    EXPECT_EQ(cObjTrain::MoveState(train->m_State), cObjTrain::MOVE_RUNNING) << "Stop changes nothing at rest";
}

TEST_F(Train, ARunRampsItsSpeedNearBothEndsAndSnapsOntoItsEnd)
{
    // The attenuation is the length of the ramp at each end, here 2 m of the 10 m run.
    cObjTrain* train = Spawned({ { "attenuation", "2" } });
    train->Move(tVect3(10.0f, 0.0f, 0.0f), 4.0f);
    EXPECT_EQ(BodySpeed(train).x, 0.0f) << "a ramped run gets its speed from the tick";
    // A ramped run has the narrow tolerance of 0.01; the run without attenuation further down has
    // 0.1.
    EXPECT_FLOAT_EQ(static_cast<cPrismatic*>(train->m_pJoint->m_pConstraint)->m_fTolerance, 0.01f);
    // The share of full speed climbs from 0.1 to 1 over the ramp. One metre in, it is 0.1 + 0.9 x
    // 1 / 2 = 0.55, so the body moves at 4 x 0.55 = 2.2 m/s. At 9 m one metre is left, which gives
    // 0.55 again.
    const struct { float at; float share; } cases[] = {
        { 0.0f, 0.1f }, { 1.0f, 0.55f }, { 2.0f, 1.0f }, { 5.0f, 1.0f }, { 8.0f, 1.0f }, { 9.0f, 0.55f },
    };
    for (const auto& c : cases) {
        // The body is put in place by hand and the tick gets a time of 0, so each row depends only
        // on the distance to the two ends and not on the row before it.
        train->m_pPhysObj->SetPosition(tVect3(c.at, 0.0f, 0.0f));
        train->Update(0.0f);
        EXPECT_NEAR(BodySpeed(train).x, 4.0f * c.share, 1e-4f) << "at " << c.at;
    }
    // Only 0.005 m is left, which is inside the tolerance of 0.01, so this tick ends the run. The
    // entity and the body are then both set to exactly 10 and the velocity is cleared.
    train->m_pPhysObj->SetPosition(tVect3(9.995f, 0.0f, 0.0f));
    train->Update(0.0f);
    EXPECT_EQ(cObjTrain::MoveState(train->m_State), cObjTrain::MOVE_STOPPED);
    EXPECT_FLOAT_EQ(train->m_vPos.x, 10.0f) << "snapped onto the end";
    EXPECT_FLOAT_EQ(BodyAt(train).x, 10.0f);
    EXPECT_EQ(VecLengthSq(&train->m_vVelocity), 0.0f);

    // Without attenuation the body runs at full speed from the start, with the wider tolerance.
    cObjTrain* plain = Spawned();
    // Translate takes an offset from where the train stands and not a place in the world. From the
    // origin the two are equal, so the end of this run is z = -5.
    plain->Translate(tVect3(0.0f, 0.0f, -5.0f), 2.0f);
    EXPECT_FLOAT_EQ(BodySpeed(plain).z, -2.0f);
    EXPECT_FLOAT_EQ(static_cast<cPrismatic*>(plain->m_pJoint->m_pConstraint)->m_fTolerance, 0.1f);
    EXPECT_EQ(plain->TargetReached(), 0);
    // 0.05 m from the end counts as reached because this run has the tolerance of 0.1. A ramped
    // run would still be on its way here.
    plain->m_pPhysObj->SetPosition(tVect3(0.0f, 0.0f, -4.95f));
    EXPECT_EQ(plain->TargetReached(), 1);
    // A teleport has to move the entity and its physics body together, so one coordinate of each
    // is checked.
    plain->Teleport(tVect3(3.0f, 1.0f, 0.0f));
    EXPECT_FLOAT_EQ(plain->m_vPos.x, 3.0f) << "a teleport stands the train where it is put";
    EXPECT_FLOAT_EQ(BodyAt(plain).y, 1.0f);
}

TEST_F(Train, WithoutItsRailARunIsAnErrorAndTheTickLeavesItStanding)
{
    // Placed and not Spawned: the rail's joint is made by Spawn, so this train has none.
    cObjTrain* train = Placed();
    test::cLogCapture log;
    // Move reports the missing joint in the log and then throws. The capture is set up before the
    // call so that the message can be read afterwards.
    EXPECT_THROW(train->Move(tVect3(1.0f, 0.0f, 0.0f), 1.0f), cBackTraceException);
    EXPECT_TRUE(log.Has("No joint created for train path!")) << log.Get();
    EXPECT_THROW(train->TargetReached(), cBackTraceException);

    // A saved game that lost the rail: a run's velocity but nothing to ride.
    cObjTrain* loaded = Spawned();
    // The train is taken out of the physics before its joint is deleted, and the pointer is then
    // cleared. Left dangling, it would still look like a rail to code that tests it for null.
    loaded->UnlinkWithPhysics(0);
    delete loaded->m_pJoint;
    loaded->m_pJoint = nullptr;
    // A velocity other than zero is what marks a train as on a run, so this alone puts it into the
    // state under test.
    loaded->m_vVelocity = tVect3(1.0f, 0.0f, 0.0f);
    loaded->Update(0.02f);
    EXPECT_EQ(loaded->m_vPos.x, 0.0f);
    // This script object lives on the stack with its entity set by hand. No virtual machine is
    // needed, because the wait must end before anything is suspended.
    cScrTrain script;
    script.m_pEntity = loaded;
    // Without a rail no target could ever be reached, so a latent wait would hold the script for
    // good. The method has to return with m_bLatent still 0.
    script.WaitForStop();
    EXPECT_EQ(script.m_bLatent, 0) << "the wait answers at once";
    // Stop has to work without a rail too: the velocity is not zero, so it doesn't return early,
    // and it must clear the run without touching a joint.
    loaded->Stop();
    EXPECT_EQ(VecLengthSq(&loaded->m_vVelocity), 0.0f);
    EXPECT_EQ(cObjTrain::MoveState(loaded->m_State), cObjTrain::MOVE_STOPPED);
}

TEST_F(Train, ALoadRestoresTheRunAndRegistersThePathFindersBox)
{
    cBspTree level;
    auto* finder = new test::cCountingPathFinder;
    level.m_pPathFinder = finder;
    struct tLevelScope
    {
        // The old level is put back by a destructor, so it also happens when an ASSERT leaves the
        // test early. The scope is declared after the level and so ends before it, which means
        // g_pLevel never points to a destroyed level.
        cBspTree* m_pPrevious;
        ~tLevelScope() { g_pLevel = m_pPrevious; }
    } scope{ g_pLevel };
    g_pLevel = &level;
    cByteStream stream;
    {
        // Saved from a world of its own, so that the loaded train takes the same slot.
        cSoundListManager source;
        auto* train = static_cast<cObjTrain*>(cObjManager::CreateEntity("obj_train", 0));
        source.AddEntity(train);
        train->HandleKey("attenuation", "1.5");
        train->HandleKey("collision type", "1");
        // The values saved here differ from those of a fresh train, so that the checks after the
        // load can't pass by accident.
        train->m_vVelocity = tVect3(0.0f, 2.0f, 0.0f);
        train->m_AABB = tAABB(0.0f, 0.0f, 0.0f, 2.0f, 1.0f, 2.0f);
        ASSERT_EQ(test::SaveWithReferences(train, source, stream), 1);
        // -1 is the index for no box. Up to this point nothing has registered one with the path
        // finder, though a level with a finder is already set.
        EXPECT_EQ(train->m_nBlocker, -1) << "a train never loaded has no box";
    }
    // The receiving train is only placed and never spawned, so the box found after the load was
    // registered by the load itself.
    cObjTrain* loaded = Placed();
    ASSERT_EQ(test::LoadWithReferences(loaded, m_Manager, stream), 1);
    // The load must read exactly as many bytes as the save wrote. A field added on one side only
    // shows up here.
    EXPECT_EQ(stream.GetPos(), stream.GetSize());
    EXPECT_FLOAT_EQ(loaded->m_vVelocity.y, 2.0f);
    EXPECT_FLOAT_EQ(loaded->m_fAttenuation, 1.5f);
    EXPECT_EQ(loaded->m_nCollisionType, 1);
    ASSERT_EQ(finder->m_Blockers.size(), 1u);
    EXPECT_EQ(loaded->m_nBlocker, 0);
    loaded->m_AABB.max.x = 3.0f;
    // The box is changed in the entity alone. A tick, even one of no length, must carry it over to
    // the finder's entry, whose edge moves from 2 to 3.
    loaded->Update(0.0f);
    EXPECT_EQ(finder->m_Blockers[0].m_Box.max.x, 3.0f);
    // A count of 1 means that registering the box took no reference of its own. The removal below
    // therefore drops the last one and destroys the train.
    EXPECT_EQ(loaded->m_nRefCount, 1);
    m_Manager.RemoveEntity2(loaded, 1);
    EXPECT_EQ(finder->LiveBlockers(), 0) << "the end of the train gives its box back";
}

namespace {

// A level's train class: it runs 5 m up at 1 m/s and waits for the stop, then names it.
const char* kTrainSource = R"(class cTestTrain extends cScrTrain
{
    int m_nRuns;
    void Spawn()
    {
        m_nRuns = 0;
    }
    void Update(float dt)
    {
        if (m_nRuns == 0)
        {
            m_nRuns = 1;
            Move(GetPosX(), GetPosY() + 5.0, GetPosZ(), 1.0);
            WaitForStop();
            SetTargetName("arrived");
        }
    }
}
)";

// This is the first base of TrainScript, so the classes are registered and exported before the
// cScriptTest base is constructed.
class cTrainClasses : public test::cScriptClassesAside
{
public:
    cTrainClasses()
    {
        // The entity class comes first because its replicator is handed to cScrTrain as the
        // parent. Size and factory belong to the same C++ type and have to change together.
        cClassReplicator* entity = AddClass("cScrEntity", static_cast<int32_t>(sizeof(cScrEntity)),
                                            []() -> cBaseClass* { return new cScrEntity; });
        AddClass("cScrTrain", static_cast<int32_t>(sizeof(cScrTrain)), []() -> cBaseClass* { return new cScrTrain; },
                 entity);
        // The export follows both registrations, so that it covers the train's class as well as
        // its parent.
        test::ExportClassesInto(m_Home.Path());
    }

    // Holds the exported classes and later the script and project files as well. As a member of
    // the first base it is destroyed after the fixture's other parts.
    test::cTempDir m_Home;
};

// The train's script classes on the test's registry and a compiled class on them, with a
// class manager that gives entities their script objects.
class TrainScript : public cTrainClasses, public test::cScriptTest, public cTrainWorld
{
protected:
    void SetUp() override
    {
        // The files are written first, then the file manager gets the directory as its home, and
        // only then is the project loaded by its bare name.
        test::WriteFile(m_Home / "train.scr", kTrainSource);
        test::WriteFile(m_Home / "train.spj", "train.scr\n");
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory(m_Home.Path().c_str(), 0);
        ASSERT_EQ(m_pVm->SmartLoadPrj("train.spj", kPrjGameFlags), 1) << m_Log.Get();
        // The previous manager is kept so that the destructor can put it back. From here on
        // entities get their script objects from the fixture's own manager.
        m_pPrevious = g_pClassManager;
        g_pClassManager = m_pManager.get();
    }
    ~TrainScript() override
    {
        // The entities go while their script objects are still there.
        for (int slot = 0; slot < 16; slot++)
            m_Manager.RemoveEntity1(slot, 1);
        // The global goes back before m_pManager is reset, so it never points to a destroyed
        // manager.
        g_pClassManager = m_pPrevious;
        m_pVm.reset();
        m_pManager.reset();
        delete g_pFileManager;
        g_pFileManager = nullptr;
    }
    cScrTrain* ObjectOf(const cObjScriptedEntity* entity)
    {
        // The cast gives null when the entity's script object is of another class, so the tests
        // assert the result before they use it.
        return dynamic_cast<cScrTrain*>(m_pManager->FindObject(entity->m_nScriptObject));
    }

    cClassManager* m_pPrevious = nullptr;
};

} // namespace

TEST_F(TrainScript, TheScriptRunsTheTrainAndWaitsForItsStop)
{
    const test::tClassExport exported = test::ClassExport("cScrTrain");
    ASSERT_TRUE(exported.found);
    EXPECT_EQ(exported.parent, "cScrEntity");
    // The order counts as well as the names, since whole vectors are compared. A method added to
    // the script class has to be added here in its place.
    EXPECT_EQ(exported.functions, (std::vector<std::string>{ "Stop", "Translate", "Teleport", "Move", "MoveToEntity",
                                                              "TargetReached", "PlayerIn", "WaitForStop" }));
    EXPECT_EQ(exported.latent, std::vector<std::string>{ "WaitForStop" });

    // The class name is an ordinary key of the entity; given before Spawn, it makes Spawn create a
    // cTestTrain object for this train.
    cObjTrain* train = Spawned({ { "script class name", "cTestTrain" } });
    cScrTrain* object = ObjectOf(train);
    ASSERT_NE(object, nullptr) << m_Log.Get();
    EXPECT_EQ(object->m_pEntity, train);
    // The first tick reaches the script's Update, which starts the run and is then suspended
    // inside WaitForStop. The velocity is already set, but the line that names the train has not
    // run yet.
    train->Update(0.1f);
    EXPECT_EQ(m_pVm->GetRunFailed(), 0) << m_Log.Get();
    EXPECT_EQ(object->m_bLatent, 1);
    EXPECT_EQ(object->m_cLatentKind, cScrTrain::LATENT_STOP);
    EXPECT_FLOAT_EQ(train->m_vVelocity.y, 1.0f);
    train->Update(0.1f);
    EXPECT_EQ(train->m_szTargetName, nullptr) << "still on its way";

    // 4.95 of 5 m leaves 0.05, within the tolerance of 0.1 that a train without attenuation has.
    train->m_pPhysObj->SetPosition(tVect3(0.0f, 4.95f, 0.0f));
    // Only the script object is updated here and not the train. The latent wait itself must
    // therefore notice the arrival, stop the train on y = 5 and let the script go on to
    // SetTargetName.
    m_pManager->UpdateOne(train->m_nScriptObject, 0.1f);
    EXPECT_EQ(object->m_bLatent, 0);
    EXPECT_STREQ(train->m_szTargetName, "arrived") << m_Log.Get();
    EXPECT_FLOAT_EQ(train->m_vPos.y, 5.0f) << "the wait's end stops the train on its end";
    EXPECT_EQ(cObjTrain::MoveState(train->m_State), cObjTrain::MOVE_STOPPED);
    object->WaitForStop();
    EXPECT_EQ(object->m_bLatent, 0) << "a standing train is at its target";
}

TEST_F(TrainScript, OtherEntitiesAreNamedByTheirScriptObjects)
{
    // No script class name is given, and a cScrTrain object is found all the same: the train falls
    // back on the name from GetScriptClassName.
    cObjTrain* train = Spawned();
    train->m_AABB = tAABB(-2.0f, 0.0f, -2.0f, 2.0f, 1.0f, 2.0f);
    cScrTrain* object = ObjectOf(train);
    ASSERT_NE(object, nullptr) << m_Log.Get();
    auto* rider = static_cast<cObjScriptedEntity*>(cObjManager::CreateEntity("obj_scripted_entity", 0));
    m_Manager.AddEntity(rider);
    // The rider is never spawned, so its class is set and its script object created by hand.
    rider->SetScriptClassName("cScrEntity");
    rider->CreateScriptEntity();
    // -1 stands for no script object. PlayerIn and MoveToEntity take this number and not an entity
    // pointer, so the rider needs a real one.
    ASSERT_NE(rider->m_nScriptObject, -1);

    // The height never counts.
    const struct { tAABB box; bool in; } cases[] = {
        { tAABB(-1.0f, 10.0f, -1.0f, 1.0f, 12.0f, 1.0f), true },
        { tAABB(-2.0f, 0.0f, -2.0f, 2.0f, 1.0f, 2.0f), true },
        { tAABB(-2.5f, 0.0f, -1.0f, 1.0f, 1.0f, 1.0f), false },
        { tAABB(-1.0f, 0.0f, -1.0f, 1.0f, 1.0f, 2.5f), false },
    };
    // The rider's box must lie wholly inside the train's in x and z. The first box floats at
    // height 10 and counts, and one with equal edges counts too. Reaching out to x = -2.5 or z =
    // 2.5, past the train's 2, is enough to be out.
    for (const auto& c : cases) {
        rider->m_AABB = c.box;
        EXPECT_EQ(object->PlayerIn(rider->m_nScriptObject), c.in) << c.box.min.x << " " << c.box.max.z;
    }
    EXPECT_FALSE(object->PlayerIn(-1));
    const tVect3 far(3.0f, 5.0f, 0.0f);
    rider->SetPos(&far);
    // The speed is a whole number of hundredths, so 150 gives 1.5 m/s. The length is checked
    // because the way to (3, 5, 0) is slanted and neither component alone has that speed.
    object->MoveToEntity(rider->m_nScriptObject, 150);
    EXPECT_GT(train->m_vVelocity.x, 0.0f);
    EXPECT_NEAR(VecLength(&train->m_vVelocity), 1.5f, 1e-5f) << "hundredths of a metre per second";
    // No time has passed since the run began, yet Stop puts the train on x = 3: stopping a run
    // finishes it at its end, not where the train happens to be.
    object->Stop();
    EXPECT_FLOAT_EQ(train->m_vPos.x, 3.0f);
    // The number -1 finds no entity, so no run starts and the velocity stays at the zero Stop left
    // behind.
    object->MoveToEntity(-1, 150);
    EXPECT_EQ(VecLengthSq(&train->m_vVelocity), 0.0f) << "no entity, no run";

    // On an entity that is no train every method answers nothing.
    cScrTrain stray;
    // The rider is a scripted entity but no train. The methods must check the type before they use
    // a train's fields, then log it and return a plain answer.
    stray.m_pEntity = rider;
    test::cLogCapture log;
    EXPECT_FALSE(stray.TargetReached());
    stray.Move(1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(log.Has("is not on a train")) << log.Get();
}
