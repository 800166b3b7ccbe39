/*
 * Drives the GL device without a window and compares what comes out pixel by pixel. A typical test
 * sets its states with PlainStates, draws with Quad and reads the result through Front, which
 * presents before it reads. States, the viewport and bound textures stay on the device until they
 * are changed, so cases that share a test clear or unbind what they leave behind. Other tests
 * cover surface copies, work done on a second thread, reference lifetimes and buffer storage. The
 * counters from GfxCounters keep running, so the tests compare readings taken before and after a
 * step.
 */
#include "platform/gfx/GlDevice.h"

#include <cstdlib>
#include <cstring>
#include <epoxy/egl.h>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfx/GfxSystem.h"
#include "platform/gfx/GlCore.h"
#include "platform/system/Thread.h"
#include "support/HeadlessDevice.h"

namespace {

namespace pg = platform::gfx;

// The two sides differ, so rows and columns that were mixed up would show in the pixel checks.
constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 48;

// The fields follow the order that kScreenFvf promises the device: position and rhw in 16 bytes,
// the colour in 4, one texture coordinate pair in 8, together 28. Changing one without the other
// makes the device read colours and coordinates from the wrong bytes.
struct tScreenVertex
{
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};
// XYZRHW marks positions that are already in screen space, so no matrices need to be set before a
// draw.
constexpr uint32_t kScreenFvf = pg::D3DFVF_XYZRHW | pg::D3DFVF_DIFFUSE | pg::D3DFVF_TEX1;

// A headless device of a small back buffer. Where EGL cannot open the tests are
// skipped, except under CI, where that is a failure.
class GlDevicePixels : public test::cHeadlessDeviceTest<kWidth, kHeight>
{
protected:
    // The front buffer after a present, as 0xAARRGGBB words, row 0 the top.
    std::vector<uint32_t> Front()
    {
        // Draws land in the back buffer, so a present has to come before the read. The back buffer
        // keeps its picture, so calling Front again without drawing gives the same pixels.
        EXPECT_EQ(m_pDevice->Present(nullptr, nullptr, nullptr), pg::D3D_OK);
        std::vector<uint32_t> pixels = test::ReadFrontBuffer(m_pDevice, kWidth, kHeight);
        EXPECT_EQ(pixels.size(), size_t(kWidth) * kHeight);
        // Brings a short read up to full size so that indexing stays in bounds. The pixels added
        // are 0, which matches none of the opaque colours expected.
        pixels.resize(size_t(kWidth) * kHeight);
        return pixels;
    }
    // The whole target cleared black, then the viewport set.
    bool BlackWithViewport(const pg::tGfxViewport& viewport)
    {
        // Clear reaches no further than the viewport. Without going back to the whole target
        // first, the small viewport of an earlier case would keep this clear from wiping that
        // case's pixels.
        const pg::tGfxViewport whole = { 0, 0, kWidth, kHeight, 0.0f, 1.0f };
        m_pDevice->SetViewport(&whole);
        m_pDevice->Clear(0, nullptr, pg::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        return m_pDevice->SetViewport(&viewport) == pg::D3D_OK;
    }
    // Pixels not of colour inside the rectangle, or not black outside it.
    static int Wrong(const std::vector<uint32_t>& front, const pg::tGfxRect& inside, uint32_t colour)
    {
        // The right and bottom edges are exclusive: { 10, 20, 40, 35 } holds 30 * 15 = 450 pixels.
        // A result of 0 means the rectangle is filled exactly and all the rest is black.
        int wrong = 0;
        for (int y = 0; y < int(kHeight); ++y)
            for (int x = 0; x < int(kWidth); ++x) {
                const bool in = x >= inside.left && x < inside.right && y >= inside.top && y < inside.bottom;
                wrong += front[size_t(y) * kWidth + size_t(x)] != (in ? colour : 0xFF000000u);
            }
        return wrong;
    }
    // Colour from the vertices, or texture times colour, on every pixel drawn.
    void PlainStates(bool textured)
    {
        // With no depth test, culling or lighting, neither the depth, the winding nor a light can
        // drop or tint a quad.
        m_pDevice->SetRenderState(pg::D3DRS_ZENABLE, 0);
        m_pDevice->SetRenderState(pg::D3DRS_CULLMODE, pg::D3DCULL_NONE);
        m_pDevice->SetRenderState(pg::D3DRS_LIGHTING, 0);
        // SELECTARG2 passes the vertex colour on alone. MODULATE multiplies it with the first
        // argument, which is not set here and by default is the texture, so a white quad shows the
        // texels unchanged.
        m_pDevice->SetTextureStageState(0, pg::D3DTSS_COLOROP, textured ? pg::D3DTOP_MODULATE : pg::D3DTOP_SELECTARG2);
        m_pDevice->SetTextureStageState(0, pg::D3DTSS_ALPHAOP, textured ? pg::D3DTOP_MODULATE : pg::D3DTOP_SELECTARG2);
        m_pDevice->SetTextureStageState(0, pg::D3DTSS_COLORARG2, 0);  // diffuse
        m_pDevice->SetTextureStageState(0, pg::D3DTSS_ALPHAARG2, 0);
        // This interface takes a vertex format in place of a shader handle, which selects the
        // fixed pipeline.
        m_pDevice->SetVertexShader(kScreenFvf);
    }
    void Quad(float left, float top, float right, float bottom, uint32_t colour)
    {
        // Strip order: top left, top right, bottom left, bottom right, which makes the two
        // triangles. Texture coordinates run from 0 to 1 across the quad, and an rhw of 1 leaves
        // out perspective.
        const tScreenVertex quad[4] = { { left, top, 0.5f, 1.0f, colour, 0.0f, 0.0f },
                                        { right, top, 0.5f, 1.0f, colour, 1.0f, 0.0f },
                                        { left, bottom, 0.5f, 1.0f, colour, 0.0f, 1.0f },
                                        { right, bottom, 0.5f, 1.0f, colour, 1.0f, 1.0f } };
        EXPECT_EQ(m_pDevice->DrawPrimitiveUP(pg::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(tScreenVertex)), pg::D3D_OK);
    }

};

TEST_F(GlDevicePixels, PresentCopiesTheBackBufferAndKeepsIt)
{
    EXPECT_EQ(Front()[0], 0xFF000000u) << "a new device starts black";
    ASSERT_EQ(m_pDevice->Clear(0, nullptr, pg::D3DCLEAR_TARGET | pg::D3DCLEAR_ZBUFFER, 0xFF336699, 1.0f, 0), pg::D3D_OK);
    const std::vector<uint32_t> once = Front();
    // The first and last pixels are opposite corners of the picture.
    EXPECT_EQ(once.front(), 0xFF336699u);
    EXPECT_EQ(once.back(), 0xFF336699u);
    // The copy swap effect: the back buffer still holds the frame.
    EXPECT_EQ(Front().back(), 0xFF336699u);
}

TEST_F(GlDevicePixels, ClearsTheViewportOrTheRectanglesInsideIt)
{
    // A viewport is x, y, width, height, but a rectangle is left, top, right, bottom. The viewport
    // { 10, 20, 30, 15 } so ends at 10 + 30 = 40 and 20 + 15 = 35. In the last row only columns 10
    // to 14 and rows 10 to 19 lie in both.
    const struct
    {
        const char* name;
        pg::tGfxViewport viewport;
        std::vector<pg::tGfxRect> rects;
        pg::tGfxRect expected;  // the only pixels coloured
    } cases[] = {
        { "viewport", { 10, 20, 30, 15, 0.0f, 1.0f }, {}, { 10, 20, 40, 35 } },
        { "rectangle within", { 0, 0, kWidth, kHeight, 0.0f, 1.0f }, { { 5, 6, 9, 8 } }, { 5, 6, 9, 8 } },
        { "rectangle cut to the viewport", { 10, 10, 10, 10, 0.0f, 1.0f }, { { 0, 0, 15, 40 } }, { 10, 10, 15, 20 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(BlackWithViewport(c.viewport));
        // A count of 0 with a null list clears the whole viewport.
        m_pDevice->Clear(uint32_t(c.rects.size()), c.rects.empty() ? nullptr : c.rects.data(), pg::D3DCLEAR_TARGET,
                         0xFFFF0000, 1.0f, 0);
        EXPECT_EQ(Wrong(Front(), c.expected, 0xFFFF0000u), 0);
    }
}

TEST_F(GlDevicePixels, ScreenPositionsCoverPixelsFromTheTopLeft)
{
    m_pDevice->Clear(0, nullptr, pg::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    PlainStates(false);
    ASSERT_EQ(m_pDevice->BeginScene(), pg::D3D_OK);
    // Pixel centres lie on whole coordinates: 0..4 by 0..2 covers columns 0-3 of rows 0-1.
    Quad(0.0f, 0.0f, 4.0f, 2.0f, 0xFF00FF00);
    m_pDevice->EndScene();
    const std::vector<uint32_t> front = Front();
    EXPECT_EQ(front[0], 0xFF00FF00u);
    EXPECT_EQ(front[1 * kWidth + 3], 0xFF00FF00u);
    EXPECT_EQ(front[0 * kWidth + 4], 0xFF000000u);
    EXPECT_EQ(front[2 * kWidth + 0], 0xFF000000u);
    // GL counts rows from the bottom, so a picture that was not turned over would show the quad
    // here.
    EXPECT_EQ(front[(kHeight - 1) * kWidth], 0xFF000000u) << "the bottom row stays clear";
}

TEST_F(GlDevicePixels, ADrawCoversTheViewportToItsEdgesAndNoFurther)
{
    // GL's viewport is one pixel wider and taller than the device's, for the half
    // pixel: the extra column and row must stay undrawn inside the target.
    const struct
    {
        const char* name;
        pg::tGfxViewport viewport;
        float left, top, right, bottom;
        pg::tGfxRect expected;  // the only pixels coloured
    } cases[] = {
        { "the whole target, a quad on its edges", { 0, 0, kWidth, kHeight, 0.0f, 1.0f }, 0, 0, kWidth, kHeight,
          { 0, 0, int32_t(kWidth), int32_t(kHeight) } },
        { "a viewport, a quad on its edges", { 10, 20, 30, 15, 0.0f, 1.0f }, 10, 20, 40, 35, { 10, 20, 40, 35 } },
        { "a viewport, a quad past its edges", { 10, 20, 30, 15, 0.0f, 1.0f }, -5, -5, 80, 80, { 10, 20, 40, 35 } },
    };
    // Set once for all cases: clearing and changing the viewport leave the render states alone.
    PlainStates(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(BlackWithViewport(c.viewport));
        ASSERT_EQ(m_pDevice->BeginScene(), pg::D3D_OK);
        // The last quad runs from -5 to 80, past the viewport and the target alike, so the cut at
        // 40 and 35 comes from the viewport and not from the quad's own edges.
        Quad(c.left, c.top, c.right, c.bottom, 0xFF00FF00);
        m_pDevice->EndScene();
        EXPECT_EQ(Wrong(Front(), c.expected, 0xFF00FF00u), 0);
    }
}

TEST_F(GlDevicePixels, TexturesKeepTheDeviceLayout)
{
    // Four different colours, so a flipped row, a mirrored column or swapped red and blue each put
    // a wrong value somewhere.
    const uint32_t texels[4] = { 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF };  // top row first
    pg::Texture* texture = nullptr;
    ASSERT_EQ(m_pDevice->CreateTexture(2, 2, 1, 0, pg::D3DFMT_A8R8G8B8, pg::D3DPOOL_MANAGED, &texture), pg::D3D_OK);
    pg::tGfxLockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), pg::D3D_OK);
    // Copied row by row, since Pitch may be larger than the 8 bytes that two texels take.
    for (int y = 0; y < 2; ++y)
        memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, &texels[y * 2], 8);
    // The refused lock leaves the first one in force, and the unlock that follows still succeeds.
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), pg::D3DERR_INVALIDCALL) << "one lock at a time";
    ASSERT_EQ(texture->UnlockRect(0), pg::D3D_OK);
    // What was unlocked is what the next lock reads.
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, pg::D3DLOCK_READONLY), pg::D3D_OK);
    uint32_t back[2];
    // Reads the second row, so Pitch has to be right on the way back too.
    memcpy(back, static_cast<uint8_t*>(locked.pBits) + locked.Pitch, 8);
    texture->UnlockRect(0);
    EXPECT_EQ(back[0], texels[2]);
    EXPECT_EQ(back[1], texels[3]);

    m_pDevice->Clear(0, nullptr, pg::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    PlainStates(true);
    m_pDevice->SetTexture(0, texture);
    // Two by two pixels for a texture of two by two: each pixel shows exactly one texel, with no
    // blending between neighbours.
    Quad(0.0f, 0.0f, 2.0f, 2.0f, 0xFFFFFFFF);
    const std::vector<uint32_t> front = Front();
    EXPECT_EQ(front[0], texels[0]);
    EXPECT_EQ(front[1], texels[1]);
    EXPECT_EQ(front[kWidth], texels[2]);
    EXPECT_EQ(front[kWidth + 1], texels[3]);
    // The stage holds the texture: the caller's release leaves it drawable.
    texture->Release();
    Quad(4.0f, 0.0f, 6.0f, 2.0f, 0xFFFFFFFF);
    EXPECT_EQ(Front()[4], texels[0]);
    // Unbinding drops the stage's reference, the last one after the caller's release above.
    m_pDevice->SetTexture(0, nullptr);
}

