#pragma once
// The live entities of one game in two fixed tables, the entity table (whose
// slot numbers are entity identities) and the temporary-entity table, and the
// process-wide class table through which entities are created by level name or
// class index. The local server derives from this manager.

#include <cstdint>

#include "engine/core/RootObject.h"

class cObjEntity;
class cPhysManager;
struct cEntityReplicator;

class cObjManager : public cRootObject
{
public:
    static constexpr int MAX_ENTITIES = 1024;
    static constexpr int MAX_CLASSES = 256;
    // The model index that means no model.
    static constexpr uint16_t NO_MODEL_INDEX = 2047;
    static constexpr uint16_t NO_SOUND_INDEX = 0xFFFF;

    cObjManager();
    ~cObjManager() override;
    cObjManager(const cObjManager&) = delete;
    cObjManager& operator=(const cObjManager&) = delete;

    // Releases every entity of both tables; both counts become 0.
    virtual void DeleteAllObjects();
    // Creates an entity and adds it; the slot, or -1 when creation or adding failed.
    virtual int CreateAndAddEntity(const char* levelName, int flag);
    virtual int CreateAndAddEntity(int classIndex, int flag);
    // The table takes over the creator's reference. The slot, or -1 when full.
    virtual int AddEntity(cObjEntity* entity);
    virtual int AddTempEntity(cObjEntity* entity);
    // Called first by DeleteAllObjects; the result is not used.
    virtual int BeginDeleteAll() { return 1; }
    // Every manager of this program runs the server: 1 here and in the local server.
    // Only a client-side manager, which none builds yet, answers 0.
    virtual int IsServer() { return 1; }
    // 1 where the entities are drawn: the local server's manager draws too.
    virtual int IsClient() { return 1; }
    virtual int RemoveEntity2(cObjEntity* entity, int release);
    // 1 when the slot held an entity: with release set, the entity is released
    // while it still stands in its slot; without, it leaves the manager alive.
    virtual int RemoveEntity1(int slot, int release);
    // Always releases.
    virtual int RemoveTempEntity2(cObjEntity* entity, int release);
    virtual int RemoveTempEntity1(int slot, int release);
    virtual void PrecacheModel(const char* modelName) {}
    virtual uint16_t GetModelIndex(const char* modelName) { return NO_MODEL_INDEX; }
    virtual int QueryHook(int32_t value) { return 0; }
    virtual void PrecacheSound(const char* soundName, int keepCase) {}
    virtual uint16_t GetSoundIndex(const char* soundName, int exactCase) { return NO_SOUND_INDEX; }

    // Places the entity at a fixed slot of the entity table, releasing another occupant.
    void Set(int slot, cObjEntity* entity);
    // The entity standing in that slot of the entity table, or null.
    cObjEntity* GetEntity(int slot) const
    {
        return slot >= 0 && slot < m_nCount ? m_ppEntities[slot] : nullptr;
    }

    // Writes the editor class file: every class of the class table with its keys.
    // Uses none of the manager's fields; nothing is written when the file cannot be made.
    void DumpClassesKeys(const char* fileName);

    // The class table, shared by every manager.
    static int AddReplicator(cEntityReplicator* record);
    static void RemoveInstanceReplicators(int moduleId);
    static int GetClassIdByName(const char* levelName);
    static cEntityReplicator* GetReplicatorByClassId(int classIndex);
    // Creation never enters the entity into a table; the flag is not used.
    static cObjEntity* CreateEntity(int classIndex, int flag);
    static cObjEntity* CreateEntity(const char* levelName, int flag);

    // Entity table: slots at or above the count are always empty.
    cObjEntity** m_ppEntities;
    int32_t m_nCount = 0;
    int32_t m_nCapacity = MAX_ENTITIES;
    // Temporary-entity table of the same layout.
    cObjEntity** m_ppTempEntities;
    int32_t m_nTempCount = 0;
    int32_t m_nTempCapacity = MAX_ENTITIES;
    // The physics manager of the game, set by the local server; null without one.
    cPhysManager* m_pPhysManager = nullptr;

    // Plain zero-initialised statics, ready for registrations from any static initialiser.
    static cEntityReplicator* s_apClasses[MAX_CLASSES];
    static int32_t s_nClassCount;
};
