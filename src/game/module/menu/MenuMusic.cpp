// The menu manager's music playlist, its dialog line and its black fade.

#include <algorithm>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/SndProperty.h"
#include "game/base/core/DrawFuncs.h"
#include "game/base/core/SndFuncs.h"
#include "game/base/core/StrFuncs.h"
#include "game/module/menu/MenuManager.h"

namespace {

// The end of a track is looked for on every 61st update.
constexpr uint8_t kMusicCheckTick = 60;
// SetMusicTrack's soon: the check comes on the 6th following update.
constexpr uint8_t kMusicSoonTick = 55;
// The wait in seconds that PlayDialog adds up from frame times before a new line is loaded.
constexpr float kDialogDelay = 0.5f;
constexpr float kFadeSeconds = 2.0f;
// After a fade to black ends, DrawFade paints this many further frames solid black, unless the end
// command has started a new fade.
constexpr uint8_t kSettleFrames = 2;
constexpr float kMenuScreen[4] = { 0.0f, 0.0f, 640.0f, 480.0f };
constexpr uint32_t kBlack = 0xFF000000u;

// Music and dialog both let go of their sound here; the source goes before the sound it was made
// from.
void ReleaseSourceAndProto(int* source, int* proto)
{
    ClearSoundSource(source);
    ClearSoundProto(proto);
}

} // namespace

// Appends a track to the playlist. A null or empty name, or a full list, adds nothing, but the
// tick is set to its limit in each case, so the next UpdateMusic checks at once instead of
// counting.
void cMenuManager::SetMusic(const char* track)
{
    guard(cMenuManager::SetMusic);
    m_byMusicTick = kMusicCheckTick;
    if (!track || !*track || m_byTracks >= MUSIC_TRACKS)
        return;
    Copy2StaticString(m_aszTracks[m_byTracks], track, TRACK_NAME_SIZE);
    ++m_byTracks;
    unguard;
}

// Moves the playlist on when the current track has ended. With no tracks it does nothing, not even
// count.
void cMenuManager::UpdateMusic()
{
    guard(cMenuManager::UpdateMusic);
    if (m_byTracks == 0)
        return;
    if (m_byMusicTick < kMusicCheckTick) {
        ++m_byMusicTick;
        return;
    }
    m_byMusicTick = 0;
    // The preset state of 1 counts as playing, so a source without a sound manager to ask is left
    // alone.
    if (m_nMusicSource != -1) {
        // The state reads odd while the track still plays.
        float state = 1.0f;
        if (g_pSndManager)
            g_pSndManager->Get_float(m_nMusicSource, SNDPROP_STATE, &state);
        if (int(state) & 1)
            return;
        StopMusic();
    }
    // The index wraps at the end of the list: with 3 tracks, 2 is followed by 0. An index of -1,
    // as left by ResetMusic, also leads to 0.
    m_chCurrentTrack = int8_t(m_chCurrentTrack + 1 >= m_byTracks ? 0 : m_chCurrentTrack + 1);
    m_nMusicSound = LoadSound(m_aszTracks[m_chCurrentTrack]);
    m_nMusicSource = -1;
    // The index has already moved on, so a track that fails to load is passed over and the next
    // check tries the one after it.
    if (m_nMusicSound < 0) {
        m_nMusicSound = -1;
        return;
    }
    m_nMusicSource = g_pSndManager ? g_pSndManager->NewSource(m_nMusicSound) : -1;
    if (m_nMusicSource == -1)
        ClearSoundProto(&m_nMusicSound);
    else
        g_pSndManager->Play(m_nMusicSource);
    unguard;
}

// Makes the named track, compared without regard to case, the next to play. An unknown name leaves
// the current music running.
void cMenuManager::SetMusicTrack(const char* track, int soon)
{
    guard(cMenuManager::SetMusicTrack);
    if (!track)
        return;
    for (int i = 0; i < m_byTracks; ++i) {
        if (strcasecmp(m_aszTracks[i], track) != 0)
            continue;
        StopMusic();
        // UpdateMusic steps forward before it loads, so the index is set one short: for track 0 it
        // becomes -1, and the step brings it back to 0.
        m_chCurrentTrack = int8_t(i - 1);
        if (soon)
            m_byMusicTick = kMusicSoonTick;
        return;
    }
    unguard;
}

// Keeps the playlist and rewinds it, so that the next track started is the first; ClearMusic also
// empties the list.
void cMenuManager::ResetMusic()
{
    StopMusic();
    m_chCurrentTrack = -1;
}

