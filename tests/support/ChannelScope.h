#pragma once
// A debug channel with the test's own outputs for a scope. Channels are shared by
// every test of the executable: the outputs from before come back at the end, and a
// channel the scope added goes again, so that a later test's capture still sees the
// channel's lines.

#include "engine/core/debug/DebugSystem.h"

namespace test {

class cChannelScope
{
public:
    cChannelScope(int id, const char* name, unsigned flags)
        : m_nId(id), m_bAdded(cDebugSystem::FindChannel(id) == nullptr), m_dwPrevious(cDebugSystem::GetChannelFlags(id))
    {
        cDebugSystem::AddChannel(id, name);
        cDebugSystem::OpenChannel(id, flags);
    }
    ~cChannelScope()
    {
        if (m_bAdded)
            cDebugSystem::CloseChannel(m_nId);
        else
            cDebugSystem::OpenChannel(m_nId, m_dwPrevious);
    }
    cChannelScope(const cChannelScope&) = delete;
    cChannelScope& operator=(const cChannelScope&) = delete;

private:
    int m_nId;
    bool m_bAdded;
    unsigned m_dwPrevious;
};

} // namespace test
