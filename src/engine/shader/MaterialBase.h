#pragma once
// A surface material: how a surface behaves towards the world's queries (whether
// rays hit it, which decal it takes), not how it looks. A module may derive its
// own class and hand the material manager a factory for it.

#include <cstdint>

// Material flags.
enum : int32_t
{
    MATERIAL_RAY_HIT = 0x1,
};

class cMaterialBase
{
public:
    static constexpr int kNameSize = 32;

    cMaterialBase() = default;
    virtual ~cMaterialBase() = default;
    cMaterialBase(const cMaterialBase&) = delete;
    cMaterialBase& operator=(const cMaterialBase&) = delete;

    // Deletes the material.
    virtual void Destroy();
    // "name": the text, its first 31 characters (a longer one is logged);
    // "ray_hit": a decimal integer, non-zero sets the flag. Other parameters are ignored.
    virtual void Set(const char* parameter, const char* value);
    // The decal style to use for the requested one; negative for none.
    virtual int GetDecal(int requested) { return requested; }
    virtual int32_t GetFlags() { return m_nFlags; }

    const char* GetName() const { return m_szName; }

    int32_t m_nFlags = MATERIAL_RAY_HIT;
    char m_szName[kNameSize] = "";
};
