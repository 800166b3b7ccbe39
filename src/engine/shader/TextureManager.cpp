/*
 * Keeps textures in a table of slots whose positions are the indices given to callers, so
 * releasing a texture empties its slot without shifting the others. A load first looks the name up
 * and adds a reference on a hit; otherwise Make builds the object and Store places it.
 * GetPrecacheSize, Precache and Restore carry the table over a device reset and have to agree on
 * one block layout. The render side can reach the manager through hooks set by a static
 * initialiser.
 */
#include "engine/shader/TextureManager.h"

#include "engine/render/interface/RenderInterface.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/io/IoPath.h"
#include "engine/render/texture/Texture.h"
#include "engine/render/front/RenderBlock.h"

cTextureManager* g_pTextureManager = nullptr;

namespace {

// The texture manager lives as long as the render interface.
constexpr tRenderManager kTextureManagerLife = RenderManagerOf<cTextureManager, &g_pTextureManager>(20, 0, 30);
// Registration happens during static initialisation, when g_pTextureManager may still be null, so
// the hooks test it at each call instead of capturing it.
[[maybe_unused]] const bool s_bRegistered = [] {
    RegisterRenderManager(&kTextureManagerLife);
    tRenderHooks& hooks = RenderHooks();
    hooks.m_pfnSetTextureScale = [](float scale) {
        if (g_pTextureManager)
            g_pTextureManager->SetScale(scale);
    };
    hooks.m_pfnLoadTargetTexture = [](const char* name, int width, int height) {
        return g_pTextureManager ? g_pTextureManager->LoadTexture(TEXTURE_TYPE_EMPTY, 3, name, nullptr, width, height, 0)
                                 : -1;
    };
    hooks.m_pfnDeleteTexture = [](int index) {
        if (g_pTextureManager)
            g_pTextureManager->DeleteTexture(index);
    };
    return true;
}();

} // namespace


cTextureManager::cTextureManager() {}

cTextureManager::~cTextureManager()
{
    DeleteAll();
}

cTexture* cTextureManager::Make(const char* name, int width, int height)
{
    cTexture* texture = InstanceTextureProc();
    if (!texture)
        return nullptr;
    texture->SetName(name);
    texture->m_nWidth = width;
    texture->m_nHeight = height;
    return texture;
}

// The first empty slot is taken before the table grows: with slots 0 and 2 in use, the next
// texture gets index 1. An index kept after its last release can therefore come to mean another
// texture.
int cTextureManager::Store(const tSlot& slot)
{
    ++m_nTextures;
    for (size_t i = 0; i < m_Slots.size(); ++i)
        if (!m_Slots[i].m_pTexture) {
            m_Slots[i] = slot;
            return int(i);
        }
    m_Slots.push_back(slot);
    return int(m_Slots.size()) - 1;
}

int cTextureManager::LoadTexture(int type, int flags, const char* name, const void* pixels, int width, int height,
                                 int validate)
{
    guard(cTextureManager::LoadTexture);
    // On a hit the texture stays as it is: the type, flags, size and pixels of this call are
    // ignored, and the caller owes one more DeleteTexture.
    const int loaded = GetTextureIndex(name);
    if (loaded != -1) {
        ++m_Slots[size_t(loaded)].m_nRefs;
        return loaded;
    }
    // With validation on, a file texture also counts as missing when it has no name or there is no
    // file manager to ask.
    if (validate && type == TEXTURE_TYPE_FILE && (!name || !g_pFileManager || !g_pFileManager->FileExists(name)))
        return -1;
    cTexture* texture = Make(name, width, height);
    return texture ? Store({ texture, 1, type, flags }) : -1;
    unguard;
}

int cTextureManager::LoadLightMap(const uint32_t* texels, int width, int height)
{
    guard(cTextureManager::LoadLightMap);
    char name[32];
    // The running number keeps the name lookup in LoadTexture from joining two lightmaps into one.
    // The first is "*LightMap0", and the longest possible number still fits the buffer.
    snprintf(name, sizeof name, "*LightMap%d", m_nLightMaps++);
    const int index = LoadTexture(TEXTURE_TYPE_MEMORY, 0, name, texels, width, height, 0);
    // LoadTexture records the type only in the slot, so the texture itself gets its type and
    // texels here. The pointer is stored without a copy, so the texels must stay alive as long as
    // the texture reads them.
    if (cTexture* texture = GetTexture(index)) {
        texture->m_nType = TEXTURE_TYPE_MEMORY;
        texture->m_pSource = texels;
    }
    return index;
    unguard;
}

void cTextureManager::DeleteTexture(int index)
{
    guard(cTextureManager::DeleteTexture);
    // This test covers both the range and the empty slot, so the slot access below needs no check
    // of its own.
    if (!GetTexture(index))
        return;
    tSlot& slot = m_Slots[size_t(index)];
    if (--slot.m_nRefs > 0)
        return;
    delete slot.m_pTexture;
    // An empty slot makes GetTexture answer null for this index and lets Store use it again.
    slot = { nullptr, 0, 0, 0 };
    --m_nTextures;
    unguard;
}

void cTextureManager::DeleteAll()
{
    for (tSlot& slot : m_Slots)
        delete slot.m_pTexture;
    // Dropping the slots restarts the indices at 0, so none handed out earlier may be used
    // afterwards. The lightmap counter and the scale are kept.
    m_Slots.clear();
    m_nTextures = 0;
}

