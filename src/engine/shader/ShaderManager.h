#pragma once
// The shader manager. Stand-in until the shader system lands: it loads nothing,
// so every shader is missing and its users take their plain paths.

#include <cstdint>

class cFile;

class cShaderManager
{
public:
    // Open and close a batch of shader loads; batches nest.
    void BeginShadersLoad() { ++m_nBatchDepth; }
    void EndShadersLoad()
    {
        if (m_nBatchDepth > 0)
            --m_nBatchDepth;
    }
    // The index of the shader, or -1 when it cannot be loaded (always, here).
    int LoadShader(const char* name);
    // Releases one reference of the shader.
    void DeleteShader(int index) {}
    // Run one shader script file, or a script read from an open file; nothing runs here.
    void ExecuteScript(const char* name) {}
    void ExecuteScript(const char* name, cFile* file) {}

    // Set: running a script does not collect the names of its shader functions.
    int32_t m_bNoFunctionNames = 0;

    int GetBatchDepth() const { return m_nBatchDepth; }

private:
    int m_nBatchDepth = 0;
};

// The one shader manager; null until the render interface creates it.
extern cShaderManager* g_pShaderManager;
