// The frame drawing of the game application: the clear, the level camera and
// the level, the first-person model with its attachments, the HUD and menus,
// the statistics and the console over them, and the present.

#include <cstring>
#include <mutex>

#include "engine/app/GameApp.h"
#include "engine/app/GameAppState.h"
#include "engine/app/LoadingScreen.h"
#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/input/Input.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/Model.h"
#include "engine/modules/ModuleTables.h"
#include "engine/nav/PathFinderInterface.h"
#include "engine/object/ObjEntity.h"
#include "engine/object/ObjManager.h"
#include "engine/render/front/Render.h"
#include "engine/render/interface/RenderInterface.h"
#include "engine/server/GameManagerSp.h"
#include "engine/shader/ShaderManager.h"
#include "engine/terrain/DecalManager.h"
#include "engine/terrain/LightEngine.h"
#include "engine/world/bsp/BspTree.h"

namespace {

constexpr float kDefaultFov = 90.0f;
constexpr float kGunNearPlane = 0.03f;

// Ticks drawn since a game started, up to 2: the world's first updates run before the first picture.
int32_t s_nStartFrames = 0;
int32_t s_bPrintScreenLatch = 0;

float VarNumber(cConsoleVar* var, float fallback)
{
    return var ? var->GetNumber() : fallback;
}

// Attachment slots of a saved game may lead back in a loop; no chain of distinct
// entities is longer than the entity table.
constexpr int kMaxAttachDepth = cObjManager::MAX_ENTITIES;

void EnableLightsAround(const tVect3& position)
{
    if (!g_pLightEngine)
        return;
    tAABB box;
    box.Set(position, 1.0f);
    g_pLightEngine->EnableLights(box, g_pLightEngine->m_dwAmbient);
}

// The walk of SyncAttachments1st (draw) and LinkAttachments (keep in step only);
// false once the walk went deeper than any chain can.
bool WalkAttachments(cObjEntity* entity, int animate, const tVect3* position, bool draw, float step, int depth)
{
    if (depth > kMaxAttachDepth) {
        Printf(CH_RUNTIME, "Attachment chain of entity %d leads back to itself: first-person models not drawn\n",
               entity->GetSlot());
        return false;
    }
    cModel* first = entity->m_pModel ? entity->m_pModel->Get1stPersonModel() : nullptr;
    if (draw && !first)
        return true;
    for (int16_t slot : entity->m_aChildren) {
        if (slot == -1)
            continue;
        cObjEntity* child = g_pGameManager->ClGet(slot);
        if (!child)
            continue;
        if (child->m_pModel && first) {
            cBoneStatic* tag = entity->m_pModel->GetTag(child->m_State.m_nParentTag);
            cBoneStatic* skeleton = first->GetSkeleton();
            cBoneStatic* bone = tag && tag->GetName() && skeleton ? skeleton->FindBone(tag->GetName()) : nullptr;
            cModel* childFirst = child->m_pModel->Get1stPersonModel();
            if (bone && childFirst) {
                tVect3 place, angles;
                bone->GetPos(&place);
                bone->GetRotAngles(&angles);
                if (draw) {
                    childFirst->SetPos(&place);
                    childFirst->SetRotAngles(&angles);
                }
                childFirst->SyncWithModel(child->m_pModel);
                if (animate)
                    childFirst->Update(step);
                if (draw) {
                    bone->GetPos(&place);
                    childFirst->SetPos(&place);
                    EnableLightsAround(*position);
                    childFirst->Draw();
                }
            }
        }
        if (!WalkAttachments(child, animate, position, draw, step, depth + 1))
            return false;
    }
    return true;
}

} // namespace

void ResetFrameDrawing()
{
    s_nStartFrames = 0;
    s_bPrintScreenLatch = 0;
}

int cGameApp::IsGamePaused()
{
    // The first word of the client's game data is the pause flag.
    const int32_t* data = g_pGameManager->ClGetGameData();
    return GameStarted() && data && data[0] ? 1 : 0;
}

