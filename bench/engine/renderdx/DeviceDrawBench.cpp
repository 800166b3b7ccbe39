// Triangles per second through the device back end on Mesa's llvmpipe (as many
// rasteriser threads as Mesa gives it, as the game and the lake's frame have: the
// process's one display fixes the count when it first opens), beside a plain OpenGL 3.3 path in the same context that
// draws the same vertices and indices with a hand-written program:
// - one large static buffer (65,536 vertices, 130,050 triangles) drawn whole;
// - 2,000 small meshes (25 vertices, 32 triangles each) queued through the
//   batch with a shader change every ten, which the plain path mirrors by
//   gathering ten meshes into one streamed buffer and changing a uniform.
// Every frame clears and ends with glFinish, so the rasteriser's work counts. Before a side
// is timed, a frame of each side must give the same picture; after, the side's last timed
// frame must still be its picture, or the run stops (a side that drew nothing measured nothing).

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <string>
#include <tuple>
#include <vector>

#include "Globals.h"
#include "Peers.h"
#include "engine/render/tables/RenderStates.h"
#include "engine/render/texture/Texture.h"
#include "engine/renderdx/DXShaderLink.h"
#include "engine/renderdx/DXStages.h"
#include "engine/renderdx/RenderDX.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderPass.h"

namespace {

namespace pg = platform::gfx;

constexpr int kSize = 512;
constexpr int kGrid = 255;  // quads a side of the large buffer
constexpr int kMeshes = 2000;
constexpr int kMeshSide = 4;  // quads a side of a small mesh
constexpr int kMeshVertices = (kMeshSide + 1) * (kMeshSide + 1);
constexpr int kMeshTriangles = 2 * kMeshSide * kMeshSide;
constexpr int kPerShader = 10;
constexpr float kIdentity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
// Camera space in pixels (y down) to the target, depth 0..100.
constexpr float kProj[16] = { 2.0f / kSize, 0, 0, 0, 0, -2.0f / kSize, 0, 0, 0, 0, 0.01f, 0, -1, 1, 0, 1 };
// The same for the plain path, as the device draws it: the device keeps the pixel centres of
// the interface it offers on whole pixel coordinates, half a pixel from GL's, and keeps its
// target's rows top first, GL's bottom first.
constexpr float kPlainProj[16] = { 2.0f / kSize, 0, 0, 0, 0, 2.0f / kSize, 0, 0, 0, 0, 0.01f, 0,
                                   -1.0f + 1.0f / kSize, -1.0f + 1.0f / kSize, 0, 1 };

// Vertex colour times the factor, no depth, no culling: what both paths draw.
struct cBenchShader : cDXDrawShader
{
    uint32_t m_dwFactor = 0xFFFFFFFF;
    void SetLightMap(int) override {}
    void SetStates() override {}
    int GetPassCount() const override { return 1; }
    uint32_t GetPassMask() const override { return 1; }
    void SetPassStates(int) override
    {
        pg::Device* d = g_pDXDevice;
        DXSetRenderState(d, RSI_ZENABLE, 0);
        DXSetRenderState(d, RSI_CULLMODE, pg::D3DCULL_NONE);
        DXSetRenderState(d, RSI_LIGHTING, 0);
        DXSetRenderState(d, RSI_FOGENABLE, 0);
        DXSetRenderState(d, RSI_ALPHABLENDENABLE, 0);
        DXSetRenderState(d, RSI_ALPHATESTENABLE, 0);
        DXSetRenderState(d, RSI_TEXTUREFACTOR, m_dwFactor);
        DXSetTextureStageState(d, 0, TSI_COLOROP, pg::D3DTOP_MODULATE);
        DXSetTextureStageState(d, 0, TSI_COLORARG1, pg::D3DTA_DIFFUSE);
        DXSetTextureStageState(d, 0, TSI_COLORARG2, pg::D3DTA_TFACTOR);
        DXSetTextureStageState(d, 0, TSI_ALPHAOP, pg::D3DTOP_SELECTARG1);
        DXSetTextureStageState(d, 0, TSI_ALPHAARG1, pg::D3DTA_DIFFUSE);
        DXSetTextureStageState(d, 1, TSI_COLOROP, pg::D3DTOP_DISABLE);
        DXSetTextureStageState(d, 1, TSI_ALPHAOP, pg::D3DTOP_DISABLE);
        DXSetTexture(d, 0, nullptr);
    }
};
cBenchShader s_aShaders[2];

struct tScene
{
    std::vector<tRenderVertexColor> m_Grid;
    std::vector<uint16_t> m_GridIndices;
    std::vector<tRenderVertexColor> m_Meshes;  // kMeshes x kMeshVertices
    std::vector<uint16_t> m_MeshIndices;       // one mesh's
};

// A grid of (side + 1)^2 vertices over the rectangle, two triangles a cell.
void Grid(int side, float left, float top, float size, uint32_t colour, std::vector<tRenderVertexColor>* vertices,
          std::vector<uint16_t>* indices)
{
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x)
            vertices->push_back({ { left + size * float(x) / float(side), top + size * float(y) / float(side), 50.0f },
                                  colour ^ uint32_t(x * 0x010305 + y * 0x030107), { 0.0f, 0.0f } });
    if (!indices)
        return;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const uint16_t a = uint16_t(y * (side + 1) + x), b = uint16_t(a + 1), c = uint16_t(a + side + 1),
                           d = uint16_t(c + 1);
            for (const uint16_t i : { a, b, c, b, d, c })
                indices->push_back(i);
        }
}

