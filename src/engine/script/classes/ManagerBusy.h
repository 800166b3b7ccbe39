#pragma once
// Marks a class-manager operation that runs script code: objects removed
// meanwhile are destroyed when the outermost such operation ends, after it
// has stopped touching them.

#include "engine/script/classes/ClassManager.h"

class cManagerBusy
{
public:
    explicit cManagerBusy(cClassManager& manager) : m_rManager(manager) { ++m_rManager.m_iBusy; }
    ~cManagerBusy()
    {
        if (--m_rManager.m_iBusy == 0)
            m_rManager.ReleaseDeferred();
    }
    cManagerBusy(const cManagerBusy&) = delete;
    cManagerBusy& operator=(const cManagerBusy&) = delete;

private:
    cClassManager& m_rManager;
};
