/*
 * Records the GL calls of running frames by swapping libepoxy's function pointers for hooks, then
 * plays them back on a context of its own. Each hook hands its call to tData, which reads the
 * state and objects it uses back from GL and appends an event to the open frame. Build remakes the
 * objects on the new context and turns the events into a flat list of calls, leaving out bindings
 * and fixed state already in place; Replay walks that list. The order is Start, EndFrame after
 * each frame, Stop, Build, then Replay and Picture.
 */
#include "GlFrameRecording.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <map>

// The entries the recording and the replay call beyond the device's own (the platform's GL
// loader defines those), found through EGL once a device has loaded libepoxy.
#define TOLVAR_RECORDING_ENTRIES(X) \
    X(eglGetCurrentDisplay) X(glBlendFuncSeparate) X(glGetActiveAttrib) X(glGetActiveUniform) \
    X(glGetAttachedShaders) X(glGetAttribLocation) X(glGetBooleanv) X(glGetBufferParameteriv) \
    X(glGetBufferSubData) X(glGetFloatv) X(glGetRenderbufferParameteriv) X(glGetSamplerParameteriv) \
    X(glGetShaderSource) X(glGetTexLevelParameteriv) X(glGetTexParameteriv) X(glGetUniformfv) \
    X(glGetUniformiv) X(glGetVertexAttribPointerv) X(glGetVertexAttribfv) X(glGetVertexAttribiv) \
    X(glIsEnabled) X(glUniform1fv) X(glUniform2iv) X(glUniform4iv) X(glUniformMatrix3fv) X(glVertexAttrib4fv)

// libepoxy's headers turn each plain GL name into a call through a pointer of this form. These
// stay null until LoadEntries has run.
#define TOLVAR_RECORDING_DEFINE(name) decltype(epoxy_##name) epoxy_##name = nullptr;
TOLVAR_RECORDING_ENTRIES(TOLVAR_RECORDING_DEFINE)
#undef TOLVAR_RECORDING_DEFINE

namespace bench {

namespace {

// Looks the entries up by name through EGL. After the first that is not found the rest are set to
// null without asking, and the result is false.
bool LoadEntries()
{
    // The lookup itself goes through a libepoxy pointer, which is null until something has loaded
    // it.
    bool complete = epoxy_eglGetProcAddress != nullptr;
#define TOLVAR_RECORDING_LOAD(name) \
    epoxy_##name = complete ? reinterpret_cast<decltype(epoxy_##name)>(epoxy_eglGetProcAddress(#name)) : nullptr; \
    complete = complete && epoxy_##name;
    TOLVAR_RECORDING_ENTRIES(TOLVAR_RECORDING_LOAD)
#undef TOLVAR_RECORDING_LOAD
    return complete;
}

// The state a draw reads beside its program, textures, arrays and target, one word a field.
enum eField : uint32_t
{
    // The order matters: cCompiler::Set copies runs of neighbouring fields into a call's
    // arguments, so the four blend factors, the offset pair and the stencil triples stand in the
    // order their GL calls take them.
    F_BLEND,
    F_BLEND_SRC_RGB,
    F_BLEND_DST_RGB,
    F_BLEND_SRC_ALPHA,
    F_BLEND_DST_ALPHA,
    F_DEPTH_TEST,
    F_DEPTH_FUNC,
    F_DEPTH_MASK,
    F_OFFSET,
    F_OFFSET_FACTOR,
    F_OFFSET_UNITS,
    F_CULL,
    F_CULL_MODE,
    F_FRONT_FACE,
    F_POLYGON_MODE,
    F_STENCIL,
    F_STENCIL_FUNC,
    F_STENCIL_REF,
    F_STENCIL_VALUE_MASK,
    F_STENCIL_FAIL,
    F_STENCIL_ZFAIL,
    F_STENCIL_ZPASS,
    F_STENCIL_WRITE_MASK,
    F_COLOUR_MASK,
    F_SCISSOR,
    // Fields wider than one word reserve their room through the next one's value: the box takes 25
    // to 28, the viewport 29 to 32, the range 33 and 34, and F_COUNT is 35.
    F_SCISSOR_BOX,  // four words
    F_VIEWPORT = F_SCISSOR_BOX + 4,  // four words
    F_DEPTH_RANGE = F_VIEWPORT + 4,  // two floats
    F_COUNT = F_DEPTH_RANGE + 2,
};
using tFixed = std::array<uint32_t, F_COUNT>;

// Copies the bits without converting, so that floats can lie among the state words and be compared
// exactly; 1.0f becomes 0x3F800000. Float turns them back.
uint32_t Bits(float f)
{
    uint32_t u;
    memcpy(&u, &f, 4);
    return u;
}

float Float(uint32_t u)
{
    float f;
    memcpy(&f, &u, 4);
    return f;
}

// For names with a single value only, since GL writes straight into one integer. A name that GL
// refuses leaves the zero.
GLint Integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

uint32_t Enabled(GLenum cap)
{
    return glIsEnabled(cap) ? 1 : 0;
}

// Decides whether OnDraw reads a uniform through the integer or the float query. Samplers count as
// integers because their value is a texture unit.
bool IsIntegerType(GLenum type)
{
    switch (type) {
    case GL_INT:
    case GL_INT_VEC2:
    case GL_INT_VEC3:
    case GL_INT_VEC4:
    case GL_BOOL:
    case GL_BOOL_VEC2:
    case GL_BOOL_VEC3:
    case GL_BOOL_VEC4:
    case GL_SAMPLER_2D:
    case GL_SAMPLER_CUBE:
        return true;
    default:
        return false;
    }
}

// The 32-bit words of one array element, tightly packed: a mat3 takes 9, and an array of three
// vec4 takes 3 times 4, or 12. Scalars and samplers fall to the default of 1.
uint32_t WordsOf(GLenum type)
{
    switch (type) {
    case GL_FLOAT_VEC2:
    case GL_INT_VEC2:
    case GL_BOOL_VEC2:
        return 2;
    case GL_FLOAT_VEC3:
    case GL_INT_VEC3:
    case GL_BOOL_VEC3:
        return 3;
    case GL_FLOAT_VEC4:
    case GL_INT_VEC4:
    case GL_BOOL_VEC4:
    case GL_FLOAT_MAT2:
        return 4;
    case GL_FLOAT_MAT3:
        return 9;
    case GL_FLOAT_MAT4:
        return 16;
    default:
        return 1;
    }
}

// Zero means that the uniform is no sampler; OnDraw relies on this to skip the texture part.
GLenum SamplerTarget(GLenum type)
{
    return type == GL_SAMPLER_2D ? GL_TEXTURE_2D : type == GL_SAMPLER_CUBE ? GL_TEXTURE_CUBE_MAP : 0;
}

// Zero marks a target that is not followed, and OnBufferUpload then ignores the upload.
GLenum BufferBinding(GLenum target)
{
    switch (target) {
    case GL_ARRAY_BUFFER:
        return GL_ARRAY_BUFFER_BINDING;
    case GL_ELEMENT_ARRAY_BUFFER:
        return GL_ELEMENT_ARRAY_BUFFER_BINDING;
    case GL_COPY_READ_BUFFER:
        return GL_COPY_READ_BUFFER_BINDING;
    case GL_COPY_WRITE_BUFFER:
        return GL_COPY_WRITE_BUFFER_BINDING;
    case GL_PIXEL_PACK_BUFFER:
        return GL_PIXEL_PACK_BUFFER_BINDING;
    case GL_PIXEL_UNPACK_BUFFER:
        return GL_PIXEL_UNPACK_BUFFER_BINDING;
    default:
        return 0;
    }
}

// 8-bit unsigned channels read back as bytes; every other uncompressed format as floats,
// which hold its values exactly.
bool ByteChannels(GLint internal)
{
    // ReadLevels and UploadLevel both ask this, so the bytes are handed back in the very layout
    // they were read in.
    return internal == GL_RGBA8 || internal == GL_RGB8 || internal == GL_RG8 || internal == GL_R8;
}

constexpr GLuint kSpareUnit = 15;  // a unit neither the device nor the replay draws with
constexpr int kTextureParams = 11;
// m_anParams holds its values in this order, both when they are read and when they are set again.
constexpr GLenum kTextureParamNames[kTextureParams] = { GL_TEXTURE_BASE_LEVEL,  GL_TEXTURE_MAX_LEVEL,
                                                        GL_TEXTURE_MIN_FILTER,  GL_TEXTURE_MAG_FILTER,
                                                        GL_TEXTURE_WRAP_S,      GL_TEXTURE_WRAP_T,
                                                        GL_TEXTURE_WRAP_R,      GL_TEXTURE_SWIZZLE_R,
                                                        GL_TEXTURE_SWIZZLE_G,   GL_TEXTURE_SWIZZLE_B,
                                                        GL_TEXTURE_SWIZZLE_A };
constexpr int kSamplerParams = 5;
constexpr GLenum kSamplerParamNames[kSamplerParams] = { GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R,
                                                        GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER };

struct tLevel
{
    // GL_TEXTURE_2D for a flat texture, or one of the six cube faces.
    GLenum m_eFace;
    GLint m_nLevel, m_nWidth, m_nHeight;
    bool m_bCompressed;
    // Compressed blocks as GL stores them, else RGBA at 4 bytes a texel for byte formats and 16
    // for the rest.
    std::vector<uint8_t> m_Bits;
};

struct tTexture
{
    // The name on the recorded context. m_nReplay is the matching name on the replay's, filled in
    // by MakeObjects; the two are not interchangeable.
    GLuint m_nSource = 0;
    GLenum m_eTarget = GL_TEXTURE_2D;
    GLint m_nInternal = 0;
    GLint m_anParams[kTextureParams] = {};
    std::vector<tLevel> m_Levels;  // as first touched
    // Set by an upload and cleared by Refresh once the new levels are in the frame.
    bool m_bDirty = false;
    GLuint m_nReplay = 0;
};

struct tBuffer
{
    GLuint m_nSource = 0;
    std::vector<uint8_t> m_Bytes;  // as first touched
    GLuint m_nReplay = 0;
};

struct tRenderbuffer
{
    GLuint m_nSource = 0;
    GLint m_nInternal = 0, m_nWidth = 0, m_nHeight = 0;
    GLuint m_nReplay = 0;
};

struct tUniform
{
    GLenum m_eType;
    GLint m_nCount;
    uint32_t m_dwWords;   // a element's
    uint32_t m_dwOffset;  // into the program's values
    std::vector<GLint> m_Locations;  // the source's, an element each
    std::string m_Name;              // the first element's
    // Stays -1 when the relinked program has no such uniform, and Compile then skips it.
    GLint m_nReplay = -1;
};

struct tProgram
{
    GLuint m_nSource = 0;
    std::vector<std::pair<GLenum, std::string>> m_Shaders;
    std::vector<tUniform> m_Uniforms;
    // The sum over all uniforms and so the room one draw takes in m_Values.
    uint32_t m_dwWords = 0;
    std::vector<GLint> m_Attributes;  // locations
    GLuint m_nReplay = 0;
};

// A framebuffer's attachments: the colour texture's index, level and face, the depth's.
struct tTarget
{
    // Attachments are indices into m_Textures and m_Renderbuffers, with -1 for none.
    int m_nColour = -1;
    GLint m_nLevel = 0;
    GLenum m_eFace = GL_TEXTURE_2D;
    int m_nDepth = -1;
    bool m_bStencil = false;
    GLuint m_nReplay = 0;
    // What makes two targets the same. The replay's name is left out, as it is not known while
    // recording.
    auto Key() const { return std::make_tuple(m_nColour, m_nLevel, m_eFace, m_nDepth, m_bStencil); }
};

// The vertex arrays of a draw: the element buffer and the enabled attributes.
struct tArrays
{
    std::vector<int64_t> m_Key;  // element buffer, then per attribute: location, buffer, size, type, normalised, stride, offset
    GLuint m_nReplay = 0;
};

struct tUnit
{
    GLuint m_nUnit;
    GLenum m_eTarget;
    int m_nTexture;  // -1: none
    int m_nSampler;  // -1: the texture's own parameters
};

struct tEvent
{
    // One type serves all five kinds, and the fields a kind does not use keep their defaults.
    enum eKind : uint8_t { DRAW, CLEAR, BLIT, BUFFER, TEXTURE };
    explicit tEvent(eKind kind) : m_eKind(kind) {}
    eKind m_eKind;
    // DRAW and CLEAR
    tFixed m_Fixed{};
    int m_nTarget = -1;
    // DRAW
    int m_nProgram = -1;
    uint32_t m_dwValues = 0;  // offset into the value pool
    std::vector<tUnit> m_Units;
    int m_nArrays = -1;
    std::vector<std::pair<GLint, std::array<float, 4>>> m_Constant;  // disabled attributes' values
    GLenum m_eMode = 0, m_eIndexType = 0;
    GLint m_nFirst = 0, m_nBaseVertex = 0;
    GLsizei m_nCount = 0;
    // With an element buffer bound, the pointer passed to a draw is a byte offset into that
    // buffer.
    size_t m_nIndexOffset = 0;
    bool m_bIndexed = false;
    // CLEAR
    GLbitfield m_dwMask = 0;
    float m_afClear[4] = {};
    float m_fClearDepth = 1.0f;
    GLint m_nClearStencil = 0;
    // BLIT
    int m_nReadTarget = -1;
    GLint m_anRects[8] = {};
    GLenum m_eFilter = GL_NEAREST;
    // BUFFER and TEXTURE: the object and its contents after an upload; a buffer's offset
    // (m_nFirst, -1 for new storage of the usage m_eMode) and size (m_nCount)
    int m_nObject = -1;
    std::vector<uint8_t> m_Bytes;
    std::vector<tLevel> m_Levels;
};

// A replay call: an operation and its arguments.
enum eOp : uint8_t
{
    OP_ENABLE,
    OP_DISABLE,
    OP_BLEND_FUNC,
    OP_DEPTH_FUNC,
    OP_DEPTH_MASK,
    OP_POLYGON_OFFSET,
    OP_CULL_FACE,
    OP_FRONT_FACE,
    OP_POLYGON_MODE,
    OP_STENCIL_FUNC,
    OP_STENCIL_OP,
    OP_STENCIL_MASK,
    OP_COLOUR_MASK,
    OP_SCISSOR,
    OP_VIEWPORT,
    OP_DEPTH_RANGE,
    OP_PROGRAM,
    OP_TEXTURE,
    OP_SAMPLER,
    OP_ARRAYS,
    OP_DRAW_TARGET,
    OP_READ_TARGET,
    OP_ATTRIBUTE,
    OP_STATES_END,  // the operations above change state
    OP_UNIFORM,
    OP_CLEAR_COLOUR,
    OP_CLEAR_DEPTH,
    OP_CLEAR_STENCIL,
    OP_CLEAR,
    OP_BLIT,
    OP_DRAW_ARRAYS,
    OP_DRAW_ELEMENTS,
    OP_BUFFER,
    OP_TEXTURE_LEVEL,
    OP_FRAME_END,
};

struct tOp
{
    // Not explicit, so that a braced list such as { OP_ARRAYS, name } can be pushed directly.
    tOp(eOp op, uint32_t a0 = 0, uint32_t b0 = 0, uint32_t c0 = 0, uint32_t d0 = 0, uint32_t e0 = 0)
        : m_eOp(op), a(a0), b(b0), c(c0), d(d0), e(e0)
    {
    }
    eOp m_eOp;
    // Their meaning depends on the operation. Floats travel as their bits, and anything longer
    // than five words is an index into m_Data, m_Blobs or m_UploadLevels.
    uint32_t a, b, c, d, e;
};

// The index of the key's entry, the one make gives added the first time.
template <class Key, class T, class Make>
int IndexOf(std::map<Key, int>& of, std::vector<T>& list, const Key& key, Make&& make)
{
    // A known key returns without calling make, so the costly reads from GL happen once for an
    // object. Callers keep the index, as a reference can be lost when the list grows.
    const auto found = of.find(key);
    if (found != of.end())
        return found->second;
    T made = make();
    list.push_back(std::move(made));
    // The key is entered only after the element is in the list, so an index found in the map has
    // an entry behind it.
    return of[key] = int(list.size() - 1);
}

// The capture's hooks reach the recording through this.
cGlFrameRecording::tData* s_pRecording = nullptr;

} // namespace

// Holds each object once in a list, and events name it by its index there. The maps lead from a
// source name, or from the values that define the object, to that index.
struct cGlFrameRecording::tData
{
    std::vector<tTexture> m_Textures;
    std::vector<tBuffer> m_Buffers;
    std::vector<tRenderbuffer> m_Renderbuffers;
    std::vector<tProgram> m_Programs;
    std::vector<tTarget> m_Targets;
    std::vector<tArrays> m_Arrays;
    std::vector<std::array<GLint, kSamplerParams>> m_Samplers;
    std::vector<GLuint> m_ReplaySamplers;
    // Keyed by GL names of the recorded context, which GL may hand out again after a deletion; an
    // object is read from GL when its name is first met.
    std::map<GLuint, int> m_TextureOf, m_BufferOf, m_RenderbufferOf, m_ProgramOf;
    std::map<std::tuple<int, GLint, GLenum, int, bool>, int> m_TargetOf;
    std::map<std::vector<int64_t>, int> m_ArraysOf;
    std::map<std::array<GLint, kSamplerParams>, int> m_SamplerOf;
    // The uniform values of all draws one after another; a draw's begin at its m_dwValues.
    std::vector<uint32_t> m_Values;
    std::vector<std::vector<tEvent>> m_Frames;
    bool m_bRecording = false;
    std::string m_Error;