const tScene& Scene()
{
    static const tScene scene = [] {
        tScene s;
        Grid(kGrid, 0.0f, 0.0f, float(kSize), 0xFF406080, &s.m_Grid, &s.m_GridIndices);
        for (int m = 0; m < kMeshes; ++m) {
            const float left = float((m * 37) % (kSize - 24)), top = float((m * 53) % (kSize - 24));
            Grid(kMeshSide, left, top, 24.0f, 0xFF000000 | uint32_t(m * 2654435761u), &s.m_Meshes,
                 m == 0 ? &s.m_MeshIndices : nullptr);
        }
        return s;
    }();
    return scene;
}

// The device back end, open once for the run.
struct tDevice
{
    cRenderDX* m_pRender = nullptr;
    pg::Device* m_pDevice = nullptr;
    int m_nGrid = -1, m_nGridIndices = -1;
    bool m_bOpen = false;
    uint32_t m_adwFilter[3] = {};  // the texture filters its Init chose for the process
    void* m_pContext = nullptr;    // its EGL context, current once it is open
};

tDevice& Device()
{
    static tDevice device = [] {
        tDevice d;
        tRenderConfig config = {};
        config.m_nApi = 1;
        config.m_nWidth = config.m_nHeight = kSize;
        config.m_bWindowed = 1;
        config.m_nBackBufferFormat = PF_X8R8G8B8;
        config.m_nDepthFormat = PF_D24S8;
        config.m_nTextureFormatAlpha = PF_A8R8G8B8;
        config.m_nTextureFormat = PF_X8R8G8B8;
        config.m_nGamma = config.m_nBrightness = config.m_nContrast = 50;
        // A device back end sets the process's texture, shader and pass makers and its shader
        // finder when made; these draws use none of them, and the benchmarks after use theirs.
        const bench::cScopedValue<tInstanceTextureProc> textures(InstanceTextureProc);
        const bench::cScopedValue<tInstanceShaderProc> shaders(InstanceShaderProc);
        const bench::cScopedValue<tInstanceShaderPassProc> passes(InstanceShaderPassProc);
        const bench::cScopedValue<tDXShaderFinder> finder(g_pfnDXFindShader);
        d.m_pRender = new cRenderDX;
        // Software GL for the open only; the device it makes is this benchmark's, not the next one's.
        const bench::cScopedEnv software("LIBGL_ALWAYS_SOFTWARE", "1");
        const bench::cScopedEnv driver("GALLIUM_DRIVER", "llvmpipe");
        const bench::cScopedGlobal<cRender> ours(g_pRender, d.m_pRender);
        const bench::cScopedGlobal<pg::Device> none(g_pDXDevice, nullptr);  // Init closes a device it finds
        uint32_t filter[3];
        memcpy(filter, g_adwDXFilter, sizeof filter);
        d.m_bOpen = d.m_pRender->Init(nullptr, &config) == 1;
        d.m_pDevice = g_pDXDevice;
        d.m_pContext = eglGetCurrentContext();
        memcpy(d.m_adwFilter, g_adwDXFilter, sizeof d.m_adwFilter);
        memcpy(g_adwDXFilter, filter, sizeof filter);
        if (!d.m_bOpen)
            return d;
        s_aShaders[1].m_dwFactor = 0xFFC0C0C0;
        const tScene& scene = Scene();
        d.m_nGrid = d.m_pRender->CreateBuffer(2, const_cast<tRenderVertexColor*>(scene.m_Grid.data()),
                                              int(scene.m_Grid.size()));
        d.m_nGridIndices = d.m_pRender->CreateBuffer(0, const_cast<uint16_t*>(scene.m_GridIndices.data()),
                                                     int(scene.m_GridIndices.size()));
        d.m_pRender->SetView(kIdentity);
        d.m_pRender->SetProj(kProj);
        return d;
    }();
    return device;
}

