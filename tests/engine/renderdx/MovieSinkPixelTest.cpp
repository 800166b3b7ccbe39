// The movie player's frames on the graphics device: stretched into the
// destination rectangle of a black screen, read back from the front buffer.

#include "engine/renderdx/MovieSinkDX.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "support/HeadlessDevice.h"

namespace {

namespace pg = platform::gfx;

constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 48;

class MovieSinkPixels : public test::cHeadlessDeviceTest<kWidth, kHeight>
{
protected:
    std::vector<uint32_t> Front() { return test::ReadFrontBuffer(m_pDevice, kWidth, kHeight); }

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
    ASSERT_EQ(front.size(), size_t(kWidth) * kHeight);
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
