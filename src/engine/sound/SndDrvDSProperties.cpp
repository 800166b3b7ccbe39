// The device driver's properties of a sound, of the listener and of the whole
// device, by the ids of eSndProperty. 3D changes to a playing sound wait for
// the next refresh; volumes wait for it too, occlusion does not.

#include <algorithm>
#include <cstdint>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Saturate.h"
#include "engine/sound/SndDrvDS.h"
#include "engine/sound/SndProperty.h"
#include "engine/sound/SndSemaphoreWait.h"
#include "platform/audio/Device.h"

using namespace platform::audio;

namespace {

// Stores and reads back settings by property id, for one sound, for the listener and for the whole
// device. Setters save the value first where a later start needs it, and touch the channel's voice
// only while the sound plays; PlayChannel applies the saved state at the next start. Volume only
// marks the channel dirty for RefreshSound, and deferred 3D and reverb changes wait for
// CommitDeferred. The reverb sends share one clamping helper, while occlusion falls back to plain
// attenuation when reverb is off.
void CopyVector(float out[3], const tVect3& in)
{
    out[0] = in.x;
    out[1] = in.y;
    out[2] = in.z;
}

// An exact comparison: it only has to spot a position set again unchanged.
bool SameVector(const float a[3], const tVect3& b)
{
    return a[0] == b.x && a[1] == b.y && a[2] == b.z;
}

// Set accepts this id without effect, and Get answers 10.0 for it.
constexpr int kUnnamedId = 24;

} // namespace

