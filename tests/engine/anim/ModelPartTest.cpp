// Model parts: playing, cross-fades, clocks, forwarding to slaves, machines,
// bones, bounds, clones, animation lists and both records.

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimControl.h"
#include "engine/anim/ScriptedBodyStateMachine.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/save/FieldSavers.h"
#include "engine/core/save/SaveReferences.h"
#include "engine/model/ModelFile.h"
#include "engine/object/ObjEntity.h"
#include "engine/object/ObjManager.h"
#include "support/ClientObjManager.h"
#include "support/LogCapture.h"
#include "support/PartFixtures.h"
#include "support/Raises.h"

using test::cPartsInstance;
using test::cPosControl;
using test::NewBlender;
using test::NewBoneAnim;
using test::tPartRig;

namespace {

// Counts the model allocations made and freed while it lives.
struct tCounting
{
    // The default initializer runs before the constructor body, so this holds the flag as it was
    // before counting was switched on, and the destructor puts that value back. Nested counters
    // therefore leave the outer one counting.
    bool m_bWas = cDebugSystem::m_bCounting;
    tCounting() { cDebugSystem::m_bCounting = true; }
    ~tCounting() { cDebugSystem::m_bCounting = m_bWas; }
    // The two totals are global and have a history of their own, so one reading means nothing.
    // Take one before and one after the work and compare them, both while a tCounting is alive.
    static int Live() { return cDebugSystem::m_nNewCalls - cDebugSystem::m_nDeleteCalls; }
};

// Counts its bound requests, answers commands with a fixed word and counts its finished animations.
class cCountingPart : public cModelPart
{
public:
    // Registers the class under the name that the tests pass to CreateModelPart. GetReplicator
    // must return this same object, so that a part reports its own class and not the base class.
    static cModelReplicator s_Replicator;
    static void* CreateModel() { return new cCountingPart; }
    const cModelReplicator* GetReplicator() const override { return &s_Replicator; }
    void Destroy() override { delete this; }
    void GetBound(tAABB* out) override
    {
        m_nBounds++;
        cModelPart::GetBound(out);
    }
    uint32_t SetCommand(tBodyCommand* command) override
    {
        // Keeps the command word and does not call the base, so a part's answer comes from
        // m_dwAnswer alone.
        m_Seen.push_back(command->m_dwCommand);
        return m_dwAnswer;
    }
    void OnAnimationFinished() override { m_nFinished++; }
    cModelPart* Clone(cModel* instance) override
    {
        // The cast holds because the base Clone is expected to make a part of this same class. The
        // answer is copied by hand since the base knows nothing of it; the counters and m_Seen
        // start fresh in the clone.
        auto* clone = static_cast<cCountingPart*>(cModelPart::Clone(instance));
        clone->m_dwAnswer = m_dwAnswer;
        return clone;
    }
    int m_nBounds = 0;
    int m_nFinished = 0;
    uint32_t m_dwAnswer = 0;
    std::vector<uint32_t> m_Seen;
};
// The last argument names cModelPart's replicator as the parent, which places the test class below
// it in the class tree.
cModelReplicator cCountingPart::s_Replicator("TestCountingPart", cCountingPart::CreateModel,
                                             &cModelPart::s_Replicator);

// A real machine that notes the records it is sent, its updates and how many of its kind live.
class cNotingMachine : public cBodyStateMachine
{
public:
    // One tally for the whole class: constructors add, destructors take away. Compare it with an
    // earlier reading, because it is not reset between tests.
    static inline int s_nLive = 0;
    cNotingMachine() { s_nLive++; }
    ~cNotingMachine() override { s_nLive--; }
    int SetCommand(tBodyCommand* command) override
    {
        // Stores a copy of the whole record before the real machine handles it, so later changes
        // to the caller's record do not show here.
        m_Seen.push_back(*command);
        return cBodyStateMachine::SetCommand(command);
    }
    // Leaves out the base Update, so the machine's state changes in these tests come from the
    // commands and from what the test sets by hand.
    void Update(float elapsed) override { m_nUpdates++; }
    std::vector<tBodyCommand> m_Seen;
    int m_nUpdates = 0;
};

// root - legs - spine - head, with a part at "legs" and one at "spine".
struct tBody : tPartRig
{
    // The second list gives the parent index of each bone: legs (1) hangs from root (0), spine (2)
    // from legs, head (3) from spine. A base bone is named by its bone name in AddPart.
    tBody() : tPartRig({ "root", "legs", "spine", "head" }, { -1, 0, 1, 2 })
    {
        AddPart("legs", "legs");
        AddPart("torso", "spine");
        // Gathering comes after both parts exist, because which bones "legs" gets depends on
        // "torso" having its base further down.
        Gather();
    }
    // Part indexes follow the order of the AddPart calls: legs is 0 and torso is 1.
    cModelPart* Legs() { return def.GetPart(0); }
    cModelPart* Torso() { return def.GetPart(1); }
};

// Adds a posing animation to the definition part: each slot writes (x, slot, 0).
cModelAnimBone* AddPosing(cModelPart* part, const char* name, float length, float x, uint8_t loop = 1)
{
    // The animation is sized by the bones the part holds now, so Gather must have run before. A
    // part that has not gathered has no slots to pose.
    cModelAnimBone* anim = NewBoneAnim(name, length, part->m_wBoneCount, loop);
    // The slot number goes into y, so a pose read back from a bone tells which slot wrote it,
    // while x tells which animation did.
    for (uint16_t i = 0; i < part->m_wBoneCount; i++)
        anim->SetControl(i, cPosControl::Make(tVect3(x, float(i), 0), anim));
    part->AddAnim(anim);
    return anim;
}

std::vector<uint8_t> SavedRecord(cModelPart* part)
{
    cModelFileSaveMem file;
    part->Save(&file);
    // The bytes are copied out because the memory file goes away when this function returns.
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// Three entities of a manager, each carrying the model given it.
template <typename tManager = cObjManager>
struct tOwnersOf
{
    tManager manager;
    cObjEntity* entities[3];
    tOwnersOf()
    {
        for (int i = 0; i < 3; i++) {
            entities[i] = new cObjEntity;
            // The array keeps a second pointer to the entity, so a test can reach it without
            // asking the manager.
            manager.Set(i, entities[i]);
        }
    }
    ~tOwnersOf()
    {
        // The destructor body runs before the manager member is destroyed. The tests declare their
        // owners ahead of the models, so by now the carried models are gone and these pointers
        // must not be followed.
        for (cObjEntity* entity : entities)
            entity->m_pModel = nullptr;
    }
    void Carry(int i, cModel* model)
    {
        // Both directions have to be set: the entity knows its model and the model knows its
        // entity. SetOwner is left to the tests that want the machines it brings about.
        entities[i]->m_pModel = model;
        model->SetSavedOwner(entities[i]);
    }
};
using tOwners = tOwnersOf<>;

struct tContinueAsserts
{
    tContinueAsserts() { setenv("TOLVAR_ASSERT_ANSWER", "yes", 1); }
    ~tContinueAsserts() { unsetenv("TOLVAR_ASSERT_ANSWER"); }
};

} // namespace

TEST(ModelPart, AFirstAnimationPosesAtOnceALaterOneCrossFades)
{
    tBody body;
    cModelAnimBone* a = AddPosing(body.Legs(), "a", 2.0f, 1.0f);
    cModelAnimBone* b = AddPosing(body.Legs(), "b", 2.0f, 5.0f);
    // The target velocity checked below is this velocity times the speed: 1.5 * 2.0 = 3.0.
    a->m_vVelocity = tVect3(0, 0, 1.5f);
    a->m_fSpeed = 2.0f;
    // The old animation's fade-out and the new one's fade-in together make the cross-fade: 0.2 +
    // 0.3 = 0.5 s.
    a->m_fBlendOut = 0.2f;
    b->m_fBlendIn = 0.3f;
    cPartsInstance model(&body.def);
    cModelPart* legs = model.GetPart(0);

    // A blend argument of -1 leaves the window to the animations' own blend times. Nothing is
    // playing yet, so the duration comes out as 0 and the pose is there at once.
    ASSERT_EQ(legs->SetAnim(0, 0.0f, -1.0f), 1);
    EXPECT_EQ(legs->m_fBlendDuration, 0.0f);
    EXPECT_EQ(legs->m_fClock, 0.0f);
    EXPECT_EQ(model.Bone("legs")->m_PosRel.x, 1.0f) << "posed before the next frame";
    EXPECT_EQ(legs->m_vTargetVelocity.z, 3.0f);

    EXPECT_EQ(legs->SetAnim(0, 2.5f, -1.0f), 1);
    EXPECT_EQ(legs->m_fClock, 2.5f) << "the playing animation only takes the time";
    // Back to zero, so that the cross-fade below starts from a known clock.
    legs->SetAnimElapsedTime(0.0f);

    ASSERT_EQ(legs->SetAnim(1, 0.0f, -1.0f), 1);
    EXPECT_FLOAT_EQ(legs->m_fBlendDuration, 0.5f);
    EXPECT_EQ(legs->m_fBlendStart, 0.0f);
    EXPECT_EQ(legs->m_fSpeed, 1.0f);
    EXPECT_EQ(legs->m_nSyncAnim, -1);
    // A quarter second into a half-second window gives a weight of 0.5.
    legs->SetAnimElapsedTime(0.25f);
    // The clock was moved by hand, so the bones are marked stale before one is asked for its pose.
    model.m_pOwnSkeleton->InvalidateAll();
    model.Bone("legs")->UpdateAnimation();
    // The snapshot holds x = 1 from "a", and "b" writes x = 5: 1 + (5 - 1) * 0.5 = 3.
    EXPECT_FLOAT_EQ(model.Bone("legs")->m_PosRel.x, 3.0f) << "halfway from the snapshot";
    // 0.6 s lies past the 0.5 s window, which ends the fade and clears both of its fields.
    legs->SetAnimElapsedTime(0.6f);
    EXPECT_EQ(legs->m_fBlendDuration, 0.0f);
    EXPECT_EQ(legs->m_fBlendStart, 0.0f);

    // An explicit window outside the running clock shows no cross-fade.
    legs->SetAnimElapsedTime(3.0f);
    legs->SetAnim(0, 0.0f, 0.25f);
    // The clock stays at 3.0 and does not take the 0.0 passed as the start time.
    EXPECT_EQ(legs->m_fClock, 3.0f);

    legs->StopAnimation(1);
    EXPECT_EQ(legs->m_nCurAnim, -1);
    EXPECT_EQ(model.Bone("legs")->m_pAnimControl, nullptr);
    // -1 differs from the 0 of a fade that has run out: it marks a part with nothing to fade from,
    // so the next SetAnim poses at once.
    EXPECT_EQ(legs->m_fBlendDuration, -1.0f);
    ASSERT_EQ(legs->SetAnim(1, 0.0f, -1.0f), 1);
    EXPECT_EQ(legs->m_fBlendDuration, 0.0f) << "after a full stop the next one does not fade";

    // The list has two entries. Index 7 is answered with 0 and also stops what was playing, so a
    // failed call does change the part.
    EXPECT_EQ(legs->SetAnim(7, 0.0f, -1.0f), 0);
    EXPECT_EQ(legs->m_nCurAnim, -1) << "an index outside the list stops";
}

TEST(ModelPart, ClocksRunBySpeedAndEndOneShotsOnce)
{
    tPartRig rig({ "root" }, { -1 });
    // Made by class name and not with AddPart, so that the instance's clone is a cCountingPart
    // too; the cast on the instance's part further down relies on that.
    auto* part = static_cast<cCountingPart*>(rig.def.CreateModelPart("TestCountingPart"));
    part->SetName("p");
    part->SetBase("root");
    rig.Gather();
    // The final 0 makes a one-shot; the two after it loop.
    AddPosing(part, "once", 1.0f, 0.0f, 0);
    AddPosing(part, "loop", 2.0f, 0.0f, 1);
    AddPosing(part, "other", 4.0f, 0.0f, 1);
    part->AddAnim(NewBoneAnim("still", 0.0f));
    cPartsInstance model(&rig.def);
    auto* p = static_cast<cCountingPart*>(model.GetPart(0));

    // With no animation set, a part reports itself as finished, so a caller waiting for the end
    // does not wait forever.
    EXPECT_EQ(p->GetAnimStatus(), cModelPart::FINISHED);
    p->SetAnim(0, 0.9f, -1.0f);
    // 0.9 + 0.2 = 1.1 runs past the 1.0 s length. The clock then jumps to the large finished value
    // instead of staying at 1.1, and the finish callback comes once.
    p->Update(0.2f);
    EXPECT_EQ(p->m_fClock, 1.0e8f);
    EXPECT_EQ(p->m_nFinished, 1);
    EXPECT_EQ(p->GetAnimStatus(), 1.0e8f);

    p->SetAnim(1, 0.0f, -1.0f);
    p->SetAnimSpeedFactor(2.0f);
    // The clock held the finished value, so it is set to zero to make the next sum depend on the
    // speed factor alone.
    p->SetAnimElapsedTime(0.0f);
    p->Update(0.1f);
    // 0.1 s of frame time at factor 2 moves the clock by 0.2.
    EXPECT_FLOAT_EQ(p->m_fClock, 0.2f);
    p->SetAnimElapsedTime(3.0f);
    // The status is the clock in animation lengths, not wrapped for a loop: 3.0 / 2.0 = 1.5.
    EXPECT_FLOAT_EQ(p->GetAnimStatus(), 1.5f);
    EXPECT_EQ(p->SetAnimSmooth("other"), 1);
    // A clock of 3.0 in a 2 s loop stands 1.0 s past the wrap, and 1.0 is the clock expected here.
    // Half of the 4 s of "other" would have been 2.0.
    EXPECT_FLOAT_EQ(p->m_fClock, 1.0f) << "half way through the loop: 1 s into the other";
    // Asking for what already plays counts as success, while an unknown name gives 0.
    EXPECT_EQ(p->SetAnimSmooth("other"), 1);
    EXPECT_EQ(p->SetAnimSmooth("none"), 0);
    EXPECT_EQ(p->m_nFinished, 1) << "a loop never finishes";

    p->SetAnim(3, 0.0f, -1.0f);
    // The status is a ratio to the length, so an animation of zero length needs a fixed answer in
    // place of a division.
    EXPECT_EQ(p->GetAnimStatus(), 0.0f) << "zero length";
    // The valid range is 0 to count - 1; the index just past the end and a negative one both give
    // null.
    EXPECT_EQ(p->GetAnim(p->m_wAnimCount), nullptr);
    EXPECT_EQ(p->GetAnim(-1), nullptr);
}

TEST(ModelPart, SlavesOfOtherModelsTakeThePrefixedNameFirst)
{
    test::cLogCapture log;
    tOwners owners;
    tPartRig master({ "root" }, { -1 }), slave({ "root" }, { -1 });
    master.AddPart("legs", "root");
    master.Gather();
    AddPosing(master.def.GetPart(0), "walk", 2.0f, 0.0f);
    AddPosing(master.def.GetPart(0), "run", 2.0f, 0.0f);
    slave.AddPart("boat", "root");
    slave.Gather();
    AddPosing(slave.def.GetPart(0), "walk", 2.0f, 0.0f);
    // Added second on purpose: the plain "walk" sits at index 0, so a slave that tried the plain
    // name first would end at 0 and not at 1.
    AddPosing(slave.def.GetPart(0), "legs/walk", 2.0f, 0.0f);
    cPartsInstance m(&master.def, "m.model"), s(&slave.def, "s.model");
    owners.Carry(0, &m);
    owners.Carry(1, &s);
    cModelPart* legs = m.GetPart(0);
    cModelPart* boat = s.GetPart(0);

    // The link must exist before SetAnim, as the master hands the animation on at the moment it
    // starts.
    boat->SetSyncWith(legs);
    legs->SetAnim(0, 0.0f, -1.0f);
    EXPECT_EQ(boat->m_nCurAnim, 1) << "legs/walk";
    legs->SetAnimElapsedTime(0.7f);
    EXPECT_EQ(boat->m_fClock, 0.7f);

    boat->m_wFlags |= cModelPart::FLAG_UNDER_PHYSICS;
    // Without this stop, SetAnim would find the same animation playing, take just the time and
    // leave the slave's animation as it was.
    legs->StopAnimation(0);
    legs->SetAnim(0, 0.0f, -1.0f);
    EXPECT_EQ(boat->m_nCurAnim, 0) << "flag 0x0001 takes the plain name";

    // The slave has neither "legs/run" nor "run", and a forward that finds no animation raises an
    // error.
    EXPECT_TRUE(test::RaisesError([&] { legs->SetAnim(1, 0.0f, -1.0f); }));
    EXPECT_TRUE(log.Has("Could not forward animation run from legs to boat model m.model\n"));
    // Unlinks the slave while both parts still exist, so neither model is destroyed with a link to
    // the other.
    boat->SetSyncWith(nullptr);
}

TEST(ModelPart, AMasterPicksTheVariantOfItsFirstSlave)
{
    tOwners owners;
    tPartRig master({ "root" }, { -1 }), slave({ "root" }, { -1 });
    master.AddPart("p", "root");
    master.Gather();
    // Three animations share the name "walk", so the index found shows which variant was picked: 2
    // at index 0, 3 at index 1, 0 at index 2.
    const uint8_t variants[] = { 2, 3, 0 };
    for (uint8_t v : variants)
        AddPosing(master.def.GetPart(0), "walk", 1.0f, 0.0f)->m_byVariant = v;
    slave.AddPart("q", "root");
    slave.Gather();
    slave.def.m_wFileWord = 3;
    cPartsInstance m(&master.def), s(&slave.def);
    owners.Carry(0, &m);
    owners.Carry(1, &s);
    // With nothing following, the variants are not filtered and the first name match wins.
    EXPECT_EQ(m.GetPart(0)->GetAnimIndex("walk"), 0) << "no slave: every variant";
    s.GetPart(0)->SetSyncWith(m.GetPart(0));
    // The slave's file word 3 matches the variant at index 1, so the earlier variant 2 is passed
    // over.
    EXPECT_EQ(m.GetPart(0)->GetAnimIndex("walk"), 1);
    // The word is changed in the definition after the instance was made, and the result still
    // changes, so it is read at each lookup. No variant is 5, and the search falls to the entry
    // with variant 0.
    slave.def.m_wFileWord = 5;
    EXPECT_EQ(m.GetPart(0)->GetAnimIndex("walk"), 2);
    s.GetPart(0)->SetSyncWith(nullptr);
}

TEST(ModelPart, SlaveChainsRelinkAndRefuseLoops)
{
    test::cLogCapture log;
    tOwners owners;
    tPartRig rig({ "root" }, { -1 });
    for (const char* name : { "a", "b", "c", "d" })
        rig.AddPart(name, "root");
    // No bones are gathered here; the chain needs parts and links, not bones.
    cPartsInstance one(&rig.def);
    owners.Carry(0, &one);
    cModelPart* master = one.GetPart(0);
    cModelPart* slaves[3] = { one.GetPart(1), one.GetPart(2), one.GetPart(3) };
    for (cModelPart* s : slaves)
        s->SetSyncWith(master);
    auto chain = [&] {
        std::vector<cModelPart*> order;
        // Walks from the master's first link through each slave's next link. It steps over the
        // addresses of the links themselves, so an invalid link ends the loop before it is
        // followed.
        for (cModelPartLink* link = &master->m_FirstSlave; link->IsValid(); link = &(*link)->m_NextSlave)
            order.push_back(*link);
        return order;
    };
    EXPECT_EQ(chain(), (std::vector<cModelPart*>{ slaves[2], slaves[1], slaves[0] })) << "each new slave heads it";
    // The chain is 2, 1, 0, so this takes out the middle entry: the one before it has to point
    // past it. The later call for slaves[2] takes out the head, where the master's own link has to
    // change.
    slaves[1]->SetSyncWith(nullptr);
    EXPECT_EQ(chain(), (std::vector<cModelPart*>{ slaves[2], slaves[0] }));
    EXPECT_FALSE(slaves[1]->m_Master.IsValid());
    slaves[2]->SetSyncWith(nullptr);
    EXPECT_EQ(chain(), (std::vector<cModelPart*>{ slaves[0] }));

    // A part that follows, however far down, cannot become the master.
    slaves[1]->SetSyncWith(slaves[0]);
    // Here slaves[1] follows slaves[0], which follows master. Accepting this call would close a
    // ring, and forwarding along it would have no end.
    master->SetSyncWith(slaves[1]);
    // The shortest ring is a part that follows itself; it is refused with the same message, which
    // makes the count 2.
    master->SetSyncWith(master);
    EXPECT_FALSE(master->m_Master.IsValid());
    EXPECT_EQ(log.Count("cannot follow a part that follows it"), 2);
    master->SetAnimElapsedTime(1.5f);
    // The time travels two links down: from the master to slaves[0], and from there to slaves[1].
    EXPECT_EQ(slaves[1]->m_fClock, 1.5f);
    // Taken apart from the far end, so each part is unlinked while its master still has its place.
    slaves[1]->SetSyncWith(nullptr);
    slaves[0]->SetSyncWith(nullptr);
}

TEST(ModelPart, AForwardedNameThatDoesNotFitFindsNothing)
{
    test::cLogCapture log;
    tOwners owners;
    tPartRig master({ "root" }, { -1 }), slave({ "root" }, { -1 });
    // Joined with the slash they give 200 + 1 + 100 = 301 characters, more than the forwarded name
    // can hold.
    const std::string longName(200, 'n'), longAnim(100, 'w');
    master.AddPart(longName.c_str(), "root");
    master.Gather();
    AddPosing(master.def.GetPart(0), longAnim.c_str(), 1.0f, 0.0f);
    slave.AddPart("s", "root");
    slave.Gather();
    // The cut name would be these 259 bytes.
    AddPosing(slave.def.GetPart(0), (longName + "/" + longAnim).substr(0, 259).c_str(), 1.0f, 0.0f);
    // The plain name comes second, so index 1 proves that the cut name at index 0 was not matched.
    AddPosing(slave.def.GetPart(0), longAnim.c_str(), 1.0f, 0.0f);
    cPartsInstance m(&master.def), s(&slave.def);
    owners.Carry(0, &m);
    owners.Carry(1, &s);
    s.GetPart(0)->SetSyncWith(m.GetPart(0));
    m.GetPart(0)->SetAnim(0, 0.0f, -1.0f);
    EXPECT_EQ(s.GetPart(0)->m_nCurAnim, 1) << "the plain name, never the cut one";
    s.GetPart(0)->SetSyncWith(nullptr);
}

// Creating a scripted machine of a class that exists is shown with the script classes.
TEST(ModelPart, InitStartsADefaultAndBindsItsMachine)
{
    test::cLogCapture log;
    tPartRig rig({ "root" }, { -1 });
    rig.AddPart("a", "root");
    // The "bsm" parameter names the class of the machine that Init tries to create.
    rig.AddPart("b", "root")->SetParam("bsm", "good");
    rig.AddPart("c", "root")->SetParam("bsm", "bad");
    rig.Gather();
    AddPosing(rig.def.GetPart(0), "default", 1.0f, 0.0f);
    cPartsInstance model(&rig.def);
    // A result of 0 says there is no machine; it is no failure, as the next check finds "default"
    // playing.
    EXPECT_EQ(model.GetPart(0)->Init(), 0);
    EXPECT_EQ(model.GetPart(0)->m_nCurAnim, 0);
    auto* machine = new cScriptedBodyStateMachine;
    // The part owns the machine from here on, so the test does not destroy it.
    model.GetPart(1)->m_pstmBody = machine;
    EXPECT_EQ(model.GetPart(1)->Init(), 1) << "a machine already set";
    EXPECT_EQ(model.GetPart(1)->m_pstmBody, machine);
    // A class that cannot be created leaves the part without a machine, with two lines in the log,
    // and does not raise an error.
    EXPECT_EQ(model.GetPart(2)->Init(), 0);
    EXPECT_EQ(model.GetPart(2)->m_pstmBody, nullptr);
    EXPECT_TRUE(log.Has("Could not create scripted body state machine with class bad\n")) << log.Get();
    EXPECT_TRUE(log.Has("Could not create scripted body state machine: bad\n")) << log.Get();

    // An owner of a manager that is no server, with entity flag 0x2000: a plain machine, whatever "bsm" says.
    tOwnersOf<test::cClientObjManager> owners;
    // The flag has to be in place before SetOwner, because that call is what gives the parts their
    // machines.
    owners.entities[0]->m_nEntityFlags |= 0x2000;
    cPartsInstance client(&rig.def);
    client.SetOwner(owners.entities[0]);
    // Part 0 has no "bsm" and part 2 names a bad class, yet both get the plain machine here. Each
    // machine must also point back at its own part.
    for (int i = 0; i < 3; i++) {
        ASSERT_NE(client.GetPart(i)->m_pstmBody, nullptr) << i;
        EXPECT_STREQ(client.GetPart(i)->m_pstmBody->GetMachineReplicator()->GetName(), "BodyStateMachine") << i;
        EXPECT_EQ(client.GetPart(i)->m_pstmBody->m_pPart, client.GetPart(i)) << i;
    }
    // Takes the owner off the model before the model is destroyed, because the entity does not
    // carry it.
    client.SetSavedOwner(nullptr);

    // The plain object manager runs the server: the flag asks for nothing there.
    tOwners servers;
    servers.entities[0]->m_nEntityFlags |= 0x2000;
    cPartsInstance served(&rig.def);
    served.SetOwner(servers.entities[0]);
    EXPECT_EQ(served.GetPart(0)->m_pstmBody, nullptr);
    EXPECT_EQ(served.GetPart(2)->m_pstmBody, nullptr) << "the bad class makes none";
    served.SetSavedOwner(nullptr);
}

TEST(ModelPart, TheMachineHearsWhatItHasNotEvaluated)
{
    tPartRig rig({ "root" }, { -1 });
    rig.AddPart("a", "root");
    rig.Gather();
    cPartsInstance model(&rig.def);
    cModelPart* part = model.GetPart(0);
    auto* machine = new cNotingMachine;
    // Init did not create this machine, so its pointer back to the part has to be set by hand.
    machine->m_pPart = part;
    part->m_pstmBody = machine;
    machine->m_CurCmd.m_dwCommand = 0x0008;
    machine->m_CurCmd.m_vCommand = tVect3(1, 2, 3);
    // A current command that is not yet evaluated is what makes the part send it again on the next
    // Update.
    machine->m_bEvaluated = 0;
    part->Update(0.1f);
    EXPECT_EQ(machine->m_bEvaluated, 1) << "the re-sent command is taken and evaluated";
    machine->m_dwStatus = 0x10000;
    part->Update(0.1f);
    part->Update(0.1f);
    // Three updates make two commands. The first re-sends 0x0008, a later one sends 0x0008 |
    // 0x10000 = 0x10008, and once that is the current command there is nothing new to send.
    ASSERT_EQ(machine->m_Seen.size(), 2u);
    EXPECT_EQ(machine->m_Seen[0].m_dwCommand, 0x0008u);
    // The vector adds up in the machine. Sending (1, 2, 3) again would double it; a zero vector
    // leaves the sum as it is, as the z of 3 below confirms.
    EXPECT_EQ(machine->m_Seen[0].m_vCommand.x, 0.0f) << "the vector is not sent again";
    EXPECT_EQ(machine->m_Seen[1].m_dwCommand, 0x10008u) << "the status bits join";
    EXPECT_EQ(machine->m_CurCmd.m_dwCommand, 0x10008u);
    EXPECT_EQ(machine->m_PrevCmd.m_dwCommand, 0x0008u);
    EXPECT_EQ(machine->m_CurCmd.m_vCommand.z, 3.0f) << "the sum stays";
    // The machine is updated on each of the three frames, whether or not a command went out.
    EXPECT_EQ(machine->m_nUpdates, 3);
}

TEST(ModelPart, ModelCommandsGoToEveryPartLastFirst)
{
    tPartRig rig({ "root" }, { -1 });
    const uint32_t answers[] = { 1, 4, 0 };
    for (uint32_t answer : answers) {
        auto* part = static_cast<cCountingPart*>(rig.def.CreateModelPart("TestCountingPart"));
        part->SetBase("root");
        // Set on the definition's part; the instance's part has it because cCountingPart::Clone
        // copies it.
        part->m_dwAnswer = answer;
    }
    cPartsInstance model(&rig.def);
    tBodyCommand command;
    command.m_dwCommand = 0x20;
    // The parts' answers 1, 4 and 0 combine to 5, so one part's answer does not hide another's.
    EXPECT_EQ(model.SetCommand(&command), 5u);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(static_cast<cCountingPart*>(model.GetPart(i))->m_Seen, std::vector<uint32_t>{ 0x20 }) << i;
    tPartRig bare({ "root" }, { -1 });
    cPartsInstance none(&bare.def);
    EXPECT_EQ(none.SetCommand(&command), 0u);
}

TEST(ModelPart, TheInstanceBoundIsCachedAndFallsBackToTheBones)
{
    tPartRig rig({ "root", "a", "b" }, { -1, 0, 1 });
    auto* part = static_cast<cCountingPart*>(rig.def.CreateModelPart("TestCountingPart"));
    // With its base at "a" the part holds a and b but not root, so root's box at x = 0 stays out
    // of the bound.
    part->SetBase("a");
    rig.Gather();
    cPartsInstance model(&rig.def);
    auto* p = static_cast<cCountingPart*>(model.GetPart(0));
    // A frame of zero length brings the part up to date before its bound is asked for.
    p->Update(0.0f);
    tAABB box;
    model.GetAABB(&box);
    EXPECT_EQ(p->m_nBounds, 1);
    // The bones carry boxes of half size 0.5: 1 - 0.5 = 0.5 on the left and 2 + 0.5 = 2.5 on the
    // right.
    EXPECT_FLOAT_EQ(box.min.x, 0.5f) << "bones a and b at x = 1 and 2";
    EXPECT_FLOAT_EQ(box.max.x, 2.5f);
    model.GetAABB(&box);
    EXPECT_EQ(p->m_nBounds, 1) << "no transform change: the stored box";
    tVect3 at(10, 0, 0);
    // Moving the model changes its transform, which is what makes the stored box stale; the new
    // one is 0.5 + 10 = 10.5 on the left.
    model.SetPos(&at);
    model.GetAABB(&box);
    EXPECT_EQ(p->m_nBounds, 2);
    EXPECT_FLOAT_EQ(box.min.x, 10.5f);

    // Bones flat in two axes: the part is left out, the bones' exact bound stands.
    const tAABB flat(-0.5f, 0, 0, 0.5f, 0, 0);
    for (int i = 0; i < 3; i++)
        model.m_pOwnSkeleton->BoneAt(i)->SetInitBound_AABB(&flat);
    // New bone boxes alone are no transform change, so without this call GetAABB would hand back
    // the stored box.
    model.Bone("a")->InvalidateTM();
    model.GetAABB(&box);
    tAABB exact;
    model.GetExactBound(&exact);
    EXPECT_EQ(box.min.x, exact.min.x);
    EXPECT_EQ(box.max.x, exact.max.x);
}

TEST(ModelPart, InstancesSyncByNameAndPassOwnersOnce)
{
    tPartRig a({ "root" }, { -1 }), b({ "root" }, { -1 });
    for (tPartRig* rig : { &a, &b }) {
        rig->AddPart("p", "root");
        rig->Gather();
    }
    AddPosing(a.def.GetPart(0), "idle", 1.0f, 0.0f);
    AddPosing(a.def.GetPart(0), "walk", 1.0f, 0.0f);
    AddPosing(b.def.GetPart(0), "walk", 1.0f, 0.0f);
    cPartsInstance from(&a.def), to(&b.def);
    // "walk" is index 1 in the source and index 0 in the target, so matching by index could not
    // pass.
    from.GetPart(0)->SetAnim(1, 0.4f, -1.0f);
    from.GetPart(0)->SetRotAngles(tVect3(0, 30, 0));
    to.SyncWithModel(&from);
    cModelPart* d = to.GetPart(0);
    EXPECT_EQ(d->m_nCurAnim, 0);
    // The source's index is kept next to the part's own one. A later sync can compare it with the
    // source and need not look up the name again.
    EXPECT_EQ(d->m_nSyncAnim, 1);
    EXPECT_FLOAT_EQ(d->m_fClock, 0.4f);
    EXPECT_EQ(d->m_vRotAngles.y, 30.0f);
    from.GetPart(0)->StopAnimation(0);
    to.SyncWithModel(&from);
    EXPECT_EQ(d->m_nCurAnim, -1);
    // Moves the clock away by hand, so the next check shows that a sync copies the clock even when
    // both parts are already stopped.
    d->SetAnimElapsedTime(2.0f);
    to.SyncWithModel(&from);
    EXPECT_EQ(d->m_fClock, from.GetPart(0)->m_fClock) << "stopped once; the clock follows";

    tOwners owners;
    to.SetOwner(owners.entities[0]);
    to.SetOwner(owners.entities[0]);
    EXPECT_EQ(to.GetOwner(), owners.entities[0]);
    EXPECT_EQ(to.GetPart("p"), d);
    // Part names are matched with case, and a null name finds nothing.
    EXPECT_EQ(to.GetPart("P"), nullptr);
    EXPECT_EQ(to.GetPart(static_cast<const char*>(nullptr)), nullptr);
    to.SetSavedOwner(nullptr);
}

TEST(ModelPart, APlainModelIsItsOwnTag)
{
    struct cPlainModel : cModel
    {
    } model;
    // A model without tags answers with itself for an index and for a name alike, although its tag
    // count is 0. A caller may therefore use the result without checking the count.
    EXPECT_EQ(model.GetTag(0), &model);
    EXPECT_EQ(model.GetTag("any"), &model);
    EXPECT_EQ(model.GetTagCount(), 0);
    EXPECT_EQ(model.GetModelType(), cModel::MODEL_PLAIN);
}

TEST(ModelPart, TheSegmentHitsTheBoneMetFirst)
{
    tPartRig rig({ "root", "near", "far" }, { -1, 0, 1 });
    rig.AddPart("p", "root");
    rig.Gather();
    // Boxes overlapping in x: 0.5 to 2.2 and 1.5 to 2.5.
    const tAABB wide(-0.5f, -0.5f, -0.5f, 1.2f, 0.5f, 0.5f);
    // Bone "near" sits at x = 1, so its box runs from 1 - 0.5 to 1 + 1.2. It is set on the
    // definition before the instance is made from it.
    rig.Bone("near")->SetInitBound_AABB(&wide);
    cPartsInstance model(&rig.def);
    tVect3 hit, local;
    // The second segment starts inside the box of "near", so the hit is the start point itself,
    // 0.7. The third runs backwards and meets the right side of "far" at 2.5 before that of "near"
    // at 2.2. The last passes above the boxes at y = 3.
    const struct { tVect3 from, to; const char* bone; float x; } cases[] = {
        { { -5, 0, 0 }, { 5, 0, 0 }, "root", -0.5f },
        { { 0.7f, 0, 0 }, { 5, 0, 0 }, "near", 0.7f },
        { { 5, 0, 0 }, { 1.0f, 0, 0 }, "far", 2.5f },
        { { -5, 3, 0 }, { 5, 3, 0 }, nullptr, 0.0f },
    };
    for (const auto& c : cases) {
        cBone* bone = model.GetPart(0)->RayHitBone(c.from, c.to, &hit, &local);
        if (!c.bone) {
            EXPECT_EQ(bone, nullptr);
            // A miss leaves no hit point to compare.
            continue;
        }
        ASSERT_NE(bone, nullptr) << c.bone;
        EXPECT_STREQ(bone->GetName(), c.bone);
        EXPECT_FLOAT_EQ(hit.x, c.x) << c.bone;
    }
}

TEST(ModelPart, BonesBelongToTheDeepestBaseAbove)
{
    tBody body;
    // Spine and head also hang below the legs bone, but the torso base is nearer to them and takes
    // them. Root lies above both bases and belongs to neither part.
    const struct { const char* bone; bool legs, torso; } cases[] = {
        { "root", false, false }, { "legs", true, false }, { "spine", false, true }, { "head", false, true },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(body.Legs()->IsBoneInPart(body.Bone(c.bone), &body.def), c.legs) << c.bone;
        EXPECT_EQ(body.Torso()->IsBoneInPart(body.Bone(c.bone), &body.def), c.torso) << c.bone;
    }
    EXPECT_EQ(body.Torso()->m_wBoneCount, 2);
    // One bit per bone index: spine is 2 and head is 3, so 4 + 8 = 0xC.
    EXPECT_EQ(body.Torso()->m_qwBoneMask, 0xCu);
    EXPECT_EQ(body.Bone("head")->m_pPart, body.Torso());
    EXPECT_EQ(body.Bone("head")->m_ucPartIndex, 1);
    EXPECT_EQ(body.Bone("head")->m_byPart, 1);

    // Loading finds the same bones by the part numbers they carry.
    body.Torso()->FastGatherBones(&body.def, 1);
    EXPECT_EQ(body.Torso()->m_wBoneCount, 2);
    EXPECT_EQ(body.Torso()->m_ppBones[1], body.Bone("head"));
    // No bone carries part number 7. The earlier list is dropped and the part ends with a null
    // array, not an old or empty one.
    body.Torso()->FastGatherBones(&body.def, 7);
    EXPECT_EQ(body.Torso()->m_wBoneCount, 0);
    EXPECT_EQ(body.Torso()->m_ppBones, nullptr);
}

TEST(ModelPart, ClonesShareTheDefinitionAndCopyBlenders)
{
    tBody body;
    cModelAnimBone* walk = AddPosing(body.Torso(), "walk", 1.0f, 0.0f);
    cModelAnimBone* run = AddPosing(body.Torso(), "run", 1.0f, 0.0f);
    // Becomes index 2 in the list, after the two bone animations it mixes.
    body.Torso()->AddAnim(NewBlender("mix", walk, run));
    const tVect3 turned(0, 20, 0);
    // The base bone of the torso is turned in the definition; the clone is expected to start with
    // that turn in its own angles.
    body.Bone("spine")->SetRotRelAngles(&turned);
    {
        // The inner scope destroys the instance first, so the last check reads the definition's
        // list after the clones are gone.
        cPartsInstance model(&body.def);
        cModelPart* torso = model.GetPart(1);
        // Compares the pointers, not the text: the clone uses the definition's string and must not
        // free it.
        EXPECT_EQ(torso->m_pName, body.Torso()->m_pName);
        EXPECT_EQ(torso->m_pBaseBone, model.Bone("spine"));
        EXPECT_EQ(torso->GetAnim(0), walk);
        ASSERT_NE(torso->GetAnim(2), nullptr);
        // A blender is copied for each instance, while the bone animations are the definition's
        // own objects. IsClone tells the two apart when the instance is freed.
        EXPECT_NE(torso->GetAnim(2), body.Torso()->GetAnim(2));
        EXPECT_TRUE(torso->GetAnim(2)->IsClone());
        // The bone pointers lead into the instance's skeleton, in the same order as in the
        // definition, so the bone mask can stay the same.
        EXPECT_EQ(torso->m_ppBones[1], model.Bone("head"));
        EXPECT_EQ(model.Bone("head")->m_pPart, torso);
        EXPECT_EQ(torso->m_qwBoneMask, body.Torso()->m_qwBoneMask);
        EXPECT_NEAR(torso->m_vRotAngles.y, 20.0f, 1e-4f);
        EXPECT_EQ(torso->Clone(nullptr), nullptr);
    }
    // The instance freed its clone only; the definition's list stands (ASan checks the rest).
    EXPECT_EQ(body.Torso()->GetAnim(2)->GetName(), std::string("mix"));
}

TEST(ModelPart, ResetAnimSetDropsWhatThePaksAdded)
{
    tPartRig rig({ "root" }, { -1 });
    rig.AddPart("p", "root");
    rig.Gather();
    for (int i = 0; i < 10; i++)
        AddPosing(rig.def.GetPart(0), ("d" + std::to_string(i)).c_str(), 1.0f, 0.0f);
    cModelAnimPak pak;
    for (int i = 0; i < 4; i++)
        pak.AddAnim(0, NewBoneAnim(("k" + std::to_string(i)).c_str(), 1.0f));
    pak.AddAnim(0, NewBlender("b0", pak.GetAnim(0, 0), pak.GetAnim(0, 1)));
    pak.AddAnim(0, NewBlender("b1", pak.GetAnim(0, 2), pak.GetAnim(0, 3)));
    // Stored for part 1, so it must not reach part 0: 10 of its own + 4 + 2 = 16.
    pak.AddAnim(1, NewBoneAnim("elsewhere", 1.0f));
    // Starts after the rig and the pak are built, so the difference covers just what the instance
    // makes and frees.
    tCounting counting;
    const int liveBefore = tCounting::Live();
    {
        cPartsInstance model(&rig.def);
        cModelPart* part = model.GetPart(0);
        part->AddAnimPak(&pak);
        ASSERT_EQ(part->m_wAnimCount, 16);
        // The added entries follow the part's own ten: 10 to 13 are the pak's bone animations,
        // shared, and 14 and 15 are the blender clones.
        EXPECT_EQ(part->GetAnim(10), pak.GetAnim(0, 0));
        EXPECT_NE(part->GetAnim(14), pak.GetAnim(0, 4)) << "a blender comes as a clone";
        // Index 14 lies past the ten that remain, so the reset has to stop it before its clone
        // goes.
        part->SetAnim(14, 0.0f, -1.0f);
        part->ResetAnimSet();
        EXPECT_EQ(part->m_wAnimCount, 10);
        EXPECT_EQ(part->m_nCurAnim, -1) << "a dropped animation stops";
        EXPECT_EQ(part->GetAnim(9), rig.def.GetPart(0)->GetAnim(9));
    }
    EXPECT_EQ(tCounting::Live(), liveBefore) << "the clones went";
}

TEST(ModelPart, AnimationsAreAddedRemovedAndDeletedByName)
{
    test::cLogCapture log;
    cModelPart part;
    cModelAnimBone* a = NewBoneAnim("a", 1.0f);
    part.AddAnim(a);
    part.AddAnim(NewBoneAnim("b", 1.0f));
    auto* plain = static_cast<cModelAnim*>(cModelAnim::CreateModel());
    part.AddAnim(plain);
    EXPECT_EQ(part.m_wAnimCount, 2) << "a plain animation is no bone animation";
    // The list refused it, so it still belongs to the test.
    plain->Destroy();
    // Removing takes the animation off the list without freeing it, and the test destroys it at
    // the end. The entries behind it move up, so "b" goes from 1 to 0. DeleteAnim, in contrast,
    // frees what it takes out.
    part.RemoveAnim(a);
    EXPECT_EQ(part.GetAnimIndex("b"), 0);
    part.DeleteAnim("b");
    // An unknown name changes nothing.
    part.DeleteAnim("none");
    EXPECT_EQ(part.m_wAnimCount, 0);
    // When the last entry goes, the array goes with it and the pointer is null.
    EXPECT_EQ(part.m_ppAnims, nullptr);
    a->Destroy();
}

TEST(ModelPart, TheModelFileRecordRoundTrips)
{
    tBody body;
    cModelPart* legs = body.Legs();
    legs->SetParam("bsm", "cHumanLegs");
    cModelAnimBone* walk = AddPosing(legs, "walk", 2.0f, 0.0f);
    // The legs part holds one bone, so this leaves "walk" without a control to write.
    walk->SetControl(0, nullptr);
    cModelAnimBone* walk2 = NewBoneAnim("walk2", 2.0f, 1);
    walk2->m_pBaseAnim = walk;
    // The base animation is stored as an index into the entries already read, so "walk" has to
    // stand before "walk2".
    legs->AddAnim(walk2);
    const std::vector<uint8_t> record = SavedRecord(legs);
    ASSERT_GT(record.size(), 2u);
    // The record opens with its type id, low byte first.
    EXPECT_EQ(record[0] | record[1] << 8, 0xD1A1);

    cModelPart* loaded = test::LoadedPartRecord(record);
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->m_pName, "legs");
    EXPECT_STREQ(loaded->m_pBaseName, "legs");
    EXPECT_STREQ(loaded->m_pBsmClass, "cHumanLegs");
    ASSERT_EQ(loaded->m_wAnimCount, 2);
    EXPECT_EQ(loaded->GetAnim(0)->GetBaseAnim(), nullptr);
    EXPECT_EQ(loaded->GetAnim(1)->GetBaseAnim(), loaded->GetAnim(0));
    // Saving the loaded part again must give the same bytes, which also covers the fields that are
    // not compared one by one.
    EXPECT_EQ(SavedRecord(loaded), record);
    loaded->Destroy();

