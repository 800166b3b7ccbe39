/*
 * Keeps the renderer's textures in a list whose slot numbers are the handles callers hold. Loading
 * by name shares a texture already present or makes one through the back end and puts it in the
 * first free slot; deleting counts references down and empties the slot without moving the others.
 * A load batch, open between the begin and end calls, is searched before the whole list. Around a
 * render reset, the caller sizes a block with GetPrecacheSize, fills it with Precache and hands it
 * to Restore, which puts the memory textures back under their old handles.
 */
#include "engine/shader/manager/TextureManager.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/File.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/io/IoPath.h"
#include "engine/core/io/PakStream.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderBlock.h"
#include "engine/render/interface/RenderInterface.h"
#include "engine/render/tables/RenderTables.h"
#include "engine/render/texture/Texture.h"

cTextureManager* g_pTextureManager = nullptr;

namespace {

// The texture manager lives as long as the render interface.
constexpr tRenderManager kTextureManagerLife = RenderManagerOf<cTextureManager, &g_pTextureManager>(20, 0, 30);
// The initialiser runs before main or at library load, when no manager need exist yet, so each
// hook tests the global at the time it is called.
[[maybe_unused]] const bool s_bRegistered = [] {
    RegisterRenderManager(&kTextureManagerLife);
    tRenderHooks& hooks = RenderHooks();
    hooks.m_pfnSetTextureScale = [](float scale) {
        if (g_pTextureManager)
            g_pTextureManager->SetScale(scale);
    };
    hooks.m_pfnLoadTargetTexture = [](const char* name, int width, int height) {
        // A target is made without an image or validation; -1 is the same failure answer
        // LoadTexture gives.
        return g_pTextureManager ? g_pTextureManager->LoadTexture(TEXTURE_TYPE_EMPTY, TEXTURE_FLAG_ALPHA | TEXTURE_FLAG_TARGET,
                                                                  name, nullptr, width, height, 0)
                                 : -1;
    };
    hooks.m_pfnDeleteTexture = [](int index) {
        if (g_pTextureManager)
            g_pTextureManager->DeleteTexture(index);
    };
    return true;
}();

constexpr uint32_t kLightMapFlags = TEXTURE_FLAG_LIGHTMAP | TEXTURE_FLAG_NORESIZE | 0x80;
// A precache record: index, flags, the image's address in an 8-byte slot, width, height.
constexpr int kRecordSize = 4 + 4 + 8 + 4 + 4;

// The configured colour and depth formats of a texture kind (flags AND 7).
struct tKindFormats
{
    int32_t m_nColour;
    int32_t m_nDepth; // 0: the kind has none
};

// Only the low three bits choose, so other flags may be passed along: kind 6 plus any higher flags
// still gives the cube target's colour and depth formats. A colour format of 0 makes
// CheckValidation refuse the kind.
tKindFormats FormatsOf(const tRenderConfig& config, uint32_t kind)
{
    switch (kind & 7) {
    case 0: return { config.m_nTextureFormat, 0 };
    case 1: return { config.m_nTextureFormatAlpha, 0 };
    case 2: return { config.m_nTargetFormat, config.m_nTargetDepth };
    case 3: return { config.m_nTargetFormatAlpha, config.m_nTargetDepthAlpha };
    case 4: return { config.m_nCubeFormat, 0 };
    case 5: return { config.m_nCubeFormatAlpha, 0 };
    case 6: return { config.m_nCubeTargetFormat, config.m_nCubeTargetDepth };
    default: return { config.m_nCubeTargetFormatAlpha, config.m_nCubeTargetDepthAlpha };
    }
}

} // namespace

cTextureManager::cTextureManager() : m_pTextures(new cList<cTexture*>(2048, 256)) {}

cTextureManager::~cTextureManager()
{
    // Must come before the list is deleted, since removing a texture goes through its slot.
    DeleteAll();
    delete m_pLoadBatch;
    delete m_pTextures;
}

