// The grid path finder's chunks through cPathGrid::Load and LoadExtra: the input
// is a 4-byte length, that many bytes of chunk 11, then chunk 14. A grid taken
// is used as the level uses it: saved and read back, asked for legs, routes,
// far balizes and requests over a flat lattice level, blocked and freed.

#include <cstring>
#include <string>

#include "FuzzTarget.h"
#include "engine/core/io/MemFile.h"
#include "engine/nav/PathChunk.h"
#include "engine/nav/grid/PathGrid.h"
#include "engine/nav/grid/PathHandle.h"
#include "tools/levelbuilder/PathGridBuilder.h"

void fuzz::LoadOne(const uint8_t* data, size_t size)
{
    if (size < 4)
        return;
    uint32_t length;
    memcpy(&length, data, 4);
    const size_t main = length < size - 4 ? length : size - 4;
    cPathGrid grid;
    cMemFile file;
    file.Open(reinterpret_cast<const char*>(data + 4), int64_t(main));
    if (!grid.Load(&file))
        return;
    cMemFile extra;
    extra.Open(reinterpret_cast<const char*>(data + 4 + main), int64_t(size - 4 - main));
    fuzz::Keep(grid.LoadExtra(&extra));
    cPathGrid again;
    cMemFile saved;
    const std::string bytes = PathChunkBody(grid, PATHCHUNK_MAIN);
    saved.Open(bytes.data(), int64_t(bytes.size()));
    fuzz::Keep(again.Load(&saved));

    tools::cGridLevel level(8, 8, 0.6f, 4);
    grid.SetBSP(&level);
    const int n = grid.m_nNodes;
    std::vector<int32_t> path;
    int count = 0, reached = 0, balize = 0;
    for (int k = 1; k + 1 < n && k < 6; ++k) {
        fuzz::Keep(grid.GetFullPath(k, n - k, path, &count, &reached, 0));
        fuzz::Keep(grid.GetPrimaryPath(k, n - k, path, &count));
        fuzz::Keep(grid.GetBotNod(k, -1.0f, &balize));
    }
    const int id = grid.AddBlocker(nullptr);
    const tAABB box(0.0f, -1.0f, 0.0f, 2.0f, 2.0f, 2.0f);
    grid.UpdateBlocker(id, &box);
    cPathSolInterface* solution = grid.CreateSolution(id);
    const tVect3 from(0.5f, 1.0f, 0.5f), to(4.0f, 1.0f, 4.2f);
    for (int i = 0; i < 4; ++i) {
        cPathGrid::NewTick();
        fuzz::Keep(grid.FindSolution(&from, &to, solution));
        fuzz::Keep(solution->ContinueSolution());
    }
    tVect3 out;
    fuzz::Keep(grid.GetValidPos(&out, &from, id)->x);
    grid.RemoveBlocker(id);
    grid.DestroySolution(&solution);
    grid.UnBlockAll();
}