    // The first entry's base index: 0xFFFF (none) as written.
    const size_t at = 2 + 1 + 4 + 1 + 4 + 1 + 10 + 2;
    // The offset adds up to 25: the type id, three strings with a length byte each, and the
    // animation count.
    EXPECT_EQ(record[at] | record[at + 1] << 8, 0xFFFF);
    EXPECT_EQ(record[at + 2] | record[at + 3] << 8, cModelAnimBone::s_Replicator.GetTypeId());
}

TEST(ModelPart, DamagedModelFileRecordsAreRefused)
{
    test::cLogCapture log;
    cModelPart part;
    part.SetName("p");
    part.AddAnim(NewBoneAnim("a", 1.0f));
    part.AddAnim(NewBoneAnim("b", 1.0f));
    const std::vector<uint8_t> record = SavedRecord(&part);
    const size_t first = 2 + 2 + 1 + 1 + 2;  // type id, "p", two empty strings, the count
    // The two names have the same length, so both entries have the same size and the second one
    // starts halfway through what follows the count.
    const size_t second = record.size() - (record.size() - first) / 2;

    // A base index at or past its own entry names nothing read yet.
    std::vector<uint8_t> forward = record;
    // Entry 0 now names entry 1 as its base. This damage is logged and the base left empty; the
    // part still loads, unlike the cases below.
    forward[first] = 1;
    forward[first + 1] = 0;
    cModelPart* loaded = test::LoadedPartRecord(forward);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetAnim(0)->GetBaseAnim(), nullptr);
    EXPECT_TRUE(log.Has("names animation 1, not read before it"));
    loaded->Destroy();

    const uint16_t plain = cModelAnim::s_Replicator.GetTypeId();
    // Each offset aims at one field: second + 2 skips the base index and lands on the type id, and
    // first - 2 is the count. Values are low byte first, so FF 7F reads as 32767.
    const struct { const char* what; size_t at; std::vector<uint8_t> bytes; const char* message; } cases[] = {
        { "a plain animation", second + 2, { uint8_t(plain), uint8_t(plain >> 8) }, "which is no bone animation" },
        { "an id of no class", second + 2, { 0x34, 0x12 }, "type id 1234" },
        { "a count past the chunk", first - 2, { 0xFF, 0x7F }, "Part animation count 32767" },
    };
    for (const auto& c : cases) {
        // Cleared for each case, so a message from an earlier one cannot satisfy the check.
        log.Clear();
        // A new copy each time, so one case's damage does not carry over into the next.
        std::vector<uint8_t> damaged = record;
        for (size_t i = 0; i < c.bytes.size(); i++)
            damaged[c.at + i] = c.bytes[i];
        EXPECT_TRUE(test::RaisesError([&] { test::LoadedPartRecord(damaged); })) << c.what;
        EXPECT_TRUE(log.Has(c.message)) << c.what << ": " << log.Get();
    }
}

