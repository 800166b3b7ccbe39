/*
 * Loads a whole file into one reusable buffer over several calls. StartRead opens the file
 * stepwise and makes the first read, Update is called repeatedly until the state leaves
 * STATE_READING, and GetMemFile or GetMultiFile then open the loaded bytes. A new StartRead reuses
 * the buffer, so earlier contents are lost.
 */
#include "engine/core/io/AsyncReader.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/io/MemFile.h"
#include "engine/core/io/MultiFile.h"

cAsyncReader::cAsyncReader(uint32_t capacity)
    : m_pFile(nullptr), m_nState(STATE_IDLE), m_nSize(0), m_nCapacity(capacity), m_pBuffer(nullptr)
{
    guard(cAsyncReader::cAsyncReader);
    m_pBuffer = static_cast<char*>(cDebugSystem::SafeMalloc(static_cast<size_t>(capacity) + 2048));
    unguard;
}

cAsyncReader::~cAsyncReader()
{
    Stop();
    cDebugSystem::SafeFree(m_pBuffer);
}

void cAsyncReader::StartRead(const char* name)
{
    guard(cAsyncReader::StartRead);
    Stop();
    // Stop leaves STATE_DONE standing, so the state of the previous read is cleared here.
    m_nState = STATE_IDLE;
    m_nSize = 0;
    if (!g_pFileManager || !name) {
        m_nState = STATE_FAILED;
        return;
    }
    m_pFile = g_pFileManager->Open(name, FILE_MODE_STEPWISE);
    if (!m_pFile) {
        m_nState = STATE_FAILED;
        return;
    }
    m_pFile->SetReadAhead(0);
    // Compared at full width: a file of 4 GB or more must not pass as a small one.
    if (m_pFile->GetSize() > static_cast<int64_t>(m_nCapacity)) {
        Stop();
        // Set after Stop, which would turn it back into STATE_IDLE.
        m_nState = STATE_FAILED;
        return;
    }
    m_nSize = static_cast<uint32_t>(m_pFile->GetSize());
    const int64_t got = m_pFile->Read(m_pBuffer, m_nSize);
    // An empty file is done at once with 0 of 0 bytes, but GetMemFile and GetMultiFile return null
    // for it.
    if (got == static_cast<int64_t>(m_nSize))
        m_nState = STATE_DONE;
    else if (got < 0)
        m_nState = STATE_FAILED;
    else
        m_nState = STATE_READING;
    if (m_nState == STATE_FAILED) {
        Stop();
        m_nState = STATE_FAILED;
        m_nSize = 0;
    }
    unguard;
}

void cAsyncReader::Update()
{
    guard(cAsyncReader::Update);
    if (m_nState != STATE_READING || !m_pFile)
        return;
    // Each poll passes the start of the buffer and the full size again, not the remainder.
    const int64_t got = m_pFile->Read(m_pBuffer, m_nSize);
    if (got == static_cast<int64_t>(m_nSize) || m_pFile->Tell() >= m_pFile->GetSize()) {
        m_nState = STATE_DONE;
    } else if (got < 0) {
        // The source can deliver no more: polling on would never end.
        Stop();
        m_nState = STATE_FAILED;
        m_nSize = 0;
    }
    unguard;
}

void cAsyncReader::Stop()
{
    guard(cAsyncReader::Stop);
    if (m_pFile) {
        if (g_pFileManager) {
            g_pFileManager->Close(&m_pFile);
        } else {
            delete m_pFile;
            m_pFile = nullptr;
        }
    }
    // A finished read keeps its state and size, so the loaded bytes can still be fetched after the
    // file is closed.
    if (m_nState != STATE_DONE)
        m_nState = STATE_IDLE;
    unguard;
}

// The size is known before the data is complete, so wait for STATE_DONE before calling this. The
// caller owns the returned object.
cMemFile* cAsyncReader::GetMemFile()
{
    guard(cAsyncReader::GetMemFile);
    if (m_nSize == 0)
        return nullptr;
    cMemFile* file = new cMemFile();
    file->Open(m_pBuffer, m_nSize);
    return file;
    unguard;
}

cMultiFile* cAsyncReader::GetMultiFile()
{
    guard(cAsyncReader::GetMultiFile);
    if (m_nSize == 0)
        return nullptr;
    cMultiFile* pack = new cMultiFile();
    pack->Open(m_pBuffer, m_nSize);
    return pack;
    unguard;
}

// Deletes the file directly, without g_pFileManager, and clears the caller's pointer, so a second
// call does nothing.
void cAsyncReader::CloseFile(cFile** ppFile)
{
    guard(cAsyncReader::CloseFile);
    if (!ppFile)
        return;
    if (*ppFile) {
        delete *ppFile;
    }
    *ppFile = nullptr;
    unguard;
}
