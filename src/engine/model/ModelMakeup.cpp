/*
 * Keeps a list of shader names and trades each name for an index from the shader manager. Load or
 * AddShader fills in the names, Precache turns them into indices and gathers the shader flags, and
 * ReleaseShaders gives the indices back. The use count ties a precache cycle together:
 * BeginPrecache clears it, Precache raises it, and EndPrecache releases the shaders if it is still
 * 0. The entry count has to match the length of the vector, since lookups are bounded by the count
 * alone.
 */
#include "engine/model/ModelMakeup.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/ModelFile.h"
#include "engine/render/ShaderName.h"
#include "engine/shader/Shader.h"
#include "engine/shader/ShaderManager.h"

namespace {

constexpr const char* kFallbackShader = "DefaultMESHShader";

// Strictly less, which leaves room for the terminating zero: with a size of 32, 31 characters fit
// and 32 do not.
bool Fits(const char* text, size_t size)
{
    return strlen(text) < size;
}

} // namespace

cModelMakeup::~cModelMakeup()
{
    ReleaseShaders();
}

void cModelMakeup::ReleaseShaders()
{
    for (tMakeupShader& entry : m_Shaders) {
        // The manager may be gone or may not know the index, so both are asked before the delete.
        // The reset to -1 keeps a second release from deleting twice and lets Precache load the
        // entry again.
        if (entry.m_nShader != -1 && g_pShaderManager && g_pShaderManager->GetShader(entry.m_nShader))
            g_pShaderManager->DeleteShader(entry.m_nShader);
        entry.m_nShader = -1;
        entry.m_dwFlags = 0;
    }
}

bool cModelMakeup::Load(cModelFileLoad* reader)
{
    guard(cModelMakeup::Load);
    // Must come before the clear, since the entries hold the shader indices to give back.
    ReleaseShaders();
    m_Shaders.clear();
    m_Refused.clear();
    m_wStrokeCount = 0;
    m_dwFlags = 0;
    char text[256];
    reader->ReadStaticString(text);
    bool fits = SetName(text);
    const uint16_t count = reader->ReadU16();
    reader->CheckCount(count, 1, "Makeup shader");
    // The names are read into a local list that replaces m_Shaders only when every name fits;
    // after a refusal the make-up has no entries and a count of 0.
    std::vector<tMakeupShader> entries(count);
    for (tMakeupShader& entry : entries) {
        reader->ReadStaticString(text);
        if (const std::string why = ShaderNameFault(text); !why.empty()) {
            m_Refused.push_back({ uint16_t(&entry - entries.data()),
                                  "shader name '" + ShaderNameText(text) + "' refused: it holds " + why });
            snprintf(text, sizeof text, "%s", kFallbackShader);
        }
        if (!Fits(text, SHADER_NAME_SIZE)) {
            Printf(CH_MESHMAN, "Shader name %s of makeup %s is longer than %u characters: refused\n", text, m_szName,
                   SHADER_NAME_SIZE - 1);
            fits = false;
            // Goes on reading, so that the reader ends behind the whole record even when it is
            // refused.
            continue;
        }
        memcpy(entry.m_szName, text, strlen(text) + 1);
    }
    if (!fits)
        return false;
    m_Shaders = std::move(entries);
    m_wStrokeCount = count;
    return true;
    unguard;
}

void cModelMakeup::Save(cModelFileSave* writer) const
{
    writer->WriteString(m_szName);
    writer->WriteU16(m_wStrokeCount);
    for (const tMakeupShader& entry : m_Shaders)
        writer->WriteString(entry.m_szName);
}

bool cModelMakeup::SetName(const char* name)
{
    if (!name)
        name = "";
    if (!Fits(name, NAME_SIZE)) {
        Printf(CH_MESHMAN, "Makeup name %s is longer than %u characters: refused\n", name, NAME_SIZE - 1);
        return false;
    }
    memcpy(m_szName, name, strlen(name) + 1);
    return true;
}

