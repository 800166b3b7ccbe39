#pragma once
// The game module's start-up and shutdown: its log channels, its ten managers,
// its font, materials, sound definitions and data, and the commands that start,
// restart and quit a game by queueing console lines.
//
// - InitGame and ReleaseGame run once each, from the game table's init and done
//   entries; the interface module's init entry runs after InitGame and its done
//   entry before ReleaseGame.
// - The ten manager globals are null before InitManagers and after
//   ReleaseManagers, and never null between. Every Init runs once all ten exist.
// - StartGame, RestartGame and QuitGame only queue console lines: they return
//   before any map is stopped or loaded, and the lines run later in the frame loop.
// - The state save and restore cycle has no engine caller: its steps are kept
//   for the module's own use (Restore_Data_...).
// - Pieces of the engine that a program may lack (the console, the command line,
//   the sound manager, the engine table, the interface module) are skipped when
//   absent, as in the content generator, which starts the module on its own.

class cAiManager;
class cCameraManager;
class cFFManager;
class cFishFxManager;
class cFontMod;
class cGameClient;
class cGameDataManager;
class cGameServer;
class cMaterialMap;
class cProfileManager;
class cSpawnManager;

// How InitManagers makes each manager, in creation order: the plain constructors
// unless other makers are set (a test's recording doubles, say).
struct tManagerMakers
{
    cGameDataManager* (*m_pfnGameData)();
    cGameServer* (*m_pfnGameServer)();
    cGameClient* (*m_pfnGameClient)();
    cProfileManager* (*m_pfnProfile)();
    cAiManager* (*m_pfnAi)();
    cSpawnManager* (*m_pfnSpawn)();
    cCameraManager* (*m_pfnCamera)();
    cMaterialMap* (*m_pfnMaterialMap)();
    cFishFxManager* (*m_pfnFishFx)();
    cFFManager* (*m_pfnFF)();
};
// Copied; null sets the plain constructors again.
void SetManagerMakers(const tManagerMakers* makers);

// The module's state in a stream: every manager dumps itself into it and is deleted
// (the globals null after), the per-game data released and the materials closed;
// then made again through the makers, restarted, the per-game data reloaded and every
// manager restored from the stream. A null stream changes nothing.
class cStream;
void MOD_GameSaveData(cStream* stream);
void MOD_GameRestoreData(cStream* stream);

void InitGame();
void ReleaseGame();
// Creates the ten managers in order, then starts each in the same order; the font and the materials.
void InitManagers();
// Releases the managers, then deletes them (each global null after), the font and the materials.
void ReleaseManagers();

// Starts the map (game type 2 a multiplayer start, any other a single-player one)
// once the current one has stopped. A null or empty name takes the game client's
// choice. 1 queued; 0 refused, with a log line, when the name is no map name.
int StartGame(int gameType, const char* mapName);
// Queues the map change ("closemainmenu", "closegamemenu", "sv_stop", "FixMemory"), then the line.
void FixMemoryEndExecute(const char* command);
void RestartGame();
// Sends the results download to client 0, then leaves the game.
void QuitGame();
void DownloadResults();
// Restarts the script system between two maps and refreshes the shader parameters.
void MOD_FixMemory();
void SetTerrainMipMapKBias(float bias);

// The restore cycle: the per-game data again once the managers exist again, then
// the sound definitions, the materials, the interface data and every AfterFix.
void Restore_Data_Before_Restore_Managers();
void Restore_Data_After_FixMemory();
// Reloads the font, then AfterFix on the ten managers in creation order.
void GameAfterFix();