    // The replay.
    void* m_pDisplay = nullptr;
    // Made by Build, which also sets the display it belongs to, and destroyed with the recording.
    void* m_pContext = nullptr;
    std::vector<tOp> m_Ops;
    // Floats and integers share these words; the operation that points at them decides how they
    // are read.
    std::vector<uint32_t> m_Data;   // uniform words, attribute values, clear colours
    std::vector<std::vector<uint8_t>> m_Blobs;
    std::vector<tLevel> m_UploadLevels;
    size_t m_nDraws = 0, m_nStates = 0, m_nUniforms = 0, m_nUploadBytes = 0, m_nTextureUploads = 0;
    int m_nPicture = -1;  // the texture the last present copied into

    // Keeps the first reason only. Recording goes on after it, but Build refuses a recording that
    // has one.
    void Fail(const std::string& why)
    {
        if (m_Error.empty())
            m_Error = why;
    }

    // Recording.
    std::vector<tLevel> ReadLevels(const tTexture& texture);
    int Texture(GLuint name, GLenum target);
    int Buffer(GLuint name);
    int Renderbuffer(GLuint name);
    int Program(GLuint name);
    int Target(GLenum framebuffer);
    int Sampler(GLuint sampler);
    void Refresh(int texture);
    tFixed Fixed();
    // Needs an open frame; the handlers test m_Frames before they get here.
    std::vector<tEvent>& Frame() { return m_Frames.back(); }
    void OnDraw(tEvent draw);
    void OnClear(GLbitfield mask);
    void OnBlit(const GLint* rects, GLbitfield mask, GLenum filter);
    // Offset -1: the buffer's storage made anew, of the usage.
    void OnBufferUpload(GLenum target, GLintptr offset, GLsizeiptr size, const void* data, GLenum usage);
    void OnTextureUpload(GLenum target);

    // Building.
    bool MakeObjects();
    void Compile();
};

namespace {

// The device's entries that the recording takes over while it records; each hook calls the
// entry it replaced.
#define TOLVAR_GL_HOOKS(X) \
    X(glDrawArrays, void, (GLenum mode, GLint first, GLsizei count), (mode, first, count)) \
    X(glDrawElements, void, (GLenum mode, GLsizei count, GLenum type, const void* indices), (mode, count, type, indices)) \
    X(glDrawElementsBaseVertex, void, (GLenum mode, GLsizei count, GLenum type, const void* indices, GLint base), \
      (mode, count, type, indices, base)) \
    X(glClear, void, (GLbitfield mask), (mask)) \
    X(glBlitFramebuffer, void, \
      (GLint x0, GLint y0, GLint x1, GLint y1, GLint u0, GLint v0, GLint u1, GLint v1, GLbitfield mask, GLenum filter), \
      (x0, y0, x1, y1, u0, v0, u1, v1, mask, filter)) \
    X(glBufferData, void, (GLenum target, GLsizeiptr size, const void* data, GLenum usage), (target, size, data, usage)) \
    X(glBufferSubData, void, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data), \
      (target, offset, size, data)) \
    X(glTexImage2D, void, \
      (GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border, GLenum format, GLenum type, \
       const void* data), \
      (target, level, internal, w, h, border, format, type, data)) \
    X(glTexSubImage2D, void, \
      (GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, const void* data), \
      (target, level, x, y, w, h, format, type, data)) \
    X(glCompressedTexImage2D, void, \
      (GLenum target, GLint level, GLenum internal, GLsizei w, GLsizei h, GLint border, GLsizei size, const void* data), \
      (target, level, internal, w, h, border, size, data)) \
    X(glCompressedTexSubImage2D, void, \
      (GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLsizei size, \
       const void* data), \
      (target, level, x, y, w, h, format, size, data))

// Gives each hooked entry its function type and a slot for the pointer the hook replaces, null
// until InstallHooks fills it.
#define TOLVAR_GL_HOOK_STATE(name, result, params, args) \
    using name##_t = result(EPOXY_CALLSPEC*) params; \
    name##_t s_pfn_##name = nullptr;
TOLVAR_GL_HOOKS(TOLVAR_GL_HOOK_STATE)

void EPOXY_CALLSPEC Hook_glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    tEvent draw(tEvent::DRAW);
    draw.m_eMode = mode;
    draw.m_nFirst = first;
    draw.m_nCount = count;
    // Recorded before the real draw, because a texture met for the first time, such as the target
    // itself, must be read with the contents it had before this draw.
    s_pRecording->OnDraw(std::move(draw));
    s_pfn_glDrawArrays(mode, first, count);
}