int cTextureManager::AddTexture(cTexture* texture)
{
    if (!texture)
        return -1;
    return Store({ texture, 1, TEXTURE_TYPE_EMPTY, 0 });
}

int cTextureManager::GetTextureIndex(const char* name) const
{
    if (!name)
        return -1;
    // AddTexture does not check names, so two live textures can share one; the lowest index is
    // then found.
    for (size_t i = 0; i < m_Slots.size(); ++i)
        if (m_Slots[i].m_pTexture && strcmp(m_Slots[i].m_pTexture->GetName(), name) == 0)
            return int(i);
    return -1;
}

cTexture* cTextureManager::GetTexture(int index) const
{
    return index >= 0 && size_t(index) < m_Slots.size() ? m_Slots[size_t(index)].m_pTexture : nullptr;
}

int cTextureManager::GetRefCount(int index) const
{
    return GetTexture(index) ? m_Slots[size_t(index)].m_nRefs : 0;
}

void cTextureManager::SetScale(float scale)
{
    if (scale >= 1.0f)
        scale = 1.0f;
    else if (scale <= 0.1f)
        scale = 0.1f;
    m_fScale = scale;
}

// The block: count, scale, then for each live texture its index, type, flags, width, height,
// references and the length and bytes of its name.
int cTextureManager::GetPrecacheSize() const
{
    // Count and scale take 8 bytes, and each live texture adds seven 4-byte fields and its name
    // without a terminator. A single texture named "wall" gives 8 + 28 + 4 = 40. A field added to
    // Precache must be added here and in Restore too.
    size_t size = 8;
    for (const tSlot& slot : m_Slots)
        if (slot.m_pTexture)
            size += 7 * 4 + strlen(slot.m_pTexture->GetName());
    return int(size);
}

void cTextureManager::Precache(void* block) const
{
    cRenderBlockWriter out(block);
    out.Int(m_nTextures);
    out.Float(m_fScale);
    for (size_t i = 0; i < m_Slots.size(); ++i) {
        const tSlot& slot = m_Slots[i];
        if (!slot.m_pTexture)
            continue;
        const char* name = slot.m_pTexture->GetName();
        // Empty slots are left out of the block, so the index is written for Restore to put the
        // texture back in the same place.
        out.Int(int32_t(i));
        out.Int(slot.m_nType);
        out.Int(slot.m_nFlags);
        out.Int(slot.m_pTexture->GetWidth());
        out.Int(slot.m_pTexture->GetHeight());
        out.Int(slot.m_nRefs);
        out.Int(int32_t(strlen(name)));
        out.Bytes(name, strlen(name));
    }
}

void cTextureManager::Restore(const void* block)
{
    guard(cTextureManager::Restore);
    if (!block)
        return;
    cRenderBlockReader in(block);
    const int count = in.Int();
    m_fScale = in.Float();
    for (int n = 0; n < count; ++n) {
        const int index = in.Int();
        const int type = in.Int();
        const int flags = in.Int();
        const int width = in.Int();
        const int height = in.Int();
        const int refs = in.Int();
        std::string name(size_t(in.Int()), '\0');
        in.Bytes(name.data(), name.size());
        // The whole record has been read by now, so skipping it still leaves the reader at the
        // start of the next one.
        if (index < 0)
            continue;
        // Growing fills the gap with empty slots: index 5 in an empty table makes six slots, and 0
        // to 4 remain free for Store until a record claims them.
        if (m_Slots.size() <= size_t(index))
            m_Slots.resize(size_t(index) + 1, { nullptr, 0, 0, 0 });
        // A texture already in the slot wins over the record; overwriting it would lose the only
        // pointer to it.
        if (m_Slots[size_t(index)].m_pTexture)
            continue;
        if (cTexture* texture = Make(name.c_str(), width, height)) {
            m_Slots[size_t(index)] = { texture, refs, type, flags };
            // Store is bypassed because the index is given, so the live count is raised here.
            ++m_nTextures;
        }
    }
    unguard;
}

void cTextureManager::Report() const
{
    guard(cTextureManager::Report);
    Printf(CH_TEXTUREMAN, "%d textures\n", GetTextureCount());
    for (const tSlot& slot : m_Slots)
        if (const cTexture* texture = slot.m_pTexture)
            Printf(CH_TEXTUREMAN, "  '%s' %dx%d\n", texture->GetName(), texture->GetWidth(), texture->GetHeight());
    unguard;
}

void cTextureManager::DumpTexturesFiles(const char* directory) const
{
    guard(cTextureManager::DumpTexturesFiles);
    if (!directory)
        return;
    IoToolMakePath(directory);
    for (const tSlot& slot : m_Slots) {
        cTexture* texture = slot.m_pTexture;
        if (!texture)
            continue;
        // One file a texture, straight in the directory.
        std::string name = texture->GetName();
        // Separators and colons in the name would lead into other directories, so "env/sky:day"
        // becomes "env_sky_day.tga". The directory is prefixed afterwards and keeps its own
        // separators.
        for (char& c : name)
            if (c == '\\' || c == '/' || c == ':')
                c = '_';
        name = std::string(directory) + name + ".tga";
        Printf(CH_TEXTUREMAN, "dump '%s'\n", name.c_str());
        texture->Save(name.c_str());
    }
    unguard;
}
