#include "engine/core/io/InflateFile.h"

#include <cstdio>
#include <cstring>
#include <zlib.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/Crc32.h"
#include "engine/core/io/DiskFile.h"

namespace {
// The most one call of zlib's is given, within its 32-bit counts.
constexpr int64_t kMaxCall = int64_t(1) << 30;
} // namespace

cInflateFile::cInflateFile(const tInflateTraits& traits)
    : m_pZStream(nullptr), m_bZInit(0), m_pFile(nullptr), m_pszName(nullptr), m_aInBuf(nullptr), m_nInBufSize(0), m_nInLeft(0),
      m_Traits(traits), m_bHasCrc(false), m_dwExpectedCrc(0), m_dwCrc(0), m_nChecked(0), m_bWhole(false),
      m_bRefused(false)
{
    guard(cInflateFile::cInflateFile);
    m_nKind = traits.m_nKind;
    m_pCache = new cFileCache();
    m_bReadAhead = 1;
    m_pZStream = static_cast<z_stream*>(cDebugSystem::SafeMalloc(sizeof(z_stream)));
    memset(m_pZStream, 0, sizeof(z_stream));
    unguard;
}

// The member's own destructor has closed it and let go of its file (a zip
// member deletes its own; an ARC member gives its handler back), so nothing
// here reaches the archive.
cInflateFile::~cInflateFile()
{
    delete m_pCache;
    m_pCache = nullptr;
    cDebugSystem::SafeFree(m_pZStream);
    if (m_aInBuf)
        cDebugSystem::SafeFree(m_aInBuf);
    if (m_pszName)
        cDebugSystem::SafeFree(m_pszName);
}

void cInflateFile::InitZlib(int op)
{
    guard(cInflateFile::InitZlib);
    const char* tag = m_Traits.m_pszStateTag;
    if ((op == 2 || op == 4) && m_bZInit) {
        if (inflateEnd(m_pZStream) != Z_OK && tag)
            Printf(CH_PAK, "%s inflateEnd fail\n", tag);
        m_bZInit = 0;
    }
    if (op == 1 || op == 2) {
        memset(m_pZStream, 0, sizeof(z_stream));
        if (inflateInit2(m_pZStream, m_Traits.m_nWindowBits) == Z_OK)
            m_bZInit = 1;
        else if (tag)
            Printf(CH_PAK, "%s inflateInit2 fail\n", tag);
    }
    unguard;
}

void cInflateFile::KeepName(const char* name)
{
    if (m_pszName)
        cDebugSystem::SafeFree(m_pszName);
    const size_t length = strlen(name);
    m_pszName = static_cast<char*>(cDebugSystem::SafeMalloc(length + 1));
    memcpy(m_pszName, name, length + 1);
}

void cInflateFile::SetMemberName(const char* dir, const char* name)
{
    if (m_pszFileName)
        cDebugSystem::SafeFree(m_pszFileName);
    const std::string full = std::string(dir ? dir : "") + (name ? name : "");
    m_pszFileName = static_cast<char*>(cDebugSystem::SafeMalloc(full.size() + 1));
    memcpy(m_pszFileName, full.c_str(), full.size() + 1);
}

bool cInflateFile::ReachData(int64_t size, int seekTries)
{
    const int64_t start = DataStart();
    const int64_t stored = Storage() == STORAGE_STORED ? size : DeflatedSize();
    if (start + stored > m_pFile->GetSize())
        return false;
    for (int i = 0; i < seekTries; ++i)
        if (m_pFile->Seek(start, 0) == start)
            return true;
    return false;
}

int cInflateFile::BeginMember(int64_t size)
{
    m_nSize = size;
    m_nPos = 0;
    m_nInLeft = DeflatedSize();
    ForgetChecks();
    m_bWhole = false;
    m_bRefused = false;
    m_bHasCrc = ExpectedCrc(m_dwExpectedCrc);
    EmptyPushBack();
    if (m_bReadAhead)
        m_pCache->Init(this, static_cast<int>(m_nSize > 0 && m_nSize < IN_BUFFER_SIZE ? m_nSize : IN_BUFFER_SIZE));
    m_bOpen = 1;
    return 1;
}

void cInflateFile::EndMember()
{
    m_bOpen = 0;
    if (Streaming() && m_pFile)
        m_pFile->ResetStreamming();
    m_nPos = 0;
    EmptyPushBack();
    EmptyCache();
    InitZlib(4);
    ForgetChecks();
    m_bWhole = false;
    m_bRefused = false;
}

void cInflateFile::ForgetChecks()
{
    m_dwCrc = 0;
    m_nChecked = 0;
}