void cMenuManager::StopMusic()
{
    guard(cMenuManager::StopMusic);
    if (m_nMusicSource != -1 && g_pSndManager)
        g_pSndManager->Stop(m_nMusicSource, 1);
    ReleaseSourceAndProto(&m_nMusicSource, &m_nMusicSound);
    m_nMusicSource = m_nMusicSound = -1;
    unguard;
}

void cMenuManager::ClearMusic()
{
    StopMusic();
    m_byTracks = 0;
    m_chCurrentTrack = -1;
}

// Naming the line already held changes nothing, so a repeated call neither restarts the delay nor
// plays it again. A null or empty name silences the dialog.
void cMenuManager::SetDialog(const char* name)
{
    guard(cMenuManager::SetDialog);
    if (!name || !*name) {
        ClearDialogs();
        return;
    }
    if (!m_Dialog.empty() && strcasecmp(name, m_Dialog.c_str()) == 0)
        return;
    ClearDialogs();
    m_Dialog = name;
    m_nDialogPending = 1;
    m_fDialogTimer = 0.0f;
    unguard;
}

// Called with each frame's time while a line waits. With frames of 0.25 s, the first two calls
// raise the timer to 0.5 and the third loads and plays.
void cMenuManager::PlayDialog(float frameTime)
{
    guard(cMenuManager::PlayDialog);
    if (m_Dialog.empty() || !m_nDialogPending)
        return;
    ReleaseSourceAndProto(&m_nDialogSource, &m_nDialogSound);
    if (m_fDialogTimer < kDialogDelay) {
        m_fDialogTimer += frameTime;
        return;
    }
    m_fDialogTimer = 0.0f;
    m_nDialogSound = LoadSound(m_Dialog.c_str());
    if (m_nDialogSound >= 0) {
        m_nDialogSource = g_pSndManager ? g_pSndManager->NewSource(m_nDialogSound) : -1;
        PlaySoundA(m_nDialogSource, nullptr);
    } else {
        m_nDialogSound = -1;
    }
    // Cleared even when the load failed, so a line that cannot be loaded is not tried again every
    // frame. The name stays for SetDialog's comparison.
    m_nDialogPending = 0;
    unguard;
}

void cMenuManager::ClearDialogs()
{
    ReleaseSourceAndProto(&m_nDialogSource, &m_nDialogSound);
    m_Dialog.clear();
    m_nDialogPending = 0;
    m_fDialogTimer = 0.0f;
}

// Darkens the screen; the command, if there is one, runs once the screen is black.
void cMenuManager::FadeIn(const char* command)
{
    m_FadeEndCommand = command ? command : "";
    m_byFadeMode = FADE_TO_BLACK;
    m_fFadeTime = kFadeSeconds;
    m_byFadeSettle = 0;
}

void cMenuManager::FadeOut(const char* command)
{
    m_FadeEndCommand = command ? command : "";
    m_byFadeMode = FADE_FROM_BLACK;
    m_fFadeTime = kFadeSeconds;
    m_byFadeSettle = 0;
}

void cMenuManager::DrawFade()
{
    guard(cMenuManager::DrawFade);
    m_fFadeTime -= m_fFrameTime;
    if (m_byFadeMode == FADE_NONE) {
        if (m_byFadeSettle < kSettleFrames) {
            DrawSpriteMod(kMenuScreen, kBlack);
            ++m_byFadeSettle;
        }
        return;
    }
    // The time starts at 2 s but the clamp holds f at 1 until the last second, so a fade to black
    // stays clear for the first second. With 0.25 s left, f is 0.75 and the alpha 191.
    float f = std::clamp(m_fFadeTime, 0.0f, 1.0f);
    if (m_byFadeMode == FADE_TO_BLACK)
        f = 1.0f - f;
    const uint32_t alpha = uint32_t(f * 255.0f);
    DrawSpriteMod(kMenuScreen, alpha << 24);
    if (m_fFadeTime < 0.0f) {
        // The fade's state is reset and the command moved to a local before it runs, because a
        // command that starts another fade would otherwise have its new state wiped here.
        const std::string command = std::move(m_FadeEndCommand);
        m_FadeEndCommand.clear();
        m_byFadeMode = FADE_NONE;
        m_byFadeSettle = 0;
        m_fFadeTime = 0.0f;
        if (!command.empty())
            MenuExec(command.c_str(), true);
    }
    unguard;
}
