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

    cObjEntity* m_pOwner = nullptr;
    int m_nInits = 0;
    int m_nUpdates = 0;
    float m_fUpdated = 0.0f;
};
