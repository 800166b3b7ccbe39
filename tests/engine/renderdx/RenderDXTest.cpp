/*
 * Runs the device renderer against a fake graphics system that records each device request and
 * call, then checks those records, the log and the renderer's own state. The fixture owns the fake
 * system, the log and one renderer; a test adjusts the settings or the number of refusals, calls
 * Open, clears the recorded calls and looks at what the next step adds. A second fixture adds the
 * managers of the render interface to follow a suspension and its restore. Global pointers such as
 * g_pRender are shared with the rest of the process, so they are put back after use.
 */
#include "engine/renderdx/RenderDX.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "engine/core/io/FileManager.h"
#include "engine/render/front/RenderScript.h"
#include "engine/render/interface/RenderInterface.h"
#include "engine/render/null/RenderNULL.h"
#include "engine/render/pipeline/RSD.h"
#include "engine/render/pipeline/RSDManager.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "engine/render/pipeline/RenderPipelineManager.h"
#include "engine/render/pipeline/RenderPipelineReplicator.h"
#include "engine/render/tables/RenderStates.h"
#include "engine/renderdx/DXStages.h"
#include "engine/renderdx/TextureDX.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/manager/TextureManager.h"
#include "support/FakeGfx.h"
#include "support/Files.h"
#include "support/LogCapture.h"

namespace {

namespace pg = platform::gfx;

// Textures and targets without alpha get R5G6B5 while the back buffer has X8R8G8B8. A test can
// therefore tell which setting a texture followed: the missing file ends in the first format, the
// screen-sized target in the second.
tRenderConfig Config()
{
    tRenderConfig config = {};
    config.m_nApi = 1;
    config.m_nWidth = 640;
    config.m_nHeight = 480;
    config.m_nRefreshRate = 60;
    config.m_bWindowed = 1;
    config.m_nBackBufferFormat = PF_X8R8G8B8;
    config.m_nDepthFormat = PF_D24S8;
    config.m_nTextureFormatAlpha = config.m_nTargetFormatAlpha = PF_A8R8G8B8;
    config.m_nTextureFormat = config.m_nTargetFormat = PF_R5G6B5;
    config.m_nTargetDepthAlpha = config.m_nTargetDepth = PF_D16;
    config.m_nTexFilterRequested = config.m_nTexFilter = 2;
    config.m_nGamma = config.m_nBrightness = config.m_nContrast = 50;
    return config;
}

// One log shared by the stream data and the pipeline below, so that the order between the two
// kinds can be compared and not just the calls of one.
std::vector<std::string> s_Calls;

// A pipeline and stream data that note what their managers do with them around a suspension.
struct cRecordingRSD : cRSD
{
    const char* GetClassName() const override { return "DXRecordingRSD"; }
    void DestroyPlatformData() override { s_Calls.push_back("release stream data"); }
    void Restore(const void*) override { s_Calls.push_back("restore stream data"); }
    // The managers make the object through this function when a test asks for it by name.
    static void* InstanceFunction() { return new cRecordingRSD; }
};
struct cRecordingPipeline : cRenderPipeline
{
    const char* GetClassName() const override { return "DXRecordingPipeline"; }
    void DestroyPlatformData() override { s_Calls.push_back("release pipelines"); }
    void Restore(const void*) override { s_Calls.push_back("restore pipelines"); }
    static void* InstanceFunction() { return new cRecordingPipeline; }
};
// The name here is the one the tests pass to InstanceStreamData and InstancePipeline, and it
// matches what GetClassName returns.
const cRenderPipelineReplicator kRecordingRSD = { "DXRecordingRSD", &cRecordingRSD::InstanceFunction, nullptr };
const cRenderPipelineReplicator kRecordingPipeline = { "DXRecordingPipeline", &cRecordingPipeline::InstanceFunction,
                                                       nullptr };
// The comma expression runs both registrations while this bool is initialised, as part of static
// initialisation, so the names are known before a test asks for them. Nothing reads the bool
// itself, hence the attribute.
[[maybe_unused]] const bool s_bRecordersRegistered = (cRenderPipelineReplicator::AddStreamReplicator(&kRecordingRSD),
                                                      cRenderPipelineReplicator::AddPipelineReplicator(&kRecordingPipeline),
                                                      true);
// Shaders that load without their scripts.
struct cPlainShaders : cShaderManager
{
    int LoadShaderScriptInterface(cShader*, const char*) override { return 1; }
};

// The device back end on a recording device, made through a fake description.
class RenderDXRecorded : public testing::Test
{
protected:
    // The body runs before the members are destroyed, so the renderer closes while the fake system
    // and the log still exist. Close comes before delete, and a test that never called Open has no
    // renderer to take down.
    ~RenderDXRecorded() override
    {
        if (m_pRender) {
            m_pRender->Close();
            delete m_pRender;
        }
        g_pRender = m_pPrevious;
    }
    // Keeps the renderer it made the first time, so a test can call Close, change m_Config and
    // open the same object again. Returns what Init returns: 1 for success, 0 when no device could
    // be made.
    int Open()
    {
        if (!m_pRender)
            m_pRender = new cRenderDX;
        g_pRender = m_pRender;
        return m_pRender->Init(nullptr, &m_Config);
    }
    // Needs a device to have been made, so it is used after Open has succeeded. After a restore it
    // is a different device from the one before.
    pg::RecordingDevice& Device() { return *m_System.Fake().m_pLastDevice; }

