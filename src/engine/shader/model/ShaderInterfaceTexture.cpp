/*
 * Turns texture names from the shader script into a list of entries and later weeds out those that
 * cannot be used. AddTexture normalises a name in a local buffer, GetTexture parses it as a plain
 * file name or a descriptor, and the entry joins the list with its newly allocated name. AddFlags
 * marks the entries present, and CheckValidation reads those flags, so it has to run after them.
 * The name strings are freed by hand, as the entry struct has no destructor.
 */
#include "engine/shader/model/ShaderInterfaceTexture.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/texture/Texture.h"
#include "engine/shader/manager/TextureManager.h"
#include "engine/shader/model/ShaderInterfaceFunction.h"

namespace {

bool IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == ':';
}

// Splits at runs of separators and yields no empty tokens. The asterisk is not a separator: "*
// NAME: A.TGA" gives "*", "NAME" and "A.TGA", and the lone "*" matches no key.
std::vector<std::string> Tokens(const char* text)
{
    std::vector<std::string> tokens;
    for (const char* at = text; *at;) {
        while (*at && IsSeparator(*at))
            ++at;
        const char* end = at;
        while (*end && !IsSeparator(*end))
            ++end;
        if (end != at)
            tokens.emplace_back(at, size_t(end - at));
        at = end;
    }
    return tokens;
}

bool Is(const std::string& token, const char* key)
{
    return strcasecmp(token.c_str(), key) == 0;
}

// A decimal integer at the start of the value, or the old size.
int32_t SizeOf(const std::string& value, int32_t old)
{
    const char* start = value.c_str();
    char* end = nullptr;
    // With no digits strtol leaves end at start and the old size stays: "256X" gives 256, while
    // "AUTO" keeps the -1 of a fresh entry.
    const long n = strtol(start, &end, 10);
    return end != start ? int32_t(n) : old;
}

void FreeEntry(tShaderTextureEntry& entry)
{
    if (entry.m_szName)
        cDebugSystem::SafeFree(entry.m_szName);
    entry.m_szName = nullptr;
}

} // namespace

cShaderInterfaceTexture::cShaderInterfaceTexture() : m_pAnimation(new cShaderInterfaceFunction(0.0f)) {}

cShaderInterfaceTexture::~cShaderInterfaceTexture()
{
    for (int i = 0; i < m_Entries.GetCount(); ++i)
        FreeEntry(*m_Entries.GetAt(i));
    delete m_pAnimation;
}

bool cShaderInterfaceTexture::AddTexture(const char* name)
{
    guard(cShaderInterfaceTexture::AddTexture);
    if (!name)
        return false;
    const size_t length = strlen(name);
    if (length >= size_t(kNameBuffer)) {
        Printf(CH_SHADERMAN, "Texture name of %zu characters refused: at most %d\n", length, kNameBuffer - 1);
        return false;
    }
    char buffer[kNameBuffer];
    // Runs to length inclusive so that the terminator is copied too. The cast in the loop matters:
    // toupper is undefined for most negative values, which a plain char above 127 may become.
    for (size_t i = 0; i <= length; ++i) {
        const char c = char(toupper(static_cast<unsigned char>(name[i])));
        buffer[i] = c == '\\' ? '/' : c;
    }
    const char* start = buffer;
    // A script name \Maps\a.tga is /MAPS/A.TGA at this point and leaves the loop as MAPS/A.TGA.
    while (*start == '/')
        ++start;
    bool fits = true;
    tShaderTextureEntry entry = GetTexture(start, &fits);
    if (!fits) {
        Printf(CH_SHADERMAN, "Texture descriptor refused: its name does not fit %d characters ('%.80s')\n",
               kDescriptorNameBuffer - 1, start);
        return false;
    }
    m_Entries.Insert(entry);
    return true;
    unguard;
}

