/*
 * Checks the bring-up and take-down of the render managers, the adjustment of a video
 * configuration, the console variables that hold it and the renderer made from it. Recording
 * managers, a recording pipeline and recording stream data write their steps into s_Calls, whose
 * order the tests compare. cVideoWorld brings the interface up on a console of its own and takes
 * it down again; commands run there change the variables, and CreateRender or "r_apply" carries
 * them to the renderer. Replacement makers stand for devices that cannot start.
 */
#include "engine/render/interface/RenderInterface.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderBuffer.h"
#include "engine/render/null/RenderNULL.h"
#include "engine/render/pipeline/RSD.h"
#include "engine/render/pipeline/RSDManager.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "engine/render/pipeline/RenderPipelineManager.h"
#include "engine/render/pipeline/RenderPipelineReplicator.h"
#include "engine/render/probe/RenderItemDesc.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/manager/TextureManager.h"
#include "engine/terrain/LightEngine.h"

namespace {

// One journal is shared by the tests, so a test clears it just before the step it watches. At
// namespace scope the managers' lambdas can reach it without a capture.
std::vector<std::string> s_Calls;

const tRenderManager kEarly = { 15, [] { s_Calls.push_back("init 15"); }, [] { s_Calls.push_back("done 15"); } };
const tRenderManager kLate = { 25, [] { s_Calls.push_back("init 25"); }, [] { s_Calls.push_back("done 25"); } };

// A manager with device objects: each step of a reset is noted, and the block carries a word.
template <int Order, int ResetRank = 0>
const tRenderManager kHolding = {
    Order,
    [] {},
    [] {},
    [] {
        // Four bytes are room for the one int32_t that the precache step writes. The restore step
        // reads it back, so "restore 1600" shows that manager 16 was handed its own block.
        s_Calls.push_back("size " + std::to_string(Order));
        return 4;
    },
    [](void* block) {
        s_Calls.push_back("precache " + std::to_string(Order));
        *static_cast<int32_t*>(block) = Order * 100;
    },
    [] { s_Calls.push_back("release " + std::to_string(Order)); },
    [](const void* block) { s_Calls.push_back("restore " + std::to_string(*static_cast<const int32_t*>(block))); },
    0,
    ResetRank,
};

// A pipeline and stream data that note the reset steps their managers take them through.
struct cRecordingRSD : cRSD
{
    const char* GetClassName() const override { return "RecordingRSD"; }
    void Precache(void*) override { s_Calls.push_back("precache rsd"); }
    void DestroyPlatformData() override { s_Calls.push_back("release rsd"); }
    void Restore(const void*) override { s_Calls.push_back("restore rsd"); }
    static void* InstanceFunction() { return new cRecordingRSD; }
};
struct cRecordingPipeline : cRenderPipeline
{
    const char* GetClassName() const override { return "RecordingPipeline"; }
    void Precache(void*) override { s_Calls.push_back("precache pipelines"); }
    void DestroyPlatformData() override { s_Calls.push_back("release pipelines"); }
    void Restore(const void*) override { s_Calls.push_back("restore pipelines"); }
    static void* InstanceFunction() { return new cRecordingPipeline; }
};
const cRenderPipelineReplicator kRecordingRSD = { "RecordingRSD", &cRecordingRSD::InstanceFunction, nullptr };
const cRenderPipelineReplicator kRecordingPipeline = { "RecordingPipeline", &cRecordingPipeline::InstanceFunction,
                                                       nullptr };
// The comma expression runs both registrations while the program's statics are set up, before a
// test asks for the two names. Addresses are passed, so the replicators have static storage as
// well.
[[maybe_unused]] const bool s_bRecordersRegistered = (cRenderPipelineReplicator::AddStreamReplicator(&kRecordingRSD),
                                                      cRenderPipelineReplicator::AddPipelineReplicator(&kRecordingPipeline),
                                                      true);

// A render interface on a console of its own, with the managers made.
class cVideoWorld
{
public:
    // The global console is set before InitRenderInterface, and the variables are registered after
    // it, once g_pRenderInterface is there to call.
    cVideoWorld()
    {
        g_pConsole = &m_Console;
        InitRenderInterface();
        g_pRenderInterface->RegisterConsole(&m_Console);
    }
    // Goes back in the opposite order: the renderer is destroyed before the managers are taken
    // down, and g_pConsole is cleared before m_Console, a member, is destroyed.
    ~cVideoWorld()
    {
        g_pRenderInterface->UnregisterConsole();
        g_pRenderInterface->DestroyRender();
        DoneRenderInterface();
        g_pConsole = nullptr;
    }
    cVideoWorld(const cVideoWorld&) = delete;
    cVideoWorld& operator=(const cVideoWorld&) = delete;

