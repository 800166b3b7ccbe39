/*
 * Runs the model-emitting particle system cFXGS and checks its particles, its pool of models and
 * the script commands that fill it. The base fixture points g_pModelManager at a counting manager,
 * so that a model taken and never given back fails the count at teardown. Most tests set public
 * fields, call Init, then read the particles after Update. The rest test adds a level and an
 * effects manager for collisions, while the command tests build or edit a system from script text.
 */
#include "engine/fx/classes/FXGS.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/math/RayHit.h"
#include "engine/core/system/Random.h"
#include "engine/fx/FXManager.h"
#include "engine/fx/classes/FXPS.h"
#include "engine/fx/core/FXScript.h"
#include "engine/fx/core/PT.h"
#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"
#include "support/FXCommands.h"
#include "support/LevelFixture.h"
#include "support/LogCapture.h"
#include "tools/levelbuilder/LevelBuilder.h"

namespace {

class cBareModel : public cModel
{
};

// A model manager that makes bare models under the asked name and counts
// what it made and destroyed.
class cCountingModels : public cModelManager
{
public:
    // Each call makes a new model, even for a name asked before, so a pointer seen twice can only
    // have come from the system's own pool.
    cModel* GetModel(const char* name, int flags) override
    {
        auto* model = new cBareModel;
        model->SetName(name);
        ++m_nMade;
        return model;
    }
    // Deletes at once and clears the caller's pointer; the release argument plays no part in the
    // count.
    void RemoveModel(cModel** model, int release) override
    {
        delete *model;
        *model = nullptr;
        ++m_nRemoved;
    }
    int m_nMade = 0;
    int m_nRemoved = 0;
};

class FXGSTest : public ::testing::Test
{
protected:
    // The life of 100 seconds outlasts the plain tests, so particles die only where a test
    // shortens it through SetLife or ages them by hand. The fixed seed makes the random draws
    // repeat.
    FXGSTest() : m_pSaved(g_pModelManager)
    {
        g_pModelManager = &m_Models;
        SetRandomSeed(0);
        const char* names[] = { "a/x.model" };
        m_GS.SetModels(names, 1);
        const float life[2] = { 100.0f, 100.0f };
        m_GS.lifeRange.Init(1);
        m_GS.lifeRange.Add(0.0f, life);
    }
    ~FXGSTest() override
    {
        // Destroyed by hand because the member's own destructor runs after this body, when the
        // counts have been compared and the global points back at the saved manager.
        m_GS.Destroy();
        EXPECT_EQ(m_Models.m_nMade, m_Models.m_nRemoved);
        g_pModelManager = m_pSaved;
    }
    void SetLife(float seconds)
    {
        // Equal bounds give every particle the same life. Init(1) starts the keys over, so this
        // one replaces the key set by the constructor.
        const float life[2] = { seconds, seconds };
        m_GS.lifeRange.Init(1);
        m_GS.lifeRange.Add(0.0f, life);
    }

    cCountingModels m_Models;
    cModelManager* m_pSaved;
    cFXGS m_GS;
};

TEST_F(FXGSTest, BurstKeepsBirthOrderAndPreagesAlongTheSpan)
{
    // Five births spread over one second: particle k starts k/5 old and then ages by the step, so
    // k = 3 reads 0.6 + 0.05 = 0.65.
    m_GS.burstMin = m_GS.burstMax = 5;
    m_GS.burstSpan = 1.0f;
    SetLife(2.0f);
    m_GS.Init();
    ASSERT_EQ(m_GS.Update(0.05f), 0);
    ASSERT_EQ(m_GS.count, 5);
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(m_GS.particles[k].age, float(k) / 5.0f + 0.05f, 1e-5f) << k;
        EXPECT_NE(m_GS.particles[k].model, nullptr) << k;
    }
    // A dead particle leaves the others in their order.
    m_GS.particles[1].age = 10.0f;
    // Age 10 is past the life of 2, so this update drops that particle. The others have now aged
    // 0.05 + 0.1 = 0.15, and slot 1 holds the one born third, at 0.4 + 0.15 = 0.55.
    m_GS.Update(0.1f);
    ASSERT_EQ(m_GS.count, 4);
    const int born[4] = { 0, 2, 3, 4 };
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(m_GS.particles[k].age, float(born[k]) / 5.0f + 0.15f, 1e-5f) << k;
}

