/*
 * Runs small particle systems with an emission modifier attached and checks how many particles
 * come out and what the modifier writes into the system's keys. A test builds a system, which
 * seeds the global random numbers and attaches the modifier, then steps Update by hand and reads
 * the particles or the modifier's own fields. The random sequence is shared state, so systems to
 * be compared must be built and updated one after the other. The input modifier is tested without
 * particles, by its own Update and by the lookup that finds it.
 */
#include "engine/fx/mods/ModEmission.h"

#include <gtest/gtest.h>

#include "engine/anim/bones/BoneFx.h"
#include "engine/core/system/Random.h"
#include "engine/fx/classes/FXPS.h"
#include "engine/fx/core/FXOne.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/Mesh.h"
#include "engine/model/ModelMesh.h"
#include "engine/render/front/Render.h"
#include "support/BoneSkeletons.h"
#include "support/RecordingRender.h"

namespace {

// A particle system bursting n particles through the modifier.
struct tSystem
{
    // Both ends of the life range are 100, far beyond the time the tests step, so no particle dies
    // and the count equals what was emitted. With n = 0 there is no burst and particles come from
    // the debit alone.
    explicit tSystem(cModBase* mod, int32_t n = 20)
    {
        // Restarts the sequence for every system, so that two systems built in turn draw the same
        // numbers.
        SetRandomSeed(0);
        const float life[2] = { 100.0f, 100.0f };
        ps.lifeRange.Init(1);
        ps.lifeRange.Add(0.0f, life);
        ps.burstMin = ps.burstMax = n;
        ps.maxParticles = 64;
        FXModsAttach(&ps, mod);
        ps.Init();
    }
    cFXPS ps;
};

TEST(ModEmissionTest, LodDebitThinsEmissionWithTheCameraDistance)
{
    test::cRecordingRender render(640, 480);
    // The camera is read from the installed render, so the scope must be open while the systems
    // update. It is declared after the render and therefore closes first.
    test::cRenderScope scope(&render);
    // The distance 12 is half way between 4 and 20. A range is asked for there, since the exact
    // number left of the burst of 20 is not fixed.
    const struct { float distance; int32_t least, most; } cases[] = {
        { 4.0f, 20, 20 },  // the near distance always emits
        { 2.0f, 20, 20 },
        { 12.0f, 1, 19 },  // half way: some
        { 20.5f, 0, 0 },   // beyond the far distance: none
    };
    for (const auto& c : cases) {
        cRenderCamera camera;
        camera.SetPosition(tVect3(0.0f, 0.0f, -c.distance));
        render.SetCamera(&camera);
        tSystem s(new cModLodDebit);
        s.ps.Update(0.0f);
        EXPECT_GE(s.ps.count, c.least) << c.distance;
        EXPECT_LE(s.ps.count, c.most) << c.distance;
    }
}

TEST(ModEmissionTest, SpeederFollowsTheEffectsSpeed)
{
    auto* speeder = new cModSpeeder;
    speeder->lifeFactor = 2.0f;
    speeder->scaleFactor = 1.0f;
    speeder->speedFactor = 3.0f;
    tSystem s(speeder, 0);
    const float rate = 5.0f;
    s.ps.debit.Init(1);
    s.ps.debit.Add(0.0f, &rate);
    // A velocity of length 1 makes the factors readable below: length 4 is 1 + 3 * t and scale 2
    // is 1 + 1 * t, both at t = 1.
    s.ps.emitShape.velBoxCenter = tVect3(0.0f, 1.0f, 0.0f);
    s.ps.Update(0.1f);
    // Moving at 20 units a second, above the maximum: every factor whole.
    for (int f = 0; f < 4; ++f) {
        s.ps.pos.x += 2.0f;
        s.ps.Update(0.1f);
    }
    ASSERT_GT(s.ps.count, 0);
    EXPECT_FLOAT_EQ(speeder->speed, 20.0f);
    EXPECT_FLOAT_EQ(s.ps.debit.values[0], 10.0f);
    EXPECT_NEAR(s.ps.particles[0].scale, 2.0f, 1e-5f);
    EXPECT_NEAR(VecLength(&s.ps.particles[0].vel), 4.0f, 1e-4f);
    // At rest t is 0 and the debit is the one at the minimum: emission stops.
    const int32_t before = s.ps.count;
    for (int f = 0; f < 4; ++f)
        s.ps.Update(0.1f);
    EXPECT_EQ(speeder->speed, 0.0f);
    EXPECT_EQ(s.ps.debit.values[0], 0.0f);
    // The one extra particle allowed is the one already due when the effect stopped: the rest is
    // measured when a particle comes due, and the debit then drops to 0.
    EXPECT_LE(s.ps.count, before + 1);
}

TEST(ModEmissionTest, ASpeederBroughtBelowItsMinimumEmitsAtTheMinimumsRate)
{
    auto* speeder = new cModSpeeder;
    speeder->speedMin = 1.0f;
    speeder->speedMax = 2.0f;
    // The limits are rates, not factors on the key: at rest the key of 40 ends at 2, not at 80.
    speeder->debitMin = 2.0f;
    speeder->debitMax = 40.0f;
    tSystem s(speeder, 0);
    const float rate = 40.0f;
    s.ps.debit.Init(1);
    s.ps.debit.Add(0.0f, &rate);
    // Slow enough that no step since an emission reaches the jump that restarts the stream.
    for (int f = 0; f < 20; ++f) {
        s.ps.pos.x += 0.15f;
        s.ps.Update(0.05f);
    }
    EXPECT_FLOAT_EQ(s.ps.debit.values[0], 40.0f) << "3 units a second, over the maximum";
    // Stopped at once: the first particle due measures the rest and the rate drops.
    const int32_t before = s.ps.count;
    for (int f = 0; f < 20; ++f)
        s.ps.Update(0.05f);
    EXPECT_EQ(speeder->speed, 0.0f);
    EXPECT_FLOAT_EQ(s.ps.debit.values[0], 2.0f);
    EXPECT_LE(s.ps.count - before, 4) << "a second at rest emits about 2, not 40";
}

TEST(ModEmissionTest, InconsistentSpeedersDeclineEveryParticle)
{
    // Each row breaks one rule: the speeds are equal, speedMin is negative, debitMin exceeds
    // debitMax, debitMin is negative. Equal speeds, for one, leave no range to place a speed in.
    const struct { float speedMin, speedMax, debitMin, debitMax; } cases[] = {
        { 2.0f, 2.0f, 0.0f, 1.0f },
        { -1.0f, 2.0f, 0.0f, 1.0f },
        { 0.0f, 2.0f, 3.0f, 1.0f },
        { 0.0f, 2.0f, -1.0f, 1.0f },
    };
    for (const auto& c : cases) {
        auto* speeder = new cModSpeeder;
        speeder->speedMin = c.speedMin;
        speeder->speedMax = c.speedMax;
        speeder->debitMin = c.debitMin;
        speeder->debitMax = c.debitMax;
        // A burst of 5 is asked for, so a count of 0 shows the modifier's refusal and not a lack
        // of emission.
        tSystem s(speeder, 5);
        s.ps.Update(0.1f);
        EXPECT_EQ(s.ps.count, 0) << c.speedMin << " " << c.debitMin;
    }
}

TEST(ModEmissionTest, GeneratorWithoutACarrierDeclines)
{
    tSystem s(new cModGenerator, 5);
    s.ps.Update(0.1f);
    EXPECT_EQ(s.ps.count, 0);
}

// A mesh model whose every bone carries the one mesh given.
class cOneMeshModel : public cModelMesh
{
public:
    explicit cOneMeshModel(cMesh* mesh) : m_pOne(mesh) {}
    // Name and index are ignored. The mesh is borrowed, so it has to outlive the model.
    cMesh* GetMesh(const char*, uint16_t) override { return m_pOne; }
    cMesh* m_pOne;
};

TEST(ModEmissionTest, GeneratorOnAMeshWithoutVerticesLeavesTheParticlesAsGenerated)
{
    cBoneSkeleton* skeleton = test::NamedSkeleton({ "root", "hull" });
    auto* carrier = static_cast<cBoneFx*>(cBoneFx::CreateModel());
    skeleton->AddBone(carrier);
    carrier->m_pSkeleton = skeleton;
    carrier->SetName("carrier");
    skeleton->BoneAt(0)->AddChild(carrier);
    carrier->SetParam("fxgenerator", "hull");
    cMesh empty;
    cOneMeshModel model(&empty);
    skeleton->m_pModel = &model;

    // The same first particle as a system without the modifier: the generator
    // draws its own numbers only after the particle is made.
    const auto spread = [](cFXPS& ps) { ps.emitShape.velBoxSpread = tVect3(3.0f, 2.0f, 1.0f); };
    // This system must be built and updated before the next one is built, whose constructor seeds
    // the shared random numbers again.
    tSystem plain(new cModBase, 5);
    spread(plain.ps);
    plain.ps.Update(0.0f);
    tSystem s(new cModGenerator, 5);
    spread(s.ps);
    s.ps.carrier = carrier;
    s.ps.Update(0.0f);
    ASSERT_EQ(plain.ps.count, 5);
    ASSERT_EQ(s.ps.count, 5);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(s.ps.particles[0].pos[axis], plain.ps.particles[0].pos[axis]) << axis;
        EXPECT_EQ(s.ps.particles[0].vel[axis], plain.ps.particles[0].vel[axis]) << axis;
    }
    // Makes sure that the comparison above was not one of zeros: the spread did reach the
    // velocity.
    EXPECT_NE(VecLength(&s.ps.particles[0].vel), 0.0f);
    // The model is a local object, so the skeleton drops its pointer before it is destroyed.
    skeleton->m_pModel = nullptr;
    skeleton->Destroy();
}

