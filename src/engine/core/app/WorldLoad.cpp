/*
 * Answers whether a pack can be opened by opening it for reading and closing it at once; the other
 * two functions do nothing.
 */
#include "engine/core/app/WorldLoad.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"

void WorldUnLoadMap(int clearCache) {}

int LoadMultiFile(const char* name, cFile* file)
{
    guard(LoadMultiFile);
    // A file passed in counts as success without a look at the name, and it is not closed here.
    if (file)
        return 1;
    if (!g_pFileManager)
        return 0;
    cFile* pack = g_pFileManager->Open(name, FILE_MODE_READ);
    if (!pack)
        return 0;
    g_pFileManager->Close(&pack);
    return 1;
    unguard;
}

void FixMemory() {}
