#include "engine/script/compiler/FileInfo.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/MemFile.h"

cFileInfo::~cFileInfo()
{
    if (m_pBaseName)
        cDebugSystem::SafeFree(m_pBaseName);
    if (m_pSourcePath)
        cDebugSystem::SafeFree(m_pSourcePath);
    if (m_pClassOffsets)
        cDebugSystem::SafeFree(m_pClassOffsets);
    if (m_pImage) {
        // The image block belongs to this record, not to the memory file.
        m_pImage->SetOwnBlock(0);
        if (const char* block = m_pImage->GetBuffer())
            cDebugSystem::SafeFree(const_cast<char*>(block));
        delete m_pImage;
    }
}