// Builds a texture and loads it, but does not list it: the caller must place it in a slot. The
// image pointer is stored, not copied here, so the image has to outlive the texture's use of it.
cTexture* cTextureManager::Make(int type, int flags, const char* name, const void* pixels, int width, int height,
                                float scale)
{
    cTexture* texture = InstanceTextureProc();
    if (!texture)
        return nullptr;
    texture->SetName(name);
    texture->m_nType = type;
    texture->m_pSource = static_cast<const uint32_t*>(pixels);
    texture->m_dwFlags = uint32_t(flags);
    texture->m_nWidth = width;
    texture->m_nHeight = height;
    // Scales only shrink: 0.5 stays 0.5, while 2 becomes 1.
    texture->m_fScale = scale < 1.0f ? scale : 1.0f;
    // What Load makes of a missing file is the back end's business: the texture is kept.
    texture->Load();
    return texture;
}

// Answers the slot number, with one reference for the caller, or -1. When the name is already
// loaded, the type, image and size arguments are ignored.
int cTextureManager::LoadTexture(int type, int flags, const char* name, const void* pixels, int width, int height,
                                 int validate)
{
    guard(cTextureManager::LoadTexture);
    if (validate && !CheckValidation(type, flags, name))
        return -1;
    const int loaded = GetTextureIndex(name);
    if (loaded != -1) {
        cTexture* texture = GetTexture(loaded);
        const uint32_t wanted = uint32_t(flags);
        // Flags are only added, so earlier holders keep what they asked for. Held bits 1 and
        // wanted bits 3 leave bit 2 missing, so the flags become 3 and the texture reloads; wanted
        // bits 1 would change nothing. A render target is shared as it is.
        if (!(texture->m_dwFlags & TEXTURE_FLAG_TARGET) && (wanted & ~texture->m_dwFlags)) {
            texture->m_dwFlags |= wanted;
            texture->Reload();
        }
        ++texture->m_nRefCount;
        return loaded;
    }
    cTexture* texture = Make(type, flags, name, pixels, width, height, m_fScale);
    if (!texture) {
        Printf(CH_TEXTUREMAN, "Couldn't make texture '%s'\n", name ? name : "");
        return -1;
    }
    const int index = AddTexture(texture);
    // Recording the slot lets later requests in the same batch find the name without walking the
    // whole list.
    if (m_pLoadBatch)
        m_pLoadBatch->Insert(index);
    return index;
    unguard;
}

// Puts a texture into a given slot, for Restore: handles held across the reset must keep their
// meaning. Neither the name nor the formats are checked.
int cTextureManager::LoadTexture(int index, int type, int flags, const char* name, const void* pixels, int width,
                                 int height)
{
    guard(cTextureManager::LoadTexture);
    if (index < 0 || index == kLightMapPlaceholder)
        return -1;
    // Grows the list with empty slots up to the index: with 3 slots and index 5, three nulls are
    // inserted. The gaps are skipped by the walks and reused by AddTexture.
    while (m_pTextures->GetCount() <= index)
        m_pTextures->Insert(nullptr);
    // A texture already in the slot stays: it is not lost to the restored one.
    if (*m_pTextures->GetAt(index)) {
        Printf(CH_TEXTUREMAN, "Texture slot %d of '%s' is taken\n", index, name ? name : "");
        return -1;
    }
    float scale = m_fScale;
    const int32_t memory = g_pRender ? g_pRender->GetCaps().m_nTextureMemory : 0;
    // A memory the renderer never measured, or no reference to measure it by, scales nothing.
    if (memory > 0 && m_nMemoryReference > 0)
        scale = float(memory) / float(m_nMemoryReference) * m_fScale;
    cTexture* texture = Make(type, flags, name, pixels, width, height, scale);
    if (!texture)
        return -1;
    m_pTextures->SetAt(texture, index);
    return index;
    unguard;
}

// The counter gives each light map its own name, *LightMap0, *LightMap1 and so on; with a repeated
// name LoadTexture would hand out the earlier image instead of making a new one.
int cTextureManager::LoadLightMap(const void* pixels, int width, int height)
{
    char name[32];
    snprintf(name, sizeof(name), "*LightMap%d", int(m_nLightMaps));
    ++m_nLightMaps;
    return LoadTexture(TEXTURE_TYPE_MEMORY, int(kLightMapFlags), name, pixels, width, height, 0);
}

