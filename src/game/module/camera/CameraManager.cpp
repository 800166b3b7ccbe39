/*
 * Chooses the camera for the viewed entity, creates it on first use and publishes its view. Update
 * compares the entity's slot and kind with the last ones; a difference marks a switch as pending
 * and may start a fade, and SelectCamera runs in the first update that finds no fade running. The
 * pending and glide flags carry that decision over the frames between. The free functions at the
 * end pass the game code's requests on to the manager or to one camera.
 */
#include "game/module/camera/CameraManager.h"

#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/modules/ModuleTables.h"
#include "engine/object/ObjEntity.h"
#include "engine/render/front/Render.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/module/camera/BaitCamera.h"
#include "game/module/camera/BoatCamera.h"
#include "game/module/camera/FishingCamera.h"
#include "game/module/camera/FreeCamera.h"

cCameraManager* g_pCameraManager = nullptr;
int32_t g_bTutorialDemo = 0;
tEntityCamera g_EntityCamera;

namespace {

// The index is the camera type, so the order must match eCameraType.
constexpr const char* kTypeNames[] = { "none", "bait", "man", "boat", "debug" };
constexpr const char* kAfterFade = "hud_fadeOut";

// Kept from one update to the next, for the whole run.
bool s_bSwitchPending = false;
// Decided when the change is seen, because m_byLastViewKind is overwritten in that same update
// while the switch may come several updates later.
bool s_bGlideSwitch = false;

bool GamePaused()
{
    // Word 0 of the game data is the pause flag; the client and the server share it.
    int32_t* data = nullptr;
    // The client's data is asked for first; with no data at all the game counts as running.
    if (g_EngineTable.EngClGetGameData)
        data = g_EngineTable.EngClGetGameData();
    else if (g_EngineTable.EngSvGetGameData)
        data = g_EngineTable.EngSvGetGameData();
    return data && data[0] != 0;
}

bool BoatAndAngler(uint8_t a, uint8_t b)
{
    return (a == cCameraManager::KIND_BOAT && b == cCameraManager::KIND_ANGLER) ||
           (a == cCameraManager::KIND_ANGLER && b == cCameraManager::KIND_BOAT);
}

template <typename T> void DeleteCamera(T*& camera)
{
    delete camera;
    camera = nullptr;
}

cEntityCamera* CurrentGameCamera()
{
    if (!g_pCameraManager)
        return nullptr;
    const int32_t type = g_pCameraManager->m_nCameraType;
    // Leaves out "none" and "debug", so rotation requests reach just the bait, fishing and boat
    // cameras.
    if (type < cCameraManager::CAMERA_BAIT || type > cCameraManager::CAMERA_BOAT)
        return nullptr;
    return g_pCameraManager->GetCurrentCamera();
}

} // namespace

int32_t CameraTypeOfKind(uint8_t kind)
{
    switch (kind) {
    case cCameraManager::KIND_LURE:
        return cCameraManager::CAMERA_BAIT;
    case cCameraManager::KIND_ANGLER:
        return cCameraManager::CAMERA_FISHING;
    case cCameraManager::KIND_BOAT:
        return cCameraManager::CAMERA_BOAT;
    default:
        return cCameraManager::CAMERA_NONE;
    }
}

cCameraManager::~cCameraManager()
{
    DeleteCameras();
}

void cCameraManager::DeleteCameras()
{
    DeleteCamera(m_pBaitCamera);
    DeleteCamera(m_pFishingCamera);
    DeleteCamera(m_pBoatCamera);
    DeleteCamera(m_pFreeCamera);
    // It points to one of the cameras just deleted and owns nothing itself.
    m_pCurrentCamera = nullptr;
}

void cCameraManager::EnterGame()
{
    guard(cCameraManager::EnterGame);
    DeleteCameras();
    m_nFreeMode = 0;
    m_nCameraType = CAMERA_NONE;
    m_fTimeStep = 0.0f;
    m_bHasLastView = 0;
    m_nLastViewSlot = -1;
    m_byLastViewKind = 0;
    m_nSwitchCount = 0;
    m_bCutNextChange = 0;
    m_bNoHudFade = 0;
    m_vCurrentPos = tVect3();
    m_vCurrentDir = tVect3(0.0f, 0.0f, 1.0f);
    g_bTutorialDemo = 0;
    if (g_pRender)
        m_fFarDistance = g_pRender->GetCamera().m_fZFar;
    unguard;
}

cEntityCamera* cCameraManager::GetCurrentCamera()
{
    switch (m_nCameraType) {
    case CAMERA_BAIT:
        return m_pBaitCamera;
    case CAMERA_FISHING:
        return m_pFishingCamera;
    case CAMERA_BOAT:
        return m_pBoatCamera;
    case CAMERA_DEBUG:
        return m_pDebugCamera;
    default:
        return nullptr;
    }
}

