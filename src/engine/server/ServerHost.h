#pragma once
// What the local server asks of the application above it. The server never
// names the application: the application registers these at start-up.
// - The world: loading the map the server runs on, forcing the next load of the
//   recorded map to start afresh, and unloading it.
// - The loading screen while a map or a save loads, and sound precaching
//   around a map's start.
// - The view camera whose far plane the fog moves.
// - The frame loop that drives the game tick (cTickHost, handed to Update).
// Unregistered entries do nothing and load no world: tools and tests that bring
// up the server alone run without an application.

class cRenderCamera;

struct tServerHost
{
    int (*m_pfnLoadWorld)(const char* map);  // 1 when the map is loaded or was loaded already
    void (*m_pfnAnnounceWorld)();             // a fresh load is logged once the map has started
    void (*m_pfnSetWorldForceReload)(int on);
    void (*m_pfnBeginSoundPrecache)();        // nested: only the outermost pair counts
    void (*m_pfnEndSoundPrecache)();
    void (*m_pfnShowLoadingScreen)(int on, const char* menuName);
    cRenderCamera* (*m_pfnViewCamera)();      // null when there is no view
    void (*m_pfnUnloadWorld)();               // the loaded map goes, so that the next load is a full one
};

extern tServerHost g_ServerHost;

inline int ServerLoadWorld(const char* map)
{
    return g_ServerHost.m_pfnLoadWorld ? g_ServerHost.m_pfnLoadWorld(map) : 0;
}
inline void ServerAnnounceWorld()
{
    if (g_ServerHost.m_pfnAnnounceWorld)
        g_ServerHost.m_pfnAnnounceWorld();
}
inline void ServerSetWorldForceReload(int on)
{
    if (g_ServerHost.m_pfnSetWorldForceReload)
        g_ServerHost.m_pfnSetWorldForceReload(on);
}
inline void ServerBeginSoundPrecache()
{
    if (g_ServerHost.m_pfnBeginSoundPrecache)
        g_ServerHost.m_pfnBeginSoundPrecache();
}
inline void ServerEndSoundPrecache()
{
    if (g_ServerHost.m_pfnEndSoundPrecache)
        g_ServerHost.m_pfnEndSoundPrecache();
}
inline void ServerShowLoadingScreen(int on, const char* menuName)
{
    if (g_ServerHost.m_pfnShowLoadingScreen)
        g_ServerHost.m_pfnShowLoadingScreen(on, menuName);
}
inline void ServerUnloadWorld()
{
    if (g_ServerHost.m_pfnUnloadWorld)
        g_ServerHost.m_pfnUnloadWorld();
}
inline cRenderCamera* ServerViewCamera()
{
    return g_ServerHost.m_pfnViewCamera ? g_ServerHost.m_pfnViewCamera() : nullptr;
}

// The frame loop that drives the game manager's tick: it gathers frame time for the
// tick gate and runs the input and rate measurement of each tick.
class cTickHost
{
public:
    virtual void AddTickTime(float seconds) = 0;
    virtual float GetTickTime() const = 0;
    virtual void UpdateInput() = 0;
    virtual void UpdateFPS() = 0;
    // A tick run as several game steps: the input that step `step` of `steps` reads is
    // its share of the tick's mouse motion. `step` equal to `steps` gives the whole motion
    // back for what reads it after the tick.
    virtual void ShareTickInput(int step, int steps) = 0;

protected:
    ~cTickHost() = default;
};
