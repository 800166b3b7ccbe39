/*
 * Checks the widget that shows one 3D model in a menu: which model a link gives it, how it turns
 * and is scaled, which animation it starts, and when an added model goes back to its manager. The
 * fixture plants its own model in the current rod's menu slot, so a rod link finds it, while the
 * fish test swaps the link's provider for a slot of its own. The tests keep to one order: Link
 * sets the id and the turning, UpdateLink fetches the model, then Update moves the angle and Draw
 * renders. The fake models count calls and draw nothing.
 */
#include "interface/menu/widgets/MenuItemObject3D.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/anim/ModelPart.h"
#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"
#include "game/base/data/ItemsFixture.h"
#include "interface/menu/MenuPage.h"
#include "interface/menudata/MenuLinks.h"
#include "support/RecordingRender.h"

namespace {

// A part that notes the animations it was told to play.
class cNotingPart : public cModelPart
{
public:
    using cModelPart::SetAnim;
    // Names are kept in call order, so a test can compare the whole sequence and notice a repeated
    // start.
    int SetAnim(const char* name) override
    {
        m_Anims.push_back(name);
        return 1;
    }
    std::vector<std::string> m_Anims;
};

// A model of two parts and a box 2 deep, that counts its updates and draws.
class cTwoPartModel : public cModel
{
public:
    void Update(float) override { ++m_nUpdates; }
    void Draw() override { ++m_nDraws; }
    // The box runs from -1 to 1 in z, so its depth is 2 and each expected scale below is a size
    // divided by 2.
    void GetAABB(tAABB* box) override { *box = tAABB(tVect3(0, 0, -1), tVect3(1, 1, 1)); }
    using cModel::GetPart;
    int GetPartCount() override { return 3; }
    // Index 0 gives part 0, index 1 gives null and index 2 gives part 1 (2 / 2). The gap in the
    // middle shows whether a walk over the parts goes on after a null one.
    cModelPart* GetPart(int index) override { return index == 1 ? nullptr : &m_aParts[index / 2]; }
    cNotingPart m_aParts[2];
    int m_nUpdates = 0;
    int m_nDraws = 0;
};

// A model manager that hands out counted instances and takes them back.
class cCountingModels : public cModelManager
{
public:
    cModel* GetModel(const char* name, int) override
    {
        m_Names.push_back(name);
        ++m_nLive;
        return new cTwoPartModel;
    }
    // Clears the caller's pointer as well as the instance, and lowers the count, so m_nLive is the
    // number of models handed out and not yet returned.
    void RemoveModel(cModel** model, int) override
    {
        delete *model;
        *model = nullptr;
        --m_nLive;
    }
    std::vector<std::string> m_Names;
    int m_nLive = 0;
};

// Global because the provider is a plain function with no object to read from. It points at a
// test's local model, so the test sets it back to null before that model dies.
cModel* g_pCaught = nullptr;
cModel** CaughtSlot() { return &g_pCaught; }

// An item on the caught fish's link with the test's slot in place of the career's.
struct cCaughtFish : cMenuItemObject3D
{
    // Replaces the provider alone; the link id still comes from Link, which the test calls first.
    void Provide() { m_pfnLink = reinterpret_cast<tLinkProvider>(CaughtSlot); }
};

class MenuItemObject3D : public test::cItemsTest
{
protected:
    void SetUp() override
    {
        cItemsTest::SetUp();
        // The first index of each item becomes the current choice, so a rod or line link resolves
        // to the very items the tests lock and unlock.
        g_pGameDataManager->m_iCurRod = m_pR1->GetFirstIndex();
        g_pGameDataManager->m_iCurBait = m_pL1->GetFirstIndex();
        g_pGameDataManager->m_iCurLine = m_pN1->GetFirstIndex();
        // This is the address of the rod's own model pointer. Writing m_Model there makes it the
        // rod's menu model, and keeping the address lets TearDown empty the slot again.
        m_ppRodSlot = m_pR1->GetRodMenuModel3D(m_pR1->m_cCurModel);
        ASSERT_NE(m_ppRodSlot, nullptr);
        *m_ppRodSlot = &m_Model;
    }
    // The slot is emptied before the base tears the items down, because m_Model belongs to the
    // fixture and must not be left in the items' hands.
    void TearDown() override
    {
        *m_ppRodSlot = nullptr;
        cItemsTest::TearDown();
    }
    template <class T>
    static void LockAll(T& item)
    {
        // Every state is locked, so the result does not depend on which state is the current one.
        for (tItemState& state : item.m_aStates)
            state.m_byLock = ITEM_LOCKED;
    }
    cTwoPartModel m_Model;
    cModel** m_ppRodSlot = nullptr;
};

} // namespace

