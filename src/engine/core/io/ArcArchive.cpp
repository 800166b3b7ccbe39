/*
 * Reads an archive's directory into the sorted table inherited from cArchive and opens its
 * members. SetHome finds the header near the end of the file, inflates the directory, checks the
 * records one by one and enters them; until it has done so, Open finds nothing. Open looks the
 * name up, takes a free handler or makes one on the shared m_pHandle, and passes it to a new
 * cArcFile. The member marks the handler free again when it closes, so files are reused and their
 * number stays within MAX_HANDLERS.
 */
#include "engine/core/io/ArcArchive.h"

#include <cstring>
#include <memory>
#include <utility>
#include <zlib.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/ArcFile.h"
#include "engine/core/io/DiskFile.h"
#include "engine/core/io/FileEntryPool.h"
#include "engine/core/io/LittleEndian.h"

namespace {

// Frees what the directory reader allocated, whichever way it leaves.
struct tDirectoryBuffers
{
    unsigned char* m_pPacked = nullptr;
    unsigned char* m_pDirectory = nullptr;
    z_stream m_Stream = {};
    // Set once inflateInit has succeeded, so that inflateEnd is not called on a stream that was
    // never initialised.
    bool m_bStream = false;
    ~tDirectoryBuffers()
    {
        if (m_bStream && inflateEnd(&m_Stream) != Z_OK)
            Printf(CH_PAK, "arc inflateEnd fail\n");
        if (m_pPacked)
            cDebugSystem::SafeFree(m_pPacked);
        if (m_pDirectory)
            cDebugSystem::SafeFree(m_pDirectory);
    }
};

// Deflate cannot expand more than about 1032 to 1; a larger claim is damage.
constexpr uint64_t kMaxInflateRatio = 1032;

} // namespace

// Defined here because the header only forward-declares cDiskFile, and delete needs the complete
// type. The handler owns its file.
tArcHandler::~tArcHandler()
{
    delete m_pFile;
}

cArcArchive::cArcArchive() : m_nHandlers(0)
{
    m_nKind = KIND_ARC;
}

// A handler still in use stays with its member and is freed when the member lets go.
cArcArchive::~cArcArchive()
{
    for (std::shared_ptr<tArcHandler>& h : m_aHandlers) {
        if (h) {
            h.reset();
            --m_nHandlers;
        }
    }
}

int cArcArchive::SetHome(const char* path)
{
    guard(cArcArchive::SetHome);
    if (!path || !m_ppEntries)
        return 0;
    cDiskFile file;
    m_pHandle = cDiskHandle::Open(path);
    if (!file.Open(m_pHandle)) {
        Printf(CH_PAK, "Error, can't open arc file : '%s'!\n", path);
        return 0;
    }
    // A path that does not fit is refused rather than cut, because Open later passes m_szHome to
    // the members.
    if (strlen(path) >= sizeof(m_szHome)) {
        Printf(CH_PAK, "Error, arc file path too long: '%s'!\n", path);
        return 0;
    }
    FsCopy(m_szHome, path, sizeof(m_szHome));

    const int64_t fileSize = file.GetSize();
    unsigned char header[HEADER_SIZE];
    if (fileSize < HEADER_SIZE) {
        Printf(CH_PAK, "Error, can't read archive: '%s' header!\n", path);
        return 0;
    }
    // Rounds the start of the last 24 bytes down to a sector boundary. For a file of 5000 bytes:
    // 4976 / 2048 = 2, so the header is read at 4096.
    const int64_t headerPos = (fileSize - HEADER_SIZE) / SECTOR_SIZE * SECTOR_SIZE;
    if (file.Seek(headerPos, 0) != headerPos || file.Read(header, HEADER_SIZE) != HEADER_SIZE) {
        Printf(CH_PAK, "Error, can't read archive: '%s' header!\n", path);
        return 0;
    }
    if (GetLe32(header) != SIGNATURE) {
        Printf(CH_PAK, "Error, bad archive signature in arc file : '%s'!\n", path);
        return 0;
    }
    const int64_t dirPos = static_cast<int64_t>(GetLe32(header + 8)) * SECTOR_SIZE;
    const uint32_t dirSize = GetLe32(header + 12);
    const uint32_t packedSize = GetLe32(header + 16);
    const uint32_t count = GetLe32(header + 20);
    // The sizes come from the file and are checked before anything is allocated by them. The ratio
    // is 64 bits wide, so the product cannot wrap: 100 packed bytes allow a directory of up to
    // 103264 bytes.
    if (packedSize == 0 || dirPos + packedSize > fileSize || dirSize > packedSize * kMaxInflateRatio + 64) {
        Printf(CH_PAK, "Error, bad directory in arc file : '%s'!\n", path);
        return 0;
    }

    tDirectoryBuffers buffers;
    buffers.m_pPacked = static_cast<unsigned char*>(cDebugSystem::SafeMalloc(packedSize));
    buffers.m_pDirectory = static_cast<unsigned char*>(cDebugSystem::SafeMalloc(dirSize ? dirSize : 1));
    if (file.Seek(dirPos, 0) != dirPos || file.Read(buffers.m_pPacked, packedSize) != packedSize) {
        Printf(CH_PAK, "Error, can't read the directory of arc file : '%s'!\n", path);
        return 0;
    }
    z_stream& z = buffers.m_Stream;
    if (inflateInit(&z) != Z_OK) {
        Printf(CH_PAK, "arc inflateInit2 fail\n");
        return 0;
    }
    buffers.m_bStream = true;
    z.next_in = buffers.m_pPacked;
    z.avail_in = packedSize;
    z.next_out = buffers.m_pDirectory;
    z.avail_out = dirSize;
    // The whole input and the whole output room are given at once, so anything but Z_STREAM_END
    // means a damaged or cut stream, or a directory larger than dirSize.
    if (inflate(&z, Z_FINISH) != Z_STREAM_END) {
        Printf(CH_PAK, "Error, can't read the directory of arc file : '%s'!\n", path);
        return 0;
    }
    const uint64_t dirLength = z.total_out;

    // Every record and its name must lie inside the inflated directory.
    uint64_t offset = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned char* at = buffers.m_pDirectory + offset;
        // This test comes first: it ensures that the fixed fields can be read and that the
        // subtraction in the name check below cannot go under zero. A bad record ends the loop,
        // but the entries before it stay usable.
        if (offset + RECORD_SIZE > dirLength || GetLe32(at) != RECORD_SIGNATURE) {
            Printf(CH_PAK, "bad arc '%s'!\n", path);
            break;
        }
        const uint32_t nameLength = GetLe32(at + 24);
        const char* name = reinterpret_cast<const char*>(at + RECORD_SIZE);
        // The name must hold its terminator within nameLength, since strstr and strlen below rely
        // on it. A nameLength of 0 therefore counts as damage.
        if (nameLength > dirLength - offset - RECORD_SIZE || !memchr(name, 0, nameLength)) {
            Printf(CH_PAK, "bad arc '%s'!\n", path);
            break;
        }
        // Moved on before the skips below, so that continue reaches the next record. With a name
        // length of 12 the next record starts 40 bytes further on.
        offset += RECORD_SIZE + static_cast<uint64_t>(nameLength);
        if (strstr(name, "CVS\\"))
            continue;
        char key[PATH_MAX_LEN];
        if (strlen(name) >= sizeof(key)) {
            Printf(CH_PAK, "arc '%s': name too long, not entered\n", path);
            continue;
        }
        // CreateFileEntry normalises its argument in place, so it gets a copy and the directory
        // buffer stays as read.
        FsCopy(key, name, sizeof(key));
        tArcRecord* record = static_cast<tArcRecord*>(FileSystemGetStaticMemory(sizeof(tArcRecord), 4));
        if (!record)
            break;
        record->m_dwSignature = GetLe32(at);
        record->m_dwDataSector = GetLe32(at + 4);
        record->m_dwUnused = GetLe32(at + 8);
        record->m_dwSize = GetLe32(at + 12);
        record->m_dwStoredSize = GetLe32(at + 16);
        record->m_dwCompressed = GetLe32(at + 20);
        record->m_dwNameLength = nameLength;
        // CreateFileEntry may return null; Insert refuses that, and the record is just not
        // entered.
        Insert(CreateFileEntry(key, 0, record));
    }
    // The directory is stored in lookup order; sorting keeps a stray record from hiding others.
    Sort();
    file.Close();
    return 1;
    unguard;
}

