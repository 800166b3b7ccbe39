#include "engine/render/probe/RenderProbe.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/render/interface/RenderInterface.h"
#include "engine/render/probe/RenderItemDesc.h"
#include "support/FakeGfx.h"

using namespace platform::gfx;
using test::gfx::cSystemScope;

namespace {

std::vector<std::string> Names(const cRenderItemDesc* item)
{
    std::vector<std::string> names;
    for (int i = 0; item && i < item->GetChildCount(); ++i)
        names.emplace_back(item->Get(i)->GetName() ? item->Get(i)->GetName() : "(null)");
    return names;
}

// The tree gathered from the description the scope hands out, with the desktop it reports.
struct tGathered
{
    tGathered()
    {
        root.Set("Orvane Render");
        cRenderInterface::DXGatherInfo(&root, &desktopFormat, &desktopWidth, &desktopHeight, &desktopFourth);
    }
    const cRenderItemDesc* Adapter(int index = 0) const { return root.Get(0) ? root.Get(0)->Get(index) : nullptr; }
    // FullScreen (0) or Windowed (1), then the depth item of that many bits.
    const cRenderItemDesc* Depth(int mode, int bits) const
    {
        const cRenderItemDesc* item = Adapter() ? Adapter()->FindChild(mode, false) : nullptr;
        return item ? item->FindChild(bits, false) : nullptr;
    }

    cRenderItemDesc root;
    int32_t desktopFormat = -1, desktopWidth = -1, desktopHeight = -1, desktopFourth = -1;
};

} // namespace

TEST(RenderProbe, AdaptersWithoutCapsAreLeftOut)
{
    cSystemScope scope;
    scope.Fake().m_Adapters.assign(3, scope.Adapter());
    scope.Adapter(0).m_bCapsReadable = false;
    scope.Adapter(1).m_Name = "second";
    scope.Adapter(2).m_Name = "third";
    tGathered tree;
    ASSERT_EQ(Names(&tree.root), (std::vector<std::string>{ "DirectX" }));
    EXPECT_EQ(tree.root.Get(0)->GetValue(0), 1u);
    ASSERT_EQ(Names(tree.root.Get(0)), (std::vector<std::string>{ "second", "third" }));
    // Values are positions among the items, not adapter ordinals.
    EXPECT_EQ(tree.Adapter(0)->GetValue(0), 0u);
    EXPECT_EQ(tree.Adapter(1)->GetValue(0), 1u);
    EXPECT_EQ(Names(tree.Adapter(0)), (std::vector<std::string>{ "FullScreen", "Windowed" }));
    // The desktop of adapter 0, even though adapter 0 has no item.
    EXPECT_EQ(tree.desktopFormat, PF_X8R8G8B8);
    EXPECT_EQ(tree.desktopWidth, 1024);
    EXPECT_EQ(tree.desktopHeight, 768);
    EXPECT_EQ(tree.desktopFourth, 0);
}

TEST(RenderProbe, NoDescriptionAddsNothing)
{
    cSystemScope none(nullptr);
    tGathered tree;
    EXPECT_EQ(tree.root.GetChildCount(), 0);
    EXPECT_EQ(tree.desktopFormat, -1);
    cRenderInterface video;
    EXPECT_EQ(video.GetDesc()->GetChildCount(), 0);
    EXPECT_STREQ(video.GetDesc()->GetName(), "Orvane Render");
}

