#pragma once
// The makers of textures, shaders and passes, and the device's shader finder. A back end
// installs its own for the whole process when it is made, and the base ones when it goes,
// whatever stood before: a benchmark keeps what it found, and a renderer that outlives its
// benchmark has its makers installed only while a benchmark draws with it.

#include "engine/render/texture/Texture.h"
#include "engine/renderdx/DXShaderLink.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderPass.h"

namespace bench {

struct tBackEndHooks
{
    tInstanceTextureProc m_pfnTexture = InstanceTextureProc;
    tInstanceShaderProc m_pfnShader = InstanceShaderProc;
    tInstanceShaderPassProc m_pfnPass = InstanceShaderPassProc;
    tDXShaderFinder m_pfnFindShader = g_pfnDXFindShader;

    void Install() const
    {
        InstanceTextureProc = m_pfnTexture;
        InstanceShaderProc = m_pfnShader;
        InstanceShaderPassProc = m_pfnPass;
        g_pfnDXFindShader = m_pfnFindShader;
    }
};

// The hooks found when made, put back when it goes (declare it before the renderer).
class cKeepBackEndHooks
{
public:
    cKeepBackEndHooks() = default;
    ~cKeepBackEndHooks() { m_Kept.Install(); }
    cKeepBackEndHooks(const cKeepBackEndHooks&) = delete;
    cKeepBackEndHooks& operator=(const cKeepBackEndHooks&) = delete;

private:
    tBackEndHooks m_Kept;
};

// A renderer's hooks for a scope, those before it after.
class cScopedBackEndHooks
{
public:
    explicit cScopedBackEndHooks(const tBackEndHooks& hooks) { hooks.Install(); }
    ~cScopedBackEndHooks() { m_Kept.Install(); }
    cScopedBackEndHooks(const cScopedBackEndHooks&) = delete;
    cScopedBackEndHooks& operator=(const cScopedBackEndHooks&) = delete;

private:
    tBackEndHooks m_Kept;
};

} // namespace bench
