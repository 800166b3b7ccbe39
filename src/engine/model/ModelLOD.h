#pragma once
// A level of detail of a skin (also a model's decal set): its switch distance and
// its meshes, each held by one reference.

#include <cstdint>
#include <vector>

#include "engine/model/ModelReplicator.h"

class cMesh;
class cModelSkin;

class cModelLOD
{
public:
    static cModelReplicator s_Replicator;
    static void* CreateModel();

    cModelLOD() = default;
    // Releases every mesh.
    virtual ~cModelLOD();
    cModelLOD(const cModelLOD&) = delete;
    cModelLOD& operator=(const cModelLOD&) = delete;

    virtual const cModelReplicator* GetReplicator() const { return &s_Replicator; }
    virtual void Destroy();

    // n empty mesh slots in place of the meshes.
    void Create(uint16_t n);
    // Takes the caller's reference.
    void AddMesh(cMesh* mesh) { m_Meshes.push_back(mesh); }
    uint16_t GetMeshCount() const { return uint16_t(m_Meshes.size()); }
    // Null for an empty slot and an index outside the meshes.
    cMesh* GetMesh(int index) const { return index >= 0 && index < int(m_Meshes.size()) ? m_Meshes[index] : nullptr; }

    cModelSkin* m_pSkin = nullptr;  // the skin holding the level; not owned
    float m_fSwitchDist = -1.0f;
    std::vector<cMesh*> m_Meshes;

private:
    void ReleaseMeshes();
};