void EPOXY_CALLSPEC Hook_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    tEvent draw(tEvent::DRAW);
    draw.m_eMode = mode;
    draw.m_nCount = count;
    draw.m_eIndexType = type;
    // Turns the pointer into the plain byte offset that the replay passes on with its own element
    // buffer.
    draw.m_nIndexOffset = reinterpret_cast<size_t>(indices);
    draw.m_bIndexed = true;
    s_pRecording->OnDraw(std::move(draw));
    s_pfn_glDrawElements(mode, count, type, indices);
}

void EPOXY_CALLSPEC Hook_glDrawElementsBaseVertex(GLenum mode, GLsizei count, GLenum type, const void* indices, GLint base)
{
    tEvent draw(tEvent::DRAW);
    draw.m_eMode = mode;
    draw.m_nCount = count;
    draw.m_eIndexType = type;
    draw.m_nIndexOffset = reinterpret_cast<size_t>(indices);
    // The base is added to each index by GL, so it is kept apart from the byte offset.
    draw.m_nBaseVertex = base;
    draw.m_bIndexed = true;
    s_pRecording->OnDraw(std::move(draw));
    s_pfn_glDrawElementsBaseVertex(mode, count, type, indices, base);
}

void EPOXY_CALLSPEC Hook_glClear(GLbitfield mask)
{
    // As with a draw, the target's contents have to be read before the clear replaces them.
    s_pRecording->OnClear(mask);
    s_pfn_glClear(mask);
}

void EPOXY_CALLSPEC Hook_glBlitFramebuffer(GLint x0, GLint y0, GLint x1, GLint y1, GLint u0, GLint v0, GLint u1, GLint v1,
                                        GLbitfield mask, GLenum filter)
{
    // The source rectangle comes first and the destination second, in the order the call itself
    // takes them.
    const GLint rects[8] = { x0, y0, x1, y1, u0, v0, u1, v1 };
    s_pRecording->OnBlit(rects, mask, filter);
    s_pfn_glBlitFramebuffer(x0, y0, x1, y1, u0, v0, u1, v1, mask, filter);
}

// A buffer's upload goes into the frame as it was made; a texture's marks the texture, and the
// next draw that reads it takes its levels again.
void EPOXY_CALLSPEC Hook_glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    s_pfn_glBufferData(target, size, data, usage);
    // -1 stands for storage made anew, as opposed to an offset into storage that is already there.
    s_pRecording->OnBufferUpload(target, -1, size, data, usage);
}

void EPOXY_CALLSPEC Hook_glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data)
{
    s_pfn_glBufferSubData(target, offset, size, data);
    // A partial upload has no usage of its own; Replay does not read the zero when the offset is
    // not negative.
    s_pRecording->OnBufferUpload(target, offset, size, data, 0);
}

void EPOXY_CALLSPEC Hook_glTexImage2D(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border,
                                   GLenum format, GLenum type, const void* data)
{
    s_pfn_glTexImage2D(target, level, internal, w, h, border, format, type, data);
    // Only the target is needed, since the levels are read back from GL later and not taken from
    // the caller's data.
    s_pRecording->OnTextureUpload(target);
}

void EPOXY_CALLSPEC Hook_glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format,
                                      GLenum type, const void* data)
{
    s_pfn_glTexSubImage2D(target, level, x, y, w, h, format, type, data);
    s_pRecording->OnTextureUpload(target);
}

void EPOXY_CALLSPEC Hook_glCompressedTexImage2D(GLenum target, GLint level, GLenum internal, GLsizei w, GLsizei h,
                                             GLint border, GLsizei size, const void* data)
{
    s_pfn_glCompressedTexImage2D(target, level, internal, w, h, border, size, data);
    s_pRecording->OnTextureUpload(target);
}

void EPOXY_CALLSPEC Hook_glCompressedTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h,
                                                GLenum format, GLsizei size, const void* data)
{
    s_pfn_glCompressedTexSubImage2D(target, level, x, y, w, h, format, size, data);
    s_pRecording->OnTextureUpload(target);
}

// Must not run twice without RemoveHooks between: the second run would save the hooks as the
// entries they replaced, and each would call itself.
void InstallHooks()
{
#define TOLVAR_GL_HOOK_INSTALL(name, result, params, args) \
    s_pfn_##name = epoxy_##name; \
    epoxy_##name = Hook_##name;
    TOLVAR_GL_HOOKS(TOLVAR_GL_HOOK_INSTALL)
}

// Puts the saved pointers back, so it may only follow InstallHooks; before that the saved pointers
// are null.
void RemoveHooks()
{
#define TOLVAR_GL_HOOK_REMOVE(name, result, params, args) epoxy_##name = s_pfn_##name;
    TOLVAR_GL_HOOKS(TOLVAR_GL_HOOK_REMOVE)
}

// Binds a texture on the spare unit for a read or an upload, and gives the unit back after.
class cSpareUnit
{
public:
    // The caller's active unit is read while the members are initialised, before the body changes
    // it.
    cSpareUnit(GLenum target, GLuint texture) : m_eTarget(target), m_nActive(Integer(GL_ACTIVE_TEXTURE))
    {
        glActiveTexture(GL_TEXTURE0 + kSpareUnit);
        glBindTexture(target, texture);
    }
    ~cSpareUnit()
    {
        // Must clear the binding before going back, because glBindTexture works on whichever unit
        // is active.
        glBindTexture(m_eTarget, 0);
        glActiveTexture(GLenum(m_nActive));
    }
    cSpareUnit(const cSpareUnit&) = delete;
    cSpareUnit& operator=(const cSpareUnit&) = delete;

private:
    GLenum m_eTarget;
    GLint m_nActive;
};

// The pack state of a plain read, and the caller's after.
class cPlainPack
{
public:
    // Alignment 1 and row length 0 make GL write rows without gaps, so a buffer of width times
    // height texels is filled exactly. Another row length could write past its end.
    cPlainPack() : m_nAlign(Integer(GL_PACK_ALIGNMENT)), m_nRow(Integer(GL_PACK_ROW_LENGTH))
    {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    }
    ~cPlainPack()
    {
        glPixelStorei(GL_PACK_ALIGNMENT, m_nAlign);
        glPixelStorei(GL_PACK_ROW_LENGTH, m_nRow);
    }
    cPlainPack(const cPlainPack&) = delete;
    cPlainPack& operator=(const cPlainPack&) = delete;

private:
    GLint m_nAlign, m_nRow;
};

} // namespace

std::vector<tLevel> cGlFrameRecording::tData::ReadLevels(const tTexture& texture)
{
    std::vector<tLevel> levels;
    // Both guards last for the whole function, including the early return, and give the caller's
    // unit and pack state back.
    const cSpareUnit unit(texture.m_eTarget, texture.m_nSource);
    const cPlainPack pack;
    const int faces = texture.m_eTarget == GL_TEXTURE_CUBE_MAP ? 6 : 1;
    // Levels 0 to 16 are enough for a side of 65536 texels, which halves to 1 in 16 steps. The
    // loop normally ends earlier, at the first level that does not exist.
    for (GLint level = 0; level <= 16; ++level)
        for (int f = 0; f < faces; ++f) {
            const GLenum face = faces == 6 ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f) : GL_TEXTURE_2D;
            tLevel l{ face, level, 0, 0, false, {} };
            glGetTexLevelParameteriv(face, level, GL_TEXTURE_WIDTH, &l.m_nWidth);
            glGetTexLevelParameteriv(face, level, GL_TEXTURE_HEIGHT, &l.m_nHeight);
            // GL reports a size of zero for a level that was not given, which marks the end of the
            // chain.
            if (l.m_nWidth <= 0 || l.m_nHeight <= 0)
                return levels;
            GLint compressed = 0;
            glGetTexLevelParameteriv(face, level, GL_TEXTURE_COMPRESSED, &compressed);
            l.m_bCompressed = compressed != 0;
            if (l.m_bCompressed) {
                GLint size = 0;
                glGetTexLevelParameteriv(face, level, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &size);
                // A compressed level has no fixed size per texel, so GL is asked for its byte
                // count before the buffer is made.
                l.m_Bits.resize(size_t(size));
                glGetCompressedTexImage(face, level, l.m_Bits.data());
            } else if (ByteChannels(texture.m_nInternal)) {
                // Read as four channels even when the format has fewer, which keeps one layout for
                // all byte formats: 256 by 256 texels take 262144 bytes.
                l.m_Bits.resize(size_t(l.m_nWidth) * size_t(l.m_nHeight) * 4);
                glGetTexImage(face, level, GL_RGBA, GL_UNSIGNED_BYTE, l.m_Bits.data());
            } else {
                // Four floats a texel, so the same 256 by 256 level takes 1048576 bytes here.
                l.m_Bits.resize(size_t(l.m_nWidth) * size_t(l.m_nHeight) * 16);
                glGetTexImage(face, level, GL_RGBA, GL_FLOAT, l.m_Bits.data());
            }
            levels.push_back(std::move(l));
        }
    return levels;
}

int cGlFrameRecording::tData::Texture(GLuint name, GLenum target)
{
    // Name 0 means that nothing is bound, which the events write as -1.
    if (!name)
        return -1;
    return IndexOf(m_TextureOf, m_Textures, name, [&] {
        tTexture texture;
        texture.m_nSource = name;
        texture.m_eTarget = target;
        {
            // Closed by the inner braces before ReadLevels opens a spare unit of its own.
            const cSpareUnit unit(target, name);
            const GLenum face = target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X : GL_TEXTURE_2D;
            // Must be known before ReadLevels runs, as that picks bytes or floats by it. A cube
            // map is asked through one of its faces, because GL takes no level query for the cube
            // as a whole.
            glGetTexLevelParameteriv(face, 0, GL_TEXTURE_INTERNAL_FORMAT, &texture.m_nInternal);
            for (int i = 0; i < kTextureParams; ++i)
                glGetTexParameteriv(target, kTextureParamNames[i], &texture.m_anParams[i]);
        }
        // The contents at first touch are what the replay's texture starts with; later changes
        // come in as TEXTURE events.
        texture.m_Levels = ReadLevels(texture);
        return texture;
    });
}