TEST_F(GlDevicePixels, SixteenBitLevelsKeepTheirBits)
{
    // Each value fills whole fields, which widen to 0xFF. 0xF800 is the five red bits; 0xFF0F is
    // alpha, red and blue at 15 with green at 0; 0x83E0 is the alpha bit and the five green bits.
    const struct
    {
        pg::eGfxFormat format;
        uint16_t value;
        uint32_t drawn;  // as it reaches the screen
    } cases[] = {
        { pg::D3DFMT_R5G6B5, 0xF800, 0xFFFF0000 },
        { pg::D3DFMT_A4R4G4B4, 0xFF0F, 0xFFFF00FF },
        { pg::D3DFMT_A1R5G5B5, 0x83E0, 0xFF00FF00 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.format));
        pg::Texture* texture = nullptr;
        ASSERT_EQ(m_pDevice->CreateTexture(1, 1, 1, 0, c.format, pg::D3DPOOL_MANAGED, &texture), pg::D3D_OK);
        pg::tGfxLockedRect locked;
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), pg::D3D_OK);
        memcpy(locked.pBits, &c.value, 2);
        texture->UnlockRect(0);
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, pg::D3DLOCK_READONLY), pg::D3D_OK);
        uint16_t back = 0;
        memcpy(&back, locked.pBits, 2);
        texture->UnlockRect(0);
        // The stored bits are compared before anything is drawn, so a wrong level and a wrong
        // conversion on the way to the screen fail at different checks.
        EXPECT_EQ(back, c.value);
        PlainStates(true);
        m_pDevice->SetTexture(0, texture);
        Quad(0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFF);
        EXPECT_EQ(Front()[0], c.drawn);
        m_pDevice->SetTexture(0, nullptr);
        texture->Release();
    }
}

