/*
 * Keeps a list of live windows and one message queue, and fills the queue from SDL events and quit
 * signals. PeekMessage and GetMessage call Pump, which turns what SDL has waiting into posted
 * messages; DispatchMessage then hands a taken message to SendMessage, which calls the window
 * procedure directly. A handle is looked up in the live list before it is used, so calls on a
 * destroyed window do nothing. Focus and activation are kept here as flags, shared by the SDL
 * events and the direct calls, so that a change is announced once. Only the count of quit signals
 * is atomic; the lists and flags have no lock.
 */
#include "platform/window/Window.h"

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <signal.h>
#include <string>
#include <time.h>
#include <vector>

#include "platform/input/DeviceEvents.h"
#include "platform/system/UncountedScope.h"

namespace platform {

struct tWindowImpl
{
    SDL_Window* m_pSdl;
    tWindowClass m_Class;
    // The window's own copy of the name; the pointer in m_Class is set to it, so it does not
    // depend on the string the caller registered.
    std::string m_ClassName;
    void* m_pUserData;
    // Set while the window is being destroyed: a procedure that calls DestroyWindow again from
    // WM_DESTROY returns at once instead of freeing it twice.
    bool m_bDestroying;
};

namespace {

std::map<std::string, tWindowClass> s_Classes;
std::vector<tWindowImpl*> s_Windows;
std::deque<tMessage> s_Queue;
tWindow s_hMainWindow = nullptr;
tWindow s_hFocus = nullptr;
bool s_bAppActive = false;
// One attempt is made and its result kept, failure included, until ShutdownWindows clears both
// flags.
bool s_bVideoTried = false;
bool s_bVideo = false;
bool s_bClipped = false;
tRect s_ClipRect = {};

// Raised in the signal handler and emptied by Pump; it is the only thing the two share.
std::atomic<int> s_nQuitRequests{ 0 };
bool s_bSignalsInstalled = false;
struct sigaction s_PreviousInt;
struct sigaction s_PreviousTerm;
struct sigaction s_PreviousHup;

// A signal can interrupt the program in the middle of a queue change or an allocation, so the
// handler only counts and leaves the posting to Pump.
void OnQuitSignal(int)
{
    s_nQuitRequests.fetch_add(1, std::memory_order_relaxed);
}

bool EnsureVideo()
{
    if (!s_bVideoTried) {
        s_bVideoTried = true;
        // The quit signals are the program's own, not SDL's.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        const UncountedScope driverState;
        s_bVideo = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    return s_bVideo;
}

// Compares the pointer with the list and never reads through it, so a handle already freed can be
// asked about.
bool IsLive(tWindow window)
{
    return window && std::find(s_Windows.begin(), s_Windows.end(), window) != s_Windows.end();
}

// SDL events name their window by number. Null means the number belongs to no window of the list,
// and the callers then drop the event.
tWindow FindSdlWindow(uint32_t id)
{
    for (tWindow window : s_Windows)
        if (window->m_pSdl && SDL_GetWindowID(window->m_pSdl) == id)
            return window;
    return nullptr;
}

void Post(tWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    s_Queue.push_back(tMessage{ window, message, wParam, lParam });
}

// Brings SDL in line with s_bClipped and s_ClipRect. The confinement hangs on the main window, so
// without a live one nothing is applied, though the wish stays stored for GetClipCursor.
void ApplyClip()
{
    if (!s_bVideo || !IsLive(s_hMainWindow) || !s_hMainWindow->m_pSdl)
        return;
    if (!s_bClipped) {
        SDL_SetWindowMouseRect(s_hMainWindow->m_pSdl, nullptr);
        return;
    }
    int x = 0, y = 0;
    SDL_GetWindowPosition(s_hMainWindow->m_pSdl, &x, &y);
    // SDL wants the rectangle relative to the window, while ours is in screen coordinates. With
    // the window at 100, 50, a clip from 150, 80 to 350, 280 becomes position 50, 30 and size 200
    // x 200.
    const SDL_Rect rect = { s_ClipRect.m_nLeft - x, s_ClipRect.m_nTop - y, s_ClipRect.m_nRight - s_ClipRect.m_nLeft,
                            s_ClipRect.m_nBottom - s_ClipRect.m_nTop };
    SDL_SetWindowMouseRect(s_hMainWindow->m_pSdl, &rect);
}

// Activation follows the order of the original platform: the application first,
// then the window, then the keyboard focus; deactivation in reverse.
void OnFocusGained(tWindow window)
{
    // Activation and focus are tested apart: after SetForegroundWindow the application is active
    // already, so SDL's own event adds only the WM_SETFOCUS that is still owed.
    if (!s_bAppActive) {
        s_bAppActive = true;
        Post(window, WM_ACTIVATEAPP, 1, 0);
        Post(window, WM_ACTIVATE, WA_ACTIVE, 0);
    }
    if (s_hFocus != window) {
        s_hFocus = window;
        Post(window, WM_SETFOCUS, 0, 0);
    }
}

void OnFocusLost(tWindow window)
{
    if (s_bAppActive) {
        s_bAppActive = false;
        Post(window, WM_ACTIVATE, WA_INACTIVE, 0);
        Post(window, WM_ACTIVATEAPP, 0, 0);
    }
    // A window that does not hold the focus gets no WM_KILLFOCUS, for instance when SetFocus has
    // moved it to another one before SDL reports the loss.
    if (s_hFocus == window) {
        s_hFocus = nullptr;
        Post(window, WM_KILLFOCUS, 0, 0);
    }
}

void TranslateEvent(const SDL_Event& event)
{
    // Keys, buttons, motion and joysticks go to the input devices as well.
    DeliverInputEvent(event);
    if (event.type == SDL_WINDOWEVENT) {
        tWindow window = FindSdlWindow(event.window.windowID);
        if (!window)
            return;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            OnFocusGained(window);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            OnFocusLost(window);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            Post(window, WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT_ENTER:
            // The low half of lParam is the hit test and the high half the mouse message: 1 and
            // 0x0200 give 0x02000001.
            Post(window, WM_SETCURSOR, uintptr_t(window), intptr_t(HTCLIENT | (WM_MOUSEMOVE << 16)));
            break;
        default:
            break;
        }
    } else if (event.type == SDL_MOUSEMOTION) {
        if (tWindow window = FindSdlWindow(event.motion.windowID))
            Post(window, WM_SETCURSOR, uintptr_t(window), intptr_t(HTCLIENT | (WM_MOUSEMOVE << 16)));
    } else if (event.type == SDL_KEYUP) {
        // Releases reach the window too: a movie ends on any of them.
        if (tWindow window = FindSdlWindow(event.key.windowID))
            Post(window, WM_KEYUP, uintptr_t(event.key.keysym.scancode), 0);
    } else if (event.type == SDL_MOUSEBUTTONUP) {
        tWindow window = FindSdlWindow(event.button.windowID);
        // Only the left and right buttons have a message here; releases of others reach the input
        // devices alone.
        if (window && (event.button.button == SDL_BUTTON_LEFT || event.button.button == SDL_BUTTON_RIGHT))
            Post(window, event.button.button == SDL_BUTTON_LEFT ? WM_LBUTTONUP : WM_RBUTTONUP, 0, 0);
    }
    // SDL_QUIT follows the close of the last window, which has asked already.
}

// Moves everything that waits into the queue, SDL's events first and the quit requests behind
// them.
void Pump()
{
    if (s_bVideo) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            TranslateEvent(event);
    }
    // The exchange takes the count and clears it in one step, so a signal that arrives during the
    // loop is kept for the next call. Two signals before one call post two messages.
    for (int requests = s_nQuitRequests.exchange(0); requests > 0; --requests) {
        if (IsLive(s_hMainWindow))
            Post(s_hMainWindow, WM_CLOSE, 0, 0);
        else
            Post(nullptr, WM_QUIT, 0, 0);
    }
}

// SDL 2.26's X11 driver frees the window's data and then clears the cursor's
// confinement through it, so the confinement goes first.
void DestroySdlWindow(SDL_Window* sdl)
{
    if (!sdl)
        return;
    if (SDL_GetWindowMouseRect(sdl))
        SDL_SetWindowMouseRect(sdl, nullptr);
    SDL_DestroyWindow(sdl);
}

void SleepBriefly()
{
    // One million nanoseconds, a millisecond.
    const timespec pause = { 0, 1000000 };
    nanosleep(&pause, nullptr);
}

} // namespace

// Windows already made keep their own copy of the class, so replacing it changes only those
// created later.
bool RegisterClass(const tWindowClass& windowClass)
{
    if (!windowClass.m_pszClassName || !windowClass.m_pszClassName[0])
        return false;
    const UncountedScope processTable;
    s_Classes[windowClass.m_pszClassName] = windowClass;
    return true;
}

tWindow CreateWindow(const char* className, const char* title, uint32_t style, int x, int y, int width, int height,
                     void* createParams)
{
    const auto found = s_Classes.find(className ? className : "");
    // The class is looked up first: an unknown name returns without starting the video driver.
    if (found == s_Classes.end() || !EnsureVideo())
        return nullptr;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (style & WS_POPUP)
        flags |= SDL_WINDOW_BORDERLESS;
    // The graphics device draws into the window through OpenGL; a video driver
    // without it (the dummy one) still makes the window, which nothing draws then.
    // Making it loads the graphics driver, whose state lives as long as the process.
    SDL_Window* sdl = nullptr;
    {
        const UncountedScope driverState;
        sdl = SDL_CreateWindow(title ? title : "", x, y, width, height, flags | SDL_WINDOW_OPENGL);
        if (!sdl)
            sdl = SDL_CreateWindow(title ? title : "", x, y, width, height, flags);
    }
    if (!sdl)
        return nullptr;
    tWindow window = new tWindowImpl{ sdl, found->second, found->first, nullptr, false };
    // Must follow the construction, since the pointer has to lead into the string where it finally
    // lives.
    window->m_Class.m_pszClassName = window->m_ClassName.c_str();
    {
        const UncountedScope processTable;
        // Listed before WM_CREATE goes out, because the procedure may already use the handle, for
        // instance to store its user data, and those calls ignore a window that is not in the
        // list.
        s_Windows.push_back(window);
    }
    tCreateStruct create = { createParams };
    // A class without a procedure gets no WM_CREATE; its later messages go to DefWindowProc
    // through SendMessage.
    if (window->m_Class.m_pfnWndProc)
        window->m_Class.m_pfnWndProc(window, WM_CREATE, 0, intptr_t(&create));
    return window;
}

// The window stays in the list while it receives WM_KILLFOCUS and WM_DESTROY, so its procedure can
// still reach its user data. Only then is it taken out, its queued messages are blanked and its
// memory is freed.
void DestroyWindow(tWindow window)
{
    if (!IsLive(window) || window->m_bDestroying)
        return;
    window->m_bDestroying = true;
    if (s_hFocus == window) {
        s_hFocus = nullptr;
        SendMessage(window, WM_KILLFOCUS, 0, 0);
    }
    SendMessage(window, WM_DESTROY, 0, 0);
    s_Windows.erase(std::find(s_Windows.begin(), s_Windows.end(), window));
    // A queued message would otherwise carry a freed handle. It is turned into WM_NULL in place,
    // which DispatchMessage skips; it still counts as a waiting message until it is taken.
    for (tMessage& message : s_Queue)
        if (message.m_hWindow == window)
            message.m_nMessage = WM_NULL;
    if (s_hMainWindow == window)
        s_hMainWindow = nullptr;
    // Without this the next window to gain the focus would find the application active and get no
    // activation messages.
    if (s_Windows.empty())
        s_bAppActive = false;
    DestroySdlWindow(window->m_pSdl);
    delete window;
}

bool IsWindow(tWindow window)
{
    return IsLive(window);
}

void* GetNativeWindow(tWindow window)
{
    return IsLive(window) ? window->m_pSdl : nullptr;
}

// Destroys the window on WM_CLOSE and sets the cursor its class asks for on WM_SETCURSOR;
// everything else is answered with 0. A procedure that wants to refuse a close must handle
// WM_CLOSE itself.
intptr_t DefWindowProc(tWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SETCURSOR:
        if (IsLive(window))
            ShowCursor(window->m_Class.m_bArrowCursor != 0);
        return 0;
    default:
        return 0;
    }
}

