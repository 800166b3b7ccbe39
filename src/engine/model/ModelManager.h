#pragma once
// The process-wide model manager. Stand-in until the model subsystem lands:
// models are taken from it by file name and given back to it.

#include <cstdint>

class cFile;
class cModel;
class cSkin;

class cModelManager
{
public:
    virtual ~cModelManager() = default;

    // A model instance for the file name, loaded when needed, or null.
    virtual cModel* GetModel(const char* fileName, int flags) = 0;
    // Destroys the instance and empties the caller's pointer.
    virtual void RemoveModel(cModel** model, int flags);
    // Empties the cache of definitions, skins and animation paks.
    virtual void ClearCache() {}
    // Logs the content of the cache.
    virtual void Dump() {}
    // Load a definition, a skin or an animation pak of the skin from the open file
    // into the cache when needed; the skin is returned.
    virtual void PrecacheModel(const char* name, cFile* file) {}
    virtual cSkin* PrecacheSkin(const char* name, cFile* file) { return nullptr; }
    virtual void PrecacheAnimPak(cSkin* skin, const char* name, cFile* file) {}
    // Loads a model by name with its skins and animation paks into the cache.
    virtual void Precache(const char* name) {}
    // A precache pass over the cached definitions, bracketed; the pass acts only
    // while the precache mode is on, as the server sets it around a map load.
    virtual void BeginPrecache() {}
    virtual void EndPrecache() {}
    void SetPrecacheMode(int on) { m_dwFlags = on ? (m_dwFlags | FLAG_PRECACHE) : (m_dwFlags & ~FLAG_PRECACHE); }
    int GetPrecacheMode() const { return (m_dwFlags & FLAG_PRECACHE) ? 1 : 0; }

    static constexpr uint32_t FLAG_PRECACHE = 0x1;

protected:
    uint32_t m_dwFlags = 0;
};

// Null until the render interface creates the model manager.
extern cModelManager* g_pModelManager;

// Switches of the model drawing that console variables link to.
extern int32_t rDrawTotalAABB;
extern int32_t rDrawSkel;
extern int32_t rDrawModel;
extern int32_t rDrawBound;
extern int32_t rDrawAxis;
extern float rLodLevel;
extern float rShadowLod;
