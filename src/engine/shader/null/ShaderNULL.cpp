/*
 * Swaps the two instance procs between the null shader classes and the regular ones, through a
 * function registered during static initialisation.
 */
#include "engine/shader/null/ShaderNULL.h"

#include <new>

#include "engine/render/null/RenderNULL.h"

namespace {

void SwitchShaderClasses(bool install)
{
    if (install) {
        InstanceShaderProc = &cShaderNULL::InstanceShaderNULL;
        InstanceShaderPassProc = &cShaderPassNULL::InstanceShaderPassNULL;
        return;
    }
    // Each proc is restored only if it still points at the null class, so a later replacement is
    // left alone.
    if (InstanceShaderProc == &cShaderNULL::InstanceShaderNULL)
        InstanceShaderProc = &cShader::InstanceShader;
    if (InstanceShaderPassProc == &cShaderPassNULL::InstanceShaderPassNULL)
        InstanceShaderPassProc = &cShaderPass::InstancePass;
}

[[maybe_unused]] const bool s_bRegistered = (RegisterNullShaderClasses(&SwitchShaderClasses), true);

} // namespace

cShader* cShaderNULL::InstanceShaderNULL()
{
    // Gives null when memory runs out.
    return new (std::nothrow) cShaderNULL;
}

cShaderPass* cShaderPassNULL::InstanceShaderPassNULL()
{
    return new (std::nothrow) cShaderPassNULL;
}