int cGlFrameRecording::tData::Buffer(GLuint name)
{
    if (!name)
        return -1;
    return IndexOf(m_BufferOf, m_Buffers, name, [&] {
        tBuffer buffer;
        buffer.m_nSource = name;
        // The copy-read binding is no part of a vertex array, so borrowing it leaves the draw's
        // buffers alone; the caller's binding is put back below.
        const GLint kept = Integer(GL_COPY_READ_BUFFER_BINDING);
        glBindBuffer(GL_COPY_READ_BUFFER, name);
        GLint size = 0;
        glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &size);
        // An empty buffer gives no bytes and skips the read, but it still gets an entry.
        buffer.m_Bytes.resize(size_t(size));
        if (size > 0)
            glGetBufferSubData(GL_COPY_READ_BUFFER, 0, size, buffer.m_Bytes.data());
        glBindBuffer(GL_COPY_READ_BUFFER, GLuint(kept));
        return buffer;
    });
}

int cGlFrameRecording::tData::Renderbuffer(GLuint name)
{
    // Takes the format and size but not the contents, so the replay's copy is undefined until a
    // clear or a draw writes it.
    return IndexOf(m_RenderbufferOf, m_Renderbuffers, name, [&] {
        tRenderbuffer buffer;
        buffer.m_nSource = name;
        const GLint kept = Integer(GL_RENDERBUFFER_BINDING);
        glBindRenderbuffer(GL_RENDERBUFFER, name);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &buffer.m_nInternal);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &buffer.m_nWidth);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &buffer.m_nHeight);
        glBindRenderbuffer(GL_RENDERBUFFER, GLuint(kept));
        return buffer;
    });
}

int cGlFrameRecording::tData::Program(GLuint name)
{
    // The caller has ruled out name 0. The program is read back as source text and recompiled for
    // the replay, since the two contexts share no objects.
    return IndexOf(m_ProgramOf, m_Programs, name, [&] {
        tProgram program;
        program.m_nSource = name;
        GLuint shaders[4] = {};
        GLsizei count = 0;
        glGetAttachedShaders(name, 4, &count, shaders);
        for (GLsizei i = 0; i < count; ++i) {
            GLint type = 0, length = 0;
            glGetShaderiv(shaders[i], GL_SHADER_TYPE, &type);
            glGetShaderiv(shaders[i], GL_SHADER_SOURCE_LENGTH, &length);
            // The reported length counts the closing null. At least one character is kept, so that
            // GL has room for that null even when it reports 0.
            std::string source(size_t(std::max(length, 1)), '\0');
            glGetShaderSource(shaders[i], GLsizei(source.size()), nullptr, source.data());
            // Cuts the string at its null, which would otherwise stay in the text.
            source.resize(strlen(source.c_str()));
            program.m_Shaders.emplace_back(GLenum(type), source);
        }
        // GL lists only shaders that are still attached. A program whose shaders were detached
        // after linking gives none and cannot be rebuilt.
        if (program.m_Shaders.size() != 2)
            Fail("a program's shaders cannot be read back");
        GLint uniforms = 0;
        glGetProgramiv(name, GL_ACTIVE_UNIFORMS, &uniforms);
        for (GLint i = 0; i < uniforms; ++i) {
            char text[256];
            GLint size = 0;
            GLenum type = 0;
            glGetActiveUniform(name, GLuint(i), sizeof(text), nullptr, &size, &type, text);
            std::string base = text;
            // GL names an array by its first element. "tint[0]" becomes "tint" here, so that the
            // loop below can ask for "tint[0]", "tint[1]" and so on.
            if (base.size() > 3 && base.compare(base.size() - 3, 3, "[0]") == 0)
                base.resize(base.size() - 3);
            // The offset is the total so far: a mat4 followed by three vec4 puts them at 0 and 16,
            // and the program ends with 28 words.
            tUniform uniform{ type, size, WordsOf(type), program.m_dwWords, {}, text };
            // Each element gets a query of its own, because glGetUniform reads one element at a
            // time.
            for (GLint e = 0; e < size; ++e)
                uniform.m_Locations.push_back(
                    glGetUniformLocation(name, (size > 1 ? base + "[" + std::to_string(e) + "]" : base).c_str()));
            program.m_dwWords += uniform.m_dwWords * uint32_t(size);
            program.m_Uniforms.push_back(std::move(uniform));
        }
        GLint attributes = 0;
        glGetProgramiv(name, GL_ACTIVE_ATTRIBUTES, &attributes);
        for (GLint i = 0; i < attributes; ++i) {
            char text[256];
            GLint size = 0;
            GLenum type = 0;
            glGetActiveAttrib(name, GLuint(i), sizeof(text), nullptr, &size, &type, text);
            // Built-in inputs such as gl_VertexID have no location and are left out, as no array
            // or constant feeds them.
            const GLint location = glGetAttribLocation(name, text);
            if (location >= 0)
                program.m_Attributes.push_back(location);
        }
        return program;
    });
}

// Describes the framebuffer bound for reading or for drawing by its attachments, so two
// framebuffers with the same attachments become one target.
int cGlFrameRecording::tData::Target(GLenum framebuffer)
{
    const auto attachment = [framebuffer](GLenum point, GLenum what) {
        GLint value = 0;
        glGetFramebufferAttachmentParameteriv(framebuffer, point, what, &value);
        return value;
    };
    // The replay's context has no surface and so no default framebuffer to draw to. The -1 goes
    // into the event, but the failure keeps Build from reaching it.
    if (Integer(framebuffer == GL_READ_FRAMEBUFFER ? GL_READ_FRAMEBUFFER_BINDING : GL_DRAW_FRAMEBUFFER_BINDING) == 0) {
        Fail("a frame draws to the default framebuffer");
        return -1;
    }
    tTarget target;
    if (attachment(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE) == GL_TEXTURE) {
        // Zero for a flat texture; a cube map reports which of its faces is attached.
        const GLint face = attachment(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE);
        target.m_eFace = face ? GLenum(face) : GL_TEXTURE_2D;
        target.m_nLevel = attachment(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL);
        // Entering the texture here also reads its contents, which is why targets are looked up
        // before the real call runs.
        target.m_nColour = Texture(GLuint(attachment(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME)),
                                   face ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D);
    }
    if (attachment(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE) == GL_RENDERBUFFER) {
        const GLuint depth = GLuint(attachment(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME));
        target.m_nDepth = Renderbuffer(depth);
        // Only whether a stencil is attached is kept; the replay then attaches the depth's
        // renderbuffer for both.
        target.m_bStencil = attachment(GL_STENCIL_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE) == GL_RENDERBUFFER;
    }
    return IndexOf(m_TargetOf, m_Targets, target.Key(), [&] { return target; });
}

int cGlFrameRecording::tData::Sampler(GLuint sampler)
{
    if (!sampler)
        return -1;
    // Keyed by the parameters and not by the name: two sampler objects that are set alike share an
    // entry, and one whose parameters change later gets a new one.
    std::array<GLint, kSamplerParams> params;
    for (int i = 0; i < kSamplerParams; ++i)
        glGetSamplerParameteriv(sampler, kSamplerParamNames[i], &params[i]);
    return IndexOf(m_SamplerOf, m_Samplers, params, [&] { return params; });
}

// A texture changed since it was last taken goes into the frame as an upload of its levels.
void cGlFrameRecording::tData::Refresh(int texture)
{
    if (texture < 0 || !m_Textures[size_t(texture)].m_bDirty)
        return;
    tEvent upload(tEvent::TEXTURE);
    upload.m_nObject = texture;
    upload.m_Levels = ReadLevels(m_Textures[size_t(texture)]);
    m_Textures[size_t(texture)].m_bDirty = false;
    // OnDraw pushes its own event last, so this upload lands in front of the draw that reads the
    // texture.
    Frame().push_back(std::move(upload));
}

tFixed cGlFrameRecording::tData::Fixed()
{
    // Asks GL for everything at each call instead of following changes, so it does not matter how
    // the state was set.
    tFixed f{};
    f[F_BLEND] = Enabled(GL_BLEND);
    f[F_BLEND_SRC_RGB] = uint32_t(Integer(GL_BLEND_SRC_RGB));
    f[F_BLEND_DST_RGB] = uint32_t(Integer(GL_BLEND_DST_RGB));
    f[F_BLEND_SRC_ALPHA] = uint32_t(Integer(GL_BLEND_SRC_ALPHA));
    f[F_BLEND_DST_ALPHA] = uint32_t(Integer(GL_BLEND_DST_ALPHA));
    f[F_DEPTH_TEST] = Enabled(GL_DEPTH_TEST);
    f[F_DEPTH_FUNC] = uint32_t(Integer(GL_DEPTH_FUNC));
    f[F_DEPTH_MASK] = uint32_t(Integer(GL_DEPTH_WRITEMASK));
    f[F_OFFSET] = Enabled(GL_POLYGON_OFFSET_FILL);
    float value = 0.0f;
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &value);
    f[F_OFFSET_FACTOR] = Bits(value);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &value);
    f[F_OFFSET_UNITS] = Bits(value);
    f[F_CULL] = Enabled(GL_CULL_FACE);
    f[F_CULL_MODE] = uint32_t(Integer(GL_CULL_FACE_MODE));
    f[F_FRONT_FACE] = uint32_t(Integer(GL_FRONT_FACE));
    // This query can write two values, front and back, so it gets room for two; the first one is
    // kept.
    GLint modes[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    f[F_POLYGON_MODE] = uint32_t(modes[0]);
    f[F_STENCIL] = Enabled(GL_STENCIL_TEST);
    f[F_STENCIL_FUNC] = uint32_t(Integer(GL_STENCIL_FUNC));
    f[F_STENCIL_REF] = uint32_t(Integer(GL_STENCIL_REF));
    f[F_STENCIL_VALUE_MASK] = uint32_t(Integer(GL_STENCIL_VALUE_MASK));
    f[F_STENCIL_FAIL] = uint32_t(Integer(GL_STENCIL_FAIL));
    f[F_STENCIL_ZFAIL] = uint32_t(Integer(GL_STENCIL_PASS_DEPTH_FAIL));
    f[F_STENCIL_ZPASS] = uint32_t(Integer(GL_STENCIL_PASS_DEPTH_PASS));
    f[F_STENCIL_WRITE_MASK] = uint32_t(Integer(GL_STENCIL_WRITEMASK));
    GLboolean colour[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, colour);
    // One bit a channel, red lowest: colour without alpha gives 1 + 2 + 4 = 7. Replay takes the
    // bits apart again.
    f[F_COLOUR_MASK] = uint32_t(colour[0] | colour[1] << 1 | colour[2] << 2 | colour[3] << 3);
    f[F_SCISSOR] = Enabled(GL_SCISSOR_TEST);
    // GL writes four integers in one go, into the words the enum reserves after this field.
    glGetIntegerv(GL_SCISSOR_BOX, reinterpret_cast<GLint*>(&f[F_SCISSOR_BOX]));
    glGetIntegerv(GL_VIEWPORT, reinterpret_cast<GLint*>(&f[F_VIEWPORT]));
    // The two floats are written straight into the words, the same bits that Bits would give.
    glGetFloatv(GL_DEPTH_RANGE, reinterpret_cast<float*>(&f[F_DEPTH_RANGE]));
    return f;
}

