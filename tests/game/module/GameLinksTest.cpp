#include <gtest/gtest.h>

#include "game/base/core/MenuServices.h"
#include "game/module/camera/CameraManager.h"
#include "game/module/camera/FishingCamera.h"
#include "game/module/client/ClientInput.h"
#include "game/module/client/GameClient.h"
#include "game/module/menu/MenuManager.h"
#include "game/module/server/GameServer.h"
#include "game/play/host/CameraLink.h"
#include "game/play/host/ClientEntities.h"
#include "game/play/host/ClientMessages.h"
#include "game/play/host/GameSession.h"
#include "game/play/host/LocalInput.h"
#include "game/play/host/Vegetation.h"

namespace {

bool Same(const tVect3& a, const tVect3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The links the actors own answer the module's managers as they stand: null without
// them, the new one at once when a manager is made or replaced.
TEST(GameLinks, OfferedFollowTheModulesManagers)
{
    ASSERT_EQ(g_pGameServer, nullptr);
    ASSERT_EQ(g_pGameClient, nullptr);
    ASSERT_EQ(g_pMenuManager, nullptr);
    EXPECT_EQ(ClientMessages(), nullptr);
    EXPECT_EQ(ClientEntities(), nullptr);
    EXPECT_EQ(GameSession(), nullptr);
    EXPECT_EQ(Vegetation(), nullptr);
    EXPECT_EQ(MenuServices(), nullptr);

    cGameServer server;
    cGameClient client;
    cMenuManager menus;
    g_pGameServer = &server;
    g_pGameClient = &client;
    g_pMenuManager = &menus;
    EXPECT_EQ(ClientMessages(), static_cast<cClientMessages*>(&server));
    EXPECT_EQ(ClientEntities(), static_cast<cClientEntities*>(&server));
    EXPECT_EQ(GameSession(), static_cast<cGameSession*>(&server));
    EXPECT_EQ(Vegetation(), static_cast<cVegetation*>(&client));
    EXPECT_EQ(MenuServices(), static_cast<cMenuServices*>(&menus));
    g_pGameServer = nullptr;
    g_pGameClient = nullptr;
    g_pMenuManager = nullptr;
    EXPECT_EQ(ClientMessages(), nullptr);
    EXPECT_EQ(Vegetation(), nullptr);
    EXPECT_EQ(MenuServices(), nullptr);
}

// The camera link reads and moves the camera manager's view and fishing camera, and
// answers the fallbacks without a camera manager.
TEST(GameLinks, TheCameraLinkReachesTheCameraManager)
{
    ASSERT_EQ(g_pCameraManager, nullptr);
    const tVect3 fallback(1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(Same(CameraViewPosition(fallback), fallback));
    EXPECT_TRUE(Same(CameraViewDirection(fallback), fallback));
    EXPECT_EQ(FishingViewActive(), 0);
    SetCameraFarDistance(10.0f);
    SetCastCinematic(1);
    ResetFishingView();

    cCameraManager cameras;
    g_pCameraManager = &cameras;
    cameras.m_vCurrentPos = tVect3(4.0f, 5.0f, 6.0f);
    cameras.m_vCurrentDir = tVect3(0.0f, 1.0f, 0.0f);
    EXPECT_TRUE(Same(CameraViewPosition(fallback), cameras.m_vCurrentPos));
    EXPECT_TRUE(Same(CameraViewDirection(fallback), cameras.m_vCurrentDir));
    SetCameraFarDistance(120.0f);
    EXPECT_EQ(cameras.m_fFarDistance, 120.0f);
    cameras.SelectCamera(cCameraManager::CAMERA_FISHING, 0);
    EXPECT_EQ(FishingViewActive(), 1);
    cFishingCamera* fishing = cameras.GetFishingCamera();
    ASSERT_NE(fishing, nullptr);
    fishing->m_fCinematicTime = 3.0f;
    SetCastCinematic(1);
    EXPECT_EQ(fishing->m_bCinematicActive, 1);
    EXPECT_EQ(fishing->m_fCinematicTime, 0.0f);
    // The current fishing camera is left as it is; another one is reset.
    fishing->m_dwFlags = 0;
    cameras.m_bNoHudFade = 0;
    ResetFishingView();
    EXPECT_EQ(fishing->m_dwFlags & cBaseCamera::FLAG_RESET, 0u);
    EXPECT_EQ(cameras.m_bNoHudFade, 0);
    cameras.m_nCameraType = cCameraManager::CAMERA_NONE;
    EXPECT_EQ(FishingViewActive(), 0);
    ResetFishingView();
    EXPECT_NE(fishing->m_dwFlags & cBaseCamera::FLAG_RESET, 0u);
    EXPECT_EQ(cameras.m_bNoHudFade, 1);
    g_pCameraManager = nullptr;
}

// The toggle-position press is taken on the client's input, and the help pad's key
// names come from the key table.
TEST(GameLinks, TheLocalInputLinkReachesTheClientInput)
{
    ResetClientInput();
    g_ClientInput.m_dwLastLocal = 0;
    TakeTogglePos();
    EXPECT_EQ(g_ClientInput.m_dwLastLocal, uint32_t(LOCAL_TOGGLE_POS));
    const tKeyAction& first = g_aKeyActions[0];
    EXPECT_EQ(ActionKey(first.m_szName, 1), first.m_anKeys[1]);
    EXPECT_EQ(ActionKey("no such action", 0), -1);
    ResetClientInput();
}

} // namespace