    // The name must be that of a registered variable, as the slot is used without a check.
    float Number(const char* name) { return m_Console.FindSlot(name)->GetNumber(); }
    cConsole m_Console;
};

cRender* FailingMaker(int)
{
    // The maker itself succeeds; the failure comes from Init answering 0. The rest is the null
    // renderer's.
    struct cFailing : cRenderNULL
    {
        int Init(void*, const tRenderConfig*) override { return 0; }
    };
    return new cFailing;
}

// Fails only for the device api.
cRender* FailingDeviceMaker(int api)
{
    // A change to api 1 thus fails while going back to api 0 succeeds.
    return api == 1 ? FailingMaker(api) : new cRenderNULL;
}

} // namespace

TEST(RenderInterface, ManagersComeUpInOrderAndGoInReverse)
{
    // Registered out of order; they fall between the shader (10), texture (20) and light (30) managers.
    RegisterRenderManager(&kLate);
    RegisterRenderManager(&kEarly);
    s_Calls.clear();
    InitRenderInterface();
    EXPECT_NE(g_pShaderManager, nullptr);
    EXPECT_NE(g_pTextureManager, nullptr);
    EXPECT_NE(g_pLightEngine, nullptr);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{ "init 15", "init 25" }));

    // Made only when missing: a second bring-up keeps the managers there are.
    cShaderManager* const shaders = g_pShaderManager;
    InitRenderInterface();
    EXPECT_EQ(g_pShaderManager, shaders);

    s_Calls.clear();
    DoneRenderInterface();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{ "done 25", "done 15" }));
    EXPECT_EQ(g_pShaderManager, nullptr);
    EXPECT_EQ(g_pTextureManager, nullptr);
    EXPECT_EQ(g_pLightEngine, nullptr);
}

TEST(RenderInterface, CheckAdjustsWhatTheDescriptionCannotDo)
{
    cRenderInterface video;
    struct tCase
    {
        const char* m_szName;
        void (*m_pfnSet)(tVideoConfig&);
        const char* m_szError;
        void (*m_pfnExpect)(const tVideoConfig&);
    };
    // Rows start from the default configuration and change only the fields they are about. The
    // error is compared as a whole text, so a further adjusted field would show. An unknown api is
    // not mended on its own: the width of 800 is given up for the default 640 too.
    const tCase cases[] = {
        { "window takes the desktop depth", [](tVideoConfig& c) { c.m_bWindowed = 1; c.m_nWidth = 1000; },
          "Warning on fileds (adjusted):display ",
          [](const tVideoConfig& c) { EXPECT_EQ(c.m_nDisplayBpp, 32); EXPECT_EQ(c.m_nWidth, 1000); } },
        { "unlisted full-screen size", [](tVideoConfig& c) { c.m_nWidth = 1000; c.m_nHeight = 700; },
          "Warning on fileds (adjusted):Resolution ",
          [](const tVideoConfig& c) { EXPECT_EQ(c.m_nWidth, 1024); EXPECT_EQ(c.m_nHeight, 768); } },
        { "unknown api", [](tVideoConfig& c) { c.m_nApi = 2; c.m_nWidth = 800; }, "Api not found",
          [](const tVideoConfig& c) { EXPECT_EQ(c.m_nApi, 1); EXPECT_EQ(c.m_nWidth, 640); } },
        { "gamma in a window", [](tVideoConfig& c) { c.m_bWindowed = 1; c.m_nGamma = 60; c.m_nContrast = 40; },
          "Warning on fileds (adjusted):display Gamma ",
          [](const tVideoConfig& c) { EXPECT_EQ(c.m_nGamma, 50); EXPECT_EQ(c.m_nBrightness, 50); EXPECT_EQ(c.m_nContrast, 50); } },
        { "shadow map and triple buffer", [](tVideoConfig& c) { c.m_bWindowed = 1; c.m_bTripleBuffer = 1; c.m_nShadowType = 2; c.m_nShadowMapRes = 100; },
          "Warning on fileds (adjusted):display TripleBuffer ShadowMapRes ",
          [](const tVideoConfig& c) { EXPECT_EQ(c.m_bTripleBuffer, 0); EXPECT_EQ(c.m_nShadowMapRes, 64); } },
    };
    for (const tCase& row : cases) {
        SCOPED_TRACE(row.m_szName);
        tVideoConfig in;
        row.m_pfnSet(in);
        tVideoConfig out;
        // The answer is false for an adjusted configuration as well as for one with an unknown
        // api; out is filled in both cases.
        EXPECT_FALSE(video.CheckCfg(in, &out));
        EXPECT_STREQ(video.GetErrorText(), row.m_szError);
        row.m_pfnExpect(out);
    }
    tVideoConfig plain;
    plain.m_nWidth = 800;
    plain.m_nHeight = 600;
    EXPECT_TRUE(video.CheckCfg(plain));
    // Api 0 is not checked against a description, so even a width of 1 passes.
    plain.m_nApi = 0;
    plain.m_nWidth = 1;
    EXPECT_TRUE(video.CheckCfg(plain));

    // A display whose size list is empty is a damaged description, not a read past the list.
    cRenderItemDesc root;
    root.Set("Orvane Render");
    root.Add(1, "DirectX");
    cRenderItemDesc* adapter = root.Get(0)->Add("Adapter");
    // The tree goes from api to adapter, screen mode, colour depth and display. The display gets
    // its three settings, but the list of sizes stays without an entry.
    adapter->Add(0, "FullScreen");
    adapter->Get(0)->Add(16, "16 bit");
    cRenderItemDesc* display = adapter->Get(0)->Get(0);
    display->Add("Triplebuffer")->Add(0, "Off");
    display->Add("Gamma")->Add(0, "Off");
    display->Add("Resolutions");
    tVideoConfig out;
    EXPECT_FALSE(video.CheckConfig(tVideoConfig(), &root, &out));
    EXPECT_STREQ(video.GetErrorText(), "Resolution not found (RenderDescription is corrupted)");
    EXPECT_EQ(out.m_nWidth, 640);
}