void cGlFrameRecording::tData::OnDraw(tEvent draw)
{
    // Nothing is kept unless a frame is open; the hook still makes the real call.
    if (!m_bRecording || m_Frames.empty())
        return;
    draw.m_nTarget = Target(GL_DRAW_FRAMEBUFFER);
    draw.m_Fixed = Fixed();
    const GLuint name = GLuint(Integer(GL_CURRENT_PROGRAM));
    if (!name) {
        Fail("a draw without a program");
        return;
    }
    draw.m_nProgram = Program(name);
    // The reference holds through this call, because nothing below adds a program to the list.
    const tProgram& program = m_Programs[size_t(draw.m_nProgram)];
    // The uniforms' values, and the units their samplers read.
    draw.m_dwValues = uint32_t(m_Values.size());
    // Grown once before the loop, so the pointers taken into it below stay valid.
    m_Values.resize(m_Values.size() + program.m_dwWords);
    // The loop has to switch units to ask what is bound on them, so the caller's active unit is
    // kept and restored after it.
    const GLint active = Integer(GL_ACTIVE_TEXTURE);
    for (const tUniform& u : program.m_Uniforms)
        for (size_t e = 0; e < u.m_Locations.size(); ++e) {
            // The draw's start, plus the uniform's offset, plus whole elements: element 2 of a
            // vec4 array at offset 16 lies 24 words in.
            uint32_t* at = &m_Values[draw.m_dwValues + u.m_dwOffset + uint32_t(e) * u.m_dwWords];
            if (IsIntegerType(u.m_eType))
                glGetUniformiv(name, u.m_Locations[e], reinterpret_cast<GLint*>(at));
            else
                glGetUniformfv(name, u.m_Locations[e], reinterpret_cast<float*>(at));
            const GLenum target = SamplerTarget(u.m_eType);
            if (!target)
                continue;
            // A sampler's value is the number of the unit it reads, and it has just been stored as
            // an integer.
            const GLuint unit = *at;
            glActiveTexture(GL_TEXTURE0 + unit);
            const GLuint texture = GLuint(Integer(target == GL_TEXTURE_2D ? GL_TEXTURE_BINDING_2D : GL_TEXTURE_BINDING_CUBE_MAP));
            const GLuint sampler = GLuint(Integer(GL_SAMPLER_BINDING));
            const int index = Texture(texture, target);
            // Comes before this draw is pushed, so that new contents are in the frame ahead of it.
            Refresh(index);
            // The texture may be -1 for an empty unit and the sampler -1 when the texture's own
            // parameters apply; Compile turns both into name 0.
            draw.m_Units.push_back({ unit, target, index, Sampler(sampler) });
        }
    glActiveTexture(GLenum(active));
    // The vertex arrays: every enabled attribute's buffer and layout, the disabled ones' values.
    tArrays arrays;
    // The element buffer belongs to the bound vertex array and matters only to indexed draws.
    // Others get -1, so they share an entry whatever is bound.
    const int elements = draw.m_bIndexed ? Buffer(GLuint(Integer(GL_ELEMENT_ARRAY_BUFFER_BINDING))) : -1;
    arrays.m_Key.push_back(elements);
    for (const GLint location : program.m_Attributes) {
        GLint enabled = 0;
        glGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        // A disabled attribute takes one constant value for all vertices, which belongs to the
        // context and not to the vertex array, so it is kept with the draw.
        if (!enabled) {
            std::array<float, 4> value{};
            glGetVertexAttribfv(GLuint(location), GL_CURRENT_VERTEX_ATTRIB, value.data());
            draw.m_Constant.emplace_back(location, value);
            continue;
        }
        GLint buffer = 0, size = 0, type = 0, normalised = 0, stride = 0;
        void* offset = nullptr;
        glGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        glGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        glGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
        glGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalised);
        glGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribPointerv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
        const int index = Buffer(GLuint(buffer));
        // Seven words an attribute in a fixed order, which MakeObjects reads back by position. The
        // buffer goes in as its index, not as its GL name.
        for (const int64_t word : { int64_t(location), int64_t(index), int64_t(size), int64_t(type), int64_t(normalised),
                                    int64_t(stride), int64_t(reinterpret_cast<size_t>(offset)) })
            arrays.m_Key.push_back(word);
    }
    // Draws with the same buffers and layouts share one vertex array in the replay, even if the
    // engine used several.
    draw.m_nArrays = IndexOf(m_ArraysOf, m_Arrays, arrays.m_Key, [&] { return arrays; });
    Frame().push_back(std::move(draw));
}

void cGlFrameRecording::tData::OnClear(GLbitfield mask)
{
    if (!m_bRecording || m_Frames.empty())
        return;
    tEvent clear(tEvent::CLEAR);
    clear.m_nTarget = Target(GL_DRAW_FRAMEBUFFER);
    // A clear obeys the scissor and the write masks, so the fixed state is taken for it too;
    // Compile then uses only those parts.
    clear.m_Fixed = Fixed();
    clear.m_dwMask = mask;
    // Clear values are state of the context and not arguments of the call, so they are read at the
    // moment of the clear.
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear.m_afClear);
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clear.m_fClearDepth);
    clear.m_nClearStencil = Integer(GL_STENCIL_CLEAR_VALUE);
    Frame().push_back(std::move(clear));
}

void cGlFrameRecording::tData::OnBlit(const GLint* rects, GLbitfield mask, GLenum filter)
{
    if (!m_bRecording || m_Frames.empty())
        return;
    tEvent blit(tEvent::BLIT);
    blit.m_nReadTarget = Target(GL_READ_FRAMEBUFFER);
    blit.m_nTarget = Target(GL_DRAW_FRAMEBUFFER);
    blit.m_Fixed = Fixed();
    memcpy(blit.m_anRects, rects, sizeof(blit.m_anRects));
    blit.m_dwMask = mask;
    blit.m_eFilter = filter;
    // The replay's copy passes the colour bit alone, so a copy of depth or stencil as well is
    // refused here.
    if (mask != GL_COLOR_BUFFER_BIT)
        Fail("a copy of more than colour");
    Frame().push_back(std::move(blit));
}

void cGlFrameRecording::tData::OnBufferUpload(GLenum target, GLintptr offset, GLsizeiptr size, const void* data,
                                              GLenum usage)
{
    const GLenum binding = BufferBinding(target);
    if (!m_bRecording || !binding || m_Frames.empty())
        return;
    // A buffer first touched later is taken whole then.
    const auto found = m_BufferOf.find(GLuint(Integer(binding)));
    if (found == m_BufferOf.end())
        return;
    tEvent upload(tEvent::BUFFER);
    upload.m_nObject = found->second;
    // Carries the -1 that marks new storage, or the byte offset of a partial upload.
    upload.m_nFirst = GLint(offset);
    upload.m_eMode = usage;
    upload.m_nCount = GLsizei(size);
    // Null data asks for storage without contents. The bytes stay empty, and the replay passes
    // null in turn.
    if (data)
        upload.m_Bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    Frame().push_back(std::move(upload));
}

void cGlFrameRecording::tData::OnTextureUpload(GLenum target)
{
    if (!m_bRecording)
        return;
    // Anything but the flat target is taken as a cube map, whose uploads name a single face while
    // the binding is the cube's.
    const auto found = m_TextureOf.find(
        GLuint(Integer(target == GL_TEXTURE_2D ? GL_TEXTURE_BINDING_2D : GL_TEXTURE_BINDING_CUBE_MAP)));
    // Only marks it, so several uploads ahead of one draw cost a single read of the levels. A
    // texture not yet met is read whole when it is first used.
    if (found != m_TextureOf.end())
        m_Textures[size_t(found->second)].m_bDirty = true;
}

namespace {

// Returns 0 and fills why when linking fails; otherwise the caller owns the program, which lives
// as long as the replay's context.
GLuint CompileProgram(const tProgram& program, std::string* why)
{
    const GLuint name = glCreateProgram();
    for (const auto& [type, source] : program.m_Shaders) {
        const GLuint shader = glCreateShader(type);
        const char* text = source.c_str();
        // A null length array tells GL that the text ends at its null.
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        glAttachShader(name, shader);
        // An attached shader is only marked for deletion and goes when the program does, so no
        // name has to be kept.
        glDeleteShader(shader);
    }
    glLinkProgram(name);
    GLint linked = 0;
    // Compile results are not asked for separately, since a shader that did not compile makes the
    // link fail.
    glGetProgramiv(name, GL_LINK_STATUS, &linked);
    if (!linked) {
        *why = "a recorded program does not link on the replay's context";
        glDeleteProgram(name);
        return 0;
    }
    return name;
}

// With replace the level's storage must already exist at this size and is overwritten; without it
// the storage is made as well.
void UploadLevel(const tTexture& texture, const tLevel& l, bool replace)
{
    // Compressed blocks go back untouched, with the texture's internal format doubling as the
    // format of the data.
    if (l.m_bCompressed) {
        if (replace)
            glCompressedTexSubImage2D(l.m_eFace, l.m_nLevel, 0, 0, l.m_nWidth, l.m_nHeight, GLenum(texture.m_nInternal),
                                      GLsizei(l.m_Bits.size()), l.m_Bits.data());
        else
            glCompressedTexImage2D(l.m_eFace, l.m_nLevel, GLenum(texture.m_nInternal), l.m_nWidth, l.m_nHeight, 0,
                                   GLsizei(l.m_Bits.size()), l.m_Bits.data());
        return;
    }
    // Must match how ReadLevels stored the level, or GL would read the bytes wrongly.
    const GLenum type = ByteChannels(texture.m_nInternal) ? GL_UNSIGNED_BYTE : GL_FLOAT;
    if (replace)
        glTexSubImage2D(l.m_eFace, l.m_nLevel, 0, 0, l.m_nWidth, l.m_nHeight, GL_RGBA, type, l.m_Bits.data());
    else
        glTexImage2D(l.m_eFace, l.m_nLevel, texture.m_nInternal, l.m_nWidth, l.m_nHeight, 0, GL_RGBA, type,
                     l.m_Bits.data());
}

} // namespace