TEST_F(GlDevicePixels, ATextureTargetIsDrawnIntoAndReadBack)
{
    pg::Texture* texture = nullptr;
    ASSERT_EQ(m_pDevice->CreateTexture(8, 4, 1, pg::D3DUSAGE_RENDERTARGET, pg::D3DFMT_A8R8G8B8, pg::D3DPOOL_DEFAULT,
                                       &texture),
              pg::D3D_OK);
    pg::Surface* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &level), pg::D3D_OK);
    pg::Surface* back = nullptr;
    // The current target is kept so that it can be put back, and the reference this call gives is
    // released at the end with the others.
    m_pDevice->GetRenderTarget(&back);
    ASSERT_EQ(m_pDevice->SetRenderTarget(level, nullptr), pg::D3D_OK);
    m_pDevice->Clear(0, nullptr, pg::D3DCLEAR_TARGET | pg::D3DCLEAR_ZBUFFER, 0xFF101010, 1.0f, 0);
    PlainStates(false);
    // The quad is one pixel high and covers row 0 only, so row 1 must still show the clear colour.
    Quad(0.0f, 0.0f, 8.0f, 1.0f, 0xFF00FFFF);
    pg::Surface* image = nullptr;
    ASSERT_EQ(m_pDevice->CreateImageSurface(8, 4, pg::D3DFMT_A8R8G8B8, &image), pg::D3D_OK);
    // The target's pixels are read by way of an image surface, which can be locked. Null
    // rectangles with a count of 0 copy the whole surface.
    ASSERT_EQ(m_pDevice->CopyRects(level, nullptr, 0, image, nullptr), pg::D3D_OK);
    pg::tGfxLockedRect locked;
    ASSERT_EQ(image->LockRect(&locked, nullptr, pg::D3DLOCK_READONLY), pg::D3D_OK);
    uint32_t top = 0, below = 0;
    memcpy(&top, locked.pBits, 4);
    memcpy(&below, static_cast<uint8_t*>(locked.pBits) + locked.Pitch, 4);
    image->UnlockRect();
    EXPECT_EQ(top, 0xFF00FFFFu) << "row 0 of a target is its top row";
    EXPECT_EQ(below, 0xFF101010u);
    m_pDevice->SetRenderTarget(back, nullptr);
    // The element type is spelled out because the pointers are of different types and the list
    // could not be deduced from them.
    for (pg::Object* object : std::initializer_list<pg::Object*>{ image, level, texture, back })
        object->Release();
}

