/*
 * Plays one sound at a time on one AL source, either from a finished WaveBuffer or from a ring of
 * segments that the caller keeps refilling. Create makes the source, then SetBuffer or SetStream
 * gives it something to play and resets volume, pitch and 3D values. Single 3D values and reverb
 * settings are recorded first and reach AL through CommitDeferred, at once or when the caller
 * commits. For a stream, PollStream takes played segments off the queue and WriteStream fills the
 * ring and queues again, both under the stream mutex.
 */
#include "platform/audio/Voice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <algorithm>
#include <cstring>

#include "platform/audio/Device.h"
#include "platform/audio/Efx.h"

namespace platform::audio {

namespace {

// The releases ask this too: without a current context AL cannot be told to free anything, and
// they only clear their fields.
bool HasContext()
{
    return alcGetCurrentContext() != nullptr;
}

// What a new buffer of the sound API holds before its parameters are set.
tBuffer3D Default3D()
{
    // The sound faces +z with a full-circle cone, so no direction is quieter, and the far limit is
    // so distant that fading practically never stops.
    tBuffer3D p = {};
    p.m_dwSize = sizeof(tBuffer3D);
    p.m_dwInsideConeAngle = p.m_dwOutsideConeAngle = 360;
    p.m_vConeOrientation[2] = 1.0f;
    p.m_flMinDistance = 1.0f;
    p.m_flMaxDistance = 1000000000.0f;
    return p;
}

ALenum AlFormat(const tWaveFormat& format)
{
    if (format.m_wFormatTag != WAVE_FORMAT_PCM)
        return AL_NONE;
    // The frame size must match exactly: 16-bit stereo has to say 4. A depth such as 12 bits
    // counts as one byte here and is refused by the depth tests below.
    const bool frames = format.m_nBlockAlign == format.m_nChannels * (format.m_wBitsPerSample / 8);
    if (!frames)
        return AL_NONE;
    if (format.m_wBitsPerSample == 8)
        return format.m_nChannels == 1 ? AL_FORMAT_MONO8 : format.m_nChannels == 2 ? AL_FORMAT_STEREO8 : AL_NONE;
    if (format.m_wBitsPerSample == 16)
        return format.m_nChannels == 1 ? AL_FORMAT_MONO16 : format.m_nChannels == 2 ? AL_FORMAT_STEREO16 : AL_NONE;
    return AL_NONE;
}

} // namespace

bool WaveBuffer::Takes(const tWaveFormat& format)
{
    // AL takes the rate as a signed int, so anything above 0x7FFFFFFF would arrive negative.
    return AlFormat(format) != AL_NONE && format.m_nSamplesPerSec != 0 && format.m_nSamplesPerSec <= 0x7FFFFFFFu;
}

int32_t WaveBuffer::Create(const void* data, uint32_t size, const tWaveFormat& format)
{
    if (m_nBuffer)
        return DSERR_ALREADYINITIALIZED;
    if (!HasContext())
        return DSERR_UNINITIALIZED;
    const ALenum alFormat = AlFormat(format);
    if (!Takes(format))
        return DSERR_BADFORMAT;
    if (size && !data)
        return DSERR_INVALIDPARAM;
    // Drops an incomplete last frame: 1003 bytes of 16-bit stereo become 1000. Takes has already
    // ruled out a frame size of zero, so the remainder can be computed.
    const uint32_t whole = size - size % format.m_nBlockAlign;
    ClearAlError();
    ALuint buffer = 0;
    const int32_t result = NewAlBuffer(alFormat, data, ALsizei(whole), ALsizei(format.m_nSamplesPerSec), &buffer);
    if (result != DS_OK)
        return result;
    m_nBuffer = buffer;
    m_Format = format;
    return DS_OK;
}

void WaveBuffer::Release()
{
    // Voices must let go of the buffer first, through Detach or another buffer: AL refuses to
    // delete one that a source still uses, and the id is forgotten here either way.
    if (m_nBuffer && HasContext()) {
        alDeleteBuffers(1, &m_nBuffer);
        ClearAlError();
    }
    m_nBuffer = 0;
}

int32_t Voice::Create()
{
    if (m_nSource)
        return DSERR_ALREADYINITIALIZED;
    if (!HasContext())
        return DSERR_UNINITIALIZED;
    ClearAlError();
    ALuint source = 0;
    alGenSources(1, &source);
    const int32_t result = TakeAlError();
    if (result != DS_OK)
        return result;
    // Stored only after the check, so a failed Create leaves the voice without a source and may be
    // tried again.
    m_nSource = source;
    m_3D = Default3D();
    return DS_OK;
}

void Voice::Release()
{
    if (m_nSource && HasContext()) {
        // The order matters: AL does not delete buffers that a source still holds, so the source
        // is stopped and emptied before ReleaseStream frees the segments. The filters go last,
        // after the source that used them.
        alSourceStop(m_nSource);
        alSourcei(m_nSource, AL_BUFFER, 0);
        ReleaseStream();
        alDeleteSources(1, &m_nSource);
        const tEfx& efx = Efx();
        if (m_nDirectFilter && efx.DeleteFilters)
            efx.DeleteFilters(1, &m_nDirectFilter);
        if (m_nSendFilter && efx.DeleteFilters)
            efx.DeleteFilters(1, &m_nSendFilter);
        ClearAlError();
    }
    m_nDirectFilter = m_nSendFilter = m_nSlot = 0;
    m_bReverbDeferred = false;
    m_Filters = m_PendingFilters = { 1.0f, 1.0f, 1.0f, 1.0f };
    m_nSource = m_nBuffer = 0;
    m_nDataSize = m_nRate = m_nCursor = 0;
    m_bPositional = m_bDeferred = m_bStarted = false;
}

int32_t Voice::SetBuffer(const WaveBuffer& wave, bool positional)
{
    if (!m_nSource)
        return DSERR_UNINITIALIZED;
    if (!wave.IsMade())
        return DSERR_INVALIDPARAM;
    const tWaveFormat& format = wave.GetFormat();
    // AL places only mono sounds in space, so a stereo one is refused instead of being played
    // without direction.
    if (positional && format.m_nChannels != 1)
        return DSERR_INVALIDPARAM;
    ClearAlError();
    // AL rejects a change of buffer on a playing or paused source, hence the stop first.
    alSourceStop(m_nSource);
    alSourcei(m_nSource, AL_BUFFER, ALint(wave.GetId()));
    alSourcei(m_nSource, AL_LOOPING, AL_FALSE);
    alSourcef(m_nSource, AL_GAIN, 1.0f);
    alSourcef(m_nSource, AL_PITCH, 1.0f);
    const int32_t result = TakeAlError();
    if (result != DS_OK) {
        alSourcei(m_nSource, AL_BUFFER, 0);
        ClearAlError();
        m_nBuffer = 0;
        return result;
    }
    ALint size = 0;
    // The size is read back from AL, because SetCurrentPosition measures positions against what
    // the buffer really holds.
    alGetBufferi(wave.GetId(), AL_SIZE, &size);
    m_nBuffer = wave.GetId();
    m_nDataSize = size > 0 ? uint32_t(size) : 0;
    m_nRate = format.m_nSamplesPerSec;
    m_nCursor = 0;
    m_bStarted = false;
    m_bPositional = positional;
    m_bDeferred = false;
    // Position and cone of the previous sound must not carry over. The reverb filters and the slot
    // are not touched and stay as they were.
    m_3D = Default3D();
    return Apply3D();
}

// Takes the sound away but keeps the source and its filters, so the voice can be given another
// sound without a new Create.
void Voice::Detach()
{
    if (m_nSource && HasContext()) {
        alSourceStop(m_nSource);
        alSourcei(m_nSource, AL_BUFFER, 0);
        ClearAlError();
    }
    ReleaseStream();
    m_nBuffer = 0;
    m_nDataSize = m_nRate = m_nCursor = 0;
    m_bPositional = m_bDeferred = m_bStarted = false;
}

int32_t Voice::Play(bool loop)
{
    if (!m_nBuffer && !m_bStream)
        return DSERR_INVALIDCALL;
    if (m_bStream) {
        const std::lock_guard<std::mutex> lock(m_StreamMutex);
        ClearAlError();
        // A stream that plays already is left alone, and the loop argument has no effect on it,
        // since the ring goes round by itself.
        if (!m_bStreamPlaying) {
            m_bStreamPlaying = true;
            TopUpStream();
        }
        return TakeAlError();
    }
    // A sound that is already playing only has its loop flag changed; it does not start again.
    uint32_t status = 0;
    GetStatus(&status);
    ClearAlError();
    alSourcei(m_nSource, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    if (!(status & kVoicePlaying)) {
        uint32_t cursor = 0;
        // After Stop at byte 400 this answers 400 and the sound goes on from there; after it ran
        // to its end this answers 0 and it starts afresh.
        GetCurrentPosition(&cursor);
        m_nCursor = cursor;
        // A stopped source forgets an offset given before the stop: it is given again.
        alSourceStop(m_nSource);
        if (m_nCursor)
            alSourcei(m_nSource, AL_BYTE_OFFSET, ALint(m_nCursor));
        alSourcePlay(m_nSource);
        m_bStarted = true;
    }
    return TakeAlError();
}

int32_t Voice::Stop()
{
    if (!m_nBuffer && !m_bStream)
        return DSERR_INVALIDCALL;
    if (m_bStream) {
        const std::lock_guard<std::mutex> lock(m_StreamMutex);
        ClearAlError();
        alSourceStop(m_nSource);
        // Detaching the buffer empties the whole queue, which is why the count goes to 0. The head
        // stays, so a later Play begins at the start of the head segment, not at the exact byte
        // where it stopped.
        alSourcei(m_nSource, AL_BUFFER, 0);
        m_nQueued = 0;
        m_bStreamPlaying = false;
        return TakeAlError();
    }
    uint32_t cursor = 0;
    // Must come before the stop, because a stopped source no longer reports its offset.
    GetCurrentPosition(&cursor);
    m_nCursor = cursor;
    ClearAlError();
    alSourceStop(m_nSource);
    m_bStarted = false;
    return TakeAlError();
}

// Takes the stream mutex for a stream, so it must not be called while that mutex is held; the same
// goes for GetCurrentPosition.
int32_t Voice::GetStatus(uint32_t* status) const
{
    *status = 0;
    if (!m_nBuffer && !m_bStream)
        return DSERR_INVALIDCALL;
    if (m_bStream) {
        // The ring always loops; a refill that fell behind restarts it.
        const std::lock_guard<std::mutex> lock(m_StreamMutex);
        *status = m_bStreamPlaying ? kVoicePlaying | kVoiceLooping : 0;
        return DS_OK;
    }
    ClearAlError();
    ALint state = AL_INITIAL, looping = AL_FALSE;
    alGetSourcei(m_nSource, AL_SOURCE_STATE, &state);
    alGetSourcei(m_nSource, AL_LOOPING, &looping);
    if (state == AL_PLAYING)
        *status = kVoicePlaying | (looping ? kVoiceLooping : 0);
    return TakeAlError();
}

int32_t Voice::GetCurrentPosition(uint32_t* bytes) const
{
    *bytes = 0;
    if (!m_nBuffer && !m_bStream)
        return DSERR_INVALIDCALL;
    if (m_bStream) {
        const std::lock_guard<std::mutex> lock(m_StreamMutex);
        ClearAlError();
        ALint offset = 0;
        if (m_nQueued)
            alGetSourcei(m_nSource, AL_BYTE_OFFSET, &offset);
        // The offset counts from the first queued segment and may run into the second. With four
        // segments of 4096 bytes, head 3 and offset 5000, the sum 12288 + 5000 wraps at 16384 to
        // 904.
        const uint32_t size = m_nSegmentBytes * uint32_t(m_nSegments);
        *bytes = (uint32_t(m_nHead) * m_nSegmentBytes + (offset > 0 ? uint32_t(offset) : 0)) % size;
        return TakeAlError();
    }
    ClearAlError();
    ALint state = AL_INITIAL;
    alGetSourcei(m_nSource, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING || state == AL_PAUSED) {
        ALint offset = 0;
        alGetSourcei(m_nSource, AL_BYTE_OFFSET, &offset);
        *bytes = offset > 0 ? uint32_t(offset) : 0;
        return TakeAlError();
    }
    // Stop clears the flag, so a voice that was started and is no longer playing ran to its end:
    // its position returns to 0. This query therefore changes the voice's state although it is
    // const.
    if (m_bStarted) {
        m_nCursor = 0;
        m_bStarted = false;
    }
    *bytes = m_nCursor;
    return TakeAlError();
}

int32_t Voice::SetCurrentPosition(uint32_t bytes)
{
    if (!m_nBuffer && !m_bStream)
        return DSERR_INVALIDCALL;
    if (m_bStream)
        return DSERR_INVALIDCALL;
    // Zero is accepted even for an empty sound; any other position must lie inside the data.
    if (bytes && bytes >= m_nDataSize)
        return DSERR_INVALIDPARAM;
    uint32_t status = 0;
    GetStatus(&status);
    ClearAlError();
    // A playing source jumps at once; otherwise the position is kept here, because a stopped
    // source does not hold it.
    if (status & kVoicePlaying)
        alSourcei(m_nSource, AL_BYTE_OFFSET, ALint(bytes));
    else
        m_nCursor = bytes;
    return TakeAlError();
}

int32_t Voice::SetVolume(int32_t millibels)
{
    if (!m_nBuffer && !m_bStream)
        return DSERR_INVALIDCALL;
    ClearAlError();
    alSourcef(m_nSource, AL_GAIN, GainOfMillibels(millibels));
    return TakeAlError();
}

int32_t Voice::SetFrequency(uint32_t hertz)
{
    if (!m_nBuffer && !m_bStream)
        return DSERR_INVALIDCALL;
    // A stream's buffer has no frequency control.
    if (m_bStream)
        return DSERR_CONTROLUNAVAIL;
    if (hertz < kMinFrequency || hertz > kMaxFrequency || m_nRate == 0)
        return DSERR_INVALIDPARAM;
    ClearAlError();
    // Pitch is relative to the sound's own rate: 44100 on a sound recorded at 22050 gives 2.0,
    // twice as fast and an octave higher.
    alSourcef(m_nSource, AL_PITCH, float(double(hertz) / double(m_nRate)));
    return TakeAlError();
}

int32_t Voice::SetAllParameters(const tBuffer3D& parameters)
{
    if (!m_nBuffer && !m_bStream)
        return DSERR_INVALIDCALL;
    if (!m_bPositional)
        return DSERR_UNSUPPORTED;
    m_3D = parameters;
    // The record replaces every 3D value, including those still waiting, so nothing is left to
    // commit.
    m_bDeferred = false;
    return Apply3D();
}

int32_t Voice::SetPosition(const float position[3], bool deferred)
{
    if (!m_bPositional)
        return DSERR_UNSUPPORTED;
    for (int i = 0; i < 3; ++i)
        m_3D.m_vPosition[i] = position[i];
    // The flag covers the whole 3D record. A later call that is not deferred therefore also sends
    // values that were waiting, and any waiting reverb with them.
    m_bDeferred = true;
    return deferred ? DS_OK : CommitDeferred();
}

int32_t Voice::SetVelocity(const float velocity[3], bool deferred)
{
    if (!m_bPositional)
        return DSERR_UNSUPPORTED;
    for (int i = 0; i < 3; ++i)
        m_3D.m_vVelocity[i] = velocity[i];
    m_bDeferred = true;
    return deferred ? DS_OK : CommitDeferred();
}

int32_t Voice::SetMode(uint32_t mode, bool deferred)
{
    if (!m_bPositional)
        return DSERR_UNSUPPORTED;
    // Checked before the store, so a refused mode leaves the record and the flag unchanged.
    if (mode > kBuffer3DModeDisable)
        return DSERR_INVALIDPARAM;
    m_3D.m_dwMode = mode;
    m_bDeferred = true;
    return deferred ? DS_OK : CommitDeferred();
}

int32_t Voice::CommitDeferred()
{
    int32_t result = DS_OK;
    // Each flag is cleared before its values are applied, so a failure is reported once and not
    // retried by the next commit. The 3D values are applied even when the reverb failed, and the
    // reverb's result is the one answered.
    if (m_bReverbDeferred) {
        m_bReverbDeferred = false;
        result = ApplyReverb();
    }
    if (!m_bDeferred)
        return result;
    m_bDeferred = false;
    const int32_t applied = Apply3D();
    return result != DS_OK ? result : applied;
}

int32_t Voice::SetStream(const tWaveFormat& format, uint32_t segmentBytes, int segments, bool positional)
{
    if (!m_nSource)
        return DSERR_UNINITIALIZED;
    const ALenum alFormat = AlFormat(format);
    if (alFormat == AL_NONE || format.m_nSamplesPerSec == 0 || (positional && format.m_nChannels != 1))
        return alFormat == AL_NONE ? DSERR_BADFORMAT : DSERR_INVALIDPARAM;
    // Two segments are queued at a time, so a ring of one would queue the same buffer twice. Whole
    // frames per segment keep a sample from being split across two buffers.
    if (segments < 2 || segments > kMaxStreamSegments || segmentBytes == 0 || segmentBytes % format.m_nBlockAlign)
        return DSERR_INVALIDPARAM;
    // Must precede alGenBuffers, which overwrites the ids: an earlier stream's buffers could not
    // be freed afterwards.
    Detach();
    ClearAlError();
    alGenBuffers(segments, m_aStreamBuffers);
    const int32_t result = TakeAlError();
    if (result != DS_OK)
        return result;
    // The ring repeats by queueing its segments again. A looping source would never report a
    // buffer as processed, and PollStream would never move on.
    alSourcei(m_nSource, AL_LOOPING, AL_FALSE);
    alSourcef(m_nSource, AL_GAIN, 1.0f);
    alSourcef(m_nSource, AL_PITCH, 1.0f);
    m_Ring.assign(size_t(segmentBytes) * size_t(segments), 0);
    m_nSegments = segments;
    m_nSegmentBytes = segmentBytes;
    m_nHead = m_nQueued = 0;
    m_eStreamFormat = alFormat;
    m_bStream = true;
    m_bStreamPlaying = false;
    m_nRate = format.m_nSamplesPerSec;
    m_bPositional = positional;
    m_bDeferred = false;
    m_3D = Default3D();
    return Apply3D();
}

// The source must have let go of the segments before this runs; Release and Detach see to that.
void Voice::ReleaseStream()
{
    if (!m_bStream)
        return;
    if (HasContext()) {
        alDeleteBuffers(m_nSegments, m_aStreamBuffers);
        ClearAlError();
    }
    for (unsigned& buffer : m_aStreamBuffers)
        buffer = 0;
    m_Ring.clear();
    m_bStream = m_bStreamPlaying = false;
    m_nHead = m_nQueued = 0;
}

// Play and WriteStream call this with the stream mutex held.
void Voice::TopUpStream()
{
    // The playing segment and the next are queued; the refills write the rest.
    while (m_bStreamPlaying && m_nQueued < 2) {
        // With four segments, head 3 and one queued, the next is (3 + 1) % 4 = 0, the start of the
        // ring.
        const int segment = (m_nHead + m_nQueued) % m_nSegments;
        // AL copies the bytes here, so writing to a segment that is already queued is not heard
        // until the ring comes round to it again.
        alBufferData(m_aStreamBuffers[segment], m_eStreamFormat, m_Ring.data() + size_t(segment) * m_nSegmentBytes,
                     ALsizei(m_nSegmentBytes), ALsizei(m_nRate));
        alSourceQueueBuffers(m_nSource, 1, &m_aStreamBuffers[segment]);
        ++m_nQueued;
    }
    // A source whose queue ran dry has stopped by itself and is started again here. Played
    // segments must have been taken off by PollStream before, or the restart would begin with
    // them.
    ALint state = AL_INITIAL;
    alGetSourcei(m_nSource, AL_SOURCE_STATE, &state);
    if (m_bStreamPlaying && state != AL_PLAYING)
        alSourcePlay(m_nSource);
}

int32_t Voice::GetWriteCursor(uint32_t* bytes) const
{
    *bytes = 0;
    if (!m_bStream)
        return DSERR_INVALIDCALL;
    const std::lock_guard<std::mutex> lock(m_StreamMutex);
    ALint processed = 0;
    // Played segments that PollStream has not yet taken off are counted in, so the answer is the
    // start of the first segment not played out: head 2 and one processed, with segments of 4096
    // bytes, give 12288.
    if (m_nQueued)
        alGetSourcei(m_nSource, AL_BUFFERS_PROCESSED, &processed);
    *bytes = uint32_t((m_nHead + processed) % m_nSegments) * m_nSegmentBytes;
    return TakeAlError();
}

int32_t Voice::WriteStream(uint32_t offset, const void* data, uint32_t bytes)
{
    if (!m_bStream)
        return DSERR_INVALIDCALL;
    const std::lock_guard<std::mutex> lock(m_StreamMutex);
    const uint32_t size = uint32_t(m_Ring.size());
    if (offset >= size || bytes > size)
        return DSERR_INVALIDPARAM;
    // A write may pass the end of the ring once, as bytes is at most its size. In a ring of 16384,
    // 3000 bytes at offset 15000 put 1384 at the end and 1616 at the start.
    const uint32_t first = std::min(bytes, size - offset);
    memcpy(m_Ring.data() + offset, data, first);
    memcpy(m_Ring.data(), static_cast<const uint8_t*>(data) + first, bytes - first);
    ClearAlError();
    // Comes after the copy, so that a segment queued now carries the new data.
    TopUpStream();
    return TakeAlError();
}

int Voice::PollStream()
{
    if (!m_bStream)
        return 0;
    const std::lock_guard<std::mutex> lock(m_StreamMutex);
    ALint processed = 0;
    if (m_nQueued)
        alGetSourcei(m_nSource, AL_BUFFERS_PROCESSED, &processed);
    // Only takes segments off; the queue is filled again by the next WriteStream, once fresh data
    // is in the ring. The caller polls first and uses the count to know how many segments to
    // write.
    for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_nSource, 1, &buffer);
    }
    // Head and count move together, so head plus count still names the next segment to queue: head
    // 3 with two queued and both processed becomes head 1 with none.
    m_nHead = (m_nHead + processed) % m_nSegments;
    m_nQueued -= processed;
    ClearAlError();
    return processed;
}

