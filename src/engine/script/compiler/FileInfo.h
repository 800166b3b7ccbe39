#pragma once
// The record of one compiled source file: its module's place in the code and
// string tables, its names, its parse result and its module image.

#include <cstdint>

class cIntCod;
class cMemFile;
class cTreeNod;

class cFileInfo
{
public:
    cFileInfo() = default;
    cFileInfo(const cFileInfo&) = delete;
    cFileInfo& operator=(const cFileInfo&) = delete;
    // Frees the names and the class index offsets; frees the module image's
    // memory block, then deletes the memory file.
    virtual ~cFileInfo();

    int32_t m_iCodeStart = 0;
    int32_t m_iCodeCount = 0;
    int32_t m_iModule = -1;
    int32_t m_iFirstString = 0;
    int32_t m_iStringCount = 0;
    int32_t* m_pClassOffsets = nullptr;  // counted allocation
    char* m_pBaseName = nullptr;         // counted allocation
    char* m_pSourcePath = nullptr;       // counted allocation
    cIntCod* m_pFirstCode = nullptr;
    cTreeNod* m_pStatements = nullptr;
    cMemFile* m_pImage = nullptr;
};
