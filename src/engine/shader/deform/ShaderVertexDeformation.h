#pragma once
// The vertex deformation of a whole shader's geometry, on the processor. Per vertex,
// seven components (offsets in X, Y, Z, a displacement along the normal, offsets of
// the normal in X, Y, Z) each join their functions in order: operation 3 multiplies
// by the next function, any other adds it. Functions that read the position or the
// texture coordinates are evaluated per vertex; the others keep the value the frame
// gave them. The offsets are added to targets that already hold the vertices; the
// normal is not renormalised.

#include "engine/core/containers/List.h"

class cShaderFunction;
class cShaderInterfaceVertexDeformation;

class cShaderVertexDeformation
{
public:
    static constexpr int kNumComponents = 7;

    cShaderVertexDeformation();
    // Releases every function.
    virtual ~cShaderVertexDeformation();
    cShaderVertexDeformation(const cShaderVertexDeformation&) = delete;
    cShaderVertexDeformation& operator=(const cShaderVertexDeformation&) = delete;

    // Appends the runtime function of every described function and every operation.
    void SetInterfaceVertexDeformation(const cShaderInterfaceVertexDeformation* description);
    // count vertices; every pointer addresses the first vertex's element (three floats
    // for positions and normals, two for texture coordinates) and advances by stride bytes.
    void Deform(const void* sourcePositions, const void* sourceNormals, const void* sourceUVs, void* targetPositions,
                void* targetNormals, int stride, int count);

    cList<cShaderFunction*>* m_pFunctions[kNumComponents];  // owned lists; one reference on each function
    cList<int32_t>* m_pOps[kNumComponents];                 // owned
};
