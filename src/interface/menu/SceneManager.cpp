/*
 * Runs the 3D scene behind the menus: a scripted camera with an angler, a rod and a lure attached
 * to its tags, the line between rod and lure, and water drops on the screen after the camera
 * leaves the water. EnterGame finds the camera and builds the rest, Update and UpdateScene keep it
 * current, and LeaveGame forgets it. Entities are held as server indices, -1 for none, and looked
 * up again at each use, so one that has gone is noticed. m_bActive gates the updates and the drop
 * effect.
 */
#include "interface/menu/SceneManager.h"

#include <cstdio>
#include <cstring>

#include "common/objects/ObjBaseEntity.h"
#include "common/objects/ObjScriptedEntity.h"
#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/system/Random.h"
#include "engine/modules/ModuleTables.h"
#include "engine/object/ObjEntity.h"
#include "engine/object/ObjManager.h"
#include "engine/render/front/Render.h"
#include "engine/shader/ShaderManager.h"
#include "game/base/core/DrawFuncs.h"
#include "game/base/core/EntFuncs.h"
#include "game/base/core/ModChannels.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/GameData.h"
#include "game/base/data/GameState.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/base/module/ModHelpers.h"
#include "game/module/client/GameClient.h"
#include "game/module/server/GameServer.h"
#include "game/play/world/ObjMenuEnt.h"
#include "game/play/world/ObjTimeController.h"

cSceneManager* g_pSceneManager = nullptr;

namespace {

constexpr const char* kMenuEntClass = "obj_mod_menu_ent";
constexpr const char* kCameraName = "camera";
constexpr const char* kOrbit = "cam_anim";
constexpr const char* kCameraTag = "Camera";
constexpr const char* kHumanSkin = "objects/menu/humans/%s/m_%s.skin";
constexpr const char* kHumanPack = "m_%s";
constexpr const char* kDefaultHuman = "adultMale";
constexpr const char* kRodSkin = "objects/menu/rods/m1_tour/m1_tour_h.skin";
constexpr const char* kLureSkin = "objects/menu/lure/m1_pelx/m1_pelx_bg.skin";
constexpr uint16_t kSortedFlags = 0x300;  // render flag bits 8 and 9

cObjEntity* Entity(int index)
{
    return index >= 0 && g_EngineTable.EngSvGet ? g_EngineTable.EngSvGet(index) : nullptr;
}

float Random01()
{
    return float(RandomInt()) / 32767.0f;
}

// -1 also for an entity without a model, so callers set the model before they ask for a tag.
int TagOf(cObjEntity* entity, const char* tag)
{
    return entity && entity->m_pModel ? entity->GetTagIndex(tag) : -1;
}

} // namespace

cSceneManager::~cSceneManager()
{
    ReleaseShaders();
}

// EnterGame calls this before loading, so entering twice does not leave the earlier handles
// behind.
void cSceneManager::ReleaseShaders()
{
    SafeDeleteShader(&m_nLineShader);
    SafeDeleteShader(&m_nDropShader);
}

cObjEntity* cSceneManager::Camera() const
{
    return Entity(m_nCamera);
}

int cSceneManager::RotationPoint(float phase)
{
    // Both ends included, tried in order: a boundary takes the earlier row.
    static const struct
    {
        float m_fLow, m_fHigh;
        int m_nPoint;
    } kPoints[] = { { 0.0f, 0.18f, 1 }, { 0.18f, 0.36f, 2 }, { 0.36f, 0.63f, 3 }, { 0.81f, 1.0f, 4 }, { 0.63f, 0.81f, 5 } };
    // A phase of 0.7 gives point 5, while 0.81 gives 4 because that row stands before the one
    // ending at 0.81. A phase outside 0 to 1 falls through to point 1.
    for (const auto& p : kPoints)
        if (phase >= p.m_fLow && phase <= p.m_fHigh)
            return p.m_nPoint;
    return 1;
}

// The text lives in one static buffer: the next call overwrites it, so use it at once.
const char* cSceneManager::GetSceneAnim(const char* name)
{
    static char s_szAnim[NAME_SIZE];
    auto* camera = dynamic_cast<cObjScriptedEntity*>(Camera());
    if (!camera || !name || !*name)
        return nullptr;
    const float status = camera->GetAnimStatus();
    // Keeps the fraction of the animation status: 2.4 becomes 0.4, which is point 3, so the name
    // "rods" gives "rods3".
    const float phase = status - float(int(status));
    const int length = snprintf(s_szAnim, sizeof s_szAnim, "%s%d", name, RotationPoint(phase));
    if (length < 0 || length >= int(sizeof s_szAnim)) {
        Printf(CH_MOD_MENU, "SelectFocusObject: the animation of '%s' does not fit %d characters; refused\n", name,
               int(sizeof s_szAnim) - 1);
        return nullptr;
    }
    return s_szAnim;
}

