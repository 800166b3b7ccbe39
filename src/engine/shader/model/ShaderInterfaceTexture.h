#pragma once
// The texture of a shader stage as the script names it: one entry per frame, and
// the function that picks the frame.
// - A name without "*" is a file: upper case, slashes for backslashes, no leading
//   slash. A name with "*" is a descriptor of keys and values separated by blanks
//   and colons: "Type", "Format", "Name", "Width", "Height" (any letter case).
// - Names are parsed in buffers of fixed size: a name of 1024 characters or more,
//   and a descriptor Name value of 528 or more, is refused with a log line, never cut.
// - Validation keeps the light maps, and the entries the texture manager can provide.

#include <cstdint>

#include "engine/core/containers/List.h"

class cShaderInterfaceFunction;

struct tShaderTextureEntry
{
    char* m_szName = nullptr;  // owned by whoever stores the entry; may be null
    uint32_t m_dwFlags = 0;    // TEXTURE_FLAG_ bits
    int32_t m_nWidth = -1;
    int32_t m_nHeight = -1;
    int32_t m_nType = 0;       // TEXTURE_TYPE_FILE or TEXTURE_TYPE_EMPTY
};

class cShaderInterfaceTexture
{
public:
    static constexpr int kNameBuffer = 1024;
    static constexpr int kDescriptorNameBuffer = 528;

    cShaderInterfaceTexture();
    virtual ~cShaderInterfaceTexture();
    cShaderInterfaceTexture(const cShaderInterfaceTexture&) = delete;
    cShaderInterfaceTexture& operator=(const cShaderInterfaceTexture&) = delete;

    // Normalises and parses the name and appends its entry; false, logged, for a name
    // that does not fit.
    bool AddTexture(const char* name);
    // The entry of a normalised name; its name is new and goes to the caller. A Name
    // value that does not fit leaves the entry nameless and sets *fits to false.
    static tShaderTextureEntry GetTexture(const char* name, bool* fits = nullptr);
    void AddFlags(uint32_t flags);
    bool CheckValidation();

    int GetNumEntries() const { return m_Entries.GetCount(); }
    const tShaderTextureEntry& GetEntry(int index) const { return *m_Entries.GetAt(index); }
    cShaderInterfaceFunction* GetAnimation() const { return m_pAnimation; }

private:
    cList<tShaderTextureEntry> m_Entries{ 1, 1 };
    cShaderInterfaceFunction* m_pAnimation;  // owned
};
