// The model file container: header, bounded chunks, strings.

#include "engine/model/ModelFile.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/File.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/io/PakStream.h"
#include "platform/system/FileSystem.h"

namespace {

// One MESHMAN line, then the error that abandons the load.
[[noreturn]] __attribute__((format(printf, 2, 3))) void Refuse(const char* name, const char* format, ...)
{
    // The text is cut to 511 characters and a terminator. The function never returns, so the
    // checks that call it need no return of their own before using the value they tested.
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Printf(CH_MESHMAN, "%s in file %s\n", text, name ? name : "");
    error_exit_in("cModelFileLoad", CH_MESHMAN, "Damaged model file %s\n", name ? name : "");
}

} // namespace

bool cModelFileLoad::CheckHeader(uint32_t signature, uint16_t version, const char* fileName, const char* kindName)
{
    // The pointer is kept, not copied, so the name must outlive the reader's later error messages.
    m_pszName = fileName ? fileName : "";
    // A file that begins with the bytes Q V M F (51 56 4D 46) reads as 0x464D5651, because the
    // first byte is the lowest.
    const uint32_t read = ReadU32();
    if (read != signature) {
        Printf(CH_MESHMAN, "Invalid %s file signature %x (expected %x) in file %s\n", kindName, read, signature,
               m_pszName);
        error_exit_in("cModelFileLoad::CheckHeader", CH_MESHMAN, "Invalid %s file %s\n", kindName, m_pszName);
    }
    const uint16_t readVersion = ReadU16();
    if (readVersion != version) {
        Printf(CH_MESHMAN, "Invalid %s file version %x (expected %x) in file %s\n", kindName, readVersion, version,
               m_pszName);
        // A version mismatch is left to the caller to handle, unlike a bad signature. The reader
        // then stands just after the six header bytes.
        return false;
    }
    return true;
}

// The end offset that reads must not pass. Looking at the innermost chunk is enough, since
// BeginChunk lets a chunk open only when it ends inside its parent; the file size is compared as
// well.
uint32_t cModelFileLoad::GetLimit()
{
    const uint32_t size = GetSize();
    if (m_nChunks == 0)
        return size;
    const uint32_t end = m_aChunkEnd[m_nChunks - 1];
    return end < size ? end : size;
}

uint32_t cModelFileLoad::GetRemaining()
{
    const uint32_t pos = GetPos(), limit = GetLimit();
    // SetPos is not bounded, so the position can lie past the limit; the test keeps the unsigned
    // difference from wrapping to a huge count.
    return pos < limit ? limit - pos : 0;
}

void cModelFileLoad::CheckCount(uint32_t count, uint32_t size, const char* what)
{
    // Dividing what is left avoids a product that could overflow: 0x20000000 records of 8 bytes
    // would multiply to 0 in 32 bits and pass. With 100 bytes left and records of 12, a count of 8
    // passes and 9 is refused. A record size of 0 is not checked, which also avoids dividing by
    // zero.
    if (size != 0 && count > GetRemaining() / size)
        Refuse(m_pszName, "%s count %u of %u bytes each past the chunk end at %u", what, count, size, GetLimit());
}

// The typed and string reads and the chunk headers go through here, so the bounds check lives in
// one place. A count of 0 succeeds even at the limit.
void cModelFileLoad::Read(void* buffer, uint32_t count)
{
    if (count == 0)
        return;
    if (count > GetRemaining())
        Refuse(m_pszName, "Unexpected end of model file: %u bytes at %u past the end at %u", count, GetPos(),
               GetLimit());
    // The range was already checked, so a short count here means the source itself failed to
    // deliver.
    if (ReadMem(buffer, count) != count)
        Refuse(m_pszName, "Unexpected end of model file: short read of %u bytes", count);
}

uint8_t cModelFileLoad::ReadU8()
{
    uint8_t b[1];
    Read(b, 1);
    return b[0];
}

uint16_t cModelFileLoad::ReadU16()
{
    uint8_t b[2];
    Read(b, 2);
    // Assembled byte by byte, so the result does not depend on the host's byte order: 10 03 gives
    // 0x10 | 0x03 << 8 = 0x0310.
    return uint16_t(b[0] | b[1] << 8);
}