TEST(ModEmissionTest, InputMapsItsRangeOntoConstantKeys)
{
    // t is (value - low) / (high - low), held to 0 .. 1: 0.25 stays, -3 gives 0 and 7 gives 1.
    // With low equal to high it is a step, 0 at the limit and 1 above it.
    const struct { float low, high, value, t; } cases[] = {
        { 0.0f, 1.0f, 0.25f, 0.25f }, { 0.0f, 1.0f, -3.0f, 0.0f }, { 0.0f, 1.0f, 7.0f, 1.0f },
        { 2.0f, 2.0f, 2.0f, 0.0f },   { 2.0f, 2.0f, 2.5f, 1.0f },
    };
    for (const auto& c : cases) {
        cFXPS ps;
        const float one = 1.0f, two[2] = { 1.0f, 1.0f };
        ps.debit.Init(1);
        ps.debit.Add(0.0f, &one);
        ps.scaleRange.Init(1);
        ps.scaleRange.Add(0.0f, two);
        ps.velMul.Init(2);
        ps.velMul.Add(0.0f, &one);
        ps.velMul.Add(1.0f, &one);
        auto* input = new cModInput;
        FXModsAttach(&ps, input);
        ASSERT_EQ(FXFindInput(&ps), input);
        input->targets = MODINPUT_DEBIT | MODINPUT_VELMUL | MODINPUT_SCALE | MODINPUT_ALPHA;
        input->low = c.low;
        input->high = c.high;
        // The arrays hold the low end first, then the high end. For t = 0.25 the debit becomes 5,
        // the first scale 1 + 2 * 0.25 = 1.5 and alpha 0.75.
        input->debit[0] = 0.0f;
        input->debit[1] = 20.0f;
        input->velMul[1] = 5.0f;
        input->scale[2] = 3.0f;
        input->color[7] = 0.0f;
        input->value = c.value;
        input->Update(0.0f);
        EXPECT_FLOAT_EQ(ps.debit.values[0], 20.0f * c.t) << c.value;
        EXPECT_FLOAT_EQ(ps.scaleRange.values[0], 1.0f + 2.0f * c.t) << c.value;
        EXPECT_FLOAT_EQ(ps.baseColor[3], 1.0f - c.t) << c.value;
        // Two keys are no constant; the colour bit was not asked for.
        EXPECT_EQ(ps.velMul.values[0], 1.0f);
        EXPECT_EQ(ps.baseColor[0], 1.0f);
        // An unchanged value writes nothing.
        ps.debit.values[0] = -1.0f;
        input->Update(0.0f);
        EXPECT_EQ(ps.debit.values[0], -1.0f);
    }
}

TEST(ModEmissionTest, InputIsFoundOnlyOnParticleSystems)
{
    cFXOne one;
    // The modifier is attached here, yet the lookup answers null because the effect is no particle
    // system.
    FXModsAttach(&one, new cModInput);
    EXPECT_EQ(FXFindInput(&one), nullptr);
    cFXPS ps;
    FXModsAttach(&ps, new cModLodDebit);
    EXPECT_EQ(FXFindInput(&ps), nullptr);
    EXPECT_EQ(FXFindInput(nullptr), nullptr);
}

} // namespace
