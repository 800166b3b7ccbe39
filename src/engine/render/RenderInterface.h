#pragma once
// The render interface: the render managers, the renderer's console variables
// and the life of the one renderer.

class cConsole;

// A render manager of a higher area (shaders, textures, the light engine). Each one
// registers itself before main; InitRenderInterface makes them in ascending order
// and DoneRenderInterface releases them in the reverse order.
struct tRenderManager
{
    int m_nOrder;
    void (*m_pfnInit)(); // makes the manager when it does not exist
    void (*m_pfnDone)(); // releases it when it exists
};
void RegisterRenderManager(const tRenderManager* manager);

// The life of a manager held in one global pointer: made when missing, deleted and cleared.
template <class T, T** Global>
constexpr tRenderManager RenderManagerOf(int order)
{
    return { order,
             [] {
                 if (!*Global)
                     *Global = new T;
             },
             [] {
                 delete *Global;
                 *Global = nullptr;
             } };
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
    // Creates the renderer for the window from the console variables; 1. Failures are raised as errors.
    static int CreateRender(void* window);
    static void DestroyRender();
    // Re-creates the device with the current configuration.
    static void Reset();
    // "r_apply": the configured size reaches the renderer and the window.
    static void Apply();
    // What resizes the application's window; the application sets it, null: no window.
    // Answers the hook it replaces.
    using tWindowSizeHook = void (*)(int width, int height);
    static tWindowSizeHook SetWindowSizeHook(tWindowSizeHook hook);
};
