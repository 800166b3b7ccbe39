#pragma once
// The game application, last of the application chain: owns the frame clock
// and the game manager, binds the game and interface modules, and runs the
// per-frame host function (time, the rate-limited game tick, menus, the 3D
// sound listener, returns to the main menu and the statistics line).

#include <cstdint>

#include "engine/core/app/Clock.h"
#include "engine/core/app/FrameWork.h"

class cGameApp : public cFrameWork
{
public:
    // Creates the clock and the single-player game manager.
    cGameApp();
    ~cGameApp() override;

    void Done() override;
    int OnDestroy() override;
    int MainLoop() override;
    const char* GetWindowName() override;
    const char* GetClassNameA() override;
    void InitSoundManager() override;

    // The framework's bring-up, and then the application's own part: console view,
    // log hook, module binding and start, command-line switches.
    using cFrameWork::InitApp;
    void InitApp();

    void HostFrame(float frameDeltaMs);
    // A frame above 1000 ms counts as 1000, a negative one (clock wrap) as 10.
    void UpdateTime(float frameDeltaMs);
    // Once per game tick: devices, the dedicated server's typed line, the console,
    // the game-menu key and the developer keys.
    void UpdateInput();
    void OpenMainMenu(const char* error);
    void Return2Menu(const char* error);
    void StopGame();
    int GameStarted();
    int ViewFromClient();
    // The drawing of one frame comes with the level drawing; until then a frame draws nothing.
    virtual void DrawFrame() {}

    // Module binding: the engine's copies of the module tables.
    void InitGameDll();
    void InitInterfaceDll();
    void DoneGameDll();
    void DoneInterfaceDll();

    // The log print hook: every log line also goes to the console view.
    static int s_Log2Console(const char* text);

    // The game manager's tick gate gathers frame time here; the host frame clears it after each tick.
    void AddTickTime(float seconds) { m_fTickTime += seconds; }
    float GetTickTime() const { return m_fTickTime; }
    float GetFrameTime() const { return m_fFrameTime; }
    float GetGameTime() const { return m_fGameTime; }
    int32_t GetFrameMs() const { return m_nFrameMs; }
    int IsQuitLoop() const { return m_bQuitLoop; }

protected:
    int32_t m_nLastFrameMs;
    int32_t m_nFrameMs;
    int32_t m_nFrameDeltaMs;
    float m_fGameTime;
    float m_fFrameTime;
    float m_fTickTime;
    cClock m_Clock;
    int32_t m_bQuitLoop;
};

// The sound listener of the application, -1 until the sound manager exists.
extern int g_nAppListener;
// Set while the program runs the server: the drawing then uses the server's entity links.
extern int32_t rFromServer;

// Input key codes the application reads.
enum eAppKey : int
{
    KEY_F7 = 0x41,
    KEY_F9 = 0x43,
    KEY_F10 = 0x44,
    KEY_F11 = 0x57,
    KEY_NUMPAD9 = 0x49,
    KEY_NUMPAD4 = 0x4B,
    KEY_NUMPAD5 = 0x4C,
    KEY_NUMPAD6 = 0x4D,
    KEY_NODRAW = 333, // above the keyboard's codes: no drawing while it is held
};