void cTextureManager::DeleteTexture(int index)
{
    guard(cTextureManager::DeleteTexture);
    cTexture* texture = GetTexture(index);
    if (!texture)
        return;
    // A count of 2 drops to 1 and the texture stays; a count of 1 reaches 0 and it goes. A
    // precached texture nobody loaded starts at 0 and goes at the first call.
    if (--texture->m_nRefCount > 0)
        return;
    RemoveTexture(index);
    unguard;
}

void cTextureManager::DeleteAll()
{
    guard(cTextureManager::DeleteAll);
    // Reference counts are ignored. RemoveTexture empties a slot without shortening the list, so
    // the loop's indices hold until the reset.
    for (int i = 0; i < m_pTextures->GetCount(); ++i)
        if (*m_pTextures->GetAt(i))
            RemoveTexture(i);
    m_pTextures->Reset();
    unguard;
}

// Finds the slot of an exactly matching name, or -1; a null name matches nothing.
int cTextureManager::GetTextureIndex(const char* name) const
{
    if (!name)
        return -1;
    if (m_pLoadBatch)
        for (int i = 0; i < m_pLoadBatch->GetCount(); ++i) {
            const int index = *m_pLoadBatch->GetAt(i);
            // A batch entry may point at a slot emptied or refilled since it was recorded, so both
            // the texture and its name are tested again.
            const cTexture* texture = GetTexture(index);
            if (texture && strcmp(texture->GetName(), name) == 0)
                return index;
        }
    for (int i = 0; i < m_pTextures->GetCount(); ++i) {
        const cTexture* texture = *m_pTextures->GetAt(i);
        if (texture && strcmp(texture->GetName(), name) == 0)
            return i;
    }
    return -1;
}

// Accepts any index, including the -1 of a failed load, and answers null for it as for an empty
// slot.
cTexture* cTextureManager::GetTexture(int index) const
{
    return index >= 0 && index < m_pTextures->GetCount() ? *m_pTextures->GetAt(index) : nullptr;
}

int cTextureManager::GetRefCount(int index) const
{
    const cTexture* texture = GetTexture(index);
    return texture ? texture->m_nRefCount : 0;
}

int cTextureManager::AddTexture(cTexture* texture)
{
    if (!texture)
        return -1;
    ++m_nTextures;
    // The first empty slot is taken before the list grows: with slots A, null, B the new texture
    // gets index 1.
    for (int i = 0; i < m_pTextures->GetCount(); ++i)
        if (!*m_pTextures->GetAt(i)) {
            m_pTextures->SetAt(texture, i);
            return i;
        }
    return m_pTextures->Add(texture);
}

void cTextureManager::RemoveTexture(int index)
{
    cTexture* texture = GetTexture(index);
    if (!texture)
        return;
    delete texture;
    --m_nTextures;
    // The slot is emptied rather than removed, because closing the gap would shift the handles of
    // the textures behind it.
    m_pTextures->SetAt(nullptr, index);
}