TEST(ModelPart, SaveGameRecordsKeepPlayStateAndLinks)
{
    tOwners owners;
    tPartRig rig({ "root" }, { -1 });
    rig.AddPart("a", "root");
    rig.AddPart("b", "root");
    rig.Gather();
    AddPosing(rig.def.GetPart(0), "walk", 2.0f, 0.0f);
    AddPosing(rig.def.GetPart(0), "run", 2.0f, 0.0f);
    AddPosing(rig.def.GetPart(1), "walk", 2.0f, 0.0f);

    cPartsInstance idle(&rig.def);
    cByteStream stream;
    idle.GetPart(0)->GameSave(&stream);
    EXPECT_EQ(stream.GetSize(), 46);
    EXPECT_EQ(stream.GetBuffer()[44] | stream.GetBuffer()[45], 0) << "no machine: type id 0";
    stream.Empty();
    idle.GameSave(&stream);
    // A head of 36 bytes for the model, then 46 for each of the two parts: 36 + 92 = 128.
    EXPECT_EQ(stream.GetSize(), 128);

    cPartsInstance saved(&rig.def), other(&rig.def);
    // The link between the two models is saved as a reference to an entity, so both models need
    // one in the manager.
    owners.Carry(0, &saved);
    owners.Carry(1, &other);
    other.GetPart(1)->SetSyncWith(saved.GetPart(0));
    saved.GetPart(0)->SetAnim(0, 0.5f, -1.0f);
    saved.GetPart(0)->SetRotAngles(tVect3(1, 2, 3));
    auto* machine = new cScriptedBodyStateMachine;
    machine->m_pPart = saved.GetPart(1);
    saved.GetPart(1)->m_pstmBody = machine;

    // The entity list must be set before the reference list is built, and both before GameSave
    // writes the link.
    SetReferenceEntityList(&owners.manager);
    BuildReferenceList();
    stream.Empty();
    saved.GameSave(&stream);
    // That is 36 + 47 + 50 = 133: the valid link costs one byte more, and the machine adds its
    // four bytes of data after the type id.
    EXPECT_EQ(stream.GetSize(), 36 + (46 + 1) + (46 + 4)) << "one valid link, one machine";
    // Part b's machine: its type id, then the id -1 of no script object.
    const uint8_t machineData[] = { 0x6E, 0x2B, 0xFF, 0xFF, 0xFF, 0xFF };
    EXPECT_EQ(std::vector<uint8_t>(stream.GetBuffer() + stream.GetSize() - 6, stream.GetBuffer() + stream.GetSize()),
              std::vector<uint8_t>(std::begin(machineData), std::end(machineData)));
    ClearReferenceList();

    cPartsInstance loaded(&rig.def);
    BuildReferenceList();
    stream.Rewind();
    EXPECT_TRUE(loaded.GameLoad(&stream));
    // The loaded links are still unresolved references. They are turned into parts here, which has
    // to happen before the list is cleared.
    RelinkEntityReferences();
    ClearReferenceList();
    cModelPart* part = loaded.GetPart(0);
    EXPECT_EQ(part->m_nCurAnim, 0);
    EXPECT_EQ(part->m_fClock, 0.5f);
    EXPECT_EQ(part->m_vRotAngles.z, 3.0f);
    EXPECT_EQ(static_cast<cModelPart*>(part->m_FirstSlave), other.GetPart(1));
    // The bone has the animation's own control again, so loading starts the animation anew and
    // does not just restore its index.
    EXPECT_EQ(loaded.GetPart(0)->GetAnim(0)->GetControl(0), loaded.Bone("root")->m_pAnimControl) << "applied again";
    ASSERT_NE(loaded.GetPart(1)->m_pstmBody, nullptr);
    EXPECT_STREQ(loaded.GetPart(1)->m_pstmBody->GetClassType(), "ScriptedBodyStateMachine");
    EXPECT_EQ(loaded.GetPart(1)->m_pstmBody->m_bGameLoaded, 1);
    EXPECT_EQ(static_cast<cScriptedBodyStateMachine*>(loaded.GetPart(1)->m_pstmBody)->m_nObjectId, -1);
    // The machine is newly made while loading, so it must point at the loaded part and not at the
    // one it was saved from.
    EXPECT_EQ(loaded.GetPart(1)->m_pstmBody->m_pPart, loaded.GetPart(1));
    // The loaded part points at a slave whose master is the part in "saved". Its link is therefore
    // cut by hand, and the slave then leaves its real master.
    part->m_FirstSlave.Unlink();
    other.GetPart(1)->SetSyncWith(nullptr);
    // The manager is a local of this test, so the global pointer to it must not outlive it.
    SetReferenceEntityList(nullptr);
}