void SetWindowUserData(tWindow window, void* data)
{
    if (IsLive(window))
        window->m_pUserData = data;
}

void* GetWindowUserData(tWindow window)
{
    return IsLive(window) ? window->m_pUserData : nullptr;
}

void SetWindowPos(tWindow window, int x, int y, int width, int height)
{
    if (!IsLive(window))
        return;
    SDL_SetWindowPosition(window->m_pSdl, x, y);
    SDL_SetWindowSize(window->m_pSdl, width, height);
    SDL_ShowWindow(window->m_pSdl);
}

void ShowWindow(tWindow window, int showCommand)
{
    if (!IsLive(window))
        return;
    if (showCommand == SW_HIDE)
        SDL_HideWindow(window->m_pSdl);
    else
        SDL_ShowWindow(window->m_pSdl);
}

void UpdateWindow(tWindow window) {}

void SetForegroundWindow(tWindow window)
{
    if (!IsLive(window))
        return;
    SDL_RaiseWindow(window->m_pSdl);
    if (!s_bAppActive) {
        // Set before the messages are sent, so a procedure that calls back in here does not start
        // a second activation, and SDL's later focus event does not repeat it.
        s_bAppActive = true;
        SendMessage(window, WM_ACTIVATEAPP, 1, 0);
        SendMessage(window, WM_ACTIVATE, WA_ACTIVE, 0);
    }
}