TEST_F(FXGSTest, ADeadParticlesModelServesTheNextOneOfItsName)
{
    m_GS.burstMin = m_GS.burstMax = 1;
    SetLife(0.5f);
    m_GS.Init();
    m_GS.Update(0.1f);
    ASSERT_EQ(m_GS.count, 1);
    cModel* first = m_GS.particles[0].model;
    // The age reaches 0.1 + 0.5 = 0.6, past the life of 0.5: the particle goes and its model moves
    // to the pool.
    m_GS.Update(0.5f);
    EXPECT_EQ(m_GS.count, 0);
    EXPECT_EQ(m_GS.poolCount, 1);
    // The single burst is spent, and stopping and playing again makes the next update emit
    // another.
    m_GS.SendCmd(FXCMD_STOP);
    m_GS.SendCmd(FXCMD_PLAY);
    m_GS.Update(0.1f);
    ASSERT_EQ(m_GS.count, 1);
    EXPECT_EQ(m_GS.particles[0].model, first);
    EXPECT_EQ(m_GS.poolCount, 0);
    EXPECT_EQ(m_Models.m_nMade, 1);
}

TEST_F(FXGSTest, ThePoolHoldsNoMoreThanTheContainer)
{
    // The pool's limit follows maxParticles. Of the three models handed back, two are kept and one
    // goes to the manager's RemoveModel.
    m_GS.maxParticles = 2;
    m_GS.Init();
    cModel* models[3];
    for (cModel*& model : models)
        model = m_GS.FXGetModel("a/x.model");
    for (cModel* model : models)
        m_GS.FXRemoveModel(model);
    EXPECT_EQ(m_GS.poolCount, 2);
    EXPECT_EQ(m_Models.m_nRemoved, 1);
    // Names differing in case are other models.
    cModel* other = m_GS.FXGetModel("A/X.model");
    // The pool still counts two afterwards, so the request was met by a new model, not a pooled
    // one.
    EXPECT_NE(other, models[0]);
    EXPECT_EQ(m_GS.poolCount, 2);
    // With the pool full again, this model goes straight to the manager, the second removal.
    m_GS.FXRemoveModel(other);
    EXPECT_EQ(m_Models.m_nRemoved, 2);
}

TEST_F(FXGSTest, WithoutModelNamesNothingIsEmitted)
{
    // Empties the list the fixture filled, so the burst of three has no name to take a model from.
    m_GS.SetModels(nullptr, 0);
    m_GS.flags |= GSFLAG_NOMODELS;
    m_GS.burstMin = m_GS.burstMax = 3;
    m_GS.Init();
    m_GS.Update(0.1f);
    EXPECT_EQ(m_GS.count, 0);
}