TEST(RenderProbe, DepthsComeOnceInAscendingOrder)
{
    cSystemScope scope;
    // 16-bit modes only in a format the engine has no pixel format for; the first format of a depth wins.
    scope.Adapter().m_Modes = { { 640, 480, 60, D3DFMT_X1R5G5B5 }, { 640, 480, 60, D3DFMT_X8R8G8B8 },
                                { 800, 600, 60, D3DFMT_A8R8G8B8 }, { 640, 480, 60, D3DFMT_R3G3B2 } };
    tGathered tree;
    const cRenderItemDesc* full = tree.Adapter()->Get(0);
    EXPECT_EQ(Names(full), (std::vector<std::string>{ "32 bit" }));
    // 800 x 600 is in A8R8G8B8, yet of the same depth as the first-met X8R8G8B8: it lists.
    EXPECT_EQ(Names(full->Get(0)->FindChild("Resolutions", false)),
              (std::vector<std::string>{ "640 x 480", "800 x 600" }));

    scope.Adapter().m_Modes.push_back({ 1024, 768, 60, D3DFMT_R5G6B5 });
    tGathered both;
    EXPECT_EQ(Names(both.Adapter()->Get(0)), (std::vector<std::string>{ "16 bit", "32 bit" }));
    EXPECT_EQ(both.Adapter()->Get(0)->Get(0)->GetValue(0), 16u);
    EXPECT_EQ(Names(both.Depth(0, 16)),
              (std::vector<std::string>{ "Triplebuffer", "Gamma", "TextureFilter", "Resolutions", "ZbufferBpp",
                                         "TextureBpp", "ShadowType", "AntiAliasing", "PostProcessing" }));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(both.Depth(0, 16)->Get(i)->GetValue(0), uint32_t(i)) << i;
}

TEST(RenderProbe, ResolutionsAscendWithTheirHighestRefreshRate)
{
    cSystemScope scope;
    const eGfxFormat X = D3DFMT_X8R8G8B8;
    scope.Adapter().m_Modes = { { 640, 480, 60, X }, { 1024, 768, 60, X }, { 800, 600, 60, X },
                                { 800, 600, 85, X }, { 800, 600, 75, X }, { 1280, 1024, 60, D3DFMT_R5G6B5 } };
    tGathered tree;
    const cRenderItemDesc* sizes = tree.Depth(0, 32)->FindChild("Resolutions", false);
    ASSERT_EQ(Names(sizes), (std::vector<std::string>{ "640 x 480", "800 x 600", "1024 x 768" }));
    EXPECT_EQ(sizes->Get(1)->GetValue(0), 800u);
    EXPECT_EQ(sizes->Get(1)->GetValue(1), 600u);
    EXPECT_EQ(sizes->Get(1)->GetValue(2), 85u);
    EXPECT_EQ(sizes->Get(0)->GetValue(2), 60u);
    // The windowed item lists the full-screen sizes of the desktop's depth and the window
    // sizes from 640 x 480 to 1920 x 1080 among them, each once.
    const cRenderItemDesc* windowed = tree.Depth(1, 32)->FindChild("Resolutions", false);
    ASSERT_EQ(Names(windowed), (std::vector<std::string>{ "640 x 480", "800 x 600", "1024 x 768", "1280 x 720",
                                                          "1280 x 1024", "1600 x 900", "1920 x 1080" }));
    EXPECT_EQ(windowed->Get(1)->GetValue(2), 85u) << "the display's mode keeps its refresh rate";
    EXPECT_EQ(windowed->Get(6)->GetValue(0), 1920u);
    EXPECT_EQ(windowed->Get(6)->GetValue(1), 1080u);
}

TEST(RenderProbe, ResolutionsStopAtTheCollectionsCapacity)
{
    cSystemScope scope;
    scope.Adapter().m_Modes.clear();
    for (uint32_t i = 0; i < 300; ++i)
        scope.Adapter().m_Modes.push_back({ 2000 - i, 1000, 60, D3DFMT_X8R8G8B8 });
    // A refresh rate of a size already held still counts once the collection is full.
    scope.Adapter().m_Modes.push_back({ 2000, 1000, 100, D3DFMT_X8R8G8B8 });
    tGathered tree;
    const cRenderItemDesc* sizes = tree.Depth(0, 32)->FindChild("Resolutions", false);
    ASSERT_EQ(sizes->GetChildCount(), 256);
    EXPECT_STREQ(sizes->Get(0)->GetName(), "1745 x 1000");
    EXPECT_STREQ(sizes->Get(255)->GetName(), "2000 x 1000");
    EXPECT_EQ(sizes->Get(255)->GetValue(2), 100u);
}

