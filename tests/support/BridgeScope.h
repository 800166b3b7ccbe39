#pragma once
// A fixed-step bridge of the test's own as the process-wide one while it lives,
// its rigid world's constants set and its accumulators at zero.

#include "engine/dynamics/PhysBridge.h"
#include "engine/physics/WorldConstants.h"

namespace test {

template <class tBridge = cPhysBridge>
struct tBridgeScope
{
    tBridgeScope()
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
    }
    tBridgeScope(const tBridgeScope&) = delete;
    tBridgeScope& operator=(const tBridgeScope&) = delete;

    tBridge m_Bridge;
};

} // namespace test
