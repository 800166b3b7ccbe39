#pragma once
// A level of detail of a skin ("ModelLOD"): the camera distance below which it
// is drawn and its meshes; also a plain holder of one object per mesh (a model's
// decal meshes), whose slots may stay empty.
// - The level holds one reference on each of its meshes; the level that
//   releases a mesh's last reference destroys it. AddMesh takes the caller's.
// - The record in a skin file: type id, switch distance, mesh count, then each
//   mesh as an object. Load refuses (false, reported) a mesh id of no class or
//   of a class outside the "Mesh" kind, and a mesh whose own load refuses it;
//   the count is bounded by what the chunk holds before anything is allocated.
// - A clone's meshes are clones of these, owned by the clone.

#include <cstdint>
#include <span>

#include "engine/core/math/Vector.h"
#include "engine/model/ModelReplicator.h"

class cMesh;
class cModelFileLoad;
class cModelFileSave;
class cModelSkin;

class cModelLOD : public cReplicatedKind<cModelLOD>
{
public:
    static cModelReplicator s_Replicator;
    static void* CreateModel();

    cModelLOD() = default;
    // Releases every mesh it holds.
    virtual ~cModelLOD();
    cModelLOD(const cModelLOD&) = delete;
    cModelLOD& operator=(const cModelLOD&) = delete;

    virtual void Destroy();
    virtual const cModelReplicator* GetReplicator() const { return &s_Replicator; }
    // The record after its type id.
    virtual bool Load(cModelFileLoad* reader);
    // The record with its type id; each mesh's boxes are made first.
    virtual bool Save(cModelFileSave* writer);

    // Appends the mesh and becomes its owner.
    void AddMesh(cMesh* mesh);
    // Takes the first slot of the mesh out, neither releasing nor destroying it.
    void RemoveMesh(cMesh* mesh);
    // count empty slots, on a new level.
    void Create(uint16_t count);
    // A level of the same class whose meshes are clones owned by it, for the skin given.
    cModelLOD* Clone(cModelSkin* newSkin);
    // Scales every mesh's geometry per axis; the switch distance stays.
    void SetScale(const tVect3& scale);


    uint16_t GetMeshCount() const { return m_wMeshCount; }
    // Null for an empty slot and an index outside the meshes.
    cMesh* GetMesh(int index) const { return index >= 0 && index < m_wMeshCount ? m_ppMeshes[index] : nullptr; }
    std::span<cMesh* const> Meshes() const { return { m_ppMeshes, m_wMeshCount }; }

    cModelSkin* m_pSkin = nullptr;  // the skin holding the level; not owned
    float m_fSwitchDist = -1.0f;
    cMesh** m_ppMeshes = nullptr;   // counted allocation; null when empty
    uint16_t m_wMeshCount = 0;

private:
    void Resize(uint16_t count);
};
