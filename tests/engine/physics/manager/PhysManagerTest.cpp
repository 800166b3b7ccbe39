// The physics manager: ids, slots and records, joints, the lists, the fixed step,
// rest and waking.

#include "engine/physics/manager/PhysManager.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/io/ByteStream.h"
#include "engine/dynamics/PhysBridge.h"
#include "engine/dynamics/world/PhysWorld.h"
#include "engine/object/ObjEntity.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/constraint/Joint.h"
#include "support/LogCapture.h"
#include "support/WorldSteps.h"

namespace {

// A facade that writes down what the manager asks of it; its rest test answers as told.
class cRecordingObject : public cPhysicsObject
{
public:
    // The log is borrowed and may be null, for objects whose calls are of no interest. A log that
    // is given has to outlive the calls that write to it.
    cRecordingObject(std::string name, std::vector<std::string>* log) : cPhysicsObject(4, 0), m_Name(std::move(name)), m_pLog(log) {}
    // This and the overrides up to Stop write their note before calling the base, so the log keeps
    // the order in which calls begin, and the object still behaves like a real one.
    void ComputeForcesAndTorques() override { Note("forces"); cPhysicsObject::ComputeForcesAndTorques(); }
    void Integrate(float dt) override { Note("integrate"); cPhysicsObject::Integrate(dt); }
    void SetState() override { Note("state"); cPhysicsObject::SetState(); }
    void Start() override { Note("start"); cPhysicsObject::Start(); }
    void Stop() override { Note("stop"); cPhysicsObject::Stop(); }
    // The base is not asked, so whether the object may rest depends on the flag alone and not on
    // its speed or contacts.
    bool TestStop() override { Note("rest?"); return m_bMayRest; }

    bool m_bMayRest = false;

private:
    void Note(const char* what)
    {
        if (m_pLog)
            m_pLog->push_back(m_Name + " " + what);
    }
    std::string m_Name;
    std::vector<std::string>* m_pLog;
};

// Neither override calls the base, so a joint carrying this constraint leaves its bodies alone and
// only marks when its two phases run.
class cRecordingConstraint : public cConstraint
{
public:
    explicit cRecordingConstraint(std::vector<std::string>* log) : m_pLog(log) {}
    void ComputeConstraint() override { m_pLog->push_back("joint compute"); }
    void ApplyConstraint() override { m_pLog->push_back("joint apply"); }

private:
    std::vector<std::string>* m_pLog;
};

// Managers built through Make live until TearDown. A test that creates its own has to destroy them
// before it ends, because TearDown expects the global bridge to be gone.
class PhysManagerTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The fixture's members are destroyed only after TearDown returns, so the managers have to
        // be cleared by hand before the bridge is checked.
        m_Managers.clear();
        EXPECT_EQ(g_pPhysBridge, nullptr) << "the last manager takes the bridge with it";
    }
    cPhysManager& Make(int objects = 16, int joints = 4)
    {
        // The vector holds pointers, so references returned earlier stay valid when a later call
        // makes it grow.
        m_Managers.push_back(std::make_unique<cPhysManager>(objects, joints));
        return *m_Managers.back();
    }
    // A box of half size 0.5, owned by the manager once added.
    static cPhysicsObject* Box()
    {
        auto* box = new cPhysicsObject(4, 0);
        box->SetDimensions(tVect3(0.5f, 0.5f, 0.5f));
        return box;
    }

    std::vector<std::unique_ptr<cPhysManager>> m_Managers;
};

