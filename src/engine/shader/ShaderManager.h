#pragma once
// The shader manager. Stand-in until the shader system lands: it loads nothing,
// so every shader is missing and its users take their plain paths.

#include <cstdint>

class cFile;
class cRenderTarget;

// A loaded shader: its name and, for shaders that draw into a texture, their render target.
class cShader
{
public:
    virtual ~cShader() = default;

    const char* m_pszName = nullptr;
    cRenderTarget* m_pRenderTarget = nullptr;
};

class cShaderManager
{
public:
    virtual ~cShaderManager() = default;

    // Open and close a batch of shader loads; batches nest.
    void BeginShadersLoad() { ++m_nBatchDepth; }
    void EndShadersLoad()
    {
        if (m_nBatchDepth > 0)
            --m_nBatchDepth;
    }
    // The index of the shader, or -1 when it cannot be loaded (always, here).
    virtual int LoadShader(const char* name);
    // Releases one reference of the shader.
    virtual void DeleteShader(int index) {}
    // The loaded shader of a valid index.
    virtual cShader* GetShader(int index) { return nullptr; }
    virtual int GetShaderCount() const { return 0; }
    // Run one shader script file, or a script read from an open file; nothing runs here.
    void ExecuteScript(const char* name) {}
    void ExecuteScript(const char* name, cFile* file) {}
    // Advances the shader clock by the step, in seconds.
    void Animate(float step) { m_fClock += step; }
    // A short log report of the shaders.
    void FastReport();

    // Set: running a script does not collect the names of its shader functions.
    int32_t m_bNoFunctionNames = 0;

    int GetBatchDepth() const { return m_nBatchDepth; }
    float GetClock() const { return m_fClock; }

private:
    int m_nBatchDepth = 0;
    float m_fClock = 0.0f;
};

// The one shader manager; null until the render interface creates it.
extern cShaderManager* g_pShaderManager;

// Switches of the water pipeline that console variables link to.
extern int32_t rWaterReflect;
extern int32_t rWaterRefract;
