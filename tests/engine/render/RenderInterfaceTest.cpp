#include "engine/render/RenderInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/front/RenderBuffer.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/TextureManager.h"
#include "engine/terrain/LightEngine.h"
#include "support/RecordingRender.h"

namespace {

std::vector<std::string> s_Calls;

const tRenderManager kEarly = { 15, [] { s_Calls.push_back("init 15"); }, [] { s_Calls.push_back("done 15"); } };
const tRenderManager kLate = { 25, [] { s_Calls.push_back("init 25"); }, [] { s_Calls.push_back("done 25"); } };

// A manager with device objects: each step of a reset is noted, and the block carries a word.
template <int Order>
const tRenderManager kHolding = {
    Order,
    [] {},
    [] {},
    [] {
        s_Calls.push_back("size " + std::to_string(Order));
        return 4;
    },
    [](void* block) {
        s_Calls.push_back("precache " + std::to_string(Order));
        *static_cast<int32_t*>(block) = Order * 100;
    },
    [] { s_Calls.push_back("release " + std::to_string(Order)); },
    [](const void* block) { s_Calls.push_back("restore " + std::to_string(*static_cast<const int32_t*>(block))); },
};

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

TEST(RenderInterface, ApplyResizesTheWindowThroughItsHook)
{
    static int s_nWidth = 0;
    static int s_nHeight = 0;
    const cRenderInterface::tWindowSizeHook application = cRenderInterface::SetWindowSizeHook([](int width, int height) {
        s_nWidth = width;
        s_nHeight = height;
    });
    cRenderInterface::Apply();
    EXPECT_EQ(s_nWidth, 640);
    EXPECT_EQ(s_nHeight, 480);
    cRenderInterface::SetWindowSizeHook(nullptr);
    s_nWidth = 0;
    cRenderInterface::Apply();
    EXPECT_EQ(s_nWidth, 0);
    cRenderInterface::SetWindowSizeHook(application);
}

TEST(RenderInterface, AResetTakesTheManagersAndTheRendererThroughThePrecache)
{
    RegisterRenderManager(&kHolding<17>);
    RegisterRenderManager(&kHolding<27>);
    test::cRecordingRender render(320, 200);
    const test::cRenderScope scope(&render);
    int source = 0;
    render.CreateBuffer(2, nullptr, 1);
    const int buffer = render.CreateBuffer(2, &source, 30);
    render.DeleteBuffer(0);
    render.EnableFog(0x445566, 5.0f, 50.0f);
    s_Calls.clear();

    cRenderInterface::Reset();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{ "size 17", "precache 17", "release 17", "size 27", "precache 27",
                                                  "release 27", "restore 2700", "restore 1700" }));
    // The same renderer, at the configured size, with what it held.
    EXPECT_FLOAT_EQ(render.GetDefaultTarget().GetViewWidth(), 640.0f);
    ASSERT_NE(render.GetBuffer(buffer), nullptr);
    EXPECT_EQ(render.GetBuffer(buffer)->GetSource(), &source);
    EXPECT_EQ(render.GetBuffer(0), nullptr);
    EXPECT_EQ(render.m_nBufferCount, 1);
    EXPECT_EQ(render.m_dwFogColour, 0x445566u);
    EXPECT_EQ(render.GetTargetCount(), 1);
    EXPECT_EQ(render.m_nZBufferCount, 1);
}
