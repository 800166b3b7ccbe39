#pragma once
// A make-up of a skin: its name and one shader record per shader slot of the
// meshes, shared between skins by reference count.

#include <cstdint>
#include <string>
#include <vector>

struct tMakeupShader
{
    std::string m_Name;
    int32_t m_nShader = -1;   // -1: not loaded
    uint32_t m_dwFlags = 0;   // the shader's flags; bit 0: its first pass blends
};

class cModelMakeup
{
public:
    static constexpr uint32_t NAME_SIZE = 32;
    static constexpr uint32_t SHADER_BLENDS = 0x1;

    virtual ~cModelMakeup() = default;

    // At most 31 characters are kept.
    void SetName(const char* name);
    const char* GetName() const { return m_szName; }
    void AddShader(const char* name, int shader, uint32_t flags);
    uint16_t GetShaderCount() const { return uint16_t(m_Shaders.size()); }
    // -1 for a slot outside the records.
    int GetShader(uint16_t slot) const { return slot < m_Shaders.size() ? m_Shaders[slot].m_nShader : -1; }
    uint32_t GetShaderFlags(uint16_t slot) const { return slot < m_Shaders.size() ? m_Shaders[slot].m_dwFlags : 0; }

    void AddRef() { ++m_nRefCount; }
    // Deletes the make-up with its last reference.
    void Release();

    char m_szName[NAME_SIZE] = "";
    std::vector<tMakeupShader> m_Shaders;
    uint32_t m_dwBlend = 0;  // the OR of the records' flags
    int32_t m_nRefCount = 1;
    bool m_bPrecached = false;
};
