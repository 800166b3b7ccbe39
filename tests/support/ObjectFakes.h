/*
 * Stands in for the engine's models, bones, model manager and physics, so that a test can run
 * entity code and then read back what it did. The fakes record calls in public vectors and
 * counters, and answer from public fields the test sets beforehand. The model manager replaces
 * g_pModelManager while it lives and builds each model as a copy of its m_Settings, so settings
 * must be in place before the entity asks for a model. The physics manager still runs the real
 * bookkeeping for adding and removing bodies and counts beside it.
 */
#pragma once
// Models, bones, model manager and physics for the entity tests, with what the
// entities did to them.

#include <string>
#include <vector>

#include "engine/core/io/File.h"
#include "engine/core/io/Stream.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/ModelManager.h"
#include "engine/model/ModelMesh.h"
#include "engine/object/ObjEntity.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/physics/object/PhysicsObject.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderCamera.h"

namespace test {

// A bone that reports the place and angles it is given; its name and the bones
// below it are those of the bone base (SetName, a skeleton).
class cFakeBone : public cBoneStatic
{
public:
    cFakeBone() = default;
    // The bone base is default-constructed here, so only the name, place and angles carry over;
    // bones linked below the source are not. Copying a model's m_Tags goes through this.
    cFakeBone(const cFakeBone& other) : m_vPos(other.m_vPos), m_vAngles(other.m_vAngles) { SetName(other.GetName()); }
    void GetPos(tVect3* out) override { *out = m_vPos; }
    void GetRotAngles(tVect3* out) override { *out = m_vAngles; }
    void GetRot(float* out) override { EntityRotMatrix(&m_vAngles, out); }

    tVect3 m_vPos = g_vZero;
    tVect3 m_vAngles = g_vZero;
};

// A mesh model unless told otherwise; its rotation is that of the angles it was given.
// A draw keeps the place and the renderer camera's field of view and near plane.
class cFakeModel : public cModelMesh
{
public:
    // Values are copied at the moment of the draw, so moving the model or changing the camera
    // afterwards leaves earlier entries as they were.
    struct tDraw
    {
        tVect3 m_vPos;
        tVect3 m_vAngles;
        float m_fFov;
        float m_fZNear;
    };

    cFakeModel() = default;
    // The settings of another fake, and its name.
    cFakeModel(const cFakeModel& other)
        : m_nSerial(other.m_nSerial), m_nType(other.m_nType), m_nBlend(other.m_nBlend), m_nLights(other.m_nLights),
          m_bTakesSkins(other.m_bTakesSkins), m_Box(other.m_Box), m_TagNames(other.m_TagNames), m_Tags(other.m_Tags),
          m_vPos(other.m_vPos), m_vAngles(other.m_vAngles), m_nSetPosCalls(other.m_nSetPosCalls),
          m_nSetAngleCalls(other.m_nSetAngleCalls), m_Updates(other.m_Updates), m_pSkeletonRoot(other.m_pSkeletonRoot),
          m_p1stPerson(other.m_p1stPerson), m_Synced(other.m_Synced), m_Draws(other.m_Draws)
    {
        // The cModelMesh base starts out default-constructed in a copy, so its name and owner have
        // to be set by hand. The tag bones are duplicated, but the skeleton root and first-person
        // model are plain pointers that the copy shares with its source. A new field must be added
        // to the list above or copies will lose it.
        SetName(other.GetName());
        m_pOwner = other.m_pOwner;
    }

    int GetModelType() override { return m_nType; }
    void SetPos(const tVect3* position) override
    {
        m_vPos = *position;
        m_nSetPosCalls++;
    }
    void SetRotAngles(const tVect3* angles) override
    {
        m_vAngles = *angles;
        m_nSetAngleCalls++;
    }
    void GetRot(float* matrix) override { EntityRotMatrix(&m_vAngles, matrix); }
    void SetOwner(cObjEntity* owner) override { m_pOwner = owner; }
    void Update(float frameTime) override { m_Updates.push_back(frameTime); }
    void GetAABB(tAABB* box) override { *box = m_Box; }
    int GetBlend() override { return m_nBlend; }
    int SetSkin(const char* name, int) override
    {
        // A refused skin leaves the name unchanged; an accepted one becomes the model's name,
        // which is how a test sees it.
        if (!m_bTakesSkins)
            return 0;
        SetName(name);
        return 1;
    }
    int GetTagIndex(const char* tagName) override
    {
        for (size_t i = 0; i < m_TagNames.size(); i++)
            if (m_TagNames[i] == tagName)
                return (int)i;
        return -1;
    }
    using cModel::GetTag;
    // Takes the index GetTagIndex gives, so an unknown name (-1) yields null, as does a name in
    // m_TagNames with no bone at the same place in m_Tags. The pointer goes into the vector, so
    // adding tags later can leave it dangling.
    cBoneStatic* GetTag(int index) override
    {
        return index >= 0 && index < (int)m_Tags.size() ? &m_Tags[index] : nullptr;
    }
    int GetLightCount() override { return m_nLights; }
    cBoneStatic* GetSkeleton() override { return m_pSkeletonRoot; }
    cModel* Get1stPersonModel() override { return m_p1stPerson; }
    void SyncWithModel(cModel* model) override { m_Synced.push_back(model); }
    void Draw() override
    {
        // Without a renderer the field of view and near plane are recorded as 0.
        const cRenderCamera* camera = g_pRender ? &g_pRender->GetCamera() : nullptr;
        m_Draws.push_back({ m_vPos, m_vAngles, camera ? camera->m_fFov : 0.0f, camera ? camera->m_fZNear : 0.0f });
    }

