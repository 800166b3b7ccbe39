#pragma once
// A path finder that records what the engine asks of it: its updates, its
// debug views, its restarts and the level it is given, and each blocker's
// box with the blocker's handle its index in the list.

#include <vector>

#include "engine/nav/PathFinderInterface.h"

namespace test {

class cCountingPathFinder : public cPathFinderInterface
{
public:
    struct tBlocker
    {
        tAABB m_Box;
        bool m_bLive;
        int m_nUpdates;
    };

    void Update() override { ++m_nUpdates; }
    void Draw(const tAABB* area, tVect3 eye, int mode) override { ++m_nDebugDraws; }
    void UnBlockAll() override { ++m_nResets; }
    void SetBSP(cPathLevel* level) override
    {
        m_pLevel = level;
        ++m_nLevels;
    }
    int AddBlocker(const tAABB* box) override
    {
        m_Blockers.push_back({ *box, true, 0 });
        return int(m_Blockers.size()) - 1;
    }
    void RemoveBlocker(int id) override
    {
        if (id >= 0 && id < int(m_Blockers.size()))
            m_Blockers[size_t(id)].m_bLive = false;
    }
    void UpdateBlocker(int id, const tAABB* box) override
    {
        if (id < 0 || id >= int(m_Blockers.size()))
            return;
        m_Blockers[size_t(id)].m_Box = *box;
        ++m_Blockers[size_t(id)].m_nUpdates;
    }
    int LiveBlockers() const
    {
        int live = 0;
        for (const tBlocker& blocker : m_Blockers)
            live += blocker.m_bLive ? 1 : 0;
        return live;
    }

    std::vector<tBlocker> m_Blockers;
    cPathLevel* m_pLevel = nullptr;
    int m_nUpdates = 0;
    int m_nDebugDraws = 0;
    int m_nResets = 0;
    int m_nLevels = 0;
};

}  // namespace test
