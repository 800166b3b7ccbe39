// The generated fixed-function programs on the headless GL device: lighting,
// generated and projected coordinates and bump, each checked at the centre of a
// quad facing the camera at depth 2.

#include "platform/gfx/GlDevice.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/gfx/GfxSystem.h"
#include "support/HeadlessDevice.h"

namespace {

namespace pg = platform::gfx;

constexpr uint32_t kWidth = 32;
constexpr uint32_t kHeight = 32;

struct tMeshVertex
{
    float p[3], n[3], uv[2];
};
constexpr uint32_t kMeshFvf = pg::D3DFVF_XYZ | pg::D3DFVF_NORMAL | pg::D3DFVF_TEX1;
constexpr float kIdentity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
// Camera space x and y from -2 to 2 over the target, depth from 0 to 10.
constexpr float kProj[16] = { 0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, 1 };

uint32_t Bits(float f)
{
    uint32_t bits;
    memcpy(&bits, &f, 4);
    return bits;
}

class GlProgramPixels : public test::cHeadlessDeviceTest<kWidth, kHeight>
{
protected:
    void TearDown() override
    {
        for (pg::Texture* texture : m_Textures)
            texture->Release();
        cHeadlessDeviceTest::TearDown();
    }
    pg::Texture* MakeTexture(uint32_t width, uint32_t height, pg::eGfxFormat format, const void* texels, uint32_t bpp)
    {
        pg::Texture* texture = nullptr;
        EXPECT_EQ(m_pDevice->CreateTexture(width, height, 1, 0, format, pg::D3DPOOL_MANAGED, &texture), pg::D3D_OK);
        pg::tGfxLockedRect locked;
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), pg::D3D_OK);
        for (uint32_t y = 0; y < height; ++y)
            memcpy(static_cast<uint8_t*>(locked.pBits) + y * uint32_t(locked.Pitch),
                   static_cast<const uint8_t*>(texels) + y * width * bpp, width * bpp);
        texture->UnlockRect(0);
        m_Textures.push_back(texture);
        return texture;
    }
    // The centre pixel of a quad around the centre, of half size h, drawn after the states.
    uint32_t Centre(const std::function<void()>& states, float h = 2.0f)
    {
        pg::Device* d = m_pDevice;
        d->Clear(0, nullptr, pg::D3DCLEAR_TARGET | pg::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        d->SetRenderState(pg::D3DRS_ZENABLE, 0);
        d->SetRenderState(pg::D3DRS_CULLMODE, pg::D3DCULL_NONE);
        d->SetTransform(pg::D3DTS_VIEW, kIdentity);
        d->SetTransform(pg::D3DTS_PROJECTION, kProj);
        d->SetTransform(pg::D3DTS_WORLD, kIdentity);
        states();
        d->SetVertexShader(kMeshFvf);
        const tMeshVertex quad[4] = { { { -h, h, 2 }, { 0, 0, -1 }, { 0, 0 } },
                                      { { h, h, 2 }, { 0, 0, -1 }, { 1, 0 } },
                                      { { -h, -h, 2 }, { 0, 0, -1 }, { 0, 1 } },
                                      { { h, -h, 2 }, { 0, 0, -1 }, { 1, 1 } } };
        EXPECT_EQ(d->DrawPrimitiveUP(pg::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(tMeshVertex)), pg::D3D_OK);
        EXPECT_EQ(d->Present(nullptr, nullptr, nullptr), pg::D3D_OK);
        pg::Surface* image = nullptr;
        EXPECT_EQ(d->CreateImageSurface(kWidth, kHeight, pg::D3DFMT_A8R8G8B8, &image), pg::D3D_OK);
        EXPECT_EQ(d->GetFrontBuffer(image), pg::D3D_OK);
        pg::tGfxLockedRect locked;
        image->LockRect(&locked, nullptr, pg::D3DLOCK_READONLY);
        uint32_t pixel;
        memcpy(&pixel, static_cast<uint8_t*>(locked.pBits) + (kHeight / 2) * uint32_t(locked.Pitch) + (kWidth / 2) * 4, 4);
        image->UnlockRect();
        image->Release();
        return pixel & 0xFFFFFF;
    }
    // Lit by the light alone: white material, no ambient.
    void Lit(const pg::tGfxLight& light, bool specular = false)
    {
        pg::Device* d = m_pDevice;
        d->SetRenderState(pg::D3DRS_LIGHTING, 1);
        d->SetRenderState(pg::D3DRS_AMBIENT, 0);
        d->SetRenderState(pg::D3DRS_SPECULARENABLE, specular);
        pg::tGfxMaterial material = {};
        material.Diffuse = { specular ? 0.0f : 1.0f, specular ? 0.0f : 1.0f, specular ? 0.0f : 1.0f, 1.0f };
        material.Specular = { 1, 1, 1, 1 };
        material.Power = 10.0f;
        d->SetMaterial(&material);
        d->SetLight(0, &light);
        d->LightEnable(0, true);
        d->SetTextureStageState(0, pg::D3DTSS_COLOROP, pg::D3DTOP_SELECTARG2);
        d->SetTextureStageState(0, pg::D3DTSS_COLORARG2, pg::D3DTA_DIFFUSE);
    }

    std::vector<pg::Texture*> m_Textures;
};

