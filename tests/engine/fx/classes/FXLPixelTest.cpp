// A beam effect written as a definition script, loaded and built by the
// effects manager, drawn through the device back end on the headless GL
// device: the beam across the view covers its band in the colour of the
// shader's texture, and nothing else is drawn.

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

#include "engine/fx/FXManager.h"
#include "engine/fx/classes/FXL.h"
#include "engine/render/front/RenderCamera.h"
#include "support/FXPixels.h"

namespace {

constexpr uint32_t kTexture = 0xFFE08020;

// A beam of 12 along +X from (-6, 0, 10), half a unit wide at both ends, white.
const char* const kEffect = R"(
function px_beam()
  FXInfo(901, "px_beam", CLASSID_CFXL)
  FXLife(10, 10, 0, 1, 0, 0)
  LShader("PxBeamShader")
  LLength(12, 12)
  LSize(0.5, 0.5)
end
)";

class FXLPixels : public test::cFXPixels
{
protected:
    FXLPixels() : cFXPixels({ "px_beam", kEffect, "PxBeamShader", "px_beam.tga", kTexture }) {}
};

} // namespace

TEST_F(FXLPixels, ABeamAcrossTheViewCoversItsBandInTheTexturesColour)
{
    cFXManager fx;
    cFXBase* instance = nullptr;
    auto* beam = MadeEffect<cFXL>(fx, instance);
    ASSERT_NE(beam, nullptr);
    beam->pos = tVect3(-6.0f, 0.0f, 10.0f);
    beam->rot = tVect3(0.0f, 90.0f, 0.0f);
    ASSERT_EQ(beam->Init(), 0);
    ASSERT_NE(beam->shader, -1);
    beam->SendCmd(FXCMD_PLAY);
    ASSERT_EQ(beam->Update(0.0f), 0);

    const uint32_t* pixels = DrawnShot([&] { return beam->Draw(); });
    ASSERT_NE(pixels, nullptr);
    const cRenderCamera& camera = m_Camera;

    // The band faces the camera: half a unit above and below the beam's line.
    float x0, top, x1, bottom;
    test::FXToScreen(camera, tVect3(-6.0f, 0.5f, 10.0f), &x0, &top);
    test::FXToScreen(camera, tVect3(6.0f, -0.5f, 10.0f), &x1, &bottom);
    ASSERT_GT(bottom - top, 4.0f) << "the band is wide enough to show";
    ASSERT_GT(top, 0.0f);
    ASSERT_LT(bottom, float(test::kFXPixelSize));
    const int left = std::max(0, int(x0) + 1), right = std::min(test::kFXPixelSize, int(x1));
    ASSERT_GT(right - left, test::kFXPixelSize / 2) << "the beam crosses most of the view";
    int inside = 0;
    for (int y = 0; y < test::kFXPixelSize; ++y)
        for (int x = 0; x < test::kFXPixelSize; ++x) {
            const uint32_t pixel = pixels[y * test::kFXPixelSize + x];
            const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
            if (cy > top + 1.0f && cy < bottom - 1.0f && x >= left && x < right) {
                EXPECT_TRUE(test::FXNear(pixel, kTexture))
                    << "in the band at " << x << "," << y << ": " << std::hex << pixel;
                ++inside;
            } else if (cy < top - 1.0f || cy > bottom + 1.0f || cx < x0 - 1.0f || cx > x1 + 1.0f) {
                EXPECT_TRUE(test::FXNear(pixel, test::kFXPixelClear))
                    << "outside the band at " << x << "," << y << ": " << std::hex << pixel;
            }
        }
    EXPECT_GT(inside, 0);
    fx.DestroyFX(&instance);
    fx.UnloadFX("px_beam");
}
