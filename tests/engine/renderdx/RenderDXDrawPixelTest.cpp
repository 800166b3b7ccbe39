// The device back end's draws on the headless GL device: a scene of cells built
// here, drawn with the render and stage states set as the passes set them, read
// back with TakeScreenShot, checked at chosen points and whole against a stored
// reference (data/DrawCells.hex; TOLVAR_WRITE_REFERENCE=path writes a new one).

#include "engine/renderdx/RenderDX.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/front/RenderScreenShot.h"
#include "engine/render/tables/RenderStates.h"
#include "engine/render/tables/RenderTables.h"
#include "engine/renderdx/DXShaderLink.h"
#include "engine/renderdx/DXStages.h"
#include "engine/renderdx/ShaderDX.h"
#include "engine/shader/stage/ShaderStage.h"
#include "platform/gfx/GlDevice.h"
#include "support/LogCapture.h"
#include "support/RenderDXPixels.h"

namespace {

namespace pg = platform::gfx;

// One column for each alpha value of the ramp, and room for eight cells of 32 pixels. The height
// is 8 rows of ramp, 8 of bar and 32 of cells.
constexpr int kWidth = 256;
constexpr int kHeight = 48;

// Its pass sets what the cell asks, through the caches.
test::cPassShader s_Shader;

// The states every cell starts from: no depth, no culling, unlit, the first stage
// the diffuse colour, no texture.
void PlainPass()
{
    pg::Device* d = g_pDXDevice;
    test::DXPlainStates(d);
    DXSetRenderState(d, RSI_SPECULARENABLE, 0);
    // The texture is already named as argument 1 and the diffuse colour as argument 2, so
    // TexturedPass can switch between them by changing the operation alone.
    DXSetTextureStageState(d, 0, TSI_COLOROP, pg::D3DTOP_SELECTARG2);
    DXSetTextureStageState(d, 0, TSI_COLORARG1, pg::D3DTA_TEXTURE);
    DXSetTextureStageState(d, 0, TSI_COLORARG2, pg::D3DTA_DIFFUSE);
    DXSetTextureStageState(d, 0, TSI_ALPHAOP, pg::D3DTOP_SELECTARG2);
    DXSetTextureStageState(d, 0, TSI_ALPHAARG1, pg::D3DTA_TEXTURE);
    DXSetTextureStageState(d, 0, TSI_ALPHAARG2, pg::D3DTA_DIFFUSE);
    // Point sampling without mipmaps makes a pixel show exactly one texel, which the checks with
    // tolerance 0 need.
    DXSetTextureStageState(d, 0, TSI_MINFILTER, pg::D3DTEXF_POINT);
    DXSetTextureStageState(d, 0, TSI_MAGFILTER, pg::D3DTEXF_POINT);
    DXSetTextureStageState(d, 0, TSI_MIPFILTER, pg::D3DTEXF_NONE);
    DXSetTextureStageState(d, 0, TSI_TEXCOORDINDEX, 0);
    DXSetTextureStageState(d, 0, TSI_TEXTURETRANSFORMFLAGS, 0);
    DXSetTextureStageState(d, 1, TSI_COLOROP, pg::D3DTOP_DISABLE);
    DXSetTextureStageState(d, 1, TSI_ALPHAOP, pg::D3DTOP_DISABLE);
    DXSetTexture(d, 0, nullptr);
}

void TexturedPass(pg::BaseTexture* texture)
{
    // Must come first: PlainPass clears the texture and selects the diffuse colour, and would undo
    // the lines below.
    PlainPass();
    DXSetTexture(g_pDXDevice, 0, texture);
    DXSetTextureStageState(g_pDXDevice, 0, TSI_COLOROP, pg::D3DTOP_SELECTARG1);
    DXSetTextureStageState(g_pDXDevice, 0, TSI_ALPHAOP, pg::D3DTOP_SELECTARG1);
}

// An A8R8G8B8 texture of the texels, row by row.
pg::Texture* MakeTexture(int width, int height, const std::vector<uint32_t>& texels, uint32_t usage = 0)
{
    pg::Texture* texture = nullptr;
    EXPECT_EQ(g_pDXDevice->CreateTexture(uint32_t(width), uint32_t(height), 1, usage, pg::D3DFMT_A8R8G8B8,
                                         usage ? pg::D3DPOOL_DEFAULT : pg::D3DPOOL_MANAGED, &texture),
              pg::D3D_OK);
    // With a usage given, the texture comes back unfilled and the texels are ignored; that is the
    // way the render target is made, with an empty list.
    if (!texture || usage)
        return texture;
    pg::tGfxLockedRect locked;
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), pg::D3D_OK);
    // Rows are copied one at a time because the locked pitch may be larger than width * 4.
    for (int y = 0; y < height; ++y)
        memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, &texels[size_t(y * width)], size_t(width) * 4);
    texture->UnlockRect(0);
    return texture;
}


