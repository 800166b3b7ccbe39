#include "engine/server/Client.h"

#include <gtest/gtest.h>

#include "engine/app/GameApp.h"
#include "engine/server/GameManagerSp.h"
#include "engine/server/SpServer.h"
#include "support/AppWorld.h"
#include "support/RecordingRender.h"
#include "support/server/TestModules.h"

namespace {

// The application with its level camera and a renderer, around the server it creates.
class ClientTest : public ::testing::Test
{
protected:
    ClientTest()
    {
        InputInit(nullptr, nullptr, 0);
        InitSound(nullptr);
        m_pApp = new cGameApp;
        g_pGameApp = m_pApp;
        g_pRender = &m_Render;
    }
    ~ClientTest() override
    {
        g_pRender = nullptr;
        g_pGameApp = nullptr;
        delete g_pGameManager;
        g_pGameManager = nullptr;
        delete m_pApp;
    }

    test::cAppWorld m_World;
    test::cTestModules m_Modules;
    test::cRecordingRender m_Render{ 640, 480 };
    cGameApp* m_pApp;
};

} // namespace

TEST_F(ClientTest, TheFogStringSetsTheRendererAndTheFarDistance)
{
    const struct
    {
        const char* text;
        int on;
        uint32_t colour;
        float start, end;
        float far;
    } cases[] = {
        { "1 8421504 50 10", 1, 8421504, 5.0f, 10.0f, 10.0f }, // a start past the end moves to half the end
        { "0 8421504 10 -1", 0, 0, 0.0f, 0.0f, 500.0f },      // off: the level is seen to 500
        { "1 255 20 -1", 1, 255, 20.0f, 300.0f, 300.0f },     // no end of its own: 300
        { "1 255 20 800", 1, 255, 20.0f, 800.0f, 800.0f },
    };
    cRenderCamera& camera = m_pApp->GetCamera();
    camera.SetZ(0.25f, 100.0f, 1.0f, 2.0f);
    for (const auto& c : cases) {
        m_Modules.m_ConfigChanges.clear();
        g_pSpServer->SetConfigString(cClient::CONFIG_FOG, c.text);
        EXPECT_EQ(m_Render.m_bFogEnabled, c.on) << c.text;
        if (c.on) {
            EXPECT_EQ(m_Render.m_dwFogColour, c.colour) << c.text;
            EXPECT_FLOAT_EQ(m_Render.m_fFogStart, c.start) << c.text;
            EXPECT_FLOAT_EQ(m_Render.m_fFogEnd, c.end) << c.text;
        }
        EXPECT_FLOAT_EQ(camera.m_fZFar, c.far) << c.text;
        // The camera's other projection values stay.
        EXPECT_FLOAT_EQ(camera.m_fZNear, 0.25f) << c.text;
        EXPECT_FLOAT_EQ(camera.m_fCullNear, 1.0f) << c.text;
        EXPECT_FLOAT_EQ(camera.m_fCullFar, 2.0f) << c.text;
        ASSERT_EQ(m_Modules.m_ConfigChanges.size(), 1u) << c.text;
        EXPECT_EQ(m_Modules.m_ConfigChanges[0], (std::pair<int, std::string>(2, c.text)));
    }

    // Other entries leave the fog alone.
    g_pSpServer->SetConfigString(3, "0 sky1 sky2 sky3 sky4 sky5 sky6");
    EXPECT_FLOAT_EQ(camera.m_fZFar, 800.0f);
    EXPECT_EQ(m_Render.m_bFogEnabled, 1);
}
