// The device driver's channels and playback: a sound takes a channel by
// priority when it plays, keeps it after it stops and loses it only to a more
// important sound, to its release or to a silent channel's reuse.

#include <chrono>
#include <new>

#include "engine/core/debug/DebugSystem.h"
#include "engine/sound/SndDrvDS.h"
#include "engine/sound/SndSemaphoreWait.h"
#include "platform/audio/Device.h"

using namespace platform::audio;

namespace {

bool VoicePlays(const Voice* voice)
{
    uint32_t status = 0;
    return voice && !Failed(voice->GetStatus(&status)) && (status & kVoicePlaying);
}

} // namespace

const cSndDrvDS::cChannel* cSndDrvDS::GetChannel(int channel) const
{
    return channel >= 0 && channel < m_Channels.GetCount() ? m_Channels[channel] : nullptr;
}

bool cSndDrvDS::IsValidChannel(int channel) const
{
    const cChannel* record = GetChannel(channel);
    return record && record->m_pBuffer;
}

bool cSndDrvDS::IsPlaying(int sound)
{
    return (SoundState(sound) & SNDSTATE_PLAYING) != 0;
}

int32_t cSndDrvDS::BufferVolume(const cSample& sound)
{
    const int32_t volume = sound.m_nVolume + sound.m_nOcclusion;
    return volume <= -10000 ? -10000 : volume;
}

uint32_t cSndDrvDS::StartByte(const cWave& wave, float fraction)
{
    const float bytes = float(wave.m_nSize) * fraction;
    uint32_t start = bytes > 0.0f ? uint32_t(bytes) : 0;
    // A start between the bytes of one frame would swap channels or bytes of a sample.
    const uint32_t align = wave.m_pFormat && wave.m_pFormat->m_nBlockAlign ? wave.m_pFormat->m_nBlockAlign : 1;
    start -= start % align;
    return start;
}

int cSndDrvDS::AllocChannel(int sound)
{
    guard(cSndDrvDS::AllocChannel);
    const int free = m_Channels.FindFree();
    if (free >= 0)
        return free;
    int lowest = -1, silent = -1;
    for (int i = 0; i < m_Channels.GetCount(); ++i) {
        const cChannel* channel = m_Channels[i];
        const cSample* holder = GetSound(channel->m_nSound);
        if (holder && (holder->m_nFlags & SAMPLE_STREAMING))
            continue;
        // A channel that names no sound counts as the least important; on equal priority the later wins.
        const int priority = holder ? holder->m_nPriority : -2147483647 - 1;
        const auto before = [&](int best) {
            const cSample* other = GetSound(m_Channels[best]->m_nSound);
            return priority <= (other ? other->m_nPriority : -2147483647 - 1);
        };
        if (lowest < 0 || before(lowest))
            lowest = i;
        if (!VoicePlays(channel->m_pBuffer) && (silent < 0 || before(silent)))
            silent = i;
    }
    int taken = silent;
    if (taken < 0) {
        if (lowest < 0)
            return -1;
        cSample* holder = m_Sounds[m_Channels[lowest]->m_nSound];
        const cSample* asking = GetSound(sound);
        if (holder && asking && asking->m_nPriority < holder->m_nPriority)
            return -1;
        if (holder)
            holder->m_nFlags |= SAMPLE_STOLEN;
        taken = lowest;
    }
    ReleaseChannel(taken);
    return taken;
    unguard;
}

void cSndDrvDS::ReleaseChannel(int index)
{
    guard(cSndDrvDS::ReleaseChannel);
    cChannel* channel = index >= 0 && index < m_Channels.GetCount() ? m_Channels[index] : nullptr;
    if (!channel)
        return;
    // The sound may hold another channel by now: only a link to this one goes.
    if (IsValidSound(channel->m_nSound) && m_Sounds[channel->m_nSound]->m_nChannel == index)
        m_Sounds[channel->m_nSound]->m_nChannel = -1;
    if (channel->m_pStream)
        StopStream(channel);
    if (channel->m_pBuffer)
        channel->m_pBuffer->Detach();
    delete channel;
    m_Channels[index] = nullptr;
    unguard;
}

int cSndDrvDS::Play(int sound, int rewind)
{
    guard(cSndDrvDS::Play);
    if (!IsValidSound(sound))
        return 0;
    cSample* sample = m_Sounds[sound];
    if (sample->m_nFlags & SAMPLE_STREAMING)
        return PlayStreaming(sound, rewind);
    if (IsValidChannel(sample->m_nChannel))
        return PlayChannel(sample->m_nChannel, sound, rewind);
    const int index = AllocChannel(sound);
    if (index < 0)
        return 0;
    cChannel* channel = new (std::nothrow) cChannel;
    if (!channel) {
        Printf(CH_DS, "Not enough memory: %s\n", "cSndDrvDS::Play");
        return 0;
    }
    m_Channels[index] = channel;
    if (!CreatePlayBuffer(index, sound))
        return 0;
    if (sample->m_p3D)
        channel->m_p3DBuffer = channel->m_pBuffer;
    return PlayChannel(index, sound, rewind);
    unguard;
}

