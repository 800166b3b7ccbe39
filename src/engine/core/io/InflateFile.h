#pragma once
// What an .ARC member and a zip member share: one member of an archive file on
// disk, its bytes stored or deflated, read through its own input buffer.
// - Stored bytes pass straight through from the archive file.
// - Deflated bytes are inflated in order: a forward move reads and drops the
//   bytes, a backward move inflates again from the member's start.
// - Every inflating read ends in FinishRead, which sees the bytes inflated by
//   the call and how the inflating stopped: the one place that judges them.
//   A member whose deflate data zlib refuses, or whose data end before its
//   size or run past it, fails the read.
// - Where the archive records a CRC-32, the read that reaches the member's end
//   compares it with the bytes' own; a stored member's bytes that a forward
//   move passed over are read then. A mismatch fails the read.
// - A member that failed a check fails every later read until it is opened
//   again; the failure is logged once, with the member's name.
// Each archive says where its member lies, how it is held, and what it logs.

#include <cstdint>
#include <string>

#include "engine/core/io/File.h"

struct z_stream_s;
class cDiskFile;

class cInflateFile : public cFile
{
public:
    static constexpr int64_t IN_BUFFER_SIZE = 524288;
    static constexpr int64_t IN_WHOLE_SIZE = 16 << 20;

    ~cInflateFile() override;

    int64_t LowRead(void* buffer, int64_t count) override;
    int64_t LowSeek(int64_t offset) override;
    void Reset() override;

    // 1 initialises the inflate state, 2 ends and initialises it, 4 ends it.
    void InitZlib(int op);
    // The member's name in its archive, dir + name, for the messages; set before Open.
    void SetMemberName(const char* dir, const char* name);

protected:
    // What differs between the archives' members, fixed for each archive.
    struct tInflateTraits
    {
        int m_nKind;                  // the file kind
        int m_nWindowBits;            // MAX_WBITS: a zlib header and checksum; -MAX_WBITS: raw deflate data
        const char* m_pszStateTag;    // failures of inflateInit and inflateEnd are logged under it; null: quiet
        bool m_bReadFailureFails;     // a failed read of the archive fails the read, else it ends the input
        bool m_bHonoursStreaming;     // in stream mode a repeated read goes on where the last one stopped
    };

    enum eStorage
    {
        STORAGE_NONE,       // no member to read
        STORAGE_STORED,
        STORAGE_DEFLATED,
    };

    // How one call's inflating stopped.
    enum eInflateEnd
    {
        INFLATE_FILLED,         // all that was asked for was inflated
        INFLATE_STREAM_END,     // the deflate stream ended
        INFLATE_BAD_DATA,       // zlib refused the data
        INFLATE_INPUT_ENDED,    // the member's input ran out first
        INFLATE_READ_FAILED,    // the archive file could not be read
    };

    struct tInflatePass
    {
        int64_t m_nProduced;
        eInflateEnd m_eEnd;
    };

    explicit cInflateFile(const tInflateTraits& traits);

    virtual eStorage Storage() const = 0;
    // Where the member's bytes begin in the archive file.
    virtual int64_t DataStart() const = 0;
    // The member's deflated bytes in the archive file.
    virtual int64_t DeflatedSize() const = 0;
    // The two messages of a damaged member, in each archive's words.
    virtual void LogInputEnded() const = 0;
    virtual void LogInflateFault(int result, const char* message) const = 0;
    // The CRC-32 the member's bytes must have, where the archive records one.
    virtual bool ExpectedCrc(uint32_t& crc) const { return false; }

    int Streaming() const { return m_Traits.m_bHonoursStreaming && (m_wOpenMode & FILE_MODE_STREAM) != 0; }
    // Keeps a copy of the archive path given to Open.
    void KeepName(const char* name);
    // True when the member's bytes lie inside the archive file and the file
    // stands at their start after at most seekTries moves.
    bool ReachData(int64_t size, int seekTries);
    // Opens the member of size bytes at its start; 1.
    int BeginMember(int64_t size);
    // Position 0, not open, buffers emptied, the inflate state ended.
    void EndMember();
    // Reads up to count bytes of the archive from its present position into the input
    // buffer and points bytes at them; what was read, -1 for a failure.
    int64_t ReadInput(int64_t count, const unsigned char** bytes);
    // The count bytes at from in what ReadInput read are the first of the member's
    // deflate data, so that a member's header and input come in one read; after BeginMember.
    void TakeInput(int64_t from, int64_t count);
    // The member's name for the messages; never null.
    const char* MemberName() const { return m_pszFileName ? m_pszFileName : ""; }

    z_stream_s* m_pZStream;
    int m_bZInit;
    cDiskFile* m_pFile;
    char* m_pszName;
    unsigned char* m_aInBuf;
    int64_t m_nInBufSize;
    int64_t m_nInLeft;  // compressed bytes of the member not yet read

private:
    // Inflates up to want bytes into out, refilling the input as it goes.
    tInflatePass Inflate(unsigned char* out, int64_t want);
    // The read's result: what the pass delivers of the count asked, already
    // bytes of which a previous call had inflated; -1 for a failure.
    int64_t FinishRead(const tInflatePass& pass, int64_t count, int64_t already);
    // The same for got stored bytes read from member position at.
    int64_t FinishStoredRead(const unsigned char* data, int64_t at, int64_t got);
    // What is wrong with the member after a pass that ended so with inflated
    // bytes in all; empty when nothing is.
    std::string InflateFault(eInflateEnd end, int64_t inflated);
    // All the member's bytes are inflated: the stream must end there.
    std::string StreamEndFault();
    // All the member's bytes are delivered: the checksum must match.
    std::string WholeFault();
    // Adds the bytes [at, at + count) of the member to the running CRC where they continue it.
    void CountChecked(const unsigned char* data, int64_t at, int64_t count);
    // Counts the stored bytes a forward move passed over; false when they cannot be read.
    bool CountSkipped();
    // The input buffer, of at least want bytes (at most IN_WHOLE_SIZE are asked
    // for): a small member needs no more than its own size.
    unsigned char* InBuffer(int64_t want);
    // Logs the fault with the member's name and refuses the member; -1.
    int64_t Refuse(const std::string& fault);
    void ForgetChecks();

    const tInflateTraits m_Traits;
    bool m_bHasCrc;
    uint32_t m_dwExpectedCrc;
    uint32_t m_dwCrc;       // of the member's bytes [0, m_nChecked)
    int64_t m_nChecked;
    bool m_bWhole;          // the member passed its checks once
    bool m_bRefused;        // the member failed one
};

// The slots each kind of archive member fills, named once among its private members.
#define DECLARE_INFLATE_MEMBER()                     \
    eStorage Storage() const override;               \
    int64_t DataStart() const override;              \
    int64_t DeflatedSize() const override;           \
    void LogInputEnded() const override;             \
    void LogInflateFault(int result, const char* message) const override;