tShaderTextureEntry cShaderInterfaceTexture::GetTexture(const char* name, bool* fits)
{
    tShaderTextureEntry entry;
    if (fits)
        *fits = true;
    if (!name)
        return entry;
    if (!strchr(name, '*')) {
        entry.m_szName = sstrdup(name);
        return entry;
    }
    const std::vector<std::string> tokens = Tokens(name);
    const size_t count = tokens.size();
    int faces = 1;
    size_t at = 0;
    // Each pass tries the keys in turn and the loop repeats, so a key may follow any other. The
    // blocks test the position again because the one before may have used up the last token. A key
    // with no value ends the parse and returns what was gathered so far.
    while (at < count) {
        bool matched = false;
        if (at < count && Is(tokens[at], "Type")) {
            if (at + 1 >= count)
                return entry;
            const std::string& value = tokens[at + 1];
            if (Is(value, "TargetTexture")) {
                entry.m_nType = TEXTURE_TYPE_EMPTY;
                entry.m_dwFlags |= TEXTURE_FLAG_TARGET;
            } else if (Is(value, "TargetTextureAndZBuffer")) {
                entry.m_nType = TEXTURE_TYPE_EMPTY;
                entry.m_dwFlags |= TEXTURE_FLAG_TARGET | TEXTURE_FLAG_ZBUFFER;
            } else if (Is(value, "VoidTexture")) {
                entry.m_nType = TEXTURE_TYPE_EMPTY;
            } else if (Is(value, "FileTexture")) {
                entry.m_nType = TEXTURE_TYPE_FILE;
            } else if (Is(value, "FileTextureDXT1")) {
                entry.m_nType = TEXTURE_TYPE_FILE;
                entry.m_dwFlags |= TEXTURE_FLAG_DXT1;
            } else if (Is(value, "FileTextureDXT3")) {
                entry.m_nType = TEXTURE_TYPE_FILE;
                entry.m_dwFlags |= TEXTURE_FLAG_DXT3;
            } else if (Is(value, "FileTextureDXT5")) {
                entry.m_nType = TEXTURE_TYPE_FILE;
                entry.m_dwFlags |= TEXTURE_FLAG_DXT5;
            } else if (Is(value, "LightMapTexture")) {
                // The type stays as it was; this flag lets a named entry pass CheckValidation
                // without asking the texture manager.
                entry.m_dwFlags |= TEXTURE_FLAG_LIGHTMAP;
            }
            at += 2;
            matched = true;
        }
        if (at < count && Is(tokens[at], "Format")) {
            if (at + 1 >= count)
                return entry;
            const std::string& value = tokens[at + 1];
            if (Is(value, "CubeMap")) {
                // Sets how many tokens a later Name takes, so for a cube map Format has to come
                // before Name.
                faces = 6;
                entry.m_dwFlags |= TEXTURE_FLAG_CUBEMAP;
            } else if (Is(value, "Texture")) {
                faces = 1;
                entry.m_dwFlags &= ~uint32_t(TEXTURE_FLAG_CUBEMAP);
            } else if (Is(value, "FrontBuffer")) {
                faces = 1;
                entry.m_dwFlags |= TEXTURE_FLAG_FRONTBUFFER;
            } else if (Is(value, "EnvBump")) {
                faces = 1;
                entry.m_dwFlags |= TEXTURE_FLAG_ENVBUMP;
            } else if (Is(value, "LumEnvBump")) {
                faces = 1;
                entry.m_dwFlags |= TEXTURE_FLAG_LUMENVBUMP;
            }
            at += 2;
            matched = true;
        }
        if (at < count && Is(tokens[at], "Name")) {
            if (at + 1 >= count)
                return entry;
            ++at;
            std::string text;
            if (faces == 1) {
                text = tokens[at++];
            } else {
                // Joins up to six face names, each followed by a blank: A B C D E F gives 12
                // characters.
                for (int face = 0; face < faces && at < count; ++face, ++at)
                    text += tokens[at] + " ";
            }
            // A repeated Name replaces the earlier one, which is freed first.
            if (entry.m_szName)
                cDebugSystem::SafeFree(entry.m_szName);
            entry.m_szName = nullptr;
            // The limit counts the terminator, so 527 characters still fit.
            if (text.size() >= size_t(kDescriptorNameBuffer)) {
                if (fits)
                    *fits = false;
            } else {
                entry.m_szName = sstrdup(text.c_str());
            }
            matched = true;
        }
        if (at < count && Is(tokens[at], "Width")) {
            if (at + 1 >= count)
                return entry;
            entry.m_nWidth = SizeOf(tokens[at + 1], entry.m_nWidth);
            at += 2;
            matched = true;
        }
        if (at < count && Is(tokens[at], "Height")) {
            if (at + 1 >= count)
                return entry;
            entry.m_nHeight = SizeOf(tokens[at + 1], entry.m_nHeight);
            at += 2;
            matched = true;
        }
        if (!matched)
            ++at;
    }
    return entry;
}

// Reaches the entries present now; those added later do not get the flags.
void cShaderInterfaceTexture::AddFlags(uint32_t flags)
{
    for (int i = 0; i < m_Entries.GetCount(); ++i)
        m_Entries.GetAt(i)->m_dwFlags |= flags;
}

bool cShaderInterfaceTexture::CheckValidation()
{
    guard(cShaderInterfaceTexture::CheckValidation);
    for (int i = 0; i < m_Entries.GetCount();) {
        tShaderTextureEntry& entry = *m_Entries.GetAt(i);
        // A descriptor without a Name names nothing the texture manager could load.
        bool keep = entry.m_szName != nullptr;
        // Without a texture manager, entries not marked as light maps are dropped.
        if (keep && !(entry.m_dwFlags & TEXTURE_FLAG_LIGHTMAP))
            keep = g_pTextureManager
                   && g_pTextureManager->CheckValidation(entry.m_nType, int(entry.m_dwFlags), entry.m_szName);
        if (keep) {
            // The index moves on only past a kept entry; after a removal the same slot is checked
            // again.
            ++i;
            continue;
        }
        FreeEntry(entry);
        m_Entries.Remove(i);
    }
    if (!m_pAnimation->CheckValidation())
        m_pAnimation->Load(1.0f);
    return m_Entries.GetCount() > 0;
    unguard;
}
