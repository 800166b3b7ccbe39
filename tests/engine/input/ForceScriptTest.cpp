// Force scripts: forces described by their script functions, the outputs of their
// components over time, named forces described once, and scripts that fail.

#include "engine/input/ForceScript.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "support/LogCapture.h"

namespace {

// All Run calls of one test share a script state and a list of forces, so a later script can go on
// with the force an earlier one began.
class ForceScriptTest : public ::testing::Test
{
protected:
    ForceScriptTest() { m_Scripts.InitScript(); }

    // Answers 1 for success and 0 for failure; the last argument is the name that error messages
    // show.
    int Run(const std::string& text) { return m_Scripts.RunText(text.data(), text.size(), "test.ff"); }
    // Call it after a script has made a force: the list must not be empty.
    const cFFEffect& Last() const { return *m_Scripts.GetForces().back(); }
    static std::pair<int, int> At(const cFFEffect& force, float t)
    {
        std::pair<int, int> out;
        force.Sample(t, &out.first, &out.second);
        return out;
    }

    test::cLogCapture m_Log;
    cForceScripts m_Scripts;
};

TEST_F(ForceScriptTest, AForceLastsToItsLatestEndOrForEver)
{
    // Timing takes the duration, then the start, so this component ends at 1 + 2 = 3.
    ASSERT_EQ(Run("NewForce() Component() Timing(2, 1) EndComponent()"), 1);
    EXPECT_FLOAT_EQ(Last().m_fLength, 3.0f);
    ASSERT_EQ(Run("Component() Timing(0.5, 0) EndComponent()"), 1);
    EXPECT_FLOAT_EQ(Last().m_fLength, 3.0f) << "an earlier end keeps the length";
    ASSERT_EQ(Run("Component() Timing(-1, 0) EndComponent() Component() Timing(9, 0) EndComponent()"), 1);
    EXPECT_FLOAT_EQ(Last().m_fLength, -1.0f) << "once never ending, for good";
}

TEST_F(ForceScriptTest, ComponentsDriveTheOutputsByTheirAxesDirectionAndRamp)
{
    // Direction 90 leaves nothing on x and the full 80 on y. Axes(1, 0) gives the y part to the
    // first output and the x part to the second, hence (80, 0).
    ASSERT_EQ(Run("NewForce() Component() Axes(1, 0) Direction(90) Magnitude(80, 80) EndComponent()"), 1);
    EXPECT_EQ(At(Last(), 0.5f), std::make_pair(80, 0)) << "the y part on output 1";
    ASSERT_EQ(Run("NewForce() Component() Timing(2, 0) Type(FORCE_RAMP) Magnitude(100, 0) EndComponent()"), 1);
    const struct
    {
        // The ramp falls from 100 to 0 over 2 seconds, with 50 at half time; before its start and
        // after its end the force gives 0.
        float t;
        int out1;
    } ramp[] = { { -0.1f, 0 }, { 0.0f, 100 }, { 1.0f, 50 }, { 2.0f, 0 }, { 2.1f, 0 } };
    for (const auto& c : ramp)
        EXPECT_EQ(At(Last(), c.t).first, c.out1) << c.t;
    EXPECT_EQ(At(Last(), 1.0f).second, 0) << "direction 0: nothing on the y part";
    // Two components add; another type gives nothing; an axis beyond y gives nothing.
    ASSERT_EQ(Run("NewForce() Component() Magnitude(30, 30) EndComponent() Component() Magnitude(20, 20) "
                  "EndComponent() Component() Type(7) EndComponent() Component() Axes(2, 5) EndComponent()"),
              1);
    EXPECT_EQ(At(Last(), 0.5f), std::make_pair(50, 0));
    // Started later and never ending: nothing before its start, then for good.
    ASSERT_EQ(Run("NewForce() Component() Timing(-1, 1) EndComponent()"), 1);
    EXPECT_EQ(At(Last(), 0.5f).first, 0);
    // The full 100 comes from a component's default magnitude, as the script sets none.
    EXPECT_EQ(At(Last(), 100.0f).first, 100);
}

TEST_F(ForceScriptTest, SettersBeforeAForceOrComponentDoNothing)
{
    // The first Component comes before any force exists, so it leaves nothing behind and the force
    // made later stays empty.
    ASSERT_EQ(Run("Timing(1, 2) Magnitude(5, 5) Axes(1, 1) Component() EndComponent() NewForce() Direction(3) "
                  "Timing(1e300, -1e300)"),
              1);
    ASSERT_EQ(m_Scripts.GetForces().size(), 1u);
    EXPECT_TRUE(Last().m_Components.empty());
    ASSERT_EQ(Run("Component() Type(0/0) Axes(1e300, -1e300)"), 1);
    EXPECT_EQ(Last().m_Components[0]->m_nType, 0) << "NaN becomes 0";
    // A number beyond the integer's range is held to its limit, because a plain cast of it would
    // be undefined.
    EXPECT_EQ(Last().m_Components[0]->m_nAxis1, INT32_MAX);
}

TEST_F(ForceScriptTest, ANamedForceIsDescribedOnceAndKept)
{
    // The counter lives in the script state and counts how often the function runs; the later
    // script raises an error, and Run answers 0, if it is not 1.
    ASSERT_EQ(Run("calls = 0 function knock() calls = calls + 1 NewForce() Component() EndComponent() end "
                  "function nothing() end"),
              1);
    const cFFEffect* knock = m_Scripts.GetNamedForce("knock");
    ASSERT_NE(knock, nullptr);
    EXPECT_EQ(m_Scripts.GetNamedForce("knock"), knock);
    ASSERT_EQ(Run("if calls ~= 1 then error('described twice') end"), 1);
    EXPECT_EQ(m_Scripts.GetNamedForce("nothing"), nullptr) << "a function that describes no force";
    EXPECT_EQ(m_Scripts.GetNamedForce("nosuch"), nullptr);
    EXPECT_EQ(m_Scripts.GetNamedForce("calls"), nullptr) << "not a function";
    EXPECT_EQ(m_Scripts.GetNamedForce(nullptr), nullptr);
}

TEST_F(ForceScriptTest, FailingScriptsAnswer0WithTheirMessage)
{
    EXPECT_EQ(Run("function ("), 0);
    EXPECT_TRUE(m_Log.Has("test.ff")) << m_Log.Get();
    EXPECT_EQ(m_Scripts.LoadFile("scripts/nosuch.ff"), 0);
    EXPECT_TRUE(m_Log.Has("force feedback: script 'scripts/nosuch.ff' not found")) << m_Log.Get();
    m_Scripts.Done();
    EXPECT_EQ(Run("NewForce()"), 0) << "no state, nothing runs";
    EXPECT_TRUE(m_Scripts.GetForces().empty());
}

} // namespace