    // Declared first and so destroyed last: the log and the other members go before the fake
    // system does.
    test::gfx::cSystemScope m_System;
    test::cLogCapture m_Log;
    tRenderConfig m_Config = Config();
    // Taken when the fixture is built, before Open replaces the global.
    cRender* m_pPrevious = g_pRender;
    cRenderDX* m_pRender = nullptr;
};

TEST_F(RenderDXRecorded, ADeviceThatRefusesTheRefreshRateOpensAtTheDefault)
{
    // One refusal uses up the request at 60 Hz and lets the next one through.
    m_System.Fake().m_nDeviceRefusals = 1;
    ASSERT_EQ(Open(), 1);
    // Has to match the logged line letter for letter, including the line break at its end.
    const std::string line = "Driver conflict: Mode 640 x 480 60 Hz enumarated but not initialisated\n";
    EXPECT_EQ(m_Log.Count(line), 1);
    const auto& requests = m_System.Fake().m_DeviceRequests;
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].FullScreen_RefreshRateInHz, 60u);
    // 0 asks for the default rate. The retry gives up the 60 Hz but keeps the back buffer and
    // depth formats of the settings.
    EXPECT_EQ(requests[1].FullScreen_RefreshRateInHz, 0u);
    EXPECT_EQ(requests[1].SwapEffect, pg::D3DSWAPEFFECT_COPY);
    EXPECT_EQ(requests[1].BackBufferFormat, pg::D3DFMT_X8R8G8B8);
    EXPECT_EQ(requests[1].AutoDepthStencilFormat, pg::D3DFMT_D24S8);

    // Refused twice: one conflict line, one line naming the failure, no device.
    m_pRender->Close();
    // Without this the conflict line of the first half would be counted again below and give 2.
    m_Log.Clear();
    // Two refusals use up both the first request and the retry, so Init has nothing left to try.
    m_System.Fake().m_nDeviceRefusals = 2;
    EXPECT_EQ(Open(), 0);
    EXPECT_EQ(m_Log.Count("Driver conflict"), 1);
    EXPECT_EQ(m_Log.Count("The graphics device could not open: "), 1);
    // A failed Init must leave both globals null, so that code testing them does not find a
    // half-opened device.
    EXPECT_EQ(g_pDXDevice, nullptr);
    EXPECT_EQ(g_pDXSystem, nullptr);
}

