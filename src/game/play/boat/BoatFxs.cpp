/*
 * Drives a boat's sounds, particle effects, wake and the water drops on the camera. Init binds a
 * boat and loads the resources, Update advances effects, strips and drops, and Draw works out the
 * signed speed and the wake models' state before queueing DrawLast, which does the drawing late in
 * the frame. The signed speed that Update uses therefore comes from the last Draw, and Draw uses
 * the frame time stored by Update. Release must run before the object goes away, because the
 * late-draw queue holds its address.
 */
#include "game/play/boat/BoatFxs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/system/Random.h"
#include "engine/fx/FXBase.h"
#include "engine/fx/FXManager.h"
#include "engine/fx/mods/ModEmission.h"
#include "engine/model/Model.h"
#include "engine/model/ModelMakeup.h"
#include "engine/model/ModelManager.h"
#include "engine/modules/ModuleTables.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderRecords.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/SndProperty.h"
#include "game/base/core/DrawFuncs.h"
#include "game/base/core/GeomFuncs.h"
#include "game/base/core/ModChannels.h"
#include "game/base/core/Orientation.h"
#include "game/base/core/SndFuncs.h"
#include "game/base/module/ModHelpers.h"
#include "game/play/boat/BoatRider.h"
#include "game/play/boat/ObjBaseBoat.h"
#include "game/play/fx/FFManager.h"
#include "game/play/fx/FxHelpers.h"
#include "game/play/host/CameraLink.h"
#include "game/play/host/ClientEntities.h"
#include "game/play/host/WorldState.h"
#include "game/play/world/ObjTimeController.h"

namespace {

const char* const kBoneNames[cBoatFxs::kBones] = { "spriteL", "spriteR", "trailL2", "trailL1",
                                                   "trail",   "trailR1", "trailR2" };
const char* const kWakeKinds[3] = { "f", "b", "s" };
// A new row is laid on the strips once either sprite bone has travelled this far.
constexpr float kSegmentLength = 2.0f;
// Below this speed the wave models fade out and the resting ring comes in.
constexpr float kTrailMinSpeed = 0.8f;
constexpr float kMaxSpeed = 15.0f;
constexpr float kHitCooldown = 0.3f;
constexpr int kPrimStrip = 5;

uint32_t White(float alpha)
{
    // The alpha is clamped before the conversion, so it cannot spill out of its byte: 0.5 gives
    // 127, and 1.2 gives 255.
    const uint32_t a = uint32_t(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
    return (a << 24) | 0x00FFFFFFu;
}

int LoadShaderNamed(const char* name)
{
    return g_pShaderManager ? g_pShaderManager->LoadShader(name) : -1;
}

// The shader of the model instance's first make-up entry.
int ModelShader(cModel* model)
{
    return model && model->m_pMakeup ? model->m_pMakeup->GetShader(0) : -1;
}

tVect3 Turned(const tVect3& v, const float* rot)
{
    // Row vectors: v * rot, the rows right, up, forward.
    return tVect3(v.x * rot[0] + v.y * rot[3] + v.z * rot[6], v.x * rot[1] + v.y * rot[4] + v.z * rot[7],
                  v.x * rot[2] + v.y * rot[5] + v.z * rot[8]);
}

float Distance(const tVect3& a, const tVect3& b)
{
    const tVect3 d = VecDiff(a, b);
    return VecLength(&d);
}

bool GamePaused()
{
    // Without game data the game counts as running.
    const int32_t* data = g_EngineTable.EngSvGetGameData ? g_EngineTable.EngSvGetGameData() : nullptr;
    return data && data[0];
}

} // namespace

cBoatFxs::cBoatFxs()
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < kSegments; ++j) {
            // Strip i joins columns i and i + 1 of the five-wide wake rows. For strip 1 the third
            // row, j = 2, gives the vertices 11 and 12.
            m_awWakeIndices[i][2 * j] = uint16_t(i + 5 * j);
            m_awWakeIndices[i][2 * j + 1] = uint16_t(i + 5 * j + 1);
        }
    m_vWaveDir = g_vAxisZ;
    m_vBoatForward = g_vAxisZ;
    m_vWavePos = g_vZero;
    m_vLastLeft = m_vLastRight = g_vZero;
}

bool cBoatFxs::WakeModelPath(char* out, const char* kind, const char* boatName)
{
    const int n = snprintf(out, kPathSize, "Objects/Fx/boat_trail/bt_%s_%s.skin", kind, boatName ? boatName : "");
    // snprintf returns the length the full text needs, so a value of kPathSize or more means the
    // path was cut. The buffer is then emptied and the caller skips the model.
    if (n < 0 || n >= kPathSize) {
        Printf(CH_MOD_FX, "Boat trail model name too long for boat %s\n", boatName ? boatName : "");
        out[0] = 0;
        return false;
    }
    return true;
}