void SetFocus(tWindow window)
{
    if (!IsLive(window) || s_hFocus == window)
        return;
    if (tWindow previous = s_hFocus) {
        // While the old window handles its WM_KILLFOCUS no window has the focus; the new one takes
        // it afterwards.
        s_hFocus = nullptr;
        SendMessage(previous, WM_KILLFOCUS, 0, 0);
    }
    s_hFocus = window;
    SendMessage(window, WM_SETFOCUS, 0, 0);
}

bool GetClientRect(tWindow window, tRect* rect)
{
    if (!IsLive(window) || !rect)
        return false;
    int width = 0, height = 0;
    SDL_GetWindowSize(window->m_pSdl, &width, &height);
    *rect = tRect{ 0, 0, width, height };
    return true;
}

// Moves the rectangle by the window's position and keeps its size: 0, 0, 640, 480 in a window at
// 100, 50 becomes 100, 50, 740, 530.
void ClientToScreen(tWindow window, tRect* rect)
{
    if (!IsLive(window) || !rect)
        return;
    int x = 0, y = 0;
    SDL_GetWindowPosition(window->m_pSdl, &x, &y);
    rect->m_nLeft += x;
    rect->m_nRight += x;
    rect->m_nTop += y;
    rect->m_nBottom += y;
}