cDXDrawShader* FindShader(int index)
{
    return index == 0 || index == 1 ? &s_aShaders[index] : nullptr;
}

// The renderer and the shader finder the device's draws read are set for one benchmark's
// run and put back after it: other benchmarks of the executable set them too, and a device
// drawing with another renderer's caps and camera measures something else.
// The device itself as well: another benchmark's device drawing these frames measures that one.
// And the texture filters its Init chose, which the lake's frame samples with its own.
// The engine keeps one table of the device's states as last set, for the process's one
// device: coming and going, this benchmark marks it not known, or a state another device
// holds would pass for one this device holds, and a draw would go without it.
// A frame begun and ended makes the device's context current on this thread again, for the
// plain path's calls, after a benchmark that drew on a context of its own.
class cDeviceGlobals
{
public:
    explicit cDeviceGlobals(tDevice& d)
        : m_pRender(g_pRender), m_pfnFind(g_pfnDXFindShader), m_pDevice(g_pDXDevice)
    {
        memcpy(m_adwFilter, g_adwDXFilter, sizeof m_adwFilter);
        g_pRender = d.m_pRender;
        g_pfnDXFindShader = FindShader;
        g_pDXDevice = d.m_pDevice;
        memcpy(g_adwDXFilter, d.m_adwFilter, sizeof g_adwDXFilter);
        ResetManagedStates();
        d.m_pRender->BeginFrame();
        d.m_pRender->EndFrame();
    }
    ~cDeviceGlobals()
    {
        ResetManagedStates();
        g_pRender = m_pRender;
        g_pfnDXFindShader = m_pfnFind;
        g_pDXDevice = m_pDevice;
        memcpy(g_adwDXFilter, m_adwFilter, sizeof g_adwDXFilter);
    }
    cDeviceGlobals(const cDeviceGlobals&) = delete;
    cDeviceGlobals& operator=(const cDeviceGlobals&) = delete;

private:
    cRender* m_pRender;
    tDXShaderFinder m_pfnFind;
    pg::Device* m_pDevice;
    uint32_t m_adwFilter[3];
};

// What the plain path draws with: its program, arrays and buffers, made in the device's context.
struct tPlain
{
    GLuint m_nProgram = 0, m_nVao = 0, m_nGrid = 0, m_nGridIndices = 0, m_nStream = 0, m_nStreamIndices = 0;
    GLint m_nProj = -1, m_nFactor = -1;
};

const char* const kPlainVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 aColour;
uniform mat4 uProj;
out vec4 vColour;
void main()
{
    vColour = aColour;
    gl_Position = uProj * vec4(aPos, 1.0);
}
)";
const char* const kPlainFragment = R"(#version 330 core
uniform vec4 uFactor;
in vec4 vColour;
out vec4 oColour;
void main()
{
    oColour = vec4(vColour.rgb * uFactor.rgb, vColour.a);
}
)";

void PlainLayout()
{
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(tRenderVertexColor), nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(tRenderVertexColor),
                          reinterpret_cast<const void*>(12));
}

