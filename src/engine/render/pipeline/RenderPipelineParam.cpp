/*
 * Owns a raw byte block and copies 4-byte values and matrices in and out at byte offsets. Init
 * must come before any accessor, since none tests for a missing block.
 */
#include "engine/render/pipeline/RenderPipelineParam.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"

cRenderPipelineParam::~cRenderPipelineParam()
{
    if (m_pData)
        cDebugSystem::SafeFree(m_pData);
}

uint8_t* cRenderPipelineParam::Init(uint32_t size)
{
    guard(cRenderPipelineParam::Init);
    if (m_pData)
        cDebugSystem::SafeFree(m_pData);
    // Cleared before allocating, so an error leaving SafeMalloc cannot leave a freed pointer for
    // the destructor.
    m_pData = nullptr;
    m_dwSize = 0;
    m_pData = static_cast<uint8_t*>(cDebugSystem::SafeMalloc(size));
    m_dwSize = size;
    return m_pData;
    unguard;
}

void cRenderPipelineParam::SetInt(int offset, int32_t value)
{
    // Copying bytes lets the offset be unaligned, such as 6.
    memcpy(m_pData + offset, &value, sizeof(value));
}

void cRenderPipelineParam::SetFloat(int offset, float value)
{
    memcpy(m_pData + offset, &value, sizeof(value));
}

int32_t cRenderPipelineParam::GetInt(int offset) const
{
    int32_t value;
    memcpy(&value, m_pData + offset, sizeof(value));
    return value;
}

float cRenderPipelineParam::GetFloat(int offset) const
{
    float value;
    memcpy(&value, m_pData + offset, sizeof(value));
    return value;
}

void cRenderPipelineParam::SetPipelineMatrixParam(int offset, const float* matrix)
{
    // Copies 64 bytes: offset 64 fills bytes 64 to 127.
    memcpy(m_pData + offset, matrix, 16 * sizeof(float));
}
