// .ARC archives: the header and the zlib directory, then every member it
// enters, opened in each mode and read through; the first is opened once more
// and read after the archive and its directory are gone.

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
    std::unique_ptr<cFile> kept;
    {
        cDirList dirs;
        cArcArchive archive;
        fuzz::Load([&] {
            if (!archive.SetHome(path.c_str()))
                return;
            fuzz::ExerciseMembers(archive);
            if (archive.GetCount() > 0) {
                const tFileEntry* entry = archive.GetEntry(0);
                kept.reset(archive.Open((std::string(entry->m_pDir) + entry->m_pName).c_str(), FILE_MODE_READ));
            }
        });
    }
    FileSystemFreeAllStaticMemory();
    fuzz::Load([&] { fuzz::Exercise(kept.get()); });
    kept.reset();
    return 0;
}