tPlain& Plain()
{
    static tPlain plain = [] {
        tPlain p;
        const GLuint vs = glCreateShader(GL_VERTEX_SHADER), fs = glCreateShader(GL_FRAGMENT_SHADER);
        glShaderSource(vs, 1, &kPlainVertex, nullptr);
        glShaderSource(fs, 1, &kPlainFragment, nullptr);
        glCompileShader(vs);
        glCompileShader(fs);
        p.m_nProgram = glCreateProgram();
        glAttachShader(p.m_nProgram, vs);
        glAttachShader(p.m_nProgram, fs);
        glLinkProgram(p.m_nProgram);
        glDeleteShader(vs);
        glDeleteShader(fs);
        p.m_nProj = glGetUniformLocation(p.m_nProgram, "uProj");
        p.m_nFactor = glGetUniformLocation(p.m_nProgram, "uFactor");
        const tScene& scene = Scene();
        GLint previous = 0;
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous);
        glGenVertexArrays(1, &p.m_nVao);
        glBindVertexArray(p.m_nVao);
        glGenBuffers(1, &p.m_nGrid);
        glGenBuffers(1, &p.m_nGridIndices);
        glGenBuffers(1, &p.m_nStream);
        glGenBuffers(1, &p.m_nStreamIndices);
        glBindBuffer(GL_ARRAY_BUFFER, p.m_nGrid);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scene.m_Grid.size() * sizeof(tRenderVertexColor)), scene.m_Grid.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p.m_nGridIndices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(scene.m_GridIndices.size() * 2), scene.m_GridIndices.data(),
                     GL_STATIC_DRAW);
        glBindVertexArray(GLuint(previous));
        return p;
    }();
    return plain;
}

// One frame of the plain path in the device's framebuffer, leaving the device's program,
// vertex array and viewport as they were. The device's viewport is a pixel wider and taller
// than its target, which its programs scale back; the plain path draws over the target.
template <class tDraw>
void PlainFrame(const tDraw& draw)
{
    tPlain& p = Plain();
    GLint program = 0, vao = 0, viewport[4] = {};
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glViewport(0, 0, kSize, kSize);
    glUseProgram(p.m_nProgram);
    glUniformMatrix4fv(p.m_nProj, 1, GL_FALSE, kPlainProj);
    glBindVertexArray(p.m_nVao);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    draw(p);
    glFinish();
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glBindVertexArray(GLuint(vao));
    glUseProgram(GLuint(program));
}

// The open device, or null with the benchmark skipped.
tDevice* OpenDevice(benchmark::State& state)
{
    tDevice& d = Device();
    if (d.m_bOpen)
        return &d;
    state.SkipWithError("the headless device does not open");
    return nullptr;
}

// One frame of the device path, cleared and finished as the plain path's is.
template <class tDraw>
void DeviceFrame(tDevice& d, const tDraw& draw)
{
    d.m_pRender->BeginFrame();
    d.m_pRender->Clear(1, 1.0f, 0xFF000000, 0);
    draw(*d.m_pRender);
    d.m_pRender->EndFrame();
    glFinish();
}

void DeviceBufferFrame(tDevice& d)
{
    DeviceFrame(d, [&d](cRenderDX& render) {
        render.DrawBuffer(d.m_nGrid, d.m_nGridIndices, kIdentity, 0, 2 * kGrid * kGrid, RENDER_PRIM_TRILIST);
    });
}

void PlainBufferFrame()
{
    PlainFrame([](tPlain& p) {
        glBindBuffer(GL_ARRAY_BUFFER, p.m_nGrid);
        PlainLayout();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p.m_nGridIndices);
        glUniform4f(p.m_nFactor, 1.0f, 1.0f, 1.0f, 1.0f);
        glDrawElements(GL_TRIANGLES, GLsizei(6 * kGrid * kGrid), GL_UNSIGNED_SHORT, nullptr);
    });
}

void DeviceBatchedFrame(tDevice& d)
{
    const tScene& scene = Scene();
    DeviceFrame(d, [&scene](cRenderDX& render) {
        for (int m = 0; m < kMeshes; ++m) {
            render.SetShader((m / kPerShader) & 1);
            render.PushDynamicElements(&scene.m_Meshes[size_t(m * kMeshVertices)], kMeshVertices,
                                       scene.m_MeshIndices.data(), int(scene.m_MeshIndices.size()),
                                       RENDER_VERTEX_COLOR, RENDER_PRIM_TRILIST, kMeshTriangles,
                                       RENDER_FLAG_WORLD_SPACE);
        }
    });
}