TEST_F(PhysManagerTest, IdsCountUpAndStartAgainAfterTheFirstGoes)
{
    // These managers are kept out of the fixture so that the test can choose the order in which
    // they go.
    auto first = std::make_unique<cPhysManager>(4, 4);
    auto second = std::make_unique<cPhysManager>(4, 4);
    EXPECT_EQ(first->m_nId, 0);
    EXPECT_EQ(second->m_nId, 1);
    // Destroying id 0 restarts the count even though the second manager is still alive with id 1.
    // The third therefore gets 0, not 2.
    first.reset();
    EXPECT_EQ(g_pPhysBridge, nullptr) << "a deleted manager deletes the one bridge";
    auto third = std::make_unique<cPhysManager>(4, 4);
    EXPECT_EQ(third->m_nId, 0);
    third->Clean();
    EXPECT_EQ(third->m_nId, 0) << "Clean destroys id 0 and takes the next, 0 again";
    second.reset();
    third.reset();
}

TEST_F(PhysManagerTest, MoversTakeTheirShapeFromTheirDimensions)
{
    cPhysManager& manager = Make();
    // The number of dimensions set picks the shape: one makes a sphere, two a cylinder, three a
    // box. With none there is nothing to build and the object is refused.
    const struct
    {
        tVect3 d;
        int32_t type;  // 0: not added
    } cases[] = {
        { tVect3(1, 0, 0), GEOM_SPHERE },
        { tVect3(1, 2, 0), GEOM_CYLINDER },
        { tVect3(1, 2, 3), GEOM_BOX },
        { tVect3(0, 0, 0), 0 },
    };
    for (const auto& c : cases) {
        auto* mover = new cPhysicsObject(2, 0);
        mover->m_vDimensions = c.d;
        const int before = manager.m_nObjects;
        manager.AddObject(mover, 0);
        if (c.type == 0) {
            EXPECT_EQ(manager.m_nObjects, before);
            EXPECT_EQ(mover->m_pPhysManager, nullptr);
            // A refused object was never bound to the manager, so it is still the test's to
            // delete.
            delete mover;
            continue;
        }
        const tGeomObject* record = manager.GetGeomObject(mover->m_pBody->m_nObjIndex);
        ASSERT_NE(record, nullptr) << c.d.y;
        EXPECT_EQ(record->m_nType, c.type);
        EXPECT_EQ(record->m_pShape, record->m_pData);
        EXPECT_EQ(mover->m_iGeometricType, c.type);
        EXPECT_NE(mover->m_pBody->m_dwFlags & PHYS_HAS_GEOMETRY, 0u);
        EXPECT_EQ(mover->m_dwTestFlags, 0x15u);
        EXPECT_TRUE(mover->IsInActiveList()) << "objects start active";
    }
    // The three accepted movers hold slots 0 to 2 in table order. Their dimensions are read as
    // radius and half sizes, so a y of 2 is half the cylinder's length, not all of it.
    const auto* sphere = static_cast<const tSphere*>(manager.GetGeomObject(0)->m_pShape);
    EXPECT_EQ(sphere->m_fRadius, 1.0f);
    const auto* cylinder = static_cast<const tCylinder*>(manager.GetGeomObject(1)->m_pShape);
    EXPECT_EQ(cylinder->m_fHalfLength, 2.0f);
    const auto* box = static_cast<const tOOBB*>(manager.GetGeomObject(2)->m_pShape);
    EXPECT_EQ(box->m_vExtents.z, 3.0f);
}