const uint8_t* Voice::GetStreamData() const
{
    // Points into the ring itself, so it is good only until the stream is released, and reading
    // through it does not take the mutex.
    return m_bStream ? m_Ring.data() : nullptr;
}

int32_t Voice::SetReverb(unsigned slot, const tReverbBuffer& properties, bool deferred)
{
    if (!m_nSource || !HasContext())
        return DSERR_UNINITIALIZED;
    tEfx& efx = Efx();
    // The table may still be empty when the first voice asks for reverb, and is loaded then.
    if (!efx.GenFilters && !efx.Load())
        return DSERR_UNSUPPORTED;
    // The two filters are made once and kept until Release; later calls only give them new gains.
    if (!m_nDirectFilter || !m_nSendFilter) {
        ClearAlError();
        ALuint filters[2] = { 0, 0 };
        efx.GenFilters(2, filters);
        if (TakeAlError() != DS_OK)
            return DSERR_UNSUPPORTED;
        efx.Filteri(filters[0], AL_FILTER_TYPE, AL_FILTER_LOWPASS);
        efx.Filteri(filters[1], AL_FILTER_TYPE, AL_FILTER_LOWPASS);
        m_nDirectFilter = filters[0];
        m_nSendFilter = filters[1];
        if (TakeAlError() != DS_OK)
            return DSERR_UNSUPPORTED;
    }
    m_nSlot = slot;
    // The gains wait apart from those in force, so a deferred change is not heard before the
    // commit.
    m_PendingFilters = FiltersOfBuffer(properties);
    m_bReverbDeferred = true;
    return deferred ? DS_OK : CommitDeferred();
}