void cSceneManager::SelectFocusObject(const char* name)
{
    guard(cSceneManager::SelectFocusObject);
    auto* camera = dynamic_cast<cObjScriptedEntity*>(Camera());
    // The name depends on how far the running animation has come, so it must be read before
    // SetAnim replaces that animation.
    const char* anim = camera ? GetSceneAnim(name) : nullptr;
    if (!anim)
        return;
    camera->SetAnim(anim);
    // Stays set until Update sees the animation reach its end or GoToLastRotPoint returns to the
    // orbit.
    m_bFocusing = 1;
    unguard;
}

void cSceneManager::GoToLastRotPoint()
{
    auto* camera = dynamic_cast<cObjScriptedEntity*>(Camera());
    if (!camera)
        return;
    camera->SetAnim(kOrbit);
    CallSetDOFActive(0);
    m_bFocusing = 0;
}

tVect3 cSceneManager::UpdateCamera(cRenderCamera* camera, float)
{
    guard(cSceneManager::UpdateCamera);
    // Without the entity or a camera to fill, the answer is the origin and the render camera stays
    // untouched.
    cObjEntity* entity = Camera();
    if (!entity || !camera)
        return tVect3(0.0f, 0.0f, 0.0f);
    tVect3 position;
    tVect3 angles;
    entity->GetTagPos(m_nCameraTag, &position);
    entity->GetTagAngle(m_nCameraTag, &angles);
    // The tag's angles are in degrees. With all three at 0 the sines are 0 and the cosines 1, and
    // the matrix below is the identity.
    const float s0 = FSin(angles.x * DEG2RAD), c0 = FCos(angles.x * DEG2RAD);
    const float s1 = FSin(angles.y * DEG2RAD), c1 = FCos(angles.y * DEG2RAD);
    const float s2 = FSin(angles.z * DEG2RAD), c2 = FCos(angles.z * DEG2RAD);
    const float rotation[9] = { s2 * s1 * s0 + c2 * c1, s2 * c0, s2 * c1 * s0 - c2 * s1,
                                c2 * s1 * s0 - s2 * c1, c2 * c0, c2 * c1 * s0 + s2 * s1,
                                s1 * c0,                -s0,     c1 * c0 };
    camera->SetPosition(position);
    camera->SetRotation(rotation);
    return position;
    unguard;
}

int cSceneManager::CreateMenuEnt(const char* name)
{
    guard(cSceneManager::CreateMenuEnt);
    cObjEntity* entity = cObjManager::CreateEntity(kMenuEntClass, 0);
    // The class may be missing from this build: nothing to add, spawn or name.
    if (!entity || !g_EngineTable.EngSvAddEntity)
        return -1;
    // The entity is added to the server first, then spawned, then named. A negative index means it
    // was not accepted, and it is neither spawned nor named.
    const int index = g_EngineTable.EngSvAddEntity(entity);
    if (index < 0)
        return -1;
    entity->Spawn();
    if (auto* named = dynamic_cast<cObjBaseEntity*>(entity))
        named->SetTargetName(name);
    return index;
    unguard;
}

int cSceneManager::AttachTo(int index, const char* tag)
{
    cObjEntity* entity = Entity(index);
    cObjEntity* camera = Camera();
    const int at = TagOf(camera, tag);
    // A missing camera is covered too, since TagOf answers -1 for a null entity.
    if (!entity || at < 0)
        return 0;
    return entity->Attach(m_nCamera, at, 1, tVect3(0.0f, 0.0f, 0.0f));
}

const char* cSceneManager::HumanModel()
{
    const int profile = g_GameState.m_cAnglerProfile;
    // The index must lie within both the loaded profiles and the array. With two profiles loaded,
    // index 2 gives the default model, as does a profile whose model name is empty.
    const char* model = profile >= 0 && profile < g_GameData.m_byProfiles && profile < MAX_PROFILES
                            ? g_GameData.m_aProfiles[profile].m_szModel
                            : "";
    return *model ? model : kDefaultHuman;
}

