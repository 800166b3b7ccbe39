/*
 * Runs the main window and the message loop of the application. Init creates the window, Run
 * alternates between handling messages and calling MainLoop for a frame, and Done destroys the
 * window. WindowProcedure finds the application object through the window's user data and hands
 * messages to its On... methods. Those keep m_bActive up to date, which Run reads to choose
 * between drawing frames and waiting.
 */
#include "engine/app/Application.h"

#include <cstring>
#include <unistd.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/input/Input.h"

void* g_hInstance = nullptr;
platform::tWindow g_hMainWnd = nullptr;
int32_t g_bWindowed = 0;
// Non-zero lets Run keep making frames while the application is inactive.
int32_t g_bRunInBackground = 0;
char g_szAppPath[261];

namespace {

// SIGINT, SIGTERM and SIGHUP ask to quit while the loop runs, and only then.
struct tQuitSignals
{
    // Tied to a scope in Run, so the handlers are removed however the loop is left.
    tQuitSignals() { platform::InstallQuitSignals(); }
    ~tQuitSignals() { platform::RemoveQuitSignals(); }
};

// Registers the window class and makes the main window; a fault here is named after the window call.
platform::tWindow CreateMainWindow(cApplication& app, int windowed, void* icon)
{
    guard(CreateWindowExA);
    const platform::tWindowClass windowClass = { cApplication::WindowProcedure, app.GetClassNameA(), icon, windowed };
    // The class has to be registered before a window can be created by its name. The last argument
    // of CreateWindow, the application, comes back in WM_CREATE, where WindowProcedure stores it.
    platform::RegisterClass(windowClass);
    return platform::CreateWindow(app.GetClassNameA(), app.GetWindowName(),
                                  windowed ? platform::WS_OVERLAPPEDWINDOW : platform::WS_POPUP, 0, 0, 640, 480, &app);
    unguard;
}

} // namespace

cApplication::cApplication(void* prevInstance, int showCommand)
    : m_hPrevInstance(prevInstance), m_nCmdShow(showCommand), m_rcOldClip{}, m_bActive(0)
{
    g_szAppPath[0] = '\0';
}

cApplication::~cApplication() {}

void cApplication::Init(void* instance, void* prevInstance, const char* commandLine, int showCommand, int windowed,
                        void* icon)
{
    guard(cApplication::Init);
    Printf(CH_APP, "Application '%s' started\n", GetWindowName());
    g_hInstance = instance;
    m_hPrevInstance = prevInstance;
    m_nCmdShow = showCommand;
    // Taken before the window exists, because activation confines the cursor to the window.
    // OnActivateApp restores this rectangle when the application is deactivated.
    platform::GetClipCursor(&m_rcOldClip);
    ProcesParameters();
    InitApplication(windowed, icon);
    unguard;
}

void cApplication::InitApplication(int windowed, void* icon)
{
    guard(cApplication::InitApplication);
    g_bWindowed = windowed;
    const platform::tWindow window = CreateMainWindow(*this, windowed, icon);
    // Set before the window is shown and focused, since handling an activation can lead to
    // ClipCursorToWindow, which reads this global.
    g_hMainWnd = window;
    platform::SetMainWindow(window);
    platform::SetForegroundWindow(window);
    if (!window)
        error_exit(CH_APP, "failed to create window\n");
    platform::ShowWindow(window, m_nCmdShow);
    platform::UpdateWindow(window);
    platform::SetFocus(window);
    unguard;
}

void cApplication::Done()
{
    guard(cApplication::Done);
    Printf(CH_APP, "Application finished\n");
    if (g_hMainWnd) {
        platform::DestroyWindow(g_hMainWnd);
        // Cleared so that a second Done does nothing and SetWindowSize no longer touches the
        // destroyed window.
        g_hMainWnd = nullptr;
    }
    unguard;
}

void cApplication::Run()
{
    guard(cApplication::Run);
    Printf(CH_APP, "Entering main loop\n");
    {
        const tQuitSignals signals;
        platform::tMessage message;
        // A close, also a quit signal's, gets a frame even while inactive: the frame is where a quit ends the loop.
        bool closing = false;
        for (;;) {
            // With no activity, no background running and no pending close, the loop blocks in
            // GetMessage. A WM_CLOSE then sets closing, the remaining messages are drained, and
            // MainLoop runs once. If it returns non-zero, closing is cleared and the loop waits
            // again.
            const bool frames = m_bActive || g_bRunInBackground || closing;
            // Without frames to run the loop waits for a message rather than spin.
            if (!frames || platform::PeekMessage(&message)) {
                // A false result ends the loop without another frame.
                if (!platform::GetMessage(&message))
                    break;
                platform::TranslateMessage(&message);
                platform::DispatchMessage(&message);
                closing = closing || message.m_nMessage == platform::WM_CLOSE;
                continue;
            }
            if (!MainLoop())
                break;
            closing = false;
        }
    }
    // The typed line goes before the shutdown's lines.
    SetTerminalEditLine(nullptr);
    Printf(CH_APP, "Main loop finished\n");
    unguard;
}

// WindowProcedure returns this result without default handling, so here the close message leaves
// the window in place. Run still gives it a frame.
int cApplication::OnClose()
{
    return 0;
}

