#pragma once
// Parts of the small worlds the entity field serialiser is tried on: a record, an
// entity whose save, load and entity walk run over its class's one field list, a
// holder of members of every kind and a target of its references, models that keep one number as their saved state, and a physics manager of two
// shared bodies and four joints.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/containers/SafePtrList.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/Stream.h"
#include "engine/core/save/SaveFields.h"
#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"
#include "engine/object/ObjEntity.h"
#include "engine/object/ObjManager.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/constraint/Joint.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/physics/object/PhysicsObject.h"

namespace test {

struct tSavedRecord
{
    int32_t a;
    float b;
    uint8_t c[5];
};

// A row of Holder's field list for one of its members: the member's offset and size.
#define SAVED_MEMBER(Holder, type, member, count) \
    { type, (intptr_t)offsetof(Holder, member), count, SaveFieldSize(sizeof(Holder::member)) }

// Holder gives its field list as `static const tSaveField* Fields(int& count)` and
// the section it saves under as `kSection`.
template <class Holder>
class cFieldsEntity : public cObjEntity
{
public:
    int Save(cStream* stream) override
    {
        int count = 0;
        const tSaveField* fields = Holder::Fields(count);
        return SaveFields(stream, Holder::kSection, static_cast<Holder*>(this), fields, count);
    }
    int Load(cStream* stream) override
    {
        int count = 0;
        const tSaveField* fields = Holder::Fields(count);
        return LoadFields(stream, Holder::kSection, static_cast<Holder*>(this), fields, count);
    }
    void EnumEntities(cList<cObjEntity*>* list) override
    {
        int count = 0;
        const tSaveField* fields = Holder::Fields(count);
        ::EnumEntities(list, static_cast<Holder*>(this), fields, count);
    }

protected:
    // A whole list as Fields gives it.
    template <size_t N>
    static const tSaveField* Listed(const tSaveField (&fields)[N], int& count)
    {
        count = int(N);
        return fields;
    }
};

// A body of the world's physics table stays the table's, whatever a loaded block says
// of it: the table holds its bodies as members, which no entity may delete.
inline void GiveBackTableBody(cObjEntity* entity);

// Target names its record `s_Record`; it saves nothing of its own.
template <class Target>
class cSavedTarget : public cObjEntity
{
public:
    static cObjEntity* Create() { return new Target; }
    cEntityReplicator* GetReplicator() override { return &Target::s_Record; }
    ~cSavedTarget() override { GiveBackTableBody(this); }
};

// Members of every kind the serialiser knows; Holder names its record `s_Record` and
// gives the field list over them that it saves. It owns what its fields load:
// texts, records, owned entities and the references it holds.
template <class Holder, class Target>
class cSavedHolder : public cFieldsEntity<Holder>
{
public:
    static cObjEntity* Create() { return new Holder; }
    cEntityReplicator* GetReplicator() override { return &Holder::s_Record; }
    cSavedHolder() { s_nLive++; }
    // A save may make an entity refer to itself or to its owner: the world gives
    // back every reference before it releases the entities, so that no cycle keeps them.
    void DropReferences()
    {
        for (cObjEntity*& target : m_apRefs) {
            if (target)
                target->InternalRelease();
            target = nullptr;
        }
        m_List.Empty();
        for (cObjEntity* owned : m_apOwned)
            if (owned && owned->GetReplicator() == &Holder::s_Record)
                static_cast<Holder*>(owned)->DropReferences();
    }
    ~cSavedHolder() override
    {
        s_nLive--;
        DropReferences();
        for (cObjEntity* owned : m_apOwned)
            if (owned)
                owned->InternalRelease();
        if (m_pszText)
            cDebugSystem::SafeFree(m_pszText);
        if (m_pRecord)
            cDebugSystem::SafeFree(m_pRecord);
        // A shared body belongs to the physics manager's table.
        if (this->m_pPhysObj && this->m_pPhysObj->m_bShared)
            this->m_pPhysObj = nullptr;
        GiveBackTableBody(this);
    }

    // The values every world gives the list (a, a gap, b), the records, a shader
    // and the script fields.
    void FillListsAndRecords(cObjEntity* a, cObjEntity* b, void* scriptObject)
    {
        m_List.Insert(static_cast<Target*>(a));
        m_List.Insert(nullptr);
        m_List.Insert(static_cast<Target*>(b));
        // A record is saved as it sits in memory, padding included: zeroed before it is
        // filled, it saves the same bytes every time.
        m_pRecord = (tSavedRecord*)cDebugSystem::SafeMalloc(sizeof(tSavedRecord));
        FillRecord(m_Record, 42, 1.5f, { 1, 2, 3, 4, 5 });
        FillRecord(*m_pRecord, -7, 2.5f, { 9, 8, 7, 6, 5 });
        m_aShaders[0] = 5;
        m_aScriptNumbers[0] = 102;
        m_pScriptObject = scriptObject;
    }

    static void FillRecord(tSavedRecord& record, int32_t a, float b, const uint8_t (&c)[5])
    {
        std::memset(&record, 0, sizeof record);
        record.a = a;
        record.b = b;
        std::memcpy(record.c, c, sizeof c);
    }