    int m_nSerial = 0;  // which creation of the manager made it: addresses are reused
    int m_nType = MODEL_MESH;
    int m_nBlend = 0;
    int m_nLights = 0;
    bool m_bTakesSkins = false;
    tAABB m_Box = tAABB(-1, -2, -3, 1, 2, 3);
    std::vector<std::string> m_TagNames;
    std::vector<cFakeBone> m_Tags;
    tVect3 m_vPos = g_vZero;
    tVect3 m_vAngles = g_vZero;
    int m_nSetPosCalls = 0;
    int m_nSetAngleCalls = 0;
    std::vector<float> m_Updates;
    cBoneStatic* m_pSkeletonRoot = nullptr;
    cModel* m_p1stPerson = nullptr;
    std::vector<cModel*> m_Synced;
    std::vector<tDraw> m_Draws;
};

// Installed as the process-wide model manager while it lives. Names starting
// with "missing" cannot be loaded; the settings are applied to every new model.
// Precached files are read to the end, but a model part only for its first
// m_nModelBytes bytes; every skin is a distinct token.
class cFakeModelManager : public cModelManager
{
public:
    // The previous manager is saved before the global is overwritten, and the destructor puts it
    // back. Nested fakes must therefore end in the reverse order of their creation.
    cFakeModelManager() : m_pPrevious(g_pModelManager) { g_pModelManager = this; }
    ~cFakeModelManager() override { g_pModelManager = m_pPrevious; }

    cModel* GetModel(const char* fileName, int) override
    {
        // Noted before the name is tested, so refused names appear in m_Asked too.
        m_Asked.push_back(fileName);
        // A match at position 0 only: "missing_door" is refused, while "door_missing" loads.
        if (std::string(fileName).rfind("missing", 0) == 0)
            return nullptr;
        cFakeModel* model = new cFakeModel(m_Settings);
        model->SetName(fileName);
        // Set after the copy, which brought over the serial of m_Settings. The first model gets 1.
        model->m_nSerial = ++m_nCreated;
        m_nLive++;
        return model;
    }
    void RemoveModel(cModel** model, int) override
    {
        // A null model is ignored and not counted, so m_nLive stays equal to m_nCreated less
        // m_nRemoved.
        if (!*model)
            return;
        delete *model;
        *model = nullptr;
        m_nLive--;
        m_nRemoved++;
    }

    void ClearCache() override { m_nCacheClears++; }
    void PrecacheModel(const char* name, cFile* file) override
    {
        m_Precached.push_back(std::string("model ") + name);
        ReadPart(file, m_nModelBytes);
    }
    bool Precache(const char* name) override
    {
        m_Precached.push_back(std::string("precache ") + name);
        return true;
    }
    cModelSkin* PrecacheSkin(const char* name, cFile* file) override
    {
        m_Precached.push_back(std::string("skin ") + name);
        ReadPart(file, file->GetSize());
        // The token is an address inside m_aSkins, good only for telling skins apart and never to
        // be used as a real skin. The index wraps at 8, so the ninth skin shares the first one's
        // token.
        return reinterpret_cast<cModelSkin*>(&m_aSkins[m_nSkins++ % 8]);
    }
    void PrecacheAnimPak(cModelSkin* skin, const char* name, cFile* file) override
    {
        // Recovers the skin's number from its token, so the skin must come from this manager's
        // PrecacheSkin. The second skin's animations are logged as "anims 1" and the name.
        const int index = int(reinterpret_cast<char*>(skin) - m_aSkins);
        m_Precached.push_back("anims " + std::to_string(index) + " " + name);
        ReadPart(file, file->GetSize());
    }