// Returns 0 for an invalid sound, an unknown id, or head-relative mode on a sound without 3D data;
// other ids that change nothing still return 1.
int cSndDrvDS::Set(int sound, int id, float value)
{
    guard(cSndDrvDS::Set);
    if (!IsValidSound(sound))
        return 0;
    cSample* sample = m_Sounds[sound];
    const bool streaming = (sample->m_nFlags & SAMPLE_STREAMING) != 0;
    switch (id) {
    case SNDPROP_HEADRELATIVE:
        if (!sample->m_p3D)
            return 0;
        sample->m_p3D->m_dwMode = value != 0.0f ? kBuffer3DModeHeadRelative : kBuffer3DModeNormal;
        // IsPlaying is true only if the sound's channel exists and has a buffer, so the channel
        // may be indexed here and in the cases below without another check.
        if (IsPlaying(sound) && m_Channels[sample->m_nChannel]->m_p3DBuffer)
            m_Channels[sample->m_nChannel]->m_p3DBuffer->SetMode(sample->m_p3D->m_dwMode, true);
        return 1;
    case SNDPROP_LENGTH:
    case SNDPROP_FREQUENCY:
    case kUnnamedId:
    case SNDPROP_STATE:
        return 1;
    case SNDPROP_ENVIRONMENT:
        // Saturating keeps a float outside the integer range from an undefined conversion;
        // SetSendField then clamps to the narrower range.
        return SetEnvironment(sound, SaturateToInt32(value));
    case SNDPROP_EXCLUSION:
        return SetExclusion(sound, SaturateToInt32(value));
    case SNDPROP_OBSTRUCTION:
        return SetObstruction(sound, SaturateToInt32(value));
    case SNDPROP_OCCLUSION:
        return SetOcclusion(sound, SaturateToInt32(value));
    case SNDPROP_LOOP: {
        const bool loop = SaturateToInt32(value) != 0;
        if (loop)
            sample->m_nFlags |= SAMPLE_LOOPING;
        else
            sample->m_nFlags &= ~SAMPLE_LOOPING;
        // The buffer takes what the flag says, so that this start and the next agree.
        if (!streaming && IsPlaying(sound))
            m_Channels[sample->m_nChannel]->m_pBuffer->Play(loop);
        // A stream loops by its worker's flag and not by the voice. The atomic operations change
        // only the loop bit, so a change to another flag at the same moment is not lost.
        if (streaming && IsPlaying(sound)) {
            cStreamingChannel* stream = m_Channels[sample->m_nChannel]->m_pStream;
            if (loop)
                stream->m_nFlags.fetch_or(cStreamingChannel::kLoop);
            else
                stream->m_nFlags.fetch_and(~cStreamingChannel::kLoop);
        }
        return 1;
    }
    case SNDPROP_MINDISTANCE:
        // Only stored: the distances reach the voice when PlayChannel next sends all 3D
        // parameters.
        if (sample->m_p3D)
            sample->m_p3D->m_flMinDistance = value;
        return 1;
    case SNDPROP_MAXDISTANCE:
        if (sample->m_p3D)
            sample->m_p3D->m_flMaxDistance = value;
        return 1;
    case SNDPROP_PITCH: {
        // Changes below 0.1 % downward or 0.01 % upward are not worth a buffer call.
        const float old = sample->m_fPitch;
        // At a pitch of 1.0, a value of 1.00005 is ignored and 1.001 is taken. NaN fails both
        // comparisons and is ignored too.
        if (!(value <= old * 0.999f || value >= old * 1.0001f))
            return 1;
        sample->m_fPitch = value;
        // The pitch is already stored, and PlayChannel works out the rate from it at each start.
        if (streaming || !IsPlaying(sound))
            return 1;
        const cWave* wave = GetWave(sample->m_nWave);
        if (!wave)
            return 1;
        // A 22050 Hz wave at pitch 1.5 is set to 33075 Hz; a negative pitch becomes 0.
        const int hertz = SaturateToInt32(float(wave->m_pFormat->m_nSamplesPerSec) * value);
        if (Failed(m_Channels[sample->m_nChannel]->m_pBuffer->SetFrequency(hertz > 0 ? uint32_t(hertz) : 0)))
            Printf(CH_DS, "Error setting pitch: %f (%d)\n", double(value), hertz);
        return 1;
    }
    case SNDPROP_PLAYPOSITION: {
        float fraction = value;
        // The negated test sends NaN to the start as well.
        if (!(fraction >= 0.0f))
            fraction = 0.0f;
        if (fraction > 1.0f)
            fraction = 1.0f;
        // A later Play without rewind starts from here.
        sample->m_fPosition = fraction;
        const cWave* wave = GetWave(sample->m_nWave);
        // StartByte rounds down to a whole frame: 0.3335 of 1000 bytes with 4-byte frames is byte
        // 333, moved back to 332.
        if (!streaming && wave && IsPlaying(sound))
            m_Channels[sample->m_nChannel]->m_pBuffer->SetCurrentPosition(StartByte(*wave, fraction));
        return 1;
    }
    case SNDPROP_PRIORITY:
        // Read when AllocChannel looks for a channel to take, so a change moves no sound by
        // itself.
        sample->m_nPriority = SaturateToInt32(value);
        return 1;
    case SNDPROP_VOLUME: {
        // The stored scale is a hundred times the caller's: -12.5 becomes -1250, held between
        // -10000 and 0.
        const int volume = SaturateToInt32(value * 100.0f);
        if (volume == sample->m_nVolume)
            return 1;
        sample->m_nVolume = volume < -10000 ? -10000 : (volume > 0 ? 0 : volume);
        // Tests for a channel and not for playing, because a stopped sound keeps its channel.
        // RefreshSound sends the volume and clears the mark.
        if (sample->m_nChannel >= 0 && GetChannel(sample->m_nChannel))
            m_Channels[sample->m_nChannel]->m_bVolumeDirty = 1;
        return 1;
    }
    case SNDPROP_PRECACHE:
        if (SaturateToInt32(value) != 0)
            sample->m_nFlags |= SAMPLE_PRECACHE;
        else
            sample->m_nFlags &= ~SAMPLE_PRECACHE;
        return 1;
    default:
        return 0;
    }
    unguard;
}