TEST_F(PhysManagerTest, AFreedSlotBelowTheTopIsTakenAgain)
{
    cPhysManager& manager = Make();
    cPhysicsObject* boxes[3];
    for (cPhysicsObject*& box : boxes) {
        box = Box();
        manager.AddObject(box, 1);
    }
    EXPECT_EQ(manager.m_nObjectSlots, 3);
    EXPECT_EQ(boxes[1]->m_pBody->m_nObjIndex, 1);
    EXPECT_EQ(boxes[1]->m_pBody->m_nManIndex, manager.m_nId);
    EXPECT_EQ(boxes[1]->m_dwTestFlags, 0x55u);
    // The slot count is one past the highest slot in use, not the number of objects. Freeing slot
    // 1 of 0 to 2 leaves it at 3 while the object count drops to 2.
    manager.RemoveObject(boxes[1], 1, 1);
    EXPECT_EQ(manager.m_nObjectSlots, 3);
    EXPECT_EQ(manager.m_nObjects, 2);
    EXPECT_EQ(manager.GetGeomObject(1), nullptr);
    cPhysicsObject* next = Box();
    manager.AddObject(next, 1);
    EXPECT_EQ(next->m_pBody->m_nObjIndex, 1);
    // This frees the top slot, and slot 1 is occupied again, so the slot count falls from 3 to 2.
    manager.RemoveObject(boxes[2], 1, 1);
    EXPECT_EQ(manager.m_nObjectSlots, 2);

    // Moved, an active object stays active under its new slot with its record.
    const tGeomObject* record = manager.GetGeomObject(1);
    // The same record pointer has to turn up under slot 5: the record moves with the object and is
    // not rebuilt.
    manager.MoveObj(1, 5);
    EXPECT_EQ(manager.GetObject(5), next);
    EXPECT_EQ(manager.GetObject(1), nullptr);
    EXPECT_EQ(next->m_pBody->m_nObjIndex, 5);
    EXPECT_EQ(manager.GetGeomObject(5), record);
    EXPECT_TRUE(next->IsInActiveList());
    // Moving an object onto its own slot must leave it there. Filling the target and then clearing
    // the source would lose it.
    manager.MoveObj(5, 5);
    EXPECT_EQ(manager.GetObject(5), next);
}

TEST_F(PhysManagerTest, AShapelessGeometricTypeRegistersWithoutGeometry)
{
    cPhysManager& manager = Make();
    cPhysicsObject* box = Box();
    // The type is set explicitly, and no shape is built for it although the box has three
    // dimensions. The object still counts and takes slot 0, so code that looks up a record must
    // expect null for a registered object.
    box->SetGeometricType(3);
    manager.AddObject(box, 1);
    EXPECT_EQ(manager.m_nObjects, 1);
    EXPECT_EQ(manager.GetGeomObject(0), nullptr);
    EXPECT_EQ(box->m_pBody->m_dwFlags & PHYS_HAS_GEOMETRY, 0u);
    EXPECT_EQ(box->GetBoundingBox(), nullptr);
    EXPECT_EQ(manager.Update(0.02f), 1) << "a step reads no record";
}

TEST_F(PhysManagerTest, TheFourHundredAndFirstObjectIsRefused)
{
    cPhysManager& manager = Make(400, 400);
    for (int i = 0; i < 400; ++i)
        manager.AddObject(Box(), 1);
    ASSERT_EQ(manager.m_nObjects, 400);
    // The refusal is reported twice, in the log and on stderr, so both are captured before the
    // extra object is offered.
    test::cLogCapture log;
    testing::internal::CaptureStderr();
    cPhysicsObject* extra = Box();
    manager.AddObject(extra, 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.Get(), "PHYS - No memory left for alocating objects\n");
    EXPECT_NE(err.find("Maximum number of Physics objects reached. Try again later"), std::string::npos) << err;
    EXPECT_EQ(manager.m_nObjects, 400);
    EXPECT_EQ(extra->m_pPhysManager, nullptr);
    delete extra;

    // The other way of adding has to respect the same limit and likewise leave the mover unbound.
    auto* mover = new cPhysicsObject(2, 0);
    manager.AddObject3(mover, 1, 0, 0);
    EXPECT_EQ(mover->m_pPhysManager, nullptr);
    delete mover;
}