void cCameraManager::Update(float frameTime, cObjEntity* viewEntity)
{
    guard(cCameraManager::Update);
    m_fTimeStep = frameTime;
    // Runs even without a view entity, so the free camera can still move then.
    if (m_nFreeMode && m_pFreeCamera) {
        m_pFreeCamera->Update(frameTime, viewEntity);
        m_pFreeCamera->GetPosition(&m_vCurrentPos);
        m_pFreeCamera->GetLookAxis(&m_vCurrentDir);
    }
    if (viewEntity) {
        const uint8_t kind = viewEntity->m_State.m_abyCustom[0];
        const int16_t slot = viewEntity->GetSlot();
        // Either difference counts, so an entity of another kind in the same slot is a change too.
        if (!m_bHasLastView || slot != m_nLastViewSlot || kind != m_byLastViewKind) {
            s_bSwitchPending = true;
            s_bGlideSwitch = !m_bCutNextChange && m_bHasLastView && BoatAndAngler(kind, m_byLastViewKind) &&
                             !g_bTutorialDemo;
            // The request is used up by this change, even if no fade would have started.
            if (m_bNoHudFade) {
                m_bNoHudFade = 0;
            } else if (!s_bGlideSwitch && !m_nFreeMode && !g_bTutorialDemo && m_nSwitchCount != 0) {
                // To black in 0.15 s; the way back follows on its own.
                CallFadeTime(SWITCH_FADE_TIME);
                CallFadeIn(kAfterFade);
            }
            ++m_nSwitchCount;
        }
        bool frozen = false;
        // With no fade running the switch happens in the same update that saw the change. It uses
        // the kind viewed now, so a second change during the fade leads straight to the newest
        // entity's camera.
        if (s_bSwitchPending) {
            if (!CallFadeInRunning()) {
                s_bSwitchPending = false;
                SelectCamera(CameraTypeOfKind(kind), s_bGlideSwitch ? 1 : 0);
            }
            frozen = s_bSwitchPending;
        }
        // While the switch waits, the old camera is neither updated nor published. A pause stops
        // just the camera's update; its position is still copied.
        if (!frozen && m_pCurrentCamera) {
            if (!GamePaused() || g_bTutorialDemo)
                m_pCurrentCamera->Update(frameTime, viewEntity);
            if (!m_nFreeMode) {
                m_pCurrentCamera->GetPosition(&m_vCurrentPos);
                m_pCurrentCamera->GetLookAxis(&m_vCurrentDir);
            }
        }
        // Stored even while the switch is pending, or each frame of the fade would count as a new
        // change.
        m_nLastViewSlot = slot;
        m_byLastViewKind = kind;
    }
    // After a frame without an entity the next one counts as a change and cannot glide.
    m_bHasLastView = viewEntity ? 1 : 0;
    unguard;
}

cEntityCamera* cCameraManager::SelectCamera(int32_t type, int32_t glide)
{
    guard(cCameraManager::SelectCamera);
    tVect3 position = m_vCurrentPos;
    tVect3 look = m_vCurrentDir;
    // The published view is the free camera's in this mode, so the glide's start is taken from the
    // game camera itself.
    if (m_nFreeMode && m_pCurrentCamera) {
        m_pCurrentCamera->GetPosition(&position);
        m_pCurrentCamera->GetLookAxis(&look);
    }
    // The old camera must leave before the new one enters, or the new one would store the old
    // one's values as those to give back. Without a change of type there is nothing to glide from.
    if (m_pCurrentCamera && m_nCameraType != type)
        m_pCurrentCamera->LeaveCamera();
    else
        glide = 0;
    m_nCameraType = type;
    switch (type) {
    case CAMERA_BAIT:
        if (!m_pBaitCamera)
            m_pBaitCamera = new cBaitCamera;
        m_pCurrentCamera = m_pBaitCamera;
        break;
    case CAMERA_FISHING:
        if (!m_pFishingCamera)
            m_pFishingCamera = new cFishingCamera;
        m_pCurrentCamera = m_pFishingCamera;
        break;
    case CAMERA_BOAT:
        if (!m_pBoatCamera)
            m_pBoatCamera = new cBoatCamera;
        m_pCurrentCamera = m_pBoatCamera;
        break;
    default:
        m_nCameraType = CAMERA_NONE;
        m_pCurrentCamera = nullptr;
        break;
    }
    if (m_pCurrentCamera) {
        m_pCurrentCamera->EnterCamera();
        // The bait camera jumps even when a glide is asked for. The other two start from the old
        // view, and the boat camera also gets the speed limit of FLAG_GLIDE.
        if (type == CAMERA_BAIT || !glide) {
            m_pCurrentCamera->m_dwFlags |= cBaseCamera::FLAG_FORCE;
        } else {
            m_pCurrentCamera->SetPosAndLook(position, look);
            if (type == CAMERA_BOAT)
                m_pCurrentCamera->m_dwFlags |= cBaseCamera::FLAG_GLIDE;
        }
        // Cleared only when a camera was selected; choosing "none" leaves the request for the next
        // switch.
        m_bCutNextChange = 0;
    }
    return m_pCurrentCamera;
    unguard;
}