int cSndDrvDS::SetIDV3(int sound, int id, const tVect3* value)
{
    guard(cSndDrvDS::SetIDV3);
    if (!IsValidSound(sound))
        return 0;
    cSample* sample = m_Sounds[sound];
    if (id != SNDPROP_POSITION && id != SNDPROP_VELOCITY)
        return 1;
    if (!sample->m_p3D || !value)
        return 0;
    float* stored = id == SNDPROP_POSITION ? sample->m_p3D->m_vPosition : sample->m_p3D->m_vVelocity;
    // Only a repeated position is skipped; a velocity is sent again even if it is the same.
    if (id == SNDPROP_POSITION && SameVector(stored, *value))
        return 1;
    CopyVector(stored, *value);
    if (IsPlaying(sound)) {
        if (Voice* voice = m_Channels[sample->m_nChannel]->m_p3DBuffer) {
            if (id == SNDPROP_POSITION)
                voice->SetPosition(stored, true);
            else
                voice->SetVelocity(stored, true);
        }
    }
    return 1;
    unguard;
}

int cSndDrvDS::Get(int sound, int id, tVect3* out)
{
    guard(cSndDrvDS::Get);
    if (!IsValidSound(sound))
        return 0;
    const cSample* sample = m_Sounds[sound];
    if (id != SNDPROP_POSITION && id != SNDPROP_VELOCITY)
        return 1;
    if (!sample->m_p3D || !out)
        return 0;
    const float* stored = id == SNDPROP_POSITION ? sample->m_p3D->m_vPosition : sample->m_p3D->m_vVelocity;
    *out = tVect3(stored[0], stored[1], stored[2]);
    return 1;
    unguard;
}

// Returns 1 for any id once the sound and pointer are valid, but leaves the output untouched for
// an unknown id, or for the frequency of a stream or a sound without a wave. Callers should set a
// default first.
int cSndDrvDS::Get(int sound, int id, float* out)
{
    guard(cSndDrvDS::Get);
    if (!IsValidSound(sound) || !out)
        return 0;
    const cSample* sample = m_Sounds[sound];
    const cWave* wave = GetWave(sample->m_nWave);
    switch (id) {
    case SNDPROP_LENGTH:
        *out = sample->m_fLength;
        break;
    case SNDPROP_FREQUENCY:
        if (wave && !(sample->m_nFlags & SAMPLE_STREAMING))
            *out = float(wave->m_pFormat->m_nSamplesPerSec);
        break;
    case SNDPROP_PLAYPOSITION: {
        *out = 0.0f;
        uint32_t cursor = 0;
        const cChannel* channel = IsValidChannel(sample->m_nChannel) ? m_Channels[sample->m_nChannel] : nullptr;
        if (channel && channel->m_pStream && channel->m_pStream->m_nDataSize > 0) {
            // The source bytes streamed stand at the write position; the play is behind it by
            // the ring's bytes in between, which are PCM and count back in source bytes.
            // Read with the refills held off, so that both are of the same refill.
            const cStreamingChannel& stream = *channel->m_pStream;
            const cSemaphoreWait wait(m_pSemaphore, 100);
            // Write position and play cursor both wrap at this size. If it is zero, or the lock or
            // cursor cannot be had, the stored start position is the answer.
            const uint32_t ring = stream.m_nSegmentSize * cStreamingChannel::kSegments;
            if (!wait.IsHeld() || ring == 0 || stream.m_nConvertedPieceSize == 0
                || Failed(channel->m_pBuffer->GetCurrentPosition(&cursor))) {
                *out = sample->m_fPosition;
                break;
            }
            // The refills write up to the playing segment, never past the play: a write
            // position on the play cursor is a whole ring ahead of it.
            uint32_t ahead = (stream.m_nWritePosition + ring - cursor % ring) % ring;
            // In a ring of 4000 bytes with the write at 1000 and the play at 3000, 2000 bytes are
            // still to be heard. Equal positions come out as 0 and stand for the full 4000.
            if (ahead == 0)
                ahead = ring;
            // Scales ring bytes back to source bytes, in 64 bits so that the product cannot
            // overflow. If conversion doubles the size, 2000 bytes ahead are 1000 source bytes;
            // with 300 streamed since a loop in 10000, that is -700, wrapped to 9300 or 0.93.
            int64_t at = stream.m_nSourceBytesStreamed.load()
                         - int64_t(ahead) * cStreamingChannel::kSourcePiece / stream.m_nConvertedPieceSize;
            // Behind a loop point the play is still in the data's last bytes.
            if (at < 0)
                at += stream.m_nDataSize;
            *out = std::clamp(float(at) / float(stream.m_nDataSize), 0.0f, 1.0f);
        } else if (IsValidChannel(sample->m_nChannel) && wave && wave->m_nSize > 0
            && !Failed(m_Channels[sample->m_nChannel]->m_pBuffer->GetCurrentPosition(&cursor)))
            *out = float(cursor) / float(wave->m_nSize);
        break;
    }
    case kUnnamedId:
        *out = 10.0f;
        break;
    case SNDPROP_STATE:
        *out = float(SoundState(sound));
        break;
    case SNDPROP_VOLUME:
        *out = float(sample->m_nVolume);
        break;
    default:
        break;
    }
    return 1;
    unguard;
}

