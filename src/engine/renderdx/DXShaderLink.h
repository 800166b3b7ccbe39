#pragma once
// What the device back end's draws ask of a shader. The back end's constructor
// registers the finder of the shader manager's device shaders (ShaderDX.h); while
// none is registered, or the finder knows no shader of an index, a draw with that
// index draws nothing.
// - A draw stores its light-map index (batch flushes only), runs the shader's
//   own states once, then for every pass of the current set whose bit is in the
//   mask the pass's states and the geometry; a pass that draws nothing this
//   time (PassDrawsNothing) is left out, its states and its geometry.
// - A shader with a vertex deformation moves the vertices on the processor
//   before the draw: source and destination element addresses, their stride
//   and the vertex count.

#include <cstdint>

struct tDXDeformation
{
    const uint8_t* m_pPosition;
    const uint8_t* m_pNormal;    // null for vertices without a normal
    const uint8_t* m_pTexture;   // the first coordinate pair
    uint8_t* m_pOutPosition;
    uint8_t* m_pOutNormal;
    int m_nStride;
    int m_nCount;
};

class cDXDrawShader
{
public:
    virtual ~cDXDrawShader() = default;
    virtual void SetLightMap(int index) = 0;
    virtual void SetStates() = 0;
    virtual int GetPassCount() const = 0;
    // Bit i enables pass i.
    virtual uint32_t GetPassMask() const = 0;
    virtual void SetPassStates(int pass) = 0;
    // True when the pass would leave every pixel and the depth as they are, as its
    // states stand now: such a pass is not drawn.
    virtual bool PassDrawsNothing(int pass) { return false; }
    virtual bool HasDeformation() const { return false; }
    virtual float GetTime() const { return 0.0f; }
    virtual void Deform(const tDXDeformation& deformation) {}
};

using tDXShaderFinder = cDXDrawShader* (*)(int index);
// Null: no shader of any index.
extern tDXShaderFinder g_pfnDXFindShader;
