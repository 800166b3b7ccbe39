#pragma once
// The application's and the engine table's one view of the running game. Every
// operation has a harmless default but the two state queries, which a concrete
// manager always answers. Operations named Sv act on the server, Cl on the
// local client; "client" arguments are client numbers.

#include <cstdint>

#include "engine/core/RootObject.h"

class cByteStream;
class cTickHost;
class cObjEntity;
class cObjManager;
struct tClientData;
struct tClientStats;
struct tVect3;

class cGameManagerBase : public cRootObject
{
public:
    virtual int IsServer() { return 0; }
    // A pending server error as text, reported once; null when there is none.
    virtual const char* GetError() { return nullptr; }
    // Whether GetError has an error to report, without reporting it.
    virtual int HasError() { return 0; }
    virtual int IsLocalConnection() { return 0; }
    virtual int StopGame() { return 0; }
    virtual void StopRecording() {}
    // The frame gate: 1 when a game tick ran in this frame.
    virtual int Update(float frameTime, cTickHost* host) { return 0; }
    virtual void CheckRestart() {}
    virtual int GetConnectionStatus() { return 0; }
    // 0 when the game has ended.
    virtual int CheckConnection(int wasConnected) { return 0; }
    virtual int GameStarted() { return 0; }
    virtual int ViewFromClient() { return 0; }

    virtual cObjManager* SvGetObjMgr() { return nullptr; }
    virtual cObjManager* ClGetObjMgr() { return nullptr; }
    virtual int SvGetState() = 0;
    virtual void SvSetConfigString(int index, const char* text) {}
    virtual const char* SvGetConfigString(int index) { return nullptr; }
    virtual int SvGetClientId(cObjEntity* entity) { return -1; }
    virtual const char* SvGetClientName(int client) { return nullptr; }
    virtual int SvGetClientTeam(int client) { return 4; }
    virtual int SvGetClientStatsInfo(int client, int index) { return -1; }
    virtual tClientStats* SvGetClientStats(int client) { return nullptr; }
    virtual void SvSetClientEntity(int client, int entityIndex) {}
    virtual void SvSetClientViewEntity(int client, int entityIndex) {}
    virtual void SvSetClientReady(int client, int ready) {}
    virtual void SvSetClientName(int client, const char* name) {}
    virtual void SvSetClientTeam(int client, int team) {}
    virtual void SvSetClientStatsInfo(int client, int index, int value) {}
    virtual tClientData* SvGetClientData(int client) { return nullptr; }
    virtual int32_t* SvGetGameData() { return nullptr; }
    virtual const char* SvGetTeamName(int team) { return nullptr; }
    virtual int SvGetEntityCount() { return 0; }
    virtual cObjEntity* SvGet(int index) { return nullptr; }
    virtual int SvAddEntity(cObjEntity* entity) { return -1; }
    virtual int SvRemoveEntity(cObjEntity* entity, int flag) { return 0; }
    virtual int SvSendTextMessage(const char* text, int a, int b) { return 0; }
    virtual int SvSendClientTextMessage(int client, const char* text) { return 0; }
    virtual int SvSendClientTextMessage2(int client, const char* text, int value) { return 0; }
    virtual void SvStartMessage(int size) {}
    virtual void SvEndMessage(int client, int flags) {}
    virtual void SvBroadcastMessage(intptr_t a, intptr_t b, intptr_t c) {}
    virtual void SvBeginCamera(cObjEntity* entity) {}
    virtual void SvEndCamera(cObjEntity* entity) {}
    virtual cObjEntity* SvSpawnClient(int client) { return nullptr; }
    virtual cObjEntity* SvSpawnBot(intptr_t value) { return nullptr; }
    virtual void SvSpawnObserver(int client) {}

    virtual int ClGetState() = 0;
    virtual int ClGetClientId() { return -1; }
    virtual const char* ClGetConfigString(int index) { return nullptr; }
    virtual tClientData* ClGetClientData() { return nullptr; }
    virtual int32_t* ClGetGameData() { return nullptr; }
    virtual int ClGetEntityCount() { return 0; }
    virtual cObjEntity* ClGet(int index) { return nullptr; }
    virtual int ClGetTempEntityCount() { return 0; }
    virtual int ClAddTempEntity(cObjEntity* entity) { return -1; }
    virtual int ClGetJoinedClientCount() { return 0; }
    // Fills the 88-byte stats record of a joined client; 1 when it was filled.
    virtual int ClGetJoinedClientStats(int index, tClientStats* out) { return 0; }
    virtual void ClSearchServers() {}
    virtual void ClSearchServer(intptr_t value) {}
    virtual int ClGetFoundServersCount() { return 0; }
    virtual int ClGetFoundServerInfo(int index, void* info) { return 0; }
    virtual int ClIsRecording() { return 0; }
    virtual int ClIsPlayingRecord() { return 0; }
    virtual const char* ClGetTeamName(int team) { return nullptr; }
    virtual void ClStartMessage(int size) {}
    virtual void ClEndMessage(int flags) {}

    virtual cByteStream* GetSvStmOut() { return nullptr; }
    virtual cByteStream* GetClStmOut() { return nullptr; }
    virtual int SvGetPlayerId(cObjEntity* entity) { return 0; }
    virtual void BuildServerInfo() {}
    virtual tVect3* ClGetObserverPos() { return nullptr; }
    virtual tVect3* ClGetObserverAngle() { return nullptr; }
    virtual void SvPauseGame(int paused) {}
};