// A RENDER_VERTEX_MESH quad facing the camera over the pixels, at the depth.
struct tMeshVertex
{
    // Position, normal and texture coordinates, 32 bytes. There is no colour in it, so a pass for
    // this format takes its colour from lighting or the texture factor.
    float p[3], n[3], uv[2];
};
void MeshQuad(cRenderDX* render, float left, float top, float right, float bottom, float z)
{
    // The normal points to the viewer, against the light direction of cell 2, which gives the full
    // diffuse term.
    const tMeshVertex quad[4] = { { { left, top, z }, { 0, 0, -1 }, { 0, 0 } },
                                  { { right, top, z }, { 0, 0, -1 }, { 1, 0 } },
                                  { { left, bottom, z }, { 0, 0, -1 }, { 0, 1 } },
                                  { { right, bottom, z }, { 0, 0, -1 }, { 1, 1 } } };
    static const uint16_t kIndices[6] = { 0, 1, 2, 1, 3, 2 };
    render->DrawMesh(quad, 4, kIndices, 6, 2, test::kIdentity, 0, RENDER_VERTEX_MESH, RENDER_PRIM_TRILIST);
}

// A RENDER_VERTEX_COLOR quad over the pixels with texture corners 0 and 1.
void ColourQuad(cRenderDX* render, float left, float top, float right, float bottom, uint32_t colour)
{
    const tRenderVertexColor quad[4] = { { { left, top, 1 }, colour, { 0, 0 } },
                                         { { right, top, 1 }, colour, { 1, 0 } },
                                         { { left, bottom, 1 }, colour, { 0, 1 } },
                                         { { right, bottom, 1 }, colour, { 1, 1 } } };
    static const uint16_t kIndices[6] = { 0, 1, 2, 1, 3, 2 };
    render->DrawMesh(quad, 4, kIndices, 6, 2, test::kIdentity, 0, RENDER_VERTEX_COLOR, RENDER_PRIM_TRILIST);
}

// Opens the renderer at the size of the scene and routes shader index 0 to s_Shader. A draw in
// DrawCells thus runs whatever function m_Pass holds at that time. Textures made for the scene are
// kept in a list and released at the end.
class RenderDXDrawPixels : public test::cRenderDXPixels
{
protected:
    RenderDXDrawPixels() : cRenderDXPixels(kWidth, kHeight) {}
    void SetUp() override
    {
        cRenderDXPixels::SetUp();
        // Without an open device there is nothing to prepare, so the globals below keep their
        // values.
        if (!Opened())
            return;
        // The finder is a plain function pointer, which a lambda can become only without captures;
        // s_Shader therefore lives at namespace scope.
        g_pfnDXFindShader = [](int index) -> cDXDrawShader* { return index == 0 ? &s_Shader : nullptr; };
        cRender::SetScreenShotCallback([] {});
        m_nTriangleShader = cRender::GetTriangleShader();
        // DrawBar takes no shader argument. With the triangle shader at 0 it goes through s_Shader
        // like the mesh draws; the old index is kept for TearDown.
        cRender::SetTriangleShader(0);
    }
    void TearDown() override
    {
        cRender::SetTriangleShader(m_nTriangleShader);
        g_pfnDXFindShader = nullptr;
        cRender::SetScreenShotCallback(nullptr);
        // Releases the references that MakeTexture returned, before the base class takes its part
        // down.
        for (pg::BaseTexture* texture : m_Textures)
            texture->Release();
        cRenderDXPixels::TearDown();
    }

