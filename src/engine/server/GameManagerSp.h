#pragma once
// The single-player game manager: the application's one view of the running
// game, and the gate that lets at most "sv_fps" game ticks a second through.
// Stand-in until the local server lands: the gate and the tick are real, but
// the server it would drive never starts, so the local client stays out of any
// game (state 4). The states, the error and the restart flag can be set, as the
// server will set them.

#include <cstdint>
#include <string>

#include "engine/object/RootObject.h"

class cConsoleVar;
class cGameApp;

class cGameManagerSp : public cRootObject
{
public:
    // Server states.
    enum eServerState : int32_t
    {
        SERVER_NOTSTARTED = 0,
        SERVER_LISTENING = 1,
        SERVER_GAMESTARTING = 2,
        SERVER_GAMESTARTED = 3,
    };
    // Client states.
    static constexpr int32_t CLIENT_INGAME = 3;
    static constexpr int32_t CLIENT_NOTJOINED = 4;

    // Registers "sv_fps" when the console exists.
    cGameManagerSp();
    ~cGameManagerSp() override;

    virtual int IsServer() { return 1; }
    // "SERVER ERROR: '%s'" for a pending server error, reported once; null when there is none.
    virtual const char* GetError();
    virtual int StopGame();
    virtual void StopRecording() {}
    // The tick gate: adds the frame time to the application's tick time; 0 while less
    // than 1 / "sv_fps" seconds of real time have gathered, else runs the tick and answers 1.
    virtual int Update(float frameSeconds, cGameApp* app);
    virtual void CheckRestart();
    // 1 while the local client is in a game.
    virtual int GetConnectionStatus();
    // 0 when the game has ended: no client and no main menu, a client that left the game, or state 1.
    virtual int CheckConnection(int wasConnected);
    virtual int GameStarted();
    virtual int ViewFromClient();
    virtual int ClGetState() { return m_nClientState; }
    virtual void BuildServerInfo() {}

    // The client data block: mode (1 observer), player entity index, camera entity index.
    struct tClientData
    {
        int32_t m_nMode = 0;
        int32_t m_nPlayerEntity = -1;
        int32_t m_nCameraEntity = -1;
    };

    // What the server will own.
    int32_t m_nServerState = SERVER_NOTSTARTED;
    int32_t m_nClientState = CLIENT_NOTJOINED;
    int32_t m_bRestart = 0;
    tClientData m_ClientData;
    std::string m_Error;
    // Ticks that reached the server and commands that the client sent, with their last step.
    int32_t m_nServerUpdates = 0;
    int32_t m_nCommandsSent = 0;
    float m_fLastStep = 0.0f;

private:
    cConsoleVar* m_pSvFps;
};

// The one game manager: created and deleted by the game application.
extern cGameManagerSp* g_pGameManager;
// The time scale of the game tick; the console variable "frameTime" links to it.
extern float frameTime;
// The third-person switch; the console variable "cam_thirdPerson" links to it.
extern int32_t cam_thirdPerson;
