#pragma once
// The fishing game's client half: the level's look and ambience, the camera at the water surface and the
// game messages it sends and receives.
// Stand-in until it lands: a manager with the empty operations of every manager, the calls the
// module makes of it, its senders and the handlers of the messages that need no reaction of
// its own; the other server messages are read whole and dropped. Entering a game marks the
// client input's first tick.

#include <cstdint>

#include "game/core/BaseManager.h"

class cStream;

class cGameClient : public cBaseManager
{
public:
    void EnterGame() override;
    void LeaveGame() override {}

    // Non-zero when the name denotes one of the game's maps under another spelling, which
    // GetMapName then gives; 0 here: every name stands as given.
    virtual int ParseMapName(const char* name) { return 0; }
    // The map the name denotes; with null the client's own choice of map, empty here.
    virtual const char* GetMapName(const char* name) { return ""; }
    // A confirming key press offered by the client input (the flag: key "5" held);
    // non-zero when taken. Nothing takes it here.
    virtual int KeyPressed(int flag) { return 0; }

    // A server message whose id was read, the stream at its payload: 1 when handled,
    // the payload read whole; 0, reading nothing, for an id outside 192 to 210.
    int ParseMessageFromServer(int id, cStream* stream);
    // The answer to a lure in or out of the water: the view the client wants.
    void ClProcessLureInWater(uint8_t inWater);

    // Senders. A name that no item or species knows sends nothing; texts are clipped.
    void UploadData();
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
};

// The one instance, from the game module's start to its end; null outside.
extern cGameClient* g_pGameClient;
