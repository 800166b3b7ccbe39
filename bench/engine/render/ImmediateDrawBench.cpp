// A frame of HUD-like immediate drawing: 10,000 textured 2D sprites, many of them
// hanging over the screen's edges and clipped, and 10,000 2D lines, queued through
// the renderer's immediate drawing into the null back end. Beside it Dear ImGui's
// draw list builds the same quads and lines (anti-aliasing off) into its buffers.
// Both count primitives (sprites and lines) per second. Ours draws as the game's
// frame does: the render lock held from the frame's start to its end. The game is
// never one thread alone, and a lock costs more once a second thread exists: an
// idle thread runs beside both sides, whatever else the executable has started.

#include <benchmark/benchmark.h>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "BackEndHooks.h"
#include "Peers.h"
#include "engine/render/null/RenderNULL.h"

#ifdef TOLVAR_BENCH_IMGUI
#include <imgui.h>
#include <imgui_internal.h>
#endif

namespace {

constexpr int kSprites = 10000;
constexpr int kLines = 10000;
constexpr int kWidth = 640;
constexpr int kHeight = 480;

struct tScene
{
    std::vector<float> m_Rects;  // left, top, right, bottom
    std::vector<float> m_Lines;  // x0, y0, x1, y1
    std::vector<uint32_t> m_Colours;
};

// Places spread a little beyond the screen, so that about a fifth of the sprites and
// lines cross an edge.
const tScene& Scene()
{
    static const tScene scene = [] {
        tScene s;
        uint32_t seed = 12345;
        const auto next = [&seed](float range) {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1 << 24) * range;
        };
        for (int i = 0; i < kSprites; ++i) {
            const float x = next(kWidth + 64.0f) - 32.0f, y = next(kHeight + 64.0f) - 32.0f;
            const float w = 4.0f + next(28.0f), h = 4.0f + next(28.0f);
            s.m_Rects.insert(s.m_Rects.end(), { x, y, x + w, y + h });
            s.m_Colours.push_back(0xFF000000u | (seed & 0xFFFFFFu));
        }
        for (int i = 0; i < kLines; ++i) {
            const float x = next(kWidth + 64.0f) - 32.0f, y = next(kHeight + 64.0f) - 32.0f;
            s.m_Lines.insert(s.m_Lines.end(), { x, y, x + next(64.0f) - 32.0f, y + next(64.0f) - 32.0f });
        }
        return s;
    }();
    return scene;
}

// A thread that waits, doing nothing, for as long as the object lives.
class cIdleThread
{
public:
    cIdleThread()
        : m_Thread([this] {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Wake.wait(lock, [this] { return m_bStop; });
        })
    {
    }
    ~cIdleThread()
    {
        {
            const std::lock_guard<std::mutex> lock(m_Mutex);
            m_bStop = true;
        }
        m_Wake.notify_one();
        m_Thread.join();
    }
    cIdleThread(const cIdleThread&) = delete;
    cIdleThread& operator=(const cIdleThread&) = delete;

private:
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    bool m_bStop = false;
    std::thread m_Thread;
};

void BM_Render(benchmark::State& state)
{
    const cIdleThread idle;
    const bench::cKeepBackEndHooks hooks;  // the renderer installs its own, and the base ones when it goes
    cRenderNULL render;
    tRenderConfig config = {};
    config.m_nWidth = kWidth;
    config.m_nHeight = kHeight;
    config.m_bWindowed = 1;
    render.Init(nullptr, &config);
    // The line shader is the renderer's global: set for this run, put back after it.
    const int lineShader = cRender::GetLineShader();
    cRender::SetLineShader(1);
    const int spriteShader = 2;
    const float uv[4] = { 0.0f, 0.0f, 1.0f, 1.0f };
    const tScene& scene = Scene();
    for (auto _ : state) {
        const cRenderLock frame;
        render.BeginFrame();
        for (int i = 0; i < kSprites; ++i)
            render.DrawSprite(&scene.m_Rects[size_t(4 * i)], uv, spriteShader, scene.m_Colours[size_t(i)]);
        for (int i = 0; i < kLines; ++i)
            render.DrawLine2D(&scene.m_Lines[size_t(4 * i)], &scene.m_Lines[size_t(4 * i + 2)],
                              scene.m_Colours[size_t(i)]);
        render.EndFrame();
        benchmark::DoNotOptimize(cRender::s_anStats[RENDER_STAT_FLUSHES]);
    }
    cRender::SetLineShader(lineShader);
    state.SetItemsProcessed(int64_t(state.iterations()) * (kSprites + kLines));
}

#ifdef TOLVAR_BENCH_IMGUI
void BM_ImGui(benchmark::State& state)
{
    const cIdleThread idle;
    ImDrawListSharedData shared;
    shared.TexUvWhitePixel = ImVec2(0.0f, 0.0f);
    shared.ClipRectFullscreen = ImVec4(0.0f, 0.0f, float(kWidth), float(kHeight));
    shared.InitialFlags = ImDrawListFlags_None;
    ImDrawList list(&shared);
    const ImTextureID texture = reinterpret_cast<ImTextureID>(intptr_t(2));
    const tScene& scene = Scene();
    for (auto _ : state) {
        list._ResetForNewFrame();
        list.PushClipRect(ImVec2(0.0f, 0.0f), ImVec2(float(kWidth), float(kHeight)));
        list.PushTextureID(texture);
        for (int i = 0; i < kSprites; ++i) {
            const float* r = &scene.m_Rects[size_t(4 * i)];
            list.AddImage(texture, ImVec2(r[0], r[1]), ImVec2(r[2], r[3]), ImVec2(0, 0), ImVec2(1, 1),
                          scene.m_Colours[size_t(i)]);
        }
        for (int i = 0; i < kLines; ++i) {
            const float* l = &scene.m_Lines[size_t(4 * i)];
            list.AddLine(ImVec2(l[0], l[1]), ImVec2(l[2], l[3]), scene.m_Colours[size_t(i)], 1.0f);
        }
        list.PopTextureID();
        list.PopClipRect();
        benchmark::DoNotOptimize(list.VtxBuffer.Size);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * (kSprites + kLines));
}
#endif

const bool s_bRegistered = [] {
    benchmark::RegisterBenchmark("ImmediateDraw/Frame/Render", BM_Render)
        ->Unit(benchmark::kMicrosecond)->Repetitions(9)->DisplayAggregatesOnly(true);
#ifdef TOLVAR_BENCH_IMGUI
    benchmark::RegisterBenchmark("ImmediateDraw/Frame/ImDrawList", BM_ImGui)
        ->Unit(benchmark::kMicrosecond)->Repetitions(9)->DisplayAggregatesOnly(true);
    return bench::ComparePeers("ImmediateDraw/Frame", "Render", "ImDrawList", 0.7);
#else
    return true;
#endif
}();

} // namespace
