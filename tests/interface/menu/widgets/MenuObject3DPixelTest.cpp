// The menus' fish model of the generated tree drawn by the 3D object item on the
// headless GL device: it shows inside the item's rectangle and, turning, draws other
// pixels half a second later.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"
#include "interface/menu/widgets/MenuItemObject3D.h"
#include "interface/menudata/MenuLinks.h"
#include "support/SampleShaderPixels.h"

namespace {

cModel* g_pFish = nullptr;
cModel** FishSlot() { return &g_pFish; }

// The caught fish's link on the test's slot.
struct cFishItem : cMenuItemObject3D
{
    void Provide() { m_pfnLink = reinterpret_cast<tLinkProvider>(FishSlot); }
};

class MenuObject3DPixels : public test::cSampleShaderPixels
{
protected:
    MenuObject3DPixels() : cSampleShaderPixels(640, 480, OWN_MODELS) {}
    void TearDown() override
    {
        if (g_pFish)
            m_Models.RemoveModel(&g_pFish, 1);
        cSampleShaderPixels::TearDown();
    }
    std::vector<uint32_t> Frame(cMenuBaseItem& item)
    {
        return FrameAhead([&] { item.Draw(); });
    }
};

} // namespace

TEST_F(MenuObject3DPixels, TheFishTurnsInsideItsRectangle)
{
    if (!Opened())
        return;
    g_pFish = m_Models.GetModel("Objects/menu/mfish/mlbass/mlbass.skin", 0);
    ASSERT_NE(g_pFish, nullptr);
    cFishItem item;
    item.SetPosition(220, 140, 420, 340);
    item.Link(LINK_CAPTURED_FISH_MODEL);
    item.Provide();
    item.UpdateLink();
    item.Update(0.3f);
    const std::vector<uint32_t> first = Frame(item);
    int inside = 0, outside = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (first[size_t(y * 640 + x)] & 0xFFFFFF)
                (x >= 220 && x < 420 && y >= 140 && y < 340 ? inside : outside) += 1;
    EXPECT_GT(inside, 50) << "the fish in the item's rectangle";
    EXPECT_EQ(outside, 0);
    item.Update(0.5f);
    const std::vector<uint32_t> second = Frame(item);
    int changed = 0;
    for (size_t i = 0; i < first.size(); ++i)
        changed += first[i] != second[i];
    EXPECT_GT(changed, 20) << "35 degrees further round";
}
