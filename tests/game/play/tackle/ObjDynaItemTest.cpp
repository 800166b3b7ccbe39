/*
 * Checks how an item's model and model name go together when the model is set, taken away or
 * loaded by Spawn. A fake model manager counts the instances created and still alive, which shows
 * both leaks and needless loads.
 */
#include "game/play/tackle/ObjDynaItem.h"

#include <gtest/gtest.h>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "game/base/core/ModChannels.h"
#include "game/base/core/StrFuncs.h"
#include "support/LogCapture.h"
#include "support/ObjectFakes.h"

namespace {

class DynaItem : public ::testing::Test
{
protected:
    DynaItem() { cDebugSystem::AddChannel(CH_MOD_GAME, "MOD_GAME"); }

    // Writes the name straight into the item, so that it has a name but no model; SetModel would
    // load one.
    static void Name(cObjDynaItem& item, const std::string& name) { CopyString(&item.m_pszModelName, name.c_str()); }

    test::cFakeModelManager m_Models;
};

} // namespace

TEST_F(DynaItem, TakingTheModelAwayForgetsItsName)
{
    cObjDynaItem item;
    // Without a model the name stays.
    Name(item, "models/rod");
    // With no model held this call leaves the name alone. The same call further down, with a model
    // held, drops both.
    item.SetModel(nullptr);
    ASSERT_NE(item.m_pszModelName, nullptr);
    EXPECT_STREQ(item.m_pszModelName, "models/rod");

    item.SetModel("models/rod");
    ASSERT_NE(item.m_pModel, nullptr);
    item.SetModel(nullptr);
    EXPECT_EQ(item.m_pModel, nullptr);
    EXPECT_EQ(item.m_pszModelName, nullptr);
    EXPECT_EQ(m_Models.m_nLive, 0);
}

TEST_F(DynaItem, SpawnLoadsAFreshInstanceOfTheNamedModel)
{
    // For the held model, SetModel creates the first instance and Spawn the second; one is left
    // alive, so Spawn gave the old one back.
    const struct { const char* what; std::string name; bool held; int live; int created; } cases[] = {
        { "no name", "", false, 0, 0 },
        { "a name", "models/lure", false, 1, 1 },
        { "a held model", "models/lure", true, 1, 2 },
        // A name past the copy is logged; the item spawns without a model.
        { "too long", std::string(300, 'm'), false, 0, 0 },
    };
    for (const auto& c : cases) {
        // A manager for each case starts the counts at zero.
        test::cFakeModelManager models;
        test::cLogCapture log;
        {
            cObjDynaItem item;
            if (c.held)
                item.SetModel(c.name.c_str());
            else if (!c.name.empty())
                Name(item, c.name);
            // Read before Spawn, since the old instance is gone afterwards.
            const int before = c.held ? static_cast<test::cFakeModel*>(item.m_pModel)->m_nSerial : 0;
            item.Spawn();
            EXPECT_EQ(models.m_nLive, c.live) << c.what;
            EXPECT_EQ(models.m_nCreated, c.created) << c.what;
            if (c.live) {
                ASSERT_NE(item.m_pModel, nullptr) << c.what;
                EXPECT_NE(static_cast<test::cFakeModel*>(item.m_pModel)->m_nSerial, before) << c.what;
            } else {
                EXPECT_EQ(item.m_pModel, nullptr) << c.what;
            }
        }
        EXPECT_EQ(models.m_nLive, 0) << c.what << ": the item's end takes its model";
        // A name of 300 characters is over the limit of 259.
        if (c.name.size() > 259) {
            EXPECT_TRUE(log.Has("Source String 2 Long")) << c.what;
        }
    }
}