TEST_F(FXGSTest, FacingTheMotionTurnsPlusZAlongIt)
{
    // Angles are in degrees. A yaw of 90 turns +Z onto +X and -90 turns it onto -X, while the roll
    // of 30 about Z passes through unchanged.
    const struct { tVect3 angles, dir, expected; } cases[] = {
        { tVect3(0, 0, 0), tVect3(1, 0, 0), tVect3(0, 90, 0) },
        { tVect3(0, 0, 0), tVect3(0, 0, 1), tVect3(0, 0, 0) },
        { tVect3(0, 0, 30), tVect3(-1, 0, 0), tVect3(0, -90, 30) },
    };
    for (const auto& c : cases) {
        const tVect3 got = FXFaceMotion(c.angles, c.dir);
        EXPECT_NEAR(got.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(got.z, c.expected.z, 1e-3f);
    }
    // Through an update: a particle moving along +X with the facing switch.
    m_GS.burstMin = m_GS.burstMax = 1;
    m_GS.rotMode = GSROT_FACEMOTION;
    m_GS.emitShape.velBoxCenter = tVect3(0.0f, 0.0f, 0.0f);
    m_GS.Init();
    // A step of zero emits the particle without ageing it, so its velocity and spin can be set by
    // hand before the step that counts.
    m_GS.Update(0.0f);
    ASSERT_EQ(m_GS.count, 1);
    m_GS.particles[0].vel = tVect3(2.0f, 0.0f, 0.0f);
    m_GS.particles[0].spin = g_vZero;
    m_GS.Update(0.1f);
    EXPECT_NEAR(m_GS.particles[0].rot.y, 90.0f, 1e-3f);
}

TEST_F(FXGSTest, SpinDampsToRestAndFrictionIsCapped)
{
    m_GS.burstMin = m_GS.burstMax = 1;
    m_GS.rotMode = GSROT_X;
    // A loss of 90 per second takes 9 from the spin in each step of 0.1, so 45 is used up after
    // five steps. The other five show that it stays at exactly 0 and does not swing to the other
    // side.
    m_GS.spinDamping = 90.0f;
    m_GS.Init();
    m_GS.Update(0.0f);
    ASSERT_EQ(m_GS.count, 1);
    m_GS.particles[0].spin = tVect3(45.0f, 0.0f, 0.0f);
    for (int f = 0; f < 10; ++f)
        m_GS.Update(0.1f);
    EXPECT_EQ(m_GS.particles[0].spin.x, 0.0f);
    // The cap is one over the step, 1 / 0.05 = 20, so friction can take at most the whole velocity
    // in a step and never reverse it.
    EXPECT_NEAR(FXFrictionK(1, 30.0f, 0.05f), 20.0f, 1e-4f);
}

TEST_F(FXGSTest, GSModelsReplacesItsListAndSkipsEmptyNames)
{
    // Four entries, of which the empty name and the null are passed over without leaving gaps.
    const char* names[] = { "a/x.model", "", "a/y.model", nullptr };
    m_GS.SetModels(names, 4);
    EXPECT_EQ(m_GS.modelCount, 2);
    EXPECT_STREQ(m_GS.modelNames[1], "a/y.model");
    m_GS.SetModels(names, 1);
    EXPECT_EQ(m_GS.modelCount, 1);
    // The shorter list must also clear the slot that the longer one had used.
    EXPECT_EQ(m_GS.modelNames[1], nullptr);
    // With the fixture's destructor Destroy runs three times, so it has to bear repeating.
    m_GS.Destroy();
    m_GS.Destroy();
}

// The box rooms, with a particle dropped onto the floor of room 0.
class FXGSRestTest : public FXGSTest
{
protected:
    FXGSRestTest()
    {
        EXPECT_TRUE(test::ReadLevel(m_Level, tools::BoxRoomsLevel()));
        m_Manager.world = &m_Level;
        g_fxManager = &m_Manager;
    }
    // Clears the global while m_Manager still exists; the base destructor, which destroys the
    // system, runs after the manager and the level are gone.
    ~FXGSRestTest() override { g_fxManager = nullptr; }

    test::cLevelQueryScope m_Scope;
    cBspTree m_Level;
    cFXManager m_Manager;
};

TEST_F(FXGSRestTest, SlowBouncesComeToRestOnTheFloor)
{
    tRayHit hit;
    const tVect3 top(60.0f, 100.0f, 60.0f), down(0.0f, -1.0f, 0.0f);
    // A ray straight down finds the floor's height, so the test does not depend on the level's
    // numbers.
    ASSERT_EQ(FXRayHit(top, down, 1000.0f, &hit, 0x147AB7), 1);
    const float floor = hit.m_vPoint.y;
    m_GS.burstMin = m_GS.burstMax = 1;
    m_GS.collision = 1;
    m_GS.bounce = 0.5f;
    m_GS.gForce = tVect3(0.0f, -20.0f, 0.0f);
    m_GS.pos = tVect3(top.x, floor + 1.0f, top.z);
    m_GS.Init();
    m_GS.Update(0.0f);
    ASSERT_EQ(m_GS.count, 1);
    tModelParticle& p = m_GS.particles[0];
    p.pos = tVect3(top.x, floor + 1.0f, top.z);
    p.vel = g_vZero;
    ASSERT_EQ(p.restCount, 10);
    // Up to 20 seconds of steps, well inside the life of 100, ending as soon as restCount has gone
    // from 10 to 0.
    for (int f = 0; f < 400 && p.restCount > 0; ++f)
        m_GS.Update(0.05f);
    // At rest on the surface (at most 0.02 above it), where it stays while it ages.
    EXPECT_EQ(p.restCount, 0);
    EXPECT_NEAR(p.pos.y, floor + 0.01f, 0.011f);
    const tVect3 rest = p.pos;
    const float age = p.age;
    m_GS.Update(0.05f);
    EXPECT_EQ(p.pos.y, rest.y);
    EXPECT_GT(p.age, age);
}

// A manager whose state runs definitions given as text.
class FXGSCommandsTest : public FXGSTest, protected test::cFXCommands
{
protected:
    using test::cFXCommands::Run;
};

TEST_F(FXGSCommandsTest, TheCreatePassFillsTheSystem)
{
    ASSERT_TRUE(Run("FXInfo(1, \"g\", CLASSID_CFXGS) GSParticles(20.9) GSModels(\"a/x.model\", \"\", \"a/y.model\")\n"
                    "GSModels(\"a/z.model\") GSAnimation(\"spin\") GSSize(0, 1, 1, 1, 1, 2, 2, 2, 5)\n"
                    "GSBurst(3, 8, 1.7) GSSizeLoop(3) GSColorLoop(2) GSGenerator(1, 1) GSAVel(10, 0.5, 3)\n"
                    "GSRotation(16) GSSpace(1) GSVelBox(1, 2, 3, 4, 5, 6) GSLighting(2) PSParticles(99)",
                    FXPASS_CREATE));
    auto* gs = dynamic_cast<cFXGS*>(m_FX.current);
    ASSERT_NE(gs, nullptr);
    // The fraction of 20.9 is cut off, and the closing PSParticles(99) does not reach a cFXGS.
    EXPECT_EQ(gs->maxParticles, 20);
    EXPECT_EQ(gs->modelCount, 1);
    EXPECT_STREQ(gs->modelNames[0], "a/z.model");
    EXPECT_STREQ(gs->animName, "spin");
    // Keys are read in fours, a time and three sizes, so the ninth number is dropped. Values are
    // stored three to a key without the time, which makes values[3] the second key's first size.
    EXPECT_EQ(gs->sizeKeys.count, 2);
    EXPECT_EQ(gs->sizeKeys.values[3], 2.0f);
    EXPECT_EQ(gs->burstSpan, 1.0f);
    // GSSizeLoop(3) sets its flag and GSColorLoop(2) leaves its own clear, while GSFLAG_NOMODELS
    // is set although the list holds a name.
    EXPECT_EQ(gs->flags & (GSFLAG_SIZELOOP | GSFLAG_COLORLOOP | GSFLAG_NOMODELS), GSFLAG_SIZELOOP | GSFLAG_NOMODELS);
    EXPECT_EQ(gs->fullPolicy, 1);
    EXPECT_EQ(gs->spinDamping, 3.0f);
    EXPECT_EQ(gs->rotMode, GSROT_FACEMOTION);
    EXPECT_EQ(gs->space, 1);
    EXPECT_EQ(gs->emitShape.velBoxSpread.z, 6.0f);
    EXPECT_EQ(gs->lighting, 2);
}

TEST_F(FXGSCommandsTest, TheEditPassStoresTheArgumentsAsText)
{
    // The stored text shows what was read: incomplete key groups are dropped, whole-number
    // arguments lose their fraction, and two spaces part one key from the next. GSModels keeps the
    // empty name here, and GSLighting is stored under GSUseLight.
    const struct { const char* command; const char* call; const char* value; } cases[] = {
        { "GSModels", "GSModels(\"a/x.model\", \"\", \"a/y.model\")", "\"a/x.model\", \"\", \"a/y.model\"" },
        { "GSSize", "GSSize(0, 1, 1, 1, 1, 2, 2, 2, 5)", "0, 1, 1, 1,  1, 2, 2, 2" },
        { "GSBurst", "GSBurst(3, 8, 1.7)", "3, 8, 1" },
        { "GSUseLight", "GSLighting(2)", "2" },
        { "GSGenerator", "GSGenerator(1, 0)", "1, 0" },
        { "GSAVel", "GSAVel(10, 0.5, 3)", "10, 0.5, 3" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditedValue(c.command, c.call), c.value) << c.call;
}

TEST_F(FXGSCommandsTest, CommandsLeaveOtherFamiliesAlone)
{
    // The GS commands have to check the class of the current instance before writing, since a
    // cFXPS has no cFXGS fields.
    ASSERT_TRUE(Run("FXInfo(1, \"p\", CLASSID_CFXPS) GSParticles(3) GSModels(\"a/x.model\") PSParticles(7)",
                    FXPASS_CREATE));
    auto* ps = dynamic_cast<cFXPS*>(m_FX.current);
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->maxParticles, 7);
    EXPECT_EQ(dynamic_cast<cFXGS*>(m_FX.current), nullptr);
}

} // namespace
