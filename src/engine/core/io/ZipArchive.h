#pragma once
// Zip archives as sources: single-disk archives, Zip64 ones too, with members
// stored or deflated; an encrypted member is not opened, so that a later source answers.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/io/Archive.h"
#include "engine/core/io/ZipFile.h"

class cDiskFile;
class cDiskHandle;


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

    // The members as their local headers stand, from the start of the archive
    // file: the name (room for 257 characters) and the header offset; 0 after the last.
    virtual int SeekNext(char* name, int64_t* offset);
    virtual int SeekFirst(char* name, int64_t* offset);

private:
    cDiskFile* m_pFile;
    int64_t m_nSeekOffset;
    std::string m_DiskPath;  // the home as spelled on disk
    // The file the directory was read from: members read it, never the path,
    // so a file put in the archive's place later is not read at the old offsets.
    std::shared_ptr<cDiskHandle> m_pHandle;
    std::vector<tZipRecord> m_Records;  // reserved once: the entries point into it

    // The directory's place, size and record count, from the Zip64 end record
    // where a locator stands before the end record at end.
    bool ReadEndRecords(int64_t end, uint64_t& dirOffset, uint64_t& dirSize, uint64_t& count);
};