// Runs with the replay's context current. Textures and renderbuffers come before the targets that
// attach them, and buffers before the vertex arrays that point at them.
bool cGlFrameRecording::tData::MakeObjects()
{
    // The levels were read without gaps between rows. The setting stays with this context, so the
    // uploads during Replay rely on it too.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (tTexture& texture : m_Textures) {
        glGenTextures(1, &texture.m_nReplay);
        const cSpareUnit unit(texture.m_eTarget, texture.m_nReplay);
        // Setting the base and maximum level keeps the texture's mip range the same as in the
        // source.
        for (int i = 0; i < kTextureParams; ++i)
            glTexParameteri(texture.m_eTarget, kTextureParamNames[i], texture.m_anParams[i]);
        for (const tLevel& level : texture.m_Levels)
            UploadLevel(texture, level, false);
    }
    for (tBuffer& buffer : m_Buffers) {
        glGenBuffers(1, &buffer.m_nReplay);
        glBindBuffer(GL_COPY_WRITE_BUFFER, buffer.m_nReplay);
        // Gives the buffer its first contents; a recorded upload with offset -1 later remakes the
        // storage with the usage the engine gave.
        glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(buffer.m_Bytes.size()), buffer.m_Bytes.data(), GL_STATIC_DRAW);
    }
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    for (tRenderbuffer& buffer : m_Renderbuffers) {
        glGenRenderbuffers(1, &buffer.m_nReplay);
        glBindRenderbuffer(GL_RENDERBUFFER, buffer.m_nReplay);
        glRenderbufferStorage(GL_RENDERBUFFER, GLenum(buffer.m_nInternal), buffer.m_nWidth, buffer.m_nHeight);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    for (tProgram& program : m_Programs) {
        program.m_nReplay = CompileProgram(program, &m_Error);
        if (!program.m_nReplay)
            return false;
        // Another link may place uniforms elsewhere, so the location is asked for again, by the
        // first element's name, which covers a whole array.
        for (tUniform& u : program.m_Uniforms)
            u.m_nReplay = glGetUniformLocation(program.m_nReplay, u.m_Name.c_str());
    }
    for (tTarget& target : m_Targets) {
        glGenFramebuffers(1, &target.m_nReplay);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.m_nReplay);
        if (target.m_nColour >= 0)
            glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target.m_eFace,
                                   m_Textures[size_t(target.m_nColour)].m_nReplay, target.m_nLevel);
        // With a stencil the one renderbuffer is attached to both points at once, which needs a
        // format holding both.
        if (target.m_nDepth >= 0)
            glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER,
                                      target.m_bStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                      GL_RENDERBUFFER, m_Renderbuffers[size_t(target.m_nDepth)].m_nReplay);
        // Checked here once, so that a target this context cannot draw to stops Build and not a
        // replay.
        if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            m_Error = "a recorded target is not complete on the replay's context";
            return false;
        }
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    for (tArrays& arrays : m_Arrays) {
        glGenVertexArrays(1, &arrays.m_nReplay);
        glBindVertexArray(arrays.m_nReplay);
        // The vertex array remembers the element buffer bound while it is current, so this has to
        // follow glBindVertexArray.
        if (arrays.m_Key[0] >= 0)
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Buffers[size_t(arrays.m_Key[0])].m_nReplay);
        // Word 0 is the element buffer and each attribute takes the next seven: two attributes
        // make 15 words, read at 1 and 8.
        for (size_t i = 1; i + 7 <= arrays.m_Key.size(); i += 7) {
            const int64_t* a = &arrays.m_Key[i];
            // glVertexAttribPointer takes whichever buffer is bound to GL_ARRAY_BUFFER at that
            // moment, so the bind comes first for each attribute.
            glBindBuffer(GL_ARRAY_BUFFER, a[1] >= 0 ? m_Buffers[size_t(a[1])].m_nReplay : 0);
            glEnableVertexAttribArray(GLuint(a[0]));
            glVertexAttribPointer(GLuint(a[0]), GLint(a[2]), GLenum(a[3]), GLboolean(a[4]), GLsizei(a[5]),
                                  reinterpret_cast<const void*>(size_t(a[6])));
        }
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    for (const auto& params : m_Samplers) {
        GLuint sampler = 0;
        glGenSamplers(1, &sampler);
        for (int i = 0; i < kSamplerParams; ++i)
            glSamplerParameteri(sampler, kSamplerParamNames[i], params[size_t(i)]);
        // Pushed in the order of m_Samplers, so an event's sampler index fits both lists.
        m_ReplaySamplers.push_back(sampler);
    }
    return true;
}

namespace {

// What the replay's context holds while the calls are made; what is unknown is set by the first call that needs it.
struct tReplayState
{
    tFixed m_Fixed{};
    // Until a field is known its zero in m_Fixed means nothing, and the first call that needs it
    // sets it even if it wants zero.
    std::array<bool, F_COUNT> m_bKnown{};
    // No object here is expected to have the name ~0, so the first Bind of each kind differs and
    // is written out.
    GLuint m_nProgram = ~0u, m_nArrays = ~0u, m_nDrawTarget = ~0u, m_nReadTarget = ~0u;
    // A unit holds a flat texture and a cube map side by side, so the key needs the target as
    // well.
    std::map<std::pair<GLuint, GLenum>, GLuint> m_Textures;  // unit and target
    std::map<GLuint, GLuint> m_Samplers;
    std::map<GLint, std::array<float, 4>> m_Attributes;
    // Uniform values belong to the program and survive a switch to another, so the last ones are
    // kept for each program.
    std::map<int, std::vector<uint32_t>> m_Uniforms;  // a program's last values
    std::array<float, 4> m_afClear{ -1, -1, -1, -1 };
    float m_fClearDepth = -1.0f;
    GLint m_nClearStencil = -1;
    bool m_bClearKnown = false;
};

// Follows what the replay's context will hold and writes an operation only where the wanted value
// differs. It makes no GL calls itself.
class cCompiler
{
public:
    cCompiler(std::vector<tOp>& ops, std::vector<uint32_t>& data) : m_Ops(ops), m_Data(data) {}

    // The fields [from, from + count) as wanted, through op when any differs.
    bool Differs(const tFixed& wanted, uint32_t from, uint32_t count)
    {
        for (uint32_t i = from; i < from + count; ++i)
            if (!m_State.m_bKnown[i] || m_State.m_Fixed[i] != wanted[i])
                return true;
        return false;
    }
    // Must follow the operation that sets the fields, so that the followed state matches what the
    // replay will have done.
    void Take(const tFixed& wanted, uint32_t from, uint32_t count)
    {
        for (uint32_t i = from; i < from + count; ++i) {
            m_State.m_Fixed[i] = wanted[i];
            m_State.m_bKnown[i] = true;
        }
    }
    void Capability(const tFixed& wanted, uint32_t field, GLenum cap)
    {
        if (!Differs(wanted, field, 1))
            return;
        // The field's value picks the operation, and the GL name of the capability is its only
        // argument.
        m_Ops.push_back({ wanted[field] ? OP_ENABLE : OP_DISABLE, cap });
        Take(wanted, field, 1);
    }
    void Set(const tFixed& wanted, uint32_t from, uint32_t count, eOp op)
    {
        if (!Differs(wanted, from, count))
            return;
        tOp o(op);
        // At most five fields fit into one operation. The scissor box, for one, fills a to d with
        // x, y, width and height.
        uint32_t* args[5] = { &o.a, &o.b, &o.c, &o.d, &o.e };
        for (uint32_t i = 0; i < count; ++i)
            *args[i] = wanted[from + i];
        m_Ops.push_back(o);
        // The whole run is taken even if a single field differed, since the call sets all of them.
        Take(wanted, from, count);
    }
    // The scissor and the masks a clear or a copy reads, or all a draw reads.
    void Fixed(const tFixed& f, bool draw, GLbitfield clear)
    {
        // Comes first because the scissor cuts clears as well as draws.
        Capability(f, F_SCISSOR, GL_SCISSOR_TEST);
        // A box that is not in use is neither set nor noted, so one that changes while the test is
        // off costs no call.
        if (f[F_SCISSOR])
            Set(f, F_SCISSOR_BOX, 4, OP_SCISSOR);
        if (draw || (clear & GL_COLOR_BUFFER_BIT))
            Set(f, F_COLOUR_MASK, 1, OP_COLOUR_MASK);
        // A depth clear writes nothing where the depth mask is off, so the mask counts for clears
        // too.
        if (draw || (clear & GL_DEPTH_BUFFER_BIT))
            Set(f, F_DEPTH_MASK, 1, OP_DEPTH_MASK);
        if ((draw && f[F_STENCIL]) || (clear & GL_STENCIL_BUFFER_BIT))
            Set(f, F_STENCIL_WRITE_MASK, 1, OP_STENCIL_MASK);
        if (!draw)
            return;
        Set(f, F_VIEWPORT, 4, OP_VIEWPORT);
        Set(f, F_DEPTH_RANGE, 2, OP_DEPTH_RANGE);
        Capability(f, F_BLEND, GL_BLEND);
        // Factors are left as they are while blending is off; the same holds for the details of
        // the other capabilities below.
        if (f[F_BLEND])
            Set(f, F_BLEND_SRC_RGB, 4, OP_BLEND_FUNC);
        Capability(f, F_DEPTH_TEST, GL_DEPTH_TEST);
        if (f[F_DEPTH_TEST])
            Set(f, F_DEPTH_FUNC, 1, OP_DEPTH_FUNC);
        Capability(f, F_OFFSET, GL_POLYGON_OFFSET_FILL);
        if (f[F_OFFSET])
            Set(f, F_OFFSET_FACTOR, 2, OP_POLYGON_OFFSET);
        Capability(f, F_CULL, GL_CULL_FACE);
        if (f[F_CULL]) {
            Set(f, F_CULL_MODE, 1, OP_CULL_FACE);
            Set(f, F_FRONT_FACE, 1, OP_FRONT_FACE);
        }
        Set(f, F_POLYGON_MODE, 1, OP_POLYGON_MODE);
        Capability(f, F_STENCIL, GL_STENCIL_TEST);
        if (f[F_STENCIL]) {
            // Function, reference and mask are neighbours in eField, as are the three operations
            // set next.
            Set(f, F_STENCIL_FUNC, 3, OP_STENCIL_FUNC);
            Set(f, F_STENCIL_FAIL, 3, OP_STENCIL_OP);
        }
    }
    // Suits objects with one binding point, where a single remembered name tells whether the call
    // is needed.
    void Bind(eOp op, GLuint* current, GLuint wanted)
    {
        if (*current == wanted)
            return;
        m_Ops.push_back({ op, wanted });
        *current = wanted;
    }
    // Returns an index and not a pointer, because the pool may move as it grows; Replay adds the
    // index to the finished pool's start.
    uint32_t Data(const void* words, size_t count)
    {
        const uint32_t at = uint32_t(m_Data.size());
        const auto* w = static_cast<const uint32_t*>(words);
        m_Data.insert(m_Data.end(), w, w + count);
        return at;
    }

    tReplayState m_State;
    std::vector<tOp>& m_Ops;
    std::vector<uint32_t>& m_Data;
};

} // namespace