void cBoatFxs::DumpRes(const char* boatName)
{
    guard(cBoatFxs::DumpRes);
    // The same sounds, models, effects and shaders as Init asks for, by the same names except for
    // the helix shader; a resource added to Init belongs here as well.
    const bool six = boatName && strcmp(boatName, "boat6") == 0;
    for (const char* name : { six ? "boat6" : "boat", "crash_medium", "crash_medium", "vegetation" }) {
        int proto = LoadSound(name);
        ClearSoundProto(&proto);
    }
    for (const char* kind : kWakeKinds) {
        char path[kPathSize];
        if (!WakeModelPath(path, kind, boatName) || !g_pModelManager)
            continue;
        cModel* model = g_pModelManager->GetModel(path, 0);
        if (model)
            g_pModelManager->RemoveModel(&model, 1);
    }
    for (const char* fx : { "fx_btprpsplash", "fx_spraytrails", "fx_wake", "fx_btexfumes" })
        if (g_fxManager)
            g_fxManager->LoadFX(fx);
    for (const char* name : { "WaterDrop", "BoatTrailSides", "BoatTrailCenter" }) {
        int shader = LoadShaderNamed(name);
        SafeDeleteShader(&shader);
    }
    unguard;
}

tVect3 cBoatFxs::BoatPos() const
{
    return m_pBoat ? m_pBoat->m_vPos : g_vZero;
}