TEST_F(RenderDXRecorded, InitFillsTheCapabilitiesOfTheGlDevice)
{
    // The script links are global hooks; this copy puts them back once Init has published its
    // numbers.
    const tRenderScriptLinks links = g_RenderScriptLinks;
    // Static because the hooks are plain function pointers: a lambda that captured a local could
    // not be converted to one. The map outlives the test for the same reason and is cleared before
    // use.
    static std::map<std::string, double> published;
    published.clear();
    static int state;
    // The address merely serves as a non-null script state; the SetNumber hook below ignores it.
    g_RenderScriptLinks.m_pfnShaderState = [] { return reinterpret_cast<lua_State*>(&state); };
    g_RenderScriptLinks.m_pfnSetNumber = [](lua_State*, const char* name, double value) { published[name] = value; };
    ASSERT_EQ(Open(), 1);
    g_RenderScriptLinks = links;

    // Reads the capabilities as a row of 32-bit words, so each index below pins the position of a
    // field as well as its value. Moving a field in the structure breaks these checks.
    const int32_t* words = reinterpret_cast<const int32_t*>(&m_pRender->GetCaps());
    EXPECT_EQ(words[15], 2048);
    EXPECT_EQ(words[16], 2048);
    EXPECT_EQ(words[38], 4);
    EXPECT_EQ(words[39], 67108864);
    EXPECT_EQ(words[14], 1) << "full-screen gamma";
    EXPECT_EQ(words[29], 0) << "the description takes no compressed formats";
    EXPECT_EQ(published["nCapsMaxStages"], 4.0);
    EXPECT_EQ(published["nCapsTextureMaxWidth"], 2048.0);
    // Outside the state table, once.
    EXPECT_EQ(Device().CountCalls("SetRenderState(143, 1)"), 1);
    EXPECT_EQ(m_pRender->GetDefaultTarget().m_nKind, RENDER_TARGET_BACKBUFFER);
    // The renderer's depth buffer 0 and the depth surface of the default target are one and the
    // same surface.
    EXPECT_EQ(m_pRender->GetZBuffer(0)->m_pSurface, m_pRender->GetDefaultTarget().m_pDepthSurface);
    EXPECT_EQ(g_dwDXStageCount, 8u);
    // Bilinear: linear, linear, point.
    EXPECT_EQ(g_adwDXFilter[0], uint32_t(pg::D3DTEXF_LINEAR));
    EXPECT_EQ(g_adwDXFilter[2], uint32_t(pg::D3DTEXF_POINT));
}

TEST_F(RenderDXRecorded, FramesClearBeginAndPresent)
{
    ASSERT_EQ(Open(), 1);
    cRenderTarget window;
    ASSERT_EQ(m_pRender->CreateTarget(32, 32, PF_X8R8G8B8, &window, 0), 1);
    m_pRender->SetTarget(&window, 0);
    // Drops what Open and the target change recorded before the clears are looked at.
    Device().ClearCalls();
    m_pRender->Clear(7, 1.0f, 0xFF000000, 0);
    // 7 is binary 111 and 5 is 101: the bit worth 2, the depth clear, is taken out, while the
    // colour and stencil bits pass through.
    EXPECT_EQ(Device().GetCalls().back(), "Clear(0, 5, 0xFF000000, 1, 0)") << "no depth surface: no depth clear";
    m_pRender->RestoreRenderTarget(0);
    m_pRender->Clear(7, 1.0f, 0xFF000000, 0);
    EXPECT_EQ(Device().GetCalls().back(), "Clear(0, 7, 0xFF000000, 1, 0)");

    // Frames do not nest: a second BeginFrame before EndFrame returns 0. The frame count moves
    // with a successful Flip, so one whole frame gives 1.
    ASSERT_EQ(m_pRender->BeginFrame(), 1);
    EXPECT_EQ(m_pRender->BeginFrame(), 0) << "a frame is open";
    m_pRender->EndFrame();
    EXPECT_EQ(m_pRender->Flip(), 1);
    EXPECT_EQ(m_pRender->GetFrameCount(), 1);

    // On a lost device both calls return 0 and the count stays at 1, so failed frames are not
    // counted.
    Device().SetLost(true);
    EXPECT_EQ(m_pRender->BeginFrame(), 0);
    EXPECT_EQ(m_pRender->Flip(), 0);
    EXPECT_EQ(m_pRender->GetFrameCount(), 1);
}

TEST_F(RenderDXRecorded, GammaRampsFollowTheSettings)
{
    ASSERT_EQ(Open(), 1);
    const struct
    {
        int gamma, brightness, contrast;
        int entry;
        // The expected values fit an entry taken as entry / 256 and scaled by 65535 with the
        // fraction cut. Entry 128 gives 32767.5, so 32767. Brightness 0 takes away 0.5: entry 255
        // gives 0.99609 - 0.5 = 0.49609, which is 32511.
        uint16_t expected;
    } cases[] = {
        { 50, 50, 50, 128, 32767 },
        { 50, 50, 50, 0, 0 },
        { 50, 200, 50, 64, 65535 },  // driven above 1
        { 50, 0, 50, 255, 32511 },
        { 50, 50, 100, 10, 0 },      // driven below 0
    };
    // Each row sets the three values before ApplyGamma, so no row depends on the one before it.
    for (const auto& c : cases) {
        m_pRender->SetGammaI(c.gamma);
        m_pRender->SetBrightnessI(c.brightness);
        m_pRender->SetContrastI(c.contrast);
        m_pRender->ApplyGamma();
        EXPECT_EQ(m_pRender->GetGammaRamp().red[c.entry], c.expected) << c.gamma << "/" << c.brightness << "/" << c.contrast;
        EXPECT_EQ(m_pRender->GetGammaRamp().blue[c.entry], c.expected);
    }
}

