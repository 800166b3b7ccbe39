// The commands of the single-model, beam, trail, pushed-piece and pool effects
// and of their modifiers, run from definition text.

#include <gtest/gtest.h>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/fx/FXManager.h"
#include "engine/fx/classes/FXBS.h"
#include "engine/fx/classes/FXG.h"
#include "engine/fx/classes/FXL.h"
#include "engine/fx/classes/FXPool.h"
#include "engine/fx/classes/FXTrail.h"
#include "engine/fx/core/FXScript.h"
#include "engine/fx/core/PT.h"
#include "engine/fx/mods/ModDrawing.h"
#include "engine/fx/mods/ModForces.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderCamera.h"
#include "support/FXCommands.h"
#include "support/LogCapture.h"
#include "support/RecordingRender.h"

namespace {

class FXClassCommandsTest : public ::testing::Test, protected test::cFXCommands
{
protected:
    using test::cFXCommands::Run;
    // Runs the text in the create pass and casts the manager's current effect. A class other than
    // T gives null, so the ASSERT_NE after each call also checks the class. The pointer is just
    // what the manager holds as current, so each result is checked before the next text runs.
    template <typename T>
    T* Built(const std::string& text)
    {
        EXPECT_TRUE(Run(text, FXPASS_CREATE)) << text;
        return dynamic_cast<T*>(m_FX.current);
    }
};

} // namespace

TEST_F(FXClassCommandsTest, EveryClassIsBuiltAndFilledByItsCommands)
{
    // The second GModel replaces the first. The last three commands belong to other effect classes
    // and must pass without failing the script or touching this effect.
    auto* g = Built<cFXG>("FXInfo(1, \"g\", CLASSID_CFXG) GModel(\"a/x.skin\") GModel(\"a/y.skin\")\n"
                          "GColision(1, 0.5, 0.1) GSize(0, 1, 2, 3, 1, 4, 5, 6, 7) GLighting(2) GRotation(1, 1)\n"
                          "LLength(5, 5) BSUMass(3) PSTTrailInit(1, 1, 1)");
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(g->modelName, "a/y.skin");
    EXPECT_EQ(g->collision, 1);
    EXPECT_FLOAT_EQ(g->scatter, 0.1f);
    // A size key takes four numbers, so nine make two keys and the leftover 7 is dropped.
    EXPECT_EQ(g->sizeKeys.count, 2);
    EXPECT_EQ(g->lighting, 2);
    EXPECT_EQ(g->rotationFromKeys, 1);

    auto* l = Built<cFXL>("FXInfo(2, \"l\", CLASSID_CFXL) LLength(2, 3) LShader(\"ABeamShader\") LAnimation(0, 1)\n"
                          "LRect(0, 0, 0, 1, 1, 0.5, 0, 0, 0.5, 1) GScale(9, 9)");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->lengthMax, 3.0f);
    EXPECT_STREQ(l->shaderName, "ABeamShader");
    EXPECT_EQ(l->animAbsoluteTime, 1);
    // Each key here takes five numbers, a time and four values: ten numbers, two keys.
    EXPECT_EQ(l->rectKeys.count, 2);

    auto* t = Built<cFXTrail>("FXInfo(3, \"t\", CLASSID_CFXTRAIL) FXTRAILInit(0.4, 0.05, 99999) "
                              "FXTRAILDraw(0.3, 1, 0.5, 0, \"NoShader\")");
    ASSERT_NE(t, nullptr);
    // The requested 99999 segments are clamped to the limit of 4096.
    EXPECT_EQ(t->maxSegments, 4096);
    EXPECT_FLOAT_EQ(t->color[1], 0.5f);
    // A shader name that isn't found leaves -1 and does not fail the build.
    EXPECT_EQ(t->shader, -1);

    auto* pst = Built<cFXPST>("FXInfo(4, \"p\", CLASSID_CFXPST) PSParticles(5) PSTTrailInit(0.3, 0.01, 1000) "
                              "PSTTrailDraw(0.5, \"\")");
    ASSERT_NE(pst, nullptr);
    EXPECT_EQ(pst->maxParticles, 5) << "the particle commands fill it too";
    // This class has a lower limit than the plain trail: 1000 is cut to 255.
    EXPECT_EQ(pst->maxSegments, 255);
    EXPECT_EQ(pst->width, 0.5f);

    auto* bs = Built<cFXBS>("FXInfo(5, \"b\", CLASSID_CFXBS) BSPush(1, 4, 2) BSColision(1, 0.25, 0) BSFadeTime(2)");
    ASSERT_NE(bs, nullptr);
    EXPECT_EQ(bs->pushMode, 1);
    EXPECT_EQ(bs->pushRadius, 2.0f);
    EXPECT_EQ(bs->bounce, 0.25f);
    EXPECT_EQ(bs->fadeTime, 2.0f);

    auto* pool = Built<cFXPool>("FXInfo(6, \"o\", CLASSID_CFXPOOL) POOLSize(1, 3) POOLGrow(0.5) "
                                "POOLShader(\"APoolShader\") POOLSplitMode(1) POOLRotation(0)");
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->sizeMax, 3.0f);
    EXPECT_EQ(pool->growFraction, 0.5f);
    EXPECT_STREQ(pool->shaderName, "APoolShader");
    EXPECT_EQ(pool->splitMode, 1);
    EXPECT_EQ(pool->randomRotation, 0);
}

