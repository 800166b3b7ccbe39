// The lake's frame, two ways.
//
// LakeFrame/Engine against LakeFrame/PlainGL: the generated lake's level (its ground,
// sky, water and static models) with the boat at the spawn point and the angler and the
// guide at its driver's and seat tags, drawn by the engine on the headless GL device
// (EGL, Mesa's llvmpipe) at 1280 x 720 along a fixed camera path of kPathFrames frames,
// each cleared, drawn and presented as the game's frame is. The peer replays the same
// frames in plain OpenGL 3.3 on a context of its own, from a recording of what the
// engine's device sent to GL on a first pass (GlFrameRecording.h), setting only what
// differs from the draw before. Before it is timed the replay's last picture must equal
// the engine's to the bit. Both take the CPU time of the drawing thread, a pass ending
// with glFinish, and count a frame's draws and state changes.
//
// LakeFrame/Game: the game's frame on the generated lake, as a player's machine draws it: the built
// game on a tree mkcontent makes afresh, started at the lake (-nointro -spmap sl) at
// the configuration's 1280 x 720 (which that driver's 1024 x 768 desktop turns into a window of
// the whole desktop), with SDL's offscreen video driver, so that its GL
// context is an EGL one on Mesa's llvmpipe and no display is needed. Everything the
// frame draws counts: the reflection, the sky, the ground, the models, the boat, the
// angler and the guide, the water with its refraction, the HUD and the present.
//
// After the load the game draws a warm-up of kWarmupLines statistics lines (its
// programs compile on the first frames), then kLines more; the frame's wall time is
// the game's own (the statistics lines' "time=" and "fn=" over those seconds), its
// CPU time that of every thread of the process over the same span. The counters
// give the milliseconds a frame (the reported time), the CPU milliseconds a frame,
// and the draws and state changes of a frame as the last statistics line has them.
// The rasteriser uses as many threads as Mesa gives it (LP_NUM_THREADS is left as
// it is), as the game does: the wall time depends on the machine's load.
// TOLVAR_LAKEFRAME_GAME names another build of the game to measure on the same tree
// (an earlier commit's, say), so that two builds are compared in one session.

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <epoxy/gl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "BenchDir.h"
#include "GlFrameRecording.h"
#include "Peers.h"
#include "engine/core/io/FileManager.h"
#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"
#include "engine/object/ObjEntity.h"
#include "engine/render/front/RenderCamera.h"
#include "engine/render/interface/RenderInterface.h"
#include "engine/render/pipeline/RSDManager.h"
#include "engine/render/pipeline/RenderPipelineManager.h"
#include "engine/render/texture/Texture.h"
#include "engine/renderdx/DXShaderLink.h"
#include "engine/renderdx/DXStages.h"
#include "engine/renderdx/DXTerrainBuffers.h"
#include "engine/renderdx/RenderDX.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/ShaderPass.h"
#include "engine/shader/function/ShaderFunctionManager.h"
#include "engine/shader/manager/TextureManager.h"
#include "engine/terrain/LightEngine.h"
#include "engine/world/bsp/BspTree.h"
#include "platform/gfx/GfxDevice.h"
#include "support/DeviceConfig.h"
#include "tools/levelbuilder/LevelBuilder.h"

#if defined(TOLVAR_BENCH_GAME) && defined(TOLVAR_BENCH_MKCONTENT)

namespace {

namespace fs = std::filesystem;

constexpr int kWarmupLines = 5;
constexpr int kLines = 10;
constexpr int kLoadSeconds = 180;

struct tStats
{
    long m_nFrame = -1;
    double m_fTime = 0.0;
    long m_nDraws = 0;
    long m_nStates = 0;
};

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The statistics lines after the load, in order.
std::vector<tStats> StatsAfterLoad(const std::string& log)
{
    std::vector<tStats> lines;
    const size_t load = log.find("loading time : ");
    if (load == std::string::npos)
        return lines;
    static const std::regex line(R"(fn=(\d+), fps=\d+;.* time=([0-9.]+) draws=(\d+) states=(\d+))");
    std::istringstream in(log.substr(load));
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        if (std::regex_search(text, m, line))
            lines.push_back({ std::stol(m[1]), std::stod(m[2]), std::stol(m[3]), std::stol(m[4]) });
    }
    return lines;
}

