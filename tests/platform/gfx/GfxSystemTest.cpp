/*
 * Checks the description of the graphics adapter that CreateSystem hands out: its modes,
 * capabilities and answers about formats. While SDL video is down the modes are a fixed list, and
 * once it is up they are the display's own, so the first test requires video to be down and the
 * second starts it and shuts it down again. Most tests hold the description in a tHeld, which
 * gives its reference back at the end of the scope. The last test replaces the maker behind
 * CreateSystem, which outlasts a single call, and so puts the earlier one back.
 */
#include "platform/gfx/GfxSystem.h"

#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <utility>

#include "platform/window/Window.h"

using namespace platform::gfx;

namespace {

// The description CreateSystem gives, released at the end of the scope.
struct tHeld
{
    tHeld() : m_pSystem(CreateSystem()) {}
    ~tHeld()
    {
        // CreateSystem can give null, as it does when the maker in the last test returns null.
        if (m_pSystem)
            m_pSystem->Release();
    }
    // A copy would release the same single reference a second time.
    tHeld(const tHeld&) = delete;
    tHeld& operator=(const tHeld&) = delete;
    System* operator->() const { return m_pSystem; }
    System* m_pSystem;
};

} // namespace

TEST(GfxSystem, WithoutVideoTheDescriptionIsConstant)
{
    // SDL's video state belongs to the whole process. Were it up already, the modes would be the
    // display's and the fixed numbers below would not hold.
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    tHeld system;
    ASSERT_NE(system.m_pSystem, nullptr);
    ASSERT_EQ(system->GetAdapterCount(), 1u);
    tGfxAdapterIdentifier identifier;
    ASSERT_EQ(system->GetAdapterIdentifier(0, D3DENUM_NO_WHQL_LEVEL, &identifier), D3D_OK);
    EXPECT_STREQ(identifier.Description, "OpenGL");
    EXPECT_TRUE(Failed(system->GetAdapterIdentifier(1, 0, &identifier)));

    // A set, because the order of the modes is not part of the check. Four widths by two formats
    // make 8 pairs; finding each of them among 8 modes also shows that none comes twice.
    std::set<std::pair<uint32_t, eGfxFormat>> modes;
    ASSERT_EQ(system->GetAdapterModeCount(0), 8u);
    for (uint32_t i = 0; i < 8; ++i) {
        tGfxDisplayMode mode;
        ASSERT_EQ(system->EnumAdapterModes(0, i, &mode), D3D_OK);
        EXPECT_EQ(mode.RefreshRate, 60u);
        // 1280 by 1024 is the one mode that is not 4:3; the others follow the rule, as 640 * 3 / 4
        // = 480.
        EXPECT_EQ(mode.Height, mode.Width == 1280 ? 1024u : mode.Width * 3 / 4);
        modes.insert({ mode.Width, mode.Format });
    }
    for (const uint32_t width : { 640u, 800u, 1024u, 1280u })
        for (const eGfxFormat format : { D3DFMT_X8R8G8B8, D3DFMT_R5G6B5 })
            EXPECT_TRUE(modes.count({ width, format })) << width << " " << format;
    tGfxDisplayMode mode;
    // Indices run from 0 to 7, so 8 is the first one refused.
    EXPECT_TRUE(Failed(system->EnumAdapterModes(0, 8, &mode)));
    ASSERT_EQ(system->GetAdapterDisplayMode(0, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 1024u);
    EXPECT_EQ(mode.Height, 768u);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    // Asking opened no display.
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
}

TEST(GfxSystem, OnceVideoIsUpTheDescriptionIsTheDisplays)
{
    // SDL reads the driver's name when video starts, so it has to be set before StartVideo. The
    // dummy driver needs no real display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(platform::StartVideo());
    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    const int count = SDL_GetNumDisplayModes(0);
    ASSERT_GT(count, 0);
    {
        // The inner scope lets the description go before the windows are shut down.
        tHeld system;
        tGfxDisplayMode mode;
        ASSERT_EQ(system->GetAdapterDisplayMode(0, &mode), D3D_OK);
        EXPECT_EQ(mode.Width, uint32_t(desktop.w));
        EXPECT_EQ(mode.Height, uint32_t(desktop.h));
        ASSERT_EQ(system->GetAdapterModeCount(0), uint32_t(count)) << "the display's modes, not the fixed list";
        // Here the order does count: mode i of the description is SDL's mode i.
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode listed;
            ASSERT_EQ(SDL_GetDisplayMode(0, i, &listed), 0);
            ASSERT_EQ(system->EnumAdapterModes(0, uint32_t(i), &mode), D3D_OK);
            EXPECT_EQ(mode.Width, uint32_t(listed.w)) << i;
            EXPECT_EQ(mode.Height, uint32_t(listed.h)) << i;
        }
    }
    platform::ShutdownWindows();
    unsetenv("SDL_VIDEODRIVER");
}

