#pragma once
// A movie's sound on the OpenAL context the sound driver made: one source fed
// with queued buffers of 16-bit stereo. Without a current context (sound off,
// a test, a dedicated server) the movie plays silent and this holds nothing.

#include <cstdint>
#include <vector>

namespace platform::movie {

class MovieSound
{
public:
    MovieSound() = default;
    ~MovieSound() { Stop(); }
    MovieSound(const MovieSound&) = delete;
    MovieSound& operator=(const MovieSound&) = delete;

    // False when there is no context to play on.
    bool Start(int rate);
    // Queues the samples and starts the source when it is not playing.
    void Queue(const std::vector<int16_t>& stereo);
    // Stops and releases the source and every buffer.
    void Stop();
    bool IsStarted() const { return m_nSource != 0; }

private:
    unsigned m_nSource = 0;
    int m_nRate = 0;
    std::vector<unsigned> m_Buffers;  // queued, oldest first
};

} // namespace platform::movie