TEST_F(RenderDXRecorded, ViewAndProjectionReachTheDeviceWhenAnyElementChanges)
{
    ASSERT_EQ(Open(), 1);
    float view[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1 };
    float proj[16] = { 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 1, 0, 0, -1, 0 };
    m_pRender->SetView(view);
    m_pRender->SetProj(proj);
    Device().ClearCalls();
    // The same matrix again is compared with the stored one and sends nothing to the device.
    m_pRender->SetView(view);
    EXPECT_TRUE(Device().GetCalls().empty());
    // Off the diagonal and the translation row: the front end's world matrix counts such a change too.
    view[1] = 0.5f;
    m_pRender->SetView(view);
    ASSERT_EQ(Device().GetCalls().size(), 1u);
    // Looks at the start of the recorded call alone: finding the text at position 0 is a prefix
    // test, and the remaining elements are left open.
    EXPECT_EQ(Device().GetCalls()[0].rfind("SetTransform(2, [1 0.5 0 0", 0), 0u);
    // The product is view times projection with row vectors. Element 1 is 0.5 * 3 = 1.5; the
    // translation row gives 5 * 2 = 10, then 7 * 1 + 1 * -1 = 6 and 7 * 1 = 7. The changed element
    // thus shows up in the combined matrix as well as in the view sent.
    const float* vp = m_pRender->GetViewProj();
    EXPECT_FLOAT_EQ(vp[0], 2.0f);
    EXPECT_FLOAT_EQ(vp[1], 1.5f);
    EXPECT_FLOAT_EQ(vp[11], 1.0f);
    EXPECT_FLOAT_EQ(vp[12], 10.0f);
    EXPECT_FLOAT_EQ(vp[14], 6.0f);
    EXPECT_FLOAT_EQ(vp[15], 7.0f);
}

TEST_F(RenderDXRecorded, StageCachesSendOnlyChanges)
{
    ASSERT_EQ(Open(), 1);
    pg::Device* device = g_pDXDevice;
    Device().ClearCalls();
    // The second call carries the value already cached and stops there, so the device sees one
    // call for the two.
    DXSetTextureStageState(device, 1, TSI_COLOROP, 4);
    DXSetTextureStageState(device, 1, TSI_COLOROP, 4);
    EXPECT_EQ(Device().CountCalls("SetTextureStageState(1, 1, 4)"), 1);
    // Forgets the cached values, so that the next call is sent even though its value is the old
    // one. This is needed whenever the device may no longer hold what the cache says.
    ResetManagedStates();
    DXSetTextureStageState(device, 1, TSI_COLOROP, 4);
    EXPECT_EQ(Device().CountCalls("SetTextureStageState(1, 1, 4)"), 2);
    EXPECT_EQ(g_DXRenderState[RSI_ZENABLE].m_dwValue, RENDER_STATE_UNKNOWN) << "the render states go with them";

    // Neither the reset above nor this call sends a null texture: the cache already has stage 0 as
    // empty.
    DXSetTexture(device, 0, nullptr);
    EXPECT_EQ(Device().CountCalls("SetTexture(0, null)"), 0);
    pg::Texture* first = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, pg::D3DFMT_A8R8G8B8, pg::D3DPOOL_MANAGED, &first), pg::D3D_OK);
    DXSetTexture(device, 0, first);
    DXSetTexture(device, 0, first);
    EXPECT_EQ(Device().CountCalls("SetTexture(0, " + Device().NameOf(first) + ")"), 1);
    // The cache holds what it records, so a texture made after the caller let go never shares
    // its address and is always sent.
    first->Release();
    // The test's own reference is gone by now, so this read depends on the one the cache holds.
    EXPECT_GE(first->GetRefCount(), 1u);
    pg::Texture* second = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, pg::D3DFMT_A8R8G8B8, pg::D3DPOOL_MANAGED, &second), pg::D3D_OK);
    EXPECT_NE(static_cast<pg::BaseTexture*>(second), static_cast<pg::BaseTexture*>(first));
    DXSetTexture(device, 0, second);
    EXPECT_EQ(Device().CountCalls("SetTexture(0, " + Device().NameOf(second) + ")"), 1);
    // Gives back the test's reference; the cache holds its own for as long as the texture is set.
    second->Release();
}