void PlainBatchedFrame()
{
    const tScene& scene = Scene();
    static std::vector<uint16_t> indices(size_t(kPerShader) * scene.m_MeshIndices.size());
    // The device's factor: 0xC0 of 0xFF.
    static const float kFactors[2][4] = { { 1.0f, 1.0f, 1.0f, 1.0f },
                                          { 192.0f / 255.0f, 192.0f / 255.0f, 192.0f / 255.0f, 1.0f } };
    PlainFrame([&](tPlain& p) {
        glBindBuffer(GL_ARRAY_BUFFER, p.m_nStream);
        PlainLayout();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p.m_nStreamIndices);
        for (int first = 0; first < kMeshes; first += kPerShader) {
            // Ten meshes in one array, their indices moved to where each one's vertices went.
            for (int m = 0; m < kPerShader; ++m)
                for (size_t i = 0; i < scene.m_MeshIndices.size(); ++i)
                    indices[size_t(m) * scene.m_MeshIndices.size() + i] =
                        uint16_t(scene.m_MeshIndices[i] + m * kMeshVertices);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kPerShader * kMeshVertices * sizeof(tRenderVertexColor)),
                         &scene.m_Meshes[size_t(first * kMeshVertices)], GL_STREAM_DRAW);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STREAM_DRAW);
            glUniform4fv(p.m_nFactor, 1, kFactors[(first / kPerShader) & 1]);
            glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, nullptr);
        }
    });
}

// A row: its name and the frames of its two sides.
struct tRow
{
    const char* m_pName;
    void (*m_pfnDevice)(tDevice&);
    void (*m_pfnPlain)();
};
constexpr tRow kBuffer = { "DeviceDraw/StaticBuffer", DeviceBufferFrame, PlainBufferFrame };
constexpr tRow kBatched = { "DeviceDraw/Batched", DeviceBatchedFrame, PlainBatchedFrame };

// The picture the last frame left where both paths draw, BGRA rows from the top.
std::vector<uint8_t> FramePicture()
{
    GLint draw = 0, read = 0, pack = 0, align = 0, row = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &pack);
    glGetIntegerv(GL_PACK_ALIGNMENT, &align);
    glGetIntegerv(GL_PACK_ROW_LENGTH, &row);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(draw));
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ROW_LENGTH, row);
    glPixelStorei(GL_PACK_ALIGNMENT, align);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, GLuint(pack));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    return pixels;
}

// What a picture holds: the pixels its scene covers (left other than the clear colour, black)
// and each channel's mean.
struct tSummary
{
    size_t m_nCovered = 0;
    double m_afMean[3] = {};
};

tSummary Summary(const std::vector<uint8_t>& picture)
{
    tSummary summary;
    uint64_t sums[3] = {};
    for (size_t i = 0; i + 3 < picture.size(); i += 4) {
        summary.m_nCovered += (picture[i] | picture[i + 1] | picture[i + 2]) != 0;
        for (size_t c = 0; c < 3; ++c)
            sums[c] += picture[i + c];
    }
    for (size_t c = 0; c < 3; ++c)
        summary.m_afMean[c] = double(sums[c]) / double(picture.size() / 4);
    return summary;
}