void cGameApp::DrawFrame()
{
    guard(cGameApp::DrawFrame);
    if (g_pShaderManager && !IsGamePaused())
        g_pShaderManager->Animate(m_fTickTime);
    const int started = GameStarted();

    if (IsLoadingScreen()) {
        // Asked without taking the error: the host frame still reports it and returns to the menu.
        if (started || g_pGameManager->HasError())
            MenuDrawLoadingScreen(0, nullptr);
        return;
    }

    const int gameMenu = g_InterfaceTable.MOD_IsGameMenuOpened();
    bool depthOnly = false;
    if (!gameMenu && !g_InterfaceTable.MOD_IsMainMenuOpened()) {
        // Nothing else to draw: the frame is cleared, so that a closed console leaves no
        // picture behind, and the console and statistics are drawn over it.
        if (!started) {
            s_nStartFrames = 0;
        } else if (s_nStartFrames < 2) {
            ++s_nStartFrames;
            return;
        } else {
            depthOnly = true;
        }
    }
    if (!g_pRender)
        return;

    // The frame holds the render lock from its clear to its end: the thousands of sprites and
    // lines it draws then take only the owner's nested step, not the mutex each.
    std::unique_lock<cRenderDeviceLock> frameLock(cRender::DeviceLock());
    const float clearStart = m_Clock.Time();
    // The level covers the screen: only fog needs the colour cleared.
    if (depthOnly && !g_pRender->m_bFogEnabled)
        g_pRender->Clear(2, 1.0f, 0, 0);
    else
        g_pRender->Clear(3, 1.0f, g_pRender->m_bFogEnabled ? g_pRender->m_dwFogColour & 0xFFFFFF : 0, 0);
    const int ok = g_pRender->BeginFrame();
    g_pRender->SetViewPort(g_pRender->m_nDisplayWidth, g_pRender->m_nDisplayHeight, 1);
    const float drawStart = m_Clock.Time();
    g_FrameStats.m_fWait += drawStart - clearStart;
    if (!ok) {
        if (g_pRenderInterface)
            g_pRenderInterface->Reset();
        return;
    }

    if (started) {
        // The level and the HUD may change the ambient colour; the frame gives it back as it was.
        float ambient[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
        if (g_pLightEngine)
            memcpy(ambient, g_pLightEngine->m_afAmbient, sizeof(ambient));
        if (rDrawLevel) {
            SetCamera();
            DrawLevel();
        }
        g_InterfaceTable.MOD_DrawHud();
        if (g_pLightEngine)
            memcpy(g_pLightEngine->m_afAmbient, ambient, sizeof(ambient));
    } else {
        m_Camera.SetFov(VarNumber(m_pCamFov, kDefaultFov));
    }
    DrawMainMenu();
    if (gameMenu)
        g_InterfaceTable.MOD_DrawGameMenu();
    DrawStatistics();
    DrawConsole();

    const float presentStart = m_Clock.Time();
    g_FrameStats.m_fDraw += presentStart - drawStart;
    g_pRender->EndFrame();
    frameLock.unlock();
    if (!g_pRender->Flip())
        if (g_pRenderInterface)
            g_pRenderInterface->Reset();
    g_FrameStats.m_fWait += m_Clock.Time() - presentStart;

    const bool shot = m_bPrintScreenInTick || (g_pInput && g_pInput->m_aKeyState[KEY_PRINTSCREEN]);
    m_bPrintScreenInTick = false;
    if (shot) {
        if (!s_bPrintScreenLatch) {
            s_bPrintScreenLatch = 1;
            ScreenShot();
        }
    } else {
        s_bPrintScreenLatch = 0;
    }
    unguard;
}

void cGameApp::DrawMainMenu()
{
    guard(cGameApp::DrawMainMenu);
    if (!g_InterfaceTable.MOD_IsMainMenuOpened())
        return;
    m_Camera.SetFov(kDefaultFov);
    if (g_pRender)
        g_pRender->SetCamera(&m_Camera);
    g_InterfaceTable.MOD_DrawMainMenu();
    unguard;
}

void cGameApp::DrawConsole()
{
    guard(cGameApp::DrawConsole);
    if (g_pConsole)
        g_pConsole->Draw();
    unguard;
}

void cGameApp::SetCamera()
{
    guard(cGameApp::SetCamera);
    if (!g_pRender)
        return;
    const float fov = VarNumber(m_pCamFov, kDefaultFov);
    m_Camera.m_bWalk = 0;
    const cRenderTarget& view = g_pRender->GetDefaultTarget();
    const float width = view.GetViewWidth();
    if (width != 0.0f)
        m_Camera.SetAspect(view.GetViewHeight() / width);

    const tClientData* client = g_pGameManager->ClGetClientData();
    if (!client)
        return;
    if (!ViewFromClient()) {
        // The camera belongs to an entity or an observer; the game module places it.
        if (cObjEntity* entity = g_pGameManager->ClGet(client->m_nViewEntity)) {
            m_Camera.SetPosRot(entity->m_vPos, entity->m_vAngles, fov);
            if (g_GameTable.MOD_ClUpdateNonClientCamera)
                g_GameTable.MOD_ClUpdateNonClientCamera(entity, &m_Camera, m_fTickTime);
        } else if (client->m_nMode == 1) {
            m_Camera.SetPosRot(*g_pGameManager->ClGetObserverPos(), *g_pGameManager->ClGetObserverAngle(), fov);
            if (g_GameTable.MOD_ClUpdateObserverCamera)
                g_GameTable.MOD_ClUpdateObserverCamera(&m_Camera, m_fTickTime);
        }
    } else {
        g_pRender->SetViewPort(g_pRender->m_nDisplayWidth, g_pRender->m_nDisplayHeight, 1);
        m_Camera.SetFov(fov);
        if (client->m_nPlayerEntity == -1) {
            m_Camera.SetPosRot(g_vZero, g_vZero, fov);
        } else {
            cObjEntity* player = rFromServer ? g_pGameManager->SvGet(client->m_nPlayerEntity)
                                             : g_pGameManager->ClGet(client->m_nPlayerEntity);
            if (player && g_GameTable.MOD_ClUpdateClientCamera)
                g_GameTable.MOD_ClUpdateClientCamera(player, &m_Camera, m_fTickTime);
        }
    }
    g_pRender->SetCamera(&m_Camera);
    unguard;
}

void cGameApp::DrawLevel()
{
    guard(cGameApp::DrawLevel);
    const tClientData* client = g_pGameManager->ClGetClientData();
    if (!client || (client->m_nViewEntity == -1 && client->m_nMode != 1))
        return;
    BspLogin(BSP_USER_LIGHT);
    SetBspSide(rFromServer);
    if (g_pLevel) {
        if (g_pDecalManager)
            g_pDecalManager->Update(m_fTickTime);
        g_pLevel->DrawMain();
    }
    if (rDrawPath && g_pLevel && g_pLevel->m_pPathFinder) {
        const tVect3 at = g_pRender ? g_pRender->GetCamera().GetPosition() : m_Camera.GetPosition();
        const tAABB box(tVect3(at.x - 10.0f, at.y - 3.0f, at.z - 10.0f), tVect3(at.x + 10.0f, at.y + 3.0f, at.z + 10.0f));
        g_pLevel->m_pPathFinder->Draw(&box, at, rDrawPath);
    }
    BspLogout(BSP_USER_LIGHT);
    unguard;
}

void cGameApp::Draw1stPerson(const tVect3* position, const tVect3* angles, int withAttachments, float zNear)
{
    guard(cGameApp::Draw1stPerson);
    if (!ViewFromClient())
        return;
    const int animate = IsGamePaused() ? 0 : 1;
    cObjEntity* player = g_pGameManager->ClGet(g_pGameManager->ClGetClientData()->m_nPlayerEntity);
    cModel* first = player && player->m_pModel ? player->m_pModel->Get1stPersonModel() : nullptr;

    if (VarNumber(m_pCamThirdPerson, float(cam_thirdPerson)) != 0.0f) {
        // Nothing is drawn, but the model stays in step for the switch back.
        if (first) {
            first->SyncWithModel(player->m_pModel);
            if (animate)
                first->Update(m_fTickTime);
            if (withAttachments)
                LinkAttachments(player, animate);
        }
        return;
    }

    const float gunFov = VarNumber(m_pGunFov, 0.1f);
    const bool ownView = gunFov > 0.5f;
    const float keptFov = m_Camera.m_fFov;
    const float keptNear = m_Camera.m_fZNear;
    if (ownView) {
        m_Camera.SetFov(gunFov);
        m_Camera.SetZ(zNear > 0.0f ? zNear : kGunNearPlane, m_Camera.m_fZFar, m_Camera.m_fCullNear,
                      m_Camera.m_fCullFar);
        if (g_pRender)
            g_pRender->SetCamera(&m_Camera);
    }
    if (first) {
        tVect3 at = position ? *position : m_Camera.GetPosition();
        tVect3 turn;
        if (angles)
            turn = *angles;
        else
            m_Camera.GetRotation(&turn);
        first->SetPos(&at);
        first->SetRotAngles(&turn);
        first->SyncWithModel(player->m_pModel);
        if (animate)
            first->Update(m_fTickTime);
        first->SetPos(&at);
        EnableLightsAround(at);
        first->Draw();
        if (withAttachments)
            SyncAttachments1st(player, animate, &at);
    }
    if (ownView) {
        m_Camera.SetFov(keptFov);
        m_Camera.SetZ(keptNear, m_Camera.m_fZFar, m_Camera.m_fCullNear, m_Camera.m_fCullFar);
        if (g_pRender)
            g_pRender->SetCamera(&m_Camera);
    }
    unguard;
}

void cGameApp::SyncAttachments1st(cObjEntity* entity, int animate, const tVect3* position)
{
    guard(cGameApp::SyncAttachments1st);
    if (entity && position)
        WalkAttachments(entity, animate, position, true, m_fTickTime, 0);
    unguard;
}

void cGameApp::LinkAttachments(cObjEntity* entity, int animate)
{
    guard(cGameApp::LinkAttachments);
    if (entity)
        WalkAttachments(entity, animate, &g_vZero, false, m_fTickTime, 0);
    unguard;
}

void cGameApp::ScreenShot()
{
    guard(cGameApp::ScreenShot);
    Printf(CH_APP, "Snap shoot\n");
    if (g_pRender) {
        g_pRender->SnapShoot();
        g_pRender->RunAfterSnapShoot();
    }
    unguard;
}
