#pragma once
// The single-player game manager: owns the in-process server and answers nearly
// every operation by forwarding it there. Its Update gates the whole frame: at
// most "sv_fps" frames a second run a game tick, counted in real time while the
// tick itself receives the scaled game time that gathered, a long tick in steps
// (cGameSteps).

#include "engine/server/GameManagerBase.h"
#include "engine/server/SpServer.h"

class cGameManagerSp : public cGameManagerBase
{
public:
    static constexpr int32_t CLIENT_INGAME = cSpServer::CLIENT_INGAME;
    static constexpr int32_t CLIENT_NOTJOINED = cSpServer::CLIENT_NOTJOINED;

    // Creates the server, which sets the global server pointer.
    cGameManagerSp();
    ~cGameManagerSp() override;

    int IsServer() override { return 1; }
    // "SERVER ERROR: '%s'" for the server's recorded error, also stored in "lastError";
    // the error is cleared, so the first caller gets it.
    const char* GetError() override;
    int HasError() override;
    int IsLocalConnection() override { return 1; }
    int StopGame() override;
    void StopRecording() override {}
    int Update(float frameTime, cTickHost* host) override;
    void CheckRestart() override;
    int GetConnectionStatus() override;
    int CheckConnection(int wasConnected) override;
    int GameStarted() override;
    int ViewFromClient() override;

    cObjManager* SvGetObjMgr() override { return g_pSpServer; }
    cObjManager* ClGetObjMgr() override { return g_pSpServer; }
    int SvGetState() override { return g_pSpServer->GetState(); }
    void SvSetConfigString(int index, const char* text) override { g_pSpServer->SetConfigString(index, text); }
    const char* SvGetConfigString(int index) override { return g_pSpServer->GetConfigString(index); }
    int SvGetClientId(cObjEntity* entity) override { return g_pSpServer->GetPlayerId(entity); }
    const char* SvGetClientName(int client) override { return g_pSpServer->GetClientName(client); }
    int SvGetClientTeam(int client) override { return g_pSpServer->GetClientTeam(client); }
    int SvGetClientStatsInfo(int client, int index) override { return g_pSpServer->GetClientStatsInfo(client, index); }
    tClientStats* SvGetClientStats(int client) override { return g_pSpServer->GetClientStats(client); }
    void SvSetClientEntity(int client, int entityIndex) override { g_pSpServer->SetClientEntity(client, entityIndex); }
    void SvSetClientViewEntity(int client, int entityIndex) override
    {
        g_pSpServer->SetViewClientEntity(client, entityIndex);
    }
    void SvSetClientReady(int client, int ready) override { g_pSpServer->SetClientReady(client, ready); }
    void SvSetClientName(int client, const char* name) override { g_pSpServer->SetClientStatsName(client, name); }
    void SvSetClientTeam(int client, int team) override { g_pSpServer->SetClientTeam(client, team); }
    void SvSetClientStatsInfo(int client, int index, int value) override
    {
        g_pSpServer->SetClientStatsInfo(client, index, value);
    }
    tClientData* SvGetClientData(int client) override { return g_pSpServer->GetClientData(client); }
    int32_t* SvGetGameData() override { return g_pSpServer->GetGameData(); }
    const char* SvGetTeamName(int team) override { return g_pSpServer->GetTeamName(team); }
    int SvGetEntityCount() override { return g_pSpServer->m_nCount; }
    // Null for an empty slot and for an index outside the table in use.
    cObjEntity* SvGet(int index) override { return g_pSpServer->GetEntity(index); }
    int SvAddEntity(cObjEntity* entity) override { return g_pSpServer->AddEntity(entity); }
    int SvRemoveEntity(cObjEntity* entity, int flag) override { return g_pSpServer->RemoveEntity2(entity, flag); }
    int SvSendTextMessage(const char* text, int a, int b) override { return g_pSpServer->SendTextMessage(text, a, b); }
    int SvSendClientTextMessage(int client, const char* text) override
    {
        return g_pSpServer->SendTextMessage2Player(client, text);
    }
    // The client number moves to the last place.
    int SvSendClientTextMessage2(int client, const char* text, int value) override
    {
        return g_pSpServer->SendTextMessage(text, value, client);
    }
    void SvStartMessage(int size) override { g_pSpServer->StartMessage(size); }
    void SvEndMessage(int client, int flags) override { g_pSpServer->EndMessage(client, flags, 1); }
    void SvBroadcastMessage(intptr_t a, intptr_t b, intptr_t c) override {}
    void SvBeginCamera(cObjEntity* entity) override { g_pSpServer->BeginCamera(entity); }
    void SvEndCamera(cObjEntity* entity) override { g_pSpServer->EndCamera(entity); }
    cObjEntity* SvSpawnClient(int client) override { return g_pSpServer->SpawnClient(client); }
    cObjEntity* SvSpawnBot(intptr_t value) override { return g_pSpServer->SpawnBot(value); }
    void SvSpawnObserver(int client) override { g_pSpServer->SpawnObserver(client); }

    int ClGetState() override { return g_pSpServer->ClGetState(); }
    int ClGetClientId() override { return ClGetState() == CLIENT_NOTJOINED ? -1 : 0; }
    const char* ClGetConfigString(int index) override { return SvGetConfigString(index); }
    tClientData* ClGetClientData() override { return g_pSpServer->GetClientData(0); }
    int32_t* ClGetGameData() override { return g_pSpServer->GetGameData(); }
    int ClGetEntityCount() override { return SvGetEntityCount(); }
    cObjEntity* ClGet(int index) override { return SvGet(index); }
    int ClGetTempEntityCount() override { return g_pSpServer->m_nTempCount; }
    int ClAddTempEntity(cObjEntity* entity) override { return g_pSpServer->AddTempEntity(entity); }
    int ClGetJoinedClientCount() override { return ClGetState() != CLIENT_NOTJOINED ? 1 : 0; }
    int ClGetJoinedClientStats(int index, tClientStats* out) override;
    void ClSearchServers() override {}
    void ClSearchServer(intptr_t value) override {}
    int ClGetFoundServersCount() override { return 0; }
    int ClGetFoundServerInfo(int index, void* info) override { return 0; }
    int ClIsRecording() override { return 0; }
    int ClIsPlayingRecord() override { return 0; }
    const char* ClGetTeamName(int team) override { return SvGetTeamName(team); }
    // The size is not passed on: client messages have no maximum.
    void ClStartMessage(int size) override { g_pSpServer->ClStartMessage(0); }
    void ClEndMessage(int flags) override { g_pSpServer->ClEndMessage(flags); }

    cByteStream* GetSvStmOut() override { return g_pSpServer->GetSvStmOut(); }
    cByteStream* GetClStmOut() override { return g_pSpServer->GetClStmOut(); }
    int SvGetPlayerId(cObjEntity* entity) override { return g_pSpServer->GetPlayerId(entity); }
    void BuildServerInfo() override {}
    tVect3* ClGetObserverPos() override { return g_pSpServer->GetObserverPos(); }
    tVect3* ClGetObserverAngle() override { return g_pSpServer->GetObserverAngles(); }
    void SvPauseGame(int paused) override { g_pSpServer->GetGameData()[0] = paused; }

private:
    float m_fStepCarry = 0.0f; // game time the last tick's steps left over
};

// The one game manager: created and deleted by the game application.
extern cGameManagerBase* g_pGameManager;
// The time scale of the game tick; the console variable "frameTime" links to it.
extern float frameTime;
// The third-person switch; the console variable "cam_thirdPerson" links to it.
extern int32_t cam_thirdPerson;