TEST_F(MenuItemObject3D, IsMadeForItsType)
{
    const auto item = CreateMenuItem(MENU_ITEM_OBJECT_3D);
    ASSERT_NE(dynamic_cast<cMenuItemObject3D*>(item.get()), nullptr);
    EXPECT_EQ(item->GetTypeBits(), uint32_t(MENU_BASE_ITEM));
}

TEST_F(MenuItemObject3D, ALockedRodStandsStillAnOpenOneTurnsAndWraps)
{
    cMenuItemObject3D item;
    LockAll(*m_pR1);
    item.Link(LINK_ROD);
    item.UpdateLink();
    EXPECT_EQ(item.GetModel(), &m_Model);
    EXPECT_EQ(item.GetRotation(), 0);
    item.Update(1.0f);
    // A locked rod is set at 90 degrees, and a full second of Update leaves it there.
    EXPECT_FLOAT_EQ(item.GetAngle(), 90.0f);
    EXPECT_FLOAT_EQ(item.GetScale(), cMenuItemObject3D::kTackleSize / 2.0f) << "framed by the box's depth";

    m_pR1->m_aStates[0].m_byLock = 0;
    item.Link(LINK_ROD);
    EXPECT_EQ(item.GetRotation(), 1);
    // The open rod goes on from 90: one second adds 70 and gives 160, two more give 300. The next
    // would give 370, but passing 360 sets the angle to 0 and drops the 10 left over.
    item.Update(1.0f);
    EXPECT_FLOAT_EQ(item.GetAngle(), 160.0f) << "70 degrees a second from where it stood";
    item.Update(2.0f);
    EXPECT_FLOAT_EQ(item.GetAngle(), 300.0f);
    item.Update(1.0f);
    EXPECT_FLOAT_EQ(item.GetAngle(), 0.0f) << "a full turn restarts at 0";
    EXPECT_EQ(m_Model.m_nUpdates, 1) << "tackle does not animate; only the bound's update ran";

    item.SetRotation(0);
    item.Update(1.0f);
    EXPECT_FLOAT_EQ(item.GetAngle(), 0.0f) << "stopped by the script until the next tackle link";
}

TEST_F(MenuItemObject3D, ALockedLineStandsAtZero)
{
    cMenuItemObject3D item;
    // A starting angle other than 0 proves that linking the locked line resets it, where a rod is
    // put at 90.
    item.SetRotationAngle(45.0f);
    LockAll(*m_pN1);
    item.Link(LINK_LINE);
    EXPECT_EQ(item.GetRotation(), 0);
    EXPECT_FLOAT_EQ(item.GetAngle(), 0.0f);
    item.Link(1);
    EXPECT_EQ(item.GetLinkId(), 1);
    EXPECT_EQ(item.GetRotation(), 0) << "another id changes nothing but the id";
}