// The reference to an array keeps its size known to sizeof. When the path does not fit, the buffer
// is left empty so a cut path cannot be used.
bool cSceneManager::HumanSkin(char (&out)[NAME_SIZE])
{
    const char* model = HumanModel();
    const int length = snprintf(out, sizeof out, kHumanSkin, model, model);
    if (length < 0 || length >= int(sizeof out)) {
        Printf(CH_MOD_MENU, "Menu scene: the angler's skin for '%s' does not fit %d characters; refused\n", model,
               int(sizeof out) - 1);
        out[0] = 0;
        return false;
    }
    return true;
}

// Called on each scene update, but does work only when the wanted skin changed or the entity is
// gone.
void cSceneManager::UpdateHuman()
{
    guard(cSceneManager::UpdateHuman);
    char skin[NAME_SIZE];
    if (!HumanSkin(skin))
        return;
    // The skin the angler was made with: its model may still be loading, or missing.
    cObjEntity* old = Entity(m_nHuman);
    if (old && strcmp(m_szHumanSkin, skin) == 0)
        return;
    // The old angler fades out on its own while m_nHuman already moves to the new one, so both can
    // be present for a while.
    if (auto* leaving = dynamic_cast<cObjMenuEnt*>(old))
        leaving->FadeRemove();
    m_nHuman = CreateMenuEnt("human");
    AttachTo(m_nHuman, "dchar");
    if (cObjEntity* human = Entity(m_nHuman)) {
        // The profile's model comes out of its own menu pack, read in the background.
        if (auto* menu = dynamic_cast<cObjMenuEnt*>(human)) {
            char pack[NAME_SIZE];
            snprintf(pack, sizeof pack, kHumanPack, HumanModel());
            // Set before SetModel, so the pack's name is known when the model is requested.
            CopyString(&menu->m_pszPackName, pack);
        }
        human->SetModel(skin);
        // Remembered only once an entity exists. If creation failed, m_nHuman is -1 and the next
        // scene update tries again.
        memcpy(m_szHumanSkin, skin, sizeof(m_szHumanSkin));
    }
    unguard;
}

void cSceneManager::AttachObjects()
{
    guard(cSceneManager::AttachObjects);
    // An index from an earlier scene may now belong to another entity. Clearing it makes
    // UpdateHuman build a new angler and fade nothing.
    m_nHuman = -1;
    UpdateHuman();
    m_nRod = CreateMenuEnt("rod");
    if (cObjEntity* rod = Entity(m_nRod)) {
        // The model comes first: the line tag is looked up in it and kept for DrawLine.
        rod->SetModel(kRodSkin);
        AttachTo(m_nRod, "drod");
        m_nRodLineTag = TagOf(rod, "rod_line");
    }
    m_nLure = CreateMenuEnt("lure");
    if (cObjEntity* lure = Entity(m_nLure)) {
        lure->SetModel(kLureSkin);
        AttachTo(m_nLure, "dlure");
        m_nLureLineTag = TagOf(lure, "line");
    }
    unguard;
}

void cSceneManager::EnterGame()
{
    guard(cSceneManager::EnterGame);
    // The scene is set up only while no map is loaded.
    if (g_GameState.m_dwFlags & GAME_STATE_MAP_LOADED)
        return;
    m_nCamera = FindSvEntity(kCameraName);
    auto* camera = dynamic_cast<cObjScriptedEntity*>(Camera());
    // A missing entity and one that is not scripted end the same way, because the code below needs
    // SetAnim.
    if (!camera) {
        m_nCamera = -1;
        m_nCameraTag = -1;
        return;
    }
    if (g_pConsole)
        g_pConsole->RealExec("cam_fov 45");
    if (g_EngineTable.EngSvSetClientViewEntity)
        g_EngineTable.EngSvSetClientViewEntity(0, m_nCamera);
    // Clears bits 8 and 9 and keeps the others: 0x0301 becomes 0x0001.
    camera->m_wRenderFlags &= uint16_t(~kSortedFlags);
    camera->SetAnim(kOrbit);
    m_nCameraTag = TagOf(camera, kCameraTag);
    ReleaseShaders();
    if (g_pShaderManager) {
        m_nLineShader = g_pShaderManager->LoadShader("RodLine");
        m_nDropShader = g_pShaderManager->LoadShader("WaterDrop");
    }
    AttachObjects();
    // The water level follows the height of the camera entity itself, not of its camera tag.
    g_fWaterLevel = camera->m_vPos.y;
    m_bActive = 1;
    unguard;
}