TEST(GfxSystem, CapsDescribeTheGlDevice)
{
    tHeld system;
    tGfxCaps caps;
    // The reference device is refused, so nothing is read from caps until the HAL call has filled
    // it.
    EXPECT_TRUE(Failed(system->GetDeviceCaps(0, D3DDEVTYPE_REF, &caps)));
    ASSERT_EQ(system->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.DevCaps, D3DDEVCAPS_HWTRANSFORMANDLIGHT);
    EXPECT_EQ(caps.Caps2, D3DCAPS2_CANRENDERWINDOWED | D3DCAPS2_FULLSCREENGAMMA);
    EXPECT_EQ(caps.TextureCaps, D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_MIPCUBEMAP
                                    | D3DPTEXTURECAPS_PROJECTED | D3DPTEXTURECAPS_NONPOW2CONDITIONAL);
    const uint32_t filters = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MINFANISOTROPIC
                             | D3DPTFILTERCAPS_MIPFPOINT | D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT
                             | D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MAGFANISOTROPIC;
    EXPECT_EQ(caps.TextureFilterCaps, filters);
    EXPECT_EQ(caps.CubeTextureFilterCaps, filters);
    // Each operation from 1 to 26 has to be offered, and the check after the loop allows no bit
    // outside the known operations.
    for (uint32_t op = 1; op <= 26; ++op)
        EXPECT_TRUE(caps.TextureOpCaps & TexOpCap(op)) << op;
    EXPECT_EQ(caps.TextureOpCaps & ~D3DTEXOPCAPS_ALL, 0u);
    EXPECT_EQ(caps.MaxTextureWidth, 2048u);
    EXPECT_EQ(caps.MaxTextureHeight, 2048u);
    EXPECT_EQ(caps.MaxTextureAspectRatio, 0u);
    EXPECT_EQ(caps.MaxSimultaneousTextures, 4u);
    EXPECT_EQ(caps.MaxTextureBlendStages, 8u);
    // 64 << 20 is 67108864 bytes, 64 megabytes.
    EXPECT_EQ(system->GetAvailableTextureMem(0), 64u << 20);

    // The two limits change what later calls report: 4 textures become 1 and 8 stages become 2.
    // The caps must be asked for again, since the structure already filled is not updated.
    system->SetMaxSimultaneousTextures(1);
    system->SetMaxTextureBlendStages(2);
    ASSERT_EQ(system->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.MaxSimultaneousTextures, 1u);
    EXPECT_EQ(caps.MaxTextureBlendStages, 2u);
}

