/*
 * Checks how a manager owns, counts, steps, saves and loads its models and links. Counts are
 * cached, so adding and removing leave some of them stale until CountActors runs, and the phases
 * have to cope with that. The record starts with a header of tag, counts, types and link ends as
 * indices, followed by the model and link records in list order. Loading therefore needs an empty
 * manager, and a damaged record must leave it empty.
 */
#include "engine/physics/pointmass/PhysMan.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "PointMassFixture.h"
#include "engine/physics/pointmass/PhysBaseLink.h"
#include "engine/physics/pointmass/PhysCloth.h"
#include "engine/physics/pointmass/PhysLinkRigid.h"
#include "engine/physics/pointmass/PhysModel.h"
#include "support/Raises.h"

namespace {

using test::ExpectVect;
using test::Le32;

class PhysMan : public test::cPointMassTest
{
};

// Counts the models that were deleted.
int s_nDeleted = 0;

// The manager deletes through a base pointer, so the count rises only because the destructor is
// virtual.
class cCountedMov : public cPhysMov
{
public:
    ~cCountedMov() override { s_nDeleted++; }
};

tVect3 PositionOf(cPhysBase* model)
{
    tVect3 p;
    return *model->GetPosition(&p);
}

void FullStep(cPhysMan& man)
{
    man.CountActors();
    man.ComputeForces();
    man.ComputeConstraints();
    man.Integrate(0.02f);
    man.ApplyConstraints();
    man.SolveCollisions();
}

// Two particles 1.2 apart joined by a rigid link of length 1.
void TwoLinkedParticles(cPhysMan& man)
{
    man.AddModel(PHYS_MODEL_MOV);
    man.AddModel(PHYS_MODEL_MOV);
    man.GetModel(1)->SetPosition(tVect3(1.2f, 0, 0));
    // Without this the previous position would stay at the origin and the particle would start
    // with a speed of 1.2 a step.
    man.GetModel(1)->SetPrevPosition(tVect3(1.2f, 0, 0));
    const int32_t index = man.AddLink(PHYS_LINK_RIGID);
    const float params[PHYS_LINK_PARAMS] = { 0, 0, 0, 0, 1.0f };
    // AddLink returns the index of the new link, which can be used at once although m_nLinks does
    // not include it yet.
    man.GetLink(index)->SetParams(params);
    man.GetLink(index)->SetAtoms(man.GetModel(0), man.GetModel(1));
}

TEST_F(PhysMan, TypeBitsMakeTheModelOfTheLastBitInTheirOrder)
{
    // Known bits are tried in a fixed order and the last match wins: 3 gives the model for 2, and
    // 0xFF the one for 32. The flags of the result can hold more bits than were asked for, as 4
    // gives 5 and 8 gives 13. Bits 16 and 64 make nothing, so 18 acts like 2.
    const struct
    {
        uint32_t bits, flags;
    } cases[] = {
        { 1, 1 }, { 5, 5 }, { 4, 5 }, { 13, 13 }, { 8, 13 }, { 2, 2 }, { 3, 2 }, { 18, 2 }, { 34, 34 },
        { 0xFF, 34 }, { 16, 0 }, { 0, 0 }, { 64, 0 },
    };
    for (const auto& c : cases) {
        std::unique_ptr<cPhysBase> model(PhysCreateModel(c.bits));
        EXPECT_EQ(model ? model->GetTypeFlags() : 0u, c.flags) << c.bits;
    }
    cPhysMan man;
    // The suffix selects the overload that takes type bits; the next line passes a null model to
    // the pointer overload. Both refuse with -1.
    EXPECT_EQ(man.AddModel(16u), -1);
    EXPECT_EQ(man.AddModel(nullptr), -1);
    EXPECT_EQ(man.AddLink(3u), -1);
    EXPECT_EQ(man.m_nModels, 0);
}

TEST_F(PhysMan, CountsAreCachedAndRemovalMovesTheLastIntoTheGap)
{
    cPhysMan man;
    cPhysBase* const p = new cPhysMov;
    cPhysBase* const q = new cPhysMov;
    cPhysBase* const r = new cPhysMov;
    EXPECT_EQ(man.AddModel(p), 0);
    EXPECT_EQ(man.m_nModels, 1);
    EXPECT_EQ(p->GetOwner(), &man);
    man.AddModel(q);
    man.AddModel(r);
    EXPECT_EQ(man.m_nActModels, 3);

    // A second argument of 0 takes the model out without deleting it, and the caller owns it
    // again; 1 deletes it. The last model fills the gap, so an index kept from before may now name
    // another model: r goes from 2 to 0 while q stays at 1.
    man.RemoveModel(0, 0);
    EXPECT_EQ(man.GetModel(0), r);
    EXPECT_EQ(man.GetModel(1), q);
    EXPECT_EQ(man.FindObj(r), 0);
    EXPECT_EQ(man.FindObj(p), -1);
    EXPECT_EQ(p->GetOwner(), nullptr);
    EXPECT_EQ(man.m_nModels, 3); // until the next CountActors
    man.CountActors();
    EXPECT_EQ(man.m_nModels, 2);
    EXPECT_EQ(man.m_nActModels, 2);
    delete p; // handed back

    // Below the list, just past its end and far beyond it: lookups give null and removals do
    // nothing.
    for (int index : { -1, 2, 1000 }) {
        EXPECT_EQ(man.GetModel(index), nullptr) << index;
        man.RemoveModel(index, 1);
        man.RemoveLink(index, 1);
    }
    EXPECT_EQ(man.GetLink(0), nullptr);

    // A new link is not counted until the next CountActors.
    EXPECT_EQ(man.AddLink(PHYS_LINK_RIGID), 0);
    EXPECT_EQ(man.m_nLinks, 0);
    // Two counts with different timing: m_nActLinks rises at once, m_nLinks only with CountActors.
    EXPECT_EQ(man.m_nActLinks, 1);
}

TEST_F(PhysMan, APhaseAfterARemovalStopsAtTheEndOfTheList)
{
    cPhysMan man;
    man.AddModel(PHYS_MODEL_MOV);
    man.AddModel(PHYS_MODEL_MOV);
    // CountActors is left out on purpose. The cached count still says 2 with one model in the
    // list, so each phase has to stop at the empty place and not trust the count.
    man.RemoveModel(1, 1);
    man.ComputeForces();
    man.Integrate(0.02f);
    man.SolveCollisions();
    EXPECT_EQ(man.m_nActModels, 2);
    // 9.81 * 0.02 * 0.02 = 0.003924, the fall of one step from rest.
    ExpectVect(PositionOf(man.GetModel(0)), tVect3(0, -0.003924f, 0), "the one left stepped");
}

TEST_F(PhysMan, AStepRunsTheFivePhasesOverModelsAndLinks)
{
    cPhysMan man;
    TwoLinkedParticles(man);
    FullStep(man);
    // Both fall by the same amount, and the link brings them to 1 apart.
    ExpectVect(PositionOf(man.GetModel(0)), tVect3(0.1f, -0.003924f, 0), "first", 1e-5f);
    ExpectVect(PositionOf(man.GetModel(1)), tVect3(1.1f, -0.003924f, 0), "second", 1e-5f);

    man.Update(0.02f); // forces and integration only
    // Speed is the position less the previous one, so the link's correction of 0.1 on each side
    // carries on as a closing speed of 0.2 a step. Damped by 0.99 it takes 0.198 off the gap, and
    // Update applies no link to stop it.
    EXPECT_NEAR(PositionOf(man.GetModel(1)).x - PositionOf(man.GetModel(0)).x, 1.0f - 0.2f * 0.99f, 1e-5f);
}

TEST_F(PhysMan, CleanAndDestroyFreeEveryModelAndLink)
{
    // The counter is shared by the whole program, so it starts from zero here. It is not reset
    // again below, which is why the second manager's model makes it 4.
    s_nDeleted = 0;
    cPhysMan* const man = new cPhysMan;
    man->Clean(); // empty: nothing
    for (int i = 0; i < 3; i++)
        man->AddModel(new cCountedMov);
    man->AddLink(PHYS_LINK_SPRING);
    man->Destroy(0);
    EXPECT_EQ(s_nDeleted, 3);

    cPhysMan kept;
    kept.AddModel(new cCountedMov);
    kept.AddLink(PHYS_LINK_BASE);
    kept.Clean();
    EXPECT_EQ(s_nDeleted, 4);
    // Clean empties the lists as well as freeing what was in them, so old indices give null and
    // not a dangling pointer.
    EXPECT_EQ(kept.GetModel(0), nullptr);
    EXPECT_EQ(kept.GetLink(0), nullptr);
}

// A link never keeps a deleted end of its own manager.
TEST_F(PhysMan, DeletingAModelLeavesItsLinksWithAMissingEnd)
{
    cPhysMan man;
    TwoLinkedParticles(man);
    cPhysBase* const kept = man.GetModel(0);
    man.RemoveModel(1, 1);
    EXPECT_EQ(man.GetLink(0)->GetFirst(), kept);
    // The link itself stays in the manager with its other end intact; only the pointer to the
    // deleted model is cleared.
    EXPECT_EQ(man.GetLink(0)->GetSecond(), nullptr);
    man.CountActors();
    FullStep(man);
    ExpectVect(PositionOf(kept), tVect3(0, -0.003924f, 0), "falls alone");
}

TEST_F(PhysMan, TwoParticlesAndALinkMakeA240ByteRecordThatLoadsBackEqual)
{
    cPhysMan saved;
    TwoLinkedParticles(saved);
    saved.GetModel(0)->AddInstForce({ tVect3(0, 30, 0), g_vZero }); // a pending pull is not saved
    const std::string bytes = Bytes([&](cStream* s) { EXPECT_EQ(saved.Save(s), 1); });
    // 40 bytes of header, two model records of 80 and a link record of 40. The header is 12 bytes
    // of tag, two counts, one type for each model, and type, first end and second end for the
    // link: 12 + 7 * 4 = 40. The model records thus start at 40 and 120.
    ASSERT_EQ(bytes.size(), 240u);
    EXPECT_EQ(bytes.substr(0, 40), std::string("PhysManager\0", 12) + Le32(2) + Le32(1) + Le32(5) + Le32(5) +
                                       Le32(8) + Le32(0) + Le32(1));
    EXPECT_EQ(bytes.substr(40, 4), Le32(5));  // the first model's record
    EXPECT_EQ(bytes.substr(120, 4), Le32(5)); // the second's

    cPhysMan loaded;
    cByteStream stream;
    Fill(stream, bytes);
    EXPECT_EQ(loaded.Load(&stream), 1);
    EXPECT_EQ(stream.GetPos(), 240);
    EXPECT_EQ(loaded.m_nModels, 2);
    EXPECT_EQ(loaded.m_nLinks, 1);
    EXPECT_EQ(loaded.GetModel(1)->GetOwner(), &loaded);
    EXPECT_EQ(loaded.GetLink(0)->GetOwner(), &loaded);
    EXPECT_EQ(loaded.GetLink(0)->GetFirst(), loaded.GetModel(0));
    EXPECT_EQ(loaded.GetLink(0)->GetSecond(), loaded.GetModel(1));
    // Saving the loaded manager gives the same bytes, so no saved value was lost or changed on the
    // way.
    EXPECT_EQ(Bytes([&](cStream* s) { loaded.MemSave(s); }), bytes);
}

TEST_F(PhysMan, AnEndOutsideTheManagerIsSavedAsMinusOneAndLoadsMissing)
{
    // Declared before the manager, so it outlives the link that points to it.
    cPhysMov elsewhere;
    cPhysMan saved;
    saved.AddModel(PHYS_MODEL_MOV);
    saved.AddLink(PHYS_LINK_RIGID);
    saved.GetLink(0)->SetAtoms(saved.GetModel(0), &elsewhere);
    const std::string bytes = Bytes([&](cStream* s) { saved.MemSave(s); });
    // With one model the link's entry starts at 12 + 8 + 4 = 24: its type, end 0, and -1 for the
    // model this manager does not hold.
    EXPECT_EQ(bytes.substr(24, 12), Le32(8) + Le32(0) + Le32(0xFFFFFFFFu));

    cPhysMan loaded;
    cByteStream stream;
    Fill(stream, bytes);
    loaded.MemLoad(&stream);
    EXPECT_EQ(loaded.GetLink(0)->GetSecond(), nullptr);
    FullStep(loaded);
    ExpectVect(PositionOf(loaded.GetModel(0)), tVect3(0, -0.003924f, 0), "falls alone");
}

// Every refusal names the PhysManager record and leaves the manager as it was.
TEST_F(PhysMan, ADamagedRecordIsRefusedWhole)
{
    cPhysMan source;
    TwoLinkedParticles(source);
    const std::string good = Bytes([&](cStream* s) { source.MemSave(s); });
    // Overwrites bytes in place and keeps the length, so each patched case is wrong in one field
    // only and not also cut short.
    const auto patched = [&](size_t at, const std::string& with) { return good.substr(0, at) + with + good.substr(at + with.size()); };
    // Offsets in the good record: 12 and 16 are the counts, 20 the first model type, 28 the link
    // type, 32 and 36 its ends, 40 the first model record. With two models the valid ends are 0, 1
    // and -1, so 2 and -2 are the nearest wrong values. Likewise 239 and 19 are one byte short of
    // the record and of the tag with its counts.
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        { "wrong tag", "PhysManagex" + good.substr(11) },
        { "no zero after the tag", patched(11, "r") },
        { "model type that makes nothing", patched(20, Le32(16)) },
        { "link type that makes nothing", patched(28, Le32(3)) },
        { "end beyond the models", patched(32, Le32(2)) },
        { "end below -1", patched(36, Le32(0xFFFFFFFEu)) },
        { "negative count", patched(12, Le32(0xFFFFFFFFu)) },
        { "model count beyond the bytes", patched(12, Le32(12)) },
        { "link count beyond the bytes", patched(16, Le32(0x7FFFFFFF)) },
        { "records cut short", good.substr(0, 239) },
        { "header cut short", good.substr(0, 19) },
        { "record of another class", patched(40, Le32(1)) },
        { "empty", "" },
    };
    for (const auto& c : cases) {
        cPhysMan man;
        cByteStream stream;
        Fill(stream, c.bytes);
        const std::string log = RefusalLog([&] { man.MemLoad(&stream); });
        // The tabs are part of the message text and have to match exactly.
        EXPECT_NE(log.find("[PHYS    ] There was an error reading the \t\t\t\t\t\t\tPhysManager\n"), std::string::npos)
            << c.what << "\n" << log;
        // Some cases fail only after the header has been read, so this also shows that nothing
        // from a half-read record stays behind.
        EXPECT_EQ(man.GetModel(0), nullptr) << c.what;
        EXPECT_EQ(man.GetLink(0), nullptr) << c.what;
        EXPECT_EQ(man.m_nModels, 0) << c.what;
    }
    cPhysMan wrongTag;
    cByteStream stream;
    Fill(stream, cases[0].bytes);
    const std::string log = RefusalLog([&] { wrongTag.MemLoad(&stream); });
    EXPECT_NE(log.find("in function cPhysMan::MemLoad"), std::string::npos) << log;
    EXPECT_NE(log.find("[PHYS    ] PhysManager record: wrong tag"), std::string::npos) << log;

    // A manager that holds models keeps them: the record's indices would name the wrong ones.
    cPhysMan holding;
    holding.AddModel(PHYS_MODEL_BASE);
    cByteStream again;
    Fill(again, good);
    EXPECT_TRUE(test::RaisesError([&] { holding.MemLoad(&again); }));
    // The refusal must neither add the record's models nor drop the one already held.
    EXPECT_EQ(holding.m_nModels, 1);
    EXPECT_EQ(holding.GetModel(0)->GetTypeFlags(), 1u);
}

} // namespace
