// The menu model entity over the menus' reader: a model whose pack must arrive
// first, the first name kept while it waits, fades in and out, and loads dropped.

#include "game/play/world/ObjMenuEnt.h"

#include <gtest/gtest.h>

#include "game/base/core/MenuAsyncReader.h"
#include "game/base/core/StrFuncs.h"
#include "support/GlyphFont.h"
#include "support/ObjectFakes.h"

namespace {

// Tests the entity with a real reader that is never updated, so a load stays pending until the
// test calls the completion callback itself. That makes the moments before, during and after a
// load easy to check.
class MenuEnt : public ::testing::Test
{
protected:
    MenuEnt()
    {
        g_pMenuAsyncReader = &m_Reader;
        // The pack name "pack" leads to this path. The file has to exist, because a missing pack
        // completes at once and nothing would wait.
        m_Home.Put("zmtp/pack.mtp", "not read in these tests");
        CopyString(&m_Entity.m_pszPackName, "pack");
        m_Entity.SetModel(nullptr);
    }
    ~MenuEnt() override
    {
        // Drops a load still pending while the reader is there to cancel it, so this has to come
        // before the global is cleared.
        m_Entity.SetModel(nullptr);
        g_pMenuAsyncReader = nullptr;
    }
    // A missing model reads as an empty name, so a failed expectation reports a mismatch instead
    // of following a null pointer.
    const char* ModelName() const { return m_Entity.m_pModel ? m_Entity.m_pModel->GetName() : ""; }

