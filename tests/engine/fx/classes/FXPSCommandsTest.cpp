/*
 * Runs effect definitions given as text and checks what the script commands leave in a cFXPS and
 * its modifiers. In the create pass FXInfo builds the instance, which becomes m_FX.current, and
 * the commands after it write into that instance if it is of their class. In the edit pass the
 * arguments are stored as text instead, and the tests compare that text. Several cases pin down
 * how bad input is treated: counts are clamped, incomplete key groups dropped and numbers too
 * large for a float replaced by 0.
 */
#include "engine/fx/classes/FXPS.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/fx/FXManager.h"
#include "engine/fx/core/FXOne.h"
#include "engine/fx/core/FXScript.h"
#include "engine/fx/core/PT.h"
#include "engine/fx/mods/ModEmission.h"
#include "support/FXCommands.h"
#include "support/LogCapture.h"

namespace {

// A manager whose state runs definitions given as text.
class FXPSCommandsTest : public ::testing::Test, protected test::cFXCommands
{
protected:
    using test::cFXCommands::Run;
    // Runs the text in the create pass; the instance it built.
    cFXBase* Create(const std::string& text)
    {
        // A failed run is reported but does not stop the test, so callers check the pointer for
        // null themselves. It stays the manager state's current instance, not a copy.
        EXPECT_TRUE(Run(text, FXPASS_CREATE)) << text;
        return m_FX.current;
    }
    cFXPS* CreatePS(const std::string& body) { return dynamic_cast<cFXPS*>(Create("FXInfo(1, \"p\", CLASSID_CFXPS)\n" + body)); }
};

TEST_F(FXPSCommandsTest, TheCreatePassFillsTheSystem)
{
    cFXPS* ps = CreatePS("PSParticles(0) PSBurst(3, 8, 0.5) PSGForce(0, -9.8, 0) PSFriction(2, 0.5)\n"
                         "PSColision(1, 0.25, 0.1) PSColorUse(1, 0, 1, 0, 0, 1) PSGenerator(9) PSFlip(3)\n"
                         "PSColor(0, 1, 0.5, 0.25, 1, 1, 0) PSShader(\"fx/drop\") PSAnimation(0, 1)\n"
                         "PSRotation(1, -10, 10) PSType(2) PSSpace(1) PSVelCone(30, 1, 2, 0.5)");
    ASSERT_NE(ps, nullptr);
    // A request for 0 particles is raised to 1.
    EXPECT_EQ(ps->maxParticles, 1);
    EXPECT_EQ(ps->burstMin, 3);
    EXPECT_EQ(ps->burstMax, 8);
    // The span is read as a whole number, so 0.5 becomes 0.
    EXPECT_EQ(ps->burstSpan, 0.0f);
    EXPECT_FLOAT_EQ(ps->gForce.y, -9.8f);
    EXPECT_EQ(kPSFriction.Get(ps->flags), 2u);
    EXPECT_EQ(ps->friction, 0.5f);
    EXPECT_EQ(kPSCollision.Get(ps->flags), 1u);
    EXPECT_EQ(ps->bounce, 0.25f);
    // The six switches 1, 0, 1, 0, 0, 1 fill the bits from the lowest up: 1 + 4 + 32 = 37, or
    // 0x25.
    EXPECT_EQ(ps->colorUse, 0x25u);
    // A field keeps the low bits of its number.
    EXPECT_EQ(kPSPolicy.Get(ps->flags), 1u);
    EXPECT_EQ(kPSFlips.Get(ps->flags), 3u);
    // A colour key takes five numbers, a time and four channels; the remaining two make no key.
    // The time is not among the values, so values[1] is the second channel.
    EXPECT_EQ(ps->colorKeys.count, 1);
    EXPECT_EQ(ps->colorKeys.values[1], 0.5f);
    EXPECT_STREQ(ps->shaderName, "fx/drop");
    // The first argument of PSAnimation is 0 and leaves the loop flag clear, the second sets the
    // seconds flag, and PSRotation sets its own.
    EXPECT_EQ(ps->flags & (PSFLAG_ANIMLOOP | PSFLAG_ANIMSECONDS | PSFLAG_ROTATION), PSFLAG_ANIMSECONDS | PSFLAG_ROTATION);
    EXPECT_EQ(ps->rotMax, 10.0f);
    EXPECT_EQ(kPSType.Get(ps->flags), 2u);
    EXPECT_TRUE(ps->IsLocal());
    EXPECT_EQ(ps->emitShape.coneOffset, 0.5f);
}

TEST_F(FXPSCommandsTest, CountsAndBurstRangesAreMadeSound)
{
    // The particle count is held between 1 and 4096. When the burst's minimum is above its
    // maximum, the maximum is raised to it, so 6 and 2 give 6 and 6, not 2 and 6.
    const struct { const char* text; int32_t particles, burstMin, burstMax; } cases[] = {
        { "PSParticles(-3) PSBurst(6, 2, 0)", 1, 6, 6 },
        { "PSParticles(100000) PSBurst(0, 0, 0)", 4096, 0, 0 },
        { "PSParticles(64) PSBurst(1, 4, 0)", 64, 1, 4 },
    };
    for (const auto& c : cases) {
        cFXPS* ps = CreatePS(c.text);
        ASSERT_NE(ps, nullptr);
        EXPECT_EQ(ps->maxParticles, c.particles) << c.text;
        EXPECT_EQ(ps->burstMin, c.burstMin) << c.text;
        EXPECT_EQ(ps->burstMax, c.burstMax) << c.text;
    }
}

// A number no float holds is refused by its place, command, argument and value, once a place,
// and 0 is taken; the largest float passes.
TEST_F(FXPSCommandsTest, NumbersNoFloatHoldsAreRefusedByTheirPlace)
{
    // Script numbers are wider than a float, so 1e39 reaches the command whole, although the
    // largest float is about 3.4028e38. The divisions by zero give -inf and nan, and 3.4e38 still
    // fits.
    const struct
    {
        const char* text;
        float (*field)(const cFXPS&);
        float value;
        const char* line;  // null: none
    } cases[] = {
        { "PSGForce(0, 1e39, 0)", [](const cFXPS& p) { return p.gForce.y; }, 0.0f,
          "PSGForce argument 2 of 1e+39 refused: no float holds it; 0 is taken\n" },
        { "PSFriction(2, -1/0)", [](const cFXPS& p) { return p.friction; }, 0.0f,
          "PSFriction argument 2 of -inf refused: no float holds it; 0 is taken\n" },
        { "PSVelCone(0/0, 1, 2, 0.5)", [](const cFXPS& p) { return p.emitShape.coneAngle; }, 0.0f,
          "PSVelCone argument 1 of nan refused: no float holds it; 0 is taken\n" },
        { "PSColision(1, 0.5, 1e300)", [](const cFXPS& p) { return p.scatter; }, 0.0f,
          "PSColision argument 3 of 1e+300 refused: no float holds it; 0 is taken\n" },
        { "PSWindScale(3.4e38)", [](const cFXPS& p) { return p.windScale; }, 3.4e38f, nullptr },
    };
    for (const auto& c : cases) {
        test::cLogCapture log;
        // The second run repeats the same place in the script: the value must be 0 again, but the
        // log may not gain another line.
        for (int run = 0; run < 2; ++run) {
            cFXPS* ps = CreatePS(c.text);
            ASSERT_NE(ps, nullptr) << c.text;
            EXPECT_EQ(c.field(*ps), c.value) << c.text;
        }
        EXPECT_EQ(log.Count("refused: no float holds it"), c.line ? 1 : 0) << c.text << "\n" << log.Get();
        if (c.line) {
            EXPECT_TRUE(log.Has(std::string(":2: ") + c.line)) << c.text << "\n" << log.Get();
        }
    }
}

TEST_F(FXPSCommandsTest, CommandsLeaveInstancesOfOtherFamiliesAlone)
{
    // The PS commands find a cFXOne as the current instance and must leave it alone without
    // failing the run.
    cFXBase* one = Create("FXInfo(1, \"o\", CLASSID_CFXONE) PSParticles(5) PSShader(\"x\") PSDebit(0, 1)");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->classId, CLASSID_CFXONE);
    EXPECT_EQ(dynamic_cast<cFXPS*>(one), nullptr);
    // Without an instance nothing happens either.
    delete m_FX.current;
    // Cleared right after the delete, or the commands of the next run would be handed a dead
    // instance. That text has no FXInfo, so none is built in its place.
    m_FX.current = nullptr;
    Create("PSParticles(5) PSDebit(0, 1)");
    EXPECT_EQ(m_FX.current, nullptr);
}

