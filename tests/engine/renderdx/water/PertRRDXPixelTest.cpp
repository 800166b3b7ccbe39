// The water programs on the headless GL device: all eight build, the screen point
// looks up the stage-2 texture where the pixel lies, the normal map moves that
// lookup by the perturbation rows, and the reflection tints and fades by its
// opacity.

#include "engine/renderdx/water/PertRRDXPrograms.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GlDevice.h"
#include "support/HeadlessDevice.h"

namespace {

namespace pg = platform::gfx;

constexpr uint32_t kSide = 32;

struct tWaterVertex
{
    float p[3], n[3], uv[2];
};

enum : int
{
    kRefractionPS = 0,
    kRefractionVS = 1,
    kEnvReflectionVS = 3,
    kReflectionAlphaPS = 4,
    kReflectionPS = 5,
    kReflectionVS = 6,
};

const uint32_t* DeclarationOf(int program)
{
    static const bool kClip[8] = { false, false, true, false, false, false, false, true };
    return kClip[program] ? kPertRRDeclarationB : kPertRRDeclarationA;
}

bool IsVertex(int program)
{
    return program == 1 || program == 2 || program == 3 || program == 6 || program == 7;
}

class PertRRDXPixels : public testing::Test
{
protected:
    void SetUp() override
    {
        m_pDevice = test::OpenHeadlessDevice(kSide, kSide);
        SKIP_WITHOUT_DEVICE(m_pDevice);
        for (int i = 0; i < 8; ++i) {
            const pg::tGfxBuiltinProgram& program = kPertRRPrograms[i];
            const int32_t result = IsVertex(i) ? m_pDevice->CreateVertexShader(DeclarationOf(i), &program,
                                                                               sizeof(program), &m_aHandles[i])
                                               : m_pDevice->CreatePixelShader(&program, sizeof(program), &m_aHandles[i]);
            EXPECT_EQ(result, pg::D3D_OK) << program.m_szName;
        }
        // Top left red, top right green, bottom left blue, bottom right white.
        const uint32_t quadrants[4] = { 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF };
        m_pScreen = MakeTexture(2, 2, quadrants);
    }
    void TearDown() override
    {
        for (pg::Texture* texture : m_Textures)
            texture->Release();
        if (!m_pDevice)
            return;
        for (int i = 0; i < 8; ++i)
            if (m_aHandles[i] != pg::kNoShader)
                IsVertex(i) ? m_pDevice->DeleteVertexShader(m_aHandles[i]) : m_pDevice->DeletePixelShader(m_aHandles[i]);
        m_pDevice->Release();
    }
    pg::Texture* MakeTexture(uint32_t width, uint32_t height, const uint32_t* texels)
    {
        pg::Texture* texture = nullptr;
        EXPECT_EQ(m_pDevice->CreateTexture(width, height, 1, 0, pg::D3DFMT_A8R8G8B8, pg::D3DPOOL_MANAGED, &texture),
                  pg::D3D_OK);
        pg::tGfxLockedRect locked;
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), pg::D3D_OK);
        for (uint32_t y = 0; y < height; ++y)
            memcpy(static_cast<uint8_t*>(locked.pBits) + y * uint32_t(locked.Pitch), texels + y * width, width * 4);
        texture->UnlockRect(0);
        m_Textures.push_back(texture);
        return texture;
    }
    // A quad over the whole target in clip space facing -z, drawn with the pair after
    // the constants: c0-c3 identity, the screen point (0, 0) at the top left.
    std::vector<uint32_t> Draw(int vertex, int pixel, uint32_t normalTexel)
    {
        pg::Device* d = m_pDevice;
        d->Clear(0, nullptr, pg::D3DCLEAR_TARGET | pg::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        d->SetRenderState(pg::D3DRS_ZENABLE, 0);
        d->SetRenderState(pg::D3DRS_CULLMODE, pg::D3DCULL_NONE);
        for (uint32_t stage = 0; stage < 3; ++stage) {
            d->SetTextureStageState(stage, pg::D3DTSS_MINFILTER, pg::D3DTEXF_POINT);
            d->SetTextureStageState(stage, pg::D3DTSS_MAGFILTER, pg::D3DTEXF_POINT);
            d->SetTextureStageState(stage, pg::D3DTSS_MIPFILTER, pg::D3DTEXF_NONE);
        }
        d->SetTexture(0, MakeTexture(1, 1, &normalTexel));
        d->SetTexture(2, m_pScreen);
        const float identity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
        d->SetVertexShaderConstant(0, identity, 4);
        const float screen[4] = { 0.5f, -0.5f, 0.5f, 0.5f };
        d->SetVertexShaderConstant(9, screen, 1);
        if (m_bEnvironment) {
            const float halving[16] = { 0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1 };
            d->SetVertexShaderConstant(9, halving, 4);
        }
        const float noFog[4] = { 0.0f, 1.0f, 0.0f, 1.0f };
        d->SetVertexShaderConstant(13, noFog, 1);
        d->SetVertexShader(m_aHandles[vertex]);
        d->SetPixelShader(m_aHandles[pixel]);
        const tWaterVertex quad[4] = { { { -1, 1, 0.5f }, { 0, 0, -1 }, { 0, 0 } },
                                       { { 1, 1, 0.5f }, { 0, 0, -1 }, { 1, 0 } },
                                       { { -1, -1, 0.5f }, { 0, 0, -1 }, { 0, 1 } },
                                       { { 1, -1, 0.5f }, { 0, 0, -1 }, { 1, 1 } } };
        EXPECT_EQ(d->DrawPrimitiveUP(pg::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(tWaterVertex)), pg::D3D_OK);
        EXPECT_EQ(d->Present(nullptr, nullptr, nullptr), pg::D3D_OK);
        pg::Surface* image = nullptr;
        EXPECT_EQ(d->CreateImageSurface(kSide, kSide, pg::D3DFMT_A8R8G8B8, &image), pg::D3D_OK);
        EXPECT_EQ(d->GetFrontBuffer(image), pg::D3D_OK);
        std::vector<uint32_t> pixels(kSide * kSide);
        pg::tGfxLockedRect locked;
        image->LockRect(&locked, nullptr, pg::D3DLOCK_READONLY);
        for (uint32_t y = 0; y < kSide; ++y)
            memcpy(&pixels[y * kSide], static_cast<uint8_t*>(locked.pBits) + y * uint32_t(locked.Pitch), kSide * 4);
        image->UnlockRect();
        image->Release();
        return pixels;
    }
    // The centres of the four quadrants: top left, top right, bottom left, bottom right.
    static std::vector<uint32_t> Quadrants(const std::vector<uint32_t>& pixels)
    {
        std::vector<uint32_t> out;
        for (const uint32_t y : { kSide / 4, 3 * kSide / 4 })
            for (const uint32_t x : { kSide / 4, 3 * kSide / 4 })
                out.push_back(pixels[y * kSide + x] & 0xFFFFFF);
        return out;
    }
    void SetRows(uint32_t reg, float x, float y, float z, float w)
    {
        const float rows[4] = { x, y, z, w };
        m_pDevice->SetVertexShaderConstant(reg, rows, 1);
    }

    pg::Device* m_pDevice = nullptr;
    uint32_t m_aHandles[8] = {};
    pg::Texture* m_pScreen = nullptr;
    bool m_bEnvironment = false;
    std::vector<pg::Texture*> m_Textures;
};

