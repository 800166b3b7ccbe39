/*
 * Puts an open C file behind the stream interface; without a file, transfers, position and size
 * all come back as 0.
 */
#include "engine/physics/constraint/FileStream.h"

int cFileStream::InternalRead(int size, void* destination)
{
    return m_pFile && size > 0 ? static_cast<int>(std::fread(destination, 1, static_cast<size_t>(size), m_pFile)) : 0;
}

int cFileStream::InternalWrite(int size, const void* source)
{
    return m_pFile && size > 0 ? static_cast<int>(std::fwrite(source, 1, static_cast<size_t>(size), m_pFile)) : 0;
}

int cFileStream::GetPos()
{
    return m_pFile ? static_cast<int>(std::ftell(m_pFile)) : 0;
}

int cFileStream::GetSize()
{
    if (!m_pFile)
        return 0;
    // The size is found by seeking to the end, so the position is put back for the next transfer.
    const long here = std::ftell(m_pFile);
    if (here < 0 || std::fseek(m_pFile, 0, SEEK_END) != 0)
        return 0;
    const long end = std::ftell(m_pFile);
    std::fseek(m_pFile, here, SEEK_SET);
    return end < 0 ? 0 : static_cast<int>(end);
}
