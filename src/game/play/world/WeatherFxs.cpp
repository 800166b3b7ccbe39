/*
 * Moves and draws what follows the camera: a loaded particle effect, the rain with its sounds, and
 * the light rays model. Init comes first and replaces what an earlier Init made; Update then
 * supplies the time step and Draw reads the camera. For the particle effect Draw also does the
 * advancing, with the step that Update stored. The rays take their brightness from the camera's
 * depth and view direction, and at intervals rewrite their shader's texture matrix from the lens
 * flare's sun direction.
 */
#include "game/play/world/WeatherFxs.h"

#include <algorithm>
#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/system/Random.h"
#include "engine/fx/FXBase.h"
#include "engine/fx/mods/ModEmission.h"
#include "engine/model/Mesh.h"
#include "engine/model/Model.h"
#include "engine/model/ModelLOD.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelManager.h"
#include "engine/model/ModelSkin.h"
#include "engine/modules/ModuleTables.h"
#include "engine/render/front/Render.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/ShaderPass.h"
#include "engine/shader/deform/ShaderTextureDeformation.h"
#include "engine/shader/stage/ShaderStage.h"
#include "engine/sound/SndManager.h"
#include "game/base/core/Orientation.h"
#include "game/base/core/SndFuncs.h"
#include "game/base/data/GameSettings.h"
#include "game/base/module/GameConsoleVars.h"
#include "game/play/fx/FxHelpers.h"
#include "game/play/host/WorldState.h"
#include "game/play/world/LensFlare.h"
#include "game/play/world/ObjTimeController.h"
#include "game/play/world/RainFxs.h"

namespace {

constexpr const char* kDropShader = "DropShader";
constexpr const char* kStreakShader = "fx_rainwater";
constexpr int kDrops = 512;
constexpr int kStreaks = 256;
constexpr float kAreaAhead = 5.0f;   // the drop area's centre ahead of the camera
constexpr float kRainOffset = 1.5f;

bool GamePaused()
{
    // A missing table entry counts as not paused.
    return g_EngineTable.EngSvGetGameData && g_EngineTable.EngSvGetGameData()[0] != 0;
}

bool MenuOpen()
{
    return (g_InterfaceTable.MOD_IsMainMenuOpened && g_InterfaceTable.MOD_IsMainMenuOpened()) ||
           (g_InterfaceTable.MOD_IsGameMenuOpened && g_InterfaceTable.MOD_IsGameMenuOpened());
}

void PlaySource(int source)
{
    if (source >= 0 && g_pSndManager)
        g_pSndManager->Play(source);
}

// The texture matrix of the first transform of the shader's first stage, or null.
float* TextureMatrix(int shader)
{
    cShader* object = shader >= 0 && g_pShaderManager ? g_pShaderManager->GetShader(shader) : nullptr;
    // The result points into the shader itself, so writing through it changes how the shader
    // draws. Each level is checked before the next is read, and a first deformation of another
    // kind fails the cast and gives null.
    if (!object || !object->m_pPasses[0] || object->GetNumPasses(0) <= 0)
        return nullptr;
    cShaderPass* pass = object->GetPass(0, 0);
    if (!pass || !pass->m_pStages || pass->GetNumStages() <= 0)
        return nullptr;
    cShaderStage* stage = pass->GetStage(0);
    if (!stage || !stage->m_pDeformations || stage->m_pDeformations->GetCount() <= 0)
        return nullptr;
    auto* transform = dynamic_cast<cShaderTextureDeformationTextureMatrix*>(*stage->m_pDeformations->GetAt(0));
    return transform ? transform->m_mMatrix : nullptr;
}

// The normalised third column of the matrix, the fallback when it is zero.
tVect3 ThirdColumn(const float* m, const tVect3& fallback)
{
    // The matrix is stored as rows of four, so a column is every fourth element.
    tVect3 v(m[2], m[6], m[10]);
    return VecNormalize(&v) ? v : fallback;
}

} // namespace

// ---- cCameraRainFx

cCameraRainFx::~cCameraRainFx()
{
    FxDestroy(&m_pEffect);
}

