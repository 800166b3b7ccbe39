// The menus' fish model of the generated tree drawn by the 3D object item on the
// headless GL device: it shows inside the item's rectangle and, turning, draws other
// pixels half a second later. The species' fish, held still, show their outlines
// from the side and head on.
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"
#include "interface/menu/widgets/MenuItemObject3D.h"
#include "interface/menudata/MenuLinks.h"
#include "support/HullFill.h"
#include "support/SampleShaderPixels.h"

namespace {

cModel* g_pFish = nullptr;
cModel** FishSlot() { return &g_pFish; }

// The caught fish's link on the test's slot.
struct cFishItem : cMenuItemObject3D
{
    void Provide() { m_pfnLink = reinterpret_cast<tLinkProvider>(FishSlot); }
};

// What a frame shows of the model: the box of its lit pixels and the share of their hull they fill.
struct tOutline
{
    int m_nLit = 0, m_nX0 = 640, m_nY0 = 480, m_nX1 = -1, m_nY1 = -1;
    float m_fFill = 0.0f;

    explicit tOutline(const std::vector<uint32_t>& pixels)
    {
        std::vector<uint8_t> cells(pixels.size());
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (pixels[size_t(y * 640 + x)] & 0xFFFFFF) {
                    cells[size_t(y * 640 + x)] = 1;
                    ++m_nLit;
                    m_nX0 = std::min(m_nX0, x), m_nX1 = std::max(m_nX1, x);
                    m_nY0 = std::min(m_nY0, y), m_nY1 = std::max(m_nY1, y);
                }
        m_fFill = test::HullFill(cells, 640, 480);
    }
    float Aspect() const { return float(m_nX1 - m_nX0 + 1) / float(std::max(1, m_nY1 - m_nY0 + 1)); }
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

TEST_F(MenuObject3DPixels, EachSpeciesShowsItsOutlineFromTheSide)
{
    if (!Opened())
        return;
    const struct
    {
        const char* skin;
        float minAspect, maxAspect;
    } species[] = {
        { "Objects/Fish/lbass/lbass.skin", 2.6f, 4.5f },    // long and low
        { "Objects/Fish/sunfish/sunfish.skin", 1.5f, 2.6f }, // deep-bodied
    };
    for (const auto& fish : species) {
        SCOPED_TRACE(fish.skin);
        g_pFish = m_Models.GetModel(fish.skin, 0);
        ASSERT_NE(g_pFish, nullptr);
        cFishItem item;
        item.SetPosition(120, 90, 520, 390);
        item.Link(LINK_FISH_MODEL);
        item.Provide();
        item.UpdateLink();
        item.SetRotation(0);
        item.Update(0.0f);
        float aspects[2] = {};
        for (int turn = 0; turn < 2; ++turn) {
            item.SetRotationAngle(90.0f * float(turn));
            const tOutline outline(Frame(item));
            ASSERT_GT(outline.m_nLit, 400) << "turned " << 90 * turn;
            EXPECT_GE(outline.m_nX0, 120);
            EXPECT_LT(outline.m_nX1, 520);
            aspects[turn] = outline.Aspect();
            if (outline.Aspect() > 1.0f) {
                EXPECT_LE(outline.m_fFill, 0.88f) << "fins and the tail's fork notch the outline";
            }
        }
        // One turn shows the fish from the side, the other head on, narrower than high or about.
        const float side = std::max(aspects[0], aspects[1]), end = std::min(aspects[0], aspects[1]);
        EXPECT_GE(side, fish.minAspect);
        EXPECT_LE(side, fish.maxAspect);
        EXPECT_LT(end, 1.5f);
        m_Models.RemoveModel(&g_pFish, 1);
        g_pFish = nullptr;
    }
}
