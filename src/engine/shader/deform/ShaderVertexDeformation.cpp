/*
 * Displaces vertices by the values of shader functions. SetInterfaceVertexDeformation fills a
 * function list and an operation list for each component; Deform then evaluates the functions that
 * depend on the vertex, folds each component into one number and adds the results to the targets.
 * Sources and targets advance by the same stride, and a null pointer leaves that input or output
 * out.
 */
#include "engine/shader/deform/ShaderVertexDeformation.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/shader/function/ShaderFunction.h"
#include "engine/shader/function/ShaderFunctionManager.h"
#include "engine/shader/model/ShaderInterfaceFunction.h"
#include "engine/shader/model/ShaderInterfaceScript.h"

namespace {

// A byte copy makes no demand on the alignment of the vertex data, which is stepped in bytes.
void ReadFloats(const unsigned char* at, float* out, int n)
{
    memcpy(out, at, size_t(n) * sizeof(float));
}

void AddFloats(unsigned char* at, const float* add, int n)
{
    // Room for three floats, so n must not exceed 3.
    float v[3];
    memcpy(v, at, size_t(n) * sizeof(float));
    for (int i = 0; i < n; ++i)
        v[i] += add[i];
    memcpy(at, v, size_t(n) * sizeof(float));
}

} // namespace

cShaderVertexDeformation::cShaderVertexDeformation()
{
    // Each component gets its lists here and keeps them until the destructor, so the other methods
    // use them without a null test.
    for (int c = 0; c < kNumComponents; ++c) {
        m_pFunctions[c] = new cList<cShaderFunction*>(1, 1);
        m_pOps[c] = new cList<int32_t>(1, 1);
    }
}

cShaderVertexDeformation::~cShaderVertexDeformation()
{
    for (int c = 0; c < kNumComponents; ++c) {
        for (int i = 0; i < m_pFunctions[c]->GetCount(); ++i)
            if (g_pShaderFunctionManager)
                g_pShaderFunctionManager->DeleteFunction(*m_pFunctions[c]->GetAt(i));
        delete m_pFunctions[c];
        delete m_pOps[c];
    }
}

void cShaderVertexDeformation::SetInterfaceVertexDeformation(const cShaderInterfaceVertexDeformation* description)
{
    guard(cShaderVertexDeformation::SetInterfaceVertexDeformation);
    if (!description)
        return;
    // Entries are appended, so a second description extends the first instead of replacing it.
    for (int c = 0; c < kNumComponents; ++c) {
        const cList<cShaderInterfaceFunction*>& functions = description->m_Functions[c];
        for (int i = 0; i < functions.GetCount(); ++i)
            if (cShaderFunction* function = (*functions.GetAt(i))->GetShaderFunction())
                m_pFunctions[c]->Insert(function);
        const cList<int32_t>& ops = description->m_Ops[c];
        for (int i = 0; i < ops.GetCount(); ++i)
            m_pOps[c]->Insert(*ops.GetAt(i));
    }
    unguard;
}

void cShaderVertexDeformation::Deform(const void* sourcePositions, const void* sourceNormals, const void* sourceUVs,
                                      void* targetPositions, void* targetNormals, int stride, int count)
{
    auto* position = static_cast<const unsigned char*>(sourcePositions);
    auto* normal = static_cast<const unsigned char*>(sourceNormals);
    auto* uvs = static_cast<const unsigned char*>(sourceUVs);
    auto* outPosition = static_cast<unsigned char*>(targetPositions);
    auto* outNormal = static_cast<unsigned char*>(targetNormals);
    for (int v = 0; v < count; ++v) {
        // Missing sources read as zero: without normals the displacement along the normal has no
        // effect, and without positions the functions see the origin.
        float p[3] = {}, n[3] = {}, uv[2] = {};
        if (position)
            ReadFloats(position, p, 3);
        if (normal)
            ReadFloats(normal, n, 3);
        if (uvs)
            ReadFloats(uvs, uv, 2);
        float value[kNumComponents] = {};
        for (int c = 0; c < kNumComponents; ++c) {
            const cList<cShaderFunction*>& functions = *m_pFunctions[c];
            const int nf = functions.GetCount();
            if (nf == 0)
                continue;
            for (int i = 0; i < nf; ++i) {
                cShaderFunction* f = *functions.GetAt(i);
                // A function with both input flags gets only the position.
                if (f->m_dwInputs & FUNCTION_INPUT_VERTEX)
                    f->EvaluateVertex(p);
                else if (f->m_dwInputs & FUNCTION_INPUT_UV)
                    f->EvaluateUV(uv);
            }
            float result = (*functions.GetAt(0))->m_fValue;
            const cList<int32_t>& ops = *m_pOps[c];
            // The fold runs strictly from left to right, without precedence: values 2, 3, 4 with
            // an addition and then operation 3 give (2 + 3) * 4 = 20. Operations without a next
            // function are ignored, and so are functions without an operation before them.
            for (int i = 0; i < ops.GetCount() && i + 1 < nf; ++i) {
                const float next = (*functions.GetAt(i + 1))->m_fValue;
                result = *ops.GetAt(i) == 3 ? result * next : result + next;
            }
            value[c] = result;
        }
        if (outPosition) {
            // Component 3 follows the source normal, not the deformed one: a value of 2 with
            // normal (0, 0, 1) adds 2 to Z. The vertex was copied to locals before any write, so
            // the targets may be the source arrays themselves.
            const float add[3] = { value[0] + value[3] * n[0], value[1] + value[3] * n[1], value[2] + value[3] * n[2] };
            AddFloats(outPosition, add, 3);
        }
        if (outNormal) {
            const float add[3] = { value[4], value[5], value[6] };
            AddFloats(outNormal, add, 3);
        }
        // A null pointer must stay null; advanced by the stride, it would pass the test at the
        // next vertex.
        if (position)
            position += stride;
        if (normal)
            normal += stride;
        if (uvs)
            uvs += stride;
        if (outPosition)
            outPosition += stride;
        if (outNormal)
            outNormal += stride;
    }
}