int Red(uint32_t pixel)
{
    return int((pixel >> 16) & 0xFF);
}

// Lighting is per vertex: the four corners of a small quad light alike, and the
// centre takes their colour. Each case's value is the rule at a corner.
TEST_F(GlProgramPixels, LightsFollowTheDeviceRules)
{
    const float h = 0.25f;
    const float corner[3] = { h, h, 2.0f };
    const float distance = std::sqrt(corner[0] * corner[0] + corner[1] * corner[1] + corner[2] * corner[2]);
    const float facing = corner[2] / distance;  // the normal faces the camera, the light sits at the eye
    // Half way between the light's way back and the eye's, against the normal.
    const float eyeAngle = std::acos(corner[2] / distance);
    const float halfVector = std::cos(eyeAngle / 2.0f);

    pg::tGfxLight point = {};
    point.Type = 1;
    point.Diffuse = point.Specular = { 1, 1, 1, 1 };
    point.Attenuation2 = 1.0f;
    point.Range = 100.0f;
    pg::tGfxLight near = point;
    near.Range = 1.0f;
    pg::tGfxLight spot = point;
    spot.Type = 2;
    spot.Attenuation0 = 1.0f;
    spot.Attenuation2 = 0.0f;
    spot.Direction[2] = 1.0f;
    spot.Theta = 0.6f;  // the corners at 0.18 rad lie inside the inner cone
    spot.Phi = 1.0f;
    spot.Falloff = 1.0f;
    pg::tGfxLight between = spot;
    between.Theta = 0.2f;
    between.Phi = 0.5f;
    pg::tGfxLight aside = spot;
    aside.Direction[2] = 0.0f;
    aside.Direction[1] = 1.0f;
    pg::tGfxLight directional = {};
    directional.Type = 3;
    directional.Diffuse = directional.Specular = { 1, 1, 1, 1 };
    directional.Direction[2] = 1.0f;
    const float rho = facing;
    const float inner = std::cos(0.1f), outer = std::cos(0.25f);
    const struct
    {
        const char* what;
        pg::tGfxLight light;
        bool specular;
        float value;
    } cases[] = {
        { "a point light by 1 / (a0 + a1 d + a2 d^2)", point, false, facing / (distance * distance) },
        { "a point light out of range", near, false, 0.0f },
        { "inside the inner cone", spot, false, facing },
        { "between the cones by the falloff", between, false, facing * (rho - outer) / (inner - outer) },
        { "outside the outer cone", aside, false, 0.0f },
        { "the half-vector specular", directional, true, std::pow(halfVector, 10.0f) },
    };
    for (const auto& c : cases) {
        const uint32_t pixel = Centre([&] { Lit(c.light, c.specular); }, h);
        EXPECT_NEAR(Red(pixel), c.value * 255.0f, 2.0f) << c.what;
    }
}