TEST_F(FXClassCommandsTest, ModifierCommandsFillOnlyTheirOwnClass)
{
    // FXMod makes its modifier the current one, and the commands after it fill that one.
    // MODSPARKSize(9, 9) comes while a magnet is current and must be ignored; the spark added
    // later has its own 0.3.
    auto* ps = Built<cFXPS>("FXInfo(1, \"p\", CLASSID_CFXPS)\n"
                            "FXMod(CLASSID_CMODMAGNET) MODMAGNETInit(2, 3, 1) MODSPARKSize(9, 9)\n"
                            "FXMod(CLASSID_CMODMAGNETS) MODMAGNETSInit(1, 2, 3, 4, 5, 2, 1)\n"
                            "FXMod(CLASSID_CMODPERTURBATOR) MODPERTURBATORInit(0.5, 0.1) MODPERTURBATORDebit(4)\n"
                            "MODPERTURBATORFmul(0, 1, 2, 3, 4, 5) MODPERTURBATORJitter(0.2)\n"
                            "FXMod(CLASSID_CMODCOLIDER)\n"
                            "FXMod(CLASSID_CMODSPARK) MODSPARKSize(0.3, 0.05) MODSPARKColor(0, 1, 0, 0, 1)\n"
                            "MODSPARKMapping(0, 0, 0.5, 0.5)\n"
                            "FXMod(CLASSID_CMODTRAIL) MODTRAILInit(1, 0.1, 0) MODTRAILDraw(0.1, 1, 1, 0, \"\")");
    ASSERT_NE(ps, nullptr);
    ASSERT_EQ(ps->modCount, 6);
    // The modifiers stand in mods in the order of their FXMod calls, so the index is the position
    // in the script. The casts prove that each slot got the right class.
    auto* magnet = dynamic_cast<cModMagnet*>(ps->mods[0]);
    ASSERT_NE(magnet, nullptr);
    EXPECT_EQ(magnet->radius, 2.0f);
    EXPECT_EQ(magnet->mode, 3);
    EXPECT_EQ(magnet->scaleByCarrier, 1);
    auto* point = dynamic_cast<cModMagnetS*>(ps->mods[1]);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->point.z, 3.0f);
    EXPECT_EQ(point->strength, 5.0f);
    EXPECT_EQ(point->world, 1);
    auto* kick = dynamic_cast<cModPerturbator*>(ps->mods[2]);
    ASSERT_NE(kick, nullptr);
    // The command takes the maximum first and the minimum second.
    EXPECT_EQ(kick->maximum, 0.5f);
    EXPECT_FLOAT_EQ(kick->minimum, 0.1f);
    EXPECT_EQ(kick->factors[5], 5.0f);
    EXPECT_FLOAT_EQ(kick->jitter, 0.2f);
    EXPECT_NE(dynamic_cast<cModColider*>(ps->mods[3]), nullptr);
    auto* spark = dynamic_cast<cModSpark*>(ps->mods[4]);
    ASSERT_NE(spark, nullptr);
    EXPECT_FLOAT_EQ(spark->maxLength, 0.3f);
    EXPECT_EQ(spark->colorMode, 0);
    EXPECT_EQ(spark->mapping[2], 0.5f);
    auto* trail = dynamic_cast<cModTrail*>(ps->mods[5]);
    ASSERT_NE(trail, nullptr);
    // The script asks for 0 segments, which is raised to 1.
    EXPECT_EQ(trail->maxSegments, 1);
    EXPECT_EQ(trail->color[2], 0.0f);
}

