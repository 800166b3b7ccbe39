#pragma once
// The game application, last of the application chain: owns the frame clock
// and the game manager, binds the game and interface modules, and runs the
// per-frame host function (time, the rate-limited game tick, menus, the
// drawing of the frame, the 3D sound listener, returns to the main menu and the
// statistics line). It registers the console commands and variables of the
// camera, the statistics overlay, the debug drawing, the level and the fog.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/FrameWork.h"
#include "engine/core/system/Clock.h"
#include "engine/server/ServerHost.h"

class cConsoleVar;
class cObjEntity;
struct tVect3;

class cGameApp : public cFrameWork, public cTickHost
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
    void UpdateInput() override;
    void UpdateFPS() override { cFrameWork::UpdateFPS(); }
    // The mouse's motion of the tick, shared out evenly over its steps, a count's remainder
    // carried to the next so that the steps add up to the whole.
    void ShareTickInput(int step, int steps) override;
    // The developer keys (Print Screen and its kin): each acts once a press.
    void CheckDevKeys();
    void OpenMainMenu(const char* error);
    void Return2Menu(const char* error);
    void StopGame();
    int GameStarted();
    int ViewFromClient();
    // One picture: nothing while the loading screen is shown or in the first two ticks of a
    // game; otherwise the clear, the level from the camera, the HUD, the menus, the statistics
    // and the console, presented. A lost device is reset and the picture dropped.
    virtual void DrawFrame();
    // Places m_Camera for the level view and makes it the renderer's camera.
    void SetCamera();
    // The level from the current camera, when the client has a camera entity or observes.
    void DrawLevel();
    void DrawMainMenu();
    void DrawConsole();
    void DrawStatistics();
    // The first-person model of the client's player; a null position or angle takes the camera's.
    void Draw1stPerson(const tVect3* position, const tVect3* angles, int withAttachments, float zNear);
    // Places, animates and draws the first-person models of the entities attached to entity.
    void SyncAttachments1st(cObjEntity* entity, int animate, const tVect3* position);
    // Keeps the attached first-person models in step with their models without drawing them.
    void LinkAttachments(cObjEntity* entity, int animate);
    // Logs "Snap shoot" and asks the renderer for a snapshot.
    void ScreenShot();

    // The application's console slots, and their removal.
    void RegisterConsole() override;
    void DoneConsole();

    // Console functions.
    void Exit();
    void Version();
    void ReportShaders();
    void ReportBspShaders();
    void DumpTextures();
    void ConDumpTextures(const char* directory);
    void DumpModels();
    void DumpAlloc();
    // Writes "console.txt": the variables, then the functions, each in slot order.
    void DumpConsole();
    // The level from the camera position into the six faces of a cube map, saved as TGA files.
    void ConTakeCubeMap(const char* name);
    void ConBspDrawNormal();
    void ConBspDrawTexture();
    void ConBspDrawWire();
    void ConBspDrawLeafs();
    void ConBspDrawZones();
    void ConBspDrawNormals();
    void BspDrawInvisible(int distance);
    void ConBspTerrainQuality(int level);
    void ConBspBlendDistance(float distance);
    void BspCTB(const char* name, int size);
    void ConBspProfile(float value, float count);
    void ConFogStart(float start);
    void ConFogEnd(float end);
    void ConFogColor(int red, int green, int blue);
    void ConFogInfo() {}
    void ConDrawDebug(int on);

    // Module binding: the engine's copies of the module tables.
    void InitGameDll();
    void InitInterfaceDll();
    void DoneGameDll();
    void DoneInterfaceDll();

    // The log print hook: every log line also goes to the console view.
    static int s_Log2Console(const char* text);

    // The game manager's tick gate gathers frame time here; the host frame clears it after each tick.
    void AddTickTime(float seconds) override { m_fTickTime += seconds; }
    float GetTickTime() const override { return m_fTickTime; }
    float GetFrameTime() const { return m_fFrameTime; }
    float GetGameTime() const { return m_fGameTime; }
    int32_t GetFrameMs() const { return m_nFrameMs; }
    int IsQuitLoop() const { return m_bQuitLoop; }
    // The game has started and its client game data says it is paused.
    int IsGamePaused();

protected:
    int32_t m_nLastFrameMs;
    int32_t m_nFrameMs;
    int32_t m_nFrameDeltaMs;
    float m_fGameTime;
    float m_fFrameTime;
    float m_fTickTime;
    int32_t m_anTickMouse[3] = {}; // the tick's mouse motion while its steps share it
    bool m_bPrintScreenInTick = false; // Print Screen held in a step of the tick: a shot is due
    cClock m_Clock;
    // The registered console variables the application reads; null before RegisterConsole.
    cConsoleVar* m_pGunFov;
    cConsoleVar* m_pCamFov;
    cConsoleVar* m_pCamThirdPerson;
    cConsoleVar* m_pCamDistance;
    cConsoleVar* m_pCamAngle;
    cConsoleVar* m_pCamAngleUp;
    cConsoleVar* m_pShowStats;
    cConsoleVar* m_pShowGameStats;
    cConsoleVar* m_pShowRenderStats;
    cConsoleVar* m_pShowPosition;
    cConsoleVar* m_pShowMemoryStats;
    cConsoleVar* m_pShowNetStats;
    cConsoleVar* m_pShowNetGraph;
    cConsoleVar* m_pFrameTime;
    cConsoleVar* m_pShowSound;
    cConsoleVar* m_pShowBorder;
    cConsoleVar* m_pConShowStats;  // the once-a-second statistics line reaches the terminal too
    int32_t m_bQuitLoop;

private:
    cConsoleVar* AddConsoleVar(int flags, const char* name, int type, const char* defaultText, void* link = nullptr,
                               const char* minText = nullptr, const char* maxText = nullptr);
    template <class M, class... T>
    void AddConsoleFunc(int flags, const char* name, M method, T... types);
    // The names RegisterConsole gave the console, in order.
    std::vector<std::string> m_ConsoleNames;
};

// The sound listener of the application, -1 until the sound manager exists.
extern int g_nAppListener;
// Set while the program runs the server: the drawing then uses the server's entity links.
extern int32_t rFromServer;
// Nonzero: the frame draws the level.
extern int32_t rDrawLevel;
// Nonzero: the path finder's debug view in that mode.
extern int32_t rDrawPath;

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
    KEY_PRINTSCREEN = 0xB7,
    KEY_NODRAW = 333, // above the keyboard's codes: no drawing while it is held
};