void cBoatFxs::BoatRot(float* rot) const
{
    // Without a boat model the effects keep the world's axes.
    static const float identity[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    if (m_pBoat && m_pBoat->m_pModel)
        m_pBoat->m_pModel->GetRot(rot);
    else
        memcpy(rot, identity, sizeof(identity));
}

tVect3 cBoatFxs::TrailBonePos(int bone) const
{
    tVect3 p = BonePos(m_apBones[bone], BoatPos());
    // The strips lie on the water, so the bone's own height is dropped, however the boat pitches.
    p.y = g_fWaterLevel;
    return p;
}

void cBoatFxs::Init(cObjEntity* boat, const char* boatName)
{
    guard(cBoatFxs::Init);
    // Set before ResetTrail, which takes the boat's position as the starting point of the
    // travelled distances.
    m_pBoat = static_cast<cObjBaseBoat*>(boat);
    ResetTrail();
    for (int i = 0; i < kBones; ++i)
        m_apBones[i] = m_pBoat && m_pBoat->m_pModel ? m_pBoat->m_pModel->FindBone(kBoneNames[i]) : nullptr;
    // Without every trail bone the strips cannot be laid.
    for (cBoneStatic* bone : m_apBones)
        if (!bone)
            m_bTrailEnabled = 0;
    const bool six = boatName && strcmp(boatName, "boat6") == 0;
    if (six)
        m_nHelixShader = LoadShaderNamed("Helix_shader");
    m_nEngineProto = LoadSound(six ? "boat6" : "boat");
    if (m_nEngineProto >= 0 && g_pSndManager)
        m_nEngineSource = g_pSndManager->NewSource(m_nEngineProto);
    m_nTerrainCrashProto = LoadSound("crash_medium");
    m_nObjectCrashProto = LoadSound("crash_medium");
    m_nVegetProto = LoadSound("vegetation");
    if (m_nVegetProto >= 0 && g_pSndManager)
        m_nVegetSource = g_pSndManager->NewSource(m_nVegetProto);
    LoadWakeModels(boatName);
    const struct { int record; const char* fx; tVect3 offset; float minSpeed; uint8_t flags; } records[] = {
        { 0, "fx_btprpsplash", tVect3(0.0f, -0.5f, -4.0f), 0.5f, 1 },
        // Spray off the stern and the wake's foam only going ahead at speed.
        { 1, "fx_spraytrails", tVect3(0.0f, 0.0f, -3.5f), 3.0f, 1 },
        { 2, "fx_wake", tVect3(0.0f, 0.0f, -4.0f), 1.0f, 1 },
        { 3, "fx_btexfumes", tVect3(0.0f, 0.6f, -4.0f), 0.2f, 0 },
    };
    for (const auto& r : records) {
        // An effect that fails to load leaves its record without one, and the update then passes
        // over that record.
        cFXBase* fx = FxLoad(r.fx, nullptr, nullptr); // the effects manager logs its own failures
        if (!fx)
            continue;
        tBoatFxRecord& record = m_aRecords[r.record];
        record.m_pFx = fx;
        record.m_pInput = FXFindInput(fx);
        record.m_vOffset = r.offset;
        record.m_vAngleOffset = g_vZero;
        record.m_fMinSpeed = r.minSpeed;
        // Bit 1 stops the effect while going astern, bit 2 while the boat is not accelerating. The
        // exhaust fumes have neither and depend on speed alone.
        record.m_byStopFlags = r.flags;
    }
    m_nDropShader = LoadShaderNamed("WaterDrop");
    m_nSideShader = LoadShaderNamed("BoatTrailSides");
    m_nWakeShader = LoadShaderNamed("BoatTrailCenter");
    unguard;
}

void cBoatFxs::LoadWakeModels(const char* boatName)
{
    cModel** models[3] = { &m_pFrontModel, &m_pBackModel, &m_pRingModel };
    for (int i = 0; i < 3; ++i) {
        char path[kPathSize];
        if (g_pModelManager && WakeModelPath(path, kWakeKinds[i], boatName))
            *models[i] = g_pModelManager->GetModel(path, 0);
    }
    // Both shader indices are borrowed from the models' make-up; Release resets them without
    // deleting them.
    m_nWaveShader = ModelShader(m_pFrontModel);
    m_nRingShader = ModelShader(m_pRingModel);
}

void cBoatFxs::Release()
{
    // Sources are cleared before their prototypes.
    SafeDeleteShader(&m_nSideShader);
    SafeDeleteShader(&m_nWakeShader);
    ClearSoundSource(&m_nEngineSource);
    ClearSoundProto(&m_nEngineProto);
    ClearSoundProto(&m_nTerrainCrashProto);
    ClearSoundProto(&m_nObjectCrashProto);
    ClearSoundSource(&m_nVegetSource);
    ClearSoundProto(&m_nVegetProto);
    for (cModel** model : { &m_pFrontModel, &m_pBackModel, &m_pRingModel })
        if (*model && g_pModelManager)
            g_pModelManager->RemoveModel(model, 1);
    // These belong to the models removed just above, so the indices are only forgotten.
    m_nWaveShader = m_nRingShader = -1;
    for (tBoatFxRecord& record : m_aRecords) {
        FxDestroy(&record.m_pFx);
        // The input was looked up in the effect just destroyed, so the pointer must not outlive
        // it.
        record.m_pInput = nullptr;
    }
    SafeDeleteShader(&m_nDropShader);
    SafeDeleteShader(&m_nHelixShader);
    // The queued callback carries this object's raw address, and a call after the release would
    // use a dead object.
    if (g_pTimeController)
        g_pTimeController->RemoveLateDraw(DrawLastCallback, reinterpret_cast<intptr_t>(this));
}

void cBoatFxs::Update(float frameTime)
{
    guard(cBoatFxs::Update);
    m_fFrameTime = frameTime;
    m_fHitCooldown -= frameTime;
    // Moves the contact of the time since the last update into the "before" bit. OnHit reads that
    // bit to tell a new impact from a boat still pressed against something, which sounds once and
    // not on each tick.
    m_byContact = uint8_t((m_byContact & ~CONTACT_BEFORE) | ((m_byContact & CONTACT_NOW) ? CONTACT_BEFORE : 0));
    UpdateFxs();
    UpdateTrail(frameTime);
    // The vegetation bit has to be set again by OnTouchVeget between updates, so the rustle stops
    // at the first update without a touch.
    if (!(m_byContact & CONTACT_VEGET) && SoundIsPlaying(m_nVegetSource))
        StopSource(m_nVegetSource, 0);
    // Cleared last, so that the tests above still see the touches reported since the last update.
    m_byContact &= uint8_t(~(CONTACT_NOW | CONTACT_VEGET));
    UpdateCamBubbles(frameTime);
    unguard;
}

void cBoatFxs::UpdateFxs()
{
    if (!m_pBoat)
        return;
    const float s = std::fabs(m_fSignedSpeed);
    float rot[9];
    BoatRot(rot);
    for (tBoatFxRecord& record : m_aRecords) {
        if (!record.m_pFx)
            continue;
        // With a minimum of 3, the spray stops at a speed of 2.9 and also at -5, since its flag
        // bars going astern.
        const bool stop = s < record.m_fMinSpeed || ((record.m_byStopFlags & 1) && m_fSignedSpeed < 0.0f) ||
                          ((record.m_byStopFlags & 2) && m_pBoat->m_fAccelState <= 0.0f);
        if (stop) {
            if (record.m_pFx->state != FXSTATE_STOPPED)
                record.m_pFx->SendCmd(FXCMD_STOP);
        } else {
            if (record.m_pFx->state != FXSTATE_PLAYING)
                record.m_pFx->SendCmd(FXCMD_PLAY);
            // The offset turns with the boat: (0, 0, -4) lands four units behind it along its own
            // forward axis.
            record.m_pFx->pos = VecSum(m_pBoat->m_vPos, Turned(record.m_vOffset, rot));
            record.m_pFx->rot = VecSum(m_pBoat->m_vAngles, record.m_vAngleOffset);
        }
        // The input is fed for stopped effects too, so an effect that starts again already has the
        // current speed.
        if (record.m_pInput) {
            record.m_pInput->value = s;
            record.m_pInput->Update(0.0f);
        }
        record.m_pFx->Update(m_fFrameTime);
    }
}

void cBoatFxs::DrawFxs()
{
    for (tBoatFxRecord& record : m_aRecords)
        FxDraw(record.m_pFx);
}

void cBoatFxs::SetEngineParam(float factor, const tVect3& pos)
{
    if (m_nEngineSource < 0 || !g_pSndManager || !SoundIsPlaying(m_nEngineSource))
        return;
    // The floor of 0.15 keeps an idling engine at 750; full power gives 5000. The parameter is set
    // only while the source plays, so StartEngine has to come first.
    g_pSndManager->Set_float(m_nEngineSource, SNDPROP_PARAM1, std::clamp(factor, 0.15f, 1.0f) * 5000.0f);
    g_pSndManager->Set_tVect3(m_nEngineSource, SNDPROP_POSITION, pos);
}

void cBoatFxs::StartEngine()
{
    if (m_nEngineSource < 0 || !g_pSndManager)
        return;
    // Stopped first, so that a start always begins the sound anew.
    g_pSndManager->Stop(m_nEngineSource, 1);
    g_pSndManager->Play(m_nEngineSource);
}

void cBoatFxs::StopEngine()
{
    if (SoundIsPlaying(m_nEngineSource))
        StopSource(m_nEngineSource, 0);
}

void cBoatFxs::BeforeBoatDraw()
{
    if (m_nHelixShader < 0 || !g_pShaderManager || !m_pBoat)
        return;
    float a, r, g, b;
    g_pShaderManager->GetDiffuse(m_nHelixShader, 0, &a, &r, &g, &b);
    // Acceleration sets the helix's opacity and speed stands in when there is none: an
    // acceleration of 0.1 gives 0.3, and coasting at a speed of 2 gives 0.4. The result is capped
    // at 1 and the colour is kept.
    float alpha = std::fabs(m_pBoat->m_fAccelState) * 3.0f;
    if (alpha == 0.0f)
        alpha = m_pBoat->m_fSpeed * 0.2f;
    g_pShaderManager->SetDiffuse(m_nHelixShader, 0, std::min(alpha, 1.0f), r, g, b);
}

void cBoatFxs::OnHit(int kind, const tVect3& point, const tVect3& direction)
{
    // Recorded before the early return, so that a contact which makes no sound still counts as
    // ongoing at the next update.
    m_byContact |= CONTACT_NOW;
    if (m_fHitCooldown > 0.0f || (m_byContact & CONTACT_BEFORE))
        return;
    m_fHitCooldown = kHitCooldown;
    if (kind == 1)
        OnHitObject(point);
    else
        OnHitTerrain(point);
    DriversReactToHit();
}

void cBoatFxs::OnHitTerrain(const tVect3& point)
{
    // The crash parameter is the speed as a percentage of kMaxSpeed: 7.5 gives 50.
    const float param = m_fSignedSpeed / kMaxSpeed * 100.0f;
    PlayDisposableSound(m_nTerrainCrashProto, &point, &param);
}

void cBoatFxs::OnHitObject(const tVect3& point)
{
    const float param = m_fSignedSpeed / kMaxSpeed * 100.0f;
    PlayDisposableSound(m_nObjectCrashProto, &point, &param);
}

void cBoatFxs::DriversReactToHit()
{
    const cClientEntities* clients = ClientEntities();
    if (!m_pBoat || !clients || !clients->GetClientStruct(m_pBoat->m_nClientId) || !m_pBoat->m_pPhysObj)
        return;
    // The limits below apply to the squared speed: 1.0 is a speed of 1, and 0.4 a speed of about
    // 0.63.
    const float v2 = VecLengthSq(&m_pBoat->m_vVelocity);
    if (v2 > 1.0f) {
        cObjEntity* angler = clients->GetClientEnt(m_pBoat->m_nClientId, 0);
        const auto* rider = dynamic_cast<const cBoatRider*>(angler);
        // The "DriveHit" state is for an angler at the wheel, and the guide reacts only along with
        // it. The controller effect doesn't depend on who drives.
        if (rider && rider->DrivesBoat()) {
            SetEntModelState(angler->GetSlot(), "DriveHit", 0, 0);
            if (cObjEntity* guide = clients->GetClientEnt(m_pBoat->m_nClientId, 2))
                SetEntModelState(guide->GetSlot(), "DriveHit", 0, 0);
        }
        if (g_pFFManager)
            g_pFFManager->PlayFunction("slowcloselure", 0.5f);
    } else if (v2 > 0.4f) {
        if (g_pFFManager)
            g_pFFManager->PlayFunction("slowfarlure", 0.5f);
    }
}

void cBoatFxs::OnTouchVeget()
{
    m_byContact |= CONTACT_VEGET;
    if (m_nVegetSource < 0 || !g_pSndManager)
        return;
    // A touch reported again and again keeps one sound running and just moves it along with the
    // boat.
    if (!SoundIsPlaying(m_nVegetSource))
        g_pSndManager->Play(m_nVegetSource);
    g_pSndManager->Set_tVect3(m_nVegetSource, SNDPROP_POSITION, BoatPos());
}

void cBoatFxs::UpdateCamBubbles(float dt)
{
    if (m_pBoat && m_pBoat->m_pPhysObj) {
        const tVect3 v = m_pBoat->m_vVelocity;
        const float speed = VecLength(&v);
        if (speed > 6.0f && m_nDrops < kMaxDrops) {
            const tVect3 d = VecTimes(v, 1.0f / speed);
            const tVect3 look = CameraViewDirection(g_vAxisZ);
            float rot[9];
            BoatRot(rot);
            const float alongView = VecDot(d, look);
            const float alongBoat = d.x * rot[6] + d.y * rot[7] + d.z * rot[8];
            // Drops land only when the camera looks along the motion and the boat runs ahead. The
            // number allowed grows with speed: looking straight along at 10.5 gives 4.5 * 1.11, so
            // up to 5 drops, at most one more per update.
            if (alongView > 0.9f && alongBoat > 0.7f &&
                m_nDrops < int(alongView * (speed - 6.0f) * 1.1111112f)) {
                tBoatCamDrop& drop = m_aDrops[m_nDrops++];
                // A RandomInt of 0 gives a life of 3 s and one of 32767 gives 6 s, so the
                // one-second fades at either end never overlap.
                drop.m_fLife = drop.m_fStartLife = 3.0f + float(RandomInt()) * 3.0f / 32767.0f;
                const float size = 80.0f + float(RandomInt()) * 70.0f / 32767.0f;
                // The size is taken off the range first, so that the whole drop fits on a 640 by
                // 480 screen.
                drop.m_fLeft = (640.0f - size) * float(RandomInt()) / 32767.0f;
                drop.m_fTop = (480.0f - size) * float(RandomInt()) / 32767.0f;
                drop.m_fRight = drop.m_fLeft + size;
                drop.m_fBottom = drop.m_fTop + size;
            }
        }
    }
    for (int i = 0; i < m_nDrops;) {
        m_aDrops[i].m_fLife -= dt;
        if (m_aDrops[i].m_fLife < 0.0f) {
            // The later drops move down one place, so the index stays put and the drop now
            // standing there is aged too.
            std::copy(m_aDrops + i + 1, m_aDrops + m_nDrops, m_aDrops + i);
            --m_nDrops;
        } else {
            ++i;
        }
    }
}

void cBoatFxs::DrawCamBubbles()
{
    for (int i = 0; i < m_nDrops; ++i) {
        const tBoatCamDrop& drop = m_aDrops[i];
        float alpha = 255.0f;
        // Fades out over the last second and in over the first: 0.5 s of life left gives an alpha
        // of 127, and so does a drop 0.5 s old.
        if (drop.m_fLife < 1.0f)
            alpha = drop.m_fLife * 255.0f;
        else if (drop.m_fStartLife - drop.m_fLife < 1.0f)
            alpha = (drop.m_fStartLife - drop.m_fLife) * 255.0f;
        const float rect[4] = { drop.m_fLeft, drop.m_fTop, drop.m_fRight, drop.m_fBottom };
        DrawSpriteMod(rect, m_afDropMapping, m_nDropShader, (uint32_t(alpha) << 24) | 0x00FFFFFFu);
    }
}

void cBoatFxs::Draw()
{
    // Done here and not in the late pass, so the wave's position, opacity and direction are ready
    // when DrawLast runs.
    UpdateTrail2();
    const intptr_t self = reinterpret_cast<intptr_t>(this);
    // The entry is added only while the queue has room and doesn't hold it yet, so a second Draw
    // before the queue is emptied doesn't draw the effects twice.
    if (g_pTimeController && g_pTimeController->m_byLateDraws < cObjTimeController::MAX_LATE_DRAWS &&
        !FindLateDraw(DrawLastCallback, self))
        g_pTimeController->AddLateDraw(DrawLastCallback, self);
}

void cBoatFxs::DrawLastCallback(intptr_t effects)
{
    if (effects)
        reinterpret_cast<cBoatFxs*>(effects)->DrawLast();
}

void cBoatFxs::DrawLast()
{
    DrawTrail();
    DrawFxs();
    DrawCamBubbles();
    DrawBoatTrail();
}

// ---- strips ----

void cBoatFxs::ResetTrail()
{
    m_nSegments = 0;
    m_nFirstLive = 0;
    m_vLastLeft = m_vLastRight = BoatPos();
    m_fLeftDist = m_fRightDist = 0.0f;
    m_fCrestHeight = 0.5f;
    m_fTexRow = 0.0f;
    m_fTexRowStep = 0.5f;
    m_nTrailUpdates = 0;
}

void cBoatFxs::UpdateTrail(float dt)
{
    if (!m_bTrailEnabled || !m_pBoat)
        return;
    // The first two updates after a reset lay nothing; the third puts down the first row.
    if (++m_nTrailUpdates <= 2)
        return;
    if (m_nSegments == 0) {
        InsertFirstTrail();
        return;
    }
    // The middle of the wake rises only while the boat travels ahead; otherwise the strip stays
    // flat on the water.
    m_fCrestHeight = m_pBoat->m_nTravelDir >= 1 ? 0.5f : 0.0f;
    const tVect3 left = BonePos(m_apBones[BONE_SPRITE_L], BoatPos());
    const tVect3 right = BonePos(m_apBones[BONE_SPRITE_R], BoatPos());
    m_fLeftDist += Distance(left, m_vLastLeft);
    m_fRightDist += Distance(right, m_vLastRight);
    m_vLastLeft = left;
    m_vLastRight = right;
    // Either side reaching the length is enough, so in a turn the outer side sets the pace. Until
    // then the newest row is dragged along with the bones.
    if (m_fLeftDist < kSegmentLength && m_fRightDist < kSegmentLength) {
        UpdateTrailLast();
    } else {
        BeginTrailSegment();
        AddTrailSegment();
        AddTrailSegment2();
        EndTrailSegment();
    }
    UpdateTrailSegments(dt);
}

void cBoatFxs::InsertFirstTrail()
{
    // The four calls go in this order: the first makes room and writes the segment, the next two
    // fill its vertices at index m_nSegments, and the last raises the count. Raising it earlier
    // would put the vertices one row too far.
    BeginTrailSegment();
    AddTrailSegment();
    AddTrailSegment2();
    EndTrailSegment();
    m_vLastLeft = BonePos(m_apBones[BONE_SPRITE_L], BoatPos());
    m_vLastRight = BonePos(m_apBones[BONE_SPRITE_R], BoatPos());
    m_nFirstLive = 0;
}

void cBoatFxs::BeginTrailSegment()
{
    // With the arrays full, the oldest row drops out: two side vertices, five wake vertices and
    // one segment, so the three arrays keep matching by index. The first live index moves down
    // with them.
    if (m_nSegments >= kSegments) {
        std::copy(m_aSideVerts + 2, m_aSideVerts + kSideVerts, m_aSideVerts);
        std::copy(m_aWakeVerts + 5, m_aWakeVerts + kWakeVerts, m_aWakeVerts);
        std::copy(m_aSegments + 1, m_aSegments + kSegments, m_aSegments);
        --m_nSegments;
        if (m_nFirstLive > 0)
            --m_nFirstLive;
    }
    float left = 1.0f, right = 1.0f;
    if (m_nSegments > 0) {
        const tBoatTrailSegment& prev = m_aSegments[m_nSegments - 1];
        // Steering widens one side of the trail in proportion to speed. A steer of -0.5 at a speed
        // of 4 gives t = 2 and asks for a right spread of 3, while the left asks for 1.
        const float t = -(m_pBoat->m_fSteerState * m_pBoat->m_fSpeed);
        if (t >= 0.0f)
            right = 1.0f + t;
        else
            left = 1.0f - t;
        // The spread changes by at most a tenth from row to row and never exceeds 4, so the edges
        // bend smoothly: after a row of 1, a wanted 3 becomes 1.1.
        left = std::min(std::clamp(left, 0.9f * prev.m_fLeftSpread, 1.1f * prev.m_fLeftSpread), 4.0f);
        right = std::min(std::clamp(right, 0.9f * prev.m_fRightSpread, 1.1f * prev.m_fRightSpread), 4.0f);
    }
    tVect3 dir = VecDiff(BonePos(m_apBones[BONE_SPRITE_R], BoatPos()), BonePos(m_apBones[BONE_SPRITE_L], BoatPos()));
    const float length = VecLength(&dir);
    // Sprite bones that coincide have no direction between them, so the x axis stands in and the
    // division by zero is avoided.
    dir = length > 0.0f ? VecTimes(dir, 1.0f / length) : g_vAxisX;
    m_aSegments[m_nSegments] = tBoatTrailSegment{ dir, left, right, 0.0f, 1.5f, 0.0f, 2.0f };
}

void cBoatFxs::AddTrailSegment()
{
    for (int i = 0; i < 2; ++i) {
        tBoatTrailVertex& v = m_aSideVerts[2 * m_nSegments + i];
        v = tBoatTrailVertex{ TrailBonePos(BONE_SPRITE_L + i), g_vZero, 0u, float(i), m_fTexRow };
    }
}

void cBoatFxs::AddTrailSegment2()
{
    for (int i = 0; i < 5; ++i) {
        tBoatTrailVertex& v = m_aWakeVerts[5 * m_nSegments + i];
        v = tBoatTrailVertex{ TrailBonePos(BONE_TRAIL_L2 + i), g_vZero, 0u, 0.25f * float(i), m_fTexRow };
    }
}

void cBoatFxs::EndTrailSegment()
{
    m_fLeftDist = m_fRightDist = 0.0f;
    m_fTexRow += m_fTexRowStep;
    // The texture row swings back and forth so that neighbouring rows always meet without a jump:
    // 0, 0.5, 1, 0.5, 0, 0.5 and so on.
    if (m_fTexRow < 0.0f || m_fTexRow > 1.0f) {
        m_fTexRowStep = -m_fTexRowStep;
        m_fTexRow = 0.5f;
    }
    ++m_nSegments;
}

void cBoatFxs::UpdateTrailLast()
{
    if (m_nSegments == 0)
        return;
    const int k = m_nSegments - 1;
    // The row under the stern is held at zero opacity, so its fade-in starts only when a newer row
    // takes its place.
    m_aSegments[k].m_fSideAlpha = 0.0f;
    m_aSegments[k].m_fWakeAlpha = 0.0f;
    for (int i = 0; i < 2; ++i)
        m_aSideVerts[2 * k + i].m_vPos = TrailBonePos(BONE_SPRITE_L + i);
    for (int i = 0; i < 5; ++i)
        m_aWakeVerts[5 * k + i].m_vPos = TrailBonePos(BONE_TRAIL_L2 + i);
}

void cBoatFxs::UpdateTrailSegments(float dt)
{
    // The peak opacity grows with speed from 0.25 at rest to 1 at 11.25 and above; the side
    // strip's outward speed k grows with it, from 0.75 to 1.5.
    const float s = std::min(m_pBoat->m_fSpeed / kMaxSpeed + 0.25f, 1.0f);
    const float k = s + 0.5f;
    const float wakePeak = 0.75f * s;
    const float water = g_fWaterLevel;
    for (int i = m_nFirstLive; i < m_nSegments; ++i) {
        tBoatTrailSegment& seg = m_aSegments[i];
        tBoatTrailVertex* side = &m_aSideVerts[2 * i];
        seg.m_fSideAlpha += dt * seg.m_fSideAlphaRate;
        if (seg.m_fSideAlpha > s) {
            seg.m_fSideAlpha = s;
            // From its peak the row fades for good, at 0.75 per second, so a full opacity of 1
            // takes about 1.33 s.
            seg.m_fSideAlphaRate = -0.75f;
        }
        if (seg.m_fSideAlpha >= 0.0f) {
            // The two edges move apart along the row's own direction, left against it and right
            // with it, so an old row keeps the heading it was laid with.
            side[0].m_vPos = VecSum(side[0].m_vPos, VecTimes(seg.m_vDir, -(k * dt * seg.m_fLeftSpread)));
            side[1].m_vPos = VecSum(side[1].m_vPos, VecTimes(seg.m_vDir, k * dt * seg.m_fRightSpread));
            side[0].m_dwColor = side[1].m_dwColor = White(seg.m_fSideAlpha);
        } else {
            seg.m_fSideAlpha = 0.0f;
            side[0].m_dwColor = side[1].m_dwColor = 0u;
            // The first live index moves on only when the row before has faded too. One invisible
            // row thus stays ahead of the visible ones, and the strip's tail blends out instead of
            // ending in a hard edge.
            if (i > 0 && m_aSegments[i - 1].m_fSideAlpha <= 0.0f)
                ++m_nFirstLive;
        }
        tBoatTrailVertex* wake = &m_aWakeVerts[5 * i];
        seg.m_fWakeAlpha += dt * seg.m_fWakeAlphaRate;
        if (seg.m_fWakeAlpha > wakePeak) {
            seg.m_fWakeAlpha = wakePeak;
            seg.m_fWakeAlphaRate = -1.0f;
        }
        if (seg.m_fWakeAlpha >= 0.0f) {
            for (int j = 0; j < 2; ++j) {
                wake[j].m_vPos = VecSum(wake[j].m_vPos, VecTimes(seg.m_vDir, -(dt * seg.m_fLeftSpread)));
                wake[3 + j].m_vPos = VecSum(wake[3 + j].m_vPos, VecTimes(seg.m_vDir, dt * seg.m_fRightSpread));
            }
            // The crest sinks back to the water as the row fades: a crest of 0.5 at an opacity of
            // 0.6 stands 0.3 above the surface.
            wake[2].m_vPos.y = water + m_fCrestHeight * seg.m_fWakeAlpha;
            for (int j = 0; j < 5; ++j)
                wake[j].m_dwColor = White(seg.m_fWakeAlpha);
        } else {
            seg.m_fWakeAlpha = 0.0f;
            for (int j = 0; j < 5; ++j)
                wake[j].m_dwColor = 0u;
        }
    }
    m_nFirstLive = std::min(m_nFirstLive, kSegments);
}

void cBoatFxs::DrawBoatTrail()
{
    // A strip needs two rows to span a triangle.
    if (!m_bTrailEnabled || m_nSegments < 2 || m_nFirstLive >= m_nSegments || !g_pRender)
        return;
    static const float identity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    const int n = m_nSegments;
    // A triangle strip has two triangles fewer than vertices: 5 rows give 10 vertices and 8
    // triangles.
    if (m_nSideShader >= 0)
        g_pRender->DrawMesh(m_aSideVerts, 2 * n, 2 * n - 2, identity, m_nSideShader, RENDER_VERTEX_TMESH, kPrimStrip);
    if (m_nWakeShader >= 0)
        for (const auto& strip : m_awWakeIndices)
            g_pRender->DrawMesh(m_aWakeVerts, 5 * n, strip, 2 * n, 2 * n - 2, identity, m_nWakeShader,
                                RENDER_VERTEX_TMESH, kPrimStrip);
}

// ---- wake models ----

bool cBoatFxs::CanAddTrail() const
{
    return std::fabs(m_fSignedSpeed) >= kTrailMinSpeed;
}

void cBoatFxs::UpdateTrail2()
{
    if (!m_pBoat)
        return;
    float rot[9];
    BoatRot(rot);
    // The heading is taken level, so pitch and roll don't tilt the wave or enter the signed speed.
    tVect3 forward(rot[6], 0.0f, rot[8]);
    const float length = VecLength(&forward);
    m_vBoatForward = length > 0.0f ? VecTimes(forward, 1.0f / length) : g_vAxisZ;
    const tVect3 v = m_pBoat->m_vVelocity;
    const float speed = std::sqrt(v.x * v.x + v.z * v.z);
    const float along = v.x * m_vBoatForward.x + v.z * m_vBoatForward.z;
    // The full horizontal speed with the sign of the motion along the bow; drifting exactly
    // sideways counts as 0.
    m_fSignedSpeed = along > 0.0f ? speed : along < 0.0f ? -speed : 0.0f;
    // The wave state is 1 ahead, -1 astern and 0 for none. The ahead wave goes first, so when it
    // fades out the astern wave can start in the same pass.
    UpdateTrailF();
    UpdateTrailB();
    UpdateStaticTrail();
}

void cBoatFxs::UpdateTrailF()
{
    if (m_nWaveState == -1)
        return;
    if (m_nWaveState == 0) {
        m_fWaveAlpha = 0.0f;
        if (!(m_fSignedSpeed > 0.0f && CanAddTrail()))
            return;
        m_vWaveDir = m_vBoatForward;
    }
    // Set before the shared update, which uses the state's sign to place and turn the wave.
    m_nWaveState = 1;
    // The bow wave slides closer as the boat gets faster, from 2 units ahead near rest to 1 at 15.
    UpdateGenericTrail(2.0f - std::fabs(m_fSignedSpeed) / kMaxSpeed, &m_pFrontModel, 1);
}

void cBoatFxs::UpdateTrailB()
{
    if (m_nWaveState == 1)
        return;
    if (m_nWaveState == 0) {
        m_fWaveAlpha = 0.0f;
        if (!(m_fSignedSpeed < 0.0f && CanAddTrail()))
            return;
        m_vWaveDir = VecTimes(m_vBoatForward, -1.0f);
    }
    m_nWaveState = -1;
    UpdateGenericTrail(4.0f, &m_pBackModel, -1);
}

void cBoatFxs::UpdateGenericTrail(float offset, cModel** model, int sign)
{
    const float s = std::fabs(m_fSignedSpeed);
    const float dt = m_fFrameTime;
    // The target opacity is 0 when the boat moves against the wave's sign, so on a change of
    // direction the old wave fades before the other may start. At a speed of 8.3 it is 0.5.
    float target = CanAddTrail() && float(sign) * m_fSignedSpeed > 0.0f ? (s - kTrailMinSpeed) / kMaxSpeed : 0.0f;
    target = std::clamp(target, 0.0f, 1.0f);
    // The opacity follows its target by at most 1 per second, and min and max stop it from
    // overshooting.
    if (m_fWaveAlpha < target)
        m_fWaveAlpha = std::min(m_fWaveAlpha + dt, target);
    else
        m_fWaveAlpha = std::max(m_fWaveAlpha - dt, target);
    // Back to no wave only after the fade is complete; until then the other direction is locked
    // out.
    if (target == 0.0f && m_fWaveAlpha <= 0.0f)
        m_nWaveState = 0;
    m_vWavePos = VecSum(BoatPos(), VecTimes(m_vBoatForward, float(m_nWaveState) * offset));
    m_fWaveHeightScale = s / kMaxSpeed;
    m_fWaveAlpha = std::clamp(m_fWaveAlpha, 0.0f, 1.0f);
    const tVect3 to = VecTimes(m_vBoatForward, float(m_nWaveState));
    // The wave's direction trails the bow: a frame of 0.02 s passes a step of 0.12. With no wave
    // left the target would be a zero vector, so the turn is skipped.
    if (m_nWaveState != 0)
        LerpDirs(m_vWaveDir, &to, dt * 6.0f, &m_vWaveDir);
    m_ppWaveModel = model;
}

void cBoatFxs::UpdateStaticTrail()
{
    const float dt = m_fFrameTime;
    if (std::fabs(m_fSignedSpeed) >= kTrailMinSpeed) {
        // Moving off makes the ring widen and fade. It comes back at its first size only once its
        // opacity has gone below 0, so a short stop doesn't make a half-faded ring jump.
        m_bRingShown = 0;
    } else if (!m_bRingShown && m_fRingAlpha < 0.0f) {
        m_fRingAlpha = 0.0f;
        m_bRingShown = 1;
        m_fRingScale = 1.0f;
    }
    if (!m_bRingShown) {
        m_fRingAlpha -= dt * 1.5f;
        m_fRingScale += dt * 0.5f;
    } else {
        m_fRingAlpha = std::min(m_fRingAlpha + dt, 1.0f);
    }
}

void cBoatFxs::DrawTrail()
{
    if (!m_pBoat)
        return;
    if (m_fRingAlpha > 0.0f && m_pRingModel) {
        if (g_pShaderManager && m_nRingShader >= 0)
            g_pShaderManager->SetAlpha(m_nRingShader, std::clamp(m_fRingAlpha, 0.0f, 1.0f), 0);
        const tVect3 scale(m_fRingScale, 1.0f, m_fRingScale);
        float rot[9];
        GetOrientationMat(&m_vBoatForward, rot);
        m_pRingModel->SetScaleRel(&scale);
        m_pRingModel->SetPos(&m_pBoat->m_vPos);
        m_pRingModel->SetRot(rot);
        m_pRingModel->Draw();
    }
    cModel* wave = m_ppWaveModel ? *m_ppWaveModel : nullptr;
    if (!wave)
        return;
    // The scroll stops with the game. The added minimum speed keeps the texture creeping slowly at
    // rest.
    if (!GamePaused())
        m_fScroll += (std::fabs(m_fSignedSpeed) + kTrailMinSpeed) / kMaxSpeed * m_fFrameTime / 3.0f;
    if (g_pShaderManager && m_nWaveShader >= 0)
        if (cShader* shader = g_pShaderManager->GetShader(m_nWaveShader)) {
            shader->m_fParam1 = m_fScroll;
            g_pShaderManager->RefreshParams(m_nWaveShader);
        }
    if (m_fWaveAlpha > 0.0f) {
        // Speed sets the wave's height: at 7.5 it stands at half its modelled height.
        const tVect3 scale(1.0f, m_fWaveHeightScale, 1.0f);
        tVect3 dir(m_vWaveDir.x, 0.0f, m_vWaveDir.z);
        float rot[9];
        GetOrientationMat(&dir, rot);
        wave->SetScaleRel(&scale);
        wave->SetRot(rot);
        wave->SetPos(&m_vWavePos);
        if (g_pShaderManager && m_nWaveShader >= 0)
            g_pShaderManager->SetAlpha(m_nWaveShader, m_fWaveAlpha, 0);
        wave->Draw();
    }
}