// The value is kept even without a 3D listener, so Get still returns it.
int cSndDrvDS::SetDV3(int id, const tVect3* value)
{
    guard(cSndDrvDS::SetDV3);
    if (!value)
        return 1;
    float front[3], top[3];
    switch (id) {
    case SNDPROP_FRONT:
        m_Listener3D.m_vOrientFront = *value;
        break;
    case SNDPROP_TOP:
        m_Listener3D.m_vOrientTop = *value;
        break;
    case SNDPROP_POSITION:
        m_Listener3D.m_vPosition = *value;
        break;
    case SNDPROP_VELOCITY:
        m_Listener3D.m_vVelocity = *value;
        break;
    default:
        return 1;
    }
    if (!m_b3DListener || !m_pDirectSound)
        return 1;
    switch (id) {
    case SNDPROP_FRONT:
    case SNDPROP_TOP:
        // The device takes both axes in one call, so changing one sends the stored other along
        // with it.
        CopyVector(front, m_Listener3D.m_vOrientFront);
        CopyVector(top, m_Listener3D.m_vOrientTop);
        m_pDirectSound->SetListenerOrientation(front, top);
        break;
    case SNDPROP_POSITION:
        m_pDirectSound->SetListenerPosition(value->x, value->y, value->z);
        break;
    // Only velocity gets here, since the first switch returned for unknown ids.
    default:
        m_pDirectSound->SetListenerVelocity(value->x, value->y, value->z);
        break;
    }
    return 1;
    unguard;
}

// Answers from the stored listener and does not ask the device.
int cSndDrvDS::Get(int id, tVect3* out)
{
    if (!out)
        return 1;
    switch (id) {
    case SNDPROP_FRONT:
        *out = m_Listener3D.m_vOrientFront;
        break;
    case SNDPROP_TOP:
        *out = m_Listener3D.m_vOrientTop;
        break;
    case SNDPROP_POSITION:
        *out = m_Listener3D.m_vPosition;
        break;
    case SNDPROP_VELOCITY:
        *out = m_Listener3D.m_vVelocity;
        break;
    default:
        break;
    }
    return 1;
}

int cSndDrvDS::SetDF(int id, float value)
{
    guard(cSndDrvDS::SetDF);
    switch (id) {
    case SNDPROP_VOLUME: {
        const int32_t volume = SaturateToInt32(value * 100.0f);
        if (m_bPrimaryBuffer && m_pDirectSound)
            m_pDirectSound->SetMasterVolume(volume);
        // Kept even if there is no primary buffer to set, so that Get can report it: -6 is stored
        // as -600 and read back as -6.
        m_nPrimaryVolume = volume;
        break;
    }
    case SNDPROP_MEMORYLIMIT:
        // The limit is static and so shared by every instance of the driver.
        s_nMemoryLimit = SaturateToInt32(value);
        break;
    case SNDPROP_ENVIRONMENT:
        SwitchEnvironment(SaturateToInt32(value));
        break;
    case SNDPROP_ENVIRONMENTSIZE:
        if (m_bEAXInUse && m_pDirectSound)
            m_pDirectSound->SetReverbSize(value);
        break;
    default:
        break;
    }
    return 1;
    unguard;
}

