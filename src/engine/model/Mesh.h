#pragma once
// The mesh base, as far as the model manager and its mesh queue use it. Stand-in
// until the meshes land: a mesh of this base draws nothing and loads nothing.
// - A bone lookup table whose entry 0 is the bone the mesh belongs to, and a
//   shader slot into the make-up's shader records.
// - One last-entry index per list of the manager's mesh queue (0xFFFF when the
//   mesh has no entry in the current batch), so that a mesh queued in both
//   lists keeps each list's chain apart.
// - A reference count: Release destroys the mesh with the last reference.

#include <cstdint>

class cBoneStatic;

class cMesh
{
public:
    static constexpr uint16_t NO_ENTRY = 0xFFFF;

    cMesh() = default;
    virtual ~cMesh();
    cMesh(const cMesh&) = delete;
    cMesh& operator=(const cMesh&) = delete;

    // Draws with the shader and the skeleton's bone array (null without a skeleton).
    virtual void Draw(int shader, cBoneStatic** bones) {}

    void AddRef() { ++m_nRefCount; }
    void Release();
    // The skeleton bone the mesh belongs to, -1 without a lookup table.
    int GetFirstBone() const { return m_pBoneLUT && m_wBoneCount ? m_pBoneLUT[0] : -1; }

    void* m_pOwner = nullptr;
    uint16_t* m_pBoneLUT = nullptr;  // owned
    uint16_t m_wBoneCount = 1;
    uint16_t m_wMaterial = 0xFFFF;
    uint16_t m_wFlags = 0;
    uint16_t m_wShaderSlot = 0;
    uint16_t m_awLastEntry[2] = { NO_ENTRY, NO_ENTRY };
    int32_t m_nRefCount = 1;
};