    test::cFontHome m_Home;
    test::cFakeModelManager m_Models;
    cMenuAsyncReader m_Reader;
    cObjMenuEnt m_Entity;
};

TEST_F(MenuEnt, TheFirstModelAskedForWaitsForItsPackAndFadesIn)
{
    m_Entity.SetModel("A");
    const int task = m_Entity.m_nLoadTask;
    ASSERT_NE(task, -1);
    EXPECT_TRUE(m_Reader.HasTask(task));
    EXPECT_EQ(m_Entity.m_bReady, 0);
    EXPECT_EQ(cObjMenuEnt::IsLoadRef(&m_Entity), 1);
    m_Entity.SetModel("B");
    EXPECT_EQ(m_Entity.m_nLoadTask, task) << "B is ignored while A waits";

    // A completion counts when both the owner and the task number match. This one has the right
    // owner but a foreign number.
    EXPECT_EQ(cObjMenuEnt::LoadAsyncMtpCallback(nullptr, 0, &m_Entity, task + 7), 0);
    EXPECT_EQ(m_Entity.m_pModel, nullptr) << "another task of the owner does not count";
    // The first two arguments are null and zero here as well, so the match of owner and task is
    // enough to make the waiting model.
    cObjMenuEnt::LoadAsyncMtpCallback(nullptr, 0, &m_Entity, task);
    EXPECT_STREQ(ModelName(), "A");
    EXPECT_EQ(m_Entity.m_byFade, cObjMenuEnt::FADE_IN);
    EXPECT_FLOAT_EQ(m_Entity.m_fFadeTimer, 0.2f);
    EXPECT_EQ(cObjMenuEnt::IsLoadRef(&m_Entity), 0);
    EXPECT_EQ(m_Entity.m_pszPackName, nullptr) << "the next model no longer waits";
    m_Entity.SetModel("B");
    EXPECT_STREQ(ModelName(), "B") << "made at once";
}

TEST_F(MenuEnt, APackThatIsNotThereCompletesAtOnce)
{
    // No such file was put into the home, so SetModel runs through to the finished model and
    // leaves no task number behind.
    CopyString(&m_Entity.m_pszPackName, "absent");
    m_Entity.SetModel("A");
    EXPECT_STREQ(ModelName(), "A");
    EXPECT_EQ(m_Entity.m_bReady, 1);
    EXPECT_EQ(m_Entity.m_nLoadTask, -1);
    EXPECT_EQ(m_Entity.m_byFade, cObjMenuEnt::FADE_IN);
}

TEST_F(MenuEnt, ANullModelOrAReleaseDropsThePendingLoad)
{
    m_Entity.SetModel("A");
    const int task = m_Entity.m_nLoadTask;
    // A null model cancels the task in the reader and takes the entity out of the load registry. A
    // completion that arrives later with the old number then finds no one waiting.
    m_Entity.SetModel(nullptr);
    EXPECT_FALSE(m_Reader.HasTask(task));
    EXPECT_EQ(cObjMenuEnt::IsLoadRef(&m_Entity), 0);
    cObjMenuEnt::LoadAsyncMtpCallback(nullptr, 0, &m_Entity, task);
    EXPECT_EQ(m_Entity.m_pModel, nullptr) << "the late completion sets nothing";
    EXPECT_EQ(m_Entity.m_pszPendingModel, nullptr);

    // The cancelled load never used up the pack name, so A has to wait for the pack once more.
    m_Entity.SetModel("A");
    const int again = m_Entity.m_nLoadTask;
    m_Entity.FadeRemove();
    EXPECT_FALSE(m_Reader.HasTask(again));
    EXPECT_NE(m_Entity.m_nEntityFlags & cObjEntity::ENTITY_REMOVE, 0) << "removed at once while loading";
    cObjMenuEnt::LoadAsyncMtpCallback(nullptr, 0, &m_Entity, again);
    EXPECT_EQ(m_Entity.m_pModel, nullptr);
}

TEST_F(MenuEnt, AShownModelFadesOutThenGoes)
{
    // Without a pack name the model is made at once, and there is something to fade.
    CopyString(&m_Entity.m_pszPackName, nullptr);
    m_Entity.SetModel("A");
    ASSERT_STREQ(ModelName(), "A");
    m_Entity.FadeRemove();
    EXPECT_EQ(m_Entity.m_byFade, cObjMenuEnt::FADE_OUT);
    m_Entity.Update(0.1f);
    EXPECT_EQ(m_Entity.m_nEntityFlags & cObjEntity::ENTITY_REMOVE, 0);
    // Of the first 0.2 s, 0.1 s has passed. Starting again gives 0.2 s, of which the next update
    // leaves 0.05 s; without the restart, 0.1 and 0.15 would already have removed the entity.
    m_Entity.FadeRemove();
    m_Entity.Update(0.15f);
    EXPECT_EQ(m_Entity.m_nEntityFlags & cObjEntity::ENTITY_REMOVE, 0) << "a second fade-out starts the 0.2 s again";
    m_Entity.Update(0.1f);
    EXPECT_NE(m_Entity.m_nEntityFlags & cObjEntity::ENTITY_REMOVE, 0);
}

// The registry is shared by all entities and has LOAD_REFS places. One entity more than that is
// needed to see a refusal.
TEST(MenuEntRegistry, SixteenLoadsAtATime)
{
    cObjMenuEnt entities[cObjMenuEnt::LOAD_REFS + 1];
    for (int i = 0; i < cObjMenuEnt::LOAD_REFS; ++i)
        EXPECT_EQ(cObjMenuEnt::AddLoadRef(&entities[i]), 1);
    // Asked while the list is full: an entity already in it is found before the lack of room
    // matters, and it takes no second place.
    EXPECT_EQ(cObjMenuEnt::AddLoadRef(&entities[0]), 1) << "already in";
    EXPECT_EQ(cObjMenuEnt::AddLoadRef(&entities[cObjMenuEnt::LOAD_REFS]), 0);
    // The registry outlives these local entities, so their addresses must be out of it before they
    // go. The last one was never let in, and releasing it does no harm. One release is enough for
    // the entity added twice.
    for (cObjMenuEnt& entity : entities)
        cObjMenuEnt::ReleaseLoadRef(&entity);
    EXPECT_EQ(cObjMenuEnt::IsLoadRef(&entities[0]), 0);
}

} // namespace