cFile* cArcArchive::Open(const char* name, int mode)
{
    guard(cArcArchive::Open);
    if (!name || !m_ppEntries)
        return nullptr;
    // The comparison is byte by byte, so the name must already be in the form FormatPath produces.
    const tFileEntry* entry = BSearch(name);
    if (!entry || !entry->m_pRecord)
        return nullptr;

    std::shared_ptr<tArcHandler> handler;
    for (const std::shared_ptr<tArcHandler>& h : m_aHandlers) {
        if (h && h->m_bFree) {
            handler = h;
            break;
        }
    }
    if (!handler) {
        if (m_nHandlers >= MAX_HANDLERS) {
            Printf(CH_PAK, "Error, reached max simultaneous open files: %d!\n", MAX_HANDLERS);
            return nullptr;
        }
        // m_nHandlers counts the filled slots, so below MAX_HANDLERS an empty one is certain to be
        // found.
        std::shared_ptr<tArcHandler>* slot = nullptr;
        for (std::shared_ptr<tArcHandler>& h : m_aHandlers) {
            if (!h) {
                slot = &h;
                break;
            }
        }
        auto file = std::make_unique<cDiskFile>();
        if (!file->Open(m_pHandle)) {
            Printf(CH_PAK,
                   "When trying to alocate one more handler, error can't open arc file : '%s'! Total: %d/%d handlers.\n",
                   m_szHome, m_nHandlers, MAX_HANDLERS);
            return nullptr;
        }
        handler = std::make_shared<tArcHandler>();
        handler->m_pFile = file.release();
        handler->m_bFree = 1;
        *slot = handler;
        ++m_nHandlers;
        Printf(CH_PAK, "Allocating one more handler! Total: %d/%d .\n", m_nHandlers, MAX_HANDLERS);
    }

    handler->m_bFree = 0;
    // Set both ways, because a reused handler may come from a member opened in the other mode.
    if (mode & FILE_MODE_STREAM)
        handler->m_pFile->StrmStart();
    else
        handler->m_pFile->StrmStop();
    // The member takes over this reference while the slot in m_aHandlers keeps its own, which lets
    // a later Open find the handler again.
    cArcFile* member = new cArcFile(std::move(handler), static_cast<const tArcRecord*>(entry->m_pRecord));
    member->SetOpenMode(static_cast<unsigned short>(mode));
    member->SetMemberName(entry->m_pDir, entry->m_pName);
    if (!member->Open(m_szHome)) {
        delete member;  // gives the handler back
        return nullptr;
    }
    return member;
    unguard;
}