TEST(GfxSystem, FormatAnswersFollowTheTable)
{
    tHeld system;
    const eGfxFormat X = D3DFMT_X8R8G8B8;
    // A format is judged together with its usage and resource type. V8U8 is taken as a texture but
    // not as a render target, and D16 as a depth surface but not as a texture.
    const struct
    {
        uint32_t m_dwUsage;
        eGfxResourceType m_eType;
        eGfxFormat m_eFormat;
        bool m_bTaken;
    } cases[] = {
        { 0, D3DRTYPE_TEXTURE, D3DFMT_A4R4G4B4, true },
        { 0, D3DRTYPE_CUBETEXTURE, D3DFMT_R5G6B5, true },
        { D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, true },
        { D3DUSAGE_RENDERTARGET, D3DRTYPE_CUBETEXTURE, D3DFMT_A1R5G5B5, true },
        { D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D16, true },
        { D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24S8, true },
        { D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24X8, true },
        { D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D15S1, false },
        { D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D32, false },
        { D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_TEXTURE, D3DFMT_D16, false },
        { 0, D3DRTYPE_TEXTURE, D3DFMT_V8U8, true },
        { 0, D3DRTYPE_TEXTURE, D3DFMT_X8L8V8U8, true },
        { 0, D3DRTYPE_TEXTURE, D3DFMT_L6V5U5, false },
        { D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_V8U8, false },
        { 0, D3DRTYPE_TEXTURE, D3DFMT_DXT1, true },
        { 0, D3DRTYPE_CUBETEXTURE, D3DFMT_DXT5, true },
        { 0, D3DRTYPE_TEXTURE, D3DFMT_DXT2, false },
        { D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_DXT3, false },
        { 0, D3DRTYPE_TEXTURE, D3DFMT_P8, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(!Failed(system->CheckDeviceFormat(0, D3DDEVTYPE_HAL, X, c.m_dwUsage, c.m_eType, c.m_eFormat)),
                  c.m_bTaken)
            << c.m_eFormat << " usage " << c.m_dwUsage << " type " << c.m_eType;
    // Only displays the device shows answer.
    EXPECT_TRUE(Failed(system->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X1R5G5B5, 0, D3DRTYPE_TEXTURE,
                                                 D3DFMT_A8R8G8B8)));
    // The same question about a plain texture format, refused because of the device type alone.
    EXPECT_TRUE(Failed(system->CheckDeviceFormat(0, D3DDEVTYPE_REF, X, 0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8)));

    EXPECT_EQ(system->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_A8R8G8B8, false), D3D_OK);
    EXPECT_EQ(system->CheckDeviceType(0, D3DDEVTYPE_HAL, X, D3DFMT_A8R8G8B8, true), D3D_OK);
    EXPECT_TRUE(Failed(system->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_UNKNOWN, D3DFMT_A8R8G8B8, false)));
    // The depth format decides these two answers: D24S8 matches, while D15S1 is refused here just
    // as in the table.
    EXPECT_EQ(system->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, X, D3DFMT_A4R4G4B4, D3DFMT_D24S8), D3D_OK);
    EXPECT_TRUE(Failed(system->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, X, D3DFMT_A8R8G8B8, D3DFMT_D15S1)));
    // Multisampling is offered only as none; two and four samples are refused.
    EXPECT_EQ(system->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, true, D3DMULTISAMPLE_NONE), D3D_OK);
    for (const eGfxMultiSample samples : { D3DMULTISAMPLE_2_SAMPLES, D3DMULTISAMPLE_4_SAMPLES })
        EXPECT_TRUE(Failed(system->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, false, samples)));
}

TEST(GfxSystem, MakerAndReferences)
{
    // A description with one more reference than CreateSystem's: it lives on after one Release.
    static System* s_pKept = nullptr;
    // The lambda below captures nothing, so it reaches the description through a static.
    s_pKept = CreateSystem();
    // CreateSystem's caller owns the reference it gets. The maker therefore adds one for each call
    // and the test's own stays untouched.
    const tSystemMaker previous = SetSystemMaker([] {
        s_pKept->Retain();
        return s_pKept;
    });
    System* made = CreateSystem();
    EXPECT_EQ(made, s_pKept);
    // Release returns the references left: one from creation and one from Retain make 2, less this
    // one is 1.
    EXPECT_EQ(made->Release(), 1u);
    SetSystemMaker([]() -> System* { return nullptr; });
    EXPECT_EQ(CreateSystem(), nullptr);
    // The earlier maker goes back before the last reference is dropped, so no maker is left that
    // would hand out a released description.
    SetSystemMaker(previous);
    EXPECT_EQ(s_pKept->Release(), 0u);
    // Null puts the built-in description back.
    SetSystemMaker(nullptr);
    tHeld system;
    ASSERT_NE(system.m_pSystem, nullptr);
    EXPECT_EQ(system->GetAdapterCount(), 1u);
}
