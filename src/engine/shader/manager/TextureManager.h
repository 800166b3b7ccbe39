#pragma once
// The texture manager: every texture of the program in one table, by index.
// - textures are shared by name (compared exactly): loading a loaded name adds a
//   reference and gives its index, and asking with flag bits the texture lacks
//   reloads it with the union (a render target only gains the reference); the last
//   release deletes it and frees its slot for the next texture;
// - every texture is made through InstanceTextureProc and loaded at once; a file
//   that is missing still gives a texture (CheckValidation asks beforehand);
// - inside a load batch (batches nest) the batch's textures are found first;
// - lightmaps ("*LightMap%d", a counter that only grows) are kept across a device
//   reset: Precache records them, DeleteAll drops everything, Restore makes them
//   again in their slots; every other texture comes back when its owner loads it;
// - one global scale, 0.1 to 1.0, for the file textures;
// - the dump copies each file texture's source file below a prefix; names that
//   would lead outside it or do not fit are refused with a log line, never cut.

#include <cstdint>

#include "engine/core/containers/List.h"

class cTexture;

class cTextureManager
{
public:
    // The light-map placeholder of shader stages: no texture.
    static constexpr int kLightMapPlaceholder = 0x7FFFFFFF;
    // The longest names the fixed buffers of the registering and dumping paths hold.
    static constexpr int kMaxPrecacheName = 259;
    static constexpr int kMaxDumpName = 767;
    static constexpr int kMaxDumpPath = 515;
    static constexpr int kMaxCubeFace = 255;

    cTextureManager();
    virtual ~cTextureManager();
    cTextureManager(const cTextureManager&) = delete;
    cTextureManager& operator=(const cTextureManager&) = delete;

    // The index of the texture, made when the name is new; -1 when validation was asked
    // for and failed.
    int LoadTexture(int type, int flags, const char* name, const void* pixels, int width, int height, int validate);
    // Makes the texture into the empty slot index (the table grows to hold it), scaled for
    // the renderer's texture memory; the count and the batch stay as they are.
    int LoadTexture(int index, int type, int flags, const char* name, const void* pixels, int width, int height);
    // A lightmap from the image, which its creator keeps.
    int LoadLightMap(const void* pixels, int width, int height);
    // Releases one reference; the placeholder and indices of no texture change nothing.
    void DeleteTexture(int index);
    // Deletes every texture, whatever its references, and empties the table.
    void DeleteAll();
    // The index of the texture of that name, -1 when none.
    int GetTextureIndex(const char* name) const;
    // Null for an empty slot or an index outside the table.
    cTexture* GetTexture(int index) const;
    int GetRefCount(int index) const;
    // Stores the texture in the first empty slot; its index.
    int AddTexture(cTexture* texture);
    void RemoveTexture(int index);

    // True when the texture is loaded or can be provided with the configured formats;
    // without a renderer no format is known and only the files are asked.
    bool CheckValidation(int type, int flags, const char* name) const;
    // True when the file manager has the file; a missing one is logged.
    bool TextureFileExist(const char* name) const;

    void BeginTextureLoad();
    void EndTextureLoad();

    int GetPrecacheSize() const;
    void Precache(void* block) const;
    void Restore(const void* block);

    // Clamped to 0.1 .. 1.0; a new value reloads the file textures.
    void SetScale(float scale);
    float GetScale() const { return m_fScale; }

    // Registers a file texture of that name without a reference.
    void PrecacheTexture(int data, const char* name);
    // Copies the source file of every file texture to prefix + its name.
    void DumpTexturesFiles(const char* prefix) const;

    int GetTexturesMemory() const;
    int GetTexturesSize() const;
    int GetLightMapSize() const;
    int GetTextureCount() const { return m_nTextures; }
    void Report() const;
    void ReleaseUnusedTextures() {}

    int32_t m_nMemoryReference = 33554432;  // texture memory that counts as full quality on restore
    int32_t m_nTextures = 0;
    float m_fScale = 1.0f;
    int32_t m_nLoadNesting = 0;
    cList<int32_t>* m_pLoadBatch = nullptr;  // the outermost batch's new indices, in creation order
    cList<cTexture*>* m_pTextures;           // the table; an empty slot holds null
    int32_t m_nLightMaps = 0;                // lightmaps made so far

private:
    // A texture of the back end's class with the request filled in and loaded.
    static cTexture* Make(int type, int flags, const char* name, const void* pixels, int width, int height,
                          float scale);
};

// The one texture manager; null until the render interface creates it.
extern cTextureManager* g_pTextureManager;