// The screen's copy into a texture target of another size (a power of two a side) scales
// the whole screen into it: the left half stays left, the right half right.
TEST_F(GlDevicePixels, TheBackBufferCopiesIntoATargetOfAnotherSizeWhole)
{
    pg::Texture* texture = nullptr;
    ASSERT_EQ(m_pDevice->CreateTexture(32, 16, 1, pg::D3DUSAGE_RENDERTARGET, pg::D3DFMT_A8R8G8B8, pg::D3DPOOL_DEFAULT,
                                       &texture),
              pg::D3D_OK);
    pg::Surface* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &level), pg::D3D_OK);
    pg::Surface* back = nullptr;
    ASSERT_EQ(m_pDevice->GetRenderTarget(&back), pg::D3D_OK);
    m_pDevice->Clear(0, nullptr, pg::D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    // Columns 32 to 63 turn red over the blue, which splits the screen exactly in half.
    const pg::tGfxRect right = { kWidth / 2, 0, kWidth, kHeight };
    m_pDevice->Clear(1, &right, pg::D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    ASSERT_EQ(m_pDevice->CopyRects(back, nullptr, 0, level, nullptr), pg::D3D_OK);
    pg::Surface* image = nullptr;
    ASSERT_EQ(m_pDevice->CreateImageSurface(32, 16, pg::D3DFMT_A8R8G8B8, &image), pg::D3D_OK);
    ASSERT_EQ(m_pDevice->CopyRects(level, nullptr, 0, image, nullptr), pg::D3D_OK);
    pg::tGfxLockedRect locked;
    ASSERT_EQ(image->LockRect(&locked, nullptr, pg::D3DLOCK_READONLY), pg::D3D_OK);
    uint32_t first = 0, last = 0;
    // Row 8 of 16, half way down, well away from the top and bottom edges.
    const uint8_t* row = static_cast<const uint8_t*>(locked.pBits) + 8 * locked.Pitch;
    memcpy(&first, row, 4);
    // The last of 32 pixels. Copying the screen's first 32 columns without scaling would leave
    // this one blue.
    memcpy(&last, row + 31 * 4, 4);
    image->UnlockRect();
    EXPECT_EQ(first, 0xFF0000FFu) << "the screen's left edge";
    EXPECT_EQ(last, 0xFFFF0000u) << "the screen's right edge, not a cut-out of its middle";
    // An image surface of another size is still refused: nothing scales memory.
    pg::Surface* small = nullptr;
    ASSERT_EQ(m_pDevice->CreateImageSurface(8, 8, pg::D3DFMT_A8R8G8B8, &small), pg::D3D_OK);
    // The sizes are 32 by 16 and 8 by 8. Scaling is for a copy into a render target, not for one
    // into an image surface.
    EXPECT_EQ(m_pDevice->CopyRects(level, nullptr, 0, small, nullptr), pg::D3DERR_INVALIDCALL);
    for (pg::Object* object : std::initializer_list<pg::Object*>{ small, image, level, texture, back })
        object->Release();
}

TEST_F(GlDevicePixels, AnotherThreadDrawsThroughItsOwnContext)
{
    std::thread loader([this] {
        pg::Texture* texture = nullptr;
        EXPECT_EQ(m_pDevice->CreateTexture(4, 4, 1, 0, pg::D3DFMT_A8R8G8B8, pg::D3DPOOL_MANAGED, &texture), pg::D3D_OK);
        // The clear is made on this thread but must appear in the back buffer that the main thread
        // presents.
        EXPECT_EQ(m_pDevice->Clear(0, nullptr, pg::D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), pg::D3D_OK);
        // EXPECT lets the lambda go on after a failed creation, so the pointer may still be null.
        if (texture)
            texture->Release();
    });
    // Joined before Front, so the clear is finished by the time the picture is read.
    loader.join();
    EXPECT_EQ(Front()[0], 0xFF0000FFu);
}

// The loading screen's hand-over: a thread started beside the main one fills a texture
// and the main thread draws it. The GL queue is flushed while that thread runs, and no
// more once it has ended.
pg::Device* s_pSharedDevice = nullptr;
// The thread's function captures nothing, so the device goes in and the texture comes out through
// these statics. The main thread reads the texture only after JoinThread, which is why no lock is
// needed.
pg::Texture* s_pFilled = nullptr;

TEST_F(GlDevicePixels, ATextureAnotherThreadFillsIsDrawnByTheMainThread)
{
    s_pSharedDevice = m_pDevice;
    s_pFilled = nullptr;
    // Read before the thread starts, so any flush made during its work counts as an increase.
    const uint64_t flushesBefore = pg::GfxCounters().m_qwFlushes;
    platform::tThread thread = platform::StartThread([] {
        pg::Texture* texture = nullptr;
        if (s_pSharedDevice->CreateTexture(4, 4, 1, 0, pg::D3DFMT_A8R8G8B8, pg::D3DPOOL_MANAGED, &texture) != pg::D3D_OK)
            return;
        pg::tGfxLockedRect locked;
        if (texture->LockRect(0, &locked, nullptr, 0) == pg::D3D_OK) {
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    const uint32_t green = 0xFF00FF00;
                    // The texel at column x of row y lies at y * Pitch + x * 4, for example 2 *
                    // Pitch + 12 for column 3 of row 2.
                    memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &green, 4);
                }
            texture->UnlockRect(0);
        }
        // Set as the thread's last step. If the creation fails it stays null, which the main
        // thread checks after the join.
        s_pFilled = texture;
    });
    ASSERT_NE(thread, nullptr);
    platform::JoinThread(thread);
    ASSERT_NE(s_pFilled, nullptr);
    EXPECT_GT(pg::GfxCounters().m_qwFlushes, flushesBefore) << "the thread hands its work over";

    PlainStates(true);
    m_pDevice->SetTexture(0, s_pFilled);
    // Two copies of the counters enclose a single draw, so that draw alone accounts for the
    // difference between them.
    const pg::tGfxCounters before = pg::GfxCounters();
    Quad(0.0f, 0.0f, float(kWidth), float(kHeight), 0xFFFFFFFF);
    const pg::tGfxCounters after = pg::GfxCounters();
    EXPECT_EQ(after.m_qwDraws, before.m_qwDraws + 1);
    EXPECT_EQ(after.m_qwFlushes, before.m_qwFlushes) << "nothing to hand over once the thread has ended";
    EXPECT_EQ(Front()[size_t(kHeight / 2) * kWidth + kWidth / 2], 0xFF00FF00u);
    // First the stage lets go of the texture, then the reference that the other thread created is
    // released.
    m_pDevice->SetTexture(0, nullptr);
    s_pFilled->Release();
}

