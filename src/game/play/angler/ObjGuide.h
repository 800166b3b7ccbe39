#pragma once
// The fishing guide on the client's boat: an angler driven only by its state
// scripts, fishing with a simple rod of its own beside the player. It is no
// real player: it takes no commands, raises no world-script event and sends
// its client only the lure-out-of-water message.
// - The simple rod belongs to the object manager; the guide only points to it,
//   and everything the rod would do is skipped while it has none.
// - Its launch direction follows its torso and hand moves: 40 degrees up at
//   rest, 5 at full speed, turned sideways by the side move.

#include "game/play/angler/ObjPlayer.h"
#include "game/play/tackle/SimpleRodHolder.h"

class cObjSimpleRod;

class cObjGuide : public cObjPlayer, public cSimpleRodHolder
{
    DECLARE_ENTITY_CLASS()
public:
    static constexpr float LAUNCH_ANGLE_0 = 60.0f;
    static constexpr float LAUNCH_ANGLE_1 = 30.0f;
    static constexpr float LAUNCH_SPEED_FACTOR = 40.0f;
    static constexpr float ELEVATION_HIGH = -5.0f;
    static constexpr float ELEVATION_LOW = -40.0f;
    static constexpr float SIDE_FACTOR = 50.0f;

    ~cObjGuide() override;

    DECLARE_ENTITY_TEARDOWN()
    void Draw() override;
    void Update(float frameTime) override;
    void Spawn() override;
    void ClientCommand(const tUserCmd* command) override {}
    void GoFishing() override;
    void GoSitting() override;
    bool IsRealPlayer() override { return false; }
    int Launch() override;
    void ReelLine() override;
    int Reset(int resetFlag) override;
    void LureInWater(int inWater) override;
    tVect3 GetLaunchDir() override;

    void UseSimpleRod();
    void UseSimpleLine();
    // The simple rod's brake ends the cast sound.
    void StopSound() override;
    cObjEntity* HolderEntity() override { return this; }
    // The guide and its simple rod leave the world at the next update.
    void PrepareForDisconnect();

    cObjSimpleRod* m_pSimpleRod = nullptr;  // not owned
};

cObjEntity* CreatecObjGuide();
