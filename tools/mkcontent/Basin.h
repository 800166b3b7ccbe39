#pragma once
// A basin of land around a body of still water, made by noise from a seed: a bed
// of a deep middle, a drop-off, shelves and shallows, a shore whose line wanders
// and pushes out into points, banks rising to hills that close the horizon. The
// bed's material (sand, mud, weed, rocks, the shore ring the boat may not enter)
// and the ground's blended layers follow from the same heights and slopes.
// Every length is in level units; heights are absolute.

#include <cstdint>

namespace mkcontent {

struct tBasinPlan
{
    uint32_t m_nSeed = 1;
    float m_fWater = 0.0f;          // the water's height
    float m_fShore = 7200.0f;       // the shore's mean distance from the middle
    float m_fShoreWobble = 0.08f;   // how far the shore wanders, a share of m_fShore
    float m_fDeep = 450.0f;         // the middle's depth
    float m_fShelf = 220.0f;        // the shelf's depth, beyond the drop-off
    float m_fDropOff = 0.42f;       // where the middle rises to the shelf, a share of m_fShore
    float m_fBank = 150.0f;         // the banks' height above the water
    float m_fHillLow = 900.0f;      // the hills' lowest and highest tops above the water
    float m_fHillHigh = 2000.0f;
    float m_fHillFoot = 1.25f;      // where the hills start rising, a share of m_fShore
    float m_fHillTop = 2.7f;        // where they reach their top
    float m_fPointSlope = 0.45f;    // a rise per run at and above it is rock
    // A river instead: a channel along z whose middle swings m_fBend to either side and back
    // over m_fBendLength; the shore's distance is then from the channel's middle, its half width.
    bool m_bChannel = false;
    float m_fBend = 0.0f;
    float m_fBendLength = 40000.0f;
    float m_fRiffles = 0.0f;        // the height of the gravel bars across a channel's bed
    float m_fRiffleStep = 1500.0f;  // and their distance apart along it
    uint8_t m_nDeepBed = 0;         // a channel's deep bed's material; 0 leaves it to sand and silt
};

// The x of a channel's middle at z (0 for a round basin), and the way it runs there: the
// heading in degrees about the vertical, 0 along +z, 90 along +x.
float ChannelMiddle(const tBasinPlan& plan, float z);
float ChannelHeading(const tBasinPlan& plan, float z);

// The ground's height at (x, z).
float BasinHeight(const tBasinPlan& plan, float x, float z);
// The steepest rise per run at (x, z), from the heights step apart.
float BasinSlope(const tBasinPlan& plan, float x, float z, float step);
// The bed's material at (x, z) (the material map's MOD_MATERIAL_ values).
uint8_t BasinMaterial(const tBasinPlan& plan, float x, float z, float step);

// The ground's layers in drawing order; the one under the caustic comes last, since the
// drawing leaves out the layers after the caustic ones while it draws caustics.
enum eBasinLayer
{
    BASIN_SAND,
    BASIN_ROCK,
    BASIN_GRASS,
    BASIN_WEED,   // mud and weed under the water
    BASIN_LAYERS
};

// The layers' weights at (x, z), summing to one.
struct tBasinLayers
{
    float m_afWeight[BASIN_LAYERS];
};
tBasinLayers BasinLayers(const tBasinPlan& plan, float x, float z, float step);

// Smooth noise in -1 .. 1 of a seed, features about one unit apart; with a period it
// repeats every period units, for pictures that tile.
float BasinNoise(uint32_t seed, float x, float z, int period = 0);

} // namespace mkcontent
