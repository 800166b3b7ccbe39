// A sprite particle effect written as a definition script, loaded and built by
// the effects manager, drawn through the device back end on the headless GL
// device: every particle of its burst covers its square on the screen in the
// colour of the shader's texture, and nothing else is drawn.

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

#include "engine/fx/FXManager.h"
#include "engine/fx/classes/FXPS.h"
#include "engine/render/front/RenderCamera.h"
#include "support/FXPixels.h"

namespace {

constexpr int kSize = test::kFXPixelSize;

constexpr uint32_t kTexture = 0xFF2080E0;

// Eight still particles, white, of size 0.6, spread over a box of 8 x 6 in front of the camera.
const char* const kEffect = R"(
function px_sprites()
  FXInfo(900, "px_sprites", CLASSID_CFXPS)
  FXLife(10, 10, 0, 1, 0, 0)
  PSParticles(8)
  PSShader("PxSpriteShader")
  PSBurst(8, 8, 0)
  PSShapeBox(8, 6, 0)
  PSLife(0, 100, 100)
  PSSize(0, 0.6)
end
)";

// A square on the screen in pixels: left, top, right, bottom.
struct tSquare
{
    float l, t, r, b;
    bool Holds(float x, float y, float margin) const
    {
        return x >= l - margin && x <= r + margin && y >= t - margin && y <= b + margin;
    }
};

class FXPSPixels : public test::cFXPixels
{
protected:
    FXPSPixels() : cFXPixels({ "px_sprites", kEffect, "PxSpriteShader", "px_sprite.tga", kTexture }) {}
};

} // namespace

TEST_F(FXPSPixels, ABurstCoversItsSpritesSquaresInTheTexturesColour)
{
    cFXManager fx;
    cFXBase* instance = nullptr;
    auto* ps = MadeEffect<cFXPS>(fx, instance);
    ASSERT_NE(ps, nullptr);
    ps->pos = tVect3(0.0f, 0.0f, 10.0f);
    ASSERT_EQ(ps->Init(), 0);
    ASSERT_NE(ps->shaderIndex, -1);
    ASSERT_EQ(ps->Update(0.0f), 0);
    ASSERT_EQ(ps->count, 8);

    const uint32_t* pixels = DrawnShot([&] { return ps->Draw(); });
    ASSERT_NE(pixels, nullptr);
    const cRenderCamera& camera = m_Camera;

    // A sprite at angle 0 is a square of half side size / sqrt 2 facing the camera.
    std::vector<tSquare> squares;
    for (int32_t i = 0; i < ps->count; ++i) {
        const tParticle& p = ps->particles[i];
        const float h = p.size * 0.70710677f;
        float l, t, r, b;
        test::FXToScreen(camera, tVect3(p.pos.x - h, p.pos.y + h, p.pos.z), &l, &t);
        test::FXToScreen(camera, tVect3(p.pos.x + h, p.pos.y - h, p.pos.z), &r, &b);
        ASSERT_GT(l, 0.0f) << i;
        ASSERT_LT(r, float(kSize)) << i;
        ASSERT_GT(t, 0.0f) << i;
        ASSERT_LT(b, float(kSize)) << i;
        squares.push_back({ std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b) });
    }
    for (size_t i = 0; i < squares.size(); ++i) {
        const tSquare& s = squares[i];
        ASSERT_GT(s.r - s.l, 3.0f) << "the sprites are large enough to show " << i;
        int inside = 0;
        for (int y = int(s.t) + 1; y < int(s.b); ++y)
            for (int x = int(s.l) + 1; x < int(s.r); ++x) {
                EXPECT_TRUE(test::FXNear(pixels[y * kSize + x], kTexture))
                    << "sprite " << i << " at " << x << "," << y << ": " << std::hex << pixels[y * kSize + x];
                ++inside;
            }
        EXPECT_GT(inside, 0) << i;
    }
    int drawn = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            if (test::FXNear(pixels[y * kSize + x], test::kFXPixelClear))
                continue;
            ++drawn;
            bool within = false;
            for (const tSquare& s : squares)
                within = within || s.Holds(float(x) + 0.5f, float(y) + 0.5f, 1.0f);
            EXPECT_TRUE(within) << "drawn outside every sprite at " << x << "," << y;
        }
    EXPECT_GT(drawn, 8 * 9);
    fx.DestroyFX(&instance);
    fx.UnloadFX("px_sprites");
}
