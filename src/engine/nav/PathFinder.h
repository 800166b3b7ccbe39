#pragma once
// The base of the level's two path finders. Stand-in until navigation lands:
// the level file's path chunks are handed to it and refused (Load gives 0, so
// a level keeps no path finder of its file); it counts its after-load, reset
// and update steps and the debug views it is asked for. Blockers are recorded
// boxes whose handle is their index; the finder routes around none of them.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math/AABB.h"

class cBspTree;
class cFile;

class cPathFinder
{
public:
    enum eKind
    {
        KIND_GRID = 0,
        KIND_AREA = 1,
    };

    virtual ~cPathFinder() = default;

    virtual int GetKind() const = 0;
    // Reads the finder's chunk of the level file (the file holds the chunk's body alone); 0 on failure.
    virtual int Load(cFile* file) { return 0; }
    // Appends the chunk's body.
    virtual void Save(std::string& body) const {}

    // After the level has loaded.
    virtual void AfterLoad(cBspTree* level) { ++m_nAfterLoads; }
    // The run-time state back to that after loading, for a restart of the same map.
    virtual void Reset() { ++m_nResets; }
    // The work of one world update.
    virtual void Update() { ++m_nUpdates; }
    // Draws the debug view of the grid inside the box, seen from the position, in the mode.
    virtual void DrawDebug(const tAABB& box, const tVect3& position, int mode) { ++m_nDebugDraws; }

    // Blocking boxes of characters: the new handle; -1 when the finder takes none.
    virtual int AddBlocker(const tAABB& box)
    {
        m_Blockers.push_back({ box, true, 0 });
        return int(m_Blockers.size()) - 1;
    }
    // A handle out of range is ignored.
    virtual void RemoveBlocker(int handle)
    {
        if (handle >= 0 && handle < int(m_Blockers.size()))
            m_Blockers[size_t(handle)].m_bLive = false;
    }
    virtual void UpdateBlocker(int handle, const tAABB& box)
    {
        if (handle < 0 || handle >= int(m_Blockers.size()))
            return;
        m_Blockers[size_t(handle)].m_Box = box;
        m_Blockers[size_t(handle)].m_nUpdates++;
    }
    int LiveBlockers() const
    {
        int live = 0;
        for (const tBlocker& blocker : m_Blockers)
            live += blocker.m_bLive ? 1 : 0;
        return live;
    }

    struct tBlocker
    {
        tAABB m_Box;
        bool m_bLive;
        int32_t m_nUpdates;
    };
    std::vector<tBlocker> m_Blockers;
    int32_t m_nAfterLoads = 0;
    int32_t m_nResets = 0;
    int32_t m_nUpdates = 0;
    int32_t m_nDebugDraws = 0;
};