TEST_F(RenderDXRecorded, WindowTargetsComeAndGo)
{
    ASSERT_EQ(Open(), 1);
    cRenderTarget a, b, c, tiny;
    ASSERT_EQ(m_pRender->CreateTarget(100, 100, PF_X8R8G8B8, &a, 1), 1);
    ASSERT_EQ(m_pRender->CreateTarget(200, 100, PF_X8R8G8B8, &b, 0), 1);
    ASSERT_EQ(m_pRender->CreateTarget(300, 100, PF_X8R8G8B8, &c, 1), 1);
    // Sizes below 1 are raised to 1, as a window dragged down to nothing would need: 0 x -5
    // becomes 1 x 1.
    ASSERT_EQ(m_pRender->CreateTarget(0, -5, PF_X8R8G8B8, &tiny, 0), 1);
    EXPECT_EQ(tiny.m_nWidth, 1);
    EXPECT_EQ(tiny.m_nHeight, 1);
    EXPECT_EQ(Device().CountCalls("CreateAdditionalSwapChain(1, 1, 22) -> " + Device().NameOf(
                                      static_cast<pg::SwapChain*>(tiny.m_pSwapChain))), 1);
    // The list holds the back buffer, a, b, c and tiny. Removing tiny takes the last entry;
    // removing b then moves c from place 3 to place 2, so a place in the list is not a lasting
    // handle.
    m_pRender->DeleteTarget(&tiny);
    m_pRender->DeleteTarget(&b);
    ASSERT_EQ(m_pRender->GetTargetCount(), 3);
    EXPECT_EQ(m_pRender->GetTarget(0)->m_nKind, RENDER_TARGET_BACKBUFFER);
    EXPECT_EQ(m_pRender->GetTarget(1)->m_nWidth, 100);
    EXPECT_EQ(m_pRender->GetTarget(2)->m_nWidth, 300) << "the last entry takes the freed place";

    m_pRender->Close();
    // The same renderer opens again in full screen, where CreateTarget returns 0 instead of making
    // another swap chain.
    m_Config.m_bWindowed = 0;
    ASSERT_EQ(Open(), 1);
    EXPECT_EQ(m_pRender->CreateTarget(100, 100, PF_X8R8G8B8, &a, 0), 0) << "no other windows in full screen";
}