TEST_F(FXPSCommandsTest, TheEditPassStoresTheArgumentsAsText)
{
    // Numbers come back as the command read them: PSBurst cuts 1.7 to 1, PSColor drops the two
    // numbers after its only whole key, and strings keep their quotes. Two spaces separate the
    // keys of PSDebit.
    const struct { const char* command; const char* call; const char* value; } cases[] = {
        { "PSDebit", "PSDebit(0, 20, 1, 0)", "0, 20,  1, 0" },
        { "PSColor", "PSColor(0, 1, 1, 1, 1, 0.5, 9)", "0, 1, 1, 1, 1" },
        { "PSBurst", "PSBurst(3, 8, 1.7)", "3, 8, 1" },
        { "PSShader", "PSShader(\"fx/drop\")", "\"fx/drop\"" },
        { "PSFriction", "PSFriction(1, 0.25)", "1, 0.25" },
        { "PSVelBox", "PSVelBox(1, 2, 3, 4, 5, 6)", "1, 2, 3, 4, 5, 6" },
        { "MODINPUTflags", "MODINPUTflags(1, 0, 1, 0, 3)", "1, 0, 1, 0, 3" },
        { "MODGENERATORUseTris", "MODGENERATORUseTris(1.5)", "1" },
        { "MODLODDEBITInit", "MODLODDEBITInit(2, 30)", "2, 30" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditedValue(c.command, c.call), c.value) << c.call;
}

TEST_F(FXPSCommandsTest, KeyCommandsKeepWholeGroupsOnly)
{
    // The group sizes differ: two numbers for a size, three for a life and five for a rectangle.
    // So PSSize drops its fifth number and PSRect its sixth, while PSLife has two full keys and
    // values[3] is the second one's upper bound.
    cFXPS* ps = CreatePS("PSSize(0, 1, 0.5, 2, 1) PSLife(0, 1, 2, 1, 3, 4) PSRect(0, 0, 0, 0.5, 0.5, 0.1)");
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->sizeKeys.count, 2);
    EXPECT_EQ(ps->lifeRange.count, 2);
    EXPECT_EQ(ps->lifeRange.values[3], 4.0f);
    EXPECT_EQ(ps->rectKeys.count, 1);
    // A second call replaces the keys.
    ASSERT_NE(CreatePS("PSSize(0, 3)"), nullptr);
    EXPECT_EQ(static_cast<cFXPS*>(m_FX.current)->sizeKeys.count, 1);
}