uint32_t cModelFileLoad::ReadU32()
{
    uint8_t b[4];
    Read(b, 4);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

float cModelFileLoad::ReadF32()
{
    const uint32_t bits = ReadU32();
    float value;
    // Copies the bit pattern; a pointer cast would break the aliasing rules.
    memcpy(&value, &bits, sizeof value);
    return value;
}

uint16_t cModelFileLoad::BeginChunk()
{
    if (m_nChunks >= MAX_CHUNKS)
        Refuse(m_pszName, "Model file chunk nested deeper than %u at %u", MAX_CHUNKS, GetPos());
    const uint16_t id = ReadU16();
    const uint32_t length = ReadU32();
    if (length > GetRemaining())
        Refuse(m_pszName, "Model file chunk %x of %u bytes at %u ends past its parent or the file at %u", id, length,
               GetPos(), GetLimit());
    // The length was checked against what is left, so this sum cannot wrap and the end never
    // exceeds the parent's.
    m_aChunkEnd[m_nChunks++] = GetPos() + length;
    return id;
}

void cModelFileLoad::EndChunk()
{
    if (m_nChunks == 0) {
        tassert(!"!IsEmpty()");
        return;
    }
    // The position moves to the recorded end however much was read, so a caller can skip an
    // unknown chunk by opening and closing it, and fields left unread do not shift the next chunk.
    const uint32_t end = m_aChunkEnd[--m_nChunks];
    if (GetPos() != end)
        SetPos(end);
}

void cModelFileLoad::ReadStaticString(char* buffer)
{
    const uint8_t n = ReadU8();
    Read(buffer, n);
    buffer[n] = 0;
}

void cModelFileLoad::ReadString(char** string)
{
    // The pointer must be null or come from the cDebugSystem allocator; an uninitialised one would
    // be freed here.
    if (*string) {
        cDebugSystem::SafeFree(*string);
        *string = nullptr;
    }
    const uint8_t n = ReadU8();
    if (n == 0)
        return;
    // The text is read into a local array before anything is allocated, so a refused read leaves
    // the string null. 256 bytes hold the longest text, 255, and its terminator.
    char text[256];
    Read(text, n);
    text[n] = 0;
    *string = static_cast<char*>(cDebugSystem::SafeMalloc(n + 1u));
    memcpy(*string, text, n + 1u);
}

cModelFileLoadPak::cModelFileLoadPak(const char* name)
{
    Open(name);
}

cModelFileLoadPak::cModelFileLoadPak(cFile* file) : m_pFile(file) {}

cModelFileLoadPak::~cModelFileLoadPak()
{
    // Only a file opened by name is closed; one handed to the constructor stays open for its
    // owner.
    if (m_bOwnsFile && m_pFile)
        g_pFileManager->Close(&m_pFile);
}

bool cModelFileLoadPak::Open(const char* name)
{
    tassert(m_pFile == NULL);
    if (m_pFile || !g_pFileManager)
        return false;
    m_pFile = g_pFileManager->Open(name, FILE_MODE_READ);
    m_bOwnsFile = 1;
    m_pszName = name ? name : "";
    return m_pFile != nullptr;
}

void cModelFileLoadPak::SetPos(uint32_t offset)
{
    if (m_pFile)
        m_pFile->Seek(offset, SEEK_SET);
}

uint32_t cModelFileLoadPak::GetPos()
{
    return m_pFile ? static_cast<uint32_t>(m_pFile->Tell()) : 0;
}

// Without a file both size and position are 0, so nothing remains and a read of one byte or more
// is refused.
uint32_t cModelFileLoadPak::GetSize()
{
    if (!m_pFile)
        return 0;
    const int64_t size = m_pFile->GetSize();
    // A file past the offsets the container can name is read only up to them.
    return size > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
}

bool cModelFileLoadPak::IsEOF()
{
    return !m_pFile || m_pFile->Tell() >= m_pFile->GetSize();
}

uint32_t cModelFileLoadPak::ReadMem(void* buffer, uint32_t count)
{
    if (!m_pFile)
        return 0;
    const int64_t read = m_pFile->Read(buffer, count);
    // A negative result counts as no bytes, which Read turns into its short read error.
    return read > 0 ? static_cast<uint32_t>(read) : 0;
}

uint32_t cModelFileLoadMem::ReadMem(void* buffer, uint32_t count)
{
    // Tested first because SetPos accepts offsets past the block, where the subtraction below
    // would wrap.
    if (m_nPos >= m_nSize)
        return 0;
    const uint32_t n = count < m_nSize - m_nPos ? count : m_nSize - m_nPos;
    memcpy(buffer, m_pData + m_nPos, n);
    m_nPos += n;
    return n;
}

void cModelFileSave::Fail(const char* what)
{
    // Only the first failure is printed, so the log names the cause and not its consequences.
    if (!m_bFailed)
        Printf(CH_MESHMAN, "Model file not saved: %s\n", what);
    m_bFailed = true;
}

void cModelFileSave::Write(const void* buffer, uint32_t count)
{
    if (m_bFailed || count == 0)
        return;
    if (!WriteMem(buffer, count))
        Fail("write failed");
}

void cModelFileSave::WriteU16(uint16_t value)
{
    const uint8_t b[2] = { uint8_t(value), uint8_t(value >> 8) };
    Write(b, 2);
}

void cModelFileSave::WriteU32(uint32_t value)
{
    const uint8_t b[4] = { uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24) };
    Write(b, 4);
}

void cModelFileSave::WriteHeader(uint32_t signature, uint16_t version)
{
    WriteU32(signature);
    WriteU16(version);
}

