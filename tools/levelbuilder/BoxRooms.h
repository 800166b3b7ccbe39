#pragma once
// A grid of 16 x 16 box rooms of brushes (floors, ceilings, walls with doors,
// pillars, a crate and a ramp in each), for the level's ray benchmarks and the
// tests that hold their answers: built, saved and loaded as the map loader
// loads it, then scaled to metres.

#include <string>
#include <vector>

#include "engine/world/bsp/BspTree.h"

namespace tools {

struct tBoxRoomsSegment
{
    tVect3 m_Start, m_Dir;
    float m_fLength;
};

// False with why when the level does not build or load.
bool MakeBoxRooms(cBspTree& level, std::string& why);
// The outer box's far corner, in metres; its near corner is the origin.
tVect3 BoxRoomsSize();
// Segments of 1 to 30 m in any direction from the open air of a room, never
// inside a brush; the same ones on every call.
std::vector<tBoxRoomsSegment> BoxRoomsSegments(const cBspTree& level, size_t count);

} // namespace tools