void cSceneManager::LeaveGame()
{
    guard(cSceneManager::LeaveGame);
    if (!m_bActive)
        return;
    // The client's view is handed back only if the camera entity can still be found.
    if (Camera() && g_EngineTable.EngSvSetClientViewEntity)
        g_EngineTable.EngSvSetClientViewEntity(0, -1);
    // The entities are only forgotten here, not removed.
    m_nCameraTag = m_nCamera = m_nRod = m_nLure = m_nHuman = -1;
    m_nRodLineTag = m_nLureLineTag = -1;
    ReleaseShaders();
    m_bActive = 0;
    m_bFocusing = 0;
    unguard;
}

void cSceneManager::UpdateScene()
{
    if (m_bActive)
        UpdateHuman();
}

void cSceneManager::FillWaterDrops()
{
    for (tWaterDrop& drop : m_aDrops) {
        drop.m_fX = Random01() * 640.0f;
        drop.m_fY = Random01() * 480.0f;
        // Scales run from 1 to 2.5 when Random01 stays within 0 to 1; 0.5 gives 1.75.
        drop.m_fScale = Random01() * 1.5f + 1.0f;
        drop.m_fAngle = Random01() * 360.0f;
    }
}

void cSceneManager::Update(float dt)
{
    guard(cSceneManager::Update);
    if (!m_bActive)
        return;
    // Looked up on each update, so the line's callback is entered again if it is gone but not
    // added twice.
    if (g_pTimeController && !FindLateDraw(&cSceneManager::DrawLastEnt, 0))
        g_pTimeController->AddLateDraw(&cSceneManager::DrawLastEnt, 0);
    // Falls below zero without a limit; Draw tests for a positive value before using it.
    m_fDropStrength -= dt * DROP_FADE;
    const uint8_t inWater = g_bCameraInWater ? 1 : 0;
    // Only the step out of the water starts the drops. The strength is set after the fade above,
    // so the first frame shows them in full.
    if (!inWater && m_bCameraWasInWater) {
        FillWaterDrops();
        m_fDropStrength = 1.0f;
    }
    m_bCameraWasInWater = inWater;
    if (m_bFocusing) {
        auto* camera = dynamic_cast<cObjScriptedEntity*>(Camera());
        // Focusing ends when the animation has run through once, or when the camera is lost.
        if (!camera || camera->GetAnimStatus() >= 1.0f)
            m_bFocusing = 0;
    }
    // The depth of field belongs to the HUD above the menus; the hook hands the wish on.
    CallSetDOFActive(inWater);
    unguard;
}

void cSceneManager::Draw()
{
    if (m_bActive && !g_bCameraInWater && m_fDropStrength > 0.0f)
        DrawWaterDropEffect();
}

void cSceneManager::DrawWaterDropEffect()
{
    if (m_nDropShader < 0)
        return;
    // Draw lets only a positive strength through, so the conversion to unsigned is defined. A
    // strength of 0.5 gives alpha 127 and the colour 0x7FFFFFFF, white at half opacity.
    const uint32_t alpha = uint32_t(m_fDropStrength * 255.0f) & 0xFF;
    const uint32_t colour = (alpha << 24) | 0x00FFFFFFu;
    static const float kUV[4] = { 0.0f, 0.0f, 1.0f, 1.0f };
    for (const tWaterDrop& drop : m_aDrops) {
        // The square is centred on the drop: a scale of 2 makes it twice DROP_SIZE wide.
        const float half = DROP_SIZE * 0.5f * drop.m_fScale;
        const float rect[4] = { drop.m_fX - half, drop.m_fY - half, drop.m_fX + half, drop.m_fY + half };
        DrawSpriteMod(rect, kUV, m_nDropShader, colour);
    }
}

void cSceneManager::DrawLine()
{
    cObjEntity* rod = Entity(m_nRod);
    cObjEntity* lure = Entity(m_nLure);
    // Both ends need their entity and tag; if either is missing, no line is drawn.
    if (m_nLineShader < 0 || m_nRodLineTag < 0 || m_nLureLineTag < 0 || !rod || !lure || !g_pRender)
        return;
    tVect3 from;
    tVect3 to;
    rod->GetTagPos(m_nRodLineTag, &from);
    lure->GetTagPos(m_nLureLineTag, &to);
    // The line shader is a setting shared by the whole renderer. Without putting it back, later
    // lines would be drawn with the rod's shader.
    const int kept = cRender::GetLineShader();
    cRender::SetLineShader(m_nLineShader);
    g_pRender->DrawLine3D(&from, &to, 0xFFFFFFFFu);
    cRender::SetLineShader(kept);
}

void cSceneManager::DrawLastEnt(intptr_t)
{
    // The callback carries no object, so it goes through the global pointer, which may be null
    // when it is called.
    if (g_pSceneManager)
        g_pSceneManager->DrawLine();
}
