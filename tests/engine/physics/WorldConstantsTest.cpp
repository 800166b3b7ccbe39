/*
 * Covers the defaults of g_WorldConstants, setting them by name, and parsing values independently
 * of the process locale. The constants are one global shared by the tests, so those that change
 * them call PhysWorldInit again at the end.
 */
#include "engine/physics/WorldConstants.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "support/Files.h"

TEST(WorldConstants, InitSetsTheFourDefaults)
{
    // Zeroed first, so that the values found afterwards must have been written by PhysWorldInit.
    g_WorldConstants = {};
    ASSERT_EQ(PhysWorldInit(), 1);
    EXPECT_FLOAT_EQ(g_WorldConstants.m_fGravity, -9.81f);
    EXPECT_FLOAT_EQ(g_WorldConstants.m_fAirFriction, 0.12f);
    EXPECT_FLOAT_EQ(g_WorldConstants.m_fGroundFriction, 0.5f);
    EXPECT_FLOAT_EQ(g_WorldConstants.m_fBodyRestitCoef, 0.3f);
}

TEST(WorldConstants, ConstantsAreSetByNameIgnoringCase)
{
    ASSERT_EQ(PhysWorldInit(), 1);

    const struct
    {
        const char* name;
        const char* value;
        int known;
        float tWorldConstants::*field;
        float stored;
    } cases[] = {
        { "gravity", "9.81f", 1, &tWorldConstants::m_fGravity, -9.81f },
        { "GRAVITY", "10", 1, &tWorldConstants::m_fGravity, -10.0f },
        { "GRAVITY", "2", 1, &tWorldConstants::m_fGravity, -2.0f },
        { "airfriction", "0.2", 1, &tWorldConstants::m_fAirFriction, 0.2f },
        { "groundFriction", "1.5", 1, &tWorldConstants::m_fGroundFriction, 1.5f },
        { "bodyRestitCoef", "fast", 1, &tWorldConstants::m_fBodyRestitCoef, 0.0f }, // no leading number
        { "wind", "3", 0, &tWorldConstants::m_fGravity, -2.0f },
        { "foo", "1", 0, &tWorldConstants::m_fAirFriction, 0.2f },
    };
    // Gravity is given as a magnitude and stored negated. Unknown names return 0, and their rows
    // recheck a field set earlier: "foo" must leave air friction at 0.2.
    for (const auto& c : cases) {
        EXPECT_EQ(PhysWorldSetParam(c.name, c.value), c.known) << c.name;
        EXPECT_FLOAT_EQ(g_WorldConstants.*c.field, c.stored) << c.name;
    }
    PhysWorldInit();
}

// A process locale that writes numbers with a decimal comma leaves the values alone.
// Where none is installed (the usual container), one is compiled from the C library's
// locale sources into a directory of the test's own.
TEST(WorldConstants, ValuesAreReadOnTheCLocale)
{
    // Copied into a string because later setlocale calls may overwrite the buffer behind the
    // returned pointer.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const char* comma = nullptr;
    for (const char* name : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8" })
        if (std::setlocale(LC_NUMERIC, name)) {
            comma = name;
            break;
        }
    // Declared at test scope so the directory outlives the locale loaded from it.
    test::cTempDir own;
    bool made = false;
    if (!comma) {
        const std::string path = (own.Path() / "de_DE.UTF-8").string();
        const std::string command = "localedef -i de_DE -f UTF-8 '" + path + "' > /dev/null 2>&1";
        if (std::system(command.c_str()) == 0) {
            made = true;
            // The C library looks for compiled locales in LOCPATH, so it must be set before the
            // setlocale call that follows.
            setenv("LOCPATH", own.Path().c_str(), 1);
            if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
                comma = "de_DE.UTF-8 (made by localedef)";
        }
    }
    if (!comma) {
        if (made)
            unsetenv("LOCPATH");
        GTEST_SKIP() << "no locale with a decimal comma is installed, and localedef made none";
    }
    char written[16];
    // Proves the comma is really in effect; otherwise the parse below would pass without testing
    // anything.
    snprintf(written, sizeof written, "%.2f", 9.81);
    EXPECT_STREQ(written, "9,81") << comma << " writes no decimal comma";
    // A parser following this locale would stop at the point and store -9 instead of -9.81.
    EXPECT_EQ(PhysWorldSetParam("gravity", "9.81"), 1);
    // The locale is process-wide, so it is put back before the remaining checks and later tests.
    std::setlocale(LC_NUMERIC, previous.c_str());
    if (made)
        unsetenv("LOCPATH");
    EXPECT_FLOAT_EQ(g_WorldConstants.m_fGravity, -9.81f) << comma;
    PhysWorldInit();
}