// Decides whether a load may go ahead. A name already loaded passes at once, since LoadTexture
// will share it; otherwise the renderer's formats must cover the flags, and file textures must
// also have their files.
bool cTextureManager::CheckValidation(int type, int flags, const char* name) const
{
    guard(cTextureManager::CheckValidation);
    if (GetTextureIndex(name) != -1)
        return true;
    const uint32_t bits = uint32_t(flags);
    // Without a renderer there is no configuration to test against, so only the file checks
    // remain.
    if (g_pRender) {
        const tRenderConfig& config = g_pRender->GetConfig();
        const tKindFormats formats = FormatsOf(config, bits);
        if (!formats.m_nColour)
            return false;
        if ((bits & TEXTURE_FLAG_ZBUFFER) && !formats.m_nDepth)
            return false;
        if ((bits & TEXTURE_FLAG_ENVBUMP) && !config.m_nBumpFormat)
            return false;
        if ((bits & TEXTURE_FLAG_LUMENVBUMP) && !config.m_nLumBumpFormat)
            return false;
    }
    // Textures that are not read from a file have nothing more to check.
    if (type != TEXTURE_TYPE_FILE)
        return true;
    if (!(bits & TEXTURE_FLAG_CUBEMAP))
        return TextureFileExist(name);
    // Six face names separated by white space, each file there: the loader reads every
    // face, and one missing would make the whole cube the placeholder. Each missing face is
    // logged; a face too long for its 255 characters names no file.
    const char* at = name ? name : "";
    int faces = 0;
    bool all = true;
    for (; faces < 6; ++faces) {
        // The cast matters: isspace is undefined for negative char values, which bytes above 127
        // can be.
        while (*at && isspace(static_cast<unsigned char>(*at)))
            ++at;
        if (!*at)
            break;
        const char* end = at;
        while (*end && !isspace(static_cast<unsigned char>(*end)))
            ++end;
        // The copy ends the face name with a null, which the name in the middle of the list lacks.
        const std::string faceName(at, size_t(end - at));
        if (faceName.size() > size_t(kMaxCubeFace)) {
            Printf(CH_SYSTEM, "Couldn't load texture '%s'\n", faceName.c_str());
            all = false;
        } else if (!TextureFileExist(faceName.c_str())) {
            all = false;
        }
        at = end;
    }
    // A name without any face is refused too, but without this message.
    if (faces < 6 && faces > 0)
        Printf(CH_SYSTEM, "Cube map '%s' refused: it names %d of its six faces\n", name, faces);
    return faces == 6 && all;
    unguard;
}

bool cTextureManager::TextureFileExist(const char* name) const
{
    guard(cTextureManager::TextureFileExist);
    if (!name || !name[0])
        return false;
    if (g_pFileManager && g_pFileManager->FileExists(name))
        return true;
    Printf(CH_SYSTEM, "Couldn't load texture '%s'\n", name);
    return false;
    unguard;
}

// Calls nest and share one batch. After two begins, the first end lowers the nesting to 1 and
// keeps the batch; the second deletes it.
void cTextureManager::BeginTextureLoad()
{
    if (!m_pLoadBatch)
        m_pLoadBatch = new cList<int32_t>(128, 16);
    ++m_nLoadNesting;
}

void cTextureManager::EndTextureLoad()
{
    // An end without a begin is ignored, so the nesting cannot fall below 0 and upset the next
    // pair.
    if (m_nLoadNesting <= 0)
        return;
    if (--m_nLoadNesting == 0) {
        delete m_pLoadBatch;
        // Lookups and loads take a null batch to mean that none is open.
        m_pLoadBatch = nullptr;
    }
}

// Must count the same textures as Precache writes, or the block would be too small. Each record
// takes 24 bytes, so two memory textures need 8 + 48 + 4 = 60.
int cTextureManager::GetPrecacheSize() const
{
    int records = 0;
    for (int i = 0; i < m_pTextures->GetCount(); ++i)
        if (const cTexture* texture = *m_pTextures->GetAt(i); texture && texture->m_nType == TEXTURE_TYPE_MEMORY)
            ++records;
    return 8 + kRecordSize * records + 4;
}

// The block lives in memory only, from the precache to the restore of the same reset, so
// the images' addresses stay valid: their creators keep them.
void cTextureManager::Precache(void* block) const
{
    guard(cTextureManager::Precache);
    // The record count comes first in the block but is known only after the walk, so writing
    // starts 4 bytes in, at the scale, and the count is filled in last.
    cRenderBlockWriter out(static_cast<uint8_t*>(block) + 4);
    out.Float(m_fScale);
    uint32_t records = 0;
    for (int i = 0; i < m_pTextures->GetCount(); ++i) {
        const cTexture* texture = *m_pTextures->GetAt(i);
        if (!texture || texture->m_nType != TEXTURE_TYPE_MEMORY)
            continue;
        // The image's own size once the back end recorded it, else the size it was asked with.
        const bool sourced = texture->m_nSourceWidth > 0 && texture->m_nSourceHeight > 0;
        // The slot number travels with the image so that Restore can rebuild the same handle.
        out.Int(i);
        out.Word(texture->m_dwFlags);
        out.Pointer(texture->m_pSource);
        out.Int(sourced ? texture->m_nSourceWidth : texture->m_nWidth);
        out.Int(sourced ? texture->m_nSourceHeight : texture->m_nHeight);
        ++records;
    }
    cRenderBlockWriter(block).Word(records);
    unguard;
}

