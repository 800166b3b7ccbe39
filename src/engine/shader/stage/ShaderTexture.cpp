/*
 * Holds the texture indices of a stage and picks the one to show from the current value of an
 * animation function. SetInterfaceTexture appends one index per described entry, and GetTexture
 * maps the function's value to a position in that list. The chosen frame is cached and worked out
 * again only when the value changes.
 */
#include "engine/shader/stage/ShaderTexture.h"

#include <cmath>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/texture/Texture.h"
#include "engine/shader/function/ShaderFunction.h"
#include "engine/shader/function/ShaderFunctionManager.h"
#include "engine/shader/manager/TextureManager.h"
#include "engine/shader/model/ShaderInterfaceFunction.h"
#include "engine/shader/model/ShaderInterfaceTexture.h"

cShaderTexture::cShaderTexture() : m_pIndices(new cList<int32_t>(1, 1)) {}

cShaderTexture::~cShaderTexture()
{
    // DeleteTexture is handed every index, the light-map placeholder and -1 included, so it has to
    // cope with both.
    for (int i = 0; i < m_pIndices->GetCount(); ++i)
        if (g_pTextureManager)
            g_pTextureManager->DeleteTexture(*m_pIndices->GetAt(i));
    m_pIndices->Reset();
    delete m_pIndices;
    if (m_pAnimation && g_pShaderFunctionManager)
        g_pShaderFunctionManager->DeleteFunction(m_pAnimation);
}

void cShaderTexture::SetInterfaceTexture(const cShaderInterfaceTexture* texture)
{
    guard(cShaderTexture::SetInterfaceTexture);
    if (!texture)
        return;
    for (int i = 0; i < texture->GetNumEntries(); ++i) {
        const tShaderTextureEntry& entry = texture->GetEntry(i);
        int32_t index = kLightMapPlaceholder;
        // A light-map entry is not loaded. It still takes a slot, as does the -1 stored without a
        // manager, so frame numbers keep matching the described entries.
        if (!(entry.m_dwFlags & TEXTURE_FLAG_LIGHTMAP))
            index = g_pTextureManager ? g_pTextureManager->LoadTexture(entry.m_nType, int(entry.m_dwFlags),
                                                                      entry.m_szName, nullptr, entry.m_nWidth,
                                                                      entry.m_nHeight, 0)
                                      : -1;
        m_pIndices->Insert(index);
    }
    if (m_pAnimation && g_pShaderFunctionManager)
        g_pShaderFunctionManager->DeleteFunction(m_pAnimation);
    m_pAnimation = texture->GetAnimation() ? texture->GetAnimation()->GetShaderFunction() : nullptr;
    unguard;
}

int cShaderTexture::GetTexture()
{
    const int count = m_pIndices->GetCount();
    if (count <= 0)
        return -1;
    const float value = m_pAnimation ? m_pAnimation->m_fValue : 0.0f;
    // The bytes are compared, not the numbers: a NaN never equals itself and would otherwise be
    // worked out again on every call.
    if (memcmp(&value, &m_fLastValue, sizeof value) != 0) {
        m_fLastValue = value;
        // Floored modulo: values below 0 and from 1 on wrap into the list.
        const double position = std::floor(double(count) * double(value));
        double frame = std::fmod(position, double(count));
        // fmod keeps the sign of its first operand. With 4 frames, -0.25 gives position -1 and,
        // after adding 4, frame 3; 0.6 gives 2 and 1.0 wraps to 0.
        if (frame < 0.0)
            frame += double(count);
        // An infinite or NaN value ends up as frame 0, since converting it to an integer would be
        // undefined.
        m_nFrame = std::isfinite(frame) ? int32_t(frame) : 0;
        if (m_nFrame < 0 || m_nFrame >= count)
            m_nFrame = 0;
    }
    return *m_pIndices->GetAt(m_nFrame);
}

void DeleteStageTexture(cShaderTexture* texture)
{
    delete texture;
}
