#pragma once
// A fixed-step bridge of the test's own as the process-wide one while it lives,
// its rigid world's constants set and its accumulators at zero; the constants it
// found come back at its end, so that what a later case builds sees them as before.

#include "engine/dynamics/PhysBridge.h"
#include "engine/physics/WorldConstants.h"

namespace test {

template <class tBridge = cPhysBridge>
struct tBridgeScope
{
    tBridgeScope() : m_Found(g_WorldConstants)
    {
        PhysWorldInit();
        ResetBridgeTimes();
        m_Bridge.Create();
        g_pPhysBridge = &m_Bridge;
    }
    ~tBridgeScope()
    {
        g_pPhysBridge = nullptr;
        ResetBridgeTimes();
        g_WorldConstants = m_Found;
    }
    tBridgeScope(const tBridgeScope&) = delete;
    tBridgeScope& operator=(const tBridgeScope&) = delete;

    const tWorldConstants m_Found;
    tBridge m_Bridge;
};

} // namespace test