// Reads the fields in exactly the order Precache wrote them: count, scale, then index, flags,
// address, width and height for each record. The old textures must be out of their slots first, as
// a taken slot is logged and its record skipped.
void cTextureManager::Restore(const void* block)
{
    guard(cTextureManager::Restore);
    if (!block)
        return;
    cRenderBlockReader in(block);
    const uint32_t records = in.Word();
    // Set before the loop because the load by index derives each texture's scale from it.
    m_fScale = in.Float();
    for (uint32_t i = 0; i < records; ++i) {
        const int index = in.Int();
        const uint32_t flags = in.Word();
        const void* pixels = in.Pointer();
        const int width = in.Int();
        const int height = in.Int();
        char name[32];
        snprintf(name, sizeof(name), "*LightMap%u", i);
        LoadTexture(index, TEXTURE_TYPE_MEMORY, int(flags), name, pixels, width, height);
    }
    unguard;
}

// Changes the scale of the file textures and reloads them, which makes a change costly; an equal
// value returns early. Values are held between 0.1 and 1, so 0.05 becomes 0.1 and 3 becomes 1.
// Textures of other types are left alone, but later loads of any type start from the new scale.
void cTextureManager::SetScale(float scale)
{
    guard(cTextureManager::SetScale);
    if (scale == m_fScale)
        return;
    if (scale >= 1.0f)
        scale = 1.0f;
    else if (scale <= 0.1f)
        scale = 0.1f;
    m_fScale = scale;
    for (int i = 0; i < m_pTextures->GetCount(); ++i)
        if (cTexture* texture = *m_pTextures->GetAt(i); texture && texture->m_nType == TEXTURE_TYPE_FILE) {
            texture->m_fScale = scale;
            texture->Reload();
        }
    unguard;
}

// Lists a file texture under its upper-case name without calling Load and without giving the
// caller a reference.
void cTextureManager::PrecacheTexture(int data, const char* name)
{
    guard(cTextureManager::PrecacheTexture);
    if (!name)
        return;
    // This limit is what keeps the copy below, with its terminator, inside the buffer.
    if (strlen(name) > size_t(kMaxPrecacheName)) {
        Printf(CH_TEXTUREMAN, "Texture name longer than %d characters refused: '%.64s...'\n", kMaxPrecacheName, name);
        return;
    }
    char upper[kMaxPrecacheName + 1];
    size_t i = 0;
    for (; name[i]; ++i)
        upper[i] = char(toupper(static_cast<unsigned char>(name[i])));
    upper[i] = '\0';
    if (GetTextureIndex(upper) != -1)
        return;
    cTexture* texture = InstanceTextureProc();
    if (!texture)
        return;
    texture->SetName(upper);
    texture->m_nType = TEXTURE_TYPE_FILE;
    texture->m_dwFlags = 0;
    texture->m_pSource = nullptr;
    texture->m_nWidth = texture->m_nHeight = 0;
    texture->m_fScale = 1.0f;
    // The name has no 32-bit word to travel in: the operation does nothing with either.
    texture->Nop(data, 0);
    // Nobody holds the texture yet; the first LoadTexture that finds the name raises the count to
    // 1.
    texture->m_nRefCount = 0;
    const int index = AddTexture(texture);
    if (m_pLoadBatch)
        m_pLoadBatch->Insert(index);
    unguard;
}

