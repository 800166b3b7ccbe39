#pragma once
// Frames as the GL device sent them to GL, recorded once and replayed in plain
// OpenGL 3.3 on a context of their own:
// - while recording, the draws, clears, copies and uploads of the current context
//   are caught at libepoxy's dispatch; at each the state a draw reads is taken from
//   GL itself (program, uniform values, textures and samplers of its units, vertex
//   arrays, fixed state, target), and every object a frame touches is read back
//   (its contents as they were when first touched, and again after each upload);
// - Build makes the replay's own copies of those objects and turns the frames into
//   one list of GL calls that sets only what differs from the draw before (the
//   state a draw does not read, such as a blend function with blending off, waits
//   until one does), a uniform only when its value changed for that program;
// - the replay's picture is the texture of the last copy of the recording (the
//   device's present), read back.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bench {

class cGlFrameRecording
{
public:
    cGlFrameRecording();
    ~cGlFrameRecording();
    cGlFrameRecording(const cGlFrameRecording&) = delete;
    cGlFrameRecording& operator=(const cGlFrameRecording&) = delete;

    // Records what the current context draws until Stop; EndFrame closes each frame.
    void Start();
    void EndFrame();
    void Stop();
    // The replay's context, objects and calls; false with the reason.
    bool Build(std::string* why);
    // Every frame once, on the replay's context, then glFinish; the caller's context is current again after.
    void Replay();
    // The last present's picture as the replay drew it, as BGRA bytes of rows from the top.
    std::vector<uint8_t> Picture(uint32_t* width, uint32_t* height);

    size_t Frames() const;
    // A frame's draws, state changes (programs, textures, samplers, vertex arrays, targets and
    // fixed state set) and uniform uploads in the replay, on average.
    double DrawsPerFrame() const;
    double StatesPerFrame() const;
    double UniformsPerFrame() const;
    // What a frame sends anew: the bytes of buffers and texture levels, and the levels.
    double UploadBytesPerFrame() const;
    double TextureUploadsPerFrame() const;

    struct tData;

private:
    std::unique_ptr<tData> m_pData;
};

} // namespace bench