    uint8_t m_aBytes[3] = {};
    char m_cChar = 0;
    int16_t m_nShort = 0;
    uint8_t m_nUChar = 0;
    uint16_t m_nUShort = 0;
    uint32_t m_nUInt = 0;
    int64_t m_nInt64 = 0;
    uint32_t m_dwWord = 0;
    int32_t m_aInts[2] = {};
    float m_fFloat = 0;
    double m_dDouble = 0;
    float m_vVector[3] = {};
    float m_aMatrix33[3][3] = {};
    float m_aMatrix44[4][4] = {};
    char* m_pszText = nullptr;
    cObjEntity* m_apRefs[3] = {};
    cSafePtrList<Target> m_List{ 4 };
    cObjEntity* m_apOwned[2] = {};
    void* m_pfnCallback = nullptr;
    tSavedRecord m_Record = {};
    tSavedRecord* m_pRecord = nullptr;
    int32_t m_aShaders[2] = { -1, -1 };
    int32_t m_aScriptNumbers[2] = {};
    void* m_pScriptObject = nullptr;
    void* m_pScriptFunction = nullptr;
    cModel* m_apModels[2] = {};
    cJoint* m_pJoint = nullptr;
    // Holders alive, so that a refused load shows it left none behind.
    static inline int s_nLive = 0;
};

class cSavedModel : public cModel
{
public:
    int32_t m_nState = 0;
    bool GameSave(cStream* stream) override { return stream->InternalWrite(4, &m_nState) != 0; }
    bool GameLoad(cStream* stream) override { return stream->InternalRead(4, &m_nState) != 0; }
};

// Models by file name, each owned; a name ending in "missing.mdl" cannot be had.
class cSavedModels : public cModelManager
{
public:
    std::vector<cSavedModel*> m_Models;
    ~cSavedModels() override
    {
        for (cSavedModel* model : m_Models)
            delete model;
    }
    cModel* GetModel(const char* fileName, int) override
    {
        const size_t length = strlen(fileName);
        if (length >= 11 && strcmp(fileName + length - 11, "missing.mdl") == 0)
            return nullptr;
        cSavedModel* model = new cSavedModel;
        model->SetName(fileName);
        m_Models.push_back(model);
        return model;
    }
    // An entity that lets its model go leaves it no longer this manager's to delete.
    void RemoveModel(cModel** model, int release) override
    {
        const auto found = std::find(m_Models.begin(), m_Models.end(), *model);
        if (found == m_Models.end()) {
            cModelManager::RemoveModel(model, release);
            return;
        }
        delete *found;
        m_Models.erase(found);
        *model = nullptr;
    }
};

// Two shared bodies in its table and four joints; the record of another body is its
// index. It keeps the entities it was asked to restore.
class cSavedPhysics : public cPhysManager
{
public:
    cJoint m_aJoints[4] = { cJoint(cJoint::TYPE_SPRING), cJoint(cJoint::TYPE_SPRING), cJoint(cJoint::TYPE_SPRING),
                            cJoint(cJoint::TYPE_SPRING) };
    cPhysicsObject m_aBodies[2];
    std::vector<std::pair<int, cObjEntity*>> m_Restored;
    cSavedPhysics()
    {
        for (int i = 0; i < 4; i++)
            m_aJoints[i].m_nIndex = i;
        for (int i = 0; i < 2; i++) {
            m_aBodies[i].m_pBody->m_nObjIndex = i;
            m_aBodies[i].m_bShared = 1;
        }
    }
    cPhysicsObject* GetObject(int index) override { return index >= 0 && index < 2 ? &m_aBodies[index] : nullptr; }
    cJoint* GetJoint(int index) override { return index >= 0 && index < 4 ? &m_aJoints[index] : nullptr; }
    using cPhysManager::Load;
    using cPhysManager::Save;
    int Save(cStream* stream, cPhysicsObject* body) override
    {
        return stream->InternalWrite(4, &body->m_pBody->m_nObjIndex);
    }
    int Load(cStream* stream, cPhysicsObject** body) override
    {
        cPhysicsObject* made = new cPhysicsObject;
        if (!stream->InternalRead(4, &made->m_pBody->m_nObjIndex)) {
            delete made;
            *body = nullptr;
            return 0;
        }
        *body = made;
        return 1;
    }
    void RestoreObjEntity(int index, cObjEntity* entity) override { m_Restored.push_back({ index, entity }); }
};

inline void GiveBackTableBody(cObjEntity* entity)
{
    auto* physics = entity->m_pObjManager ? dynamic_cast<cSavedPhysics*>(entity->m_pObjManager->m_pPhysManager) : nullptr;
    if (!physics)
        return;
    for (cPhysicsObject& body : physics->m_aBodies)
        if (entity->m_pPhysObj == &body)
            entity->m_pPhysObj = nullptr;
}

// A holder in slot 0 and two targets in slots 1 and 2 of one manager, over a
// physics manager of shared bodies and joints; Make fills the slots once the
// records are registered.
template <class Holder>
struct tSavedSlots
{
    cSavedPhysics physics;
    cObjManager manager;
    Holder* holder = nullptr;
    cObjEntity* a = nullptr;
    cObjEntity* b = nullptr;

    void Make(const char* holderName, const char* targetName)
    {
        manager.m_pPhysManager = &physics;
        holder = static_cast<Holder*>(cObjManager::CreateEntity(holderName, 0));
        a = cObjManager::CreateEntity(targetName, 0);
        b = cObjManager::CreateEntity(targetName, 0);
        manager.Set(0, holder);
        manager.Set(1, a);
        manager.Set(2, b);
    }
};

} // namespace test