    // Every cell, into the back buffer.
    void DrawCells();
    // Drops the alpha byte, so the checks compare colour alone.
    uint32_t At(const cRenderScreenShot& shot, int x, int y) const { return shot.GetPixels()[y * kWidth + x] & 0xFFFFFF; }

    test::cLogCapture m_Log{ test::cLogCapture::TEMP_DIR };
    std::vector<pg::BaseTexture*> m_Textures;
    int m_nTriangleShader = -1;
};

// Draws the cells one after another in a single frame. The pattern is to set s_Shader.m_Pass and
// then draw. Most of these functions capture locals by reference and are valid only until this
// method returns, so the last one set has no captures.
void RenderDXDrawPixels::DrawCells()
{
    pg::Device* d = g_pDXDevice;
    ASSERT_EQ(m_pRender->BeginFrame(), 1);
    // A dark grey that differs from the black, blue and green drawn later, so a pixel left undrawn
    // can be told from a black one.
    m_pRender->Clear(3, 1.0f, 0xFF202020, 0);

    // Textured quads lie half a pixel up and left, so that every pixel centre samples
    // the middle of a texel, as the device API's pixel centres want.
    // Row 0-7: the alpha-test ramp, texel x of alpha x, passing from 128 up.
    std::vector<uint32_t> ramp(256);
    for (uint32_t x = 0; x < 256; ++x)
        ramp[x] = x << 24 | 0x00FF00;
    pg::Texture* rampTexture = MakeTexture(256, 1, ramp);
    m_Textures.push_back(rampTexture);
    SetPixelSpace();
    s_Shader.m_Pass = [&] {
        TexturedPass(rampTexture);
        // Added after TexturedPass, whose plain states come first. Texel 127 fails the test and
        // leaves the background; 128 is equal to the reference and passes.
        DXSetRenderState(d, RSI_ALPHATESTENABLE, 1);
        DXSetRenderState(d, RSI_ALPHAFUNC, pg::D3DCMP_GREATEREQUAL);
        DXSetRenderState(d, RSI_ALPHAREF, 128);
    };
    // From -0.5 to 255.5, pixel x samples at (x + 0.5) / 256, the middle of texel x. Without the
    // shift it would sample on the border between two texels.
    ColourQuad(m_pRender, -0.5f, -0.5f, 255.5f, 7.5f, 0xFFFFFFFF);

    // Cell 0: a point-sampled 4 x 4 checker, 8 pixels a texel.
    std::vector<uint32_t> checker(16);
    // A texel is white when exactly one of its column and row is odd: texels 1 and 4 are white, 0
    // and 5 black.
    for (int i = 0; i < 16; ++i)
        checker[size_t(i)] = ((i & 1) ^ ((i >> 2) & 1)) ? 0xFFFFFFFF : 0xFF000000;
    pg::Texture* checkerTexture = MakeTexture(4, 4, checker);
    m_Textures.push_back(checkerTexture);
    s_Shader.m_Pass = [&] { TexturedPass(checkerTexture); };
    ColourQuad(m_pRender, -0.5f, 15.5f, 31.5f, 47.5f, 0xFFFFFFFF);

    // Cell 1: a grey texture times the factor.
    pg::Texture* grey = MakeTexture(1, 1, { 0xFF808080 });
    m_Textures.push_back(grey);
    s_Shader.m_Pass = [&] {
        TexturedPass(grey);
        DXSetRenderState(d, RSI_TEXTUREFACTOR, 0x80402010);
        // Replaces the plain selection by texture times factor: 128 * 64 / 255 = 32, and likewise
        // 16 and 8, which gives 0x201008.
        DXSetTextureStageState(d, 0, TSI_COLOROP, pg::D3DTOP_MODULATE);
        DXSetTextureStageState(d, 0, TSI_COLORARG2, pg::D3DTA_TFACTOR);
    };
    // No half-pixel shift here: the texture is a single texel, so any sampling point gives the
    // same colour.
    ColourQuad(m_pRender, 32, 16, 64, 48, 0xFFFFFFFF);

    // Cell 2: lit by one directional light along the view, diffuse 0.5 with ambient 0.25.
    tRenderLight light = {};
    light.m_nType = 2;  // directional
    for (int c = 0; c < 4; ++c)
        light.m_afDiffuse[c] = 1.0f;
    light.m_vDirection = tVect3(0, 0, 1);
    m_pRender->SetLight(0, light);
    // Set before ApplyLights along with the light itself. 0x40 is about a quarter of full
    // brightness.
    m_pRender->m_dwAmbient = 0xFF404040;
    m_pRender->ApplyLights(1);
    s_Shader.m_Pass = [&] {
        PlainPass();
        DXSetRenderState(d, RSI_LIGHTING, 1);
        // With vertex colours off, the lighting takes its colours from the material set below.
        DXSetRenderState(d, RSI_COLORVERTEX, 0);
        pg::tGfxMaterial material = {};
        material.Diffuse = material.Ambient = { 0.5f, 0.5f, 0.5f, 1.0f };
        // Full ambient lets the global 0x40 through unchanged. With diffuse 0.5 at full incidence
        // the sum is 127.5 + 64 = 191.5, about 0xBF.
        material.Ambient = { 1.0f, 1.0f, 1.0f, 1.0f };
        d->SetMaterial(&material);
    };
    MeshQuad(m_pRender, 64, 16, 96, 48, 50);

    // Cell 3: black at the middle of a white linear fog from 20 to 80.
    s_Shader.m_Pass = [&] {
        PlainPass();
        DXSetRenderState(d, RSI_FOGENABLE, 1);
        DXSetRenderState(d, RSI_FOGCOLOR, 0xFFFFFFFF);
        const float start = 20.0f, end = 80.0f;
        // Render states are 32-bit integers, and the fog distances are floats passed by their
        // bits; a plain conversion would hand over the number 20 instead.
        uint32_t bits;
        memcpy(&bits, &start, 4);
        DXSetRenderState(d, RSI_FOGSTART, bits);
        memcpy(&bits, &end, 4);
        DXSetRenderState(d, RSI_FOGEND, bits);
        // Table fog is off, so the fog is worked out at the vertices. At depth 50 the factor is
        // (80 - 50) / (80 - 20) = 0.5, and black under white fog becomes 0x80.
        DXSetRenderState(d, RSI_FOGTABLEMODE, pg::D3DFOG_NONE);
        DXSetRenderState(d, RSI_FOGVERTEXMODE, pg::D3DFOG_LINEAR);
        DXSetTextureStageState(d, 0, TSI_COLOROP, pg::D3DTOP_SELECTARG2);
        // The mesh format has no colour, so the black comes from the texture factor.
        DXSetTextureStageState(d, 0, TSI_COLORARG2, pg::D3DTA_TFACTOR);
        DXSetRenderState(d, RSI_TEXTUREFACTOR, 0xFF000000);
    };
    MeshQuad(m_pRender, 96, 16, 128, 48, 50);

    // Cells 4 and 5: a triangle clockwise on the screen through a pass that culls
    // counter-clockwise ones: kept, and culled while the winding is mirrored.
    cShaderPassDX cullPass;
    cullPass.m_pStages->Insert(new cShaderStage);
    cullPass.m_nCull = SHADER_CCW;
    cullPass.m_nZFunc = SHADER_ALWAYS;
    cullPass.Compile();
    for (int i = 0; i < 2; ++i) {
        const float left = 128.0f + 32.0f * float(i);
        s_Shader.m_Pass = [&, i] {
            PlainPass();
            // The flag is raised only around SetStates, which reads it while choosing the cull
            // mode, and is put back to 0 so that later cells are not mirrored. SetStates comes
            // after PlainPass, which has culling off.
            g_bMirrorCull = i;
            cullPass.SetStates();
            g_bMirrorCull = 0;
        };
        // From top left to top right to bottom left, with y pointing down: clockwise as seen. The
        // point checked in each cell, 8 right and 8 down of its corner, lies inside.
        const tRenderVertexColor triangle[3] = { { { left + 2, 18, 1 }, 0xFF0000FF, { 0, 0 } },
                                                 { { left + 30, 18, 1 }, 0xFF0000FF, { 0, 0 } },
                                                 { { left + 2, 46, 1 }, 0xFF0000FF, { 0, 0 } } };
        m_pRender->DrawMesh(triangle, 3, 1, test::kIdentity, 0, RENDER_VERTEX_COLOR, RENDER_PRIM_TRILIST);
    }

    // Cell 6: a target texture with a marker drawn at its top left, drawn into the cell.
    pg::Texture* target = MakeTexture(32, 32, {}, pg::D3DUSAGE_RENDERTARGET);
    m_Textures.push_back(target);
    pg::Surface* surface = nullptr;
    // This and GetRenderTarget below each return a surface with a reference of its own; both are
    // released once the back buffer is the target again.
    ASSERT_EQ(target->GetSurfaceLevel(0, &surface), pg::D3D_OK);
    pg::Surface* back = nullptr;
    d->GetRenderTarget(&back);
    // The target is bound without a depth surface; the scene's own is bound again further down.
    d->SetRenderTarget(surface, nullptr);
    d->Clear(0, nullptr, pg::D3DCLEAR_TARGET, 0xFF000080, 1.0f, 0);
    // Maps x from 0 to 32 onto -1 to 1 and y from 0 to 32 onto 1 to -1, so that coordinates in the
    // texture are pixels with the origin at the top left. The marker's edge at x = 8 lands on 8 /
    // 16 - 1 = -0.5.
    static const float kTargetProj[16] = { 2.0f / 32, 0, 0, 0, 0, -2.0f / 32, 0, 0, 0, 0, 0.01f, 0, -1, 1, 0, 1 };
    m_pRender->SetProj(kTargetProj);
    s_Shader.m_Pass = [] { PlainPass(); };
    ColourQuad(m_pRender, 0, 0, 8, 8, 0xFFFFFF00);
    d->SetRenderTarget(back, nullptr);
    surface->Release();
    back->Release();
    // A null colour target leaves the back buffer in place and changes the depth surface alone.
    d->SetRenderTarget(nullptr, static_cast<pg::Surface*>(m_pRender->GetDefaultTarget().m_pDepthSurface));
    const pg::tGfxViewport whole = { 0, 0, kWidth, kHeight, 0.0f, 1.0f };
    // The 32 x 32 target brought its own viewport. The whole screen and the pixel projection must
    // be back before the texture is drawn, or the cell would land elsewhere.
    d->SetViewport(&whole);
    SetPixelSpace();
    s_Shader.m_Pass = [&] { TexturedPass(target); };
    // One texel to a pixel: the marker's texels 0 to 7 fall on columns 192 to 199, and column 200
    // shows the target's clear colour.
    ColourQuad(m_pRender, 191.5f, 15.5f, 223.5f, 47.5f, 0xFFFFFFFF);

    // Row 8-15: a bar of the immediate drawing from 10 to 20, through the batch, on the
    // default camera.
    const cCamera camera;
    m_pRender->SetCamera(&camera);
    // The bar goes through a batch, so this pass stays set until EndFrame.
    s_Shader.m_Pass = [] { PlainPass(); };
    // Left, top, right, bottom. The right edge is not drawn, so the bar covers columns 10 to 19.
    const float bar[4] = { 10, 8, 20, 16 };
    m_pRender->DrawBar(bar, 0xFFFF0000);
    m_pRender->EndFrame();
    ASSERT_EQ(m_pRender->Flip(), 1);
}