void ClipCursor(const tRect* rect)
{
    int width = 0, height = 0;
    GetScreenSize(&width, &height);
    // A rectangle that covers the whole screen counts as no confinement. On a 640 x 480 screen, 0,
    // 0, 640, 480 frees the cursor, while 0, 0, 639, 480 confines it.
    s_bClipped = rect && !(rect->m_nLeft <= 0 && rect->m_nTop <= 0 && rect->m_nRight >= width && rect->m_nBottom >= height);
    if (rect)
        s_ClipRect = *rect;
    ApplyClip();
}

void GetClipCursor(tRect* rect)
{
    if (!rect)
        return;
    if (s_bClipped) {
        *rect = s_ClipRect;
        return;
    }
    int width = 0, height = 0;
    GetScreenSize(&width, &height);
    *rect = tRect{ 0, 0, width, height };
}

void SetCursorPos(int x, int y)
{
    if (s_bVideo)
        SDL_WarpMouseGlobal(x, y);
}

bool GetClientCursorPos(tWindow window, int* x, int* y)
{
    // SDL gives the pointer relative to the window it is over, so the numbers mean something for
    // this window only while it has the mouse focus.
    if (!s_bVideo || !IsLive(window) || !window->m_pSdl || SDL_GetMouseFocus() != window->m_pSdl)
        return false;
    int atX = 0, atY = 0;
    SDL_GetMouseState(&atX, &atY);
    if (x)
        *x = atX;
    if (y)
        *y = atY;
    return true;
}