TEST(RenderProbe, WindowedModeOffersLess)
{
    cSystemScope scope;
    tGathered tree;
    const cRenderItemDesc* windowed = tree.Depth(1, 32);
    ASSERT_NE(windowed, nullptr);
    EXPECT_EQ(Names(tree.Adapter()->Get(1)), (std::vector<std::string>{ "32 bit" }));
    EXPECT_EQ(Names(windowed->FindChild("Triplebuffer", false)), (std::vector<std::string>{ "Off" }));
    EXPECT_EQ(Names(windowed->FindChild("Gamma", false)), (std::vector<std::string>{ "Off" }));
    EXPECT_EQ(Names(tree.Depth(0, 32)->FindChild("Triplebuffer", false)), (std::vector<std::string>{ "Off", "On" }));
    EXPECT_EQ(Names(tree.Depth(0, 32)->FindChild("Gamma", false)), (std::vector<std::string>{ "Off", "On" }));

    // A desktop below 16 bits, or in a format without an engine pixel format, leaves the item empty.
    for (const eGfxFormat desktop : { D3DFMT_R3G3B2, D3DFMT_X1R5G5B5 }) {
        scope.Adapter().m_Desktop.Format = desktop;
        tGathered odd;
        ASSERT_NE(odd.Adapter()->FindChild(1, false), nullptr) << desktop;
        EXPECT_EQ(odd.Adapter()->FindChild(1, false)->GetChildCount(), 0) << desktop;
    }
    // Without windowed rendering, no windowed item; without full-screen gamma, only "Off".
    scope.Adapter().m_Caps.Caps2 = 0;
    tGathered fullOnly;
    EXPECT_EQ(Names(fullOnly.Adapter()), (std::vector<std::string>{ "FullScreen" }));
    EXPECT_EQ(Names(fullOnly.Depth(0, 32)->FindChild("Gamma", false)), (std::vector<std::string>{ "Off" }));
}

TEST(RenderProbe, CategoriesFollowTheDevice)
{
    const uint32_t linear = D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MINFLINEAR;
    const struct
    {
        uint32_t m_dwFilters;
        std::vector<std::string> m_Names;
    } filters[] = {
        { 0, { "None" } },
        { D3DPTFILTERCAPS_MIPFPOINT, { "None", "Point" } },
        { linear | D3DPTFILTERCAPS_MIPFPOINT, { "None", "Point", "Bilinear" } },
        { linear | D3DPTFILTERCAPS_MIPFLINEAR, { "None", "Trilinear" } },
        { D3DPTFILTERCAPS_MAGFANISOTROPIC | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MINFANISOTROPIC,
          { "None", "Anisotropic" } },
    };
    for (const auto& row : filters) {
        cSystemScope scope;
        scope.Adapter().m_Caps.TextureFilterCaps = row.m_dwFilters;
        tGathered tree;
        EXPECT_EQ(Names(tree.Depth(0, 32)->FindChild("TextureFilter", false)), row.m_Names) << row.m_dwFilters;
    }

    cSystemScope scope;
    tGathered tree;
    const cRenderItemDesc* depth = tree.Depth(0, 32);
    const cRenderItemDesc* shadow = depth->FindChild("Shadow", false);
    ASSERT_NE(shadow, nullptr);
    EXPECT_STREQ(shadow->GetName(), "ShadowType");
    EXPECT_STREQ(depth->FindChild(1, false)->GetName(), "Gamma");
    EXPECT_EQ(Names(shadow), (std::vector<std::string>{ "None", "Simple", "ShadowMap", "ShadowMapModel" }));
    EXPECT_EQ(Names(shadow->FindChild("ShadowMap", false)), (std::vector<std::string>{ "Low", "Med", "Hi" }));
    EXPECT_EQ(shadow->FindChild("ShadowMapModel", false)->FindChild(256, false)->GetName(), std::string("Hi"));
    EXPECT_EQ(Names(depth->FindChild("ZbufferBpp", false)), (std::vector<std::string>{ "16 bit", "32 bit" }));
    EXPECT_EQ(Names(depth->FindChild("AntiAliasing", false)), (std::vector<std::string>{ "None" }));

    // Without 32-bit render-target textures, no shadow maps; 16-bit depths only, and textures of one depth.
    scope.Fake().Refuse(D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8);
    scope.Fake().Refuse(D3DFMT_D24S8);
    scope.Fake().Refuse(D3DFMT_D24X8);
    for (const eGfxFormat format : { D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8 })
        scope.Fake().Refuse(0, D3DRTYPE_TEXTURE, format);
    // Multisampling needs the back buffer and one depth format that both take it.
    scope.Fake().m_MultiSamples.push_back({ D3DFMT_A8R8G8B8, D3DMULTISAMPLE_2_SAMPLES });
    scope.Fake().m_MultiSamples.push_back({ D3DFMT_D16, D3DMULTISAMPLE_2_SAMPLES });
    scope.Fake().m_MultiSamples.push_back({ D3DFMT_A8R8G8B8, D3DMULTISAMPLE_4_SAMPLES });
    scope.Adapter().m_Caps.TextureCaps &= ~D3DPTEXTURECAPS_NONPOW2CONDITIONAL;
    tGathered less;
    depth = less.Depth(0, 32);
    EXPECT_EQ(Names(depth->FindChild("ShadowType", false)), (std::vector<std::string>{ "None", "Simple" }));
    EXPECT_EQ(Names(depth->FindChild("ZbufferBpp", false)), (std::vector<std::string>{ "16 bit" }));
    EXPECT_EQ(Names(depth->FindChild("TextureBpp", false)), (std::vector<std::string>{ "16 bit" }));
    const cRenderItemDesc* antialias = depth->FindChild("AntiAliasing", false);
    ASSERT_EQ(Names(antialias), (std::vector<std::string>{ "None", "2x" }));
    EXPECT_EQ(antialias->Get(1)->GetValue(0), 1u);
    EXPECT_EQ(depth->FindChild("PostProcessing", false), nullptr);
}