TEST_F(GlProgramPixels, CoordinatesAreGeneratedProjectedAndBumped)
{
    // Red at texel (0, 0), blue elsewhere.
    const uint32_t quarter[4] = { 0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF };
    pg::Texture* texture = MakeTexture(2, 2, pg::D3DFMT_A8R8G8B8, quarter, 4);
    // A bump map moving every coordinate half the texture to the right.
    const int8_t bump[2] = { 64, 0 };
    pg::Texture* offsets = MakeTexture(1, 1, pg::D3DFMT_V8U8, bump, 2);
    const auto textured = [&](uint32_t stage, pg::Texture* t) {
        m_pDevice->SetRenderState(pg::D3DRS_LIGHTING, 0);
        m_pDevice->SetTexture(stage, t);
        m_pDevice->SetTextureStageState(stage, pg::D3DTSS_COLOROP, pg::D3DTOP_SELECTARG1);
        m_pDevice->SetTextureStageState(stage, pg::D3DTSS_COLORARG1, pg::D3DTA_TEXTURE);
        m_pDevice->SetTextureStageState(stage, pg::D3DTSS_ADDRESSU, pg::D3DTADDRESS_CLAMP);
        m_pDevice->SetTextureStageState(stage, pg::D3DTSS_ADDRESSV, pg::D3DTADDRESS_CLAMP);
    };
    // Camera-space position, shifted a quarter of the depth, divided by the depth:
    // the centre (0, 0, 2) samples (0.25, 0.25).
    float shift[16];
    memcpy(shift, kIdentity, sizeof(shift));
    shift[8] = shift[9] = 0.25f;
    const uint32_t projected = Centre([&] {
        textured(0, texture);
        m_pDevice->SetTextureStageState(0, pg::D3DTSS_TEXCOORDINDEX, pg::D3DTSS_TCI_CAMERASPACEPOSITION);
        m_pDevice->SetTextureStageState(0, pg::D3DTSS_TEXTURETRANSFORMFLAGS, pg::D3DTTFF_COUNT3 | pg::D3DTTFF_PROJECTED);
        m_pDevice->SetTransform(pg::D3DTS_TEXTURE0, shift);
    });
    EXPECT_EQ(projected, 0xFF0000u) << "divided";
    const uint32_t undivided = Centre([&] {
        m_pDevice->SetTextureStageState(0, pg::D3DTSS_TEXTURETRANSFORMFLAGS, pg::D3DTTFF_COUNT3);
    });
    EXPECT_EQ(undivided, 0x0000FFu) << "(0.5, 0.5) without the divide";
    m_pDevice->SetTextureStageState(0, pg::D3DTSS_TEXCOORDINDEX, 0);
    m_pDevice->SetTextureStageState(0, pg::D3DTSS_TEXTURETRANSFORMFLAGS, 0);

    // The quad's own coordinates at the centre (0.5, 0.5) less a quarter lie in texel (0, 0);
    // the bump stage moves them half a texture right.
    shift[8] = shift[9] = -0.25f;
    shift[12] = shift[13] = 0.0f;
    float back[16];
    memcpy(back, kIdentity, sizeof(back));
    back[8] = back[9] = -0.25f;  // 2-D coordinates translate by the third row
    const uint32_t plain = Centre([&] {
        textured(0, texture);
        m_pDevice->SetTextureStageState(0, pg::D3DTSS_TEXTURETRANSFORMFLAGS, pg::D3DTTFF_COUNT2);
        m_pDevice->SetTransform(pg::D3DTS_TEXTURE0, back);
    });
    EXPECT_EQ(plain, 0xFF0000u);
    const uint32_t bumped = Centre([&] {
        textured(0, offsets);
        m_pDevice->SetTextureStageState(0, pg::D3DTSS_COLOROP, pg::D3DTOP_BUMPENVMAP);
        m_pDevice->SetTextureStageState(0, pg::D3DTSS_TEXTURETRANSFORMFLAGS, 0);
        m_pDevice->SetTextureStageState(0, pg::D3DTSS_BUMPENVMAT00, Bits(1.0f));
        m_pDevice->SetTextureStageState(0, pg::D3DTSS_BUMPENVMAT11, Bits(1.0f));
        textured(1, texture);
        m_pDevice->SetTextureStageState(1, pg::D3DTSS_TEXCOORDINDEX, 0);
        m_pDevice->SetTextureStageState(1, pg::D3DTSS_ALPHAOP, pg::D3DTOP_SELECTARG1);
        m_pDevice->SetTextureStageState(1, pg::D3DTSS_TEXTURETRANSFORMFLAGS, pg::D3DTTFF_COUNT2);
        m_pDevice->SetTransform(pg::eGfxTransformState(pg::D3DTS_TEXTURE0 + 1), back);
    });
    EXPECT_EQ(bumped, 0x0000FFu);
}

} // namespace
