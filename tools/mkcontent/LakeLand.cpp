#include "tools/mkcontent/LakeLand.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

#include "game/play/fish/managers/MaterialMap.h"
#include "tools/mkcontent/Maps.h"
#include "tools/mkcontent/SampleTextures.h"
#include "tools/mkcontent/Tree.h"
#include "tools/writers/JpegWriter.h"

namespace mkcontent {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr int kMaskSide = 32;
constexpr int kColourSide = 64;
constexpr int kDetailSide = 128;
constexpr int kCausticSide = 64;
constexpr int kRampSide = 8;
constexpr float kBlockExtent = float(1 << kLakeLandLevels) * kLakeLandCell;
// Detail repeats a block (a tile every 5 m) and the caustic's.
constexpr int kDetailRepeats = 16;
constexpr int kCausticRepeats = 10;

constexpr const char* kSandDetail = "textures/lake/sand.dds";
constexpr const char* kRockDetail = "textures/lake/rock.dds";
constexpr const char* kWeedDetail = "textures/lake/weed.jpg";
constexpr const char* kGrassDetail = "textures/lake/grass.jpg";
constexpr const char* kCaustic = "textures/lake/caustic.tga";
constexpr const char* kClipRamp = "textures/lake/clip_ramp.tga";
// In the layers' order.
constexpr const char* kDetails[BASIN_LAYERS] = { kSandDetail, kRockDetail, kGrassDetail, kWeedDetail };
static_assert(BASIN_SAND == 0 && BASIN_ROCK == 1 && BASIN_GRASS == 2 && BASIN_WEED == 3);
// The ground is opaque: the sand's DDS layer holds DXT1 blocks. The rock's stays 32-bit: it
// covers the river's hills, and the software rasteriser samples compressed levels more slowly.
constexpr eDdsKind kDetailKinds[2] = { eDdsKind::DXT1, eDdsKind::A8R8G8B8 };

std::string InTree(const char* name)
{
    return std::string("Tolvar/") + name;
}

uint32_t Pixel(float r, float g, float b, float a = 255.0f)
{
    const auto c = [](float v) { return uint32_t(std::clamp(int(std::lround(v)), 0, 255)); };
    return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

// The texel's point of a block's map of side texels: the first and last on the block's edges.
float MapPoint(int block, int texel, int side)
{
    return -kLakeLandHalf + float(block) * kBlockExtent + float(texel) * kBlockExtent / float(side - 1);
}

// Tileable noise of a picture: features of side / cells pixels, repeating at the picture's edges.
float TileNoise(uint32_t seed, int x, int y, int side, int cells)
{
    const float s = float(cells) / float(side);
    return BasinNoise(seed, float(x) * s, float(y) * s, cells);
}

std::vector<uint32_t> Detail(int layer, int side)
{
    std::vector<uint32_t> image(size_t(side) * size_t(side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float coarse = TileNoise(11u + uint32_t(layer), x, y, side, 8);
            const float fine = TileNoise(23u + uint32_t(layer), x, y, side, 64);
            float r = 0, g = 0, b = 0;
            switch (layer) {
            case BASIN_SAND: {
                const float v = 1.0f + 0.08f * coarse + 0.1f * fine;
                r = 196 * v, g = 178 * v, b = 130 * v;
                break;
            }
            case BASIN_WEED: {
                // Dark mud with clumps of green weed.
                const float weed = std::clamp(TileNoise(31u, x, y, side, 8) + 0.5f, 0.0f, 1.0f);
                const float v = 1.0f + 0.15f * TileNoise(27u, x, y, side, 32);
                r = (92 - 40 * weed) * v, g = (80 + 30 * weed) * v, b = (56 - 10 * weed) * v;
                break;
            }
            case BASIN_ROCK: {
                // Grey stone broken by dark cracks where the noise crosses zero.
                const float crack = std::min(1.0f, std::fabs(TileNoise(41u, x, y, side, 16)) * 8.0f);
                const float v = (0.7f + 0.3f * crack) * (1.0f + 0.12f * coarse + 0.08f * fine);
                r = 132 * v, g = 126 * v, b = 118 * v;
                break;
            }
            default: {
                const float v = 1.0f + 0.12f * coarse + 0.2f * fine;
                r = 74 * v, g = 124 * v, b = 46 * v;
                break;
            }
            }
            image[size_t(y) * size_t(side) + size_t(x)] = Pixel(r, g, b);
        }
    return image;
}

// The caustic: neutral grey (times two: one) under a net of brighter lines.
std::vector<uint32_t> Caustic(int side)
{
    std::vector<uint32_t> image(size_t(side) * size_t(side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float a = std::fabs(TileNoise(51u, x, y, side, 8)), b = std::fabs(TileNoise(52u, x, y, side, 8));
            const float line = std::max(0.0f, 1.0f - 6.0f * std::min(a, b));
            const float v = 118.0f + 70.0f * line;
            image[size_t(y) * size_t(side) + size_t(x)] = Pixel(v, v, v);
        }
    return image;
}

// A layer is drawn in a block where its weight reaches half somewhere: each layer costs a pass
// over the whole block, and a fainter one is a tint no player sees.
constexpr float kLayerShows = 0.5f;

// The layers' weights drawn at (x, z) in a block that draws the layers given: the basin's, with
// those of the layers left out shared among the drawn ones as they stand (all to the first drawn
// where those have none).
tBasinLayers DrawnWeights(const tLandPlan& land, uint32_t layers, float x, float z)
{
    tBasinLayers l = BasinLayers(land.m_Basin, x, z, kLakeLandCell);
    float kept = 0.0f;
    int first = -1;
    for (int layer = 0; layer < BASIN_LAYERS; ++layer)
        if (layers & (1u << layer)) {
            kept += l.m_afWeight[layer];
            first = first < 0 ? layer : first;
        } else {
            l.m_afWeight[layer] = 0.0f;
        }
    if (first < 0)
        return l;
    if (kept <= 0.0f) {
        l.m_afWeight[first] = 1.0f;
        return l;
    }
    for (float& w : l.m_afWeight)
        w /= kept;
    return l;
}

std::vector<uint32_t> Mask(const tLandPlan& land, int column, int row, int layer)
{
    const uint32_t layers = LakeBlockLayers(column, row, land);
    std::vector<uint32_t> image(size_t(kMaskSide) * kMaskSide);
    for (int y = 0; y < kMaskSide; ++y)
        for (int x = 0; x < kMaskSide; ++x) {
            const float w = DrawnWeights(land, layers, MapPoint(column, x, kMaskSide), MapPoint(row, y, kMaskSide))
                                .m_afWeight[layer];
            image[size_t(y) * kMaskSide + size_t(x)] = Pixel(255, 255, 255, 255.0f * w);
        }
    return image;
}

// The sun's share on the ground at (x, z), 0..1, from the level's dir map: its cells' values
// (a quarter step each) between the cells' corners.
float DirMapLight(const tools::tDirMapPlan& map, float x, float z)
{
    const int cellsX = map.tilesX * 16, cellsZ = map.tilesZ * 16;
    auto value = [&](int cx, int cz) {
        cx = std::clamp(cx, 0, cellsX - 1);
        cz = std::clamp(cz, 0, cellsZ - 1);
        const uint16_t tile = map.tiles[size_t((cz / 16) * map.tilesX + cx / 16)];
        if (tile > 16383)
            return float(tile >> 14) / 3.0f;
        return float((map.records[tile][size_t(cz % 16)] >> (2 * (cx % 16))) & 3u) / 3.0f;
    };
    const float fx = (x + kLakeLandHalf) / map.cellX, fz = (z + kLakeLandHalf) / map.cellZ;
    const int ix = int(std::floor(fx)), iz = int(std::floor(fz));
    const float tx = fx - float(ix), tz = fz - float(iz);
    const float a = value(ix, iz) + (value(ix + 1, iz) - value(ix, iz)) * tx;
    const float b = value(ix, iz + 1) + (value(ix + 1, iz + 1) - value(ix, iz + 1)) * tx;
    return a + (b - a) * tz;
}

// The light on the ground at (x, z): the sun's share from the dir map (the slope turned from
// the sun, the shadow of other ground) over the sky's; times two in the drawing, so 128 is the
// detail's own colour. Under the water the bed darkens and turns to the water's green with depth.
std::vector<uint32_t> ColourMap(const tLandPlan& land, int column, int row)
{
    const tBasinPlan& plan = land.m_Basin;
    static std::map<std::string, tools::tDirMapPlan> dirMaps;
    auto found = dirMaps.find(land.m_pszMap);
    if (found == dirMaps.end())
        found = dirMaps.emplace(land.m_pszMap, LakeDirMap(land)).first;
    const tools::tDirMapPlan& dirMap = found->second;
    std::vector<uint32_t> image(size_t(kColourSide) * kColourSide);
    for (int y = 0; y < kColourSide; ++y)
        for (int x = 0; x < kColourSide; ++x) {
            const float px = MapPoint(column, x, kColourSide), pz = MapPoint(row, y, kColourSide);
            const float light = 0.45f + 0.65f * DirMapLight(dirMap, px, pz);
            float r = 128 * light, g = 128 * light, b = 128 * light;
            const float depth = std::clamp((plan.m_fWater - BasinHeight(plan, px, pz)) / 250.0f, 0.0f, 1.0f);
            r *= 1.0f - 0.8f * depth;
            g *= 1.0f - 0.6f * depth;
            b *= 1.0f - 0.5f * depth;
            image[size_t(y) * kColourSide + size_t(x)] = Pixel(r, g, b);
        }
    return image;
}

// The ground as a mirror shows it, a pass alone: each layer's mean colour under the block's
// weights, times the block's colour map `light` (twice, as the layer passes draw it). Opaque,
// so that the height ramp alone decides what the water clips.
std::vector<uint32_t> ClipColourMap(const tLandPlan& land, int column, int row, const std::vector<uint32_t>& light)
{
    static const std::array<std::array<float, 3>, BASIN_LAYERS> means = [] {
        std::array<std::array<float, 3>, BASIN_LAYERS> m{};
        for (int layer = 0; layer < BASIN_LAYERS; ++layer) {
            const std::vector<uint32_t> detail = Detail(layer, kDetailSide);
            for (const uint32_t texel : detail)
                for (int c = 0; c < 3; ++c)
                    m[size_t(layer)][size_t(c)] += float((texel >> (16 - 8 * c)) & 0xFFu);
            for (float& channel : m[size_t(layer)])
                channel /= float(detail.size());
        }
        return m;
    }();
    std::vector<uint32_t> image(light.size());
    for (int y = 0; y < kColourSide; ++y)
        for (int x = 0; x < kColourSide; ++x) {
            const tBasinLayers layers = BasinLayers(land.m_Basin, MapPoint(column, x, kColourSide),
                                                    MapPoint(row, y, kColourSide), kLakeLandCell);
            float mix[3] = { 0, 0, 0 }, total = 0;
            for (int layer = 0; layer < BASIN_LAYERS; ++layer) {
                total += layers.m_afWeight[layer];
                for (int c = 0; c < 3; ++c)
                    mix[c] += layers.m_afWeight[layer] * means[size_t(layer)][size_t(c)];
            }
            const uint32_t lit = light[size_t(y) * kColourSide + size_t(x)];
            float out[3];
            for (int c = 0; c < 3; ++c)
                out[c] = (total > 0 ? mix[c] / total : 0.0f) * 2.0f * float((lit >> (16 - 8 * c)) & 0xFFu) / 255.0f;
            image[size_t(y) * kColourSide + size_t(x)] = Pixel(out[0], out[1], out[2]);
        }
    return image;
}

// The mirror's height ramp, read at half a texel row per 30 units about the water level:
// clear below the water, opaque from it up, so that the mirror leaves out the ground under it.
std::vector<uint32_t> ClipRamp(int side)
{
    std::vector<uint32_t> image(size_t(side) * size_t(side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image[size_t(y) * size_t(side) + size_t(x)] = Pixel(255, 255, 255, y < side / 2 ? 0.0f : 255.0f);
    return image;
}

std::string BlockName(const tLandPlan& land, int column, int row)
{
    char name[32];
    snprintf(name, sizeof name, "%s_%.2d_%.2d", land.m_pszMap, row, column);
    return name;
}

std::string MaskPath(const tLandPlan& land, int column, int row, int layer)
{
    return "textures/lake/" + BlockName(land, column, row) + "_" + std::to_string(layer) + ".tga";
}

std::string ColourPath(const tLandPlan& land, int column, int row)
{
    return "textures/lake/" + BlockName(land, column, row) + "_c.tga";
}

std::string ClipColourPath(const tLandPlan& land, int column, int row)
{
    return "textures/lake/" + BlockName(land, column, row) + "_k.tga";
}

// "Tolvar/textures/lake/sl_RR_CC_x.tga": the map, the block and what follows its name; null for another name.
const tLandPlan* BlockOfPath(const std::string& path, int& column, int& row, char& what)
{
    for (const tLandPlan* land : WaterLands()) {
        const std::string lead = "Tolvar/textures/lake/" + std::string(land->m_pszMap) + "_";
        if (path.compare(0, lead.size(), lead) == 0
            && sscanf(path.c_str() + lead.size(), "%2d_%2d_%c", &row, &column, &what) == 3)
            return land;
    }
    return nullptr;
}

void ReadMask(cVerify& verify, const std::string& path)
{
    int column = 0, row = 0;
    char what = 0;
    if (const tLandPlan* land = BlockOfPath(path, column, row, what))
        ReadTgaBack(verify, path,
                    what == 'c'   ? ColourMap(*land, column, row)
                    : what == 'k' ? ClipColourMap(*land, column, row, ColourMap(*land, column, row))
                                  : Mask(*land, column, row, what - '0'),
                    what == 'c' || what == 'k' ? kColourSide : kMaskSide);
}

void ReadDetail(cVerify& verify, const std::string& path)
{
    for (int layer = 0; layer < BASIN_LAYERS; ++layer) {
        if (path != InTree(kDetails[layer]))
            continue;
        const std::vector<uint32_t> made = Detail(layer, kDetailSide);
        if (path.ends_with(".dds"))
            ReadDdsWithMips(verify, path, made, kDetailSide, kDetailKinds[layer]);
        else
            ReadJpegBack(verify, path, made, kDetailSide);
    }
}

void ReadCaustic(cVerify& verify, const std::string& path)
{
    ReadTgaBack(verify, path, Caustic(kCausticSide), kCausticSide);
}

void ReadClipRamp(cVerify& verify, const std::string& path)
{
    ReadTgaBack(verify, path, ClipRamp(kRampSide), kRampSide);
}

} // namespace

std::vector<uint32_t> LakeDetail(int layer, int side)
{
    return Detail(layer, side);
}

const tLandPlan& LakeLand()
{
    static const tLandPlan land{ kLakeShaderBase, {} };
    return land;
}

const std::vector<const tLandPlan*>& RiverLands()
{
    // The river runs along z through the land with one swing to each side. The upper
    // stretch: 30 m across, quick over riffles between rocky banks, a deep run in the middle.
    static const tLandPlan upper{ "sr1",
                                  { .m_nSeed = 21,
                                    .m_fShore = 1500.0f,
                                    .m_fShoreWobble = 0.12f,
                                    .m_fDeep = 380.0f,
                                    .m_fShelf = 160.0f,
                                    .m_fDropOff = 0.5f,
                                    .m_fHillFoot = 1.6f,
                                    .m_fHillTop = 5.0f,
                                    .m_bChannel = true,
                                    .m_fBend = 3000.0f,
                                    .m_fRiffles = 90.0f,
                                    .m_nDeepBed = MOD_MATERIAL_RUN },
                                  kRiverWaterModelNames[0] };
    // The lower stretch: 60 m across, slow and even, a pool in the deep middle and wide
    // shallows of weed and gravel by the banks.
    static const tLandPlan lower{ "sr2",
                                  { .m_nSeed = 22,
                                    .m_fShore = 3000.0f,
                                    .m_fShoreWobble = 0.1f,
                                    .m_fDeep = 500.0f,
                                    .m_fShelf = 180.0f,
                                    .m_fDropOff = 0.35f,
                                    .m_fHillFoot = 1.4f,
                                    .m_fHillTop = 3.5f,
                                    .m_bChannel = true,
                                    .m_fBend = 4000.0f,
                                    .m_nDeepBed = MOD_MATERIAL_POOL },
                                  kRiverWaterModelNames[1] };
    static const std::vector<const tLandPlan*> lands = { &upper, &lower };
    return lands;
}

const std::vector<const tLandPlan*>& WaterLands()
{
    static const std::vector<const tLandPlan*> lands = [] {
        std::vector<const tLandPlan*> all = { &LakeLand() };
        all.insert(all.end(), RiverLands().begin(), RiverLands().end());
        return all;
    }();
    return lands;
}

const tBasinPlan& LakeBasin()
{
    return LakeLand().m_Basin;
}

uint8_t LakeMaterialCell(int column, int row, const tLandPlan& land)
{
    const float cell = 2.0f * kLakeLandHalf / float(kLakeTypeMapCells);
    return BasinMaterial(land.m_Basin, -kLakeLandHalf + (float(column) + 0.5f) * cell,
                         -kLakeLandHalf + (float(row) + 0.5f) * cell, kLakeLandCell);
}

uint8_t LakeTypeMapCell(int column, int row, const tLandPlan& land)
{
    // From the body's middle the hull's box reaches about 4 m ahead.
    constexpr float kHullReach = 400.0f;
    constexpr int kRingPoints = 8;
    const float cell = 2.0f * kLakeLandHalf / float(kLakeTypeMapCells);
    const float x = -kLakeLandHalf + (float(column) + 0.5f) * cell, z = -kLakeLandHalf + (float(row) + 0.5f) * cell;
    for (int i = 0; i < kRingPoints; ++i) {
        const float angle = 6.2831853f * float(i) / float(kRingPoints);
        if (BasinMaterial(land.m_Basin, x + kHullReach * std::cos(angle), z + kHullReach * std::sin(angle), kLakeLandCell)
            == MOD_MATERIAL_COLL)
            return MOD_MATERIAL_COLL;
    }
    return LakeMaterialCell(column, row, land);
}

uint8_t LakeMaterialAt(float x, float z, const tLandPlan& land)
{
    const auto cell = [](float v) {
        return std::clamp(int((v + kLakeLandHalf) * float(kLakeTypeMapCells) / (2.0f * kLakeLandHalf)), 0,
                          kLakeTypeMapCells - 1);
    };
    return LakeMaterialCell(cell(x), cell(z), land);
}

uint32_t LakeBlockLayers(int column, int row, const tLandPlan& land)
{
    float most[BASIN_LAYERS] = {};
    for (int y = 0; y < kMaskSide; ++y)
        for (int x = 0; x < kMaskSide; ++x) {
            const tBasinLayers l = BasinLayers(land.m_Basin, MapPoint(column, x, kMaskSide),
                                               MapPoint(row, y, kMaskSide), kLakeLandCell);
            for (int layer = 0; layer < BASIN_LAYERS; ++layer)
                most[layer] = std::max(most[layer], l.m_afWeight[layer]);
        }
    // The strongest layer at least, should none reach the mark.
    uint32_t layers = 1u << (std::max_element(most, most + BASIN_LAYERS) - most);
    for (int layer = 0; layer < BASIN_LAYERS; ++layer)
        if (most[layer] >= kLayerShows)
            layers |= 1u << layer;
    return layers;
}

namespace {

tLakePlants MakePlants(const tLandPlan& land)
{
    const tBasinPlan& plan = land.m_Basin;
    tLakePlants p;
    // Reeds: along rays out from the middle (of a river, across the channel from its middle
    // to both banks), a clump of three where the weed first lies under less than 80 cm of water.
    struct tRay
    {
        float m_fX, m_fZ, m_fDX, m_fDZ;
    };
    std::vector<tRay> rays;
    if (plan.m_bChannel) {
        for (float z = -kLakeLandHalf + 1000.0f; z < kLakeLandHalf - 500.0f; z += 1600.0f)
            for (const float side : { -1.0f, 1.0f })
                rays.push_back({ ChannelMiddle(plan, z), z + 300.0f * side, side, 0.0f });
    } else {
        constexpr int kClumps = 18;
        for (int k = 0; k < kClumps; ++k) {
            const float angle = (float(k) + 0.4f * BasinNoise(plan.m_nSeed + 8u, float(k) * 0.7f, 0.5f)) * 6.2831853f
                                / float(kClumps);
            rays.push_back({ 0.0f, 0.0f, std::cos(angle), std::sin(angle) });
        }
    }
    for (const tRay& ray : rays)
        for (float r = 0.5f * plan.m_fShore; r < 1.2f * plan.m_fShore; r += 50.0f) {
            const float x = ray.m_fX + r * ray.m_fDX, z = ray.m_fZ + r * ray.m_fDZ;
            const float depth = plan.m_fWater - BasinHeight(plan, x, z);
            if (depth > 80.0f || LakeMaterialAt(x, z, land) != MOD_MATERIAL_VEGET)
                continue;
            if (depth < 20.0f)
                break;
            for (const auto& [ox, oz] : { std::pair(0.0f, 0.0f), std::pair(45.0f, 30.0f), std::pair(-35.0f, 40.0f) })
                if (LakeMaterialAt(x + ox, z + oz, land) == MOD_MATERIAL_VEGET
                    && BasinHeight(plan, x + ox, z + oz) < plan.m_fWater - 10.0f)
                    p.m_Reeds.emplace_back(x + ox, BasinHeight(plan, x + ox, z + oz), z + oz);
            break;
        }
    // Trees and bushes: one try a cell of 12 m, jittered, in groves where the noise is high,
    // on grass that is not steep, above the banks.
    constexpr float kGrid = 1200.0f;
    for (float gz = -kLakeLandHalf + kGrid / 2; gz < kLakeLandHalf; gz += kGrid)
        for (float gx = -kLakeLandHalf + kGrid / 2; gx < kLakeLandHalf; gx += kGrid) {
            const float x = gx + 0.4f * kGrid * BasinNoise(plan.m_nSeed + 9u, gx / 900.0f, gz / 900.0f);
            const float z = gz + 0.4f * kGrid * BasinNoise(plan.m_nSeed + 10u, gx / 900.0f, gz / 900.0f);
            const float y = BasinHeight(plan, x, z);
            const float grove = BasinNoise(plan.m_nSeed + 11u, x / 4000.0f, z / 4000.0f);
            if (std::fabs(x) > kLakeLandHalf - 300.0f || std::fabs(z) > kLakeLandHalf - 300.0f
                || y < plan.m_fWater + 2.0f * plan.m_fBank || BasinSlope(plan, x, z, kLakeLandCell) > 0.3f
                || BasinLayers(plan, x, z, kLakeLandCell).m_afWeight[BASIN_GRASS] < 0.8f)
                continue;
            if (grove > 0.15f)
                p.m_Trees.emplace_back(x, y, z);
            else if (grove > -0.1f)
                p.m_Bushes.emplace_back(x, y, z);
        }
    return p;
}

} // namespace

const tLakePlants& LakePlants(const tLandPlan& land)
{
    static std::map<std::string, tLakePlants> plants;
    auto found = plants.find(land.m_pszMap);
    if (found == plants.end())
        found = plants.emplace(land.m_pszMap, MakePlants(land)).first;
    return found->second;
}

std::string LakeGroundScript()
{
    std::string text = "-- The lake's ground, a shader a block through the blended-terrain pipeline: sand, rock,\n"
                       "-- grass, and mud and weed (under the caustic) under the block's masks, the caustic, the\n"
                       "-- block's colour map and the fog ramp. Made by the generator.\n";
    for (const tLandPlan* land : WaterLands())
        for (int row = 0; row < kLakeLandBlocks; ++row)
            for (int column = 0; column < kLakeLandBlocks; ++column) {
                const uint32_t layers = LakeBlockLayers(column, row, *land);
                text += "\nfunction " + BlockName(*land, column, row) + "()\n    BeginShader()\n    BufferType(SHADER_TMESH)\n"
                        "    BeginPipeline(\"BlendTerPipe\")\n";
                for (int layer = 0; layer < BASIN_LAYERS; ++layer) {
                    // A layer the block lacks is never drawn: its slots hold the plain white.
                    const std::string mask = layers & (1u << layer) ? MaskPath(*land, column, row, layer) : "textures/white.tga";
                    text += "    BeginStage() Texture(\"" + mask + "\") AlphaSource() EndStage()\n";
                    text += "    BeginStage() Texture(\"" + std::string(kDetails[layer]) + "\") EndStage()\n";
                }
                text += "    BeginStage() Texture(\"" + std::string(kCaustic) + "\") EndStage()\n";
                text += "    BeginStage() Texture(\"" + ColourPath(*land, column, row) + "\") EndStage()\n";
                text += "    BeginStage() Texture(\"textures/white.tga\") EndStage()\n";
                text += "    BeginStage() Texture(\"" + ClipColourPath(*land, column, row) + "\") EndStage()\n";
                text += "    BeginStage() Texture(\"" + std::string(kClipRamp) + "\") EndStage()\n    ";
                for (int layer = 0; layer < 8; ++layer)
                    text += "SetParam(" + std::to_string(2 * layer) + ", " + std::to_string(kDetailRepeats) + ") SetParam("
                            + std::to_string(2 * layer + 1) + ", 1) ";
                text += "SetParam(16, " + std::to_string(kCausticRepeats) + ")\n    EndPipeline()\n    EndShader()\nend\n";
            }
    return text;
}

bool WriteLakeGround(cContentTree& tree, const tLandPlan& land)
{
    bool written = true;
    for (int layer = 0; layer < BASIN_LAYERS; ++layer) {
        const std::string path = InTree(kDetails[layer]);
        if (tree.Holds(path))
            continue;
        const std::vector<uint32_t> image = Detail(layer, kDetailSide);
        const std::string bytes = path.ends_with(".dds") ? DdsWithMips(image, kDetailSide, kDetailKinds[layer])
                                                         : tools::Jpeg(image, kDetailSide, kDetailSide);
        written = tree.Write(path, bytes) && written;
    }
    if (!tree.Holds(InTree(kCaustic)))
        written = WriteTga(tree, InTree(kCaustic), Caustic(kCausticSide), kCausticSide) && written;
    if (!tree.Holds(InTree(kClipRamp)))
        written = WriteTga(tree, InTree(kClipRamp), ClipRamp(kRampSide), kRampSide) && written;
    for (int row = 0; row < kLakeLandBlocks; ++row)
        for (int column = 0; column < kLakeLandBlocks; ++column) {
            const uint32_t layers = LakeBlockLayers(column, row, land);
            for (int layer = 0; layer < BASIN_LAYERS; ++layer)
                if (layers & (1u << layer))
                    written = WriteTga(tree, "Tolvar/" + MaskPath(land, column, row, layer),
                                       Mask(land, column, row, layer), kMaskSide)
                              && written;
            const std::vector<uint32_t> colour = ColourMap(land, column, row);
            written = WriteTga(tree, "Tolvar/" + ColourPath(land, column, row), colour, kColourSide) && written;
            written = WriteTga(tree, "Tolvar/" + ClipColourPath(land, column, row),
                               ClipColourMap(land, column, row, colour), kColourSide)
                      && written;
        }
    return written;
}

std::vector<tReader> LakeGroundReaders()
{
    // The readers keep pointers to the names: they live as long as the program.
    static const std::vector<std::pair<std::string, void (*)(cVerify&, const std::string&)>> files = [] {
        std::vector<std::pair<std::string, void (*)(cVerify&, const std::string&)>> list;
        for (const char* detail : kDetails)
            list.emplace_back(InTree(detail), ReadDetail);
        list.emplace_back(InTree(kCaustic), ReadCaustic);
        list.emplace_back(InTree(kClipRamp), ReadClipRamp);
        for (const tLandPlan* land : WaterLands())
            for (int row = 0; row < kLakeLandBlocks; ++row)
                for (int column = 0; column < kLakeLandBlocks; ++column) {
                    const uint32_t layers = LakeBlockLayers(column, row, *land);
                    for (int layer = 0; layer < BASIN_LAYERS; ++layer)
                        if (layers & (1u << layer))
                            list.emplace_back("Tolvar/" + MaskPath(*land, column, row, layer), ReadMask);
                    list.emplace_back("Tolvar/" + ColourPath(*land, column, row), ReadMask);
                    list.emplace_back("Tolvar/" + ClipColourPath(*land, column, row), ReadMask);
                }
        return list;
    }();
    std::vector<tReader> readers;
    for (const auto& [path, read] : files)
        readers.push_back({ path.c_str(), read });
    return readers;
}

} // namespace mkcontent