TEST(RenderProbe, TheGlDescriptionGivesOneConstantTree)
{
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    cRenderInterface video;
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    const cRenderItemDesc* api = video.GetDesc()->FindChild(1, false);
    ASSERT_NE(api, nullptr);
    ASSERT_EQ(Names(api), (std::vector<std::string>{ "OpenGL" }));
    const cRenderItemDesc* adapter = api->Get(0);
    ASSERT_EQ(Names(adapter), (std::vector<std::string>{ "FullScreen", "Windowed" }));
    EXPECT_EQ(Names(adapter->Get(0)), (std::vector<std::string>{ "16 bit", "32 bit" }));
    EXPECT_EQ(Names(adapter->Get(1)), (std::vector<std::string>{ "32 bit" }));
    for (int mode = 0; mode < 2; ++mode) {
        for (int i = 0; i < adapter->Get(mode)->GetChildCount(); ++i) {
            const cRenderItemDesc* depth = adapter->Get(mode)->Get(i);
            SCOPED_TRACE(std::string(adapter->Get(mode)->GetName()) + " " + depth->GetName());
            // A window takes the common sizes besides the display's.
            const std::vector<std::string> full = { "640 x 480", "800 x 600", "1024 x 768", "1280 x 1024" };
            const std::vector<std::string> window = { "640 x 480",   "800 x 600",  "1024 x 768", "1280 x 720",
                                                      "1280 x 1024", "1600 x 900", "1920 x 1080" };
            EXPECT_EQ(Names(depth->FindChild("Resolutions", false)), mode == 0 ? full : window);
            EXPECT_EQ(Names(depth->FindChild("TextureFilter", false)),
                      (std::vector<std::string>{ "None", "Point", "Bilinear", "Trilinear", "Anisotropic" }));
            EXPECT_EQ(Names(depth->FindChild("ZbufferBpp", false)), (std::vector<std::string>{ "16 bit", "32 bit" }));
            EXPECT_EQ(Names(depth->FindChild("TextureBpp", false)), (std::vector<std::string>{ "16 bit", "32 bit" }));
            EXPECT_EQ(Names(depth->FindChild("ShadowType", false)).size(), 4u);
            EXPECT_EQ(Names(depth->FindChild("AntiAliasing", false)), (std::vector<std::string>{ "None" }));
            EXPECT_NE(depth->FindChild("PostProcessing", false), nullptr);
        }
    }
    EXPECT_EQ(video.m_nDesktopFormat, PF_X8R8G8B8);
    EXPECT_EQ(video.m_nDesktopWidth, 1024);
    EXPECT_EQ(video.m_nDesktopHeight, 768);
}