TEST_F(MenuItemObject3D, FishAreFramedLargerAndSwim)
{
    cMenuItemObject3D item;
    item.Link(LINK_CAPTURED_FISH_MODEL);
    EXPECT_FLOAT_EQ(item.GetScale(), 0.05f) << "until the link update";
    cTwoPartModel fish;
    item.UpdateLink();   // the career has no catch: no slot
    EXPECT_EQ(item.GetModel(), nullptr);
    item.Update(1.0f);
    EXPECT_FLOAT_EQ(item.GetAngle(), 0.0f) << "nothing turns without a model";

    cCaughtFish caught;
    caught.Link(LINK_CAPTURED_FISH_MODEL);
    caught.Provide();
    g_pCaught = &fish;
    caught.UpdateLink();
    EXPECT_FLOAT_EQ(caught.GetScale(), cMenuItemObject3D::kFishSize / 2.0f) << "0.0315 over the box's depth";
    EXPECT_EQ(caught.GetAnimate(), 1);
    EXPECT_EQ(fish.m_aParts[0].m_Anims, std::vector<std::string>{ "steadyslow" });
    // The bound taken in UpdateLink was the fish's first update. Animating models are also updated
    // by the widget's Update, which makes two.
    caught.Update(0.5f);
    EXPECT_EQ(fish.m_nUpdates, 2) << "the bound's update, then the swimming";
    g_pCaught = nullptr;

    // UpdateLink has already started the animation once on each part, so this direct call leaves
    // two equal names on part 1.
    cMenuItemObject3D::SetAnimOnModel(&fish, "steadyslow");
    EXPECT_EQ(fish.m_aParts[1].m_Anims, (std::vector<std::string>{ "steadyslow", "steadyslow" }))
        << "every part, a missing one skipped";
    cMenuItemObject3D::SetAnimOnModel(&fish, "");
    EXPECT_EQ(fish.m_aParts[0].m_Anims.size(), 2u) << "no name plays nothing";
}

TEST_F(MenuItemObject3D, TheAddedModelIsGivenBackWhenForgotten)
{
    cCountingModels models;
    // The manager is global and is put back at the end. The inner block makes the widget die while
    // the counting manager is still installed, so its destructor returns the model there.
    cModelManager* previous = g_pModelManager;
    g_pModelManager = &models;
    {
        cMenuItemObject3D item;
        EXPECT_NE(item.AddModel3D("Objects/Items/Rod/m_r1_0"), nullptr);
        EXPECT_EQ(models.m_nLive, 1);
        item.OnOpen();
        EXPECT_EQ(item.GetAddedModel(), nullptr);
        EXPECT_EQ(models.m_nLive, 0) << "opening the page gives it back";
        item.AddModel3D("a");
        item.AddModel3D("b");
        EXPECT_EQ(models.m_nLive, 1) << "a second model replaces the first";
    }
    EXPECT_EQ(models.m_nLive, 0) << "and the widget's end";
    g_pModelManager = previous;
}

TEST_F(MenuItemObject3D, DrawsOverTheMenuInItsOwnViewEvenWithoutAModel)
{
    test::cRecordingRender render(640, 480);
    test::cRenderScope scope(&render);
    cMenuItemObject3D item;
    // Left equals right and top equals bottom, so the centre is exactly (320, 240), the middle of
    // the 640 x 480 view.
    item.SetPosition(320, 240, 320, 240);
    // No model is linked yet; the clear, the camera, the ambient colour and the light must be set
    // all the same.
    item.Draw();
    EXPECT_EQ(render.Events({ "Clear", "Camera" }), (std::vector<std::string>{ "Clear 2 000000", "Camera" }));
    EXPECT_EQ(render.m_dwAmbient, 0x808080u);
    EXPECT_EQ(render.GetLight(0).m_nType, int(RENDER_LIGHT_DIRECTIONAL));
    EXPECT_FLOAT_EQ(render.GetCamera().m_fFov, 10.0f);

    item.Link(LINK_ROD);
    item.UpdateLink();
    item.Draw();
    EXPECT_EQ(m_Model.m_nDraws, 1);
    const tVect3& at = item.GetModelPosition();
    EXPECT_NEAR(at.x, 0.0f, 1e-5f) << "the rectangle's centre is the middle of the view";
    EXPECT_NEAR(at.y, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(at.z, 0.5f);
}