// State changes count once, and only when they change something.
TEST_F(GlDevicePixels, StateChangesAreCountedWhenTheyChangeSomething)
{
    // Brings the state to a known value. Whether this call itself counts does not matter, because
    // the counter is read after it.
    m_pDevice->SetRenderState(pg::D3DRS_ZENABLE, 1);
    const uint64_t before = pg::GfxCounters().m_qwStates;
    m_pDevice->SetRenderState(pg::D3DRS_ZENABLE, 1);
    EXPECT_EQ(pg::GfxCounters().m_qwStates, before) << "the same value again";
    m_pDevice->SetRenderState(pg::D3DRS_ZENABLE, 0);
    m_pDevice->SetTextureStageState(0, pg::D3DTSS_COLOROP, pg::D3DTOP_ADD);
    // One render state, one stage state and one shader change make the 3 expected below. Nothing
    // is drawn with this format; it only has to differ from the one set.
    m_pDevice->SetVertexShader(kScreenFvf + 1);
    EXPECT_EQ(pg::GfxCounters().m_qwStates, before + 3);
}

TEST_F(GlDevicePixels, ObjectsOutliveTheDevice)
{
    pg::Texture* texture = nullptr;
    // A level count of 0 asks for the whole chain: 2 by 2 and 1 by 1, so two levels.
    ASSERT_EQ(m_pDevice->CreateTexture(2, 2, 0, 0, pg::D3DFMT_A8R8G8B8, pg::D3DPOOL_MANAGED, &texture), pg::D3D_OK);
    EXPECT_EQ(texture->GetLevelCount(), 2u);
    pg::Surface* depth = nullptr;
    ASSERT_EQ(m_pDevice->CreateDepthStencilSurface(16, 16, pg::D3DFMT_D16, pg::D3DMULTISAMPLE_NONE, &depth), pg::D3D_OK);
    m_pDevice->Release();
    // The fixture's reference has just been given up, so the pointer must not be used or released
    // again.
    m_pDevice = nullptr;
    // Without the device the objects still answer and go cleanly.
    pg::tGfxSurfaceDesc desc;
    EXPECT_EQ(texture->GetLevelDesc(1, &desc), pg::D3D_OK);
    EXPECT_EQ(desc.Width, 1u);
    pg::tGfxLockedRect locked;
    // Both outcomes are accepted without a device, but an unlock may only follow a lock that
    // succeeded.
    if (texture->LockRect(0, &locked, nullptr, 0) == pg::D3D_OK)
        texture->UnlockRect(0);
    texture->Release();
    depth->Release();
}

