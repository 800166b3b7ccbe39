#pragma once
// Reads one file whole into a buffer of its own in steps its owner polls, then
// hands the content out as a memory file or as a pack.

#include <cstdint>

class cFile;
class cMemFile;
class cMultiFile;

class cAsyncReader
{
public:
    enum eState { STATE_IDLE = 0, STATE_READING = 1, STATE_DONE = 2, STATE_FAILED = 3 };

    explicit cAsyncReader(uint32_t capacity);
    virtual ~cAsyncReader();

    // Afterwards the state is done, reading or failed.
    void StartRead(const char* name);
    // Advances a read in the reading state.
    void Update();
    // Ends the read and closes the file; a finished read keeps its state and bytes.
    void Stop();
    int GetState() const { return m_nState; }
    uint32_t GetCapacity() const { return m_nCapacity; }

    // A new file over the buffer (valid while the reader lives and until its next
    // StartRead), or null when nothing was read.
    cMemFile* GetMemFile();
    cMultiFile* GetMultiFile();
    void CloseFile(cFile** ppFile);

private:
    cFile* m_pFile;
    int m_nState;
    uint32_t m_nSize;
    uint32_t m_nCapacity;
    char* m_pBuffer;
};