TEST_F(PhysManagerTest, SoftHumansAndGivenRecords)
{
    cPhysManager& manager = Make();
    // The test keeps ownership, because removing a soft human takes it out of the count without
    // deleting it.
    auto human = std::make_unique<cPhysicsObject>(4, 0);
    human->m_iType = 9;
    manager.AddSoftHuman(human.get());
    EXPECT_EQ(manager.m_nObjects, 1);
    EXPECT_FALSE(human->IsInActiveList());
    EXPECT_TRUE(manager.m_pSoftHumans->m_pList->IsInList(human.get()));
    manager.RemoveObject(human.get(), 1, 1);
    EXPECT_EQ(manager.m_nObjects, 0);
    EXPECT_EQ(human->m_pPhysManager, &manager) << "left alive and bound";
    // The object has already left the manager. Clearing the pointer keeps its destructor from
    // trying to leave a second time.
    human->m_pPhysManager = nullptr;

    // A mover given a default cylinder takes the record's sizes.
    auto* mover = new cPhysicsObject(2, 0);
    manager.AddObject2(mover, GEOM_CYLINDER);
    EXPECT_EQ(mover->m_vDimensions.y, 2.0f);
    EXPECT_EQ(mover->m_iGeometricType, GEOM_CYLINDER);
    auto* other = new cPhysicsObject(2, 0);
    // There is no default record for type 7, so the object is refused, just as the box below is
    // when it comes with a null record. Both remain the test's to delete.
    manager.AddObject2(other, 7);
    EXPECT_EQ(other->m_pPhysManager, nullptr);
    delete other;
    cPhysicsObject* box = Box();
    manager.AddObject1(box, nullptr);
    EXPECT_EQ(box->m_pPhysManager, nullptr);
    delete box;
}

TEST_F(PhysManagerTest, JointsTakeSlotsUpToTheCapacity)
{
    cPhysManager& manager = Make(4, 2);
    auto* a = new cJoint(5);
    auto* b = new cJoint(0);
    // Held by a smart pointer because the third joint is refused at first and stays the test's
    // until a slot is free.
    auto c = std::make_unique<cJoint>(7);
    EXPECT_EQ(manager.AddJoint(a), 1);
    EXPECT_EQ(manager.AddJoint(b), 1);
    EXPECT_EQ(manager.AddJoint(c.get()), 0) << "full";
    EXPECT_EQ(b->m_nIndex, 1);
    EXPECT_EQ(b->m_pPhysManager, &manager);
    EXPECT_EQ(manager.GetJoint(1), b);
    // With 0 as the second argument the joint is taken out but stays alive. The slot count remains
    // 2 because b still sits in slot 1.
    manager.RemoveJoint(a, 0);
    EXPECT_EQ(a->m_nIndex, -1);
    EXPECT_EQ(manager.m_nJointSlots, 2);
    // The freed slot 0 lets the third joint in, and release hands it over to the manager.
    EXPECT_EQ(manager.AddJoint(c.release()), 1);
    // If this call deleted the joint, the next line would delete it a second time.
    manager.RemoveJoint(a, 1); // no longer the manager's: nothing
    delete a;
}

TEST_F(PhysManagerTest, ACollisionModelIsRecordedForItsSlotAndWakesTheObject)
{
    cPhysManager& manager = Make(4, 1);
    cPhysicsObject* box = Box();
    manager.AddObject(box, 1);
    const int slot = box->m_pBody->m_nObjIndex;
    auto* model = reinterpret_cast<cModel*>(&manager); // only recorded, never read
    // Objects start active, so the flag is cleared first; otherwise the wake-up would not show.
    box->m_pBody->m_dwFlags &= ~PHYS_ACTIVE;
    manager.SetColModel(slot, model);
    EXPECT_EQ(manager.m_ppColModels[slot], model);
    EXPECT_TRUE(box->m_pBody->m_dwFlags & PHYS_ACTIVE);
    manager.SetColModel(slot, nullptr);
    EXPECT_EQ(manager.m_ppColModels[slot], model) << "no model leaves the entry";

    test::cLogCapture log;
    // Three bad slots follow: a negative one, which is logged, one within the capacity of 4 but
    // empty, and one far beyond it. None of them may write to the table.
    manager.SetColModel(-1, model);
    EXPECT_TRUE(log.Has("Object index is not valid - index = -1\n")) << log.Get();
    manager.SetColModel(slot + 1, model);
    manager.SetColModel(99, model);
    EXPECT_EQ(manager.m_ppColModels[slot + 1], nullptr) << "a free slot takes nothing";
}

