#pragma once
// The texture manager. Stand-in until the shader system lands:
// - textures are shared by name (compared exactly): loading a loaded name adds a
//   reference and gives the same index; the last release deletes the texture and
//   frees its slot, which the next texture takes;
// - no file is read: a loaded texture keeps the size it was asked for, as under
//   the null back end; textures made elsewhere (render targets) are added whole;
// - a device reset keeps every texture in the precache block, as nothing reloads
//   them yet, and gives each its slot, size and references back.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/texture/Texture.h"

class cTextureManager
{
public:
    cTextureManager();
    virtual ~cTextureManager();
    cTextureManager(const cTextureManager&) = delete;
    cTextureManager& operator=(const cTextureManager&) = delete;

    // The index of the texture, made when the name is new; -1 when validation was asked for and
    // a file texture's file is missing.
    int LoadTexture(int type, int flags, const char* name, const void* pixels, int width, int height, int validate);
    // A lightmap texture "*LightMap%d" (a new number each) of 32-bit texels, borrowed; its index.
    int LoadLightMap(const uint32_t* texels, int width, int height);
    // Releases one reference; indices of no texture change nothing.
    void DeleteTexture(int index);
    // Deletes every texture, whatever its references.
    void DeleteAll();
    // Takes the texture over with one reference; its index.
    int AddTexture(cTexture* texture);
    // The index of the texture of that name, -1 when absent.
    int GetTextureIndex(const char* name) const;
    // Null for an empty slot or an index outside the table.
    cTexture* GetTexture(int index) const;
    int GetRefCount(int index) const;
    // Live textures.
    int GetTextureCount() const { return m_nTextures; }

    // The global down-scale, 0.1 to 1.0.
    void SetScale(float scale);
    float GetScale() const { return m_fScale; }

    int GetPrecacheSize() const;
    void Precache(void* block) const;
    void Restore(const void* block);

    // Logs the texture list.
    void Report() const;
    // Writes every texture as a TGA file into the directory (a path ending in a separator,
    // made when missing), logging "dump '%s'" for each.
    void DumpTexturesFiles(const char* directory) const;
    void ReleaseUnusedTextures() {}

    // The video memory the texture scale is derived against.
    int32_t m_nRefVideoMemory = 33554432;

private:
    struct tSlot
    {
        cTexture* m_pTexture;
        int32_t m_nRefs;
        int32_t m_nType;
        int32_t m_nFlags;
    };

    int Store(const tSlot& slot);
    // A texture of the back end's class with the name and the size asked.
    static cTexture* Make(const char* name, int width, int height);

    std::vector<tSlot> m_Slots;
    int32_t m_nTextures = 0;
    int32_t m_nLightMaps = 0;
    float m_fScale = 1.0f;
};

// The one texture manager; null until the render interface creates it.
extern cTextureManager* g_pTextureManager;