TEST(RenderInterface, ConsoleVariablesHoldTheConfiguration)
{
    cVideoWorld world;
    EXPECT_EQ(world.Number("r_shadowmapres"), 64.0f);
    EXPECT_EQ(world.Number("r_windowed"), 1.0f);
    // Numbers are clamped as they are set: a width of 100 rises to 320, and 99999 falls to 16384.
    world.m_Console.RealExec("r_width 100");
    EXPECT_EQ(world.Number("r_width"), 320.0f);
    world.m_Console.RealExec("r_width 99999; r_height 99999");
    EXPECT_EQ(world.Number("r_width"), 16384.0f);
    EXPECT_EQ(world.Number("r_height"), 16384.0f);

    // A full-screen size the adapter lacks is written back at creation.
    world.m_Console.RealExec("r_windowed 0; r_width 1000; r_height 700");
    // Creation adjusts the size as the check above does, 1000 by 700 to 1024 by 768, and the
    // variables and the renderer's view then agree.
    ASSERT_TRUE(g_pRenderInterface->CreateRender(nullptr));
    EXPECT_EQ(world.Number("r_width"), 1024.0f);
    EXPECT_EQ(world.Number("r_height"), 768.0f);
    EXPECT_FLOAT_EQ(g_pRender->GetDefaultTarget().GetViewWidth(), 1024.0f);

    // "r_default" sets the variables, "r_apply" the renderer.
    world.m_Console.RealExec("r_default");
    EXPECT_EQ(world.Number("r_width"), 640.0f);
    EXPECT_EQ(world.Number("r_windowed"), 1.0f);
    EXPECT_FLOAT_EQ(g_pRender->GetDefaultTarget().GetViewWidth(), 1024.0f);
    world.m_Console.RealExec("r_apply");
    EXPECT_FLOAT_EQ(g_pRender->GetDefaultTarget().GetViewWidth(), 640.0f);
    EXPECT_EQ(g_pRenderInterface->GetConfig().m_bWindowed, 1);
}