void ShowCursor(bool show)
{
    if (s_bVideo)
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool StartVideo()
{
    return EnsureVideo();
}

// Starts the video driver when that has not been tried yet. Both pointers must be valid, as they
// are written on either path.
void GetScreenSize(int* width, int* height)
{
    SDL_DisplayMode mode;
    if (EnsureVideo() && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        *width = mode.w;
        *height = mode.h;
    } else {
        *width = 640;
        *height = 480;
    }
}

// The message is copied but stays at the front, so repeated calls show the same one until
// GetMessage takes it.
bool PeekMessage(tMessage* message)
{
    Pump();
    if (s_Queue.empty())
        return false;
    if (message)
        *message = s_Queue.front();
    return true;
}

bool GetMessage(tMessage* message)
{
    for (;;) {
        Pump();
        if (!s_Queue.empty())
            break;
        // With null SDL leaves the event in its own queue for the next Pump. The wait is limited
        // to 10 ms because a quit signal only raises our counter, which Pump has to look at.
        if (s_bVideo)
            SDL_WaitEventTimeout(nullptr, 10);
        else
            SleepBriefly();
    }
    const tMessage taken = s_Queue.front();
    s_Queue.pop_front();
    if (message)
        *message = taken;
    // WM_QUIT is taken off the queue like the others and copied out, so the caller finds the exit
    // code in its wParam.
    return taken.m_nMessage != WM_QUIT;
}

void TranslateMessage(const tMessage* message) {}

intptr_t DispatchMessage(const tMessage* message)
{
    if (!message || message->m_nMessage == WM_NULL)
        return 0;
    return SendMessage(message->m_hWindow, message->m_nMessage, message->m_wParam, message->m_lParam);
}

// Calls the procedure at once, past the queue, and returns its answer. A null or dead window gives
// 0, so dispatching WM_QUIT, which has no window, does nothing.
intptr_t SendMessage(tWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (!IsLive(window))
        return 0;
    if (window->m_Class.m_pfnWndProc)
        return window->m_Class.m_pfnWndProc(window, message, wParam, lParam);
    return DefWindowProc(window, message, wParam, lParam);
}

void PostMessage(tWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    Post(window, message, wParam, lParam);
}

void PostQuitMessage(int exitCode)
{
    Post(nullptr, WM_QUIT, uintptr_t(exitCode), 0);
}

// The handle is stored as given; GetMainWindow, Pump and ApplyClip test it each time they use it.
void SetMainWindow(tWindow window)
{
    s_hMainWindow = window;
}

tWindow GetMainWindow()
{
    return IsLive(s_hMainWindow) ? s_hMainWindow : nullptr;
}

void InstallQuitSignals()
{
    // A second install would save our own handler as the previous one, and RemoveQuitSignals could
    // then no longer put the real one back.
    if (s_bSignalsInstalled)
        return;
    struct sigaction action = {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // System calls that can be restarted go on after the signal instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &s_PreviousInt);
    sigaction(SIGTERM, &action, &s_PreviousTerm);
    // The terminal of a dedicated server closing ends it as a SIGTERM does.
    sigaction(SIGHUP, &action, &s_PreviousHup);
    s_bSignalsInstalled = true;
}

// Reads the count without clearing it, so the request still reaches the queue at the next Pump.
bool QuitRequested()
{
    return s_nQuitRequests.load(std::memory_order_relaxed) > 0;
}

void RemoveQuitSignals()
{
    if (!s_bSignalsInstalled)
        return;
    sigaction(SIGINT, &s_PreviousInt, nullptr);
    sigaction(SIGTERM, &s_PreviousTerm, nullptr);
    sigaction(SIGHUP, &s_PreviousHup, nullptr);
    s_bSignalsInstalled = false;
}

// Releases the windows without sending them any message, so their procedures do not run. They go
// before the video subsystem they belong to is shut, and the cleared flags let a later EnsureVideo
// start it afresh.
void ShutdownWindows()
{
    while (!s_Windows.empty()) {
        tWindow window = s_Windows.back();
        s_Windows.pop_back();
        DestroySdlWindow(window->m_pSdl);
        delete window;
    }
    // The list's block too: nothing the windows held outlives their shutdown.
    std::vector<tWindowImpl*>().swap(s_Windows);
    s_Queue.clear();
    s_Classes.clear();
    s_hMainWindow = nullptr;
    s_hFocus = nullptr;
    s_bAppActive = false;
    s_bClipped = false;
    s_nQuitRequests.store(0);
    if (s_bVideo)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    s_bVideoTried = false;
    s_bVideo = false;
}

} // namespace platform
