/*
 * Ties a character brain's flag bits to three global registries of entities. A change of flags, by
 * parameter, load or destruction, goes through JoinRegistries, which compares the old bits with
 * the new and adds or removes the owner only where they differ. The owner must therefore be set
 * before the flags. The registries are made on the first joining and deleted with the last member,
 * so readers must expect a null pointer.
 */
#include "common/ai/brains/AIBrainCharacter.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/io/StreamIO.h"
#include "engine/object/ObjEntity.h"

cList<cObjEntity*>* g_apCharacterRegistries[3] = { nullptr, nullptr, nullptr };

void AIRegistryAdd(int registry, cObjEntity* entity)
{
    cList<cObjEntity*>*& list = g_apCharacterRegistries[registry];
    if (!list)
        list = new cList<cObjEntity*>(16, 16);
    // Duplicates are not looked for; JoinRegistries avoids them by adding only when a bit goes
    // from clear to set.
    list->Add(entity);
}

void AIRegistryDelete(int registry, cObjEntity* entity)
{
    cList<cObjEntity*>*& list = g_apCharacterRegistries[registry];
    if (!list)
        return;
    for (int i = 0; i < list->GetCount(); i++)
        if (*list->GetAt(i) == entity) {
            // The last member moves into this place, so an index or order remembered from before
            // the removal no longer holds.
            list->RemoveFast(i);
            break;
        }
    if (list->GetCount() == 0) {
        delete list;
        list = nullptr;
    }
}

cAIBrainCharacter::~cAIBrainCharacter()
{
    // Done here because the base destructor runs later: m_pOwner is still needed to find the
    // entries.
    JoinRegistries(m_dwRegistryFlags, 0);
    SetTarget(nullptr);
    AISetEntity(&m_pSecond, nullptr);
}

void cAIBrainCharacter::JoinRegistries(uint32_t before, uint32_t now)
{
    for (int i = 0; i < 3; i++) {
        const uint32_t bit = REGISTRY_BITS[i];
        // Only changed bits count: going from 1 to 6 leaves registry 0 and joins registries 1 and
        // 2.
        if ((before ^ now) & bit) {
            if (now & bit)
                AIRegistryAdd(i, m_pOwner);
            else
                AIRegistryDelete(i, m_pOwner);
        }
    }
}

void cAIBrainCharacter::SetParam(const char* name, const char* value)
{
    if (!name || std::strlen(name) < 4)
        return;
    if (std::strncmp(name, "flag", 4) == 0) {
        const uint32_t before = m_dwRegistryFlags;
        // The value replaces the whole set of flags, so a bit it leaves out means leaving that
        // registry.
        m_dwRegistryFlags = uint32_t(std::atoi(value ? value : ""));
        JoinRegistries(before, m_dwRegistryFlags);
    } else if (std::strncmp(name, "aler", 4) == 0) {
        m_fAlert = float(std::atof(value ? value : ""));
    }
}

void cAIBrainCharacter::SetTarget(cObjEntity* target)
{
    AISetEntity(&m_pTarget, target);
}

void cAIBrainCharacter::Deactivate()
{
    StopAllTasks();
    m_fDuration = 0.0f;
    m_dwCommand = 0;
    m_dwDeactivation = DEACTIVATED;
}

bool cAIBrainCharacter::GameSave(cStream* stream)
{
    // The base part comes first and the order of fields is the save format; GameLoad must read
    // them in the same order.
    return cAIBrain::GameSave(stream) && AIWrite(stream, &m_dwReserved, 4) && AIWrite(stream, &m_fDuration, 4) &&
           AIWrite(stream, &m_dwCommand, 4) && AIWrite(stream, &m_dwDeactivation, 4) &&
           AIWrite(stream, &m_fAlert, 4) && AIWrite(stream, &m_dwRegistryFlags, 4) &&
           AIWrite(stream, &m_fSaved1, 4) && AIWrite(stream, &m_fSaved2, 4) && AISaveEntity(stream, &m_pTarget) &&
           AISaveEntity(stream, &m_pSecond);
}

bool cAIBrainCharacter::GameLoad(cStream* stream)
{
    // Taken before the read overwrites the flags. Bits set both before and after count as joined
    // already: 1 before and 5 loaded adds the owner to registry 2 only.
    const uint32_t before = m_dwRegistryFlags;
    if (!cAIBrain::GameLoad(stream) || !AIRead(stream, &m_dwReserved, 4) || !AIRead(stream, &m_fDuration, 4) ||
        !AIRead(stream, &m_dwCommand, 4) || !AIRead(stream, &m_dwDeactivation, 4) || !AIRead(stream, &m_fAlert, 4) ||
        !AIRead(stream, &m_dwRegistryFlags, 4) || !AIRead(stream, &m_fSaved1, 4) || !AIRead(stream, &m_fSaved2, 4) ||
        !AILoadEntity(stream, &m_pTarget) || !AILoadEntity(stream, &m_pSecond))
        return false;
    // A brain made for loading is in no registry yet.
    JoinRegistries(before & m_dwRegistryFlags, m_dwRegistryFlags);
    return true;
}
