/*
 * Turns changes of the copied state record into sound and portal changes on the client.
 * CustomDataChanged loads the sounds still needed, then hands the wanted step to PlaySoundA, which
 * starts one source. Update moves that source and, once it has run out, asks PlaySoundA for the
 * step that follows. They share the step in m_nPlayStep and the source in m_nSource, where -1
 * means none.
 */
#include "common/objects/ObjClTrain.h"

#include <cstdint>

#include "common/objects/ObjTrain.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/modules/ModuleTables.h"
#include "engine/server/SpServer.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/SndProperty.h"
#include "engine/world/LevelState.h"

IMPLEMENT_ENTITY_CLASS(cObjClTrain, "obj_cl_train", &cObjEntity::s_Replicator)

namespace {

// Sound id n names the server's sound entry n - 1.
constexpr int kSoundConfigBase = cSpServer::CONFIG_SOUNDS - 1;

} // namespace

cObjClTrain::cObjClTrain() : m_aSounds{ -1, -1, -1 } {}

cObjClTrain::~cObjClTrain()
{
    // The source goes first, since it plays one of the sounds released below.
    StopSound();
    for (int32_t& sound : m_aSounds) {
        if (sound != -1 && g_pSndManager)
            g_pSndManager->ReleaseSound(sound);
        sound = -1;
    }
}

void cObjClTrain::Destroy()
{
    cObjEntity::Destroy();
}

void cObjClTrain::DestroyPhysModel()
{
    cObjEntity::DestroyPhysModel();
}

int cObjClTrain::UserId() const
{
    return int(intptr_t(this));
}

void cObjClTrain::StopSound()
{
    if (IsSourceValid())
        g_pSndManager->DeleteSource(m_nSource);
    m_nSource = -1;
}

bool cObjClTrain::IsSourceValid()
{
    // A source number counts as this train's only while the manager still finds this object's id
    // on it, so a number that now belongs to another sound is neither moved nor deleted here.
    return m_nSource != -1 && g_pSndManager && g_pSndManager->SourceHasId(m_nSource, UserId());
}

const char* cObjClTrain::GetSoundName(int slot)
{
    if (slot < 0 || slot >= cObjTrain::SOUND_SLOTS)
        return nullptr;
    const int id = cObjTrain::SoundId(m_State, slot);
    if (id <= 0 || kSoundConfigBase + id >= cSpServer::CONFIG_STRINGS || !g_EngineTable.EngClGetConfigString)
        return nullptr;
    return g_EngineTable.EngClGetConfigString(kSoundConfigBase + id);
}

void cObjClTrain::CustomDataChanged()
{
    guard(cObjClTrain::CustomDataChanged);
    for (int slot = 0; slot < cObjTrain::SOUND_SLOTS; slot++) {
        if (m_aSounds[slot] != -1 || cObjTrain::SoundId(m_State, slot) == 0 || !g_pSndManager)
            continue;
        const char* name = GetSoundName(slot);
        m_aSounds[slot] = name && *name ? g_pSndManager->LoadSound(name) : -1;
        if (m_aSounds[slot] == -1)
            Printf(CH_SYSTEM, "Could not load sound %d:%s from on train's client side\n", slot, name ? name : "");
    }
    // The movement state is one above the step: 0 gives STEP_NONE, 1 the start, 2 the stop and 3
    // the loop.
    const int wanted = int(cObjTrain::MoveState(m_State)) - 1;
    if (wanted != m_nPlayStep)
        PlaySoundA(wanted);
    const int portal = cObjTrain::PortalValue(m_State);
    // The sign says open or closed and the size is the portal number plus one: 5 opens portal 4,
    // -5 closes portal 4, and 0 touches none.
    if (portal != m_nPortal) {
        m_nPortal = portal;
        // The level ignores, with a line, a portal it does not hold.
        if (portal != 0 && g_pLevel)
            BspSetPortalState(*g_pLevel, portal > 0 ? portal - 1 : -portal - 1, portal > 0 ? 1 : 0);
    }
    unguard;
}

void cObjClTrain::PlaySoundA(int step)
{
    guard(cObjClTrain::PlaySoundA);
    if (step == STEP_NONE) {
        StopSound();
        return;
    }
    if (step < STEP_START || step > STEP_LOOP)
        return;
    // Falling back before the comparison below keeps a running loop going: without a start sound,
    // step 0 becomes 2, equals m_nPlayStep and returns.
    if (step == STEP_START && m_aSounds[STEP_START] == -1)
        step = STEP_LOOP;
    if (step == m_nPlayStep)
        return;
    if (m_aSounds[step] == -1) {
        m_nPlayStep = STEP_NONE;
        return;
    }
    StopSound();
    m_nPlayStep = step;
    m_nSource = g_pSndManager ? g_pSndManager->NewSource(m_aSounds[step]) : -1;
    if (m_nSource == -1)
        return;
    g_pSndManager->Set_tVect3(m_nSource, SNDPROP_POSITION, m_vPos);
    g_pSndManager->Set_float(m_nSource, SNDPROP_DISPOSABLE, 1.0f);
    g_pSndManager->SourceSetId(m_nSource, UserId());
    g_pSndManager->Play(m_nSource);
    unguard;
}

void cObjClTrain::Update(float frameTime)
{
    guard(cObjClTrain::Update);
    if (IsSourceValid()) {
        g_pSndManager->Set_tVect3(m_nSource, SNDPROP_POSITION, tVect3(m_vPos.x, m_AABB.max.y, m_vPos.z));
        if (!g_pSndManager->IsPlaying(m_nSource))
            StopSound();
    } else {
        m_nSource = -1;
    }
    if (m_nSource != -1)
        return;
    if (m_nPlayStep == STEP_START) {
        PlaySoundA(STEP_LOOP);
    } else if (m_nPlayStep == STEP_LOOP) {
        // PlaySoundA ignores a step equal to m_nPlayStep, so it is cleared first to let the loop
        // start again.
        m_nPlayStep = STEP_NONE;
        PlaySoundA(STEP_LOOP);
    } else if (m_nPlayStep == STEP_STOP) {
        StopSound();
    }
    unguard;
}