// Turns the events of all frames into one list. It needs the names made by MakeObjects, since the
// operations carry them directly.
void cGlFrameRecording::tData::Compile()
{
    cCompiler c(m_Ops, m_Data);
    // One state runs through all frames and starts out unknown. Bindings and fixed state are thus
    // set before their first use, and the list can be run again over what the last run left.
    tReplayState& s = c.m_State;
    for (const std::vector<tEvent>& frame : m_Frames) {
        for (const tEvent& e : frame) {
            switch (e.m_eKind) {
            case tEvent::BUFFER:
                m_nUploadBytes += e.m_Bytes.size();
                m_Blobs.push_back(e.m_Bytes);
                // The offset goes through an unsigned word; -1 comes back as -1 when Replay
                // converts it to GLint.
                m_Ops.push_back({ OP_BUFFER, m_Buffers[size_t(e.m_nObject)].m_nReplay, uint32_t(m_Blobs.size() - 1),
                                  uint32_t(e.m_nFirst), e.m_eMode, uint32_t(e.m_nCount) });
                break;
            case tEvent::TEXTURE:
                for (const tLevel& level : e.m_Levels) {
                    m_nUploadBytes += level.m_Bits.size();
                    m_nTextureUploads += 1;
                    m_UploadLevels.push_back(level);
                    // Carries the texture's index and not its name, because the upload also needs
                    // its target and format. Each level of each face is an operation of its own.
                    m_Ops.push_back({ OP_TEXTURE_LEVEL, uint32_t(e.m_nObject), uint32_t(m_UploadLevels.size() - 1) });
                }
                break;
            case tEvent::CLEAR: {
                c.Bind(OP_DRAW_TARGET, &s.m_nDrawTarget, m_Targets[size_t(e.m_nTarget)].m_nReplay);
                // Not a draw, so only the scissor and the masks of the buffers being cleared are
                // brought up to date.
                c.Fixed(e.m_Fixed, false, e.m_dwMask);
                if ((e.m_dwMask & GL_COLOR_BUFFER_BIT) && (!s.m_bClearKnown || memcmp(s.m_afClear.data(), e.m_afClear, 16))) {
                    m_Ops.push_back({ OP_CLEAR_COLOUR, c.Data(e.m_afClear, 4) });
                    memcpy(s.m_afClear.data(), e.m_afClear, 16);
                }
                if ((e.m_dwMask & GL_DEPTH_BUFFER_BIT) && (!s.m_bClearKnown || s.m_fClearDepth != e.m_fClearDepth)) {
                    m_Ops.push_back({ OP_CLEAR_DEPTH, Bits(e.m_fClearDepth) });
                    s.m_fClearDepth = e.m_fClearDepth;
                }
                if ((e.m_dwMask & GL_STENCIL_BUFFER_BIT) && (!s.m_bClearKnown || s.m_nClearStencil != e.m_nClearStencil)) {
                    m_Ops.push_back({ OP_CLEAR_STENCIL, uint32_t(e.m_nClearStencil) });
                    s.m_nClearStencil = e.m_nClearStencil;
                }
                // Known once all three were set.
                if ((e.m_dwMask & 7u) == 7u || s.m_bClearKnown)
                    s.m_bClearKnown = true;
                m_Ops.push_back({ OP_CLEAR, e.m_dwMask });
                break;
            }
            case tEvent::BLIT: {
                c.Bind(OP_READ_TARGET, &s.m_nReadTarget, m_Targets[size_t(e.m_nReadTarget)].m_nReplay);
                c.Bind(OP_DRAW_TARGET, &s.m_nDrawTarget, m_Targets[size_t(e.m_nTarget)].m_nReplay);
                // A copy between framebuffers is cut by the scissor too, but it takes no viewport
                // or blending.
                c.Capability(e.m_Fixed, F_SCISSOR, GL_SCISSOR_TEST);
                if (e.m_Fixed[F_SCISSOR])
                    c.Set(e.m_Fixed, F_SCISSOR_BOX, 4, OP_SCISSOR);
                // Eight rectangle corners do not fit into the five arguments, so they go to the
                // data pool.
                m_Ops.push_back({ OP_BLIT, c.Data(e.m_anRects, 8), e.m_eFilter });
                // Overwritten by each copy, so the last one in the recording decides what Picture
                // reads.
                m_nPicture = m_Targets[size_t(e.m_nTarget)].m_nColour;
                break;
            }
            case tEvent::DRAW: {
                const tProgram& program = m_Programs[size_t(e.m_nProgram)];
                c.Bind(OP_DRAW_TARGET, &s.m_nDrawTarget, m_Targets[size_t(e.m_nTarget)].m_nReplay);
                c.Fixed(e.m_Fixed, true, 0);
                c.Bind(OP_PROGRAM, &s.m_nProgram, program.m_nReplay);
                // Uniforms whose values differ from what this program last drew with.
                std::vector<uint32_t>& last = s.m_Uniforms[e.m_nProgram];
                const uint32_t* values = &m_Values[e.m_dwValues];
                for (const tUniform& u : program.m_Uniforms) {
                    // An array is compared and sent as a whole, so one changed element sends them
                    // all.
                    const uint32_t words = u.m_dwWords * uint32_t(u.m_nCount);
                    if (u.m_nReplay < 0
                        || (!last.empty() && memcmp(&last[u.m_dwOffset], values + u.m_dwOffset, words * 4) == 0))
                        continue;
                    m_Ops.push_back({ OP_UNIFORM, u.m_eType, uint32_t(u.m_nReplay), uint32_t(u.m_nCount),
                                      c.Data(values + u.m_dwOffset, words) });
                }
                // Takes all values, including those just skipped as equal, so that the next draw
                // compares with this one.
                last.assign(values, values + program.m_dwWords);
                for (const tUnit& unit : e.m_Units) {
                    const GLuint texture = unit.m_nTexture >= 0 ? m_Textures[size_t(unit.m_nTexture)].m_nReplay : 0;
                    const auto key = std::make_pair(unit.m_nUnit, unit.m_eTarget);
                    const auto bound = s.m_Textures.find(key);
                    if (bound == s.m_Textures.end() || bound->second != texture) {
                        m_Ops.push_back({ OP_TEXTURE, unit.m_nUnit, unit.m_eTarget, texture });
                        s.m_Textures[key] = texture;
                    }
                    // Name 0 unbinds the sampler object, and the texture's own parameters apply
                    // again.
                    const GLuint sampler = unit.m_nSampler >= 0 ? m_ReplaySamplers[size_t(unit.m_nSampler)] : 0;
                    const auto held = s.m_Samplers.find(unit.m_nUnit);
                    // A unit has one sampler object whatever the target, so the unit alone is the
                    // key.
                    if (held == s.m_Samplers.end() || held->second != sampler) {
                        m_Ops.push_back({ OP_SAMPLER, unit.m_nUnit, sampler });
                        s.m_Samplers[unit.m_nUnit] = sampler;
                    }
                }
                c.Bind(OP_ARRAYS, &s.m_nArrays, m_Arrays[size_t(e.m_nArrays)].m_nReplay);
                for (const auto& [location, value] : e.m_Constant) {
                    // Constant attribute values stay with the context between draws, so one that
                    // was sent before and is unchanged is left out.
                    const auto held = s.m_Attributes.find(location);
                    if (held != s.m_Attributes.end() && held->second == value)
                        continue;
                    m_Ops.push_back({ OP_ATTRIBUTE, uint32_t(location), c.Data(value.data(), 4) });
                    s.m_Attributes[location] = value;
                }
                if (e.m_bIndexed)
                    m_Ops.push_back({ OP_DRAW_ELEMENTS, e.m_eMode, uint32_t(e.m_nCount), e.m_eIndexType,
                                      uint32_t(e.m_nIndexOffset), uint32_t(e.m_nBaseVertex) });
                else
                    m_Ops.push_back({ OP_DRAW_ARRAYS, e.m_eMode, uint32_t(e.m_nFirst), uint32_t(e.m_nCount) });
                break;
            }
            }
        }
        // Marks the frame's end in the list; Replay makes no call for it.
        m_Ops.push_back({ OP_FRAME_END });
    }
    // Counts the finished list, so what was left out as redundant does not show in the averages.
    for (const tOp& op : m_Ops) {
        m_nDraws += op.m_eOp == OP_DRAW_ARRAYS || op.m_eOp == OP_DRAW_ELEMENTS;
        // Works by the order of eOp: an operation that changes state must stand before
        // OP_STATES_END to be counted.
        m_nStates += op.m_eOp < OP_STATES_END;
        m_nUniforms += op.m_eOp == OP_UNIFORM;
    }
}

cGlFrameRecording::cGlFrameRecording() : m_pData(std::make_unique<tData>()) {}

// Stops first, so that no hook is left pointing at the recording about to be freed. Destroying the
// context frees the objects made on it, as it shares them with no other.
cGlFrameRecording::~cGlFrameRecording()
{
    Stop();
    if (m_pData->m_pContext)
        eglDestroyContext(m_pData->m_pDisplay, m_pData->m_pContext);
}

void cGlFrameRecording::Start()
{
    if (!LoadEntries())
        m_pData->Fail("the GL entries of the recording cannot be found");
    // Set before the hooks go in, because they use the pointer without testing it.
    s_pRecording = m_pData.get();
    m_pData->m_bRecording = true;
    // Opens the first frame; from here on the calls are added to whichever frame is last.
    m_pData->m_Frames.emplace_back();
    InstallHooks();
}

void cGlFrameRecording::EndFrame()
{
    // Does nothing unless recording, so a stray call adds no empty frame.
    if (m_pData->m_bRecording)
        m_pData->m_Frames.emplace_back();
}

void cGlFrameRecording::Stop()
{
    // Makes a second Stop harmless. It also covers one before any Start, which would otherwise
    // write the null saved pointers over the GL entries.
    if (!m_pData->m_bRecording)
        return;
    // The entries go back before the pointer is cleared, the reverse of Start.
    RemoveHooks();
    m_pData->m_bRecording = false;
    s_pRecording = nullptr;
    // The frame EndFrame opened last holds nothing.
    if (!m_pData->m_Frames.empty() && m_pData->m_Frames.back().empty())
        m_pData->m_Frames.pop_back();
}