int32_t Voice::ApplyReverb()
{
    if (!m_nSource || !HasContext() || !m_nDirectFilter)
        return DSERR_UNINITIALIZED;
    const tEfx& efx = Efx();
    ClearAlError();
    efx.Filterf(m_nDirectFilter, AL_LOWPASS_GAIN, m_PendingFilters.m_fDirect);
    efx.Filterf(m_nDirectFilter, AL_LOWPASS_GAINHF, m_PendingFilters.m_fDirectHF);
    efx.Filterf(m_nSendFilter, AL_LOWPASS_GAIN, m_PendingFilters.m_fSend);
    efx.Filterf(m_nSendFilter, AL_LOWPASS_GAINHF, m_PendingFilters.m_fSendHF);
    // A source copies a filter's values when it is attached.
    alSourcei(m_nSource, AL_DIRECT_FILTER, ALint(m_nDirectFilter));
    // The voice uses send 0 only. Without a slot it is pointed at the null slot, which silences
    // the reverb path and leaves the direct one.
    alSource3i(m_nSource, AL_AUXILIARY_SEND_FILTER, m_nSlot ? ALint(m_nSlot) : AL_EFFECTSLOT_NULL, 0,
               ALint(m_nSendFilter));
    const int32_t result = TakeAlError();
    if (result == DS_OK)
        m_Filters = m_PendingFilters;
    return result;
}

