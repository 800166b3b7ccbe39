#pragma once
// The character brain: the activation fields of the character's script functions
// "Activate" and "Deactivate", and membership of the three character registries
// by its "flag" parameter. It has no registry entry of its own and no tasks.

#include "common/ai/AIBrain.h"

class cAIBrainCharacter : public cAIBrain
{
public:
    // Registry bits of the flags; registry 1 is looked at by see senses, 2 and 3
    // receive spread signals below 4 and from 4 up.
    static constexpr uint32_t REGISTRY_BITS[3] = { 1, 2, 4 };
    static constexpr uint32_t DEACTIVATED = 0x2000;

    cAIBrainCharacter() = default;
    // Leaves the registries its flags name and releases both entities.
    ~cAIBrainCharacter() override;
    // "flag…" and "aler…", by their first four characters; anything else is ignored.
    void SetParam(const char* name, const char* value) override;
    bool GameSave(cStream* stream) override;
    bool GameLoad(cStream* stream) override;
    // Every task stops; the activation is cleared.
    virtual void Deactivate();
    // Holds a counted reference; null drops it.
    void SetTarget(cObjEntity* target);

    uint32_t m_dwReserved = 0;
    float m_fDuration = 0.0f;          // the activation time, seconds
    uint32_t m_dwCommand = 0;          // the activation mode
    uint32_t m_dwDeactivation = 0;
    cObjEntity* m_pTarget = nullptr;   // counted; the activation target
    cObjEntity* m_pSecond = nullptr;   // counted; saved and nothing more
    float m_fAlert = 1.0f;
    uint32_t m_dwRegistryFlags = 0;
    float m_fSaved1 = 10.0f;
    float m_fSaved2 = 9.0f;
    float m_fLOD = 0.0f;               // the script's "SetLOD"; not saved

private:
    void JoinRegistries(uint32_t before, uint32_t now);
};

// The three character registries: each absent or holding owners in joining order.
extern cList<cObjEntity*>* g_apCharacterRegistries[3];
// Appends the entity, making the registry when it is absent.
void AIRegistryAdd(int registry, cObjEntity* entity);
// Removes the first occurrence (the last member takes its place); an emptied registry goes.
void AIRegistryDelete(int registry, cObjEntity* entity);
