// Fitting a decal onto surfaces of up to 64 vertices, of any shape and facing:
// the pieces stay within 32 records and the caller's vertex room.

#include <cstdlib>
#include <vector>

#include "FuzzTarget.h"
#include "engine/terrain/DecalManager.h"
#include "support/DecalLevel.h"

namespace {

// A byte as a coordinate from -4 to 4.
float Coord(uint8_t b)
{
    // Byte 0 gives -3.984375 and 255 gives 3.984375; no byte gives exactly 0, so a normal built
    // from these has a length to divide by.
    return (float(b) - 127.5f) / 32.0f;
}

} // namespace

void fuzz::LoadOne(const uint8_t* data, size_t size)
{
    size_t at = 0;
    // Past the input's end each read gives 0, so a surface already begun still gets its full
    // vertex count.
    auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    test::cDecalLevel level;
    const int surfaces = 1 + next() % 48;
    for (int s = 0; s < surfaces && at < size; ++s) {
        const int count = 3 + next() % 62;
        tVect3 normal(Coord(next()), Coord(next()), Coord(next()));
        VecNormalize(&normal);
        std::vector<tVect3> positions;
        for (int v = 0; v < count; ++v)
            positions.emplace_back(Coord(next()), Coord(next()), Coord(next()));
        level.AddSurface(positions, normal);
    }
    // From 36 to 1056 vertices, in steps of 4.
    const int capacity = 36 + next() * 4;
    const float sizeOfSquare = 0.05f + float(next()) / 32.0f;
    const float angle = float(next()) * 1.5f;
    const tDecalRect rect{ 0.0f, 0.0f, 1.0f, 1.0f };
    tDecalPoly polys[cDecalManager::MAX_PIECES];
    for (int fitter = 0; fitter < 2; ++fitter) {
        // Sized to exactly the capacity passed, and made afresh for each fitter.
        std::vector<tDecalVertex> verts(static_cast<size_t>(capacity));
        int pieces = 0;
        (fitter ? SplitRect : SplitRectEx)(&level, 0, 0, tVect3(0, 0, 0), tVect3(0, 1, 0), 0, rect, sizeOfSquare,
                                             angle, 0xFFFFFFFF, &pieces, polys, verts.data(), capacity);
        // Checked first, because the loop below indexes polys by this count.
        if (pieces < 0 || pieces > cDecalManager::MAX_PIECES)
            abort();
        for (int i = 0; i < pieces; ++i)
            if (polys[i].m_nVerts < 3 || polys[i].m_nFirstVert + polys[i].m_nVerts > capacity)
                abort();
        fuzz::Keep(uint32_t(pieces));
    }
}
