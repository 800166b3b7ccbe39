#pragma once
// Zip archives as sources: single-disk archives with members stored or deflated.

#include <cstdint>

#include "engine/core/io/Archive.h"

class cDiskFile;

class cZipArchive : public cArchive
{
public:
    enum { END_RECORD_SIZE = 22, DIR_RECORD_SIZE = 46, LOCAL_HEADER_SIZE = 30, MAX_BACK = 65535 };

    cZipArchive();
    ~cZipArchive() override;

    void Release() override;
    int SetHome(const char* path) override;
    cFile* Open(const char* name, int mode) override;

    // Offset of the end of central directory record, or 0.
    int64_t CentralDirectoryEnd();

private:
    cDiskFile* m_pFile;
};
