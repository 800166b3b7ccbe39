/*
 * Reads one archive member through a disk file that is normally borrowed from a tArcHandler. The
 * constructor claims the handler, Open moves to the member's data and starts it, and the reading
 * itself is left to cInflateFile, which learns the layout from Storage, DataStart and
 * DeflatedSize. Close hands the handler back; a member opened again after that makes a disk file
 * of its own and keeps it until destruction.
 */
#include "engine/core/io/ArcFile.h"

#include <utility>
#include <zlib.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/ArcArchive.h"
#include "engine/core/io/DiskFile.h"

cArcFile::cArcFile(std::shared_ptr<tArcHandler> handler, const tArcRecord* record)
    // Members are zlib streams with header and checksum.
    : cInflateFile({ .m_nKind = FILE_KIND_ARC,
                     .m_nWindowBits = MAX_WBITS,
                     .m_pszStateTag = "arc",
                     .m_bReadFailureFails = true,
                     .m_bHonoursStreaming = true }),
      m_Record(record ? *record : tArcRecord{}), m_bHasRecord(record != nullptr), m_bOwnFile(0),
      m_pHandler(std::move(handler))
{
    guard(cArcFile::cArcFile);
    if (m_pHandler) {
        m_pFile = m_pHandler->m_pFile;
        m_pHandler->m_bFree = 0;
    }
    InitZlib(1);
    unguard;
}

cArcFile::~cArcFile()
{
    // Close lets go of a borrowed file and clears m_pFile, so the delete below only meets a file
    // this member made itself.
    Close();
    if (m_bOwnFile && m_pFile) {
        delete m_pFile;
    }
    m_pFile = nullptr;
}

cInflateFile::eStorage cArcFile::Storage() const
{
    if (!m_bHasRecord)
        return STORAGE_NONE;
    return m_Record.m_dwCompressed ? STORAGE_DEFLATED : STORAGE_STORED;
}

int64_t cArcFile::DataStart() const
{
    // Widened before multiplying: sector 3000000 starts at byte 6144000000, beyond 32 bits.
    return static_cast<int64_t>(m_Record.m_dwDataSector) * cArcArchive::SECTOR_SIZE;
}

int64_t cArcFile::DeflatedSize() const
{
    return m_bHasRecord ? m_Record.m_dwStoredSize : 0;
}

void cArcFile::LogInputEnded() const
{
    Printf(CH_PAK, "arc error! m_zs->avail_in = %d\n", 0);
}

void cArcFile::LogInflateFault(int, const char* message) const
{
    Printf(CH_PAK, "arc Uncompress fail: '%s'\n", message);
}

int cArcFile::Open(const char* name, int64_t)
{
    guard(cArcFile::Open);
    if (!name || !m_bHasRecord)
        return 0;
    KeepName(name);
    InitZlib(2);

    // With a handler the file is already there and name is not opened. An own file is opened again
    // here after a Close.
    if (!m_pFile || (m_bOwnFile && !m_pFile->IsOpen())) {
        if (!m_pFile) {
            m_pFile = new cDiskFile();
            m_bOwnFile = 1;
        }
        if (!m_pFile->Open(name, 0)) {
            Printf(CH_PAK, "cArcFile::Open('%s') failed!\n", name);
            return 0;
        }
    }

    // The member's data must lie inside the archive; one retry of the move, then failure.
    if (!ReachData(m_Record.m_dwSize, 2)) {
        Printf(CH_PAK, "cArcFile::Open('%s') failed! '%s' does not lie inside the archive\n", name, MemberName());
        return 0;
    }
    return BeginMember(m_Record.m_dwSize);
    unguard;
}

void cArcFile::Close()
{
    guard(cArcFile::Close);
    // The member ends while the file is still its own: once m_bFree is 1, cArcArchive::Open may
    // give the handler to another member.
    EndMember();
    if (m_bOwnFile) {
        if (m_pFile)
            m_pFile->Close();
    } else {
        if (m_pHandler)
            m_pHandler->m_bFree = 1;
        // If the archive is already gone this is the last reference, and the disk file is deleted
        // with it; m_pFile must not be used after this.
        m_pHandler.reset();
        m_pFile = nullptr;
    }
    unguard;
}