int cApplication::OnDestroy()
{
    return 0;
}

// A result of 0 passes the message on to default handling, so a windowed application keeps its
// normal cursor. In full screen the cursor is hidden and 1 marks the message as handled.
int cApplication::OnSetCursor(int hitTest, int mouseMessage)
{
    if (g_bWindowed)
        return 0;
    platform::ShowCursor(false);
    return 1;
}

int cApplication::OnActivate(int state, int minimised)
{
    return 0;
}

int cApplication::OnActivateApp(int active)
{
    guard(cApplication::OnActivateApp);
    Printf(CH_APP, "Application received WM_ACTIVATEAPP: %d\n", active);
    // Stored before the cursor is confined or released; from here on Run decides by it whether to
    // make frames.
    m_bActive = active;
    if (active)
        ClipCursorToWindow();
    else
        platform::ClipCursor(&m_rcOldClip);
    return 0;
    unguard;
}

int cApplication::OnSetFocus()
{
    guard(cApplication::OnSetFocus);
    Printf(CH_APP, "Application received focus\n");
    // Focus changes switch the frames on and off but leave the cursor's confinement alone, which
    // only OnActivateApp changes among the message handlers.
    m_bActive = 1;
    return 0;
    unguard;
}

int cApplication::OnKillFocus()
{
    guard(cApplication::OnKillFocus);
    Printf(CH_APP, "Application loses focus\n");
    m_bActive = 0;
    return 0;
    unguard;
}

void cApplication::ProcesParameters()
{
    guard(cApplication::ProcesParameters);
    // readlink writes no terminator, so one byte is kept back for it and a longer path is cut at
    // 260 characters. On failure it returns -1, and the path becomes empty.
    const ssize_t length = readlink("/proc/self/exe", g_szAppPath, sizeof(g_szAppPath) - 1);
    g_szAppPath[length > 0 ? length : 0] = '\0';
    Printf(CH_APP, "Current application path       : %s\n", g_szAppPath);
    unguard;
}

// The result tells Run whether to go on: non-zero continues, 0 ends the loop.
int cApplication::MainLoop()
{
    return 1;
}

const char* cApplication::GetWindowName()
{
    return "JX Engine";
}

const char* cApplication::GetClassNameA()
{
    return "JX_ENGINE_CLASS";
}

intptr_t cApplication::WindowProcedure(platform::tWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    guard(cApplication::WindowProcedure);
    if (message == platform::WM_CREATE) {
        // Only this message carries the application pointer. Until it is stored, the user data is
        // null and messages take the default path below.
        const auto* create = reinterpret_cast<const platform::tCreateStruct*>(lParam);
        platform::SetWindowUserData(window, create ? create->m_pCreateParams : nullptr);
        return platform::DefWindowProc(window, message, wParam, lParam);
    }
    auto* app = static_cast<cApplication*>(platform::GetWindowUserData(window));
    if (!app)
        return platform::DefWindowProc(window, message, wParam, lParam);
    switch (message) {
    case platform::WM_DESTROY:
        return app->OnDestroy();
    case platform::WM_ACTIVATE:
        // Two 16-bit values share wParam: 0x00010002 gives state 2 and minimised 1.
        return app->OnActivate(int(wParam & 0xFFFF), int((wParam >> 16) & 0xFFFF));
    case platform::WM_SETFOCUS:
        return app->OnSetFocus();
    case platform::WM_KILLFOCUS:
        return app->OnKillFocus();
    case platform::WM_CLOSE:
        return app->OnClose();
    case platform::WM_ACTIVATEAPP:
        return app->OnActivateApp(int(wParam));
    case platform::WM_SETCURSOR:
        if (const int handled = app->OnSetCursor(int(lParam & 0xFFFF), int((lParam >> 16) & 0xFFFF)))
            return handled;
        return platform::DefWindowProc(window, message, wParam, lParam);
    default:
        return platform::DefWindowProc(window, message, wParam, lParam);
    }
    unguard;
}

void cApplication::ClipCursorToWindow()
{
    platform::tRect clip;
    // Without a client area the cursor is neither confined nor moved.
    if (!platform::GetClientRect(g_hMainWnd, &clip))
        return;
    // The confinement is in screen pixels: a window the desktop placed elsewhere keeps it over itself.
    platform::ClientToScreen(g_hMainWnd, &clip);
    platform::ClipCursor(&clip);
    // Moves the cursor to the middle of the window. An area from (100, 50) to (740, 530) puts it
    // at (420, 290).
    platform::SetCursorPos((clip.m_nLeft + clip.m_nRight) / 2, (clip.m_nTop + clip.m_nBottom) / 2);
}

// Serves as the renderer's resize hook. The window is resized first, so that the cursor is
// confined to the new area and not the old one. The window and the input may each be absent, and
// the other is still updated.
void cApplication::SetWindowSize(int width, int height)
{
    guard(cApplication::SetWindowSize);
    if (g_hMainWnd) {
        platform::SetWindowPos(g_hMainWnd, 0, 0, width, height);
        ClipCursorToWindow();
    }
    if (g_pInput)
        g_pInput->ClipMouse(0, 0, width, height);
    unguard;
}
