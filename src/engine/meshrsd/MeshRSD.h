#pragma once
// A mesh of a skin ("MeshRSD") whose geometry lives in one render stream-data
// object of a class named in the skin file (the water's "RSDPertRRPC"). After the
// mesh base record the file holds the class name (a model-file string) and the
// stream's own block.
// - Load answers false for a class that is not registered (the manager logs it)
//   and for stream data that does not load; the mesh then has none and draws
//   nothing. The stream reads only inside the innermost open chunk.
// - The bone look-up maps the stream's bone names to the skeleton; a name the
//   skeleton lacks stays 0xFFFF and that bone is left out of drawing and bounds.
//   Streams of more than 64 bones are refused (the visible-bone bits are 64).
// - The per-vertex queries see no vertices: zero vectors and coordinates.

#include <cstdint>

#include "engine/model/Mesh.h"

class cDataItemNode;
class cRSDGeometry;

class cMeshRSD : public cMesh
{
public:
    DECLARE_MODEL_CLASS()

    cMeshRSD() = default;
    // Gives the stream back to the stream-data manager.
    ~cMeshRSD() override;

    void Destroy() override;
    bool Load(cModelFileLoad* reader) override;
    // The base record, the class name, then the stream's block; false without a stream.
    bool Save(cModelFileSave* writer) override;
    bool InitBoneLUT() override;
    void GenerateBoundingBoxes() override {}
    void UpdateBoundingBoxes(cBoneStatic** bones) override;
    void Draw(int shader, cBoneStatic** bones) override;
    tVect3* GetVertPos(tVect3* out, cBoneStatic** bones, uint16_t vertex) override;
    tVect3* GetVertNor(tVect3* out, cBoneStatic** bones, uint16_t vertex) override;
    tVect3* GetVertPos(uint16_t vertex) override;
    tVect3* GetVertNor(uint16_t vertex) override;
    float* GetVertTex(uint16_t vertex) override;
    uint32_t* GetVertCol(uint16_t vertex) override;
    bool IsVertLinked(uint16_t vertex, uint16_t bone) override { return true; }

    // Builds the mesh from a data-item node: the first child's "shader" into the
    // skin's first make-up, then a stream of the class built from the node.
    bool Create(const char* streamClass, cDataItemNode* node);

    cRSDGeometry* m_pRSD = nullptr;

private:
    void ReleaseStream();
};
