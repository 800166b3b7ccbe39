// The guide's rope drawn with the sample "RodLine" shader through the device back end
// on the headless GL device: a cast from the rod tip shows as a thin line from the tip
// down towards the water, and nothing while the level draws a secondary pass.

#include "game/play/tackle/ObjSimpleRope.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/front/RenderCamera.h"
#include "engine/world/bsp/BspTree.h"
#include "game/module/server/GameServer.h"
#include "game/play/tackle/ObjSimpleRod.h"
#include "support/SampleShaderPixels.h"
#include "support/WaterLevel.h"

namespace {

constexpr int kSide = 64;
constexpr uint32_t kClear = 0xFF000000;

class SimpleRopePixels : public test::cSampleShaderPixels
{
protected:
    SimpleRopePixels() : cSampleShaderPixels(kSide, kSide) {}
    void TearDown() override
    {
        m_Rod.reset();
        cSampleShaderPixels::TearDown();
    }

    // The frame of the rod drawn, the camera 8 m in front of the cast looking along +z.
    std::vector<uint32_t> Draw()
    {
        BeginLookingAt(tVect3(2, 0, -8), tVect3(2, 0, 0), kClear);
        m_Rod->Draw();
        return EndWithPixels();
    }
    // The lit pixels, and the rows they span (top, bottom); -1 when none.
    static int Lit(const std::vector<uint32_t>& pixels, int* top, int* bottom)
    {
        int lit = 0;
        *top = *bottom = -1;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                if ((pixels[size_t(y * kSide + x)] & 0xFFFFFF) != (kClear & 0xFFFFFF)) {
                    ++lit;
                    *top = *top < 0 ? y : *top;
                    *bottom = y;
                }
        return lit;
    }

    std::unique_ptr<cObjSimpleRod> m_Rod = std::make_unique<cObjSimpleRod>();
    test::cWaterLevelScope m_Water{ 0.0f };
};

} // namespace

TEST_F(SimpleRopePixels, ACastRopeShowsFromTheTipTowardsTheWaterAndNotInASecondaryPass)
{
    if (!Opened())
        return;
    m_Rod->m_vPos = tVect3(0, 2, 0);
    m_Rod->InitLine();
    ASSERT_NE(m_Rod->m_pRope, nullptr);
    EXPECT_NE(m_Rod->m_pRope->m_hShader, -1) << "the sample content has the line's shader";
    m_Rod->Activate(1);
    m_Rod->PrepareCast();
    m_Rod->m_pRope->Launch(tVect3(4, 0, 0));
    for (int frame = 0; frame < 20; ++frame)
        m_Rod->Update(1.0f / 30.0f);
    ASSERT_GT(m_Rod->m_pRope->m_nPoints, 2);

    int top = -1, bottom = -1;
    const std::vector<uint32_t> cast = Draw();
    EXPECT_GE(Lit(cast, &top, &bottom), 6) << "the rope shows";
    // Height 2 is row 24 and the floor 1.5 below the water row 38 of 64 at 8 m with 90 degrees.
    EXPECT_GE(top, 22) << "nothing above the tip";
    EXPECT_LE(bottom, 40) << "nothing below the floor";
    EXPECT_GT(bottom, top) << "it falls away from the tip";

    g_dwBspPassFlagsB = 0x10;
    const std::vector<uint32_t> secondary = Draw();
    g_dwBspPassFlagsB = 0;
    EXPECT_EQ(Lit(secondary, &top, &bottom), 0) << "not in a secondary pass";
}
