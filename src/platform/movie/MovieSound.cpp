/*
 * Streams 16-bit stereo through one OpenAL source: Start makes the source, each Queue call retires
 * played buffers and appends at most one new one, and Stop releases everything. m_Buffers mirrors
 * the source's queue in order, so its front is the buffer OpenAL unqueues next. Until Start
 * succeeds m_nSource is zero and Queue does nothing.
 */
#include "platform/movie/MovieSound.h"

#include <AL/al.h>
#include <AL/alc.h>

namespace platform::movie {

bool MovieSound::Start(int rate)
{
    Stop();
    if (!alcGetCurrentContext() || rate <= 0)
        return false;
    // Clears any error left by earlier calls, so the check below sees only the source's creation.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR)
        return false;
    // The movie's sound plays at the listener's head, as a 2D sound does.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    m_nSource = source;
    m_nRate = rate;
    return true;
}

void MovieSound::Queue(const std::vector<int16_t>& stereo)
{
    if (!m_nSource)
        return;
    // What has played goes back first.
    ALint processed = 0;
    alGetSourcei(m_nSource, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed && !m_Buffers.empty(); ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_nSource, 1, &buffer);
        alDeleteBuffers(1, &buffer);
        m_Buffers.erase(m_Buffers.begin());
    }
    if (stereo.size() < 2)
        return;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_STEREO16, stereo.data(), ALsizei(stereo.size() * sizeof(int16_t)), m_nRate);
    alSourceQueueBuffers(m_nSource, 1, &buffer);
    m_Buffers.push_back(buffer);
    ALint state = AL_INITIAL;
    alGetSourcei(m_nSource, AL_SOURCE_STATE, &state);
    // A source that ran out of buffers has stopped by itself and needs a new play call.
    if (state != AL_PLAYING)
        alSourcePlay(m_nSource);
    alGetError();
}

void MovieSound::Stop()
{
    if (m_nSource && alcGetCurrentContext()) {
        alSourceStop(m_nSource);
        // Detaches the queue, because OpenAL refuses to delete buffers still attached to a source.
        alSourcei(m_nSource, AL_BUFFER, 0);
        alDeleteSources(1, &m_nSource);
        if (!m_Buffers.empty())
            alDeleteBuffers(ALsizei(m_Buffers.size()), m_Buffers.data());
        alGetError();
    }
    m_nSource = 0;
    m_Buffers.clear();
}

} // namespace platform::movie