int32_t Voice::Apply3D()
{
    if (!m_nSource || !HasContext())
        return DSERR_UNINITIALIZED;
    ClearAlError();
    const float zero[3] = { 0.0f, 0.0f, 0.0f };
    if (!m_bPositional || m_3D.m_dwMode == kBuffer3DModeDisable) {
        // At the listener's head: no direction, no distance.
        alSourcei(m_nSource, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcefv(m_nSource, AL_POSITION, zero);
        alSourcefv(m_nSource, AL_VELOCITY, zero);
        alSourcefv(m_nSource, AL_DIRECTION, zero);
        // Without rolloff, distance plays no part in the level.
        alSourcef(m_nSource, AL_ROLLOFF_FACTOR, 0.0f);
        alSourcef(m_nSource, AL_CONE_INNER_ANGLE, 360.0f);
        alSourcef(m_nSource, AL_CONE_OUTER_ANGLE, 360.0f);
        return TakeAlError();
    }
    float v[3];
    alSourcei(m_nSource, AL_SOURCE_RELATIVE, m_3D.m_dwMode == kBuffer3DModeHeadRelative ? AL_TRUE : AL_FALSE);
    AlSpace(m_3D.m_vPosition, v);
    alSourcefv(m_nSource, AL_POSITION, v);
    AlSpace(m_3D.m_vVelocity, v);
    alSourcefv(m_nSource, AL_VELOCITY, v);
    AlSpace(m_3D.m_vConeOrientation, v);
    alSourcefv(m_nSource, AL_DIRECTION, v);
    // AL accepts cone angles up to 360 degrees and rejects larger ones, so they are capped here.
    alSourcef(m_nSource, AL_CONE_INNER_ANGLE, float(m_3D.m_dwInsideConeAngle > 360 ? 360 : m_3D.m_dwInsideConeAngle));
    alSourcef(m_nSource, AL_CONE_OUTER_ANGLE,
              float(m_3D.m_dwOutsideConeAngle > 360 ? 360 : m_3D.m_dwOutsideConeAngle));
    alSourcef(m_nSource, AL_CONE_OUTER_GAIN, GainOfMillibels(m_3D.m_lConeOutsideVolume));
    // A negative minimum becomes 0, and the maximum is never below the minimum: 10 and 5 are sent
    // as 10 and 10.
    const float minimum = m_3D.m_flMinDistance > 0.0f ? m_3D.m_flMinDistance : 0.0f;
    const float maximum = m_3D.m_flMaxDistance > minimum ? m_3D.m_flMaxDistance : minimum;
    alSourcef(m_nSource, AL_REFERENCE_DISTANCE, minimum);
    alSourcef(m_nSource, AL_MAX_DISTANCE, maximum);
    // Set each time because the branch above sets it to 0: a voice leaving the disabled mode would
    // otherwise never fade with distance.
    alSourcef(m_nSource, AL_ROLLOFF_FACTOR, 1.0f);
    return TakeAlError();
}

} // namespace platform::audio