TEST_F(RenderDXRecorded, PlainTexturesLoadInTheirKindsFormat)
{
    ASSERT_EQ(Open(), 1);
    const uint32_t pixels[4] = { 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF };
    cTextureDX memory;
    memory.SetName("memory");
    memory.m_nType = TEXTURE_TYPE_MEMORY;
    // The alpha flag picks the A8R8G8B8 setting, device format 21, over R5G6B5. The mip-map flag
    // passes 0 as the level count, which asks for the whole chain: 2 x 2 and 1 x 1.
    memory.m_dwFlags = TEXTURE_FLAG_ALPHA | TEXTURE_FLAG_MIPMAP;
    memory.m_pSource = pixels;
    memory.m_nWidth = memory.m_nHeight = 2;
    Device().ClearCalls();
    memory.Load();
    ASSERT_NE(memory.GetDeviceTexture(), nullptr);
    EXPECT_EQ(Device().GetCalls().front(), "CreateTexture(2, 2, 0, 0, 21, 1) -> " + Device().NameOf(memory.GetDeviceTexture()));
    EXPECT_EQ(memory.GetDeviceTexture()->GetLevelCount(), 2u);
    EXPECT_EQ(memory.m_nPixelFormat, PF_A8R8G8B8);
    // Four texels of 4 bytes in the first level and one in the second.
    EXPECT_EQ(memory.m_nMemorySize, 16 + 4);
    void* bits = nullptr;
    int pitch = 0;
    // Locks level 1, whose single texel has to be the average of the four source pixels.
    ASSERT_EQ(memory.Loack(nullptr, &bits, &pitch, 1, 0), 1);
    uint32_t average = 0;
    // Copied out while the lock is held; the pointer is good until Unlock.
    memcpy(&average, bits, 4);
    EXPECT_EQ(average, cTexture::GetRectColor(std::array<int, 4>{ 0, 0, 2, 2 }.data(), pixels, 2, 2));
    // One lock at a time for the whole texture: level 0 is refused although level 1 is the one
    // locked. A refused lock or unlock returns 0 and logs one line.
    EXPECT_EQ(memory.Loack(nullptr, &bits, &pitch, 0, 0), 0);
    EXPECT_EQ(m_Log.Count("Texture 'memory' allready locked\n"), 1);
    EXPECT_EQ(memory.Unlock(), 1);
    EXPECT_EQ(memory.Unlock(), 0);
    EXPECT_EQ(m_Log.Count("Texture 'memory' allready unlocked\n"), 1);

    // A file that is not there: one line and a placeholder that still draws.
    cTextureDX missing;
    missing.SetName("textures\\nowhere.tga");
    missing.m_nType = TEXTURE_TYPE_FILE;
    missing.Load();
    ASSERT_NE(missing.GetDeviceTexture(), nullptr);
    // The source size is that of the placeholder image, while the device texture may be larger.
    EXPECT_EQ(missing.m_nSourceWidth, 1) << "one pixel, made as large as the device rules ask";
    EXPECT_EQ(missing.m_nPixelFormat, PF_R5G6B5);
    EXPECT_EQ(m_Log.Count("Texture 'textures\\nowhere.tga' cannot be read"), 1);

    // Damaged files too, in one line that says why; nothing is raised.
    const test::cTempDir home;
    cFileManager* const previous = g_pFileManager;
    // A file manager of the test's own, with the temporary folder as its home, so the damaged
    // files are found by their bare names.
    g_pFileManager = new cFileManager(".zip", 2);
    g_pFileManager->AddHomeDirectory(home.Path().c_str(), 0);
    // The length is given because the text holds zero bytes; without it the string would end at
    // the first one.
    const std::string header("\0\0\x02\0\0\0\0\0\0\0\0\0\x02\0\x02\0\x20\0", 18);
    const struct { const char* name; std::string bytes; const char* line; } damaged[] = {
        { "cut.tga", header.substr(0, 10),
          "Texture 'cut.tga' cannot be read (invalid format: 10 bytes hold no targa header): a 1 x 1 placeholder" },
        { "short.tga", header + "abc", "cannot be read (invalid format: the pixels need 16 bytes from 18" },
        { "rle.tga", std::string("\0\0\x0A", 3) + header.substr(3) + std::string(16, 'x'),
          "instead of image type 10): a 1 x 1 placeholder stands for it\n" },
    };
    // The files fail at different steps: too few bytes for a header, 3 bytes of pixels where 16
    // are needed, and an image type that is not taken. In each case Load still ends with a device
    // texture.
    for (const auto& c : damaged) {
        test::WriteFile(home.Path() / c.name, c.bytes);
        cTextureDX texture;
        texture.SetName(c.name);
        texture.m_nType = TEXTURE_TYPE_FILE;
        texture.Load();
        EXPECT_NE(texture.GetDeviceTexture(), nullptr) << c.name;
        EXPECT_EQ(texture.m_nSourceWidth, 1) << c.name;
        EXPECT_EQ(m_Log.Count(c.line), 1) << c.name << "\n" << m_Log.Get();
        // The name turns up once in the log, so the failure takes one line and not one from each
        // layer that notices it.
        EXPECT_EQ(m_Log.Count(c.name), 1) << c.name << ": one line\n" << m_Log.Get();
    }
    // The test made this manager and deletes it; the earlier one goes back into the global.
    delete g_pFileManager;
    g_pFileManager = previous;

    // A target of the screen's size takes the display format and shares a depth buffer.
    cTextureDX screen, second;
    for (cTextureDX* target : { &screen, &second }) {
        target->SetName("target");
        target->m_nType = TEXTURE_TYPE_EMPTY;
        target->m_dwFlags = TEXTURE_FLAG_TARGET | TEXTURE_FLAG_ZBUFFER;
        target->m_nWidth = 640;
        target->m_nHeight = 480;
        target->Load();
    }
    EXPECT_EQ(screen.m_nPixelFormat, PF_X8R8G8B8);
    ASSERT_NE(screen.m_pRenderTarget, nullptr);
    EXPECT_EQ(screen.m_pRenderTarget->m_nKind, RENDER_TARGET_TEXTURE);
    EXPECT_NE(screen.m_pRenderTarget->m_pSurface, nullptr);
    EXPECT_NE(screen.m_pRenderTarget->m_pDepthSurface, nullptr);
    // Both targets point at one depth surface, so what one leaves in the depth buffer is there
    // when the other is drawn to.
    EXPECT_EQ(screen.m_pRenderTarget->m_pDepthSurface, second.m_pRenderTarget->m_pDepthSurface);
    // Reload has to make the render target again along with the texture.
    screen.Reload();
    EXPECT_NE(screen.m_pRenderTarget, nullptr);
    // 75 is the device's number for D24S8: no request for a depth surface of the screen's size was
    // turned down.
    EXPECT_EQ(Device().CountCalls("CreateDepthStencilSurface(640, 480, 75, 0) -> failed"), 0);
}

