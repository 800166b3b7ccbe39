#pragma once
// Stand-ins of the managers of shared render objects (stream data and pipelines)
// until they land: they hold no device objects yet, but take their place in a
// reset (precache, release, restore) and count the calls.

#include <cstdint>

class cRSDManager
{
public:
    virtual ~cRSDManager() = default;
    virtual int GetPrecacheSize() const { return 0; }
    virtual void Precache(void* block) const { ++m_nPrecaches; }
    virtual void DestroyPlatformData() { ++m_nReleases; }
    virtual void Restore(const void* block) { ++m_nRestores; }

    mutable int32_t m_nPrecaches = 0;
    int32_t m_nReleases = 0;
    int32_t m_nRestores = 0;
};

class cRenderPipelineManager
{
public:
    virtual ~cRenderPipelineManager() = default;
    virtual int GetPrecacheSize() const { return 0; }
    virtual void Precache(void* block) const { ++m_nPrecaches; }
    virtual void DeleteAll() { ++m_nReleases; }
    virtual void Restore(const void* block) { ++m_nRestores; }

    mutable int32_t m_nPrecaches = 0;
    int32_t m_nReleases = 0;
    int32_t m_nRestores = 0;
};

// Null until the render interface creates them.
extern cRSDManager* g_pRSDManager;
extern cRenderPipelineManager* g_pRenderPipelineManager;
