// The fishing line drawn with the sample "RodLine" shader through the device back
// end on the headless GL device: a thin line from the lure to the rod tip that
// sags with its bones while slack and runs straight once the line is taut.

#include "game/play/tackle/Reel.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/front/RenderCamera.h"
#include "game/module/server/GameServer.h"
#include "game/play/tackle/ObjFishingRod.h"
#include "support/SampleShaderPixels.h"
#include "support/WaterLevel.h"

namespace {

constexpr int kSide = 64;
constexpr uint32_t kClear = 0xFF000000;

class ReelPixels : public test::cSampleShaderPixels
{
protected:
    ReelPixels() : cSampleShaderPixels(kSide, kSide) {}
    // Nine bones from x = -4 to 4 in front of the camera, sagging by the depth in the
    // middle, drawn from the lure at x = -5 to the tip at x = 5 with the tension.
    std::vector<uint32_t> Draw(float sag, float tension)
    {
        m_Rod.m_fLineTension = tension;
        m_Rod.m_vPos = tVect3(5, 0, 0);
        cReel reel(&m_Rod);
        reel.Spawn();
        EXPECT_NE(reel.m_hShader, -1) << "the sample content has the line's shader";
        for (int i = 0; i < 9; ++i) {
            const float x = float(i) - 4.0f;
            const tVect3 at(x, -sag * (1.0f - x * x / 25.0f), 0.0f);
            reel.SpawnBone(&g_vZero, &at, 0.05f, i > 0, 0.3f);
        }
        reel.m_vLineEnd = tVect3(-5, 0, 0);
        reel.m_vRodTip = m_Rod.m_vPos;

        BeginLookingAt(tVect3(0, 0, -10), g_vZero, kClear);
        reel.Draw();
        return EndWithPixels();
    }
    // The rows and columns the lit pixels span, as {rows, columns}; 0 when none is lit.
    static std::pair<int, int> Span(const std::vector<uint32_t>& pixels, int* lit)
    {
        int top = kSide, bottom = -1, left = kSide, right = -1;
        *lit = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                if ((pixels[size_t(y * kSide + x)] & 0xFFFFFF) != (kClear & 0xFFFFFF)) {
                    ++*lit;
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return { bottom - top + 1, right - left + 1 };
    }

    cObjFishingRod m_Rod;
    test::cWaterLevelScope m_Water{ -100.0f };
};

} // namespace

TEST_F(ReelPixels, ATautLineIsStraightAndASlackOneSagsWithItsBones)
{
    if (!Opened())
        return;
    int lit = 0;
    const std::vector<uint32_t> taut = Draw(3.0f, 1.0f);
    const auto [tautRows, tautColumns] = Span(taut, &lit);
    EXPECT_GT(lit, 25) << "the line shows";
    EXPECT_LE(tautRows, 2) << "one row across";
    EXPECT_GE(tautColumns, 30) << "from the lure to the tip";
    EXPECT_EQ(taut[size_t(kSide / 2 * kSide + kSide / 2)] | 0xFF000000, 0xFFFFFFFF) << "white, as its vertices";

    const std::vector<uint32_t> slack = Draw(3.0f, 0.0f);
    const auto [slackRows, slackColumns] = Span(slack, &lit);
    EXPECT_GE(slackRows, 8) << "the middle hangs down with the bones";
    EXPECT_GE(slackColumns, 30);
    EXPECT_LT(lit, 3 * slackColumns) << "still a thin line";
}
