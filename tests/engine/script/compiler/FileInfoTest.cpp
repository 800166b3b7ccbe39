#include "engine/script/compiler/FileInfo.h"

#include <gtest/gtest.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/MemFile.h"
#include "engine/script/compiler/ExternLink.h"
#include "engine/script/vm/StrHash.h"

// The records own their texts and blocks; the image's block is released by the
// record alone, also when its memory file was told it owns the block, so the
// address sanitizer would see it freed twice.
TEST(FileInfo, RecordsReleaseWhatTheyOwnOnce)
{
    for (const bool imageOwnsBlock : { false, true }) {
        cFileInfo* file = new cFileInfo;
        file->m_pBaseName = ScrStrDup("angler");
        file->m_pSourcePath = ScrStrDup("scripts/angler.scr");
        file->m_pClassOffsets = static_cast<int32_t*>(cDebugSystem::SafeMalloc(4 * sizeof(int32_t)));
        char* block = static_cast<char*>(cDebugSystem::SafeMalloc(64));
        file->m_pImage = new cMemFile(imageOwnsBlock ? 1 : 0);
        ASSERT_EQ(file->m_pImage->Open(block, 64), 1);
        delete file;
    }
    cFileInfo empty;
    EXPECT_EQ(empty.m_iModule, -1);

    cExternLink* link = new cExternLink;
    link->m_pName = ScrStrDup("cFish::Swim");
    EXPECT_EQ(link->m_iModule, -1);
    delete link;
}