TEST_F(PhysManagerTest, ExternalObjectsLiveForOneStep)
{
    cPhysManager& manager = Make();
    manager.RemoveExternalObjects();
    std::vector<cPhysicsObject*> objects;
    for (int i = 0; i < 3; ++i) {
        objects.push_back(Box());
        // The slot is looked up and the external list extended before the object is added, and the
        // backup comes last. Neither of the first two calls is told which object is meant.
        manager.GetFirstEmptySlot();
        manager.AddExternalObject2List();
        manager.AddObject(objects.back(), 0);
        manager.BackUpExternalData(objects.back());
    }
    EXPECT_EQ(manager.m_nExternObjects, 3);
    // A single step is enough to drop all three. They are released but not deleted, so the loop
    // below can still read their flags and has to free them.
    manager.Update(0.02f);
    EXPECT_EQ(manager.m_nExternObjects, 0);
    EXPECT_EQ(manager.m_nObjects, 0);
    for (cPhysicsObject* object : objects) {
        EXPECT_EQ(object->m_pBody->m_dwFlags & PHYS_EXTERNAL, 0u);
        delete object;
    }
}

TEST_F(PhysManagerTest, UpdateRunsWholeStepsAndKeepsTheRest)
{
    cPhysManager& empty = Make();
    // The bridge's times are shared by all managers, so they are reset before the steps are
    // counted and again at the end, to leave nothing for the next test.
    ResetBridgeTimes();
    ASSERT_NE(g_pPhysWorld, nullptr);
    {
        const test::cWorldSteps steps(g_pPhysWorld);
        // A step lasts 0.02, so 0.05 holds two whole steps. A manager without objects does not
        // keep the remaining 0.01.
        EXPECT_EQ(empty.Update(0.05f), 1);
        EXPECT_EQ(empty.m_fTimeLeft, 0.0f);
        EXPECT_EQ(steps.Steps(), 2) << "the bridge steps first, objects or not";
    }

    cPhysManager& manager = Make();
    manager.AddObject(Box(), 1);
    // Less than one step runs nothing and returns 0, but the time is saved for the next call.
    EXPECT_EQ(manager.Update(0.019f), 0);
    EXPECT_FLOAT_EQ(manager.m_fTimeLeft, 0.019f);
    // Without this the saved 0.019 would be added to the 0.05 below, giving 0.069 and three steps
    // instead of two.
    manager.m_fTimeLeft = 0.0f;
    std::vector<std::string> log;
    auto* watched = new cRecordingObject("box", &log);
    manager.AddObject(watched, 1);
    log.clear();
    EXPECT_EQ(manager.Update(0.05f), 1);
    EXPECT_NEAR(manager.m_fTimeLeft, 0.01f, 1e-6f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "box integrate"), 2);
    EXPECT_EQ(manager.m_nActiveAfterStep, manager.m_pActiveObjects->m_pList->m_iNumObjects);
    ResetBridgeTimes();
}

TEST_F(PhysManagerTest, AStepRunsItsPhasesInOrder)
{
    cPhysManager& manager = Make();
    std::vector<std::string> log;
    auto* box = new cRecordingObject("box", &log);
    manager.AddObject(box, 1);
    auto* joint = new cJoint(0);
    // The joint's own constraint is freed before the recorder takes its place; from then on the
    // recorder belongs to the joint.
    delete joint->m_pConstraint;
    joint->m_pConstraint = new cRecordingConstraint(&log);
    joint->SetBodies(box, nullptr); // a joint without its body is not stepped
    manager.AddJoint(joint);
    // Forcing activation queues a start for the next step. The log is cleared afterwards so that
    // notes made while adding the object do not count.
    box->ForceActivateObject();
    log.clear();
    manager.Update(0.02f);
    // Joints are computed from the forces before integration and applied after it. The rest test
    // follows, so it sees the corrected motion, and the state is published last.
    const std::vector<std::string> order = { "box start",   "box forces", "joint compute", "box integrate",
                                             "joint apply", "box rest?",  "box state" };
    EXPECT_EQ(log, order);
    log.clear();
    manager.Update(0.02f);
    // The same phases without the start, since the forced activation was used up by the first
    // step.
    const std::vector<std::string> next = { "box forces", "joint compute", "box integrate",
                                            "joint apply", "box rest?", "box state" };
    EXPECT_EQ(log, next);
}