// The CPU time of every thread of the process so far, in seconds.
double ProcessCpu(pid_t pid)
{
    const std::string stat = ReadAll("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return 0.0;
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    // Fields 3 to 13 before utime (14) and stime (15).
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            user = std::stoull(field);
        if (i == 15)
            system = std::stoull(field);
    }
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

// The tree and the game beside it, made once for the run.
struct tTree
{
    bench::cBenchDir m_Dir;
    bool m_bMade = false;
    std::string m_Error;

    tTree()
    {
        const std::string make = std::string(TOLVAR_BENCH_MKCONTENT) + " --out " + m_Dir.Path().string()
                                 + " all >" + (m_Dir / "mkcontent.txt") + " 2>&1";
        if (std::system(make.c_str()) != 0) {
            m_Error = "mkcontent failed: " + ReadAll(m_Dir / "mkcontent.txt");
            return;
        }
        // As the window cases play it: without the menu's scene behind the pages.
        std::error_code ec;
        fs::remove(m_Dir.Path() / "Tolvar/Bsp/menu.bsp", ec);
        fs::create_directories(m_Dir.Path() / "bin", ec);
        fs::create_directories(m_Dir.Path() / "run", ec);
        const char* other = std::getenv("TOLVAR_LAKEFRAME_GAME");
        fs::copy_file(other && *other ? other : TOLVAR_BENCH_GAME, m_Dir.Path() / "bin/tolvar",
                      fs::copy_options::overwrite_existing, ec);
        m_bMade = !ec;
        if (ec)
            m_Error = "the game cannot be copied: " + ec.message();
    }
};

tTree& Tree()
{
    static tTree tree;
    return tree;
}

pid_t StartGame(const tTree& tree)
{
    const fs::path bin = tree.m_Dir.Path() / "bin";
    std::error_code ec;
    fs::remove(bin / "debug.log", ec);
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (chdir(bin.c_str()) != 0)
        _exit(127);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("XDG_RUNTIME_DIR", (tree.m_Dir / "run").c_str(), 1);
    setenv("TOLVAR_REGISTRY", (tree.m_Dir / "registry").c_str(), 1);
    setenv("TOLVAR_NO_MESSAGEBOX", "1", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    if (!freopen("stdout.txt", "w", stdout) || !freopen("stdout.txt", "a", stderr))
        _exit(127);
    execl("./tolvar", "tolvar", "-nointro", "-spmap", "sl", static_cast<char*>(nullptr));
    _exit(127);
}

void StopGame(pid_t pid)
{
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

// Waits until the log holds at least `count` statistics lines after the load; false when
// the game ended or the time ran out.
bool WaitForLines(pid_t pid, const fs::path& log, size_t count, int seconds, std::vector<tStats>* lines)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        *lines = StatsAfterLoad(ReadAll(log));
        if (lines->size() >= count)
            return true;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void LakeFrame(benchmark::State& state)
{
    tTree& tree = Tree();
    if (!tree.m_bMade) {
        state.SkipWithError(tree.m_Error.c_str());
        return;
    }
    const fs::path log = tree.m_Dir.Path() / "bin/debug.log";
    double frames = 0.0, seconds = 0.0, cpu = 0.0;
    tStats last;
    for (auto _ : state) {
        const pid_t pid = StartGame(tree);
        std::vector<tStats> lines;
        // The first line after the load spans it; the warm-up's lines follow.
        if (!WaitForLines(pid, log, 1 + kWarmupLines, kLoadSeconds, &lines)) {
            StopGame(pid);
            state.SkipWithError("the game drew no frames on the lake (see its debug.log)");
            return;
        }
        const tStats first = lines.back();
        const double cpuFirst = ProcessCpu(pid);
        const bool drawn = WaitForLines(pid, log, lines.size() + kLines, 4 * kLines + 30, &lines);
        const double cpuLast = ProcessCpu(pid);
        StopGame(pid);
        if (!drawn) {
            state.SkipWithError("the game stopped drawing the lake");
            return;
        }
        last = lines.back();
        const double n = double(last.m_nFrame - first.m_nFrame), t = last.m_fTime - first.m_fTime;
        if (n <= 0.0 || t <= 0.0) {
            state.SkipWithError("no frames counted");
            return;
        }
        state.SetIterationTime(t / n);
        frames += n;
        seconds += t;
        cpu += cpuLast - cpuFirst;
    }
    state.counters["frame_ms"] = 1000.0 * seconds / frames;
    state.counters["fps"] = frames / seconds;
    state.counters["cpu_ms"] = 1000.0 * cpu / frames;
    state.counters["draws"] = double(last.m_nDraws);
    state.counters["states"] = double(last.m_nStates);
}

// ---------------------------------------------------------------------------
// The engine's frame and its replay

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kPathFrames = 120;
constexpr float kFrameTime = 1.0f / 30.0f;
// The spawn point lies at the map's origin; the boat floats there on the water, whose
// surface is at height 0.
constexpr float kWaterHeight = 0.0f;

// The models the game gives the boat, the angler and the guide by default.
constexpr const char* kBoatModel = "Objects\\Boats\\boat\\boat.skin";
constexpr const char* kAnglerModel = "Objects\\Humans\\adultMale\\adultMale.skin,game.ap,boat.ap";
constexpr const char* kGuideModel = "Objects\\Humans\\guide1\\guide1.skin,guide.ap,boat.ap";

// The globals the engine's drawing reads: the file manager, the render interface and the
// managers it makes, the renderer and the level.
struct tEngineGlobals
{
    cFileManager* m_pFiles = nullptr;
    cRenderInterface* m_pInterface = nullptr;
    cTextureManager* m_pTextures = nullptr;
    cRenderPipelineManager* m_pPipelines = nullptr;
    cShaderManager* m_pShaders = nullptr;
    cRSDManager* m_pStreams = nullptr;
    cLightEngine* m_pLights = nullptr;
    cModelManager* m_pModels = nullptr;
    cRender* m_pRender = nullptr;
    cBspTree* m_pLevel = nullptr;
    platform::gfx::Device* m_pDevice = nullptr;
    int m_nBspSide = 0;  // the client's: the boat, the angler and the guide are linked on it
    // What a live device back end makes of textures, shaders and passes, and how its draws
    // find a shader: set by its constructor for the whole process.
    tInstanceTextureProc m_pfnTexture = InstanceTextureProc;
    tInstanceShaderProc m_pfnShader = InstanceShaderProc;
    tInstanceShaderPassProc m_pfnPass = InstanceShaderPassProc;
    tDXShaderFinder m_pfnFindShader = g_pfnDXFindShader;
    // The shader functions and the terrain's device buffers, which the lake's load makes.
    cShaderFunctionManager* m_pFunctions = nullptr;
    platform::gfx::VertexBuffer* m_pTerrainVB = nullptr;
    platform::gfx::IndexBuffer* m_pTerrainIB = nullptr;
    // The texture filters the renderer's Init chose from its configuration.
    std::array<uint32_t, 3> m_aFilter = { g_adwDXFilter[0], g_adwDXFilter[1], g_adwDXFilter[2] };

    static tEngineGlobals Current()
    {
        return { g_pFileManager, g_pRenderInterface, g_pTextureManager, g_pRenderPipelineManager,
                 g_pShaderManager, g_pRSDManager, g_pLightEngine, g_pModelManager,
                 g_pRender, g_pLevel, g_pDXDevice, GetBspSide(),
                 InstanceTextureProc, InstanceShaderProc, InstanceShaderPassProc, g_pfnDXFindShader,
                 g_pShaderFunctionManager, g_pDXTerrainVB, g_pDXTerrainIB,
                 { g_adwDXFilter[0], g_adwDXFilter[1], g_adwDXFilter[2] } };
    }
    void Install() const
    {
        g_pFileManager = m_pFiles;
        g_pRenderInterface = m_pInterface;
        g_pTextureManager = m_pTextures;
        g_pRenderPipelineManager = m_pPipelines;
        g_pShaderManager = m_pShaders;
        g_pRSDManager = m_pStreams;
        g_pLightEngine = m_pLights;
        g_pModelManager = m_pModels;
        g_pRender = m_pRender;
        g_pLevel = m_pLevel;
        g_pDXDevice = m_pDevice;
        SetBspSide(m_nBspSide);
        InstanceTextureProc = m_pfnTexture;
        InstanceShaderProc = m_pfnShader;
        InstanceShaderPassProc = m_pfnPass;
        g_pfnDXFindShader = m_pfnFindShader;
        g_pShaderFunctionManager = m_pFunctions;
        g_pDXTerrainVB = m_pTerrainVB;
        g_pDXTerrainIB = m_pTerrainIB;
        std::copy(m_aFilter.begin(), m_aFilter.end(), g_adwDXFilter);
    }
};

// The lake's globals for a scope, the others' back after it: other benchmarks of the
// executable set globals of their own. The engine's one table of the device's states as last
// set is marked not known coming and going: another benchmark's device set it last.
class cLakeGlobals
{
public:
    explicit cLakeGlobals(const tEngineGlobals& lake) : m_Kept(tEngineGlobals::Current())
    {
        lake.Install();
        ResetManagedStates();
    }
    ~cLakeGlobals()
    {
        ResetManagedStates();
        m_Kept.Install();
    }
    cLakeGlobals(const cLakeGlobals&) = delete;
    cLakeGlobals& operator=(const cLakeGlobals&) = delete;

private:
    tEngineGlobals m_Kept;
};

// The lake as the engine draws it, made once for the run on the tree mkcontent made: the
// render interface's managers, the device renderer with the screen copy the water's
// refraction draws from, the base and the lake's shaders, and the level.
struct tLake
{
    tEngineGlobals m_Globals;
    cBspTree m_Level;
    std::string m_Bytes;
    cObjEntity* m_apEntities[3] = {};
    std::string m_Error;
    bool m_bOpen = false;

    tLake();
    bool Open(const std::string& game);
    // One frame of the path: cleared, the level drawn from the path's camera, presented.
    void DrawFrame(int frame);
};

// An entity of the model at the place, linked into the level as the server links it.
cObjEntity* PlaceEntity(cBspTree& level, const char* name, const tVect3& at, const tVect3& angles)
{
    cModel* model = g_pModelManager->GetModel(name, 0);
    if (!model)
        return nullptr;
    cObjEntity* entity = CreatecObjEntity();
    entity->m_pModel = model;
    entity->m_vPos = at;
    entity->m_vAngles = angles;
    model->SetPos(&entity->m_vPos);
    model->SetRotAngles(&entity->m_vAngles);
    model->Update(0.0f);
    tAABB box;
    model->GetAABB(&box);
    entity->m_AABB = box;
    level.UpdateEntity(entity);
    return entity;
}

bool RunShaders(const std::string& text)
{
    if (g_pShaderManager->ExecuteBuffer(text.c_str()) != 1)
        return false;
    g_pShaderManager->UpdateShaderNameList(text.c_str());
    return true;
}

tLake::tLake()
{
    tTree& tree = Tree();
    if (!tree.m_bMade) {
        m_Error = tree.m_Error;
        return;
    }
    const tEngineGlobals kept = tEngineGlobals::Current();
    tEngineGlobals{}.Install();
    m_bOpen = Open((tree.m_Dir.Path() / "Tolvar").string() + "/");
    // A pass before any is timed: the rasteriser compiles its programs on the path's first frames.
    if (m_bOpen) {
        for (int frame = 0; frame < kPathFrames; ++frame)
            DrawFrame(frame);
        glFinish();
    }
    m_Globals = tEngineGlobals::Current();
    ResetManagedStates();
    kept.Install();
}

bool tLake::Open(const std::string& game)
{
    g_pFileManager = new cFileManager(".zip", 2);
    g_pFileManager->AddHomeDirectory(game.c_str(), 0);
    InitRenderInterface();
    auto* render = new cRenderDX;
    g_pRender = render;
    const tRenderConfig config = test::DeviceConfig(kWidth, kHeight);
    if (render->Init(nullptr, &config) != 1) {
        m_Error = "the headless device does not open";
        return false;
    }
    // As the game is configured: post-processing on, so the water refracts the screen's copy.
    g_pRenderInterface->m_Config.m_bPostProcess = 1;
    g_pRenderInterface->AllocateRenderResources(1);
    m_Bytes = ReadAll(game + "Bsp/sl.bsp");
    if (!RunShaders(ReadAll(game + "scripts/base.script")) || !RunShaders(ReadAll(game + "scripts/lake.script"))
        || !tools::ReadLevel(m_Level, m_Bytes)) {
        m_Error = "the lake's shaders or its level do not load";
        return false;
    }
    m_Level.Scale(0.01f);
    g_pLevel = &m_Level;
    const tVect3 spawn(0.0f, kWaterHeight, 0.0f);
    m_apEntities[0] = PlaceEntity(m_Level, kBoatModel, spawn, g_vZero);
    cModel* boat = m_apEntities[0] ? m_apEntities[0]->m_pModel : nullptr;
    const char* const tags[2] = { "driver", "sit" };
    const char* const names[2] = { kAnglerModel, kGuideModel };
    for (int i = 0; i < 2 && boat; ++i) {
        tVect3 at = spawn;
        const int tag = boat->GetTagIndex(tags[i]);
        if (tag >= 0)
            boat->GetTag(tag)->GetPos(&at);
        m_apEntities[1 + i] = PlaceEntity(m_Level, names[i], at, g_vZero);
    }
    if (!m_apEntities[0] || !m_apEntities[1] || !m_apEntities[2]) {
        m_Error = "the boat, the angler or the guide does not load";
        return false;
    }
    return true;
}

void tLake::DrawFrame(int frame)
{
    // Half a turn about the boat, from behind it on the left to its right, a little above the water.
    const float turn = -1.2f + 2.4f * float(frame) / float(kPathFrames - 1);
    const tVect3 eye(7.0f * std::sin(turn), 2.4f, -7.0f * std::cos(turn)), at(0.0f, 0.8f, 0.0f);
    cRenderCamera camera;
    camera.SetZ(0.1f, 1000.0f, 0.0f, 0.0f);
    camera.SetFov(90.0f);
    camera.SetAspect(float(kHeight) / float(kWidth));
    camera.SetPosLookAt(eye, at, 0.0f);
    cRender* render = g_pRender;
    if (g_pShaderManager)
        g_pShaderManager->Animate(kFrameTime);
    render->Clear(3, 1.0f, render->m_bFogEnabled ? render->m_dwFogColour & 0xFFFFFF : 0, 0);
    render->BeginFrame();
    render->SetViewPort(kWidth, kHeight, 1);
    render->SetCamera(&camera);
    m_Level.AdvanceTime(kFrameTime);
    m_Level.DrawMain();
    render->EndFrame();
    render->Flip();
}

tLake& Lake()
{
    static tLake lake;
    return lake;
}

// The path drawn once, ending when the rasteriser has drawn it all.
void DrawPath(tLake& lake, bench::cGlFrameRecording* recording)
{
    for (int frame = 0; frame < kPathFrames; ++frame) {
        lake.DrawFrame(frame);
        if (recording)
            recording->EndFrame();
    }
    glFinish();
}

// The presented picture as BGRA bytes, rows from the top.
std::vector<uint8_t> EnginePicture()
{
    namespace pg = platform::gfx;
    std::vector<uint8_t> pixels;
    pg::Surface* image = nullptr;
    if (g_pDXDevice->CreateImageSurface(kWidth, kHeight, pg::D3DFMT_A8R8G8B8, &image) != pg::D3D_OK)
        return pixels;
    pg::tGfxLockedRect locked;
    if (g_pDXDevice->GetFrontBuffer(image) == pg::D3D_OK && image->LockRect(&locked, nullptr, pg::D3DLOCK_READONLY) == pg::D3D_OK) {
        pixels.resize(size_t(kWidth) * kHeight * 4);
        for (int y = 0; y < kHeight; ++y)
            memcpy(&pixels[size_t(y) * kWidth * 4], static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch,
                   size_t(kWidth) * 4);
        image->UnlockRect();
    }
    image->Release();
    return pixels;
}

// The recording of a first pass, checked against the engine's picture, made once.
struct tReplay
{
    bench::cGlFrameRecording m_Recording;
    std::string m_Error;
    bool m_bMade = false;

    explicit tReplay(tLake& lake)
    {
        const cLakeGlobals globals(lake.m_Globals);
        m_Recording.Start();
        DrawPath(lake, &m_Recording);
        m_Recording.Stop();
        if (!m_Recording.Build(&m_Error))
            return;
        const std::vector<uint8_t> engine = EnginePicture();
        m_Recording.Replay();
        uint32_t width = 0, height = 0;
        const std::vector<uint8_t> replay = m_Recording.Picture(&width, &height);
        if (width != uint32_t(kWidth) || height != uint32_t(kHeight) || replay != engine) {
            size_t differ = 0;
            for (size_t i = 0; i < std::min(replay.size(), engine.size()); ++i)
                differ += replay[i] != engine[i];
            m_Error = "the replay's last picture is not the engine's (" + std::to_string(differ) + " bytes differ)";
            return;
        }
        m_bMade = true;
    }
};

tReplay& Replay(tLake& lake)
{
    static tReplay replay(lake);
    return replay;
}

void LakeFrameEngine(benchmark::State& state)
{
    tLake& lake = Lake();
    if (!lake.m_bOpen) {
        state.SkipWithError(lake.m_Error.c_str());
        return;
    }
    const cLakeGlobals globals(lake.m_Globals);
    const platform::gfx::tGfxCounters before = platform::gfx::GfxCounters();
    for (auto _ : state)
        DrawPath(lake, nullptr);
    const platform::gfx::tGfxCounters after = platform::gfx::GfxCounters();
    const double frames = double(state.iterations()) * kPathFrames;
    state.counters["draws"] = double(after.m_qwDraws - before.m_qwDraws) / frames;
    state.counters["states"] = double(after.m_qwStates - before.m_qwStates) / frames;
    state.counters["frame_cpu_ms"] = benchmark::Counter(double(kPathFrames), benchmark::Counter::kIsIterationInvariantRate
                                                                                 | benchmark::Counter::kInvert);
}

void LakeFramePlainGL(benchmark::State& state)
{
    tLake& lake = Lake();
    if (!lake.m_bOpen) {
        state.SkipWithError(lake.m_Error.c_str());
        return;
    }
    tReplay& replay = Replay(lake);
    if (!replay.m_bMade) {
        state.SkipWithError(replay.m_Error.c_str());
        return;
    }
    for (auto _ : state)
        replay.m_Recording.Replay();
    state.counters["draws"] = replay.m_Recording.DrawsPerFrame();
    state.counters["states"] = replay.m_Recording.StatesPerFrame();
    state.counters["uniforms"] = replay.m_Recording.UniformsPerFrame();
    state.counters["upload_kb"] = replay.m_Recording.UploadBytesPerFrame() / 1024.0;
    state.counters["levels"] = replay.m_Recording.TextureUploadsPerFrame();
    state.counters["frame_cpu_ms"] = benchmark::Counter(double(kPathFrames), benchmark::Counter::kIsIterationInvariantRate
                                                                                 | benchmark::Counter::kInvert);
}

} // namespace

// One run of the game is one iteration: a few seconds to load, then the measured frames.
BENCHMARK(LakeFrame)->Name("LakeFrame/Game")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// An iteration is the whole path; the ratio takes the median of the repetitions.
BENCHMARK(LakeFrameEngine)->Name("LakeFrame/Engine")->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond);
BENCHMARK(LakeFramePlainGL)->Name("LakeFrame/PlainGL")->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond);

namespace {
const bool s_bPaired = bench::ComparePeers("LakeFrame", "Engine", "PlainGL", 0.8);
}

#endif