void cCameraManager::SetFreeCamera(int32_t mode)
{
    guard(cCameraManager::SetFreeCamera);
    // Setting the same mode again must not enter the free camera twice, which would store its
    // values anew.
    if (mode == m_nFreeMode)
        return;
    if (mode == 0) {
        // The mode is still set here, and already set when EnterCamera runs below, so in both
        // calls GetFOV and SetFOV without direct work on the current camera's m_fFreeFov.
        if (m_pFreeCamera)
            m_pFreeCamera->LeaveCamera();
        m_nFreeMode = 0;
        return;
    }
    if (!m_pFreeCamera)
        m_pFreeCamera = new cFreeCamera;
    m_nFreeMode = mode;
    m_pFreeCamera->EnterCamera();
    m_pFreeCamera->SetType(mode);
    unguard;
}

float cCameraManager::GetFOV(int32_t direct)
{
    if (!direct && m_nFreeMode && m_pCurrentCamera)
        return m_pCurrentCamera->m_fFreeFov;
    return GetCamVar(CAMVAR_FOV);
}

void cCameraManager::SetFOV(float fov, int32_t direct)
{
    // In free mode "cam_fov" stays as it is, and without a current camera the value is dropped.
    if (!direct && m_nFreeMode) {
        if (m_pCurrentCamera)
            m_pCurrentCamera->m_fFreeFov = fov;
        return;
    }
    SetCamVar(CAMVAR_FOV, fov);
}

void SetCameraPosition(float x, float y, float z)
{
    // The boat camera takes this as an offset from its look-at point in model space, not as a
    // world position.
    if (cEntityCamera* camera = g_pCameraManager ? g_pCameraManager->GetCurrentCamera() : nullptr)
        camera->SetDesiredPos(tVect3(x, y, z));
}

void SetCameraSpeed(float speed)
{
    if (cEntityCamera* camera = g_pCameraManager ? g_pCameraManager->GetCurrentCamera() : nullptr)
        camera->SetCamSpeed(speed);
}

int SetCameraRotation(float degrees)
{
    cEntityCamera* camera = CurrentGameCamera();
    if (!camera)
        return 0;
    // Uses the frame time of the last Update: 90 degrees per second at 0.02 s turns by 1.8. The
    // result is 1 even when cEntityCamera::SetAngle drops the turn because of FLAG_OWN_ANGLE.
    camera->SetAngle(degrees * g_pCameraManager->m_fTimeStep);
    return 1;
}

void SetCameraAngleUp(float degrees)
{
    if (cEntityCamera* camera = CurrentGameCamera())
        camera->SetAngleUp(degrees * g_pCameraManager->m_fTimeStep);
}

void SetCameraDefaults()
{
    if (!g_pCameraManager || g_pCameraManager->m_nCameraType == cCameraManager::CAMERA_NONE)
        return;
    if (cEntityCamera* camera = g_pCameraManager->GetCurrentCamera())
        camera->ResetToDefaults();
}

void CameraReact2FishBite(int32_t bite)
{
    // The bait camera is told even while another camera is current, as long as it has been
    // created.
    cBaitCamera* camera = g_pCameraManager ? g_pCameraManager->GetBaitCamera() : nullptr;
    if (!camera)
        return;
    if (bite)
        camera->OnBeginFight();
    else
        camera->OnEndFight();
}

void CameraReact2CatchFish(int32_t on)
{
    cFishingCamera* camera = g_pCameraManager ? g_pCameraManager->GetFishingCamera() : nullptr;
    if (!camera)
        return;
    if (on)
        camera->m_dwFlags |= cBaseCamera::FLAG_CATCH;
    else
        camera->m_dwFlags &= ~cBaseCamera::FLAG_CATCH;
}

void SetCameraType(const char* name)
{
    if (!name || !*name || !g_pCameraManager)
        return;
    // An unknown name changes nothing. "debug" is found but ends as "none", since SelectCamera has
    // no camera for it. The switch is a cut.
    for (int32_t type = 0; type < int32_t(sizeof kTypeNames / sizeof kTypeNames[0]); ++type)
        if (strcasecmp(name, kTypeNames[type]) == 0) {
            g_pCameraManager->SelectCamera(type, 0);
            return;
        }
}

void SetFreeCamera(int mode)
{
    if (g_pCameraManager)
        g_pCameraManager->SetFreeCamera(mode);
}