void cModelFileSave::BeginChunk(uint16_t id)
{
    if (m_nChunks >= MAX_CHUNKS) {
        Fail("chunks nested deeper than four");
        return;
    }
    WriteU16(id);
    // Remembers where the length field lies, after the id. The zero holds its place until EndChunk
    // knows the content's size.
    m_aChunkStart[m_nChunks++] = GetPos();
    WriteU32(0);
}

void cModelFileSave::EndChunk()
{
    if (m_nChunks == 0) {
        tassert(!"!IsEmpty()");
        return;
    }
    // The level is popped even after a failure, because BeginChunk still pushes one then; only the
    // patching is skipped.
    const uint32_t start = m_aChunkStart[--m_nChunks];
    if (m_bFailed)
        return;
    const uint32_t end = GetPos();
    if (!SetPos(start)) {
        Fail("seek failed");
        return;
    }
    // The 4 takes off the length field itself. With the field at 8 and ten bytes of content, the
    // end is 22 and 22 - 8 - 4 = 10 is stored. The position must then return to the end, or the
    // next write would overwrite the content.
    WriteU32(end - start - 4);
    if (!m_bFailed && !SetPos(end))
        Fail("seek failed");
}

void cModelFileSave::WriteString(const char* string)
{
    size_t n = string ? strlen(string) : 0;
    if (n >= 255) {
        cDebugSystem::AssertHelper("nLen < 255\nReason: String too long to save in a file!\n", __FILE__, __LINE__);
        n = 254;
    }
    const uint8_t length = static_cast<uint8_t>(n);
    Write(&length, 1);
    // For a null string the length is 0, and Write returns before using the pointer.
    Write(string, length);
}

cModelFileSaveStd::cModelFileSaveStd(const char* fileName) : m_pFile(PakFopen(fileName, "wb"))
{
    tassert(m_pFile != NULL);
    if (!m_pFile)
        Fail(StaticPrintf("cannot create %s", fileName ? fileName : ""));
}

cModelFileSaveStd::~cModelFileSaveStd()
{
    Close();
}

bool cModelFileSaveStd::Close()
{
    if (m_pFile) {
        // Buffered bytes may fail to reach the disk only now, so the close counts towards the
        // result. Clearing the pointer makes the destructor's own call do nothing more.
        if (PakFclose(m_pFile) != 0)
            Fail("close failed");
        m_pFile = nullptr;
    }
    return IsOk();
}

bool cModelFileSaveStd::SetPos(uint32_t offset)
{
    return m_pFile && PakFseek(m_pFile, static_cast<long>(offset), SEEK_SET) == 0;
}

uint32_t cModelFileSaveStd::GetPos()
{
    const long pos = m_pFile ? PakFtell(m_pFile) : -1;
    return pos < 0 ? 0 : static_cast<uint32_t>(pos);
}

bool cModelFileSaveStd::WriteMem(const void* buffer, uint32_t count)
{
    // Written as one item of count bytes, so the result is 1 only when the whole block went out.
    return m_pFile && PakFwrite(buffer, count, 1, m_pFile) == 1;
}

bool SaveModelFileBeside(const char* fileName, const std::function<bool(cModelFileSave*)>& write)
{
    const std::string beside = std::string(fileName) + ".new";
    bool written = false;
    // The writer asserts on a file it cannot create: that is a failed save here.
    if (FILE* probe = PakFopen(beside.c_str(), "wb")) {
        PakFclose(probe);
        cModelFileSaveStd writer(beside.c_str());
        // The explicit close must succeed before the rename. If the callback fails, the writer's
        // destructor closes the file at the end of this block, ahead of the removal below.
        written = write(&writer) && writer.Close();
    }
    if (!written || !FsRename(beside.c_str(), fileName)) {
        FsRemove(beside.c_str());
        return false;
    }
    return true;
}

bool cModelFileSaveMem::SetPos(uint32_t offset)
{
    // An offset equal to the size is allowed and appends; one beyond it would leave a gap.
    if (offset > m_aData.size())
        return false;
    m_nPos = offset;
    return true;
}

bool cModelFileSaveMem::WriteMem(const void* buffer, uint32_t count)
{
    // Summed in 64 bits so that it cannot wrap past the limit. Once it passes, the 32-bit sums
    // below cannot overflow either.
    if (uint64_t(m_nPos) + count > m_nLimit)
        return false;
    // The block grows only when the write passes its end, so patching a chunk length in the middle
    // keeps the size.
    if (m_nPos + count > m_aData.size())
        m_aData.resize(m_nPos + count);
    memcpy(m_aData.data() + m_nPos, buffer, count);
    m_nPos += count;
    return true;
}

void ModelErrorExit()
{
    Printf(CH_MESHMAN, "Fatal error in model subsystem encountered!\n");
    error_exit_in("ModelErrorExit", CH_MESHMAN, "Fatal error in model subsystem encountered!\n");
}
