/*
 * Wraps the sound manager so that callers need not test for a missing manager or a handle of -1. A
 * name becomes a prototype, a prototype yields sources, and each kind of handle has its own
 * release call. PlayDisposableSound makes a source itself and starts it through PlaySoundA.
 */
#include "game/base/core/SndFuncs.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/front/Render.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/SndProperty.h"

namespace {

// 35 units, squared.
constexpr float DISPOSABLE_RANGE_SQ = 1225.0f;

tVect3 CameraPosition()
{
    return g_pRender ? g_pRender->GetCamera().GetPosition() : g_vZero;
}

} // namespace

int LoadSound(const char* name)
{
    guard(LoadSound);
    if (!name || !*name || !g_pSndManager)
        return -1;
    return g_pSndManager->LoadSound(name);
    unguard;
}

// The handle becomes -1 even when there is no manager, so a second call does nothing.
void ClearSoundProto(int* proto)
{
    guard(ClearSoundProto);
    if (!proto || *proto == -1)
        return;
    if (g_pSndManager)
        g_pSndManager->ReleaseSound(*proto);
    *proto = -1;
    unguard;
}

void ClearSoundSource(int* source)
{
    guard(ClearSoundSource);
    if (!source || *source == -1)
        return;
    if (g_pSndManager) {
        g_pSndManager->Stop(*source, 1);
        g_pSndManager->DeleteSource(*source);
    }
    *source = -1;
    unguard;
}

void PlaySoundA(int source, const tVect3* position)
{
    guard(PlaySoundA);
    if (source == -1 || !g_pSndManager)
        return;
    g_pSndManager->Set_tVect3(source, SNDPROP_POSITION, position ? *position : CameraPosition());
    g_pSndManager->Play(source);
    unguard;
}

int PlayDisposableSound(int proto, const tVect3* position, const float* param)
{
    guard(PlayDisposableSound);
    if (proto == -1 || !g_pSndManager)
        return -1;
    const int source = g_pSndManager->NewSource(proto);
    if (source == -1)
        return -1;
    // Marked before the distance test, so a source turned away there is also left for the manager
    // to delete.
    g_pSndManager->Set_float(source, SNDPROP_DISPOSABLE, 1.0f);
    if (param)
        g_pSndManager->Set_float(source, SNDPROP_PARAM1, *param);
    if (position) {
        const tVect3 camera = CameraPosition();
        tVect3 d;
        VecSub(&d, position, &camera);
        // Comparing squares saves the root: an offset of (21, 28, 0) gives 441 + 784 = 1225, which
        // is not above the limit and still plays.
        if (VecLengthSq(&d) > DISPOSABLE_RANGE_SQ)
            return -1;
    }
    // The position only decides whether the sound is heard: it plays at the camera.
    PlaySoundA(source, nullptr);
    return source;
    unguard;
}

int SoundIsPlaying(int source)
{
    guard(SoundIsPlaying);
    if (source == -1 || !g_pSndManager)
        return 0;
    // Starts at 0 so that an unwritten property counts as not playing; bit 0 set answers at once,
    // otherwise the manager decides.
    float state = 0.0f;
    g_pSndManager->Get_float(source, SNDPROP_STATE, &state);
    if (int(state) & 1)
        return 1;
    return g_pSndManager->IsPlaying(source);
    unguard;
}

// The game's sound definitions by name: the sound manager runs each file once and
// reports a missing one itself.
void LoadSoundScript(const char* name)
{
    guard(LoadSoundScript);
    if (g_pSndManager)
        g_pSndManager->LoadScript(name);
    unguard;
}