// A dynamic buffer locked with discard gets new storage for what the next draw reads;
// any other lock sends its bytes into the storage there is.
TEST_F(GlDevicePixels, ADiscardLockOrphansADynamicBuffer)
{
    // The last column is the number of storages after two fills. The first fill makes one; only a
    // discard on a dynamic buffer adds a second, so the same flag on a static buffer leaves the
    // count at 1.
    const struct
    {
        const char* what;
        uint32_t usage, flags, storages;
    } cases[] = {
        { "dynamic, discarded", pg::D3DUSAGE_DYNAMIC | pg::D3DUSAGE_WRITEONLY, pg::D3DLOCK_DISCARD, 2 },
        { "dynamic, kept", pg::D3DUSAGE_DYNAMIC | pg::D3DUSAGE_WRITEONLY, pg::D3DLOCK_NOOVERWRITE, 1 },
        { "static, a discard asked", pg::D3DUSAGE_WRITEONLY, pg::D3DLOCK_DISCARD, 1 },
    };
    PlainStates(false);
    for (const auto& c : cases) {
        pg::VertexBuffer* buffer = nullptr;
        ASSERT_EQ(m_pDevice->CreateVertexBuffer(4 * sizeof(tScreenVertex), c.usage, kScreenFvf, pg::D3DPOOL_DEFAULT,
                                                &buffer),
                  pg::D3D_OK);
        const auto fill = [&](uint32_t colour, uint32_t flags) {
            uint8_t* bits = nullptr;
            // An offset and size of 0 lock the whole buffer. A failed ASSERT here leaves only the
            // lambda, not the test.
            ASSERT_EQ(buffer->Lock(0, 0, &bits, flags), pg::D3D_OK);
            const tScreenVertex quad[4] = { { 0, 0, 0.5f, 1, colour, 0, 0 }, { 8, 0, 0.5f, 1, colour, 0, 0 },
                                            { 0, 8, 0.5f, 1, colour, 0, 0 }, { 8, 8, 0.5f, 1, colour, 0, 0 } };
            memcpy(bits, quad, sizeof(quad));
            buffer->Unlock();
        };
        m_pDevice->SetStreamSource(0, buffer, sizeof(tScreenVertex));
        fill(0xFFFF0000, 0);
        // A draw between the two fills uses the first contents, so the second fill meets a buffer
        // that has already been drawn from.
        EXPECT_EQ(m_pDevice->DrawPrimitive(pg::D3DPT_TRIANGLESTRIP, 0, 2), pg::D3D_OK) << c.what;
        fill(0xFF00FF00, c.flags);
        EXPECT_EQ(m_pDevice->DrawPrimitive(pg::D3DPT_TRIANGLESTRIP, 0, 2), pg::D3D_OK) << c.what;
        EXPECT_EQ(Front()[0], 0xFF00FF00u) << c.what << ": the draw reads the second fill";
        // The storage count belongs to the GL class and not to the interface, hence the cast,
        // which gives null for any other kind of buffer.
        auto* gl = dynamic_cast<pg::gl::GlVertexBuffer*>(buffer);
        ASSERT_NE(gl, nullptr);
        EXPECT_EQ(gl->m_Buffer.m_dwStorageCount, c.storages) << c.what;
        // The buffer is taken off the stream before its release, so the next case starts with none
        // bound.
        m_pDevice->SetStreamSource(0, nullptr, 0);
        buffer->Release();
    }
}

