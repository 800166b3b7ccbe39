/*
 * Runs particle chains and the cloth built on them through steps, impulses, force changes and
 * save/load, and checks positions, counters, record bytes and log text. A chain is both a model,
 * so another manager can hold and step it, and a manager with particles and links of its own. Most
 * step tests call the phases by hand because the order matters: counts first, then forces, then
 * movement, and link corrections on the moved positions. Records go through an in-memory stream,
 * so a load can be compared with the bytes it came from.
 */
#include "engine/physics/pointmass/PhysComplex.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "PointMassFixture.h"
#include "engine/physics/pointmass/PhysBaseLink.h"
#include "engine/physics/pointmass/PhysCloth.h"
#include "engine/physics/pointmass/PhysMov.h"
#include "support/Raises.h"

namespace {

using test::ExpectVect;
using test::Le32;

class PhysComplex : public test::cPointMassTest
{
};

// GetPosition hands back a pointer, so the vector is copied out before the local it was given goes
// out of scope.
tVect3 PositionOf(cPhysBase* model)
{
    tVect3 p;
    return *model->GetPosition(&p);
}

// One step of the manager's phases in the bridge's order.
void Step(cPhysMan& top)
{
    // m_nLinks is a cached count that AddLink leaves alone, so a link added since the last step
    // shows in it only after this call.
    top.CountActors();
    top.ComputeForces();
    top.ComputeConstraints();
    top.Integrate(0.02f);
    // Link corrections come after the move. Run before it, they would be undone by the integration
    // and a rigid link would end the step off its length.
    top.ApplyConstraints();
    top.SolveCollisions();
}

// A particle that records the impulses it is given.
class cImpulseProbe : public cPhysMov
{
public:
    // Replaces the base behaviour instead of extending it: the impulse is only stored, so the
    // probe's motion does not change.
    void AddImpulse(tVect3 impulse) override { m_Impulses.push_back(impulse); }
    std::vector<tVect3> m_Impulses;
};

TEST_F(PhysComplex, ANewChainIsAnEmptyBodyWithAFortyByteRecord)
{
    cPhysComplex chain;
    EXPECT_EQ(chain.GetTypeFlags(), 2u);
    EXPECT_EQ(chain.TestStop(), 0);
    EXPECT_EQ(chain.GetRefModel(), nullptr);
    const std::string bytes = Bytes([&](cStream* s) { chain.Save(s); });
    // 4 + 12 + 12 + 8 + 4 = 40 bytes: the type bits, twelve zero bytes, the tag with its closing
    // zero, the model and link counts, and a last word of -1 for a chain without a reference
    // model. The explicit length 12 keeps the zero inside the tag string.
    EXPECT_EQ(bytes, Le32(2) + std::string(12, '\0') + std::string("PhysManager\0", 12) + std::string(8, '\0') +
                         Le32(0xFFFFFFFFu));

    std::unique_ptr<cPhysBase> made(PhysCreateModel(chain.GetTypeFlags()));
    // The cast is unchecked. It holds because the factory is given the chain's own type bits, and
    // the flags are compared again after the load.
    cPhysComplex* const back = static_cast<cPhysComplex*>(made.get());
    cByteStream stream;
    Fill(stream, bytes);
    EXPECT_EQ(back->Load(&stream), 1);
    EXPECT_EQ(stream.GetPos(), 40);
    EXPECT_EQ(back->GetTypeFlags(), 2u);
    EXPECT_EQ(back->m_nModels, 0);
    EXPECT_EQ(back->GetRefModel(), nullptr);

    // Either base writes the same record.
    cPhysMan* const asManager = static_cast<cPhysMan*>(&chain);
    EXPECT_EQ(Bytes([&](cStream* s) { asManager->Save(s); }), bytes);
    // The two bases lie at different places in the object, so the cast back must shift the
    // pointer; static_cast does that, a reinterpreting cast would not.
    EXPECT_EQ(static_cast<cPhysComplex*>(asManager), &chain);
    chain.MemSave(nullptr); // nothing

    cPhysComplex2 second;
    // 18 is 16 + 2. The factory makes nothing for 16 alone and a plain chain with flags 2 for 18,
    // so these bits do not bring this class back.
    EXPECT_EQ(second.GetTypeFlags(), 18u);
}

// The fishing line's way: a chain of particles stepped as one model of another manager.
TEST_F(PhysComplex, AChainStepsItsParticlesAndLinksInsideAnotherManager)
{
    cPhysMan top;
    // Allocated on the heap because a manager deletes the models it holds.
    cPhysComplex* const chain = new cPhysComplex;
    top.AddModel(chain);
    chain->AddModel(PHYS_MODEL_BASE);  // the rod tip stays
    chain->AddModel(PHYS_MODEL_MOV);
    // Only the position is set. The previous one stays at the origin, so the particle enters its
    // first step already moving along Z, and the link still has to bring it back to 1.
    chain->GetModel(1)->SetPosition(tVect3(0, 0, 1.2f));
    chain->AddLink(PHYS_LINK_RIGID);
    // The word at index 4 is the length a rigid link holds.
    const float params[PHYS_LINK_PARAMS] = { 0, 0, 0, 0, 1.0f };
    chain->GetLink(0)->SetParams(params);
    chain->GetLink(0)->SetAtoms(chain->GetModel(0), chain->GetModel(1));

    Step(top);
    EXPECT_EQ(chain->m_nModels, 2);
    EXPECT_EQ(chain->m_nLinks, 1);
    const tVect3 end = PositionOf(chain->GetModel(1));
    EXPECT_NEAR(VecLength(&end), 1.0f, 1e-5f);
    EXPECT_LT(end.y, 0.0f);
    // Stepping moves the particles inside the chain, while the chain's position as a model stays
    // at the origin.
    ExpectVect(PositionOf(chain), g_vZero, "the body's own position");
    EXPECT_EQ(static_cast<cPhysComplex*>(top.GetModel(0)), chain);
}

TEST_F(PhysComplex, ParticlesInContactCountDownThenTheTimerRunsOut)
{
    cPhysComplex chain;
    for (int i = 0; i < 3; i++) {
        chain.AddModel(PHYS_MODEL_MOV);
        chain.GetModel(i)->AddContact({ tVect3(0, -10, 0), g_vAxisY });
    }
    // AddModel has already brought the model counts up to date and there are no links, so counting
    // and the constraint phases can be left out.
    const auto step = [&] {
        chain.ComputeForces();
        chain.Integrate(0.02f);
        chain.SolveCollisions();
    };
    // Three particles with one contact each give 6, so each adds 2. A step takes one off each
    // particle: 6, 3, 0. The timer stays at 5 while a count remains and loses its first 0.02 in
    // the step that reaches 0.
    EXPECT_EQ(chain.GetStopCount(), 6);
    step();
    EXPECT_EQ(chain.GetStopCount(), 3);
    EXPECT_EQ(chain.GetStopTime(), 5.0f);
    step();
    EXPECT_EQ(chain.GetStopCount(), 0);
    EXPECT_FLOAT_EQ(chain.GetStopTime(), 5.0f - 0.02f);
    int steps = 0;
    // The bound of 1000 ends the loop if the timer never runs out, so the test fails instead of
    // hanging.
    while (!chain.TestStop() && steps < 1000) {
        step();
        steps++;
    }
    // 4.98 left at 0.02 a step is 249 steps on paper; TestStop answers one step later.
    EXPECT_EQ(steps, 250);
}

// The rod's way: a butt held in place and a tip on a rigid link. A place or a force that
// is not a number, handed in between steps, would stay in the chain for good: the step
// sets the particles back where the last sound step left them, at rest, and says so once.
TEST_F(PhysComplex, AStepThatLeavesAParticleNotANumberSetsTheChainBackAtRest)
{
    const float nan = std::nanf("");
    const struct { const char* what; bool place; } cases[] = { { "a place", true }, { "a force", false } };
    for (const auto& c : cases) {
        // Each case counts its own messages, so text logged by the case before must be gone.
        ClearLog();
        cPhysMan top;
        auto* const chain = new cPhysComplex;
        top.AddModel(chain);
        chain->AddModel(PHYS_MODEL_MOV);
        chain->AddModel(PHYS_MODEL_MOV);
        cPhysBase* const butt = chain->GetModel(0);
        cPhysBase* const tip = chain->GetModel(1);
        // Mass zero makes the particle immovable: neither its weight nor the link shifts it, and
        // the tip takes the whole correction.
        butt->SetMass(0.0f);
        tip->SetPosition(tVect3(1, 0, 0));
        // Equal current and previous positions mean no speed, so the swing starts from rest.
        tip->SetPrevPosition(tVect3(1, 0, 0));
        chain->AddLink(PHYS_LINK_RIGID);
        const float params[PHYS_LINK_PARAMS] = { 0, 0, 0, 0, 1.0f };
        chain->GetLink(0)->SetParams(params);
        chain->GetLink(0)->SetAtoms(butt, tip);
        const auto step = [&] { Step(top); };
        // Three steps move the tip off its starting place, so a reset to the last sound step can
        // be told from a reset to the start.
        for (int i = 0; i < 3; i++)
            step();
        const tVect3 sound = PositionOf(tip);
        ASSERT_LT(sound.y, 0.0f) << c.what << ": it swings down";
        // The second round shows that the restored state can be restored again, and that the
        // repeat adds no second message.
        for (int bad = 0; bad < 2; bad++) {
            if (c.place)
                tip->SetPosition(tVect3(nan, 0, 0));
            else
                tip->AddInstForce({ tVect3(0, nan, 0), g_vZero });
            step();
            ExpectVect(PositionOf(tip), sound, c.what);
            // Speed is the difference between the two positions, so a previous position equal to
            // the current one is what at rest means here.
            ExpectVect(tip->GetPrevPosition(), sound, "at rest");
            ExpectVect(PositionOf(butt), g_vZero, "the butt where it was");
        }
        const std::string& log = Log();
        const std::string line = "is not a number, set back at rest";
        const size_t first = log.find(line);
        // The && matters: when nothing is found, first + 1 would wrap to 0 and search from the
        // beginning again.
        EXPECT_TRUE(first != std::string::npos && log.find(line, first + 1) == std::string::npos) << c.what << ": once\n" << Log();
        step();
        const tVect3 on = PositionOf(tip);
        EXPECT_LT(on.y, sound.y) << c.what << ": it swings on from rest";
        EXPECT_NEAR(VecLength(&on), 1.0f, 1e-4f) << c.what;
    }
}

TEST_F(PhysComplex, AnAreaImpulseWeighsParticlesByRadiusSquaredLessDistanceSquared)
{
    cPhysComplex chain;
    const float distances[] = { 1.0f, 0.5f, 0.0f, 2.0f };
    std::vector<cImpulseProbe*> probes;
    for (float d : distances) {
        probes.push_back(new cImpulseProbe);
        // The centre is at x = 3, so each probe lies exactly d away from it. The chain owns the
        // probes; the vector only borrows them.
        probes.back()->SetPosition(tVect3(3 + d, 0, 0));
        chain.AddModel(probes.back());
    }
    const tVect3 centre(3, 0, 0), impulse(0, 2, 0);
    chain.CompImpulse(&centre, &impulse, 1.0f);
    // With radius 1 the weight is 1 - d * d: 0.75 at 0.5 and 1 at the centre. At 1 it is 0 and at
    // 2 it would be -3, and in both cases AddImpulse is not called at all.
    const size_t calls[] = { 0, 1, 1, 0 };
    const float weights[] = { 0, 0.75f, 1.0f, 0 };
    for (size_t i = 0; i < probes.size(); i++) {
        ASSERT_EQ(probes[i]->m_Impulses.size(), calls[i]) << distances[i];
        if (calls[i])
            ExpectVect(probes[i]->m_Impulses[0], tVect3(0, 2 * weights[i], 0), "at " + std::to_string(distances[i]));
    }
}

TEST_F(PhysComplex, ForceChangesReachEveryParticle)
{
    cPhysComplex chain;
    const tPhysForce none{ g_vZero, g_vZero };
    chain.ModifyPermForce(0, none); // no particles: nothing
    chain.AddModel(PHYS_MODEL_MOV);
    chain.AddModel(PHYS_MODEL_MODEL);
    chain.AddModel(PHYS_MODEL_BASE);
    chain.ModifyPermForce(0, none);
    // The loop stops before the third model, which is a plain base and not a cPhysMov, so the cast
    // would be invalid for it. It only has to get through the call.
    for (int i = 0; i < 2; i++)
        ExpectVect(static_cast<cPhysMov*>(chain.GetModel(i))->GetPermForce(0).m_vForce, g_vZero, "weightless");
    // No instant force is pending, so index 0 names nothing, and the call must not add an entry.
    chain.ModifyInstForce(0, none);
    EXPECT_EQ(static_cast<cPhysMov*>(chain.GetModel(0))->GetInstForceCount(), 0);
}

TEST_F(PhysComplex, AChainRecordRoundTripsAndLoadedParticlesStartAtRest)
{
    cPhysMan saved;
    cPhysComplex* const chain = new cPhysComplex;
    saved.AddModel(chain);
    for (int i = 0; i < 3; i++) {
        chain->AddModel(PHYS_MODEL_MOV);
        chain->GetModel(i)->SetPosition(tVect3(0, float(i), 0)); // moving: previous position at the origin
    }
    chain->AddLink(PHYS_LINK_RANGE);
    // The ends run from the later model to the earlier one, so a loader that sorted them or
    // assumed neighbours would show.
    chain->GetLink(0)->SetAtoms(chain->GetModel(2), chain->GetModel(0));
    chain->SetRefModelIdx(2);
    cPhysCloth* const cloth = new cPhysCloth;
    saved.AddModel(cloth);
    cloth->Create();
    const std::string bytes = Bytes([&](cStream* s) { saved.MemSave(s); });

    cPhysMan loaded;
    cByteStream stream;
    Fill(stream, bytes);
    loaded.MemLoad(&stream);
    EXPECT_EQ(stream.GetPos(), static_cast<int>(bytes.size()));
    cPhysComplex* const back = static_cast<cPhysComplex*>(loaded.GetModel(0));
    ASSERT_EQ(back->m_nModels, 3);
    EXPECT_EQ(back->GetRefModel(), back->GetModel(2));
    EXPECT_EQ(back->GetLink(0)->GetFirst(), back->GetModel(2));
    EXPECT_EQ(back->GetModel(2)->GetOwner(), static_cast<cPhysMan*>(back));
    // The saved particles had their previous position at the origin; after the load it equals the
    // position, which leaves them without speed.
    for (int i = 0; i < 3; i++)
        ExpectVect(back->GetModel(i)->GetPrevPosition(), tVect3(0, float(i), 0), "at rest " + std::to_string(i));
    cPhysCloth* const clothBack = static_cast<cPhysCloth*>(loaded.GetModel(1));
    EXPECT_EQ(clothBack->GetTypeFlags(), 34u);
    EXPECT_EQ(clothBack->m_nModels, 26);
    EXPECT_EQ(clothBack->m_nLinks, 40);
    // Lengths are compared, not bytes: the saved particles were moving and the loaded ones are at
    // rest.
    EXPECT_EQ(Bytes([&](cStream* s) { loaded.MemSave(s); }).size(), bytes.size());

    // A chain that holds particles, or a record of another class, refuses and stays as it was.
    cByteStream chainStream;
    Fill(chainStream, Bytes([&](cStream* s) { chain->MemSave(s); }));
    EXPECT_TRUE(test::RaisesError([&] { back->MemLoad(&chainStream); }));
    EXPECT_EQ(back->m_nModels, 3);
    cPhysCloth other;
    // The refused load may have moved the read position, so the same record is offered again from
    // its start.
    chainStream.Rewind();
    EXPECT_TRUE(test::RaisesError([&] { other.MemLoad(&chainStream); }));
    EXPECT_EQ(other.GetTypeFlags(), 34u);
}

TEST_F(PhysComplex, ChainsNestOnlySoDeep)
{
    // Only two depths are pinned: 3 must load and 40 must be refused. Saving works for both, so
    // the limit belongs to loading.
    for (const auto& [depth, loads] : { std::pair{ 3, true }, std::pair{ 40, false } }) {
        cPhysMan saved;
        cPhysMan* inner = &saved;
        for (int i = 0; i < depth; i++) {
            cPhysComplex* const chain = new cPhysComplex;
            inner->AddModel(chain);
            // The chain just added as a model becomes the manager that receives the next one.
            inner = chain;
        }
        cPhysMan loaded;
        cByteStream stream;
        Fill(stream, Bytes([&](cStream* s) { saved.MemSave(s); }));
        EXPECT_EQ(!test::RaisesError([&] { loaded.MemLoad(&stream); }), loads) << depth;
        EXPECT_EQ(loaded.GetModel(0) != nullptr, loads) << depth;
    }
}

TEST_F(PhysComplex, AClothBuildsItsGridOnce)
{
    cPhysCloth cloth;
    EXPECT_EQ(cloth.GetTypeFlags(), 34u);
    cloth.Create();
    // 25 grid cells and one extra model at index 25, which is itself an empty cloth.
    EXPECT_EQ(cloth.m_nModels, 26);
    cloth.CountActors();
    // A 5 by 5 grid has 5 * 4 links along its rows and 4 * 5 across them, 40 in all. CountActors
    // has to run first, since new links are not in m_nLinks before it.
    ASSERT_EQ(cloth.m_nLinks, 40);
    const int first[][2] = { { 0, 1 }, { 0, 5 }, { 1, 2 }, { 1, 6 } };
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(cloth.GetLink(i)->GetFirst(), cloth.GetModel(first[i][0])) << i;
        EXPECT_EQ(cloth.GetLink(i)->GetSecond(), cloth.GetModel(first[i][1])) << i;
    }
    for (int i = 0; i < 40; i++) {
        const int a = cloth.FindObj(cloth.GetLink(i)->GetFirst()), b = cloth.FindObj(cloth.GetLink(i)->GetSecond());
        // Cell (row, column) has index row * 5 + column. 4 is the end of row 0 and 5 the start of
        // row 1: neighbours by index but not in the grid.
        EXPECT_FALSE(a == 4 && b == 5) << i;
        EXPECT_EQ(cloth.GetLink(i)->GetTypeId(), PHYS_LINK_RIGID);
        EXPECT_EQ(cloth.GetLink(i)->GetParams()[4], 0.0f);
    }
    ExpectVect(PositionOf(cloth.GetModel(7)), tVect3(1, 2, 0), "cell (1, 2)");
    EXPECT_EQ(cloth.GetModel(25)->GetTypeFlags(), 34u);
    EXPECT_EQ(static_cast<cPhysCloth*>(cloth.GetModel(25))->m_nModels, 0);

    // A second Create must leave the grid as it is and only log a warning.
    cloth.Create();
    cloth.CountActors();
    EXPECT_EQ(cloth.m_nModels, 26);
    EXPECT_EQ(cloth.m_nLinks, 40);
    EXPECT_NE(Log().find("[PHYS    ] [WARNING] cloth already holds 26 models"), std::string::npos) << Log();
}

} // namespace
