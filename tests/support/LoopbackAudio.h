#pragma once
// What reached the output of a loopback device: frames mixed into memory on
// demand, and the measures the sound tests take of them.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/audio/Device.h"

namespace test {

// Interleaved 16-bit stereo frames at the loopback rate.
struct tMix
{
    std::vector<int16_t> m_Frames;

    // The root mean square of one channel (0 left, 1 right), 0 to 1.
    double Rms(int channel) const
    {
        double sum = 0.0;
        const size_t frames = m_Frames.size() / 2;
        for (size_t i = 0; i < frames; ++i) {
            const double v = m_Frames[i * 2 + size_t(channel)] / 32768.0;
            sum += v * v;
        }
        return frames ? std::sqrt(sum / double(frames)) : 0.0;
    }
    // The power of one frequency in one channel (Goertzel), for comparison only.
    double Power(int channel, double hertz) const
    {
        const size_t frames = m_Frames.size() / 2;
        const double k = 2.0 * std::cos(2.0 * M_PI * hertz / platform::audio::Device::kLoopbackRate);
        double s1 = 0.0, s2 = 0.0;
        for (size_t i = 0; i < frames; ++i) {
            const double s = m_Frames[i * 2 + size_t(channel)] / 32768.0 + k * s1 - s2;
            s2 = s1;
            s1 = s;
        }
        return s1 * s1 + s2 * s2 - k * s1 * s2;
    }
};

// Mixes that many frames of the device's output.
inline tMix Render(platform::audio::Device& device, int frames)
{
    tMix mix;
    mix.m_Frames.assign(size_t(frames) * platform::audio::Device::kLoopbackChannels, 0);
    device.RenderLoopback(mix.m_Frames.data(), frames);
    return mix;
}

// Mixes that many frames a little at a time, giving a stream's worker a moment
// between pieces to refill, as the device's own pace would.
inline tMix RenderPaced(platform::audio::Device& device, int frames, int piece = 1024)
{
    tMix mix;
    mix.m_Frames.assign(size_t(frames) * platform::audio::Device::kLoopbackChannels, 0);
    for (int at = 0; at < frames; at += piece) {
        device.RenderLoopback(mix.m_Frames.data() + size_t(at) * platform::audio::Device::kLoopbackChannels,
                              std::min(piece, frames - at));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return mix;
}

// A sine of 16-bit samples at that rate, as many frames as asked.
inline std::vector<int16_t> Tone(double hertz, uint32_t rate, int frames, double amplitude = 0.25)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[size_t(i)] = int16_t(std::lround(32767.0 * amplitude * std::sin(2.0 * M_PI * hertz * i / rate)));
    return samples;
}

} // namespace test