TEST_F(PhysManagerTest, BodiesInContactRestTogetherOrNotAtAll)
{
    for (const bool secondMayRest : { true, false }) {
        cPhysManager& manager = Make();
        auto* a = new cRecordingObject("a", nullptr);
        auto* b = new cRecordingObject("b", nullptr);
        manager.AddObject(a, 1);
        manager.AddObject(b, 1);
        a->m_bMayRest = true;
        b->m_bMayRest = secondMayRest;
        // Each body lists the other with the opposite normal, as a real collision would. The
        // contact with a null body stands for a static plane.
        a->m_pBody->AddContact(b->m_pBody, g_vAxisY, g_vZero, 0, g_vZero);
        b->m_pBody->AddContact(a->m_pBody, g_vAxisNegY, g_vZero, 0, g_vZero);
        a->m_pBody->AddContact(nullptr, g_vAxisX, g_vZero, 0, g_vZero);
        // Called directly, without a step, so no integration can alter the contacts or the
        // activity set up above.
        manager.DeactivateObjects();
        if (secondMayRest) {
            EXPECT_FALSE(a->IsInActiveList());
            EXPECT_FALSE(b->IsInActiveList());
            EXPECT_EQ(a->m_pBody->IsInBodyContact(b->m_pBody, 0), 1);
            EXPECT_EQ(b->m_pBody->IsInBodyContact(a->m_pBody, 0), 1);
            EXPECT_EQ(a->m_pBody->m_nBodies, 2) << "the plane too";
            // The contact that b held with a had a normal of minus y, so the sign is turned when
            // the resting neighbour is stored.
            EXPECT_EQ(b->m_pBody->m_aBodiesInContact[0].m_vNormal.y, 1.0f) << "the normal from a towards b";
            // A neighbour that wakes wakes it.
            b->Start();
            EXPECT_TRUE(manager.m_pObjectsToForceActivate->m_pList->IsInList(a));
        } else {
            EXPECT_TRUE(a->IsInActiveList());
            EXPECT_TRUE(b->IsInActiveList());
            EXPECT_EQ(a->m_pBody->m_nBodies, 0);
            // One body that may not rest keeps the whole group awake: a stays active although it
            // may rest, and no resting neighbours are recorded.
            EXPECT_TRUE(manager.m_pObjectsToForceActivate->m_pList->IsInList(b)) << "the awake one's partners";
        }
        EXPECT_EQ(manager.m_pStopCandidates->m_pList->m_iNumObjects, 0);
        EXPECT_EQ(manager.m_pKeptActive->m_pList->m_iNumObjects, 0);
        // The next round builds its own manager and bodies, so this one goes together with a and
        // b.
        m_Managers.clear();
    }

    // Forced awake: never stopped in that step, though it may rest.
    cPhysManager& manager = Make();
    auto* c = new cRecordingObject("c", nullptr);
    manager.AddObject(c, 1);
    c->m_bMayRest = true;
    manager.AddObject2ForceActivate(c);
    // The object is now both forced awake and proposed for rest, and being forced has to win.
    manager.AddObject2Deactivate(c);
    manager.DeactivateObjects();
    EXPECT_TRUE(c->IsInActiveList());
    // Activation empties the forced list, which is why the second attempt can put the object to
    // rest.
    manager.ActivateObjects();
    manager.DeactivateObjects();
    EXPECT_FALSE(c->IsInActiveList()) << "a step later it rests: forced only until the next start";
}

