/*
 * Owns the whole description of a shader and prunes it before it is built. CheckValidation lets
 * each pass prune itself, deletes the passes that failed or lie under a later opaque one, and then
 * has the vertex deformation prune its components. Destroying a description also ends its role as
 * the target of the current load.
 */
#include "engine/shader/model/ShaderInterfaceScript.h"

#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/shader/model/ShaderInterfaceFunction.h"
#include "engine/shader/model/ShaderInterfacePass.h"
#include "engine/shader/model/ShaderInterfacePipeline.h"

cShaderInterfaceVertexDeformation::~cShaderInterfaceVertexDeformation()
{
    for (cList<cShaderInterfaceFunction*>& functions : m_Functions)
        for (int i = 0; i < functions.GetCount(); ++i)
            delete *functions.GetAt(i);
}

bool cShaderInterfaceVertexDeformation::CheckValidation()
{
    bool any = false;
    for (int c = 0; c < kNumComponents; ++c) {
        cList<cShaderInterfaceFunction*>& functions = m_Functions[c];
        cList<int32_t>& ops = m_Ops[c];
        // Operations join neighbouring functions, so n of them serve n + 1 functions. With 2
        // operations and 4 functions the fourth is dropped, even if an earlier one proves invalid,
        // because the limit is on the original position. It is taken before the operations are
        // shortened below.
        const int most = ops.GetCount() + 1;
        int kept = 0;
        for (int i = 0; i < functions.GetCount(); ++i) {
            cShaderInterfaceFunction* function = *functions.GetAt(i);
            if (function && i < most && function->CheckValidation())
                *functions.GetAt(kept++) = function;
            else
                delete function;
        }
        while (functions.GetCount() > kept)
            functions.Remove(functions.GetCount() - 1);
        // One function needs no operation, and an empty component must not come out as -1.
        const int opsKept = kept > 0 ? kept - 1 : 0;
        while (ops.GetCount() > opsKept)
            ops.Remove(ops.GetCount() - 1);
        any = any || kept > 0;
    }
    return any;
}

cShaderInterfaceScript::cShaderInterfaceScript()
    : m_pState(new cShaderInterfaceState), m_pVertexDeformation(new cShaderInterfaceVertexDeformation)
{
}

cShaderInterfaceScript::~cShaderInterfaceScript()
{
    // A load under way must not write into a description that is gone.
    if (GetLoadInstance() == this)
        SetLoadInstance(nullptr, nullptr);
    delete m_pState;
    for (int i = 0; i < m_Passes.GetCount(); ++i)
        delete *m_Passes.GetAt(i);
    delete m_pPipeline;
    delete m_pVertexDeformation;
}

void cShaderInterfaceScript::SetPipeline(cShaderInterfacePipeline* pipeline)
{
    // Without this test, setting the current pipeline again would delete it and keep the dangling
    // pointer.
    if (pipeline == m_pPipeline)
        return;
    delete m_pPipeline;
    m_pPipeline = pipeline;
}

bool cShaderInterfaceScript::CheckValidation()
{
    guard(cShaderInterfaceScript::CheckValidation);
    const int count = m_Passes.GetCount();
    std::vector<char> valid(size_t(count), 0);
    // The last opaque pass covers every pass before it.
    int first = 0;
    for (int i = 0; i < count; ++i) {
        cShaderInterfacePass* pass = *m_Passes.GetAt(i);
        // Has to run before the blend is looked at, because the pass clears m_pBlend during its
        // own validation.
        valid[size_t(i)] = pass->CheckValidation();
        // For valid passes opaque, blended, opaque, blended, first ends at 2 and the last two
        // survive. When no valid pass is opaque it stays 0 and nothing counts as covered.
        if (valid[size_t(i)] && !pass->m_pBlend)
            first = i;
    }
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        cShaderInterfacePass* pass = *m_Passes.GetAt(i);
        if (valid[size_t(i)] && i >= first)
            *m_Passes.GetAt(kept++) = pass;
        else
            delete pass;
    }
    // Only the leftover slots go; their passes were moved forward or deleted above.
    while (m_Passes.GetCount() > kept)
        m_Passes.Remove(m_Passes.GetCount() - 1);
    if (m_pVertexDeformation && !m_pVertexDeformation->CheckValidation()) {
        delete m_pVertexDeformation;
        m_pVertexDeformation = nullptr;
    }
    return m_Passes.GetCount() > 0 || m_pPipeline;
    unguard;
}
