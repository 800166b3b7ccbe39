#pragma once
// The file object every reader of the program works with: a size, a logical
// read position, a push-back buffer, an optional block cache and the text readers.
// Subclasses supply the raw reading and moving through LowRead and LowSeek.

#include <cstdint>

class cFileCache;

// File kinds, one bit each.
enum eFileKind : int
{
    FILE_KIND_BASE = 1,
    FILE_KIND_MEMORY = 2,
    FILE_KIND_DISK = 4,
    FILE_KIND_ZIP = 8,
    FILE_KIND_ARC = 16,
    FILE_KIND_RANGE = 32,
    FILE_KIND_PACK = 64,
};

// Open modes given by the file manager.
enum : unsigned short
{
    FILE_MODE_READ = 0x101,
    FILE_MODE_STREAM = 0x200,   // no block cache; archive members stream
    FILE_MODE_STEPWISE = 0x301,
};

// Bytes given back to a file; read before anything else.
struct tPushBack
{
    enum { SIZE = 1024 };
    unsigned char m_aData[SIZE];
    int m_nRead;   // next byte to hand out
    int m_nEnd;    // one past the last byte held; empty when m_nRead >= m_nEnd
};

class cFile
{
public:
    cFile();
    virtual ~cFile();

    // Delivers up to count bytes from m_nPos on and advances m_nPos; -1 on failure.
    virtual int64_t LowRead(void* dst, int64_t count);
    // Moves m_nPos by delta; returns the new logical position.
    virtual int64_t LowSeek(int64_t delta);
    // Back to the state after construction: position 0, caches empty, open resources released.
    virtual void Reset();
    // 1 on success, 0 on failure.
    virtual int Open(const char* nameOrBlock, int64_t size = 0);
    virtual void Close();

    // Bytes read; 0 for a null dst, a zero count or a closed file; -1 (plus the
    // pushed-back bytes delivered before) when the source fails.
    int64_t Read(void* dst, int64_t count);
    // The raw read below Read: through the block cache when read-ahead is on.
    int64_t CachedRead(void* dst, int64_t count);
    // origin 0 from the start, 1 from the logical position, 2 from the end;
    // the new logical position, or 0 for a closed file.
    int64_t Seek(int64_t offset, int origin);
    int64_t Tell() const;

    // Pushes one byte back; returns it, or 0 when the buffer is full.
    signed char UnRead(const char* pByte);

    // Text readers. White space is the blank and the bytes 9 to 13; a byte 0
    // ends the text as the end of the file does.
    void SkipBlanks();
    // A word into dst, which holds 1024 bytes; 1 when a byte was stored.
    int ReadString(char* dst);
    // A line into dst of maxLength bytes, without its line end.
    void ReadStr(char* dst, int maxLength);
    // 1 when a non-zero number was read and stored.
    int ReadInt(int* out);
    int ReadFloat(float* out);

    void SetOpenMode(unsigned short mode) { m_wOpenMode = mode; }
    unsigned short GetOpenMode() const { return m_wOpenMode; }
    void SetReadAhead(int on) { m_bReadAhead = on; }
    int GetReadAhead() const { return m_bReadAhead; }
    int64_t GetSize() const { return m_nSize; }
    int IsOpen() const { return m_bOpen; }
    int GetKind() const { return m_nKind; }
    // The name a reader's refusal gives the file; empty when none was given.
    const char* GetName() const { return m_pszFileName ? m_pszFileName : ""; }
    void SetName(const char* name);

    // Streaming turns the block cache off; both assume a file that owns a cache.
    void StrmStart();
    void StrmStop();

    // Path helpers on backslash paths; none allocates.
    static const char* GetBaseName(const char* path);
    static int GetDirName(const char* path);
    static const char* GetExtension(const char* path);
    static char GetDrive(const char* path);

protected:
    int PushedBack() const;
    void EmptyPushBack();
    void EmptyCache();
    // Reads one byte; 0 at the end of the file or on failure.
    int ReadByte(unsigned char* byte);
    int ReadNumber(int* intOut, float* floatOut);
    // Moves forward by reading and dropping the bytes, for members that can only
    // be decoded in order; answers the position reached.
    int64_t SkipByReading(int64_t count);

    tPushBack* m_pPushBack;
    int m_bReadAhead;
    cFileCache* m_pCache;
    int m_nKind;
    int64_t m_nPos;
    int64_t m_nSize;
    char* m_pszFileName;
    unsigned short m_wOpenMode;
    int m_bOpen;

    friend class cFileCache;
};

// Sequential reads in blocks, and cheap short moves inside the current block.
class cFileCache
{
public:
    cFileCache();
    virtual ~cFileCache();

    void Init(cFile* file, int blockSize);
    int64_t Read(void* dst, int64_t count);
    // The distance moved.
    int64_t Seek(int64_t delta);
    int64_t Refill();
    void Empty();
    // Bytes of the block not yet handed out.
    int Unread() const { return m_nFilled > m_nBlockPos ? m_nFilled - m_nBlockPos : 0; }
    int GetBlockPos() const { return m_nBlockPos; }
    // 1 while the block ends at the owner's physical position and may be moved back into.
    int IsValid() const { return m_bValid; }

private:
    int m_nBlockSize;
    int m_nCapacity;   // of m_pBuffer, which is taken at the first refill
    int m_nFilled;
    int m_nBlockPos;
    unsigned char* m_pBuffer;
    cFile* m_pOwner;
    int m_nCarry;
    int m_bValid;
};