TEST_F(PhysManagerTest, RemovingAnObjectWakesWhatRestsOnIt)
{
    cPhysManager& manager = Make();
    cPhysicsObject* below = Box();
    cPhysicsObject* above = Box();
    manager.AddObject(below, 1);
    manager.AddObject(above, 1);
    // Both kinds of link are set up in both directions: resting neighbours and current contacts.
    // Removal has to clear each from the survivor, or it would go on pointing at a body that has
    // left.
    below->m_pBody->AddBodyInContact(above->m_pBody, g_vAxisY);
    above->m_pBody->AddBodyInContact(below->m_pBody, g_vAxisNegY);
    above->m_pBody->AddContact(below->m_pBody, g_vAxisNegY, g_vZero, 0, g_vZero);
    below->m_pBody->AddContact(above->m_pBody, g_vAxisY, g_vZero, 0, g_vZero);
    manager.RemoveObject(below, 1, 1);
    EXPECT_EQ(above->m_pBody->m_nBodies, 0);
    EXPECT_EQ(above->m_pBody->m_nContacts, 0);
    EXPECT_TRUE(manager.m_pObjectsToForceActivate->m_pList->IsInList(above));

    // A facade deleted by its owner leaves the manager first.
    delete above;
    EXPECT_EQ(manager.m_nObjects, 0);
    EXPECT_EQ(manager.m_pActiveObjects->m_pList->m_iNumObjects, 0);
}

// An entity's body in the manager's table (shared) stays there for the manager to delete;
// any other leaves the manager when the entity destroys it.
TEST_F(PhysManagerTest, AnEntityLetsGoOfItsBodyByWhoOwnsIt)
{
    cPhysManager& manager = Make();
    for (const int shared : { 1, 0 }) {
        cObjEntity entity;
        entity.m_pPhysObj = Box();
        // Ownership is decided before linking. Shared means the manager keeps the body when the
        // entity lets go of it.
        entity.m_pPhysObj->m_bShared = shared;
        entity.LinkWithPhysics(&manager);
        cPhysicsObject* const body = entity.m_pPhysObj;
        ASSERT_EQ(body->m_pPhysManager, &manager);
        entity.DestroyPhysModel();
        EXPECT_EQ(entity.m_pPhysObj, nullptr);
        if (shared) {
            EXPECT_EQ(manager.GetObject(0), body) << "still the manager's";
            EXPECT_EQ(body->m_pEntity, nullptr) << "its owner is gone";
        } else {
            // The shared body of the first pass still holds slot 0, so the second body went to
            // slot 1. Once it leaves, the shared one is the single object counted.
            EXPECT_EQ(manager.GetObject(1), nullptr);
            EXPECT_EQ(manager.m_nObjects, 1);
        }
    }
    m_Managers.clear(); // deletes the shared body once
}

TEST_F(PhysManagerTest, MovingObjectsTakeTheirMoveVector)
{
    cPhysManager& manager = Make();
    cPhysicsObject* boat = Box();
    manager.AddObject(boat, 1);
    boat->m_vMoveSpeed = tVect3(2, 0, 0);
    boat->m_pBody->m_vLinearSpeed = tVect3(1, 0, 0);
    // The object is put on the moving list directly, and both calls below work from that list.
    manager.m_pMovingObjects->m_pList->AddObject2List(boat);
    manager.ActivateUserObjects();
    EXPECT_EQ(boat->m_fMoveFactor, g_fOnAirCoef) << "off the ground";
    boat->m_pBody->m_nLevelFromGround = 0;
    manager.ActivateUserObjects();
    EXPECT_EQ(boat->m_fMoveFactor, 1.0f) << "on the ground";
    EXPECT_TRUE(manager.m_pObjectsToForceActivate->m_pList->IsInList(boat));
    // The flag is cleared so that the check below can tell that applying the speed sets it.
    boat->m_pBody->m_dwFlags &= ~PHYS_STOPPED;
    manager.ApplyUserSpeeds2();
    // The move vector times the factor is added to the speed already there: 1 + 2 * 1 = 3. With
    // the factor at 0.01 the next call adds 0.02 more, giving 3.02.
    EXPECT_EQ(boat->m_pBody->m_vLinearSpeed.x, 3.0f);
    EXPECT_NE(boat->m_pBody->m_dwFlags & PHYS_STOPPED, 0u);
    boat->m_fMoveFactor = 0.01f;
    manager.ApplyUserSpeeds2();
    EXPECT_FLOAT_EQ(boat->m_pBody->m_vLinearSpeed.x, 3.02f);
}

