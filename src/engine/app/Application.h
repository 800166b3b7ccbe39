#pragma once
// The application object at the root of the application chain: the one main
// window, its message loop, the window messages the engine handles, whether
// the application is active, and the cursor kept inside the window meanwhile.

#include <cstdint>

#include "engine/core/RootObject.h"
#include "platform/window/Window.h"

// Process-wide values of the window shell; the renderer, the input system and the
// diagnostics reach them without an application pointer.
extern void* g_hInstance;
extern platform::tWindow g_hMainWnd;   // null before creation and after Done
extern int32_t g_bWindowed;            // nonzero: framed window with the arrow cursor
extern int32_t g_bRunInBackground;     // nonzero: frames run while the application is inactive
extern char g_szAppPath[261];          // the running executable

class cApplication : public cRootObject
{
public:
    cApplication(void* prevInstance = nullptr, int showCommand = platform::SW_SHOWNORMAL);
    ~cApplication() override;
    cApplication(const cApplication&) = delete;
    cApplication& operator=(const cApplication&) = delete;

    virtual void Init(void* instance, void* prevInstance, const char* commandLine, int showCommand, int windowed,
                      void* icon);
    virtual void Done();
    virtual void Run();
    virtual int OnClose();
    virtual int OnDestroy();
    virtual int OnSetCursor(int hitTest, int mouseMessage);
    virtual int OnActivate(int state, int minimised);
    virtual int OnActivateApp(int active);
    virtual int OnSetFocus();
    virtual int OnKillFocus();
    virtual void ProcesParameters();
    virtual int MainLoop();
    virtual const char* GetWindowName();
    virtual const char* GetClassNameA();

    // Creates, shows and focuses the main window; raises an error when none is made.
    void InitApplication(int windowed, void* icon);

    static intptr_t WindowProcedure(platform::tWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);
    // Outer rectangle (0, 0, width, height); the cursor confined to the window and centred; the mouse range follows.
    static void SetWindowSize(int width, int height);
    // Confines the cursor to the main window's client rectangle on the screen and centres it there.
    static void ClipCursorToWindow();

    int IsActive() const { return m_bActive; }

protected:
    void* m_hPrevInstance;
    int32_t m_nCmdShow;
    platform::tRect m_rcOldClip;
    int32_t m_bActive;
};