// The image as text: width, height, then one row of six hex digits a pixel per line.
std::string HexOf(const cRenderScreenShot& shot)
{
    std::ostringstream out;
    out << shot.GetWidth() << " " << shot.GetHeight() << "\n";
    // Six digits and the terminating zero fit; the mask below keeps the alpha from adding two
    // more.
    char pixel[8];
    for (int y = 0; y < shot.GetHeight(); ++y) {
        for (int x = 0; x < shot.GetWidth(); ++x) {
            snprintf(pixel, sizeof(pixel), "%06x", shot.GetPixels()[y * shot.GetWidth() + x] & 0xFFFFFF);
            out << pixel;
        }
        out << "\n";
    }
    return out.str();
}

std::vector<uint32_t> ReadHex(const std::string& path, int* width, int* height)
{
    std::ifstream in(path);
    std::vector<uint32_t> pixels;
    // A file that is missing or has no size gives an empty list, and the caller's zero sizes then
    // fail its assertions.
    if (!(in >> *width >> *height))
        return pixels;
    std::string row;
    // A row is one word without spaces, cut into groups of six digits; a shorter rest at its end
    // is dropped.
    while (in >> row)
        for (size_t i = 0; i + 6 <= row.size(); i += 6)
            pixels.push_back(uint32_t(std::stoul(row.substr(i, 6), nullptr, 16)));
    return pixels;
}