void cCameraRainFx::Init(const char* name)
{
    guard(cCameraRainFx::Init);
    FxDestroy(&m_pEffect);
    // The input was found in the effect just destroyed, so it is dropped before the new effect is
    // loaded and searched.
    m_pInput = nullptr;
    m_pEffect = FxLoad(name, nullptr, nullptr);
    m_pInput = FXFindInput(m_pEffect);
    if (m_pInput)
        m_pInput->Update(0.0f);
    unguard;
}

// Starting alone shows nothing: m_bPaused begins at 1, so Resume must be called too before Draw
// displays the effect.
void cCameraRainFx::Start()
{
    m_bStarted = 1;
    FxSend(m_pEffect, FXCMD_PLAY);
}

void cCameraRainFx::Stop()
{
    m_bStarted = 0;
    FxSend(m_pEffect, FXCMD_STOP);
}

void cCameraRainFx::Update(float dt)
{
    guard(cCameraRainFx::Update);
    m_fFrameTime = dt;
    // Draw sets m_bDrawn and then calls this function, which clears it. A later call from outside
    // therefore finds 0 and only records dt for the next Draw.
    if (m_bDrawn && !m_bPaused && m_pEffect) {
        const float v = GetInput();
        if (m_pInput)
            m_pInput->value = v;
        m_pEffect->Update(dt);
    }
    m_bDrawn = 0;
    unguard;
}

void cCameraRainFx::Draw()
{
    guard(cCameraRainFx::Draw);
    m_bDrawn = 1;
    // With the setting off the effect is neither advanced here nor drawn, but the camera position
    // below is still tracked, so switching it on again gives no false jump in speed.
    const bool on = g_GameSettings.m_byDirt != 0;
    if (!GamePaused() && on)
        Update(m_fFrameTime);
    // Stored only after Update, because GetInput measures the movement from the previous position;
    // stored earlier, the speed would come out as 0.
    m_vLastCameraPos = RenderCameraPos();
    if (m_bStarted && !m_bPaused && m_pEffect && on) {
        GetPos(&m_pEffect->pos);
        GetAngle(&m_pEffect->rot);
        m_pEffect->Draw();
    }
    unguard;
}

float cCameraRainFx::GetInput()
{
    if (m_fFrameTime <= 0.0f)
        return 0.0f;
    const tVect3 moved = VecDiff(RenderCameraPos(), m_vLastCameraPos);
    // A camera that moved 0.5 units in a 0.02 second frame gives 25.
    return VecLength(&moved) / m_fFrameTime;
}

// One look vector ahead of the camera.
tVect3* cCameraRainFx::GetPos(tVect3* out)
{
    *out = VecSum(RenderCameraPos(), RenderCameraLook());
    return out;
}

