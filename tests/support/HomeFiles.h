#pragma once
// The file manager over a test's home directory: started anew it sees the files
// written before, and it is dropped with the fixture.

#include "engine/core/io/FileManager.h"
#include "support/Files.h"

namespace test {

inline void StartHomeFiles(const cTempDir& home)
{
    delete g_pFileManager;
    g_pFileManager = new cFileManager(".zip", 2);
    g_pFileManager->AddHomeDirectory(home.Path().c_str(), 0);
}

inline void StopHomeFiles()
{
    delete g_pFileManager;
    g_pFileManager = nullptr;
}

} // namespace test
