/*
 * Plays the angler's tackle sounds and the bite's controller effect. Init loads the prototypes and
 * opens sources for the reel, the running line and the drag; the other sounds are played once at
 * the owner's position. The angler's events start and stop the sources, while Update repeats the
 * tension sound during a fight. Init must come first, as unset handles are -1 and play nothing.
 */
#include "game/play/angler/PlayerFxs.h"

#include <algorithm>

#include "engine/core/debug/DebugSystem.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/SndProperty.h"
#include "game/base/core/SndFuncs.h"
#include "game/play/angler/ObjPlayer.h"
#include "game/play/fx/FFManager.h"
#include "game/play/fx/FxHelpers.h"

namespace {

// Loads the prototype and, when it loaded and the source slot is given, a source of it.
void LoadWithSource(const char* name, int32_t* proto, int32_t* source)
{
    *proto = LoadSound(name);
    // A source is made from its prototype, so a failed load leaves the source at -1 and the
    // methods that drive it do nothing.
    if (source && *proto >= 0 && g_pSndManager)
        *source = g_pSndManager->NewSource(*proto);
}

void SetParam(int source, float value)
{
    if (source >= 0 && g_pSndManager)
        g_pSndManager->Set_float(source, SNDPROP_PARAM1, value);
}

} // namespace

// The local object's destructor releases the sounds again, so nothing stays loaded through it.
void cPlayerFxs::DumpRes()
{
    cPlayerFxs fxs;
    fxs.Init(nullptr);
}

void cPlayerFxs::Init(cObjPlayer* owner)
{
    guard(cPlayerFxs::Init);
    m_pOwner = owner;
    LoadWithSource("overhand_cast", &m_nCastProto, nullptr);
    LoadWithSource("change_drag", &m_nDragChangeProto, nullptr);
    LoadWithSource("reel_line", &m_nReelProto, &m_nReelSource);
    LoadWithSource("line_loose", &m_nLineRunProto, &m_nLineRunSource);
    LoadWithSource("line_tensed", &m_nTensionProto, nullptr);
    LoadWithSource("drag_hard", &m_nDragProto, &m_nDragSource);
    LoadWithSource("lure_hit", &m_nWrongCastProto, nullptr);
    unguard;
}

void cPlayerFxs::PlayOnce(int proto) const
{
    if (m_pOwner)
        PlayDisposableSound(proto, &m_pOwner->m_vPos, nullptr);
}

void cPlayerFxs::Update(float frameTime)
{
    CheckTension();
    m_fTensionTimer += frameTime;
}

void cPlayerFxs::Launch()
{
    PlayOnce(m_nCastProto);
    if (m_nLineRunSource < 0 || !g_pSndManager)
        return;
    // Stopped first so that a second cast restarts the sound instead of running on from the last
    // one.
    g_pSndManager->Stop(m_nLineRunSource, 1);
    g_pSndManager->Play(m_nLineRunSource);
    // The pitch of the running line follows how hard the angler casts.
    const float factor = m_pOwner ? m_pOwner->m_fLaunchSpeedFactor : 1.0f;
    // The factor ends up within 0.1 .. 1: 5 gives 0.5, and 10 or more gives 1.
    SetParam(m_nLineRunSource, std::clamp(factor, 1.0f, 10.0f) / 10.0f);
}

void cPlayerFxs::Brake()
{
    StopSource(m_nLineRunSource, 0);
}

void cPlayerFxs::Reel()
{
    if (m_nReelSource < 0)
        return;
    // Started only when silent, so repeated calls while reeling don't restart the sound; the speed
    // parameter, 0 to 100, is still refreshed on each call.
    if (!SoundIsPlaying(m_nReelSource))
        PlaySoundA(m_nReelSource, m_pOwner ? &m_pOwner->m_vPos : nullptr);
    SetParam(m_nReelSource, (m_pOwner ? m_pOwner->GetReelSpeedFactor() : 0.0f) * 100.0f);
}

void cPlayerFxs::ReelOff()
{
    StopSource(m_nReelSource, 1);
    StopSource(m_nLineRunSource, 1);
}

void cPlayerFxs::ChangeDrag()
{
    PlayOnce(m_nDragChangeProto);
}

void cPlayerFxs::Dragging(float on)
{
    const uint8_t now = on != 0.0f ? 1 : 0;
    // Acts on a change of state alone, so the same state can be reported every tick.
    if (now == m_bDragStarted)
        return;
    m_bDragStarted = now;
    if (m_nDragSource < 0)
        return;
    if (now) {
        MakeDrag(0);
        if (!SoundIsPlaying(m_nDragSource))
            PlaySoundA(m_nDragSource, m_pOwner ? &m_pOwner->m_vPos : nullptr);
        SetParam(m_nDragSource, 100.0f);
    } else if (SoundIsPlaying(m_nDragSource)) {
        StopSource(m_nDragSource, 1);
    }
}

void cPlayerFxs::CheckTension()
{
    // The timer starts at 10, above the repeat time, so the first taut moment sounds at once;
    // after that more than 3 s must pass.
    if (!m_pOwner || !m_pOwner->m_byFighting || m_fTensionTimer <= kTensionRepeat)
        return;
    if (m_pOwner->GetLineTension() <= kTensionLimit)
        return;
    PlayOnce(m_nTensionProto);
    MakeDrag(1);
    m_fTensionTimer = 0.0f;
}

void cPlayerFxs::FishBite()
{
    if (g_pFFManager)
        g_pFFManager->PlayFunction("fishbite", 0.5f);
}

void cPlayerFxs::WrongCast()
{
    PlayOnce(m_nWrongCastProto);
}

// A source is cleared before the prototype it was made from.
void cPlayerFxs::Release()
{
    ClearSoundProto(&m_nCastProto);
    ClearSoundProto(&m_nDragChangeProto);
    ClearSoundSource(&m_nReelSource);
    ClearSoundProto(&m_nReelProto);
    ClearSoundSource(&m_nLineRunSource);
    ClearSoundProto(&m_nLineRunProto);
    ClearSoundProto(&m_nTensionProto);
    ClearSoundSource(&m_nDragSource);
    ClearSoundProto(&m_nDragProto);
    ClearSoundProto(&m_nWrongCastProto);
}
