/*
 * Implements buffered reading on top of a raw source that a subclass supplies. Read serves
 * pushed-back bytes first, then goes through CachedRead to the block cache, which has the owner's
 * LowRead fill a block or, for large requests, the caller's buffer. m_nPos is the physical
 * position, up to which the source has been read, so Tell subtracts what is pushed back or unread
 * in the cache, and Seek has to allow for the same difference. The text readers fetch single bytes
 * through Read.
 */
#include "engine/core/io/File.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"

namespace {

bool IsWhite(unsigned char c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

// ---------------------------------------------------------------- cFile

cFile::cFile()
    : m_pPushBack(nullptr), m_bReadAhead(0), m_pCache(nullptr), m_nKind(FILE_KIND_BASE), m_nPos(0), m_nSize(0),
      m_pszFileName(nullptr), m_wOpenMode(FILE_MODE_READ), m_bOpen(0)
{
    guard(cFile::cFile);
    m_pPushBack = static_cast<tPushBack*>(cDebugSystem::SafeMalloc(sizeof(tPushBack)));
    // The buffer fills from its end downward, so both indexes start at SIZE, and bytes given back
    // in reverse order come out in file order.
    m_pPushBack->m_nRead = tPushBack::SIZE;
    m_pPushBack->m_nEnd = tPushBack::SIZE;
    unguard;
}

cFile::~cFile()
{
    cDebugSystem::SafeFree(m_pPushBack);
    if (m_pszFileName)
        cDebugSystem::SafeFree(m_pszFileName);
}

void cFile::SetName(const char* name)
{
    if (m_pszFileName)
        cDebugSystem::SafeFree(m_pszFileName);
    m_pszFileName = nullptr;
    if (!name)
        return;
    const size_t length = strlen(name);
    m_pszFileName = static_cast<char*>(cDebugSystem::SafeMalloc(length + 1));
    memcpy(m_pszFileName, name, length + 1);
}

int64_t cFile::LowRead(void*, int64_t) { return 0; }
int64_t cFile::LowSeek(int64_t) { return 0; }
void cFile::Reset() {}
int cFile::Open(const char*, int64_t) { return 0; }
void cFile::Close() {}

int cFile::PushedBack() const
{
    const int n = m_pPushBack->m_nEnd - m_pPushBack->m_nRead;
    return n > 0 ? n : 0;
}

void cFile::EmptyPushBack()
{
    m_pPushBack->m_nRead = tPushBack::SIZE;
    m_pPushBack->m_nEnd = tPushBack::SIZE;
}

void cFile::EmptyCache()
{
    if (m_pCache)
        m_pCache->Empty();
}

int64_t cFile::Tell() const
{
    // With a block of 1000, a first read of 10 bytes leaves m_nPos at 1000 and 990 bytes unread,
    // so the result is 10.
    int64_t pos = m_nPos - PushedBack();
    if (m_bReadAhead && m_pCache)
        pos -= m_pCache->Unread();
    return pos;
}

int64_t cFile::CachedRead(void* dst, int64_t count)
{
    guard(cFile::CachedRead);
    if (m_bReadAhead && m_pCache)
        return m_pCache->Read(dst, count);
    return LowRead(dst, count);
    unguard;
}

int64_t cFile::SkipByReading(int64_t count)
{
    guard(cFile::SkipByReading);
    unsigned char skip[4096];
    while (count > 0) {
        const int64_t got = Read(skip, count < static_cast<int64_t>(sizeof(skip)) ? count : sizeof(skip));
        if (got <= 0)
            break;
        count -= got;
    }
    return Tell();
    unguard;
}

int64_t cFile::Read(void* dst, int64_t count)
{
    guard(cFile::Read);
    if (!dst || count <= 0 || !m_bOpen)
        return 0;
    // The clamp uses the logical position, since m_nPos may already stand a whole block further
    // on.
    const int64_t left = m_nSize - Tell();
    if (count > left)
        count = left;
    if (count <= 0)
        return 0;
    unsigned char* out = static_cast<unsigned char*>(dst);
    int64_t copied = 0;
    // These bytes precede the cached ones in the file, so they must be used up before the cache is
    // asked.
    while (PushedBack() > 0) {
        out[copied++] = m_pPushBack->m_aData[m_pPushBack->m_nRead++];
        if (copied == count)
            return copied;
    }
    const int64_t rest = CachedRead(out + copied, count - copied);
    // A failing source is never reported as a short success.
    if (rest < 0)
        return -1;
    return copied + rest;
    unguard;
}

int64_t cFile::Seek(int64_t offset, int origin)
{
    guard(cFile::Seek);
    if (!m_bOpen)
        return 0;
    const int64_t cur = Tell();
    int64_t dist;
    switch (origin) {
    case 0: dist = offset - cur; break;
    case 1: dist = offset; break;
    case 2: dist = (m_nSize - cur) + offset; break;
    default: return cur;
    }
    // The target is held inside the file: from position 40 of 100, a move of +80 becomes +60 and
    // one of -50 becomes -40.
    if (dist > m_nSize - cur)
        dist = m_nSize - cur;
    if (dist < -cur)
        dist = -cur;

    // Going forward, each pushed-back byte passed over is one byte of the distance. Going back,
    // they are dropped and their number is added: at position 7 with 3 pushed back, a move of -2
    // becomes -5, counted from 10.
    if (dist > 0) {
        while (dist > 0 && PushedBack() > 0) {
            ++m_pPushBack->m_nRead;
            --dist;
        }
    } else if (dist < 0 && PushedBack() > 0) {
        // Pushed-back bytes stand before the physical position: drop them.
        dist -= PushedBack();
        EmptyPushBack();
    }

    if (m_bReadAhead && m_pCache) {
        if (dist == 0)
            return Tell();
        if (dist < 0) {
            if (m_pCache->IsValid() && -dist <= m_pCache->GetBlockPos()) {
                m_pCache->Seek(dist);
                return Tell();
            }
            // The physical position lies after the block.
            dist -= m_pCache->Unread();
            // Emptied only after Unread has been counted, which would be 0 afterwards. With m_nPos
            // 2000, block position 100 and 900 unread, the logical position is 1100; a move of
            // -300 becomes -1200 and LowSeek lands on 800.
            m_pCache->Empty();
        } else {
            // The cache covers what it can. If a distance remains, nothing is unread any more, so
            // it counts from the physical position.
            dist -= m_pCache->Seek(dist);
            // The block no longer ends at the physical position once it moves.
            if (dist != 0)
                m_pCache->Empty();
        }
    }
    if (dist != 0)
        return LowSeek(dist);
    return Tell();
    unguard;
}

signed char cFile::UnRead(const char* pByte)
{
    if (!pByte || m_pPushBack->m_nRead <= 0)
        return 0;
    m_pPushBack->m_aData[--m_pPushBack->m_nRead] = static_cast<unsigned char>(*pByte);
    return static_cast<signed char>(*pByte);
}

int cFile::ReadByte(unsigned char* byte)
{
    return Read(byte, 1) == 1;
}

void cFile::SkipBlanks()
{
    guard(cFile::SkipBlanks);
    unsigned char c;
    while (ReadByte(&c)) {
        if (c == 0)
            return;
        if (!IsWhite(c)) {
            UnRead(reinterpret_cast<const char*>(&c));
            return;
        }
    }
    unguard;
}

int cFile::ReadString(char* dst)
{
    guard(cFile::ReadString);
    if (!dst)
        return 0;
    SkipBlanks();
    int n = 0;
    unsigned char c;
    while (ReadByte(&c)) {
        if (c == 0 || IsWhite(c) || n >= 1023)
            break;
        dst[n++] = static_cast<char>(c);
    }
    dst[n] = 0;
    return n > 0;
    unguard;
}

void cFile::ReadStr(char* dst, int maxLength)
{
    guard(cFile::ReadStr);
    if (!dst || maxLength <= 0)
        return;
    int n = 0;
    unsigned char c;
    while (ReadByte(&c)) {
        if (c == '\n' || c == 0 || n >= maxLength - 1)
            break;
        dst[n++] = static_cast<char>(c);
    }
    dst[n] = 0;
    // A line ending in CR LF leaves the CR in dst, and this cuts it: "ab\r\n" yields "ab".
    dst[strcspn(dst, "\r\n")] = 0;
    unguard;
}

// One of the two pointers is null, which picks the type; a '.' is accepted just for a float. "12 "
// gives 12 and leaves the blank unread, while "12ab" gives back 'a', '2' and '1' and returns 0. A
// number of value 0 is stored but returns 0 as well.
int cFile::ReadNumber(int* intOut, float* floatOut)
{
    guard(cFile::ReadNumber);
    SkipBlanks();
    unsigned char c;
    if (!ReadByte(&c) || c == 0)
        return 0;
    if (c != '+' && c != '-' && !IsDigit(c)) {
        UnRead(reinterpret_cast<const char*>(&c));
        return 0;
    }
    char text[1024];
    int n = 0;
    text[n++] = static_cast<char>(c);
    while (ReadByte(&c)) {
        // Stopping at 1023 leaves room for the closing 0 and keeps what may be given back within
        // the 1024 push-back bytes.
        if (c == 0 || n >= 1023)
            break;
        if (IsDigit(c) || (floatOut && c == '.')) {
            text[n++] = static_cast<char>(c);
            continue;
        }
        UnRead(reinterpret_cast<const char*>(&c));
        if (IsWhite(c))
            break;
        // Not a number: give back everything so the file stands where it began.
        for (int i = n - 1; i >= 0; --i)
            UnRead(&text[i]);
        return 0;
    }
    text[n] = 0;
    if (floatOut) {
        *floatOut = strtof(text, nullptr);
        return *floatOut != 0.0f;
    }
    // strtol saturates at the range of long, which may be wider than int, hence the clamp:
    // 3000000000 becomes 2147483647.
    long value = strtol(text, nullptr, 10);
    if (value > INT_MAX)
        value = INT_MAX;
    if (value < INT_MIN)
        value = INT_MIN;
    *intOut = static_cast<int>(value);
    return *intOut != 0;
    unguard;
}

int cFile::ReadInt(int* out)
{
    guard(cFile::ReadInt);
    if (!out)
        return 0;
    return ReadNumber(out, nullptr);
    unguard;
}

int cFile::ReadFloat(float* out)
{
    guard(cFile::ReadFloat);
    if (!out)
        return 0;
    return ReadNumber(nullptr, out);
    unguard;
}

void cFile::StrmStart()
{
    // The mode bit records the state, so a repeated call changes nothing; StrmStop likewise turns
    // read-ahead on just when the bit was set.
    if (!(m_wOpenMode & FILE_MODE_STREAM)) {
        m_wOpenMode |= FILE_MODE_STREAM;
        EmptyCache();
        m_bReadAhead = 0;
    }
}

void cFile::StrmStop()
{
    if (m_wOpenMode & FILE_MODE_STREAM) {
        m_wOpenMode &= static_cast<unsigned short>(~FILE_MODE_STREAM);
        EmptyCache();
        m_bReadAhead = 1;
    }
}

const char* cFile::GetBaseName(const char* path)
{
    if (!path)
        return nullptr;
    const char* slash = strrchr(path, '\\');
    if (!slash)
        return path;
    // A path ending in '\' has no base name: "a\b.txt" gives "b.txt", "a\" gives null.
    return slash[1] ? slash + 1 : nullptr;
}

int cFile::GetDirName(const char* path)
{
    if (!path)
        return 0;
    const char* slash = strrchr(path, '\\');
    if (!slash || !slash[1])
        return 0;
    return static_cast<int>(slash + 1 - path);
}

const char* cFile::GetExtension(const char* path)
{
    if (!path)
        return nullptr;
    const char* dot = strrchr(path, '.');
    return dot && dot[1] ? dot + 1 : nullptr;
}

char cFile::GetDrive(const char* path)
{
    if (!path || !path[0] || path[1] != ':')
        return 0;
    return path[0];
}

// ---------------------------------------------------------------- cFileCache

cFileCache::cFileCache()
    : m_nBlockSize(0), m_nCapacity(0), m_nFilled(0), m_nBlockPos(0), m_pBuffer(nullptr), m_pOwner(nullptr), m_nCarry(0),
      m_bValid(0)
{
}

cFileCache::~cFileCache()
{
    if (m_pBuffer)
        cDebugSystem::SafeFree(m_pBuffer);
}

void cFileCache::Init(cFile* file, int blockSize)
{
    guard(cFileCache::Init);
    if (!file || blockSize <= 0)
        return;
    // The block is taken at the first refill: reads of a block or more never need it.
    if (m_pBuffer && blockSize > m_nCapacity) {
        cDebugSystem::SafeFree(m_pBuffer);
        m_pBuffer = nullptr;
        m_nCapacity = 0;
    }
    m_nBlockSize = blockSize;
    m_pOwner = file;
    m_nCarry = 0;
    Empty();
    unguard;
}

void cFileCache::Empty()
{
    // Equal indexes make Unread 0, so the next read fetches anew; the cleared flag bars moves back
    // into the old bytes.
    m_nFilled = m_nBlockPos = m_nBlockSize;
    m_bValid = 0;
    // The position moves: what a failed read delivered is no longer owed to its repeat.
    m_nCarry = 0;
}

int64_t cFileCache::Refill()
{
    guard(cFileCache::Refill);
    if (!m_pOwner || m_nBlockSize <= 0)
        return 0;
    if (!m_pBuffer) {
        m_pBuffer = static_cast<unsigned char*>(cDebugSystem::SafeMalloc(m_nBlockSize));
        m_nCapacity = m_nBlockSize;
    }
    // Read comes here with nothing unread, and cFile::Read has used up the pushed-back bytes, so
    // Tell is the physical position and want is what the source still holds, at most one block.
    int64_t want = m_pOwner->m_nSize - m_pOwner->Tell();
    if (want > m_nBlockSize)
        want = m_nBlockSize;
    if (want < 0)
        want = 0;
    const int64_t got = want > 0 ? m_pOwner->LowRead(m_pBuffer, want) : 0;
    m_nFilled = static_cast<int>(got < 0 ? -1 : got > want ? want : got);
    m_nBlockPos = 0;
    m_bValid = m_nFilled > 0;
    return got < 0 ? -1 : m_nFilled;
    unguard;
}

int64_t cFileCache::Read(void* dst, int64_t count)
{
    guard(cFileCache::Read);
    // Only a repeat of the failed read, as large, takes the bytes it delivered.
    int64_t delivered = m_nCarry <= count ? m_nCarry : 0;
    // After a failure the caller's buffer already holds the first bytes. If a read of 600 gets 200
    // and then fails, it returns -1 with m_nCarry 200, and a repeat with the same buffer and count
    // goes on at byte 200.
    m_nCarry = 0;
    if (!m_pOwner || m_nBlockSize <= 0)
        return delivered;
    unsigned char* out = static_cast<unsigned char*>(dst);
    while (delivered < count) {
        const int64_t avail = Unread();
        if (avail > 0) {
            const int64_t n = avail < count - delivered ? avail : count - delivered;
            memcpy(out + delivered, m_pBuffer + m_nBlockPos, static_cast<size_t>(n));
            m_nBlockPos += static_cast<int>(n);
            delivered += n;
            continue;
        }
        // A block or more still wanted: the owner reads all of it straight into the
        // caller's buffer in one call, which an archive member inflates at once.
        int64_t got;
        const int64_t wanted = count - delivered;
        // With blocks of 524288, 100000 unread and 1300000 wanted, the loop copies 100000 and then
        // asks the owner for 1200000 in one call. A remainder smaller than a block goes through
        // Refill.
        if (wanted >= m_nBlockSize) {
            // The block held no longer ends at the physical position.
            Empty();
            got = m_pOwner->LowRead(out + delivered, wanted);
            if (got > wanted)
                got = wanted;
            if (got > 0)
                delivered += got;
        } else {
            got = Refill();
        }
        if (got == 0)
            break;
        if (got < 0) {
            // Reported with the next read, which the caller repeats.
            m_nCarry = static_cast<int>(delivered);
            return -1;
        }
    }
    return delivered;
    unguard;
}

int64_t cFileCache::Seek(int64_t delta)
{
    if (delta != 0)
        m_nCarry = 0;
    if (delta > 0) {
        const int64_t move = delta < Unread() ? delta : Unread();
        m_nBlockPos += static_cast<int>(move);
        return move;
    }
    // Going back needs a valid block and stops at its start: from position 100, -30 leads to 70
    // and returns -30, while -150 leads to 0 and returns -100.
    if (delta < 0 && m_pBuffer && m_bValid && m_nBlockPos >= 1 && m_nBlockPos <= m_nFilled) {
        const int64_t move = -delta < m_nBlockPos ? -delta : m_nBlockPos;
        m_nBlockPos -= static_cast<int>(move);
        return -move;
    }
    return 0;
}