TEST_F(PhysManagerTest, TheBoxRecordFollowsItsBody)
{
    cPhysManager& manager = Make();
    cPhysicsObject* box = Box();
    manager.AddObject(box, 1);
    box->m_pBody->m_vPosition = tVect3(1, 2, 3);
    box->m_pBody->Rotate(1.5707964f, g_vAxisY);
    // The body was changed directly, so its box record is refreshed only here.
    manager.Flush2();
    const tOOBB* record = box->GetBoundingBox();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_vPosition.y, 2.0f);
    EXPECT_NEAR(record->m_vAxisX.z, box->m_pBody->m_mBasis[2], 1e-6f) << "the first row of the orientation";
    // Turning about y leaves heights alone, so this corner sits at the centre's 2 plus the half
    // size 0.5.
    EXPECT_NEAR(record->m_avCorners[0].y, 2.5f, 1e-5f);
}

// A manager that counts the reports the verification asks for.
class cReportingManager : public cPhysManager
{
public:
    cReportingManager() : cPhysManager(4, 4) {}
    // Counts the call and then runs the real report, so verification behaves as it does in a plain
    // manager.
    int DumpGeometricReport(int slot) override
    {
        ++m_nReports;
        return cPhysManager::DumpGeometricReport(slot);
    }
    int m_nReports = 0;
};

TEST_F(PhysManagerTest, AFoldedBoxRecordIsReportedOncePerPairOfFaces)
{
    cReportingManager manager;
    cPhysicsObject* box = Box();
    manager.AddObject(box, 1);
    // A turn away from the axes makes sure that a rotated but intact box is not reported.
    box->m_pBody->Rotate(0.7f, g_vAxisY);
    manager.Flush2();
    const int slot = box->m_pBody->m_nObjIndex;
    auto* record = static_cast<tOOBB*>(manager.GetGeomObject(slot)->m_pShape);
    manager.VerifyGeomObject(slot);
    EXPECT_EQ(manager.m_nReports, 0) << "a sound turned box";

    record->m_aPlanes[4].normal = record->m_aPlanes[1].normal;
    manager.VerifyGeomObject(slot);
    EXPECT_EQ(manager.m_nReports, 1) << "one face folded onto another";

    manager.m_nReports = 0;
    // Every face gets the same unit normal, so each of the 6 * 5 / 2 = 15 pairs coincides and is
    // reported once.
    for (tPlane& face : record->m_aPlanes)
        face.normal = tVect3(0.6f, 0.8f, 0.0f);
    manager.VerifyGeomObject(slot);
    EXPECT_EQ(manager.m_nReports, 15) << "all six faces alike: every pair";

    manager.m_nReports = 0;
    auto* ball = new cPhysicsObject(2, 0);
    ball->m_vDimensions = tVect3(1, 0, 0);
    manager.AddObject(ball, 0);
    // The ball has a record, but not of a box. Slot 3 is still empty, and -1 lies outside the
    // table.
    manager.VerifyGeomObject(ball->m_pBody->m_nObjIndex);
    manager.VerifyGeomObject(3);
    manager.VerifyGeomObject(-1);
    EXPECT_EQ(manager.m_nReports, 0) << "no box record, nothing to check";
}

} // namespace
