#pragma once
// The render interface: the render managers, the renderer's console variables
// and the life of the one renderer.

class cConsole;

// Creates the render managers there are and registers "DoneRenderInterface".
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
};
