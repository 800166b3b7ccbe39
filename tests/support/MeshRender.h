#pragma once
// A recording renderer that also keeps every indexed mesh drawn directly
// (the terrain's batches), with its shader and world matrix.

#include <cstring>
#include <vector>

#include "support/RecordingRender.h"

namespace test {

class cMeshRender : public cRecordingRender
{
public:
    struct tMesh
    {
        int m_nShader;
        std::vector<tRenderVertexColor> m_Verts;
        std::vector<uint16_t> m_Indices;
        float m_mWorld[16];
    };

    cMeshRender() : cRecordingRender(64, 64) {}
    using cRecordingRender::DrawMesh;
    void DrawMesh(const void* vertices, int vertexCount, const uint16_t* indices, int indexCount, int primCount,
                  const float* world, int shader, int vertexType, int primType) override
    {
        const auto* v = static_cast<const tRenderVertexColor*>(vertices);
        tMesh mesh{ shader, { v, v + vertexCount }, { indices, indices + indexCount }, {} };
        memcpy(mesh.m_mWorld, world, sizeof(mesh.m_mWorld));
        m_Meshes.push_back(mesh);
    }
    std::vector<tMesh> m_Meshes;
};

} // namespace test