uint16_t cModelMakeup::AddShader(const char* shaderName)
{
    guard(cModelMakeup::AddShader);
    if (!shaderName)
        shaderName = "";
    if (FindShader(shaderName) >= 0)
        error_exit(CH_MESHMAN, "Shader %s already exists in makeup %s.\n", shaderName, m_szName);
    if (!Fits(shaderName, SHADER_NAME_SIZE) || m_wStrokeCount == NO_ENTRY - 1) {
        Printf(CH_MESHMAN, "Shader %s refused by makeup %s: the name is longer than %u characters or the list full\n",
               shaderName, m_szName, SHADER_NAME_SIZE - 1);
        return NO_ENTRY;
    }
    tMakeupShader entry;
    memcpy(entry.m_szName, shaderName, strlen(shaderName) + 1);
    m_Shaders.push_back(entry);
    // The old count is the new entry's index, so the first entry added to an empty make-up gets 0.
    return m_wStrokeCount++;
    unguard;
}

// Meshes store entry indices, so taking an entry from the middle would shift those behind it.
void cModelMakeup::RemoveShader(uint16_t index)
{
    if (m_wStrokeCount == 0 || index != m_wStrokeCount - 1) {
        tassert(!"wIndex == m_wStrokeCount - 1");
        return;
    }
    tMakeupShader& entry = m_Shaders.back();
    if (entry.m_nShader != -1 && g_pShaderManager && g_pShaderManager->GetShader(entry.m_nShader))
        g_pShaderManager->DeleteShader(entry.m_nShader);
    m_Shaders.pop_back();
    --m_wStrokeCount;
}

int cModelMakeup::FindShader(const char* shaderName) const
{
    if (!shaderName)
        return -1;
    for (uint16_t i = 0; i < m_wStrokeCount; i++)
        if (strcasecmp(m_Shaders[i].m_szName, shaderName) == 0)
            return i;
    return -1;
}

bool cModelMakeup::Precache()
{
    if (!g_pShaderManager)
        return false;
    m_dwFlags = 0;
    bool result = true;
    for (uint16_t i = 0; i < m_wStrokeCount; i++) {
        tMakeupShader& entry = m_Shaders[i];
        // An entry that already has an index is not loaded again; a repeated Precache only
        // refreshes its flags and counts the use.
        if (entry.m_nShader == -1) {
            entry.m_nShader = g_pShaderManager->LoadShader(entry.m_szName);
            if (entry.m_nShader == -1) {
                Printf(CH_MESHMAN, "Could not load shader %s from makeup %s index %d\n", entry.m_szName, m_szName,
                       int(i));
                entry.m_nShader = g_pShaderManager->LoadShader(kFallbackShader);
            }
        }
        const cShader* shader = entry.m_nShader != -1 ? g_pShaderManager->GetShader(entry.m_nShader) : nullptr;
        if (shader) {
            entry.m_dwFlags = shader->m_dwFlags;
            m_dwFlags |= entry.m_dwFlags;
        } else {
            result = false;
        }
    }
    // Counted even when an entry got no shader, so EndPrecache keeps the ones that did load.
    ++m_dwUsage;
    return result;
}

bool cModelMakeup::EndPrecache()
{
    if (m_dwUsage != 0)
        return false;
    ReleaseShaders();
    return true;
}

void cModelMakeup::Dump() const
{
    bool loaded = false;
    for (const tMakeupShader& entry : m_Shaders)
        loaded = loaded || entry.m_nShader != -1;
    Printf(CH_MESHMAN, "\t\tMakeup: %s\n", m_szName);
    Printf(CH_MESHMAN, "\t\tUsage: %d\n", int(m_dwUsage));
    Printf(CH_MESHMAN, "\t\tPrecached: %s\n", loaded ? "YES" : "NO");
}

void cModelMakeup::Release()
{
    if (--m_nRefCount <= 0)
        delete this;
}