// Turns the camera's rotation rows into pitch, yaw and roll in degrees. A forward of (1, 0, 0)
// with up (0, 1, 0) gives yaw 90 and no pitch or roll; a forward of (0, 1, 0) gives pitch -90.
// Without a renderer the identity gives zero angles.
tVect3* cCameraRainFx::GetAngle(tVect3* out)
{
    float r[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    if (g_pRender)
        g_pRender->GetCamera().GetRotation(r);
    const tVect3 up(r[3], r[4], r[5]);
    const tVect3 fwd(r[6], r[7], r[8]);
    const float h = std::sqrt(fwd.x * fwd.x + fwd.z * fwd.z);
    const float l = std::sqrt(h * h + fwd.y * fwd.y);
    // Looking straight up or down leaves no horizontal part to divide by, so the yaw is taken as 0
    // and any turn ends up in the roll.
    const float sy = h != 0.0f ? -fwd.x / h : 0.0f;
    const float cy = h != 0.0f ? fwd.z / h : 1.0f;
    const float cx = l != 0.0f ? h / l : 1.0f;
    const float sx = l != 0.0f ? fwd.y / l : 0.0f;
    // The up row turned back by yaw and pitch leaves the roll.
    const float m[3][3] = { { cy, sx * sy, -cx * sy }, { 0.0f, cx, sx }, { sy, -sx * cy, cx * cy } };
    const tVect3 u(up.x * m[0][0] + up.y * m[1][0] + up.z * m[2][0], up.x * m[0][1] + up.y * m[1][1] + up.z * m[2][1],
                   up.x * m[0][2] + up.y * m[1][2] + up.z * m[2][2]);
    *out = tVect3(std::atan2(-sx, cx) * RAD2DEG, std::atan2(-sy, cy) * RAD2DEG, std::atan2(-u.x, u.y) * RAD2DEG);
    return out;
}

// ---- cRainFx

cRainFx::~cRainFx()
{
    // The source was created from the rain proto, so it is released before it.
    ClearSoundSource(&m_nRainSource);
    ClearSoundProto(&m_nRainProto);
    ClearSoundProto(&m_nThunderProto);
    DeleteRainFX(&m_pRain);
}

// The name is ignored: shaders, particle counts and sounds are fixed here. A sound that fails to
// load leaves the particles working.
void cRainFx::Init(const char*)
{
    guard(cRainFx::Init);
    DeleteRainFX(&m_pRain);
    ClearSoundSource(&m_nRainSource);
    ClearSoundProto(&m_nRainProto);
    ClearSoundProto(&m_nThunderProto);
    m_pRain = CreateRainFX(kDropShader, kDrops, kStreakShader, kStreaks);
    m_nThunderProto = LoadSound("thunder");
    m_nRainProto = LoadSound("rain");
    if (m_nRainProto >= 0 && g_pSndManager)
        m_nRainSource = g_pSndManager->NewSource(m_nRainProto);
    unguard;
}

void cRainFx::Start()
{
    m_bStarted = 1;
    m_nState = STATE_STARTING;
    // The clock restarts on Start and on Stop, since GetInput measures both ramps from it.
    m_fTime = 0.0f;
    if (m_pRain)
        m_pRain->SetRaining(1);
    PlaySource(m_nRainSource);
}

void cRainFx::Stop()
{
    // Cleared at once, so a Resume while the rain is still running out does not bring the sound
    // back.
    m_bStarted = 0;
    m_nState = STATE_STOPPING;
    m_fTime = 0.0f;
    if (m_pRain)
        m_pRain->SetRaining(0);
    StopSource(m_nRainSource);
}

void cRainFx::StopRainSound()
{
    if (m_nRainSource >= 0 && SoundIsPlaying(m_nRainSource))
        StopSource(m_nRainSource);
}

// Only the sound stops. The rain's own Update and Draw do not look at m_bPaused, so the particles
// carry on.
void cRainFx::Pause()
{
    m_bPaused = 1;
    StopRainSound();
}

void cRainFx::Resume()
{
    m_bPaused = 0;
    // A loop that is already playing is left alone, so repeated calls do not restart it.
    if (m_nRainSource >= 0 && !SoundIsPlaying(m_nRainSource) && m_bStarted)
        PlaySource(m_nRainSource);
}

// Replaces the base update entirely, so the rain advances on every call, drawn or not. The clocks
// run in every state, and GetInput reads the one its state needs.
void cRainFx::Update(float dt)
{
    guard(cRainFx::Update);
    m_fTime += dt;
    m_fBurstTime -= dt;
    m_fBurstPhase += dt * m_fBurstSpeed;
    if (m_pRain)
        m_pRain->Update(dt);
    unguard;
}

void cRainFx::Draw()
{
    guard(cRainFx::Draw);
    if (!m_pRain)
        return;
    const tVect3 p = RenderCameraPos();
    const tVect3 l = RenderCameraLook();
    // The height is the water's, and only the horizontal part of the look moves the centre. A
    // camera at x 10 looking along +x puts it at x 15; looking straight down leaves it below the
    // camera.
    m_pRain->m_vCenter = tVect3(p.x + l.x * kAreaAhead, g_fWaterLevel, p.z + l.z * kAreaAhead);
    m_pRain->Draw();
    unguard;
}

void cRainFx::Burst(float duration, float amplitude)
{
    m_nState = STATE_BURST;
    m_fBurstTime = duration;
    m_fBurstPhase = 0.0f;
    // A random speed makes bursts swing at different rates.
    m_fBurstSpeed = float(RandomInt()) * 0.00019175345f;
    m_fBurstAmplitude = amplitude;
}

void cRainFx::Thunder()
{
    PlayDisposableSound(m_nThunderProto, nullptr, nullptr);
}

// Reading the intensity can also change the state: a burst whose time has run out returns to
// steady here, not in Update.
float cRainFx::GetInput()
{
    switch (m_nState) {
    case STATE_STEADY:
        return STEADY_INPUT;
    case STATE_STARTING:
        m_nState = STATE_STEADY;
        return std::min(m_fTime, STEADY_INPUT);
    case STATE_STOPPING: {
        // Falls in a straight line to zero in five seconds: 3 after two seconds, 0 after five. The
        // state stays at stopping, so later reads keep giving 0.
        const float v = STEADY_INPUT * (1.0f - m_fTime * 0.2f);
        if (v > 0.0f)
            return v;
        m_bStarted = 0;
        return 0.0f;
    }
    case STATE_BURST:
        // The sine is shifted to 0..2 and halved, so a burst with a positive amplitude never drops
        // below the steady value. With amplitude 0.5 the result swings between 5 and 7.5 and
        // begins at 6.25.
        if (m_fBurstTime >= 0.0f)
            return STEADY_INPUT * (1.0f + m_fBurstAmplitude * (std::sin(m_fBurstPhase) + 1.0f) * 0.5f);
        m_nState = STATE_STEADY;
        return STEADY_INPUT;
    default:
        return 0.0f;
    }
}

tVect3* cRainFx::GetPos(tVect3* out)
{
    *out = VecSum(VecSum(RenderCameraPos(), VecTimes(g_vAxisY, kRainOffset)), VecTimes(RenderCameraLook(), kRainOffset));
    return out;
}

// A fixed angle, whichever way the camera turns.
tVect3* cRainFx::GetAngle(tVect3* out)
{
    *out = tVect3(0.0f, 90.0f, 0.0f);
    return out;
}

// ---- cCameraRaysFx

cCameraRaysFx::~cCameraRaysFx()
{
    if (m_pModel && g_pModelManager)
        g_pModelManager->RemoveModel(&m_pModel, 0);
    m_pModel = nullptr;
}

void cCameraRaysFx::Init()
{
    guard(cCameraRaysFx::Init);
    if (m_pModel && g_pModelManager)
        g_pModelManager->RemoveModel(&m_pModel, 0);
    m_pModel = g_pModelManager ? g_pModelManager->GetModel(MODEL, 0) : nullptr;
    m_nShader = -1;
    if (!m_pModel)
        return;
    // The shader is the one the makeup assigns to the first mesh of the first LOD. If any step of
    // the lookup fails, m_nShader stays -1 and the model is drawn without its brightness being
    // set.
    const cModelLOD* lod = m_pModel->m_pSkin ? m_pModel->m_pSkin->GetLOD(0) : nullptr;
    const cMesh* mesh = lod ? lod->GetMesh(0) : nullptr;
    if (mesh && m_pModel->m_pMakeup)
        m_nShader = m_pModel->m_pMakeup->GetShader(mesh->m_wShaderSlot);
    if (const float* t = TextureMatrix(m_nShader))
        m_vRayDir = ThirdColumn(t, m_vRayDir);
    unguard;
}

void cCameraRaysFx::Draw()
{
    guard(cCameraRaysFx::Draw);
    if (!m_pModel || !m_bVisible)
        return;
    const tVect3 p = RenderCameraPos();
    const tVect3 l = RenderCameraLook();
    const tVect3 at = VecSum(p, VecTimes(l, g_fCamModelDist));
    m_pModel->SetPos(&at);
    // The model is turned along the reversed look, so that it faces the camera.
    const tVect3 back = VecTimes(l, -1.0f);
    float angles[3];
    GetOrientationAngle(&back, angles);
    const tVect3 rot(angles[0], angles[1], angles[2]);
    m_pModel->SetRotAngles(&rot);
    // The depth factor is 1 at or above the surface and falls below it. With a deep factor of 1, a
    // camera 4 units down gives 0.6, and from 10 units down it is 0.
    const float k = std::clamp(1.0f - g_fCamModelDeepFactor * (g_fWaterLevel - p.y) * 0.1f, 0.0f, 1.0f);
    // 1 when looking straight against the rays, -1 when looking along them. For rays pointing
    // down, a camera looking up gives 1.
    const float q = -VecDot(m_vRayDir, l);
    const float lo = g_fCamModelMinAlpha, hi = g_fCamModelMaxAlpha;
    // With limits 0.2 and 0.8, q 0 and k 0.6 this gives 0.6 * 0.5 * 0.6 + 0.2 = 0.38.
    float a = (hi - lo) * (q + 1.0f) * 0.5f * k + lo;
    // The limits are put in order first, because std::clamp is undefined when the lower exceeds
    // the upper. The scale comes after the clamp, so it can take the brightness past either limit.
    a = std::clamp(a, std::min(lo, hi), std::max(lo, hi)) * m_fBrightnessScale;
    m_fLastAlpha = a;
    if (m_nShader >= 0 && g_pShaderManager && g_pShaderManager->GetShader(m_nShader))
        g_pShaderManager->SetDiffuse(m_nShader, 0, a, a, a, a);
    // Runs before the setting and menu checks, so the matrix keeps following the sun while the
    // model is not drawn.
    UpdateProjMat();
    if (g_GameSettings.m_byRays && !MenuOpen())
        m_pModel->Draw();
    unguard;
}

void cCameraRaysFx::UpdateProjMat()
{
    if (s_nProjCounter < PROJECTION_PERIOD) {
        ++s_nProjCounter;
        return;
    }
    // Reset before the checks below, so a failed attempt waits a full period before the next one.
    s_nProjCounter = 0;
    float* t = TextureMatrix(m_nShader);
    if (!t || !g_pLensFlare)
        return;
    // The lengths of the first two columns are the texture scale already in the matrix. They are
    // put back into the new matrix below, so repeated updates turn the projection without changing
    // its scale.
    const float sx = std::sqrt(t[0] * t[0] + t[4] * t[4] + t[8] * t[8]);
    const float sy = std::sqrt(t[1] * t[1] + t[5] * t[5] + t[9] * t[9]);
    float o[16];
    GetOrientationMat(&g_pLensFlare->m_vSunDir, o);
    // A vertical sun leaves the right and up rows zero: no inverse to take.
    if (o[0] == 0.0f && o[1] == 0.0f && o[2] == 0.0f)
        return;
    float n[16];
    MatInverse(n, o);
    for (int i : { 0, 4, 8, 12 })
        n[i] *= sx;
    for (int i : { 1, 5, 9, 13 })
        n[i] *= sy;
    std::copy(n, n + 16, t);
    // The inverse of a pure rotation is its transpose, so this column is the normalised sun
    // direction, which Draw then compares with the look.
    m_vRayDir = ThirdColumn(n, m_vRayDir);
}

void cCameraRaysFx::GetOrientationMat(const tVect3* direction, float* out)
{
    static const float kIdentity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    // Only the 3x3 part is overwritten below; the rest stays identity. A direction of (0, 0, 1)
    // gives the identity back.
    std::copy(kIdentity, kIdentity + 16, out);
    tVect3 f = *direction;
    VecNormalize(&f);
    tVect3 right = VecCross(g_vAxisY, f);
    VecNormalize(&right);
    tVect3 up = VecCross(f, right);
    VecNormalize(&up);
    const tVect3 rows[3] = { right, up, f };
    for (int r = 0; r < 3; ++r) {
        out[r * 4 + 0] = rows[r].x;
        out[r * 4 + 1] = rows[r].y;
        out[r * 4 + 2] = rows[r].z;
    }
}

void cCameraRaysFx::SetCamModelFxScale(float x, float y, float z)
{
    // Relies on the controller and its model; without them there is nothing to scale.
    if (!g_pTimeController || !g_pTimeController->m_RaysFx.m_pModel)
        return;
    const tVect3 scale(x, y, z);
    g_pTimeController->m_RaysFx.m_pModel->SetScaleRel(&scale);
}
