#pragma once
// A movie file read through ffmpeg (libavformat, libavcodec, libswscale,
// libswresample), in the steps of the multimedia streaming the movie player
// was written for: open the file, then the video with its frames scaled to
// 32-bit BGRA, then the sound resampled to 16-bit stereo. Results are ffmpeg's
// negative error codes, 0 for success.
// - Nothing is held before Open or after Close; every step releases what it made
//   when it fails.
// - Frames come in presentation order; Seconds gives the time of the last one.

#include <cstdint>
#include <vector>

namespace platform::movie {

class MovieFile
{
public:
    MovieFile() = default;
    ~MovieFile() { Close(); }
    MovieFile(const MovieFile&) = delete;
    MovieFile& operator=(const MovieFile&) = delete;

    // Opens the container and reads what streams it holds.
    int32_t Open(const char* path);
    bool IsOpen() const { return m_pFormat != nullptr; }
    bool HasVideo() const { return m_nVideo >= 0; }
    bool HasAudio() const { return m_nAudio >= 0; }
    // The video decoder and the scaler; the size is known after it.
    int32_t OpenVideo();
    // The sound's decoder and resampler; without it the movie plays silent.
    int32_t OpenAudio();
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    int AudioRate() const { return m_nAudioRate; }
    // The video frames the container's header counts; 0 when it counts none.
    int64_t FrameCount() const;

    // The next frame into Width x Height pixels: 1 a frame, 0 the end, or an error.
    int32_t NextFrame(uint32_t* bgra);
    // The presentation time of the last frame, in seconds from the start.
    double Seconds() const { return m_fSeconds; }
    // Moves the sound decoded so far (interleaved stereo) into out.
    void TakeAudio(std::vector<int16_t>& out);

    void Close();

private:
    int32_t DecodeAudio(void* packet);

    void* m_pFormat = nullptr;      // AVFormatContext
    void* m_pVideoCodec = nullptr;  // AVCodecContext
    void* m_pAudioCodec = nullptr;
    void* m_pScaler = nullptr;      // SwsContext
    void* m_pResampler = nullptr;   // SwrContext
    void* m_pFrame = nullptr;       // AVFrame
    void* m_pPacket = nullptr;      // AVPacket
    int m_nVideo = -1;
    int m_nAudio = -1;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nAudioRate = 0;
    bool m_bDraining = false;
    double m_fSeconds = 0.0;
    std::vector<int16_t> m_Audio;
};

// A short text of an ffmpeg error code.
const char* MovieErrorText(int32_t code);

} // namespace platform::movie