TEST(RenderInterface, ApplyRescalesAtOnceOrResetsInOrder)
{
    // Registered before cVideoWorld, whose constructor brings the managers up. The template
    // numbers are the order and the reset rank.
    RegisterRenderManager(&kHolding<16, 15>);
    RegisterRenderManager(&kHolding<36, 35>);
    cVideoWorld world;
    world.m_Console.RealExec("r_api 0");
    ASSERT_TRUE(g_pRenderInterface->CreateRender(nullptr));
    EXPECT_STREQ(g_pRenderInterface->GetErrorText(), ""); // no check for the dedicated api
    cRSD* const stream = g_pRSDManager->InstanceStreamData("RecordingRSD");
    cRenderPipeline* pipeline = g_pRenderPipelineManager->InstancePipeline("RecordingPipeline");
    int source = 0;
    g_pRender->CreateBuffer(2, nullptr, 1);
    g_pRender->CreateBuffer(2, &source, 30);
    const int buffers = g_pRender->m_nBufferCount;
    const int targets = g_pRender->GetTargetCount();

    const cRender* const before = g_pRender;
    world.m_Console.RealExec("r_texturescale 50; r_apply");
    // A new texture scale takes effect without a reset, so the renderer is still the same object,
    // compared by its address.
    EXPECT_EQ(g_pRender, before);
    EXPECT_FLOAT_EQ(g_pTextureManager->GetScale(), 0.5f);

    s_Calls.clear();
    const bool counting = cDebugSystem::m_bCounting;
    cDebugSystem::m_bCounting = true;
    const int32_t mallocs = cDebugSystem::m_nMallocCalls;
    const int32_t frees = cDebugSystem::m_nFreeCalls;
    world.m_Console.RealExec("r_width 800; r_apply");
    // Counting is switched on for the reset alone and put back afterwards. Equal differences mean
    // that the reset made as many frees as allocations.
    EXPECT_EQ(cDebugSystem::m_nMallocCalls - mallocs, cDebugSystem::m_nFreeCalls - frees);
    cDebugSystem::m_bCounting = counting;
    // On the way down come 16, the pipelines, 36 and the stream data, and a manager is sized,
    // precached and released before the next one starts. The way back is the exact reverse, so
    // what was released last returns first. 3600 and 1600 are the words kept in the blocks.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{ "size 16", "precache 16", "release 16", "precache pipelines",
                                                  "release pipelines", "size 36", "precache 36", "release 36",
                                                  "precache rsd", "release rsd", "restore rsd", "restore 3600",
                                                  "restore pipelines", "restore 1600" }));
    ASSERT_NE(g_pRender, nullptr);
    // The counts from before the reset show that buffers and targets are there again, neither lost
    // nor doubled.
    EXPECT_EQ(g_pRender->m_nBufferCount, buffers);
    EXPECT_EQ(g_pRender->GetTargetCount(), targets);
    EXPECT_FLOAT_EQ(g_pTextureManager->GetScale(), 0.5f);
    // The stream data and the pipeline go before the world's destructor takes the managers down.
    g_pRSDManager->DeleteStreamData(stream);
    g_pRenderPipelineManager->DeletePipeline(&pipeline);
}

TEST(RenderInterface, ARendererThatCannotBeMadeIsReported)
{
    cVideoWorld world;
    // The maker is set for the class, not for one interface, so the earlier one is kept and put
    // back at the end for the tests that follow.
    const cRenderInterface::tRenderMaker maker = cRenderInterface::SetRenderMaker(FailingMaker);
    EXPECT_FALSE(g_pRenderInterface->CreateRender(nullptr));
    EXPECT_STREQ(g_pRenderInterface->GetErrorText(), "Could not create render.");
    EXPECT_EQ(g_pRender, nullptr);

    // A reset whose device cannot come back keeps the previous configuration's renderer.
    cRenderInterface::SetRenderMaker(FailingDeviceMaker);
    world.m_Console.RealExec("r_api 0");
    ASSERT_TRUE(g_pRenderInterface->CreateRender(nullptr));
    // The maker's renderer fails for api 1, and the interface ends on one for api 0. The error of
    // the failed attempt stays readable, and GetConfig answers with the api in use, not the one
    // asked for.
    world.m_Console.RealExec("r_api 1; r_apply");
    ASSERT_NE(g_pRender, nullptr);
    EXPECT_STREQ(g_pRenderInterface->GetErrorText(), "Could not create render.");
    EXPECT_EQ(g_pRenderInterface->GetConfig().m_nApi, 0);
    cRenderInterface::SetRenderMaker(maker);
}