// The whole reset order around a suspension, with the managers of the render interface.
class RenderDXSuspension : public RenderDXRecorded
{
protected:
    // The base fixture is built first, so the fake system exists before the managers do. The
    // shader manager made by InitRenderInterface is replaced before a test loads a shader.
    RenderDXSuspension()
    {
        InitRenderInterface();
        delete g_pShaderManager;
        g_pShaderManager = new cPlainShaders;
        s_Calls.clear();
    }
    // Runs before the base destructor, so the resources and the renderer go while the managers
    // still exist. Setting m_pRender to null keeps the base from closing and deleting it a second
    // time.
    ~RenderDXSuspension() override
    {
        if (m_pRender) {
            g_pRenderInterface->DeleteRenderResources();
            m_pRender->Close();
            delete m_pRender;
            m_pRender = nullptr;
        }
        DoneRenderInterface();
    }
};

TEST_F(RenderDXSuspension, EverythingComesBackAtItsIndex)
{
    m_Config.m_bTripleBuffer = 1;
    ASSERT_EQ(Open(), 1);
    g_pRenderInterface->m_Config.m_bPostProcess = 1;
    // The level keeps its lightmaps' texels; the manager makes their textures again.
    static const std::vector<uint32_t> texels(64 * 64, 0xFF808080u);
    const int lightmap = g_pTextureManager->LoadLightMap(texels.data(), 64, 64);
    g_pRenderInterface->AllocateRenderResources(1);
    const int target = g_pRenderInterface->m_nTargetTexture;
    ASSERT_NE(target, -1);
    EXPECT_EQ(m_pRender->m_nInterfaceMode, 1) << "with the screen copy the level draws its water twice";
    g_pShaderManager->LoadShader("Rock");
    // Loaded after another shader on purpose of the check below: if the restore dropped or
    // reordered the shaders, this index would come out different.
    const int water = g_pShaderManager->LoadShader("Water");
    // Four BSP vertices, which the device buffer copies.
    std::vector<uint8_t> data(4 * 40, 0);
    const int buffer = m_pRender->CreateBuffer(1, data.data(), 4);
    const int tank = m_pRender->CreateParticleTank(8);
    cRSD* const stream = g_pRSDManager->InstanceStreamData("DXRecordingRSD");
    cRenderPipeline* pipeline = g_pRenderPipelineManager->InstancePipeline("DXRecordingPipeline");
    m_pRender->Flip();
    // Starts the log afresh, so it holds the suspension and the restore and nothing from setting
    // up.
    s_Calls.clear();

    ASSERT_EQ(m_pRender->RenderSuspend(), 1);
    // With triple buffering the suspension goes on drawing until the frame count is a multiple of
    // 3.
    EXPECT_EQ(m_pRender->GetFrameCount() % 3, 0);
    EXPECT_EQ(g_pDXDevice, nullptr);
    // The managers give up their textures and shaders entirely while suspended; the indices
    // remembered above have to work again after the restore.
    EXPECT_EQ(g_pTextureManager->GetTextureCount(), 0);
    EXPECT_EQ(g_pShaderManager->GetShaderCount(), 0);
    m_pRender->RenderRestore();
    ASSERT_NE(g_pDXDevice, nullptr);
    EXPECT_FALSE(m_pRender->IsSuspended());

    ASSERT_NE(g_pTextureManager->GetTexture(lightmap), nullptr);
    EXPECT_TRUE(g_pTextureManager->GetTexture(lightmap)->m_dwFlags & TEXTURE_FLAG_LIGHTMAP);
    ASSERT_NE(g_pTextureManager->GetTexture(g_pRenderInterface->m_nTargetTexture), nullptr);
    EXPECT_STREQ(g_pTextureManager->GetTexture(g_pRenderInterface->m_nTargetTexture)->GetName(),
                 "ENGINERENDERTARGETTEXTURE");
    EXPECT_EQ(g_pRenderInterface->m_nTargetTexture, target);
    EXPECT_EQ(m_pRender->m_nInterfaceMode, 1);
    EXPECT_EQ(g_pShaderManager->GetShaderIndex("Water"), water);
    EXPECT_NE(m_pRender->GetBuffer(buffer), nullptr);
    EXPECT_NE(m_pRender->GetParticleTank(tank), nullptr);
    // Coming back reverses the order of going: the pipelines are released before the stream data
    // and restored after it, so stream data is present whenever a pipeline is.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{ "release pipelines", "release stream data", "restore stream data",
                                                  "restore pipelines" }));
    // Taken out through their own managers, before the fixture's destructor ends the render
    // interface.
    g_pRSDManager->DeleteStreamData(stream);
    g_pRenderPipelineManager->DeletePipeline(&pipeline);
    // Without post-processing there is no copy, and the water is drawn once.
    g_pRenderInterface->DeleteRenderResources();
    EXPECT_EQ(m_pRender->m_nInterfaceMode, 0);
    g_pRenderInterface->m_Config.m_bPostProcess = 0;
    g_pRenderInterface->AllocateRenderResources(1);
    EXPECT_EQ(g_pRenderInterface->m_nTargetTexture, -1);
    EXPECT_EQ(m_pRender->m_nInterfaceMode, 0);
}