int cSndDrvDS::CreatePlayBuffer(int index, int sound)
{
    guard(cSndDrvDS::CreatePlayBuffer);
    const cSemaphoreWait wait(m_pSemaphore, 100);
    cChannel* channel = m_Channels[index];
    cSample* sample = m_Sounds[sound];
    cWave* wave = m_Waves[sample->m_nWave];
    // OpenAL has no hardware buffers, so there is nothing to fall back from:
    // every buffer is a software one, on the channel's own voice, playing the
    // wave's one shared AL buffer.
    Voice* voice = m_pDirectSound ? m_pDirectSound->GetVoice(index) : nullptr;
    int32_t result = voice ? DS_OK : DSERR_UNINITIALIZED;
    if (!Failed(result) && !wave->m_Buffer.IsMade())
        result = wave->m_Buffer.Create(wave->m_pData, uint32_t(wave->m_nSize), *wave->m_pFormat);
    if (!Failed(result))
        result = voice->SetBuffer(wave->m_Buffer, sample->m_p3D != nullptr);
    if (!Failed(result)) {
        channel->m_pBuffer = voice;
        ++m_nPlayBuffersMade;
        return 1;
    }
    if (result == DSERR_INVALIDCALL || result == DSERR_CONTROLUNAVAIL)
        Printf(CH_SYSTEM, "DS: Invalid call or control unavailable\n");
    Printf(CH_SYSTEM, "DS: Could not create secondary buffer. Error: %s\n", GetErrorName(result));
    delete channel;
    m_Channels[index] = nullptr;
    return 0;
    unguard;
}

int cSndDrvDS::PlayChannel(int index, int sound, int rewind)
{
    guard(cSndDrvDS::PlayChannel);
    cChannel* channel = m_Channels[index];
    cSample* sample = m_Sounds[sound];
    const cWave* wave = m_Waves[sample->m_nWave];
    Voice* buffer = channel->m_pBuffer;
    channel->m_nSound = sound;
    buffer->SetVolume(BufferVolume(*sample));
    if (sample->m_p3D && channel->m_p3DBuffer) {
        channel->m_p3DBuffer->SetAllParameters(*sample->m_p3D);
        PlaySetExtensions(sound, index);
        Refresh3dSound();
    }
    // Every start sets the rate: a pitch that went back to 1.0 while the sound
    // was stopped must reach the buffer too.
    const float hertz = float(wave->m_pFormat->m_nSamplesPerSec) * sample->m_fPitch;
    buffer->SetFrequency(hertz > 0.0f && hertz < 4294967040.0f ? uint32_t(hertz) : 0);
    if (rewind) {
        buffer->Stop();
        sample->m_fPosition = 0.0f;
    }
    buffer->Stop();
    buffer->SetCurrentPosition(StartByte(*wave, sample->m_fPosition));
    buffer->Play((sample->m_nFlags & SAMPLE_LOOPING) != 0);
    sample->m_nChannel = index;
    sample->m_nFlags &= ~SAMPLE_STOLEN;
    return 1;
    unguard;
}

int cSndDrvDS::Stop(int sound)
{
    guard(cSndDrvDS::Stop);
    if (!IsValidSound(sound))
        return 0;
    const cSample* sample = m_Sounds[sound];
    // A stream's channel goes with its worker; every start takes a new one.
    if ((sample->m_nFlags & SAMPLE_STREAMING) && sample->m_nChannel >= 0) {
        ReleaseChannel(sample->m_nChannel);
        return 1;
    }
    // The sound keeps its channel: a later Play starts it again without a new buffer.
    if (IsValidChannel(sample->m_nChannel))
        m_Channels[sample->m_nChannel]->m_pBuffer->Stop();
    return 1;
    unguard;
}

int cSndDrvDS::SoundState(int sound)
{
    guard(cSndDrvDS::SoundState);
    if (!IsValidSound(sound))
        return 0;
    const cSample* sample = m_Sounds[sound];
    if (!IsValidChannel(sample->m_nChannel))
        return (sample->m_nFlags & SAMPLE_STOLEN) ? SNDSTATE_TERMINATED : 0;
    uint32_t status = 0;
    m_Channels[sample->m_nChannel]->m_pBuffer->GetStatus(&status);
    int state = 0;
    if (status & kVoicePlaying)
        state |= SNDSTATE_PLAYING;
    if (status & kVoiceLooping)
        state |= SNDSTATE_LOOPING;
    return state;
    unguard;
}

int cSndDrvDS::RefreshSound(float elapsed)
{
    guard(cSndDrvDS::RefreshSound);
    m_fClock += elapsed;
    s_nPlayingChannels = 0;
    for (int i = 0; i < m_Channels.GetCount(); ++i) {
        cChannel* channel = m_Channels[i];
        // A stream that ended, or never came to play, gives its channel back.
        if (channel && channel->m_pStream
            && !(channel->m_pStream->m_nFlags.load() & cStreamingChannel::kActive)) {
            ReleaseChannel(i);
            continue;
        }
        if (!channel || !channel->m_bVolumeDirty)
            continue;
        if (channel->m_pBuffer && IsValidSound(channel->m_nSound))
            channel->m_pBuffer->SetVolume(BufferVolume(*m_Sounds[channel->m_nSound]));
        channel->m_bVolumeDirty = 0;
    }
    if (m_bMorphing)
        MorphEnvironment();
    Refresh3dSound();
    return 1;
    unguard;
}

void cSndDrvDS::Refresh3dSound()
{
    if (m_b3DListener && m_pDirectSound)
        m_pDirectSound->CommitDeferred();
}
