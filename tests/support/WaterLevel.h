#pragma once
// The world's water at the level a test puts it, for the scope's life.

#include "game/play/host/WorldState.h"

namespace test {

class cWaterLevelScope
{
public:
    explicit cWaterLevelScope(float level) : m_fPrevious(g_fWaterLevel) { g_fWaterLevel = level; }
    ~cWaterLevelScope() { g_fWaterLevel = m_fPrevious; }
    cWaterLevelScope(const cWaterLevelScope&) = delete;
    cWaterLevelScope& operator=(const cWaterLevelScope&) = delete;

private:
    float m_fPrevious;
};

} // namespace test