TEST_F(RenderDXSuspension, ADeviceThatCannotPresentEndsTheAlignment)
{
    m_Config.m_bTripleBuffer = 1;
    ASSERT_EQ(Open(), 1);
    m_pRender->Flip();
    // Kept apart from Device() and retained, because the suspension lets go of the device and its
    // recorded calls are still counted afterwards.
    pg::RecordingDevice* device = &Device();
    device->Retain();
    // A lost device fails each Flip, so the count stays at 1 and never reaches a multiple of 3.
    // Without an upper limit the alignment loop would not end.
    device->SetLost(true);
    device->ClearCalls();
    ASSERT_EQ(m_pRender->RenderSuspend(), 1);
    // Each frame asks twice (begin and present): the 20 frames and at most three more.
    EXPECT_EQ(device->CountCalls("TestCooperativeLevel()"), 2 * (cRenderDX::SUSPEND_FRAMES + cRenderDX::SUSPEND_ALIGN_FRAMES));
    EXPECT_EQ(m_pRender->GetFrameCount(), 1);
    device->Release();
    // Opens a new device that is not lost, so presenting works again.
    m_pRender->RenderRestore();
    EXPECT_EQ(m_pRender->Flip(), 1);
}

TEST(RenderDXChoice, TheDeviceApiMakesTheDeviceBackEnd)
{
    test::gfx::cSystemScope system;
    test::cLogCapture log;
    cRender* const previous = g_pRender;
    cRenderInterface video;
    const tRenderConfig params = Config();
    // This overload hands back the renderer, and the test closes and deletes it.
    cRender* render = video.CreateRender(nullptr, 1, params);
    EXPECT_NE(dynamic_cast<cRenderDX*>(render), nullptr);
    render->Close();
    delete render;

    // The dedicated server's renderer never asks for a device.
    system.Fake().m_DeviceRequests.clear();
    // The switch is static and applies to each interface in the process, so it is turned back on
    // straight after the one call.
    cRenderInterface::SetDeviceAllowed(false);
    render = video.CreateRender(nullptr, 1, params);
    cRenderInterface::SetDeviceAllowed(true);
    EXPECT_NE(dynamic_cast<cRenderNULL*>(render), nullptr);
    EXPECT_TRUE(system.Fake().m_DeviceRequests.empty());
    render->Close();
    delete render;

    // A device that cannot open leaves the null back end, saying why.
    system.Fake().m_nDeviceRefusals = 2;
    tVideoConfig config;
    config.m_bWindowed = 1;
    ASSERT_TRUE(video.CreateRender(nullptr, &config));
    EXPECT_NE(dynamic_cast<cRenderNULL*>(g_pRender), nullptr);
    EXPECT_EQ(video.GetConfig().m_nApi, 0);
    EXPECT_EQ(log.Count("The graphics device could not open: "), 1);
    EXPECT_EQ(log.Count("the renderer draws nothing"), 1);
    video.DestroyRender();
    g_pRender = previous;
}

} // namespace