[[noreturn]] void Stop(const tRow& row, const std::string& what)
{
    fprintf(stderr, "%s: %s\n", row.m_pName, what.c_str());
    // What the device's draws met, for the one who looks into it.
    GLint viewport[4] = {};
    GLboolean mask[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    fprintf(stderr, "%s: the context %s the device's; depth test %d, culling %d, scissor %d, colour mask %d%d%d%d, "
                    "viewport %d %d %d %d, GL error 0x%x\n",
            row.m_pName, eglGetCurrentContext() == Device().m_pContext ? "is" : "is not", glIsEnabled(GL_DEPTH_TEST),
            glIsEnabled(GL_CULL_FACE), glIsEnabled(GL_SCISSOR_TEST), mask[0], mask[1], mask[2], mask[3], viewport[0],
            viewport[1], viewport[2], viewport[3], glGetError());
    fflush(stdout);
    fflush(stderr);
    std::_Exit(1);
}

std::string Describe(const char* side, const tSummary& summary)
{
    char text[160];
    snprintf(text, sizeof text, "%s covers %zu of %d pixels, means %.2f %.2f %.2f", side, summary.m_nCovered,
             kSize * kSize, summary.m_afMean[2], summary.m_afMean[1], summary.m_afMean[0]);
    return text;
}

// Both paths multiply the same 8-bit colours by the same factor and round to 8 bits, in
// programs that order the arithmetic differently: a product on a rounding edge may land
// either side of it, so a channel may part by one. Anything more is another picture.
constexpr int kChannelTolerance = 1;

// Before a side is timed: a frame of each side, the two the same picture to the tolerance at
// every pixel, and the scene in it. Gives the side's own picture.
std::vector<uint8_t> CheckedPicture(const tRow& row, tDevice& d, bool plain)
{
    row.m_pfnDevice(d);
    std::vector<uint8_t> device = FramePicture();
    row.m_pfnPlain();
    std::vector<uint8_t> other = FramePicture();
    size_t differ = 0;
    for (size_t i = 0; i + 3 < device.size(); i += 4) {
        bool differs = false;
        for (size_t c = 0; c < 3; ++c)
            differs |= std::abs(int(device[i + c]) - int(other[i + c])) > kChannelTolerance;
        differ += differs;
    }
    const tSummary ours = Summary(device), peer = Summary(other);
    if (peer.m_nCovered < device.size() / 4 / 2)
        Stop(row, "the plain path's frame left most of the target black: " + Describe("it", peer));
    if (differ)
        Stop(row, "the device's frame is not the plain path's picture: " + std::to_string(differ)
                      + " pixels differ by more than " + std::to_string(kChannelTolerance) + " in a channel; "
                      + Describe("the device's", ours) + "; " + Describe("the plain path's", peer));
    return plain ? other : device;
}

// After the timed repetitions: the side's last timed frame the picture it drew before them.
void CheckLastFrame(const tRow& row, const std::string& what, const std::vector<uint8_t>& before)
{
    const std::vector<uint8_t> after = FramePicture();
    if (after == before)
        return;
    size_t differ = 0;
    for (size_t i = 0; i < after.size(); ++i)
        differ += after[i] != before[i];
    Stop(row, what + " (" + std::to_string(differ) + " bytes differ; " + Describe("now it", Summary(after)) + "; "
                  + Describe("before", Summary(before)) + ")");
}

void BM_Device(benchmark::State& state, const tRow& row)
{
    tDevice* d = OpenDevice(state);
    if (!d)
        return;
    const cDeviceGlobals globals(*d);
    const std::vector<uint8_t> picture = CheckedPicture(row, *d, false);
    const platform::gfx::tGfxCounters before = platform::gfx::GfxCounters();
    for (auto _ : state)
        row.m_pfnDevice(*d);
    const platform::gfx::tGfxCounters after = platform::gfx::GfxCounters();
    const double draws = double(after.m_qwDraws - before.m_qwDraws) / double(state.iterations());
    char what[96];
    snprintf(what, sizeof what, "the device's last timed frame is not its picture before timing, %.1f draws a frame",
             draws);
    CheckLastFrame(row, what, picture);
    state.counters["draws"] = draws;
}

void BM_Plain(benchmark::State& state, const tRow& row)
{
    tDevice* d = OpenDevice(state);
    if (!d)
        return;
    const cDeviceGlobals globals(*d);
    const std::vector<uint8_t> picture = CheckedPicture(row, *d, true);
    for (auto _ : state)
        row.m_pfnPlain();
    CheckLastFrame(row, "the plain path's last timed frame is not its picture before timing", picture);
}

const bool s_bRegistered = [] {
    struct tRun
    {
        const char* m_pName;
        void (*m_pfnRun)(benchmark::State&, const tRow&);
        const tRow& m_Row;
    };
    // Real time, with the rasteriser's threads: a frame's time swings between 7 and 16 ms for
    // seconds at a time, and with each side's repetitions run together one side could meet a
    // slow stretch the other missed. The two sides' runs alternate instead, short ones, so both
    // sample the same stretches; the table takes the median of each side's runs.
    constexpr int kAlternations = 21;
    for (const auto& [device, plain, row] : { std::tuple{ "DeviceDraw/StaticBuffer/Device", "DeviceDraw/StaticBuffer/PlainGL", &kBuffer },
                                              std::tuple{ "DeviceDraw/Batched/Device", "DeviceDraw/Batched/PlainGL", &kBatched } })
        for (int i = 0; i < kAlternations; ++i)
            for (const tRun& run : { tRun{ device, BM_Device, *row }, tRun{ plain, BM_Plain, *row } })
                benchmark::RegisterBenchmark(run.m_pName, run.m_pfnRun, run.m_Row)
                    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.1);
    bench::ComparePeers("DeviceDraw/StaticBuffer", "Device", "PlainGL", 0.9);
    return bench::ComparePeers("DeviceDraw/Batched", "Device", "PlainGL", 0.75);
}();

} // namespace
