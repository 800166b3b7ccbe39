// The terrain grass (N = 96) while the camera walks across cells over the sample
// lake's ground, beside a plain loop that writes what Update writes into flat
// arrays: the grass's Update renews one column per cell crossed and fades every
// blade by its distance; its Draw adds the boxes, the culling and the sway.

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BackEndHooks.h"
#include "Globals.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/io/MemFile.h"
#include "engine/render/front/RenderCamera.h"
#include "engine/render/null/RenderNULL.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/function/ShaderFunctionManager.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainGrass.h"
#include "support/ModelFakes.h"
#include "tools/writers/MapWriter.h"
#include "tools/writers/TerrainWriter.h"

namespace {

constexpr int kBlocks = 4, kLevels = 4, kCells = kBlocks << kLevels, kMask = 64, kGrass = 96;
constexpr float kHalf = 80.0f, kCell = 2.5f, kSize = 24.0f;
// A walk of one cell a step, along x then back along z.
constexpr float kStep = kSize / float(kGrass);

uint16_t Flat(int, int)
{
    return 1000;
}

// A shader manager made where none stands installs its own function manager as the
// process's: this one is made with the process's kept, so that the meadow's is installed
// only while a benchmark draws with it.
std::unique_ptr<test::cAnyShaders> MeadowShaders()
{
    const bench::cScopedValue<cShaderFunctionManager*> process(g_pShaderFunctionManager);
    return std::make_unique<test::cAnyShaders>();
}

struct tMeadow
{
    bench::tBackEndHooks m_Before;  // the process's, before the renderer installs its own
    std::filesystem::path m_Home = std::filesystem::temp_directory_path() / "tolvar-grass-bench";
    std::unique_ptr<cTerrain> m_pTerrain = std::make_unique<cColormapTerrain>();
    std::unique_ptr<cTerrainGrass> m_pGrass = std::make_unique<cTerrainGrass>();
    std::unique_ptr<test::cAnyShaders> m_pShaders = MeadowShaders();
    cRenderNULL m_Render;
    std::unique_ptr<cFileManager> m_pFiles = std::make_unique<cFileManager>(".zip", 2);
    std::string m_Cells;

    bench::tBackEndHooks m_Hooks;   // the renderer's, installed while a benchmark draws with it

    // The meadow's renderer, its makers, shaders and files as the engine's, while it lives.
    struct tScope
    {
        explicit tScope(tMeadow& m)
            : m_Hooks(m.m_Hooks), m_Render(g_pRender, &m.m_Render), m_Shaders(g_pShaderManager, m.m_pShaders.get()),
              m_Files(g_pFileManager, m.m_pFiles.get()),
              m_Functions(g_pShaderFunctionManager, m.m_pShaders->m_pFunctionManager)
        {
        }
        bench::cScopedBackEndHooks m_Hooks;
        bench::cScopedGlobal<cRender> m_Render;
        bench::cScopedGlobal<cShaderManager> m_Shaders;
        bench::cScopedGlobal<cFileManager> m_Files;
        bench::cScopedGlobal<cShaderFunctionManager> m_Functions;
    };

