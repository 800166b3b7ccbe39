#pragma once
// The render interface: the render managers, the renderer's console variables
// and the life of the one renderer.

class cConsole;

// A render manager of a higher area (shaders, textures, the light engine). Each one
// registers itself before main; InitRenderInterface makes them in ascending order
// and DoneRenderInterface releases them in the reverse order. A manager that holds
// device objects also takes part in a reset: in ascending order each is precached
// into a block and releases its objects, and once the device is back each is
// restored from its block in the reverse order.
struct tRenderManager
{
    int m_nOrder;
    void (*m_pfnInit)(); // makes the manager when it does not exist
    void (*m_pfnDone)(); // releases it when it exists
    // Null for a manager without device objects.
    int (*m_pfnPrecacheSize)() = nullptr;
    void (*m_pfnPrecache)(void* block) = nullptr;
    void (*m_pfnRelease)() = nullptr;
    void (*m_pfnRestore)(const void* block) = nullptr;
};
void RegisterRenderManager(const tRenderManager* manager);

// The life of a manager held in one global pointer: made when missing, deleted and cleared;
// with GetPrecacheSize, Precache, DeleteAll and Restore it also goes through a reset.
template <class T, T** Global>
constexpr tRenderManager RenderManagerOf(int order)
{
    tRenderManager manager = { order,
                               [] {
                                   if (!*Global)
                                       *Global = new T;
                               },
                               [] {
                                   delete *Global;
                                   *Global = nullptr;
                               },
                               nullptr,
                               nullptr,
                               nullptr,
                               nullptr };
    if constexpr (requires(T& t, void* block, const void* from) {
                      t.GetPrecacheSize();
                      t.Precache(block);
                      t.DeleteAll();
                      t.Restore(from);
                  }) {
        manager.m_pfnPrecacheSize = [] { return *Global ? int((*Global)->GetPrecacheSize()) : 0; };
        manager.m_pfnPrecache = [](void* block) {
            if (*Global)
                (*Global)->Precache(block);
        };
        manager.m_pfnRelease = [] {
            if (*Global)
                (*Global)->DeleteAll();
        };
        manager.m_pfnRestore = [](const void* block) {
            if (*Global)
                (*Global)->Restore(block);
        };
    }
    return manager;
}

// Creates the registered render managers and registers "DoneRenderInterface".
void InitRenderInterface();
void DoneRenderInterface();

class cRenderInterface
{
public:
    // "r_width", "r_height", "r_windowed", "r_api" and "r_apply".
    static void RegisterConsole(cConsole* console);
    static void UnregisterConsole();
    // Creates the renderer for the window from the console variables; 1, or 0 when it cannot be
    // made ("Could not create render." is logged).
    static int CreateRender(void* window);
    static void DestroyRender();
    // Takes the device objects of the managers and of the renderer through a reset with the
    // current configuration.
    static void Reset();
    // "r_apply": the configured size reaches the renderer and the window.
    static void Apply();
    // What resizes the application's window; the application sets it, null: no window.
    // Answers the hook it replaces.
    using tWindowSizeHook = void (*)(int width, int height);
    static tWindowSizeHook SetWindowSizeHook(tWindowSizeHook hook);
};
