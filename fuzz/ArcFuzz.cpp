// .ARC archives: the header and the zlib directory, then every member it
// enters, opened in each mode and read through.

#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "engine/core/io/ArcArchive.h"
#include "engine/core/io/DirList.h"
#include "engine/core/io/File.h"
#include "engine/core/io/FileEntryPool.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteScratch("fuzz.arc", data, size);
    {
        cDirList dirs;
        cArcArchive archive;
        fuzz::Load([&] {
            if (!archive.SetHome(path.c_str()))
                return;
            fuzz::ExerciseMembers(archive);
        });
    }
    FileSystemFreeAllStaticMemory();
    return 0;
}
