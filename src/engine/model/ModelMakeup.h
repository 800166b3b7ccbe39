#pragma once
// A make-up: a named list of shader names that gives a skin its look. A mesh
// stores an entry index; the entry holds the shader manager's index of the
// loaded shader (-1 when not loaded) and the shader's flag word.
// - Shaders load on the first Precache and stay while each precache cycle
//   precaches the make-up again; a cycle without a Precache releases them.
// - Without a shader manager (a dedicated server) Precache changes nothing.
// - Names are compared without regard to case (ASCII). A make-up name of 24
//   or more characters, or a shader name of 32 or more, is refused with a report.
// - A shader name read with a byte outside the printable ones is garbled: the entry
//   takes "DefaultMESHShader" at once, and the make-up keeps why for the skin to name
//   the meshes it dresses.
// - Shared between skins by reference count.

#include <cstdint>
#include <string>
#include <vector>

class cModelFileLoad;
class cModelFileSave;

// A garbled shader name the make-up read: its entry and why, to name in the log.
struct tMakeupRefusal
{
    uint16_t m_wEntry = 0;
    std::string m_Why;
};

struct tMakeupShader
{
    char m_szName[32] = "";
    int32_t m_nShader = -1;  // -1: not loaded
    uint32_t m_dwFlags = 0;  // the shader's flag word, 0 while not loaded
};

class cModelMakeup
{
public:
    static constexpr uint32_t NAME_SIZE = 24;
    static constexpr uint32_t SHADER_NAME_SIZE = 32;
    static constexpr uint32_t SHADER_BLENDS = 0x1;  // the shader's flag: it blends
    static constexpr uint16_t NO_ENTRY = 0xFFFF;

    cModelMakeup() = default;
    // Releases the shaders it holds.
    virtual ~cModelMakeup();
    cModelMakeup(const cModelMakeup&) = delete;
    cModelMakeup& operator=(const cModelMakeup&) = delete;

    // Name, count, shader names; the entries loaded before are released. False,
    // reported, for a name too long (the record is read whole all the same).
    virtual bool Load(cModelFileLoad* reader);
    virtual void Save(cModelFileSave* writer) const;

    // False, reported, for a name too long; the name is then left as it was.
    bool SetName(const char* name);
    const char* GetName() const { return m_szName; }
    // The new entry's index; raises an error for a name the make-up has; NO_ENTRY,
    // reported, for a name too long.
    uint16_t AddShader(const char* shaderName);
    // Only the last entry can be removed.
    void RemoveShader(uint16_t index);
    // The entry of that name without regard to case, or -1.
    int FindShader(const char* shaderName) const;

    void BeginPrecache() { m_dwUsage = 0; }
    // Loads what is not loaded ("DefaultMESHShader" for a shader that cannot be
    // had) and gathers the flags; false when an entry has no shader, or without
    // a shader manager.
    bool Precache();
    // Releases the shaders when the cycle did not precache the make-up; true then.
    bool EndPrecache();
    bool IsPrecached() const { return m_dwUsage != 0; }
    void Dump() const;

    uint16_t GetShaderCount() const { return m_wStrokeCount; }
    // -1 for an entry not loaded or outside the list.
    int GetShader(uint16_t entry) const { return entry < m_wStrokeCount ? m_Shaders[entry].m_nShader : -1; }
    uint32_t GetShaderFlags(uint16_t entry) const { return entry < m_wStrokeCount ? m_Shaders[entry].m_dwFlags : 0; }

    void AddRef() { ++m_nRefCount; }
    // Deletes the make-up with its last reference.
    void Release();

    char m_szName[NAME_SIZE] = "";
    std::vector<tMakeupShader> m_Shaders;
    std::vector<tMakeupRefusal> m_Refused;  // garbled names of the last Load
    uint16_t m_wStrokeCount = 0;
    uint32_t m_dwFlags = 0;  // the OR of the entries' flags, gathered by Precache
    uint32_t m_dwUsage = 0;  // Precache calls since BeginPrecache
    int32_t m_nRefCount = 1;

private:
    void ReleaseShaders();
};
