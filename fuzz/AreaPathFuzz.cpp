// The area path finder's chunk through cAreaPathFinder::Load. A finder taken is
// used as the level uses it: saved and read back, asked for valid positions and
// walk distances, drawn, blocked and deflected, and searched to the end.

#include <string>

#include "FuzzTarget.h"
#include "engine/core/io/MemFile.h"
#include "engine/nav/area/AreaPathFinder.h"
#include "engine/nav/area/AreaPathSol.h"

void fuzz::LoadOne(const uint8_t* data, size_t size)
{
    cAreaPathFinder finder;
    cMemFile file;
    file.Open(reinterpret_cast<const char*>(data), int64_t(size));
    if (!finder.Load(&file))
        return;
    const std::string bytes = finder.SaveBytes();
    cAreaPathFinder again;
    cMemFile saved;
    saved.Open(bytes.data(), int64_t(bytes.size()));
    fuzz::Keep(again.Load(&saved));

    const tAABB& b = finder.m_Bounds;
    const tVect3 low = b.min, high = b.max;
    const tVect3 middle((low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2);
    const tAABB box(middle, finder.m_fCellSize, finder.m_fCellSize, finder.m_fCellSize);
    const int blocker = finder.AddBlocker(&box);
    const int deflector = finder.AddDeflector(&middle, finder.m_fCellSize * 2, 1.0f);
    tVect3 out;
    fuzz::Keep(finder.GetValidPos(&out, &low, blocker)->x);
    const tVect3 offset(high.x - low.x, 0.0f, high.z - low.z);
    fuzz::Keep(finder.WalkDist(&low, &offset, -1));
    if (finder.SetPosCache(&middle, blocker))
        fuzz::Keep(finder.WalkDistCache(&offset));
    finder.Draw(&box, middle, 3);
    cPathSolInterface* solution = finder.CreateSolution(blocker);
    cPathSolInterface* other = finder.CreateSolution(-1);
    fuzz::Keep(finder.FindSolution(&low, &high, solution));
    fuzz::Keep(finder.FindSolution(&high, &middle, other));
    for (int i = 0; i < 20 && !(solution->Completed() && other->Completed()); ++i)
        finder.Update();
    fuzz::Keep(solution->GetLength());
    finder.EnableDeflector(deflector, 0);
    finder.DestroySolution(&other);
    finder.DestroySolution(&solution);
    finder.UnBlockAll();
}
