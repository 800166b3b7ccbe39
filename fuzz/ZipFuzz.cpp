// Zip archives: the end record and the central directory, every member it
// enters opened in each mode and read through, and the walk of local headers.

#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "engine/core/io/DirList.h"
#include "engine/core/io/File.h"
#include "engine/core/io/FileEntryPool.h"
#include "engine/core/io/ZipArchive.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteScratch("fuzz.zip", data, size);
    {
        cDirList dirs;
        cZipArchive archive;
        fuzz::Load([&] {
            if (!archive.SetHome(path.c_str()))
                return;
            fuzz::ExerciseMembers(archive);
            char name[260];
            int64_t offset = 0;
            for (int more = archive.SeekFirst(name, &offset); more; more = archive.SeekNext(name, &offset)) {
            }
        });
    }
    FileSystemFreeAllStaticMemory();
    return 0;
}
