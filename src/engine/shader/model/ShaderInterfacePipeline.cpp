/*
 * Collects a pipeline's stages, states and functions, and owns the stages and functions it is
 * given. States and functions are addressed by index, so their lists grow with fillers up to the
 * index asked for, whereas stages are simply added. Validation therefore closes gaps among the
 * stages but leaves each function at its index.
 */
#include "engine/shader/model/ShaderInterfacePipeline.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/shader/model/ShaderInterfaceFunction.h"
#include "engine/shader/model/ShaderInterfaceStage.h"

cShaderInterfacePipeline::~cShaderInterfacePipeline()
{
    if (m_szName)
        cDebugSystem::SafeFree(m_szName);
    for (int i = 0; i < m_Stages.GetCount(); ++i)
        delete *m_Stages.GetAt(i);
    for (int i = 0; i < m_Functions.GetCount(); ++i)
        delete *m_Functions.GetAt(i);
}

void cShaderInterfacePipeline::SetName(const char* name)
{
    char* copy = name ? sstrdup(name) : nullptr;
    if (m_szName)
        cDebugSystem::SafeFree(m_szName);
    m_szName = copy;
}

void cShaderInterfacePipeline::AddStage(cShaderInterfaceStage* stage)
{
    m_Stages.Insert(stage);
}

void cShaderInterfacePipeline::AddState(int index, int value)
{
    if (index < 0)
        return;
    // Setting index 3 in an empty list first stores four times -1, then overwrites the last one.
    while (m_States.GetCount() <= index)
        m_States.Insert(-1);
    *m_States.GetAt(index) = value;
}

void cShaderInterfacePipeline::AddFunction(int index, cShaderInterfaceFunction* function)
{
    // The function is owned from the call on, so one that cannot be stored is destroyed here
    // rather than leaked.
    if (index < 0) {
        delete function;
        return;
    }
    while (m_Functions.GetCount() <= index)
        m_Functions.Insert(nullptr);
    delete *m_Functions.GetAt(index);
    *m_Functions.GetAt(index) = function;
}

int cShaderInterfacePipeline::GetNumTextures(int stage) const
{
    if (stage < 0 || stage >= m_Stages.GetCount())
        return 0;
    const cShaderInterfaceStage* s = *m_Stages.GetAt(stage);
    return s && s->m_pTexture ? s->m_pTexture->GetNumEntries() : 0;
}

// Needs an existing stage with a texture; an entry below GetNumTextures(stage) guarantees that,
// since it answers 0 for a bad index, a null stage or a stage without a texture.
tShaderTextureEntry cShaderInterfacePipeline::GetTexture(int stage, int entry) const
{
    return (*m_Stages.GetAt(stage))->m_pTexture->GetEntry(entry);
}

bool cShaderInterfacePipeline::CheckValidation()
{
    guard(cShaderInterfacePipeline::CheckValidation);
    int kept = 0;
    for (int i = 0; i < m_Stages.GetCount(); ++i) {
        cShaderInterfaceStage* stage = *m_Stages.GetAt(i);
        // Survivors move to the front in place; kept never exceeds i, so no unvisited stage is
        // overwritten. Stage indexes can therefore change here.
        if (stage && stage->CheckValidation())
            *m_Stages.GetAt(kept++) = stage;
        else
            delete stage;
    }
    while (m_Stages.GetCount() > kept)
        m_Stages.Remove(m_Stages.GetCount() - 1);
    for (int i = 0; i < m_Functions.GetCount(); ++i) {
        cShaderInterfaceFunction*& function = *m_Functions.GetAt(i);
        if (function && !function->CheckValidation()) {
            delete function;
            // The slot is emptied, not removed, because removal would shift the later functions to
            // other indexes; readers of GetFunction must expect null.
            function = nullptr;
        }
    }
    return true;
    unguard;
}
