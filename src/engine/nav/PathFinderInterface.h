#pragma once
// What the engine asks of the level's path finder and of one search request,
// without knowing which finder the level carries. Every operation has a body:
// a finder or a solution overrides only what it supports, and the defaults
// (-1 ids, 0 results, -1.0 distances, the zero vector) say "not supported".

#include <cstdint>
#include <cstdio>

#include "engine/core/math/AABB.h"
#include "engine/core/math/Vector.h"

class cFile;
class cPathLevel;

class cPathSolInterface
{
public:
    virtual ~cPathSolInterface() = default;
    virtual void Draw() {}
    virtual void Update() {}
    virtual int Reset() { return 0; }
    virtual int Empty() { return 1; }
    // Non-zero when no search of this solution runs any more.
    virtual int Completed() { return 0; }
    virtual int ContinueSolution() { return 0; }
    virtual int GetNodeCount() { return 0; }
    // Node 0 is the start; an index outside 0 .. count - 1 gives the zero vector.
    virtual tVect3* GetNode(tVect3* out, int index)
    {
        (void)index;
        *out = tVect3(0.0f, 0.0f, 0.0f);
        return out;
    }
    virtual int GetLinkType(int index) { return -1; }
    virtual int CheckBlockers() { return 0; }
    virtual float GetLength() { return 0.0f; }
};

class cPathFinderInterface
{
public:
    // The kinds GetType answers; the level writes the grid into chunks 11 and 14, the area finder into 18.
    enum eKind
    {
        KIND_NONE = -1,
        KIND_GRID = 0,
        KIND_AREA = 1,
    };

    virtual ~cPathFinderInterface() = default;
    // Once per server game tick, searches pending or not.
    virtual void Update() {}
    // Moving obstacles: the id to keep, -1 when the finder takes none.
    virtual int AddBlocker(const tAABB* box) { return -1; }
    virtual void RemoveBlocker(int id) {}
    virtual void UpdateBlocker(int id, const tAABB* box) {}
    virtual int AddDeflector(const tVect3* centre, float radius, float strength) { return -1; }
    virtual void RemoveDeflector(int id) {}
    virtual void EnableDeflector(int id, int enable) {}
    virtual void UpdateDeflector(int id, const tVect3* centre, float radius, float strength) {}
    // Starts a search into the solution; the caller learns the result through Completed.
    virtual int FindSolution(const tVect3* from, const tVect3* to, cPathSolInterface* solution) { return 0; }
    virtual void Draw(const tAABB* area, tVect3 eye, int mode) {}
    // The finder's chunk of the level file; 0 when it is refused.
    virtual int Load(cFile* file) { return 0; }
    virtual void Save(FILE* stream) {}
    virtual void Scale(float factor) {}
    virtual void SetBSP(cPathLevel* level) {}
    virtual int SaveExtra(FILE* stream) { return 1; }
    virtual int LoadExtra(cFile* file) { return 1; }
    virtual float WalkDist(const tVect3* from, const tVect3* offset, int ownBlocker) { return -1.0f; }
    virtual void* SetPosCache(const tVect3* origin, int ownBlocker) { return nullptr; }
    virtual float WalkDistCache(const tVect3* offset) { return -1.0f; }
    virtual int LoadPoints(void* points) { return 0; }
    // Every blocked flag cleared, for a restart of the same map.
    virtual void UnBlockAll() {}
    virtual cPathSolInterface* CreateSolution(int ownBlocker) { return nullptr; }
    // Deletes the solution and sets the reference to null.
    virtual void DestroySolution(cPathSolInterface** solution) {}
    virtual tVect3* GetValidPos(tVect3* out, const tVect3* position, int ownBlocker)
    {
        *out = tVect3(0.0f, 0.0f, 0.0f);
        return out;
    }
    virtual int GetType() { return KIND_NONE; }
};