// Copies the source file of each file texture to the prefix followed by its name. A name that
// fails a check or a file that cannot be opened is skipped, and the rest go on.
void cTextureManager::DumpTexturesFiles(const char* prefix) const
{
    guard(cTextureManager::DumpTexturesFiles);
    if (!prefix)
        return;
    const size_t prefixLength = strlen(prefix);
    for (int i = 0; i < m_pTextures->GetCount(); ++i) {
        const cTexture* texture = *m_pTextures->GetAt(i);
        if (!texture || texture->m_nType != TEXTURE_TYPE_FILE)
            continue;
        const char* name = texture->GetName();
        const size_t length = strlen(name);
        // Both the name alone and the joined path have a limit; the message cuts the name to 64
        // characters.
        if (length > size_t(kMaxDumpName) || prefixLength + length > size_t(kMaxDumpPath)) {
            Printf(CH_SYSTEM, "dump: '%s%.64s...' does not fit in %d characters, refused\n", prefix, name, kMaxDumpPath);
            continue;
        }
        // The name comes from scripts: it stays below the prefix.
        if (!IoToolIsSafeOutputName(name)) {
            Printf(CH_SYSTEM, "dump: '%s' leads outside '%s', refused\n", name, prefix);
            continue;
        }
        const std::string path = std::string(prefix) + name;
        // Prepares the path before the file is opened for writing.
        IoToolMakePath(path.c_str());
        Printf(CH_SYSTEM, "dump '%s'\n", path.c_str());
        cFile* source = cTexture::OpenTextureFile(name);
        if (!source)
            continue;
        if (FILE* out = PakFopen(path.c_str(), "wb")) {
            std::vector<uint8_t> chunk(65536);
            int64_t read;
            // Copies in pieces of up to 65536 bytes, writing just what each read returned, so the
            // last piece may be short; 0 or a negative answer ends the copy.
            while ((read = source->Read(chunk.data(), int64_t(chunk.size()))) > 0)
                PakFwrite(chunk.data(), 1, size_t(read), out);
            PakFclose(out);
        } else {
            Printf(CH_SYSTEM, "error while dumping '%s'\n", path.c_str());
        }
        // Runs whether or not the output could be opened, so the source is closed in both cases.
        g_pFileManager->Close(&source);
    }
    unguard;
}

// Adds up the recorded memory of textures of every type; empty slots add nothing.
int cTextureManager::GetTexturesMemory() const
{
    int bytes = 0;
    for (int i = 0; i < m_pTextures->GetCount(); ++i)
        if (const cTexture* texture = *m_pTextures->GetAt(i))
            bytes += texture->m_nMemorySize;
    return bytes;
}

// Differs from GetTexturesMemory in two ways: only file textures count, and each adds its
// GetMemoryOriginalSize instead of its recorded memory.
int cTextureManager::GetTexturesSize() const
{
    int bytes = 0;
    for (int i = 0; i < m_pTextures->GetCount(); ++i)
        if (const cTexture* texture = *m_pTextures->GetAt(i); texture && texture->m_nType == TEXTURE_TYPE_FILE)
            bytes += texture->GetMemoryOriginalSize();
    return bytes;
}

// Chooses by flag, not by type. Light maps put back by Restore still count, because their flags
// travel in the record.
int cTextureManager::GetLightMapSize() const
{
    int bytes = 0;
    for (int i = 0; i < m_pTextures->GetCount(); ++i)
        if (const cTexture* texture = *m_pTextures->GetAt(i); texture && (texture->m_dwFlags & TEXTURE_FLAG_LIGHTMAP))
            bytes += texture->m_nMemorySize;
    return bytes;
}

void cTextureManager::Report() const
{
    guard(cTextureManager::Report);
    // Walks the textures and their formats and prints nothing.
    for (int i = 0; i < m_pTextures->GetCount(); ++i)
        if (const cTexture* texture = *m_pTextures->GetAt(i)) {
            [[maybe_unused]] const char* format = GetDesc(ePixelFormat(texture->m_nPixelFormat));
            [[maybe_unused]] const int32_t bits = GetBpp(texture->m_nPixelFormat);
        }
    unguard;
}