int cSndDrvDS::Get(int id, float* out)
{
    if (id != SNDPROP_VOLUME || !out)
        return 0;
    *out = float(m_nPrimaryVolume) * 0.01f;
    return 1;
}

// PlayChannel calls this before the voice starts and commits the deferred send straight after
// through Refresh3dSound. Sounds without a 3D buffer have no send.
void cSndDrvDS::PlaySetExtensions(int sound, int channel)
{
    guard(cSndDrvDS::PlaySetExtensions);
    if (!m_bEAXInUse || !m_pDirectSound || !IsValidSound(sound) || !GetChannel(channel))
        return;
    Voice* voice = m_Channels[channel]->m_p3DBuffer;
    if (!voice)
        return;
    const int32_t result = voice->SetReverb(m_pDirectSound->GetReverbSlot(), m_Sounds[sound]->m_EAX, true);
    if (Failed(result)) {
        Printf(CH_DS, "%s\n", GetErrorName(result));
        // A device that cannot send to the reverb plays the rest of the run without it.
        if (result == DSERR_UNSUPPORTED)
            m_bEAXInUse = 0;
    }
    unguard;
}

// One field of a sound's send settings, stored and, on a playing sound, sent deferred.
int cSndDrvDS::SetSendField(int sound, int32_t tEaxBufferProperties::*field, int level, int low, int high)
{
    // With reverb off the level is dropped, not stored, and the call still succeeds.
    if (!m_bEAXInUse)
        return 1;
    // The index is not checked here: Set has done so before it calls any of the four setters.
    cSample* sample = m_Sounds[sound];
    // The member pointer lets the four setters share this clamp: a level of 500 is held to 0 for
    // obstruction but stays 500 for the room send, whose limit is 1000.
    sample->m_EAX.*field = level < low ? low : (level > high ? high : level);
    if (IsPlaying(sound) && m_pDirectSound)
        if (Voice* voice = m_Channels[sample->m_nChannel]->m_p3DBuffer)
            voice->SetReverb(m_pDirectSound->GetReverbSlot(), sample->m_EAX, true);
    return 1;
}

int cSndDrvDS::SetEnvironment(int sound, int level)
{
    return SetSendField(sound, &tEaxBufferProperties::lRoom, level, -10000, 1000);
}

int cSndDrvDS::SetObstruction(int sound, int level)
{
    return SetSendField(sound, &tEaxBufferProperties::lObstruction, level, -10000, 0);
}

int cSndDrvDS::SetExclusion(int sound, int level)
{
    return SetSendField(sound, &tEaxBufferProperties::lExclusion, level, -10000, 0);
}

int cSndDrvDS::SetOcclusion(int sound, int level)
{
    guard(cSndDrvDS::SetOcclusion);
    cSample* sample = m_Sounds[sound];
    if (m_bEAXInUse) {
        // The send carries the occlusion now; a leftover here would be added again by
        // BufferVolume.
        sample->m_nOcclusion = 0;
        return SetSendField(sound, &tEaxBufferProperties::lOcclusion, level, -10000, 0);
    }
    // Without reverb sends occlusion only quietens the sound; there is no upper bound.
    if (level < -8000)
        level = -8000;
    // Takes 90 percent: -5000 gives -4500, and the floor of -8000 gives -7200. The product is
    // 64-bit because a large positive level times 90 would overflow an int.
    sample->m_nOcclusion = int(int64_t(level) * 90 / 100);
    // Goes to the voice at once, with the sound's own volume added: -4000 and -7200 make -11200,
    // which BufferVolume raises to -10000.
    if (IsPlaying(sound))
        m_Channels[sample->m_nChannel]->m_pBuffer->SetVolume(BufferVolume(*sample));
    return 1;
    unguard;
}
