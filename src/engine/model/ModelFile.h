#pragma once
// The chunked container of model definitions, skins, animation paks and model
// archives: a header, then chunks (u16 id, u32 content length, content) nesting
// at most four deep. Every reader bounds what it reads by the innermost open
// chunk and the file; a damaged file is refused with one MESHMAN line.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

class cFile;

enum eModelChunk : uint16_t
{
    MCT_END = 0xEFE0,
    MCT_SKELETON = 0xEFE1,
    MCT_DYNASKELETON = 0xEFE2,
    MCT_LODS = 0xEFE3,
    MCT_PARTS = 0xEFE4,
    MCT_CLASS = 0xEFE6,
    MCT_ANIMLISTS = 0xEFE8,
    MCT_CUSTOMPROPS = 0xEFF0,
    MCT_DATAPOOL = 0xEFF1,
    MCT_MATRIX = 0xEFF2,
    MCT_BONE = 0xEFF3,
    MCT_PART = 0xEFF4,
};

// The four characters of a signature in reading order, as one little-endian word.
constexpr uint32_t ModelSignature(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
           uint32_t(uint8_t(text[3])) << 24;
}

class cModelFileLoad
{
public:
    static constexpr uint32_t MAX_CHUNKS = 4;

    virtual ~cModelFileLoad() = default;
    virtual cFile* GetHandle() { return nullptr; }
    virtual bool Open(const char* name) { return false; }
    virtual bool IsOk() { return false; }
    virtual void SetPos(uint32_t offset) {}
    virtual uint32_t GetPos() { return 0; }
    virtual uint32_t GetSize() { return 0; }
    virtual bool IsEOF() { return false; }
    // The number of bytes read.
    virtual uint32_t ReadMem(void* buffer, uint32_t count) { return 0; }

    // False for a wrong version; a wrong signature raises the error.
    bool CheckHeader(uint32_t signature, uint16_t version, const char* fileName, const char* kindName);
    // Opens the chunk at the position; its end must lie inside the open chunk and the file.
    uint16_t BeginChunk();
    // Closes the innermost chunk and moves just after it.
    void EndChunk();
    // The buffer holds at least 256 bytes.
    void ReadStaticString(char* buffer);
    // Frees what string held; null for an empty text.
    void ReadString(char** string);

    // Exactly count bytes, inside the innermost chunk and the file; an error otherwise.
    void Read(void* buffer, uint32_t count);
    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32();
    float ReadF32();
    // The bytes left before the end of the innermost open chunk (or of the file).
    uint32_t GetRemaining();
    // An error unless count records of size bytes fit in what is left.
    void CheckCount(uint32_t count, uint32_t size, const char* what);
    uint32_t GetChunkDepth() const { return m_nChunks; }

    // The name in the messages of a damaged file.
    void SetFileName(const char* name) { m_pszName = name; }

protected:
    uint32_t GetLimit();

    uint32_t m_aChunkEnd[MAX_CHUNKS] = {};
    uint32_t m_nChunks = 0;
    const char* m_pszName = "";
};

// Reads a game file through the file manager, or a file handed in.
class cModelFileLoadPak : public cModelFileLoad
{
public:
    cModelFileLoadPak() = default;
    explicit cModelFileLoadPak(const char* name);
    explicit cModelFileLoadPak(cFile* file);
    ~cModelFileLoadPak() override;
    cModelFileLoadPak(const cModelFileLoadPak&) = delete;
    cModelFileLoadPak& operator=(const cModelFileLoadPak&) = delete;

    cFile* GetHandle() override { return m_pFile; }
    bool Open(const char* name) override;
    bool IsOk() override { return m_pFile != nullptr; }
    void SetPos(uint32_t offset) override;
    uint32_t GetPos() override;
    uint32_t GetSize() override;
    bool IsEOF() override;
    uint32_t ReadMem(void* buffer, uint32_t count) override;

private:
    int m_bOwnsFile = 0;
    cFile* m_pFile = nullptr;
};

// Reads a block in memory (tests and tools).
class cModelFileLoadMem : public cModelFileLoad
{
public:
    cModelFileLoadMem(const void* data, uint32_t size) : m_pData(static_cast<const uint8_t*>(data)), m_nSize(size) {}
    bool IsOk() override { return m_pData != nullptr || m_nSize == 0; }
    void SetPos(uint32_t offset) override { m_nPos = offset; }
    uint32_t GetPos() override { return m_nPos; }
    uint32_t GetSize() override { return m_nSize; }
    bool IsEOF() override { return m_nPos >= m_nSize; }
    uint32_t ReadMem(void* buffer, uint32_t count) override;

private:
    const uint8_t* m_pData;
    uint32_t m_nSize;
    uint32_t m_nPos = 0;
};

class cModelFileSave
{
public:
    static constexpr uint32_t MAX_CHUNKS = 4;

    virtual ~cModelFileSave() = default;
    virtual FILE* GetHandle() { return nullptr; }
    // False when the position could not be set.
    virtual bool SetPos(uint32_t offset) { return false; }
    virtual uint32_t GetPos() { return 0; }
    // False when not all bytes were written.
    virtual bool WriteMem(const void* buffer, uint32_t count) { return false; }

    void WriteHeader(uint32_t signature, uint16_t version);
    void BeginChunk(uint16_t id);
    void EndChunk();
    // Null is the empty text; a text of 255 bytes or more is refused and cut to 254.
    void WriteString(const char* string);
    // Every write, seek and chunk so far succeeded; after the first failure
    // nothing more is written.
    bool IsOk() const { return !m_bFailed; }

    void Write(const void* buffer, uint32_t count);
    void WriteU16(uint16_t value);
    void WriteU32(uint32_t value);

protected:
    void Fail(const char* what);

    uint32_t m_aChunkStart[MAX_CHUNKS] = {};
    uint32_t m_nChunks = 0;
    bool m_bFailed = false;
};

// Writes a file of the game directories through PakFopen.
class cModelFileSaveStd : public cModelFileSave
{
public:
    explicit cModelFileSaveStd(const char* fileName);
    ~cModelFileSaveStd() override;
    cModelFileSaveStd(const cModelFileSaveStd&) = delete;
    cModelFileSaveStd& operator=(const cModelFileSaveStd&) = delete;

    FILE* GetHandle() override { return m_pFile; }
    bool SetPos(uint32_t offset) override;
    uint32_t GetPos() override;
    bool WriteMem(const void* buffer, uint32_t count) override;
    // Closes the file; false when a write failed or the close did.
    bool Close();

private:
    FILE* m_pFile = nullptr;
};

// Writes a model file through write into a file beside fileName, then renames it
// over fileName: a failed save leaves the old file as it was and no file beside it.
bool SaveModelFileBeside(const char* fileName, const std::function<bool(cModelFileSave*)>& write);

// Writes into a growing block in memory (tests and tools).
class cModelFileSaveMem : public cModelFileSave
{
public:
    bool SetPos(uint32_t offset) override;
    uint32_t GetPos() override { return m_nPos; }
    bool WriteMem(const void* buffer, uint32_t count) override;
    const uint8_t* GetData() const { return m_aData.data(); }
    uint32_t GetSize() const { return static_cast<uint32_t>(m_aData.size()); }
    // Writes fail once the block would pass this size.
    void SetLimit(uint32_t limit) { m_nLimit = limit; }

private:
    std::vector<uint8_t> m_aData;
    uint32_t m_nPos = 0;
    uint32_t m_nLimit = 0xFFFFFFFFu;
};

// Prints the line of a broken model subsystem and raises the error.
[[noreturn]] void ModelErrorExit();
