// The movie player's frames on the graphics device: stretched into the
// destination rectangle of a black screen, read back from the front buffer.

#include "engine/render/device/MovieSinkDX.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/HeadlessDevice.h"

namespace {

namespace pg = platform::gfx;

constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 48;

class MovieSinkPixels : public testing::Test
{
protected:
    void SetUp() override
    {
        m_pDevice = test::OpenHeadlessDevice(kWidth, kHeight);
        SKIP_WITHOUT_DEVICE(m_pDevice);
    }
    void TearDown() override
    {
        if (m_pDevice)
            m_pDevice->Release();
    }
    std::vector<uint32_t> Front()
    {
        pg::Surface* image = nullptr;
        EXPECT_EQ(m_pDevice->CreateImageSurface(kWidth, kHeight, pg::D3DFMT_A8R8G8B8, &image), pg::D3D_OK);
        EXPECT_EQ(m_pDevice->GetFrontBuffer(image), pg::D3D_OK);
        std::vector<uint32_t> pixels(kWidth * kHeight);
        pg::tGfxLockedRect locked;
        EXPECT_EQ(image->LockRect(&locked, nullptr, pg::D3DLOCK_READONLY), pg::D3D_OK);
        for (uint32_t y = 0; y < kHeight; ++y)
            memcpy(&pixels[y * kWidth], static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, kWidth * 4);
        image->UnlockRect();
        image->Release();
        return pixels;
    }

    pg::Device* m_pDevice = nullptr;
};

TEST_F(MovieSinkPixels, AFrameFillsTheDestinationOnBlack)
{
    cMovieSinkDX sink(m_pDevice);
    ASSERT_TRUE(sink.CreatePrimary(nullptr));
    ASSERT_TRUE(sink.CreateSource(2, 2));
    // Red, green / blue, white, as BGRA words without alpha.
    const uint32_t frame[4] = { 0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF };
    const platform::tRect destination = { 16, 8, 48, 40 };
    sink.Blit(frame, 2, 2, &destination);
    const std::vector<uint32_t> front = Front();
    const auto at = [&](int x, int y) { return front[size_t(y) * kWidth + size_t(x)]; };
    EXPECT_EQ(at(2, 2), 0xFF000000u) << "outside the rectangle stays black";
    EXPECT_EQ(at(60, 44), 0xFF000000u);
    EXPECT_EQ(at(20, 12), 0xFFFF0000u);
    EXPECT_EQ(at(44, 12), 0xFF00FF00u);
    EXPECT_EQ(at(20, 36), 0xFF0000FFu);
    EXPECT_EQ(at(44, 36), 0xFFFFFFFFu);
    // A frame of another size than the source is not drawn.
    sink.Blit(frame, 1, 4, &destination);
    sink.ReleaseSource();
    sink.ReleasePrimary();
    EXPECT_FALSE(sink.CreateSource(0, 2));
}

} // namespace
