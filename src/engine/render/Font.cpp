#include "engine/render/Font.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"

cFont::cFont() {}
cFont::~cFont() {}

int cFont::Load(const char* name)
{
    guard(cFont::Load);
    m_Name = name ? name : "";
    if (!g_pFileManager || !g_pFileManager->FileExists(m_Name.c_str())) {
        Printf(CH_FONT, "font '%s' not found\n", m_Name.c_str());
        return 0;
    }
    return 1;
    unguard;
}