    cFakeModel m_Settings;
    std::vector<std::string> m_Asked;
    std::vector<std::string> m_Precached;
    // More than a test file holds, so by default a model part is read to the end; a smaller value
    // leaves the stream partway through.
    int64_t m_nModelBytes = 1 << 30;
    int m_nCacheClears = 0;
    int m_nLive = 0;
    int m_nCreated = 0;
    int m_nRemoved = 0;

private:
    static void ReadPart(cFile* file, int64_t count)
    {
        char buffer[256];
        for (int64_t left = count; left > 0;) {
            // Reads in pieces of up to 256 bytes: a count of 600 takes 256, 256 and 88. A read
            // that returns nothing or fails ends the loop, so the count may exceed what the file
            // has.
            const int64_t got = file->Read(buffer, left < 256 ? left : 256);
            if (got <= 0)
                break;
            left -= got;
        }
    }

    cModelManager* m_pPrevious;
    char m_aSkins[8];
    int m_nSkins = 0;
};

// Records each setter's values in call order. Only SetDimensions also passes them to the base;
// position, orientation and mass are just noted. The counter given to the constructor must outlive
// the body, since the destructor increments it.
class cFakePhysicsObject : public cPhysicsObject
{
public:
    explicit cFakePhysicsObject(int* deleted = nullptr) : m_pDeleted(deleted) {}
    ~cFakePhysicsObject() override
    {
        if (m_pDeleted)
            ++*m_pDeleted;
    }
    using cPhysicsObject::SetDimensions;
    using cPhysicsObject::SetOrientation;
    using cPhysicsObject::SetPosition;
    void SetPosition(const tVect3& position) override { m_Positions.push_back(position); }
    // Keeps nine floats, a 3x3 matrix, so the caller's array must hold at least that many.
    void SetOrientation(const float* matrix) override { m_Orientations.emplace_back(matrix, matrix + 9); }
    void SetMass(float mass) override { m_Masses.push_back(mass); }
    void SetDimensions(const tVect3& halfExtents) override
    {
        cPhysicsObject::SetDimensions(halfExtents);
        m_Dimensions.push_back(halfExtents);
    }

    std::vector<tVect3> m_Positions;
    std::vector<std::vector<float>> m_Orientations;
    std::vector<float> m_Masses;
    std::vector<tVect3> m_Dimensions;
    int* m_pDeleted;
};

// Adding and removing go through to the real manager and are then counted. Lookups by index find
// nothing, and the mass is whatever the test put in m_fComputedMass.
class cFakePhysManager : public cPhysManager
{
public:
    cFakePhysManager() : cPhysManager(16, 16) {}
    void AddObject(cPhysicsObject* body, int flags) override
    {
        cPhysManager::AddObject(body, flags);
        m_nAdded++;
    }
    void RemoveObject(cPhysicsObject* body, int first, int second) override
    {
        cPhysManager::RemoveObject(body, first, second);
        m_nRemoved++;
    }
    cPhysicsObject* GetObject(int) override { return nullptr; }
    cJoint* GetJoint(int) override { return nullptr; }
    using cPhysManager::Load;
    using cPhysManager::Save;
    // A body's record is its index.
    int Save(cStream* stream, cPhysicsObject* body) override { return stream->InternalWrite(4, &body->m_pBody->m_nObjIndex); }
    int Load(cStream* stream, cPhysicsObject** body) override
    {
        *body = new cFakePhysicsObject;
        // The index is read straight into the new body, mirroring the four bytes Save writes. The
        // body is handed to the caller through the pointer, without being added to this manager.
        return stream->InternalRead(4, &(*body)->m_pBody->m_nObjIndex);
    }
    void RestoreObjEntity(int, cObjEntity*) override {}
    float ComputeObjectMass(cPhysicsObject*, cModel*) override { return m_fComputedMass; }

    float m_fComputedMass = 42.0f;
    int m_nAdded = 0;
    int m_nRemoved = 0;
};

// A registered entity class ("test_counted") that counts its destructions.
class cCountedEntity : public cObjEntity
{
    DECLARE_ENTITY_CLASS()
public:
    ~cCountedEntity() override { s_nDestroyed++; }
    // Shared by all counted entities and not reset here, so a test should set it or compare
    // against an earlier value.
    static int s_nDestroyed;
};

// A counted entity from its factory, as a level would create it.
inline cObjEntity* NewCounted()
{
    return cCountedEntity::s_Replicator.CreateObject();
}

} // namespace test