    tMeadow()
    {
        m_Before.Install();
        tools::tTerrainPlan plan = tools::TerrainOf(kBlocks, kBlocks, kLevels, Flat);
        plan.origin[0] = plan.origin[2] = -kHalf;
        plan.cell[0] = plan.cell[2] = kCell;
        plan.cell[1] = 0.001f;
        const std::string bytes = tools::TerrainBlock(plan);
        cMemFile file;
        file.Open(bytes.data(), int64_t(bytes.size()));
        m_pTerrain->Load(&file, 0, 0);
        m_pTerrain->SetPvsLevel(m_pTerrain->m_nLevels);
        m_pTerrain->SetPvs(nullptr);
        m_pTerrain->AfterLoad(0);
        for (int i = 0; i < kMask * kMask; ++i)
            m_Cells.push_back(char(i % 7 ? 0xAF : 0x00));
        std::filesystem::create_directories(m_Home);
        std::string mask = { char(0x01), char(0x02) };
        const float heights[4] = { 0.4f, 0.5f, 0.3f, 0.6f };
        mask.append(reinterpret_cast<const char*>(heights), sizeof heights);
        tools::tMapBlock block;
        block.width = block.height = kMask;
        block.data = m_Cells;
        std::ofstream(m_Home / "x.msk", std::ios::binary) << mask + tools::MapBlock(block);
        m_pFiles->AddHomeDirectory((m_Home.string() + "/").c_str(), 0);
        const tRenderConfig config = {};
        m_Render.Init(nullptr, &config);
        const tScope scope(*this);
        m_pGrass->SetMap(m_pTerrain.get());
        const float blade[2] = { 0.3f, 0.4f };
        m_pGrass->Init("grass", "x.msk", kSize, kGrass, blade);
        // The mask over the lake in world units, as the level lays it.
        m_pGrass->m_fMaskScaleX = m_pGrass->m_fMaskScaleZ = float(kMask) / (2.0f * kHalf);
    }
    ~tMeadow()
    {
        {
            const tScope scope(*this);
            m_pGrass.reset();
        }
        std::filesystem::remove_all(m_Home);
    }
    tVect3 Camera(int64_t step) const
    {
        const int64_t lap = step % 400;
        const float along = float(lap < 200 ? lap : 400 - lap) * kStep;
        return tVect3(-20.0f + along, 1.0f, -20.0f + float((step / 400) % 8) * kStep);
    }
};

tMeadow& Meadow()
{
    static tMeadow meadow;
    return meadow;
}

void BM_GrassUpdate(benchmark::State& state)
{
    tMeadow& m = Meadow();
    const tMeadow::tScope scope(m);
    int64_t step = 0;
    for (auto _ : state) {
        m.m_pGrass->Update(m.Camera(step++));
        benchmark::DoNotOptimize(m.m_pGrass->m_anBlockBlades[0]);
    }
}
BENCHMARK(BM_GrassUpdate);

void BM_GrassDraw(benchmark::State& state)
{
    tMeadow& m = Meadow();
    const tMeadow::tScope scope(m);
    int64_t step = 0;
    cRenderCamera camera = m.m_Render.GetCamera();
    for (auto _ : state) {
        const tVect3 eye = m.Camera(step++);
        camera.SetPosLookAt(eye, tVect3(eye.x + 1.0f, 0.5f, eye.z + 1.0f), 0.0f);
        m.m_Render.SetCamera(&camera);
        m.m_pGrass->m_fTime += 0.016f;
        m.m_pGrass->Draw();
        benchmark::DoNotOptimize(m.m_pGrass->m_anBlockBlades[0]);
    }
}
BENCHMARK(BM_GrassDraw);

// What Update writes when the camera crosses a cell, to flat arrays without the ring
// store: the blades of the entering column, then every blade's fade by its distance.
void BM_FlatColumn(benchmark::State& state)
{
    tMeadow& m = Meadow();
    const tMeadow::tScope scope(m);
    std::vector<float> positions(size_t(kGrass) * 3), sizes(size_t(kGrass) * 2);
    std::vector<uint32_t> colours(size_t(kGrass) * kGrass);
    uint32_t random = 0;
    const float cell = kSize / float(kGrass), scale = float(kMask) / (2.0f * kHalf);
    int64_t step = 0;
    for (auto _ : state) {
        const tVect3 eye = m.Camera(step++);
        const int column = int(eye.x / cell) + kGrass / 2 - 1, first = int(eye.z / cell) - kGrass / 2;
        for (int j = 0; j < kGrass; ++j) {
            random = (random << ((random - 1) & 31)) + random + 1;
            const float x = (float(column) + float(random & 31) / 32.0f) * cell;
            random = (random << ((random - 1) & 31)) + random + 1;
            const float z = (float(first + j) + float(random & 31) / 32.0f) * cell;
            const int u = std::clamp(int((x + kHalf) * scale), 0, kMask - 1);
            const int v = std::clamp(int((z + kHalf) * scale), 0, kMask - 1);
            const uint8_t cellByte = uint8_t(m.m_Cells[size_t(v * kMask + u)]);
            float y = 0.0f;
            m.m_pTerrain->GetHeight(&y, x, z);
            positions[size_t(3 * j)] = x, positions[size_t(3 * j + 1)] = y, positions[size_t(3 * j + 2)] = z;
            sizes[size_t(2 * j)] = (cellByte & 15) ? 0.3f : 0.0f;
            sizes[size_t(2 * j + 1)] = float(cellByte >> 4) * 0.4f / 15.0f;
        }
        const int cx = int(eye.x / cell), cz = int(eye.z / cell), half = kGrass / 2;
        for (int j = 0; j < kGrass; ++j)
            for (int i = 0; i < kGrass; ++i) {
                const int d = std::max(std::abs(cx - half + i - cx), std::abs(cz - half + j - cz));
                colours[size_t(j * kGrass + i)] = uint32_t(255 - (d * 256) / (half + 1)) >> 1 << 24 | 0x00FFFFFF;
            }
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(sizes.data());
        benchmark::DoNotOptimize(colours.data());
    }
}
BENCHMARK(BM_FlatColumn);

} // namespace