TEST_F(FXClassCommandsTest, CommandsWithoutAnEffectLeaveNothingOnTheStack)
{
    // A command that left a value on the stack would return it to Lua, so comparing with nil
    // exposes it. A failed assert in the script makes Run return false.
    EXPECT_TRUE(Run("local a, b = BSPush(1, 2, 3), POOLSize(1, 2)\n"
                    "assert(a == nil and b == nil)\n"
                    "assert(GModel(\"x\") == nil and LLength(1, 1) == nil)",
                    FXPASS_CREATE));
    EXPECT_EQ(m_FX.current, nullptr);
}

TEST_F(FXClassCommandsTest, TheEditPassStoresTheArgumentsAsText)
{
    // The first name is the one the entry is stored under, which can differ from the command
    // called: GLighting is kept as GUseLight. Key lists keep whole keys only, so the final 5 of
    // GSize is lost, and two spaces separate the keys. A flag of 1.9 is stored as 1, and texts
    // keep their quotes.
    const struct { const char* command; const char* call; const char* value; } cases[] = {
        { "GUseLight", "GLighting(2)", "2" },
        { "GSize", "GSize(0, 1, 1, 1, 1, 2, 2, 2, 5)", "0, 1, 1, 1,  1, 2, 2, 2" },
        { "LShader", "LShader(\"Beam\")", "\"Beam\"" },
        { "BSColision", "BSColision(1.9, 0.5, 0)", "1, 0.5, 0" },
        { "FXTRAILDraw", "FXTRAILDraw(0.2, 1, 1, 1, \"T\")", "0.2, 1, 1, 1, \"T\"" },
        { "MODMAGNETSInit", "MODMAGNETSInit(1, 2, 3, 4, 5, 6, 7)", "1, 2, 3, 4, 5, 6, 7" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditedValue(c.command, c.call), c.value) << c.call;
}

TEST(ModSparkTest, SparksTrailTheirParticlesByTheirVelocity)
{
    test::cRecordingRender render(640, 480);
    test::cRenderScope scope(&render);
    cRenderCamera camera;
    camera.SetZ(0.3f, 500.0f, 0.0f, 0.0f);
    render.SetCamera(&camera);
    cFXPS ps;
    ps.maxParticles = 2;
    ps.Init();
    // The particles are filled in by hand and no Update runs, so the ages and velocities are
    // exactly those set here.
    ps.count = 2;
    ps.particles[0] = {};
    ps.particles[0].pos = tVect3(0.0f, 0.0f, 10.0f);
    ps.particles[0].vel = tVect3(1.0f, 0.0f, 0.0f);
    ps.particles[1] = ps.particles[0];
    // The two particles differ only in age; 5 seconds is far beyond the longest spark.
    ps.particles[1].age = 5.0f;
    cModSpark spark;
    spark.owner = &ps;
    spark.shader = 3;
    EXPECT_EQ(spark.Draw(), 0);
    render.Flush();
    ASSERT_EQ(render.m_Batches.size(), 1u);
    const auto v = test::cRecordingRender::ColourVertices(render.m_Batches[0]);
    // Four vertices for each spark: 0 to 3 belong to the new particle and 4 to 7 to the old one.
    ASSERT_EQ(v.size(), 8u);
    // Age 0: head and tail coincide; past the maximum the tail lies velocity times it behind.
    EXPECT_NEAR(v[0].m_afPos[0], v[1].m_afPos[0], 1e-5f);
    // Vertices 4 and 7 are the head and 5 and 6 the tail. Averaging each pair cancels the width of
    // the spark and leaves its length: velocity 1 times the default maximum of 0.2.
    EXPECT_NEAR((v[4].m_afPos[0] + v[7].m_afPos[0]) * 0.5f - (v[5].m_afPos[0] + v[6].m_afPos[0]) * 0.5f, 0.2f,
                1e-5f);
    EXPECT_EQ(v[0].m_dwColour, 0xFFFFFFFFu);
    // Without an owner there are no particles to follow, and Draw reports -1.
    spark.owner = nullptr;
    EXPECT_EQ(spark.Draw(), -1);
}