int64_t cInflateFile::LowRead(void* buffer, int64_t count)
{
    guard(cInflateFile::LowRead);
    if (!buffer || count <= 0 || !m_pFile)
        return 0;
    // The member's bytes do not change: what failed a check fails again.
    if (m_bRefused)
        return -1;
    const eStorage storage = Storage();
    if (storage == STORAGE_NONE)
        return 0;
    if (storage == STORAGE_STORED) {
        const int64_t got = m_pFile->Read(buffer, count);
        if (got < 0)
            return -1;
        return FinishStoredRead(static_cast<const unsigned char*>(buffer), m_nPos, got);
    }
    if (!m_bZInit)
        return 0;

    unsigned char* out = static_cast<unsigned char*>(buffer);
    int64_t already = 0;
    if (Streaming()) {
        // The caller repeats the same read: go on where the last call stopped.
        already = static_cast<int64_t>(m_pZStream->total_out) - Tell();
        if (already < 0)
            already = 0;
        if (already > count)
            already = count;
        out += already;
    }
    return FinishRead(Inflate(out, count - already), count, already);
    unguard;
}

cInflateFile::tInflatePass cInflateFile::Inflate(unsigned char* out, int64_t want)
{
    z_stream& z = *m_pZStream;
    z.next_out = out;
    tInflatePass pass = { 0, INFLATE_FILLED };
    // A read of all the member's bytes left takes the input left in one read of the
    // archive, up to IN_WHOLE_SIZE; other reads take it in buffers of IN_BUFFER_SIZE.
    const int64_t limit = want >= m_nSize - Tell() ? IN_WHOLE_SIZE : IN_BUFFER_SIZE;
    while (pass.m_nProduced < want) {
        bool last = false;
        if (z.avail_in == 0) {
            const int64_t chunk = m_nInLeft < limit ? m_nInLeft : limit;
            const int64_t got = chunk > 0 ? m_pFile->Read(InBuffer(chunk), chunk) : 0;
            if (got < 0 && m_Traits.m_bReadFailureFails) {
                pass.m_eEnd = INFLATE_READ_FAILED;
                return pass;
            }
            if (got <= 0) {
                // What zlib holds already may still end the stream.
                last = true;
            } else {
                m_nInLeft -= got;
                z.next_in = m_aInBuf;
                z.avail_in = static_cast<uInt>(got);
            }
        }
        // With all the member's input given, Z_FINISH spares zlib its window
        // when the stream ends in this call. It reports a call that made
        // progress without ending as Z_BUF_ERROR, which is Z_OK here.
        const int flush = m_nInLeft == 0 ? Z_FINISH : Z_SYNC_FLUSH;
        // All that is asked for in one call: each call that returns before the stream's
        // end costs zlib a copy into its window and its slow loop over the last bytes.
        const int64_t left = want - pass.m_nProduced;
        z.avail_out = static_cast<uInt>(left < kMaxCall ? left : kMaxCall);
        const uInt inBefore = z.avail_in, outBefore = z.avail_out;
        int result = inflate(&z, flush);
        if (flush == Z_FINISH && result == Z_BUF_ERROR && (z.avail_in != inBefore || z.avail_out != outBefore))
            result = Z_OK;
        const int64_t made = outBefore - z.avail_out;
        CountChecked(out + pass.m_nProduced, static_cast<int64_t>(z.total_out) - made, made);
        pass.m_nProduced += made;
        if (result == Z_STREAM_END) {
            pass.m_eEnd = INFLATE_STREAM_END;
            break;
        }
        // Only a block left unfilled shows that the input ran out before the bytes did.
        if (last && z.avail_out != 0 && (result == Z_OK || result == Z_BUF_ERROR)) {
            LogInputEnded();
            pass.m_eEnd = INFLATE_INPUT_ENDED;
            break;
        }
        if (result != Z_OK) {
            LogInflateFault(result, z.msg ? z.msg : "");
            pass.m_eEnd = INFLATE_BAD_DATA;
            break;
        }
    }
    return pass;
}

int64_t cInflateFile::FinishRead(const tInflatePass& pass, int64_t count, int64_t already)
{
    if (pass.m_eEnd == INFLATE_READ_FAILED)
        return -1;
    const int64_t inflated = static_cast<int64_t>(m_pZStream->total_out);
    const std::string fault = InflateFault(pass.m_eEnd, inflated);
    if (!fault.empty())
        return Refuse(fault);
    int64_t result = pass.m_nProduced;
    if (Streaming())
        result = already + pass.m_nProduced >= count ? count : 0;
    m_nPos += result;
    return result;
}

int64_t cInflateFile::FinishStoredRead(const unsigned char* data, int64_t at, int64_t got)
{
    m_nPos += got;
    CountChecked(data, at, got);
    if (got > 0 && m_nPos >= m_nSize) {
        const std::string fault = WholeFault();
        if (!fault.empty())
            return Refuse(fault);
    }
    return got;
}

std::string cInflateFile::InflateFault(eInflateEnd end, int64_t inflated)
{
    switch (end) {
    case INFLATE_BAD_DATA:
        return "its deflate data are refused";
    case INFLATE_INPUT_ENDED:
        return "its deflate data end before its bytes do";
    case INFLATE_STREAM_END:
        if (inflated != m_nSize)
            return "its deflate data end after " + std::to_string(inflated) + " of its " + std::to_string(m_nSize) +
                   " bytes";
        break;
    default:
        if (inflated < m_nSize || m_bWhole)
            return {};
        if (std::string fault = StreamEndFault(); !fault.empty())
            return fault;
        break;
    }
    return WholeFault();
}

