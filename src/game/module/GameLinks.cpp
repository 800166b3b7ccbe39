// The links the game's lower parts own, filled at program start with what the
// module's server, client, cameras, menus and profile offer. Each finder answers the
// module's global as it stands, so a manager made or replaced later (a test's
// double, say) is found at once.

#include "game/base/core/Offered.h"
#include "game/module/camera/BaseCamera.h"
#include "game/module/camera/CameraManager.h"
#include "game/module/camera/FishingCamera.h"
#include "game/module/client/ClientCamera.h"
#include "game/module/client/ClientInput.h"
#include "game/module/client/GameClient.h"
#include "game/module/menu/CareerSaves.h"
#include "game/module/menu/MenuClientLink.h"
#include "game/module/menu/MenuManager.h"
#include "game/module/profile/ProfileManager.h"
#include "game/module/server/GameServer.h"
#include "game/play/host/CameraLink.h"
#include "game/play/host/LocalInput.h"

namespace {

// Null when there is no camera manager, so a caller that gets a camera also knows that the manager
// exists.
cFishingCamera* FishingCamera()
{
    return g_pCameraManager ? g_pCameraManager->GetFishingCamera() : nullptr;
}

// The entries are matched to the members of tCameraLink by position alone, so their order must
// follow that type.
const tCameraLink kCameraLink = {
    [](tVect3* position, tVect3* direction) {
        // On false the two outputs are not written, so the caller must look at the result before
        // using them.
        if (!g_pCameraManager)
            return false;
        *position = g_pCameraManager->m_vCurrentPos;
        *direction = g_pCameraManager->m_vCurrentDir;
        return true;
    },
    [](float distance) {
        if (g_pCameraManager)
            g_pCameraManager->m_fFarDistance = distance;
    },
    [] { return int(g_pCameraManager && g_pCameraManager->m_nCameraType == cCameraManager::CAMERA_FISHING); },
    [](int active) {
        // The time restarts at 0 on every call, whether the cinematic is switched on or off.
        if (cFishingCamera* camera = FishingCamera()) {
            camera->m_bCinematicActive = active;
            camera->m_fCinematicTime = 0.0f;
        }
    },
    [] {
        cFishingCamera* camera = FishingCamera();
        // Does nothing when the fishing camera is already the current one. The manager needs no
        // test of its own, since a camera was found through it.
        if (camera && g_pCameraManager->m_nCameraType != cCameraManager::CAMERA_FISHING) {
            camera->m_dwFlags |= cBaseCamera::FLAG_RESET;
            g_pCameraManager->m_bNoHudFade = 1;
        }
    },
    SetEntCamera,
};

const tLocalInputLink kLocalInputLink = {
    [] { g_ClientInput.m_dwLastLocal |= LOCAL_TOGGLE_POS; },
    [](const char* action, int slot) {
        // An unknown action answers -1. The slot is used as an index as it comes, so the caller
        // has to keep it within the key array.
        const tKeyAction* key = GetKey(action);
        return key ? key->m_anKeys[slot] : -1;
    },
};

const tMenuClientLink kMenuClientLink = {
    [](const char* species, float weight, uint8_t ask) {
        if (g_pGameClient)
            g_pGameClient->ClSendAddInLivewell(species, weight, ask);
    },
    [](int32_t on) {
        if (g_pGameClient)
            g_pGameClient->ClSendGuideOn(on);
    },
    [] {
        // The bits are added with OR, so local flags set earlier stay set.
        g_ClientInput.m_dwLastLocal |= LOCAL_ALL_KEYS;
        g_ClientInput.m_bKeyLatch = 1;
    },
    ResetKeysToDef,
};

// The value is of no interest: its initialiser runs the lambda at program start. The link tables
// stand above it in the same file, so they are initialised before their addresses are handed out.
[[maybe_unused]] const bool s_bFilled = [] {
    // The written return type converts the server pointer to the base class asked for, and a null
    // server stays null. One server object answers for this interface and the next two.
    cOffer<cClientMessages>::SetFinder([]() -> cClientMessages* { return g_pGameServer; });
    cOffer<cClientEntities>::SetFinder([]() -> cClientEntities* { return g_pGameServer; });
    cOffer<cGameSession>::SetFinder([]() -> cGameSession* { return g_pGameServer; });
    cOffer<cVegetation>::SetFinder([]() -> cVegetation* { return g_pGameClient; });
    cOffer<cMenuServices>::SetFinder([]() -> cMenuServices* { return g_pMenuManager; });
    cOffer<cCareerSaves>::SetFinder([]() -> cCareerSaves* { return g_pProfileManager; });
    SetMenuClientLink(&kMenuClientLink);
    SetCameraLink(&kCameraLink);
    SetLocalInputLink(&kLocalInputLink);
    return true;
}();

} // namespace
