#pragma once
// The client input's tests in a loaded map: the game's state, data and settings
// zeroed, a profile manager and a camera manager of the test's.

#include <gtest/gtest.h>

#include "game/base/data/GameData.h"
#include "game/base/data/GameSettings.h"
#include "game/base/data/GameState.h"
#include "game/module/camera/CameraManager.h"
#include "game/module/client/ClientInput.h"
#include "game/module/profile/ProfileManager.h"

namespace test {

class cLoadedMapClient : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetClientInput();
        ZeroGameState();
        ZeroGameData();
        ZeroGameSettings();
        g_GameState.m_dwFlags = GAME_STATE_MAP_LOADED;
        g_pProfileManager = &m_Profile;
        g_pCameraManager = &m_Camera;
    }
    void TearDown() override
    {
        g_pInput = nullptr;
        g_pProfileManager = nullptr;
        g_pCameraManager = nullptr;
        ZeroGameState();
        ResetClientInput();
    }

    cProfileManager m_Profile;
    cCameraManager m_Camera;
};

} // namespace test
