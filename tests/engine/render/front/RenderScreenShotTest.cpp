// Screenshot images: resampling with the three filters, cropping, the sizes
// refused, and the file written.

#include "engine/render/front/RenderScreenShot.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

#include "support/Files.h"

namespace {

std::vector<uint32_t> Pixels(const cRenderScreenShot& shot)
{
    return std::vector<uint32_t>(shot.GetPixels(), shot.GetPixels() + size_t(shot.GetWidth()) * size_t(shot.GetHeight()));
}

// A 2 x 1 image of blue 0 and blue 255, with alphas that the filters must not keep.
void BlueRamp(cRenderScreenShot& shot)
{
    shot.Allocate(2, 1);
    shot.GetPixels()[0] = 0x10000000;
    shot.GetPixels()[1] = 0x200000FF;
}

} // namespace

TEST(RenderScreenShot, ResamplingByEachFilter)
{
    const struct
    {
        uint32_t filter;
        std::vector<uint32_t> pixels;
    } cases[] = {
        // Point keeps the source pixel whole, alpha included.
        { SCREENSHOT_FILTER_POINT, { 0x10000000, 0x10000000, 0x200000FF, 0x200000FF } },
        // The last column repeats the edge pixel.
        { SCREENSHOT_FILTER_BILINEAR, { 0xFF000000, 0xFF00007F, 0xFF0000FF, 0xFF0000FF } },
        { SCREENSHOT_FILTER_BOX, { 0xFF00007F, 0xFF00007F, 0xFF0000FF, 0xFF0000FF } },
        // No such filter: the image is resampled as point, never left unfilled.
        { 7, { 0x10000000, 0x10000000, 0x200000FF, 0x200000FF } },
        { 0, { 0x10000000, 0x10000000, 0x200000FF, 0x200000FF } },
    };
    for (const auto& c : cases) {
        cRenderScreenShot shot;
        BlueRamp(shot);
        shot.Resample(4, 1, c.filter);
        ASSERT_EQ(shot.GetWidth(), 4) << c.filter;
        ASSERT_EQ(shot.GetHeight(), 1) << c.filter;
        EXPECT_EQ(Pixels(shot), c.pixels) << c.filter;
    }
}

TEST(RenderScreenShot, BoxTakesOnlyTheBlockAtTheSample)
{
    // A quarter of the size averages columns 4x and 4x + 1 of rows 4y and 4y + 1.
    cRenderScreenShot shot;
    shot.Allocate(8, 4);
    for (int i = 0; i < 32; ++i)
        shot.GetPixels()[i] = uint32_t(i % 8) * 10 | uint32_t(i / 8) << 16;
    shot.Resample(2, 1, SCREENSHOT_FILTER_BOX);
    // Blue (0 + 10) / 2 and (40 + 50) / 2; red (0 + 1) / 2 truncated.
    EXPECT_EQ(Pixels(shot), (std::vector<uint32_t>{ 0xFF000005, 0xFF00002D }));
}

TEST(RenderScreenShot, CropKeepsTheRectangle)
{
    cRenderScreenShot shot;
    shot.Allocate(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            shot.GetPixels()[y * 640 + x] = uint32_t(y) << 16 | uint32_t(x);
    const uint32_t* cropped = shot.Crop(10, 20, 110, 70);
    ASSERT_NE(cropped, nullptr);
    EXPECT_EQ(cropped, shot.GetPixels());
    EXPECT_EQ(shot.GetWidth(), 100);
    EXPECT_EQ(shot.GetHeight(), 50);
    EXPECT_EQ(shot.GetPixels()[0], 20u << 16 | 10u);
    EXPECT_EQ(shot.GetPixels()[100 * 50 - 1], 69u << 16 | 109u);
}

TEST(RenderScreenShot, SizesAndRectanglesOutsideTheImageAreRefused)
{
    cRenderScreenShot shot;
    BlueRamp(shot);
    const std::vector<uint32_t> before = Pixels(shot);
    const struct
    {
        int width, height;
    } sizes[] = { { 0, 1 }, { 1, 0 }, { -4, 1 }, { 65536, 1 }, { 1, 70000 } };
    for (const auto& s : sizes) {
        shot.Allocate(s.width, s.height);
        shot.Resample(s.width, s.height, SCREENSHOT_FILTER_BILINEAR);
        EXPECT_EQ(shot.GetWidth(), 2) << s.width << "x" << s.height;
        EXPECT_EQ(Pixels(shot), before) << s.width << "x" << s.height;
    }
    const struct
    {
        uint32_t left, top, right, bottom;
    } rects[] = { { 0, 0, 3, 1 }, { 0, 0, 2, 2 }, { 1, 0, 1, 1 }, { 2, 0, 1, 1 }, { 0, 0xFFFFFFFF, 2, 1 } };
    for (const auto& r : rects) {
        EXPECT_EQ(shot.Crop(r.left, r.top, r.right, r.bottom), nullptr) << r.left << " " << r.top;
        EXPECT_EQ(Pixels(shot), before);
    }

    // An image without pixels resamples to nothing.
    cRenderScreenShot empty;
    empty.Resample(4, 4, SCREENSHOT_FILTER_POINT);
    EXPECT_EQ(empty.GetPixels(), nullptr);
    EXPECT_EQ(empty.GetWidth(), 0);
}

TEST(RenderScreenShot, AFullScreenIsSavedWhole)
{
    test::cTempDir dir(true);
    cRenderScreenShot shot;
    shot.Allocate(640, 480);
    shot.Save("full.tga");
    EXPECT_EQ(std::filesystem::file_size("full.tga"), 1228818u);
    cRenderScreenShot empty;
    empty.Save("empty.tga");
    EXPECT_TRUE(std::filesystem::exists("empty.tga"));
    EXPECT_EQ(std::filesystem::file_size("empty.tga"), 0u);
}