// Channel 0 is blue, 1 green and 2 red.
int Channel(uint32_t pixel, int c)
{
    return int((pixel >> (8 * c)) & 0xFF);
}

} // namespace

TEST_F(RenderDXDrawPixels, CellsMatchTheirFormulasAndTheReference)
{
    DrawCells();
    cRenderScreenShot shot;
    m_pRender->TakeScreenShot(&shot, 0);
    ASSERT_EQ(shot.GetWidth(), kWidth);
    ASSERT_EQ(shot.GetHeight(), kHeight);
    const uint32_t background = 0x202020;

    // The tolerance is 0 where a colour passes through unchanged, and 1 or 2 where multiplying,
    // lighting or fog may round differently. Points in pairs, such as 127 and 128 or 19 and 20,
    // pin down an edge to the pixel.
    struct
    {
        const char* what;
        int x, y;
        uint32_t expected;
        int tolerance;
    } const points[] = {
        { "ramp below the reference", 127, 4, background, 0 },
        { "ramp at the reference", 128, 4, 0x00FF00, 0 },
        { "ramp at the end", 255, 4, 0x00FF00, 0 },
        { "checker texel 0", 3, 19, 0x000000, 0 },
        { "checker texel 1", 12, 19, 0xFFFFFF, 0 },
        { "checker texel 1 last pixel", 15, 23, 0xFFFFFF, 0 },
        { "checker texel 4", 4, 24, 0xFFFFFF, 0 },
        { "checker texel 5", 8, 24, 0x000000, 0 },
        { "texture times factor", 48, 32, 0x201008, 1 },
        { "diffuse 0.5 and ambient 0.25", 80, 32, 0xBFBFBF, 2 },
        { "fog half way", 112, 32, 0x808080, 2 },
        { "clockwise kept under a CCW pass", 136, 24, 0x0000FF, 0 },
        { "clockwise culled under a CCW pass, mirrored", 168, 24, background, 0 },
        { "target marker at the top left", 193, 17, 0xFFFF00, 0 },
        { "target marker ends", 200, 24, 0x000080, 0 },
        { "target beyond the marker", 220, 44, 0x000080, 0 },
        { "bar before 10", 9, 12, background, 0 },
        { "bar at 10", 10, 12, 0xFF0000, 0 },
        { "bar at 19", 19, 12, 0xFF0000, 0 },
        { "bar at 20", 20, 12, background, 0 },
    };
    for (const auto& p : points) {
        const uint32_t got = At(shot, p.x, p.y);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(Channel(got, c), Channel(p.expected, c), p.tolerance)
                << p.what << " at " << p.x << ", " << p.y << ": " << std::hex << got;
    }

    // Comes after the point checks, which do not stop the test, so the file is written even when
    // one of them fails. Such a run ends here and compares nothing with the stored image.
    if (const char* path = getenv("TOLVAR_WRITE_REFERENCE")) {
        std::ofstream(path) << HexOf(shot);
        return;
    }
    int width = 0, height = 0;
    const std::vector<uint32_t> reference = ReadHex(TOLVAR_SOURCE_DIR "/tests/engine/renderdx/data/DrawCells.hex",
                                                    &width, &height);
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    ASSERT_EQ(reference.size(), size_t(kWidth * kHeight));
    int off = 0;
    // Counts single channels, so one wrong pixel can add up to 3. The whole image is covered,
    // which also catches stray drawing between the chosen points.
    for (int i = 0; i < kWidth * kHeight; ++i)
        for (int c = 0; c < 3; ++c)
            off += std::abs(Channel(shot.GetPixels()[i], c) - Channel(reference[size_t(i)], c)) > 2;
    EXPECT_EQ(off, 0) << "channels more than 2 away from the reference";
}