// Expects Stop to have been called and the recorded context to be current. On failure it returns
// false with the reason in why.
bool cGlFrameRecording::Build(std::string* why)
{
    tData& d = *m_pData;
    if (!d.m_Error.empty()) {
        *why = d.m_Error;
        return false;
    }
    d.m_pDisplay = eglGetCurrentDisplay();
    // Kept so that the caller's context can be made current again once the replay's objects are
    // made.
    EGLContext engine = eglGetCurrentContext();
    const EGLint attributes[] = { EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                  EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE };
    // Shares nothing with the recorded context, so names from one mean nothing in the other and
    // each object has to be remade.
    d.m_pContext = eglCreateContext(d.m_pDisplay, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    // Current without a surface, which is enough because the recorded targets are framebuffer
    // objects.
    if (!d.m_pContext || !eglMakeCurrent(d.m_pDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, d.m_pContext)) {
        *why = "the replay's context cannot be made";
        return false;
    }
    const bool made = d.MakeObjects();
    // Compile writes the names that MakeObjects just made into the operations, so it cannot run
    // before or without it.
    if (made)
        d.Compile();
    eglMakeCurrent(d.m_pDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, engine);
    if (!made)
        *why = d.m_Error;
    else if (d.m_nPicture < 0)
        *why = "the frames copy nothing to present";
    // Frames without a copy leave no picture to compare, so they count as a failure although the
    // objects were made.
    return made && d.m_nPicture >= 0;
}

// Runs the whole recording once, all frames in a row, on the replay's context. It needs a Build
// that returned true.
void cGlFrameRecording::Replay()
{
    tData& d = *m_pData;
    EGLContext engine = eglGetCurrentContext();
    eglMakeCurrent(d.m_pDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, d.m_pContext);
    // Nothing adds to the pool after Compile, so the pointer holds for the whole run.
    const uint32_t* data = d.m_Data.data();
    for (const tOp& o : d.m_Ops) {
        switch (o.m_eOp) {
        case OP_ENABLE:
            glEnable(o.a);
            break;
        case OP_DISABLE:
            glDisable(o.a);
            break;
        case OP_BLEND_FUNC:
            glBlendFuncSeparate(o.a, o.b, o.c, o.d);
            break;
        case OP_DEPTH_FUNC:
            glDepthFunc(o.a);
            break;
        case OP_DEPTH_MASK:
            glDepthMask(GLboolean(o.a));
            break;
        case OP_POLYGON_OFFSET:
            // The factor and the units were stored as bits and are turned back, not converted as
            // numbers.
            glPolygonOffset(Float(o.a), Float(o.b));
            break;
        case OP_CULL_FACE:
            glCullFace(o.a);
            break;
        case OP_FRONT_FACE:
            glFrontFace(o.a);
            break;
        case OP_POLYGON_MODE:
            glPolygonMode(GL_FRONT_AND_BACK, o.a);
            break;
        case OP_STENCIL_FUNC:
            glStencilFunc(o.a, GLint(o.b), o.c);
            break;
        case OP_STENCIL_OP:
            glStencilOp(o.a, o.b, o.c);
            break;
        case OP_STENCIL_MASK:
            glStencilMask(o.a);
            break;
        case OP_COLOUR_MASK:
            // Undoes the packing in Fixed: 7 turns red, green and blue on and alpha off.
            glColorMask(o.a & 1, (o.a >> 1) & 1, (o.a >> 2) & 1, (o.a >> 3) & 1);
            break;
        case OP_SCISSOR:
            glScissor(GLint(o.a), GLint(o.b), GLsizei(o.c), GLsizei(o.d));
            break;
        case OP_VIEWPORT:
            glViewport(GLint(o.a), GLint(o.b), GLsizei(o.c), GLsizei(o.d));
            break;
        case OP_DEPTH_RANGE:
            glDepthRange(Float(o.a), Float(o.b));
            break;
        case OP_PROGRAM:
            glUseProgram(o.a);
            break;
        case OP_TEXTURE:
            // Binding acts on the active unit, so the unit is chosen each time and is not followed
            // as state.
            glActiveTexture(GL_TEXTURE0 + o.a);
            glBindTexture(o.b, o.c);
            break;
        case OP_SAMPLER:
            glBindSampler(o.a, o.b);
            break;
        case OP_ARRAYS:
            glBindVertexArray(o.a);
            break;
        case OP_DRAW_TARGET:
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, o.a);
            break;
        case OP_READ_TARGET:
            glBindFramebuffer(GL_READ_FRAMEBUFFER, o.a);
            break;
        case OP_ATTRIBUTE:
            glVertexAttrib4fv(o.a, reinterpret_cast<const float*>(data + o.b));
            break;
        case OP_STATES_END:
        case OP_FRAME_END:
            break;
        case OP_UNIFORM: {
            // The location, the element count and the index of the first value, as Compile packed
            // them.
            const GLint at = GLint(o.b);
            const GLsizei n = GLsizei(o.c);
            const auto* f = reinterpret_cast<const float*>(data + o.d);
            const auto* i = reinterpret_cast<const GLint*>(data + o.d);
            switch (o.a) {
            case GL_FLOAT:
                glUniform1fv(at, n, f);
                break;
            case GL_FLOAT_VEC2:
                glUniform2fv(at, n, f);
                break;
            case GL_FLOAT_VEC3:
                glUniform3fv(at, n, f);
                break;
            case GL_FLOAT_VEC4:
                glUniform4fv(at, n, f);
                break;
            case GL_FLOAT_MAT2:
                // GL hands matrices back by columns, so they go in again without being transposed.
                glUniformMatrix2fv(at, n, GL_FALSE, f);
                break;
            case GL_FLOAT_MAT3:
                glUniformMatrix3fv(at, n, GL_FALSE, f);
                break;
            case GL_FLOAT_MAT4:
                glUniformMatrix4fv(at, n, GL_FALSE, f);
                break;
            case GL_INT_VEC2:
            // Booleans were read as integers and are set the same way; GL takes zero as false.
            case GL_BOOL_VEC2:
                glUniform2iv(at, n, i);
                break;
            case GL_INT_VEC3:
            case GL_BOOL_VEC3:
                glUniform3iv(at, n, i);
                break;
            case GL_INT_VEC4:
            case GL_BOOL_VEC4:
                glUniform4iv(at, n, i);
                break;
            // What remains is one integer an element: int, bool and the samplers, whose value is
            // their unit.
            default:
                glUniform1iv(at, n, i);
                break;
            }
            break;
        }
        case OP_CLEAR_COLOUR: {
            const auto* c = reinterpret_cast<const float*>(data + o.a);
            glClearColor(c[0], c[1], c[2], c[3]);
            break;
        }
        case OP_CLEAR_DEPTH:
            glClearDepth(Float(o.a));
            break;
        case OP_CLEAR_STENCIL:
            glClearStencil(GLint(o.a));
            break;
        case OP_CLEAR:
            glClear(o.a);
            break;
        case OP_BLIT: {
            const auto* r = reinterpret_cast<const GLint*>(data + o.a);
            glBlitFramebuffer(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], GL_COLOR_BUFFER_BIT, o.b);
            break;
        }
        case OP_DRAW_ARRAYS:
            glDrawArrays(o.a, GLint(o.b), GLsizei(o.c));
            break;
        case OP_DRAW_ELEMENTS:
            // A base of zero gives the same draw through the simpler call, so the engine's choice
            // of entry is not kept.
            if (o.e)
                glDrawElementsBaseVertex(o.a, GLsizei(o.b), o.c, reinterpret_cast<const void*>(size_t(o.d)), GLint(o.e));
            else
                glDrawElements(o.a, GLsizei(o.b), o.c, reinterpret_cast<const void*>(size_t(o.d)));
            break;
        case OP_BUFFER: {
            const std::vector<uint8_t>& bytes = d.m_Blobs[o.b];
            glBindBuffer(GL_COPY_WRITE_BUFFER, o.a);
            // Negative means new storage of size e and usage d, with null for contents that were
            // not given. Otherwise the bytes go to offset c of the storage already there.
            if (GLint(o.c) < 0)
                glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(o.e), bytes.empty() ? nullptr : bytes.data(), o.d);
            else
                glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(o.c), GLsizeiptr(o.e), bytes.data());
            break;
        }
        case OP_TEXTURE_LEVEL: {
            const tTexture& texture = d.m_Textures[o.a];
            // Uploads through the spare unit, so the bindings Compile counts on stay in place
            // between the draws.
            const cSpareUnit unit(texture.m_eTarget, texture.m_nReplay);
            UploadLevel(texture, d.m_UploadLevels[o.b], true);
            break;
        }
        }
    }
    // Waits until GL has finished all of it, so that a time taken around Replay includes the
    // drawing and not just the calls.
    glFinish();
    eglMakeCurrent(d.m_pDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, engine);
}

// Reads the colour texture that the last copy went into, four bytes a pixel in blue, green, red,
// alpha order, with the lowest row first as GL gives it.
std::vector<uint8_t> cGlFrameRecording::Picture(uint32_t* width, uint32_t* height)
{
    tData& d = *m_pData;
    std::vector<uint8_t> pixels;
    // Without a picture the result is empty, and the width and height are left untouched.
    if (d.m_nPicture < 0 || !d.m_pContext)
        return pixels;
    EGLContext engine = eglGetCurrentContext();
    eglMakeCurrent(d.m_pDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, d.m_pContext);
    const tTexture& texture = d.m_Textures[size_t(d.m_nPicture)];
    GLint w = 0, h = 0;
    {
        const cSpareUnit unit(GL_TEXTURE_2D, texture.m_nReplay);
        // Sets the replay context's pack state, since that context is current here; the rows come
        // without padding.
        const cPlainPack pack;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        pixels.resize(size_t(w) * size_t(h) * 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    }
    eglMakeCurrent(d.m_pDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, engine);
    *width = uint32_t(w);
    *height = uint32_t(h);
    return pixels;
}

// Counts the open frame too while recording; after Stop an empty last one is gone.
size_t cGlFrameRecording::Frames() const
{
    return m_pData->m_Frames.size();
}

double cGlFrameRecording::DrawsPerFrame() const
{
    // The totals come from Compile, so this is zero until Build has run. The test avoids dividing
    // by zero: 300 draws over 3 frames give 100.
    return Frames() ? double(m_pData->m_nDraws) / double(Frames()) : 0.0;
}

double cGlFrameRecording::StatesPerFrame() const
{
    // Binds count here as well as fixed state and constant attributes; uniforms and clear values
    // do not.
    return Frames() ? double(m_pData->m_nStates) / double(Frames()) : 0.0;
}

double cGlFrameRecording::UploadBytesPerFrame() const
{
    // Bytes of buffer and texture uploads together, without the contents the objects start with.
    return Frames() ? double(m_pData->m_nUploadBytes) / double(Frames()) : 0.0;
}

double cGlFrameRecording::TextureUploadsPerFrame() const
{
    // Counts levels and faces, not textures: a cube map with a single level adds 6.
    return Frames() ? double(m_pData->m_nTextureUploads) / double(Frames()) : 0.0;
}

double cGlFrameRecording::UniformsPerFrame() const
{
    // An array counts once however many elements it has, as it goes out in one call.
    return Frames() ? double(m_pData->m_nUniforms) / double(Frames()) : 0.0;
}

} // namespace bench