TEST(ModelPart, AMachineOfNoKnownClassFailsTheLoad)
{
    test::cLogCapture log;
    tPartRig rig({ "root" }, { -1 });
    rig.AddPart("a", "root");
    rig.AddPart("b", "root");
    rig.Gather();
    cPartsInstance model(&rig.def);
    cByteStream stream;
    model.GameSave(&stream);
    // Part a's machine id, the last two bytes of its 46-byte record.
    uint8_t* bytes = stream.GetBuffer();
    // The model's head takes 36 bytes and the machine id stands at 44 in the part's record. Low
    // byte first, the two bytes read as 1234.
    bytes[36 + 44] = 0x34;
    bytes[36 + 45] = 0x12;
    stream.Rewind();
    // An unknown machine class makes GameLoad return false and log the id; it does not raise an
    // error as the model file records do.
    EXPECT_FALSE(model.GameLoad(&stream));
    EXPECT_TRUE(log.Has("type id 1234, which no class has"));
}

TEST(ModelPart, AnimationBoundsComeFromARealPart)
{
    tPartRig rig({ "root", "a" }, { -1, 0 });
    rig.AddPart("p", "root");
    rig.Gather();
    // Bone a walks from x = 1 to x = 3 over the animation's 1 s.
    cModelAnimBone* anim = NewBoneAnim("walk", 1.0f, 2);
    class cWalk : public cPosControl
    {
    public:
        using cPosControl::cPosControl;
        uint16_t Transform(float t, tVect3* position, tQuaternion*, tVect3*, cBoneStatic*) override
        {
            *position = tVect3(1.0f + 2.0f * t, 0, 0);
            // The mask reports a position and nothing else, so rotation and scale keep what they
            // had.
            return MASK_POS;
        }
    };
    auto* walk = new cWalk(g_vZero);
    // Built directly and not through Make, so the owner has to be filled in here.
    walk->m_pOwner = anim;
    // Slot 1 is bone a; root, in slot 0, has no control and stays still.
    anim->SetControl(1, walk);
    rig.def.GetPart(0)->AddAnim(anim);
    cPartsInstance model(&rig.def);
    cModelPart* part = model.GetPart(0);
    // Something has to be playing for the later check to show that GenerateBound stops the part.
    part->SetAnim(0, 0.0f, -1.0f);
    // A copy and not a reference, since generating moves this very bone through the animation.
    const tVect3 before = model.Bone("a")->m_PosRel;
    anim->GenerateBound(part);
    ASSERT_EQ(anim->m_wBoundCount, 4);
    // The four samples lie 0.25 s apart, at 0, 0.25, 0.5 and 0.75 s, so 1 + 2t gives these
    // centres. Half a box, 0.5, is added for the right side.
    const float centres[] = { 1.0f, 1.5f, 2.0f, 2.5f };
    for (int i = 0; i < 4; i++)
        EXPECT_FLOAT_EQ(anim->m_pBounds[i].max.x, centres[i] + 0.5f) << i;
    EXPECT_EQ(part->m_nCurAnim, -1) << "generating stops the part";
    EXPECT_EQ(model.Bone("a")->m_PosRel.x, before.x) << "the pose is restored";
    // Started again because generating the bounds stopped it.
    part->SetAnim(0, 0.0f, -1.0f);
    part->SetAnimElapsedTime(0.125f);
    tAABB box;
    part->GetBound(&box);
    // 0.125 s is half of the 0.25 s step, so the right side is the mean of samples 0 and 1: (1.5 +
    // 2.0) / 2 = 1.75.
    EXPECT_FLOAT_EQ(box.max.x, 1.75f) << "halfway between samples 0 and 1";
}

TEST(ModelPart, PartsFreeWhatTheyOwn)
{
    // Machines live in the script arena, which is made on first use and stays.
    (new cNotingMachine)->Destroy();
    // Starts after the first machine has come and gone, so the arena's own memory is not taken for
    // a leak.
    tCounting counting;
    const int liveBefore = tCounting::Live();
    const int machinesBefore = cNotingMachine::s_nLive;
    {
        tBody body;
        body.Legs()->SetParam("bsm", "x");
        AddPosing(body.Legs(), "walk", 1.0f, 0.0f);
        body.Legs()->AddAnim(NewBlender("mix", body.Legs()->GetAnim(0), body.Legs()->GetAnim(0)));
        // The definition's part and the instance's part get a machine each, because a part frees
        // its own. At the end of the scope the instance goes first and the definition after it.
        body.Legs()->m_pstmBody = new cNotingMachine;
        cPartsInstance model(&body.def);
        model.GetPart(0)->m_pstmBody = new cNotingMachine;
    }
    EXPECT_EQ(cNotingMachine::s_nLive, machinesBefore);
    EXPECT_EQ(tCounting::Live(), liveBefore);
}