TEST_F(FXPSCommandsTest, ModifierCommandsSetTheModifierOfTheirClass)
{
    // A modifier command acts on the modifier added last, and only if the class fits.
    // MODLODDEBITInit(1, 2) comes while the input modifier is current and MODINPUTrange(5, 6)
    // while the other one is, so both are ignored.
    cFXPS* ps = CreatePS("FXMod(CLASSID_CMODINPUT) MODINPUTflags(1, 0, 1, 0, 3) MODINPUTcustom(0.5)\n"
                         "MODINPUTbasecolor(0, 0, 0, 0, 1, 1, 1, 0.5) MODLODDEBITInit(1, 2)\n"
                         "FXMod(CLASSID_CMODLODDEBIT) MODLODDEBITInit(3, 9) MODINPUTrange(5, 6)\n"
                         "FXMod(CLASSID_CMODSPEEDER) MODSPEEDERfactors(1, 2, 3) FXMod(CLASSID_CMODGENERATOR)");
    ASSERT_NE(ps, nullptr);
    ASSERT_EQ(ps->modCount, 4);
    auto* input = dynamic_cast<cModInput*>(ps->mods[0]);
    ASSERT_NE(input, nullptr);
    // The first four switches give bits 0 and 2, which is 5, and the 3 sits four bits higher as
    // 0x30.
    EXPECT_EQ(input->targets, 0x35u);
    EXPECT_EQ(input->value, 0.5f);
    // Starts one above the value, 0.5 + 1, so the two differ at first.
    EXPECT_EQ(input->previous, 1.5f);
    EXPECT_EQ(input->color[7], 0.5f);
    // Still 0, as the range command came after the next modifier had been added.
    EXPECT_EQ(input->low, 0.0f);
    auto* lod = dynamic_cast<cModLodDebit*>(ps->mods[1]);
    ASSERT_NE(lod, nullptr);
    // From the later call with 3 and 9, not the ignored one with 1 and 2.
    EXPECT_EQ(lod->nearDistance, 3.0f);
    EXPECT_EQ(lod->farDistance, 9.0f);
    auto* speeder = dynamic_cast<cModSpeeder*>(ps->mods[2]);
    ASSERT_NE(speeder, nullptr);
    EXPECT_EQ(speeder->speedFactor, 3.0f);
    // The modifiers stand in the order of their FXMod calls, so the last slot holds the generator,
    // though no command followed it.
    EXPECT_EQ(ps->mods[3]->classId, CLASSID_CMODGENERATOR);
}

} // namespace
