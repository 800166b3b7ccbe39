#include "tools/mkcontent/Basin.h"

#include <algorithm>
#include <cmath>

#include "game/play/fish/managers/MaterialMap.h"

namespace mkcontent {

namespace {

uint32_t Hash(uint32_t seed, int32_t x, int32_t z)
{
    uint32_t h = seed * 0x9E3779B1u ^ uint32_t(x) * 0x85EBCA77u ^ uint32_t(z) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

float Lattice(uint32_t seed, int32_t x, int32_t z)
{
    return float(Hash(seed, x, z) >> 8) / float(1 << 23) - 1.0f;
}

float Smooth(float t)
{
    return t * t * (3.0f - 2.0f * t);
}

// 0 at a, 1 at b, smooth between; a may lie above b.
float Step(float a, float b, float v)
{
    return Smooth(std::clamp((v - a) / (b - a), 0.0f, 1.0f));
}

// Two octaves, in about -1 .. 1.
float Fbm(uint32_t seed, float x, float z)
{
    return 0.7f * BasinNoise(seed, x, z) + 0.3f * BasinNoise(seed + 101u, 2.3f * x, 2.3f * z);
}

// The bed and the land as a function of the distance from the middle, a share of the shore's.
float Profile(const tBasinPlan& p, float t, float hill)
{
    const float bank = p.m_fWater + p.m_fBank;
    if (t < p.m_fDropOff - 0.08f)
        return p.m_fWater - p.m_fDeep;
    if (t < p.m_fDropOff + 0.04f)
        return p.m_fWater - p.m_fDeep + (p.m_fDeep - p.m_fShelf) * Step(p.m_fDropOff - 0.08f, p.m_fDropOff + 0.04f, t);
    if (t < 0.78f)
        return p.m_fWater - p.m_fShelf + (p.m_fShelf - 120.0f) * (t - p.m_fDropOff - 0.04f) / (0.74f - p.m_fDropOff);
    if (t < 1.0f)
        return p.m_fWater - 120.0f * (1.0f - t) / 0.22f;
    if (t < 1.1f)
        return p.m_fWater + p.m_fBank * (t - 1.0f) / 0.1f;
    if (t < p.m_fHillFoot)
        return bank;
    return bank + (hill - bank) * Step(p.m_fHillFoot, p.m_fHillTop, t);
}

} // namespace

float BasinNoise(uint32_t seed, float x, float z, int period)
{
    const float fx = std::floor(x), fz = std::floor(z);
    const int32_t ix = int32_t(fx), iz = int32_t(fz);
    const float u = Smooth(x - fx), v = Smooth(z - fz);
    const auto at = [&](int32_t i, int32_t k) {
        if (period > 0) {
            i = ((i % period) + period) % period;
            k = ((k % period) + period) % period;
        }
        return Lattice(seed, i, k);
    };
    const float a = at(ix, iz), b = at(ix + 1, iz);
    const float c = at(ix, iz + 1), d = at(ix + 1, iz + 1);
    return (a + (b - a) * u) * (1.0f - v) + (c + (d - c) * u) * v;
}

float ChannelMiddle(const tBasinPlan& p, float z)
{
    return p.m_bChannel ? p.m_fBend * std::sin(6.2831853f * z / p.m_fBendLength) : 0.0f;
}

float ChannelHeading(const tBasinPlan& p, float z)
{
    if (!p.m_bChannel)
        return 0.0f;
    // The middle's run across per step along: the slope of the swing at z.
    const float w = 6.2831853f / p.m_fBendLength;
    return std::atan(p.m_fBend * w * std::cos(w * z)) * 57.29578f;
}

float BasinHeight(const tBasinPlan& p, float x, float z)
{
    const float s = p.m_fShore;
    const float shore = s * (1.0f + p.m_fShoreWobble * Fbm(p.m_nSeed, x / (0.45f * s), z / (0.45f * s)));
    const float across = p.m_bChannel ? std::fabs(x - ChannelMiddle(p, z)) : std::sqrt(x * x + z * z);
    const float t = across / shore;
    const float hill = p.m_fWater + p.m_fHillLow
                       + (p.m_fHillHigh - p.m_fHillLow) * (0.5f + 0.5f * Fbm(p.m_nSeed + 2u, x / s, z / s));
    float y = Profile(p, t, hill);
    // Weed flats and ripples on the shelf, bumps on the land; the middle stays level for the fish.
    const float rough = Step(p.m_fDropOff, p.m_fDropOff + 0.1f, t);
    y += rough * 25.0f * Fbm(p.m_nSeed + 3u, x / (0.12f * s), z / (0.12f * s));
    y += Step(1.1f, 1.6f, t) * 120.0f * Fbm(p.m_nSeed + 4u, x / (0.2f * s), z / (0.2f * s));
    // Rocky points: knolls where the shore meets the water, steep enough to be rock.
    const float knoll = std::max(0.0f, Fbm(p.m_nSeed + 5u, x / (0.22f * s), z / (0.22f * s)) - 0.3f) / 0.7f;
    y += Step(0.8f, 0.95f, t) * (1.0f - Step(1.2f, 1.35f, t)) * 700.0f * knoll;
    // Riffles: bars of gravel across the channel, highest in its middle.
    if (p.m_fRiffles > 0.0f)
        y += (1.0f - Step(0.6f, 0.95f, t)) * p.m_fRiffles
             * std::max(0.0f, std::sin(6.2831853f * z / p.m_fRiffleStep));
    return y;
}

float BasinSlope(const tBasinPlan& p, float x, float z, float step)
{
    const float dx = BasinHeight(p, x + step, z) - BasinHeight(p, x - step, z);
    const float dz = BasinHeight(p, x, z + step) - BasinHeight(p, x, z - step);
    return std::sqrt(dx * dx + dz * dz) / (2.0f * step);
}

uint8_t BasinMaterial(const tBasinPlan& p, float x, float z, float step)
{
    const float y = BasinHeight(p, x, z);
    if (y > p.m_fWater - 30.0f)
        return MOD_MATERIAL_COLL;
    if (BasinSlope(p, x, z, step) >= p.m_fPointSlope)
        return MOD_MATERIAL_ROCKS;
    if (y > p.m_fWater - 200.0f)
        return MOD_MATERIAL_VEGET;
    // Over a riffle's crest the water runs broken; elsewhere the channel's deep bed.
    if (p.m_fRiffles > 0.0f && std::sin(6.2831853f * z / p.m_fRiffleStep) > 0.8f)
        return MOD_MATERIAL_RAPIDS;
    if (p.m_nDeepBed != 0 && y < p.m_fWater - p.m_fShelf)
        return p.m_nDeepBed;
    // Silt settles in the deep bay down the slope of the land (towards -x, -z).
    const float silt = -(x + z) / (0.2f * p.m_fShore) - 0.5f
                       + 0.4f * BasinNoise(p.m_nSeed + 6u, x / (0.35f * p.m_fShore), z / (0.35f * p.m_fShore));
    return silt > 0.0f && y < p.m_fWater - p.m_fShelf ? MOD_MATERIAL_MUD : MOD_MATERIAL_SAND;
}

tBasinLayers BasinLayers(const tBasinPlan& p, float x, float z, float step)
{
    const float y = BasinHeight(p, x, z);
    const float slope = BasinSlope(p, x, z, step);
    const float patch = 40.0f * BasinNoise(p.m_nSeed + 7u, x / 600.0f, z / 600.0f);
    tBasinLayers l{};
    const float rock = Step(p.m_fPointSlope - 0.12f, p.m_fPointSlope + 0.05f, slope);
    const float grass = (1.0f - rock) * Step(p.m_fWater + 40.0f + patch, p.m_fWater + 110.0f + patch, y);
    const float weed = (1.0f - rock) * Step(p.m_fWater - 60.0f + patch, p.m_fWater - 170.0f + patch, y);
    l.m_afWeight[BASIN_ROCK] = rock;
    l.m_afWeight[BASIN_GRASS] = grass;
    l.m_afWeight[BASIN_WEED] = weed;
    l.m_afWeight[BASIN_SAND] = std::max(0.0f, 1.0f - rock - grass - weed);
    return l;
}

} // namespace mkcontent
