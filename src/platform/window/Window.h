#pragma once
// One application window and its message queue, on SDL2, with the messages and
// the message-loop calls of the platform the engine was written for.
//
// Messages reach a window procedure registered with a window class. The window
// events of SDL are turned into those messages when the queue is looked at;
// messages posted by the program and the quit request of SIGINT, SIGTERM and SIGHUP
// wait in the same queue. Keyboard, mouse and joystick events go to the input
// devices (platform/input) as the queue is looked at. Without a video driver (a
// dedicated server creates no window) the queue still works: only the window
// events are missing.

#include <cstdint>

namespace platform {

enum eWindowMessage : uint32_t
{
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_ACTIVATE = 0x0006,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_ACTIVATEAPP = 0x001C,
    WM_SETCURSOR = 0x0020,
    WM_KEYUP = 0x0101,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONUP = 0x0202,
    WM_RBUTTONUP = 0x0205,
};

// WM_ACTIVATE states and the WM_SETCURSOR hit-test value over the client area.
enum : uint32_t
{
    WA_INACTIVE = 0,
    WA_ACTIVE = 1,
    HTCLIENT = 1,
};

// Window styles: a framed window, or a frameless popup.
enum eWindowStyle : uint32_t
{
    WS_OVERLAPPEDWINDOW = 0x00CF0000,
    WS_POPUP = 0x80000000,
};

// Show commands.
enum eShowCommand : int
{
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_SHOW = 5,
};

struct tWindowImpl;
using tWindow = tWindowImpl*;

struct tRect
{
    int32_t m_nLeft, m_nTop, m_nRight, m_nBottom;
};

// lParam of WM_CREATE points to this.
struct tCreateStruct
{
    void* m_pCreateParams;
};

using tWindowProc = intptr_t (*)(tWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);

struct tWindowClass
{
    tWindowProc m_pfnWndProc;
    const char* m_pszClassName;
    void* m_hIcon;
    int m_bArrowCursor; // the arrow over the window; otherwise no cursor
};

struct tMessage
{
    tWindow m_hWindow; // null for a message to the thread (WM_QUIT)
    uint32_t m_nMessage;
    uintptr_t m_wParam;
    intptr_t m_lParam;
};

// Registers (or replaces) the class of that name; false when the name is empty.
bool RegisterClass(const tWindowClass& windowClass);
// Creates a hidden window of a registered class, sending WM_CREATE before it
// returns. Null when the class is unknown or no video driver can make a window.
tWindow CreateWindow(const char* className, const char* title, uint32_t style, int x, int y, int width, int height,
                     void* createParams);
// Sends WM_DESTROY and releases the window; its handle is dead afterwards.
void DestroyWindow(tWindow window);
bool IsWindow(tWindow window);
// The SDL window behind the handle, for the renderer's context; null when dead.
void* GetNativeWindow(tWindow window);
intptr_t DefWindowProc(tWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);

void SetWindowUserData(tWindow window, void* data);
void* GetWindowUserData(tWindow window);

// Outer rectangle, Z order kept; the window is shown.
void SetWindowPos(tWindow window, int x, int y, int width, int height);
void ShowWindow(tWindow window, int showCommand);
void UpdateWindow(tWindow window);
// The application becomes active (WM_ACTIVATEAPP 1, WM_ACTIVATE) when it was not.
void SetForegroundWindow(tWindow window);
// The window takes the keyboard focus (WM_SETFOCUS) when it did not have it.
void SetFocus(tWindow window);
bool GetClientRect(tWindow window, tRect* rect);
// The window's client rectangle in screen coordinates.
void ClientToScreen(tWindow window, tRect* rect);

// The cursor: confined to a rectangle of the screen, or free with null.
void ClipCursor(const tRect* rect);
// The rectangle the cursor is confined to: the whole screen when it is free.
void GetClipCursor(tRect* rect);
void SetCursorPos(int x, int y);
// The pointer in the window's client pixels; false while it is over no part of that
// window, or there is no video.
bool GetClientCursorPos(tWindow window, int* x, int* y);
void ShowCursor(bool show);
// Brings the video driver up, once: a run that will open a window does so before
// the graphics description is read, so that it sees the real desktop and modes.
// False when there is no video driver.
bool StartVideo();
// The primary screen; 640 x 480 when there is no video.
void GetScreenSize(int* width, int* height);

// Looks at the queue without taking anything: true when a message waits.
bool PeekMessage(tMessage* message);
// Takes the oldest message, waiting for one; false for WM_QUIT.
bool GetMessage(tMessage* message);
void TranslateMessage(const tMessage* message);
intptr_t DispatchMessage(const tMessage* message);
intptr_t SendMessage(tWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);
void PostMessage(tWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);
void PostQuitMessage(int exitCode);

// The main window receives WM_CLOSE for the quit request of a signal; without
// one the request is WM_QUIT.
void SetMainWindow(tWindow window);
tWindow GetMainWindow();

// SIGINT, SIGTERM and SIGHUP ask to quit through the queue instead of ending the process.
void InstallQuitSignals();
void RemoveQuitSignals();
// True while a quit signal waits to reach the queue: work that runs long looks
// at it to end early, in order.
bool QuitRequested();

// Empties the queue and forgets every window and class; the video driver is shut.
void ShutdownWindows();

} // namespace platform
