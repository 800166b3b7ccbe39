#include "engine/terrain/DecalManager.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"

cDecalManager* g_pDecalManager = nullptr;

cDecalManager::cDecalManager(cBspTree* level, cMaterialManager* materials, int buffers)
    : m_pLevel(level), m_pMaterials(materials), m_Buffers(size_t(buffers > 0 ? buffers : 0))
{
}

int cDecalManager::FindFreeBuffer(const void* owner, int shader)
{
    int chosen = -1;
    for (int i = 0; i < GetBufferCount(); ++i) {
        const tBuffer& buffer = m_Buffers[size_t(i)];
        if (!buffer.m_pOwner) {
            chosen = i;
            break;
        }
        if (chosen < 0 || buffer.m_dwGiven < m_Buffers[size_t(chosen)].m_dwGiven)
            chosen = i;
    }
    if (chosen < 0)
        return -1;
    tBuffer& buffer = m_Buffers[size_t(chosen)];
    buffer.m_pOwner = owner;
    buffer.m_nShader = shader;
    buffer.m_dwGiven = ++m_dwGiven;
    return chosen;
}

void cDecalManager::DrawDBuffer(int index, const float* matrix)
{
    if (index < 0 || index >= GetBufferCount())
        return;
    tBuffer& buffer = m_Buffers[size_t(index)];
    ++buffer.m_nDraws;
    if (matrix)
        memcpy(buffer.m_afLastMatrix, matrix, sizeof buffer.m_afLastMatrix);
}

void InitDecalManager(cBspTree* level, cMaterialManager* materials)
{
    guard(InitDecalManager);
    CloseDecalManager();
    g_pDecalManager = new cDecalManager(level, materials);
    unguard;
}

void CloseDecalManager()
{
    guard(CloseDecalManager);
    delete g_pDecalManager;
    g_pDecalManager = nullptr;
    unguard;
}

void cDecalManager::AddDecalInBuffer(int index, int shader, const float* vertices, int count)
{
    if (index < 0 || index >= GetBufferCount() || !vertices || count <= 0)
        return;
    tBuffer& buffer = m_Buffers[size_t(index)];
    buffer.m_Vertices.insert(buffer.m_Vertices.end(), vertices, vertices + size_t(count) * 8);
}