// The dispatch library asks the process's id on every EGL call: device calls on the thread
// whose context is current ask EGL nothing, and still draw into that context.
decltype(epoxy_eglGetCurrentContext) s_pfnCurrent = nullptr;
// Raised by CountedCurrentContext and set to 0 just before the calls that are measured.
int s_nCurrentAsked = 0;

// Stands in for the library's function and passes each call on, so the device still gets the true
// context. EGLAPIENTRY keeps the calling convention that the replaced pointer has.
EGLContext EGLAPIENTRY CountedCurrentContext()
{
    ++s_nCurrentAsked;
    return s_pfnCurrent();
}

TEST_F(GlDevicePixels, CallsAskEglForTheCurrentContextOnlyWhenTheThreadsContextChanged)
{
    // This first call leaves the context current on this thread, so the counted calls start from
    // that state.
    EXPECT_EQ(m_pDevice->Clear(0, nullptr, pg::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), pg::D3D_OK);
    s_pfnCurrent = epoxy_eglGetCurrentContext;
    // The library exposes its entry points as plain function pointers, so assigning one redirects
    // the callers that go through it.
    epoxy_eglGetCurrentContext = CountedCurrentContext;
    s_nCurrentAsked = 0;
    // The value alternates between 0 and 1, so the calls are real changes and not repeats of the
    // same state.
    for (uint32_t i = 0; i < 100; ++i)
        m_pDevice->SetRenderState(pg::D3DRS_ZENABLE, i & 1);
    // The count is taken and the pointer restored before the check, so the later calls run on the
    // library's own function.
    const int asked = s_nCurrentAsked;
    epoxy_eglGetCurrentContext = s_pfnCurrent;
    EXPECT_EQ(asked, 0) << "a hundred calls on the current context";
    // Having asked EGL nothing, the device must still be drawing into the right context: this
    // clear has to reach the front buffer.
    EXPECT_EQ(m_pDevice->Clear(0, nullptr, pg::D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), pg::D3D_OK);
    EXPECT_EQ(Front()[0], 0xFF00FF00u);
}

} // namespace
