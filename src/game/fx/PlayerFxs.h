#pragma once
// The angler's effects: the sounds of cast, reel, drag and bite.
// Stand-in until they land: no effect and no resource; the calls are counted,
// so that the angler's use of them shows.

class cObjEntity;

class cPlayerFxs
{
public:
    // Opens every resource of the effects once, so that a map's file list names them.
    static void DumpRes() {}

    void Init(cObjEntity* owner)
    {
        m_pOwner = owner;
        ++m_nInits;
    }
    void Update(float frameTime)
    {
        m_fUpdated += frameTime;
        ++m_nUpdates;
    }

    void ChangeDrag() { ++m_nDragClicks; }
    void Launch() { ++m_nLaunches; }
    void Reel() { ++m_nReels; }
    void ReelOff() { ++m_nReelOffs; }
    void WrongCast() { ++m_nWrongCasts; }
    void Brake() { ++m_nBrakes; }
    void FishBite() { ++m_nFishBites; }
    void Dragging(float amount) { m_fDragging = amount; }
    // The angler holds a caught fish in the hands.
    void SetHoldingFish(bool holding) { m_bHoldingFish = holding; }

    cObjEntity* m_pOwner = nullptr;
    int m_nDragClicks = 0;
    int m_nLaunches = 0;
    int m_nReels = 0;
    int m_nReelOffs = 0;
    int m_nWrongCasts = 0;
    int m_nBrakes = 0;
    int m_nFishBites = 0;
    float m_fDragging = 0.0f;
    bool m_bHoldingFish = false;
    int m_nInits = 0;
    int m_nUpdates = 0;
    float m_fUpdated = 0.0f;
};
