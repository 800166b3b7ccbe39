#pragma once
// The angler's tackle sounds: the cast's swish, the line running off during the
// cast, the reel, the drag click, line taken against the drag, the creak of a
// tensed line with a fish on, a failed cast, and the bite's rumble. One set per
// angler; the three continuous sounds are sources of their own, the rest play
// once at the angler (heard only within 35 units of the camera).

#include <cstdint>

#include "engine/core/RootObject.h"

class cObjPlayer;

class cPlayerFxs : public cRootObject
{
public:
    static constexpr float kTensionLimit = 0.6f;
    static constexpr float kTensionRepeat = 3.0f; // seconds between two tension sounds

    cPlayerFxs() = default;
    ~cPlayerFxs() override { Release(); }
    cPlayerFxs(const cPlayerFxs&) = delete;
    cPlayerFxs& operator=(const cPlayerFxs&) = delete;

    // Opens every sound once, so that a map's file list names them.
    static void DumpRes();

    // Loads the sounds; the owner may be null (DumpRes).
    void Init(cObjPlayer* owner);
    void Update(float frameTime);
    void Draw() {}

    void Launch();
    void Brake();
    void Reel();
    void ReelOff();
    void ChangeDrag();
    // Reported every update with the rod's dragging state: the sound starts when
    // dragging begins and stops when it ends.
    void Dragging(float on);
    void CheckTension();
    void MakeDrag(int flag) {}
    void FishBite();
    void WrongCast();
    void Release();

    cObjPlayer* m_pOwner = nullptr;
    int32_t m_nCastProto = -1;
    int32_t m_nDragChangeProto = -1;
    int32_t m_nReelProto = -1;
    int32_t m_nReelSource = -1;
    int32_t m_nLineRunProto = -1;
    int32_t m_nLineRunSource = -1;
    int32_t m_nDragProto = -1;
    int32_t m_nDragSource = -1;
    int32_t m_nTensionProto = -1;
    int32_t m_nWrongCastProto = -1;
    float m_fTensionTimer = 10.0f;
    uint8_t m_bDragStarted = 0;

private:
    void PlayOnce(int proto) const;
};