std::string cInflateFile::StreamEndFault()
{
    // The stream's end, and a zlib stream's checksum, follow the last byte:
    // inflating once more must reach them and give nothing.
    unsigned char more;
    const tInflatePass pass = Inflate(&more, 1);
    if (pass.m_eEnd == INFLATE_STREAM_END && pass.m_nProduced == 0)
        return {};
    if (pass.m_eEnd == INFLATE_FILLED || pass.m_eEnd == INFLATE_STREAM_END)
        return "its deflate data hold more than its " + std::to_string(m_nSize) + " bytes";
    if (pass.m_eEnd == INFLATE_READ_FAILED)
        return "the end of its deflate data could not be read";
    return InflateFault(pass.m_eEnd, m_nSize);
}

std::string cInflateFile::WholeFault()
{
    if (m_bWhole)
        return {};
    if (m_bHasCrc) {
        if (m_nChecked < m_nSize && !CountSkipped())
            return "its bytes could not be read for their CRC-32";
        if (m_dwCrc != m_dwExpectedCrc) {
            char text[80];
            snprintf(text, sizeof text, "its bytes have CRC-32 %08x, the archive records %08x", m_dwCrc,
                     m_dwExpectedCrc);
            return text;
        }
    }
    m_bWhole = true;
    return {};
}

void cInflateFile::CountChecked(const unsigned char* data, int64_t at, int64_t count)
{
    if (!m_bHasCrc || count <= 0 || at > m_nChecked || at + count <= m_nChecked)
        return;
    const int64_t skip = m_nChecked - at;
    m_dwCrc = Crc32(m_dwCrc, data + skip, static_cast<size_t>(count - skip));
    m_nChecked = at + count;
}

bool cInflateFile::CountSkipped()
{
    // Only stored bytes can be passed over: inflated ones are always read in order.
    if (Storage() != STORAGE_STORED)
        return false;
    const int64_t resume = m_pFile->Tell();
    const int64_t from = DataStart() + m_nChecked;
    bool read = m_pFile->Seek(from, 0) == from;
    while (read && m_nChecked < m_nSize) {
        const int64_t want = m_nSize - m_nChecked < IN_BUFFER_SIZE ? m_nSize - m_nChecked : IN_BUFFER_SIZE;
        const int64_t got = m_pFile->Read(InBuffer(want), want);
        read = got > 0;
        if (read)
            CountChecked(m_aInBuf, m_nChecked, got);
    }
    m_pFile->Seek(resume, 0);
    return read;
}

int64_t cInflateFile::ReadInput(int64_t count, const unsigned char** bytes)
{
    const int64_t got = m_pFile->Read(InBuffer(count), count);
    *bytes = m_aInBuf;
    return got;
}

void cInflateFile::TakeInput(int64_t from, int64_t count)
{
    if (count > m_nInLeft)
        count = m_nInLeft;
    if (Storage() != STORAGE_DEFLATED || !m_bZInit || from < 0 || count <= 0 || from + count > m_nInBufSize)
        return;
    m_pZStream->next_in = m_aInBuf + from;
    m_pZStream->avail_in = static_cast<uInt>(count);
    m_nInLeft -= count;
    m_pFile->Seek(DataStart() + count, 0);
}

unsigned char* cInflateFile::InBuffer(int64_t want)
{
    if (want > m_nInBufSize) {
        if (m_aInBuf)
            cDebugSystem::SafeFree(m_aInBuf);
        m_aInBuf = static_cast<unsigned char*>(cDebugSystem::SafeMalloc(static_cast<size_t>(want)));
        m_nInBufSize = want;
    }
    return m_aInBuf;
}

int64_t cInflateFile::Refuse(const std::string& fault)
{
    Printf(CH_PAK, "'%s' in '%s' is damaged: %s\n", MemberName(), m_pszName ? m_pszName : "", fault.c_str());
    m_bRefused = true;
    return -1;
}

int64_t cInflateFile::LowSeek(int64_t offset)
{
    guard(cInflateFile::LowSeek);
    if (!m_pFile)
        return -1;
    const eStorage storage = Storage();
    if (storage == STORAGE_NONE)
        return -1;
    if (storage == STORAGE_STORED) {
        const int64_t before = m_pFile->Tell();
        const int64_t after = m_pFile->Seek(offset, 1);
        m_nPos += after - before;
        return Tell();
    }
    if (offset < 0) {
        // Inflate again from the start of the member.
        const int64_t target = Tell() + offset;
        Reset();
        return Seek(target, 0);
    }
    return SkipByReading(offset);
    unguard;
}

void cInflateFile::Reset()
{
    guard(cInflateFile::Reset);
    if (Streaming() && m_pFile)
        m_pFile->ResetStreamming();
    InitZlib(2);
    EmptyPushBack();
    EmptyCache();
    m_nPos = 0;
    m_nInLeft = DeflatedSize();
    // Inflating starts again from the first byte, and so does its CRC.
    if (Storage() == STORAGE_DEFLATED)
        ForgetChecks();
    if (m_pFile && Storage() != STORAGE_NONE)
        m_pFile->Seek(DataStart(), 0);
    unguard;
}
