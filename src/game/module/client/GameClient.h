#pragma once
// The fishing game's client half: the map name of a game, the level's look and
// ambience, the camera at the water surface, and the game messages it sends and
// receives.
//
// - Map names come from the command line, the tournament table or the current
//   region: a region of one sub-region is named by its code, one of two by the
//   code and the sub-region counted from 1.
// - Entering a game uploads the player's data and derives the current tackle, then
//   sets the level's fog copy, its water shader and its ambience script object
//   ("cScrCTBSetup_<map>"), whose "OnChangeCTB" hears every crossing of the water.
// - CameraInWater runs its switch, and logs it, only when the camera crosses the
//   surface, and on the first call after the ambience object was made or dropped.
// - Every server message is read whole before the client acts on it; a HUD, camera
//   or widget that does not exist is passed over.
// - Vegetation: the ambience script fills a table of at most 16 plant types between
//   BeginVeget and EndVeget, which hands it to the level. Every moving entity reports
//   its box each frame; the first report of a frame animates the level's bushes, and
//   the HUD update plays the contact effects of the boats and lures that touched one.
// - Projective shaders draw their second pass, and "drawCaustics" is on, only while
//   the camera is under water.

#include <cstdint>

#include "engine/core/containers/List.h"
#include "engine/core/math/OOBB.h"
#include "game/base/core/BaseManager.h"
#include "game/play/host/Vegetation.h"
#include "game/play/host/WorldState.h"

class cFncHandle;
class cObjEntity;
class cStream;
struct tBspTreeType;
// A plant type of the vegetation table, in the level's own record form.
using tTreeType = tBspTreeType;

class cGameClient : public cBaseManager, public cVegetation
{
public:
    // Capacity of the buffer GetMapName builds a region's map name in.
    static constexpr int MAP_NAME_BUFFER = 20;

    cGameClient() = default;
    ~cGameClient() override;
    cGameClient(const cGameClient&) = delete;
    cGameClient& operator=(const cGameClient&) = delete;

    // Manager operations.
    void Init() override;
    void Release() override;
    void SystemRestartInit() override;
    void EnterGame() override;
    void LeaveGame() override;

    // The map of the game to start: in a tournament the given name, or the current
    // tournament's; otherwise (a tournament without a map too) the current region's.
    virtual const char* GetMapName(const char* name);
    // The current tournament's map, the index set to 0 when it lay outside the
    // table; null for an empty table.
    const char* GetTouramentMap();
    // 1 when the name is a region's map, which it then selects with its sub-region;
    // 0 for no region, or a sub-region more than one above the region's count.
    virtual int ParseMapName(const char* name);

    void InitLevelLook();
    void CreateScriptInterface();
    void DestroyScriptInterface();
    // 1 while the camera is under water, 0 above; after every camera update.
    void CameraInWater(int inWater);
    // The water shader's refraction time.
    void UpdateWaterParams();

    // The vegetation table (cVegetation).
    void BeginVeget() override;
    void AddBush(const char* name, int n, float bend1, float bend2) override;
    void AddWaterBush(const char* name, int n, float bend1, float bend2, float water) override;
    void AddVeget(const char* name, int index, float bend1, float bend2, float water, int waterFlag);
    void EndVeget() override;
    void ClearVeget();
    void UpdateBushes(cObjEntity* entity, const tOOBB* box, int unused1, int unused2) override;
    // Once a frame from the HUD update: the contact effects of this frame's bushes.
    void EndUpdateBushes();
    void PlayBushFxs(int count);

    void AddProjectiveShader(const char* name) override;
    void UpdateProjectiveShaders();
    void RestoreProjectives();
    void RemoveProjectiveShaders();

    // A server message whose id was read, the stream at its payload: 1 when handled,
    // the payload read whole; 0, reading nothing, for an id outside 192 to 210.
    int ParseMessageFromServer(int id, cStream* stream);
    // The reactions, each after its message was read.
    void ClProcessLureInWater(uint8_t inWater);
    void ClProcessHUDMessage(const char* text, int position, float seconds, int icon, int flags);
    void ClProcessFishBite(int32_t bite);
    void ClProcessCatchFish(int32_t on);
    void ClProcessUpdateLivewell(cStream* stream);
    void ClProcessUploadResults(cStream* stream);
    void ClProcessTerminateTournament(int32_t tournament, int32_t place, float score, int32_t lineBreaks,
                                      float maxScore, float minScore);
    void ClProcessCutLine();
    void ClProcessTimer(float timeLeft, float displayTime, int32_t final);
    void ClProcessHUDVoice(const char* text, const char* voice, int position, float seconds, int icon, int flags);
    void ClProcessFishAttack(int32_t fish);
    void ClProcessFishFight(uint8_t fighting);
    void ClProcessFishJump(uint8_t jumping);

    // Message 129, then ReAsignItems.
    void UploadData();
    // The game data manager's current tackle from the three current indexes.
    void ReAsignItems();
    // A press of "return" offered by the client input (the flag: key "5" held);
    // 1 when the tutorial takes it.
    virtual int KeyPressed(int keyFiveHeld);

    // Senders. A name that no item or species knows sends nothing; texts are clipped.
    void ClSendUseItem(const char* name);
    void ClSendTogglePlayerPos();
    void ClSendAskCanChangePos();
    void ClSendRemovePlayerItem(const char* name);
    // -2 sends the fish the livewell menu shows.
    void ClSendReleaseFishFromLivewell(int index);
    void ClSendTestEnd();
    void ClSendToggleCamera();
    void ClSendAddInLivewell(const char* species, float length, uint8_t ask);
    void ClSendTestTimeout();
    // Clears the HUD's texts first.
    void ClSendCutLine();
    void ClSendTestTour();
    void ClSendGuideOn(int32_t on);

    int32_t m_nScript = -1;
    cFncHandle* m_pOnChangeCTB = nullptr; // owned
    uint8_t m_nAboveWater = 255;          // 255: not yet known
    tTreeType* m_pVeget = nullptr;        // owned; null outside a vegetation setup
    cList<int32_t> m_ProjShaders{ 10, 10 };
    int32_t m_nWaterShader = -1;
    uint8_t m_nVegetCount = 0;
    uint8_t m_nVegetLast = 0;
    uint8_t m_bBushesUpdated = 0;
    static constexpr int MAX_VEGET = 16;
    static constexpr int MAX_TOUCHED_BUSHES = 32;
};

// The one instance, from the game module's start to its end; null outside.
extern cGameClient* g_pGameClient;
// The track number of the next fight's music: 1 or 2, 1 when the program starts.
extern int32_t g_nFightMusic;