int Channel(uint32_t pixel, int shift)
{
    return int((pixel >> shift) & 0xFF);
}

} // namespace

TEST_F(PertRRDXPixels, AFlatNormalLooksUpThePixelsOwnScreenPoint)
{
    for (uint32_t handle : m_aHandles)
        EXPECT_NE(handle, pg::kNoShader);
    SetRows(5, 1, 1, 0, 0);
    SetRows(6, 0, 0, 0, 0);
    const std::vector<uint32_t> seen = Quadrants(Draw(kRefractionVS, kRefractionPS, 0xFF8080FF));
    EXPECT_EQ(seen, (std::vector<uint32_t>{ 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF }));
}

TEST_F(PertRRDXPixels, TheNormalMapMovesTheLookupByThePerturbationRows)
{
    SetRows(5, 1, 1, 0, 0);
    // The normal's x is 1: half a texture to the right, wrapping at the edge.
    SetRows(6, 0.5f, 0, 0, 0);
    const std::vector<uint32_t> seen = Quadrants(Draw(kRefractionVS, kRefractionPS, 0xFFFF80FF));
    EXPECT_EQ(seen, (std::vector<uint32_t>{ 0x00FF00, 0xFF0000, 0xFFFFFF, 0x0000FF }));
}

TEST_F(PertRRDXPixels, TheReflectionIsTintedAndBlendedByItsOpacityWhereTheViewMeetsTheSurface)
{
    m_pDevice->SetRenderState(pg::D3DRS_ALPHABLENDENABLE, 1);
    m_pDevice->SetRenderState(pg::D3DRS_SRCBLEND, pg::D3DBLEND_SRCALPHA);
    m_pDevice->SetRenderState(pg::D3DRS_DESTBLEND, pg::D3DBLEND_INVSRCALPHA);
    SetRows(4, 0, 0, -100, 0.5f);  // the eye straight in front: no Fresnel weight
    SetRows(7, 1, 1, 0, 0);
    SetRows(8, 0, 0, 0, 0);
    const float tint[4] = { 1.0f, 0.5f, 1.0f, 0.25f };
    m_pDevice->SetPixelShaderConstant(0, tint, 1);
    const std::vector<uint32_t> seen = Quadrants(Draw(kReflectionVS, kReflectionPS, 0xFF8080FF));
    // Top left red at a quarter; bottom right white tinted (1, 0.5, 1), at a quarter.
    EXPECT_NEAR(Channel(seen[0], 16), 64, 2);
    EXPECT_EQ(Channel(seen[0], 8), 0);
    EXPECT_NEAR(Channel(seen[3], 16), 64, 2);
    EXPECT_NEAR(Channel(seen[3], 8), 32, 2);
    EXPECT_NEAR(Channel(seen[3], 0), 64, 2);
}

