#include "engine/render/RenderInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/shader/ShaderManager.h"
#include "engine/shader/TextureManager.h"
#include "engine/terrain/LightEngine.h"

namespace {

std::vector<std::string> s_Calls;

const tRenderManager kEarly = { 15, [] { s_Calls.push_back("init 15"); }, [] { s_Calls.push_back("done 15"); } };
const tRenderManager kLate = { 25, [] { s_Calls.push_back("init 25"); }, [] { s_Calls.push_back("done 25"); } };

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
