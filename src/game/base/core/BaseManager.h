#pragma once
// The base of the game modules' long-lived managers: one lifecycle of empty
// virtual operations, so that a manager overrides only the moments that concern it.
//
// - Init goes to every manager once all of its module's managers exist, in
//   creation order; Release comes right before deletion.
// - Per frame: Update(frame time in seconds), then Draw.
// - Per map: Precache(map name, "menu" for the menu map), InitGame, EnterGame;
//   Restart while playing; LeaveGame and StopGame at the end.
// - Re-creation: DumpInstance(stream), deletion, creation, SystemRestartInit in
//   place of Init, RestoreInstance(stream), which reads exactly what DumpInstance
//   wrote; AfterFix once every manager exists again.

#include "engine/core/RootObject.h"

class cStream;

class cBaseManager : public cRootObject
{
public:
    ~cBaseManager() override = default;

    virtual void Init() {}
    virtual void Release() {}
    virtual void Update(float frameTime) {}
    virtual void Draw() {}
    virtual void SystemRestartInit() {}
    virtual void DumpInstance(cStream& stream) {}
    virtual void RestoreInstance(cStream& stream) {}
    virtual void InitGame() {}
    virtual void StopGame() {}
    virtual void Restart() {}
    virtual void Precache(const char* mapName) {}
    virtual void EnterGame() {}
    virtual void LeaveGame() {}
    virtual void AfterFix() {}
};