TEST_F(PertRRDXPixels, AProgramThatDoesNotCompileMakesNoHandle)
{
    const pg::tGfxBuiltinProgram broken = { pg::kBuiltinProgramTag, "Broken", "void VertexMain() { oPos = nothing; }" };
    uint32_t handle = 77;
    EXPECT_EQ(m_pDevice->CreateVertexShader(kPertRRDeclarationA, &broken, sizeof(broken), &handle), pg::D3DERR_INVALIDCALL);
    EXPECT_EQ(handle, pg::kNoShader);
    // A pixel program without its vertex partner draws nothing.
    m_pDevice->SetVertexShader(pg::D3DFVF_XYZ | pg::D3DFVF_NORMAL | pg::D3DFVF_TEX1);
    m_pDevice->SetPixelShader(m_aHandles[kRefractionPS]);
    const tWaterVertex triangle[3] = {};
    EXPECT_EQ(m_pDevice->DrawPrimitiveUP(pg::D3DPT_TRIANGLELIST, 1, triangle, sizeof(tWaterVertex)), pg::D3DERR_INVALIDCALL);
}

TEST_F(PertRRDXPixels, TheEnvironmentIsReadByTheReflectionVectorAndItsAlphaMovesTheOpacity)
{
    m_pDevice->SetRenderState(pg::D3DRS_ALPHABLENDENABLE, 1);
    m_pDevice->SetRenderState(pg::D3DRS_SRCBLEND, pg::D3DBLEND_SRCALPHA);
    m_pDevice->SetRenderState(pg::D3DRS_DESTBLEND, pg::D3DBLEND_INVSRCALPHA);
    // Far off along (1, 1, -1): the reflection runs along (-1, -1, -1), which the
    // halving matrix takes to about (0.21, 0.21), the red texel.
    SetRows(4, 100, 100, -100, 0.5f);
    SetRows(7, 1, 1, 0, 0);
    SetRows(8, 0, 0, 0, 0);
    const float tint[4] = { 1.0f, 1.0f, 1.0f, 0.5f };
    m_pDevice->SetPixelShaderConstant(0, tint, 1);
    // Draw sets c9 to the screen mapping; the environment matrix takes c9-c12 after it.
    const uint32_t halfRed[4] = { 0x80FF0000, 0x80FF0000, 0x80FF0000, 0x80FF0000 };
    m_pScreen = MakeTexture(2, 2, halfRed);
    m_bEnvironment = true;
    const std::vector<uint32_t> seen = Quadrants(Draw(kEnvReflectionVS, kReflectionAlphaPS, 0xFF8080FF));
    // Opacity: a Fresnel weight of about 0.03 over 0.5, and the texel's alpha adds almost 0.
    for (const uint32_t pixel : seen) {
        EXPECT_NEAR(Channel(pixel, 16), 133, 6);
        EXPECT_EQ(Channel(pixel, 8), 0);
    }
}
